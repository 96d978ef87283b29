// The page commands of the page editor: navigation and Go To Page, Insert
// Page and Delete Page.
#include "classlib/afx_globals.h"
#include "editor/objedit/kwe_pageplacement.h"
#include "editor/objedit/win/ckwe_finddlg.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_newpagedlg.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/win/ckwe_gotopagedlg.h"

namespace {

// The switches below rely on this list. Their default cases stand for Insert in
// GetObjectCommandState and for Delete in OnObjectCommand, so an id added here needs a case in
// both, or choosing it would delete the page.
bool IsPageCommand(UINT id) {
  return id == ID_PAGE_FIRST || id == ID_PAGE_PREV || id == ID_PAGE_NEXT || id == ID_PAGE_LAST ||
         id == ID_PAGE_GOTO || id == ID_PAGE_INSERT || id == ID_PAGE_DELETE;
}

}  // namespace

// The dialog is given 1-based numbers but answers with a 0-based index, hence the + 1: index 4 is
// returned as page 5. GoToPage refuses the 0 of a cancelled dialog.
int CKWE_PageEditor::AskPageNumber() {
  CKWE_GotoPageDlg dialog(HasWindow() ? m_pCanvas : nullptr);
  dialog.SetPageNumbers(m_nPageIndex + 1, PageCount());
  if (dialog.DoModal() != IDOK) return 0;
  return dialog.GetPageIndex() + 1;
}

int CKWE_PageEditor::GetObjectCommandState(UINT id) {
  if (!IsPageCommand(id)) return CKWE_ObjectEditor::GetObjectCommandState(id);
  switch (id) {
    case ID_PAGE_FIRST:
      return CanGoToFirstPage();
    case ID_PAGE_PREV:
      return CanGoToPreviousPage();
    case ID_PAGE_NEXT:
      return CanGoToNextPage();
    case ID_PAGE_LAST:
      return CanGoToLastPage();
    case ID_PAGE_GOTO:
      return CanGoToPage();
    case ID_PAGE_DELETE:
      return CanDeletePage();
    default:
      // Inserting needs just a document, not a current page. Protection does not show in these
      // states; InsertPage and DeleteCurrentPage test it when they run.
      return m_pDocument != nullptr;  // insert
  }
}

BOOL CKWE_PageEditor::OnObjectCommand(UINT id) {
  if (!IsPageCommand(id)) return CKWE_ObjectEditor::OnObjectCommand(id);
  switch (id) {
    case ID_PAGE_FIRST:
      GoToFirstPage();
      break;
    case ID_PAGE_PREV:
      GoToPreviousPage();
      break;
    case ID_PAGE_NEXT:
      GoToNextPage();
      break;
    case ID_PAGE_LAST:
      GoToLastPage();
      break;
    case ID_PAGE_GOTO:
      GoToPage(-1);
      break;
    case ID_PAGE_INSERT:
      InsertPage();
      break;
    default:
      DeleteCurrentPage();
      break;
  }
  // A page command counts as handled even when it was refused or cancelled.
  return TRUE;
}

void CKWE_PageEditor::InsertPage() {
  if (!m_pDocument || !m_pMgr) return;
  if (!(m_pDocument->GetPermissions() & KWE_PERMIT_ASSEMBLE)) {
    AfxMessageBox(IDS_KWE_PROTECTED, MB_OK);
    return;
  }
  // Cleared before the dialog opens, so the selection is gone even when the user cancels.
  m_selection.Clear(true, true);
  CKWE_NewPageDlg dialog(HasWindow() ? m_pCanvas : nullptr);
  CQZ_RectI media;
  if (m_pPage && m_pPage->GetMediaBox(&media)) {
    // The new page takes the current page's own size (its box before the
    // rotation turns it); its content box follows that size.
    const float left = static_cast<float>(media.left), bottom = static_cast<float>(media.bottom);
    CQZ_RectF box;
    m_pPage->GetPageBBox(&box);
    // Size from the page's box, corner from the media box: a corner at 10, 0 and a box of 595 by
    // 842 give 10 to 605 across and 0 to 842 up, for page and content alike.
    const float width = box.right - box.left, height = box.top - box.bottom;
    dialog.SetValues(left, left + width, bottom, bottom + height, left, left + width, bottom,
                     bottom + height, 0);
  } else {
    const CQZ_RectF& box = m_pMgr->m_rcNewMediaBox;
    const CQZ_RectF& content = m_pMgr->m_rcNewCropBox;
    dialog.SetValues(box.left, box.right, box.bottom, box.top, content.left, content.right,
                     content.bottom, content.top, -1);
  }
  // Read before the insertion, since the placement is worked out from the old number of pages.
  const int countBefore = PageCount();
  // With the setting off the dialog is not shown, and the values set above are read back from it
  // unchanged.
  if (m_pMgr->m_bShowPageDialog && dialog.DoModal() != IDOK) return;
  CQZ_RectF mediaBox, contentBox;
  dialog.GetMediaBox(&mediaBox);
  dialog.GetContentBox(&contentBox);
  const KWE_PagePlacement placed = KWE_PlaceNewPage(m_nPageIndex, dialog.m_nPosition, countBefore);
  // A failed insertion leaves index, search and modified flag as they were.
  if (!m_pDocument->InsertNewPage(mediaBox, contentBox, placed.insertIndex)) return;
  PagesChanged();
  m_nPageIndex = placed.insertIndex;
  m_pDocument->SetModified(true);
  if (placed.reload) LoadPage(true);
}

void CKWE_PageEditor::PagesChanged() {
  if (CKWE_FindDlg* find = KWE_GetFindDlg(m_pMgr)) find->ForgetDocument(m_pDocument);
}

void CKWE_PageEditor::DeleteCurrentPage() {
  if (!m_pDocument) return;
  if (!(m_pDocument->GetPermissions() & KWE_PERMIT_ASSEMBLE)) {
    AfxMessageBox(IDS_KWE_PROTECTED, MB_OK);
    return;
  }
  if (PageCount() <= 1) {
    AfxMessageBox(L"Couldn't delete the last page. the delete operation will be cancelled.", MB_OK);
    return;
  }
  if (::MessageBoxW(nullptr,
                    L"The removed page will never be recovered, do you want to delete it anyway?",
                    L"Warning", MB_OKCANCEL) != IDOK)
    return;
  // The selection refers to objects of the page, so it is cleared while they still exist.
  m_selection.Clear(true, true);
  PagesChanged();  // before the search's text of the page goes with it
  // No pointer to the page may outlive it: the member stays null during the deletion until
  // LoadPage fetches the page at the new index.
  m_pPage = nullptr;
  m_pDocument->DeletePage(m_nPageIndex);
  m_nPageIndex = KWE_IndexAfterDelete(m_nPageIndex);
  m_pDocument->SetModified(true);
  LoadPage(true);
}
