/*
 * Reads single fields of an outline item's dictionary and takes single steps through the tree,
 * changing nothing. A null item gives an empty, zero, null or -1 result, except in
 * BM_GetFirstChild, where it stands for the outline root. Each step follows one link and does not
 * look for cycles, so a caller that loops has to apply the walk bounds itself.
 */
#include "editor/services/bookmark/cbm_outlineitem.h"

#include <string>

#include "base/qz_round.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_action.h"
#include "pdfwrite/cpdf_dest.h"
#include "pdfwrite/cpdf_nametree.h"

CQZ_String16 CBMOutlineItem::GetTitle(const CPDF_Dictionary* item) {
  if (!item) return CQZ_String16();
  CPDF_Object* title = item->GetElementValue("Title");
  if (!title || title->GetType() != PDF_OBJECT_STRING) return CQZ_String16();
  CQZ_String16 text = title->GetUnicodeText();
  std::u16string shown(text.c_str(), text.GetLength());
  // Tabs and line breaks are below 32 too; replacing one for one keeps the length of the text.
  for (char16_t& c : shown)
    if (c < 32) c = u' ';
  return CQZ_String16(shown.data(), static_cast<int32_t>(shown.size()));
}

uint32_t CBMOutlineItem::GetColor(const CPDF_Dictionary* item) {
  CPDF_Array* color = item ? item->GetArray("C") : nullptr;
  if (!color) return 0;
  uint32_t packed = 0;
  // The first component lands in the low byte: [1 0 0] gives 0x000000FF and [0 0 1] gives
  // 0x00FF0000. Clamping keeps an out-of-range number from spilling into the next byte.
  for (int i = 0; i < 3; ++i) {
    int32_t component = QZ_Round(color->GetNumber(i) * 255.0f);
    if (component < 0) component = 0;
    if (component > 255) component = 255;
    packed |= static_cast<uint32_t>(component) << (8 * i);
  }
  return packed;
}

int CBMOutlineItem::GetFlags(const CPDF_Dictionary* item) {
  return item ? item->GetInteger("F", 0) : 0;
}

CPDF_Array* CBMOutlineItem::GetDest(const CPDF_Dictionary* item, CPDF_Document* document) {
  CPDF_Object* dest = item ? item->GetElementValue("Dest") : nullptr;
  if (!dest) return nullptr;
  if (dest->GetType() == PDF_OBJECT_ARRAY) return dest->AsArray();
  if (dest->GetType() != PDF_OBJECT_NAME && dest->GetType() != PDF_OBJECT_STRING) return nullptr;
  if (!document) return nullptr;
  return CPDF_NameTree(document, "Dests").LookupNamedDest(document, dest->GetString());
}

CPDF_Dictionary* CBMOutlineItem::GetAction(const CPDF_Dictionary* item) {
  return item ? item->GetDict("A") : nullptr;
}

int CBMOutlineItem::GetTargetPage(const CPDF_Dictionary* item, CPDF_Document* document) {
  CPDF_Array* dest = GetDest(item, document);
  // "Dest" wins over "A"; the action is tried only when no destination array was found, which
  // includes a name that does not resolve.
  if (!dest) {
    CPDF_Action action(GetAction(item));
    if (action.GetType() != PDF_ACTION_GOTO) return -1;
    dest = action.GetDest(document);
  }
  return dest ? CPDF_Dest(dest).GetPageIndex(document) : -1;
}

CPDF_Dictionary* BM_GetOutlinesRoot(CPDF_Document* document) {
  CPDF_Dictionary* catalog = document ? document->GetRoot() : nullptr;
  return catalog ? catalog->GetDict("Outlines") : nullptr;
}

CPDF_Dictionary* BM_GetFirstChild(CPDF_Document* document, const CPDF_Dictionary* item) {
  if (!item) item = BM_GetOutlinesRoot(document);
  return item ? item->GetDict("First") : nullptr;
}

CPDF_Dictionary* BM_GetNextSibling(const CPDF_Dictionary* item) {
  return item ? item->GetDict("Next") : nullptr;
}
