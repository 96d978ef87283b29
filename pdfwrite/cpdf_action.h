// An action dictionary of an outline item, link or form field: its type and,
// for GoTo and GoToR, its destination.
#pragma once

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;

// Action types by their S name; PDF_ACTION_UNKNOWN stands for a missing or
// unlisted S as well as for "Unknown" itself.
enum {
  PDF_ACTION_UNKNOWN = 0,
  PDF_ACTION_GOTO,
  PDF_ACTION_GOTOR,
  PDF_ACTION_GOTOE,
  PDF_ACTION_LAUNCH,
  PDF_ACTION_THREAD,
  PDF_ACTION_URI,
  PDF_ACTION_SOUND,
  PDF_ACTION_MOVIE,
  PDF_ACTION_HIDE,
  PDF_ACTION_NAMED,
  PDF_ACTION_SUBMITFORM,
  PDF_ACTION_RESETFORM,
  PDF_ACTION_IMPORTDATA,
  PDF_ACTION_JAVASCRIPT,
  PDF_ACTION_SETOCGSTATE,
  PDF_ACTION_RENDITION,
  PDF_ACTION_TRANS,
  PDF_ACTION_GOTO3DVIEW,
};

class CPDF_Action {
 public:
  // A null dictionary gives an action of no type and no destination.
  explicit CPDF_Action(CPDF_Dictionary* dict) : dict_(dict) {}

  CPDF_Dictionary* GetDict() const { return dict_; }

  // One of the PDF_ACTION_ values.
  int GetType() const;
  // The destination array of a GoTo or GoToR action: D as an array, or D as
  // a string or name looked up as a named destination of this document.
  // Borrowed from the store; null for other actions or a D that leads to no
  // array.
  CPDF_Array* GetDest(CPDF_Document* document) const;

 private:
  CPDF_Dictionary* dict_;
};
