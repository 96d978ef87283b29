/*
 * Reads an action's S name into a PDF_ACTION_ value and, for GoTo and GoToR, resolves D to an
 * array, directly or through the "Dests" name tree.
 */
#include "pdfwrite/cpdf_action.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdfwrite/cpdf_nametree.h"

namespace {

// S names in the order of the PDF_ACTION_ values.
const char* const kActionTypeNames[] = {
    "Unknown",    "GoTo",        "GoToR",     "GoToE", "Launch",     "Thread",    "URI",
    "Sound",      "Movie",       "Hide",      "Named", "SubmitForm", "ResetForm", "ImportData",
    "JavaScript", "SetOCGState", "Rendition", "Trans", "GoTo3DView",
};
// Catches a missing or extra name, but not two swapped ones: a name's index is its type.
static_assert(sizeof(kActionTypeNames) / sizeof(kActionTypeNames[0]) == PDF_ACTION_GOTO3DVIEW + 1,
              "one name per action type");

}  // namespace

int CPDF_Action::GetType() const {
  if (!dict_) return PDF_ACTION_UNKNOWN;
  CQZ_String8 type = dict_->GetString("S");
  // "GoToR" stops at index 2, which is PDF_ACTION_GOTOR.
  for (int i = 0; i <= PDF_ACTION_GOTO3DVIEW; ++i)
    if (type.Equal(kActionTypeNames[i])) return i;
  return PDF_ACTION_UNKNOWN;
}

CPDF_Array* CPDF_Action::GetDest(CPDF_Document* document) const {
  int type = GetType();
  if (type != PDF_ACTION_GOTO && type != PDF_ACTION_GOTOR) return nullptr;
  // dict_ cannot be null here: GetType would have given PDF_ACTION_UNKNOWN and the check above
  // returned.
  const CPDF_Object* dest = PDF_FollowReferences(dict_->GetElement("D"));
  if (!dest) return nullptr;
  if (dest->GetType() == PDF_OBJECT_STRING || dest->GetType() == PDF_OBJECT_NAME)
    return CPDF_NameTree(document, "Dests").LookupNamedDest(document, dest->GetString());
  return const_cast<CPDF_Array*>(dest->AsArray());
}
