/*
 * Turns a destination into a page index by following references to its array and the array's first
 * element, then taking a number as it is or looking up a page by object number.
 */
#include "pdfwrite/cpdf_dest.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/page/cpdf_document.h"

int CPDF_Dest::GetPageIndex(CPDF_Document* document) const {
  const CPDF_Object* dest = PDF_FollowReferences(object_);
  const CPDF_Array* array = dest ? dest->AsArray() : nullptr;
  const CPDF_Object* page = array ? PDF_FollowReferences(array->GetElement(0)) : nullptr;
  if (!page) return 0;
  if (page->GetType() == PDF_OBJECT_NUMBER) {
    int index = static_cast<const CPDF_Number*>(page)->GetIntegerValue();
    // Negative numbers all become -1, so -7 reads as no page.
    return index < 0 ? -1 : index;
  }
  if (page->GetType() != PDF_OBJECT_DICTIONARY) return 0;
  // A direct dictionary is never a page of the tree, whose kids are indirect.
  if (!document || page->GetObjNum() == 0) return -1;
  return document->GetPageIndex(page->GetObjNum());
}
