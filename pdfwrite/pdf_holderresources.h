// Resource naming for a page or a form XObject: the holder's Resources
// dictionary is found or made, and the name a content stream uses for a
// font, colour space, image, form, shading, pattern or property list is
// looked up or added there.
#pragma once

#include "base/cqz_ptrmap.h"
#include "base/cqz_string8.h"
#include "base/cqz_stringarray.h"
#include "base/cqz_string8view.h"

class CPDF_ColorSpace;
class CPDF_Dictionary;
class CPDF_Font;
class CPDF_Object;
class CPDF_PageObjectHolder;

// The holder's own Resources dictionary. With create, a holder without one
// (a form whose stream has none) gets a new indirect dictionary, referenced
// from its dictionary; null when there is none or it cannot be made.
CPDF_Dictionary* PDF_GetHolderResources(CPDF_PageObjectHolder* holder, bool create);

// The name of the object (or of an equal entry) in the category of the
// holder's resources, as PDF_RealizeResource gives it. A form without its own
// Resources gets one of its own rather than adding to its page's. A direct
// object stays its owner's (a container, a page object, the engine's
// standard fonts): a copy of it is realized. Empty when the object cannot be
// added.
CQZ_String8 PDF_RealizeHolderResource(CPDF_PageObjectHolder* holder, CPDF_Object* object,
                                      CQZ_PtrMap* import_map, CQZ_String8View category,
                                      CPDF_Object** realized);

// The font's dictionary in the "Font" category; empty without a dictionary.
CQZ_String8 PDF_RealizeFont(CPDF_PageObjectHolder* holder, const CPDF_Font* font);

// A space with a PDF object in the "ColorSpace" category; the device spaces
// and the bare pattern space by their own names; empty for any other space.
CQZ_String8 PDF_RealizeColorSpace(CPDF_PageObjectHolder* holder, const CPDF_ColorSpace* space);

// The names of one holder's resources as one writer of its content asks for
// them again and again: each object is looked up once, later requests for
// the same object get the name found then.
class CPDF_HolderResourceNames {
 public:
  explicit CPDF_HolderResourceNames(CPDF_PageObjectHolder* holder) : holder_(holder) {}
  CPDF_HolderResourceNames(const CPDF_HolderResourceNames&) = delete;
  CPDF_HolderResourceNames& operator=(const CPDF_HolderResourceNames&) = delete;

  CPDF_PageObjectHolder* GetHolder() const { return holder_; }
  // As PDF_RealizeHolderResource, without an import map.
  CQZ_String8 Resource(CPDF_Object* object, CQZ_String8View category);
  CQZ_String8 Font(const CPDF_Font* font);
  CQZ_String8 ColorSpace(const CPDF_ColorSpace* space);

 private:
  bool Find(const void* key, CQZ_String8& name) const;
  void Keep(const void* key, const CQZ_String8& name);
  // The name kept for the key, else what realize gives (kept when found).
  template <class Realize>
  CQZ_String8 Cached(const void* key, Realize realize) {
    CQZ_String8 name;
    if (key && Find(key, name)) return name;
    name = realize();
    if (key) Keep(key, name);
    return name;
  }

  CPDF_PageObjectHolder* holder_;
  CQZ_PtrMap indices_;  // key -> index + 1 into names_
  CQZ_StringArray names_;
};
