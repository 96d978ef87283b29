// A destination: an array [page view ...] naming its page by page dictionary
// or, in destinations of other files, by page index.
#pragma once

class CPDF_Document;
class CPDF_Object;

class CPDF_Dest {
 public:
  explicit CPDF_Dest(CPDF_Object* object) : object_(object) {}

  CPDF_Object* GetObject() const { return object_; }

  // The page index: a number first element as its integer value (a negative
  // one gives -1), a page dictionary as its index in the document's page tree
  // (-1 when it is not a page of the tree), 0 for anything else, also when the
  // object is no array or the array is empty.
  int GetPageIndex(CPDF_Document* document) const;

 private:
  CPDF_Object* object_;
};
