/*
 * Collects object numbers from two sources, appending to what the list already holds. Undo items
 * of the loaded pages first put their page objects into one temporary list, which is then turned
 * into numbers.
 */
#include "editor/services/optimize/kwe_keptobjects.h"

#include <vector>

#include "editor/services/optimize/kwe_heldobjects.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ckwe_undoitem.h"
#include "editor/shell/document/ckwe_undomanager.h"

void KWE_CollectKeptObjects(const CKWE_PDFDocument* document, CQZ_TypedArray<uint32_t>& numbers) {
  if (!document) return;
  std::vector<const CPDF_PageObject*> held;
  for (int i = 0; i < document->GetLoadedPageCount(); ++i) {
    CKWE_Page* page = document->GetLoadedPageAt(i);
    CKWE_UndoManager* undo = page ? page->GetUndoManager() : nullptr;
    if (!undo) continue;
    for (int j = 0; j < undo->GetCount(); ++j) {
      if (CKWE_UndoItem* item = undo->GetAt(j)) item->GetHeldObjects(&held);
    }
  }
  for (const CPDF_PageObject* object : held) KWE_AddHeldObjects(object, numbers);
  // Starts past the first KWE_STANDARD_FONT_COUNT entries, so the fonts at the head of the list
  // add no number.
  for (int i = KWE_STANDARD_FONT_COUNT; i < document->GetFontCount(); ++i)
    KWE_AddHeldFont(document->GetFontAt(i), numbers);
}
