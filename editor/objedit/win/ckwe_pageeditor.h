// The object editor of one page of a document shown in one canvas: page
// navigation, the zoom steps, painting the page with its annotations, the
// marching ants on the canvas timer, the permissions of the page commands,
// and the page's object list and undo stack. It is the editor the document
// repaints and brackets saves through.
#pragma once

#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/shell/document/ikwe_documenteditor.h"

class CKWE_PageEditor : public CKWE_ObjectEditor, public IKWE_DocumentEditor {
 public:
  CKWE_PageEditor();
  ~CKWE_PageEditor() override;

  // Binds the editor to the canvas and the document and shows page 1.
  void Attach(IKWE_Tool* tool, CKWE_ToolMgr* mgr, CKWE_PageCanvas* canvas,
              CKWE_PDFDocument* document);
  void LoadPage(bool clearSelection);
  void UpdateStatusBar();
  // The page's counts, boxes and rotation in the "Page" layer.
  void FillPageLayer();
  int GetPageIndex() const { return m_nPageIndex; }

  // Navigation; GoToPage takes a 1-based page number.
  void GoToFirstPage();
  void GoToPreviousPage();
  void GoToNextPage();
  void GoToLastPage();
  void GoToPage(int pageNumber) override;
  int CanGoToFirstPage() const { return m_nPageIndex > 0; }
  int CanGoToLastPage() const { return m_nPageIndex < PageCount() - 1; }
  int CanGoToPreviousPage() const { return m_nPageIndex > 0 && PageCount() > 1; }
  int CanGoToNextPage() const { return m_nPageIndex < PageCount() - 1 && PageCount() > 1; }
  int CanGoToPage() const { return m_pDocument && PageCount() > 1; }
  int CanDeletePage() const { return PageCount() > 1; }
  int CanImportPages() const;
  int CanExportPages() const;
  // Insert Page (the New Page dialog when the setting asks for it) and
  // Delete Page (after asking); a protected document is refused first.
  void InsertPage();
  void DeleteCurrentPage();
  // The document's pages were inserted or deleted (also by an import): a
  // search over them starts again.
  void PagesChanged();
  // The page commands of the frames (navigation, go to, insert, delete),
  // then the object commands.
  BOOL OnObjectCommand(UINT id) override;
  int GetObjectCommandState(UINT id) override;

  // Zoom.
  void ZoomIn() override;
  void ZoomOut() override;
  int CanZoomIn() override;
  int CanZoomOut() override;
  void SetZoomPercent(float percent) override;
  void SetTemporaryZoom(int percent);
  void ScrollToSelection();
  // Scrolls a page rectangle that is not wholly in view to the middle of the
  // canvas; true when the view moved.
  bool ScrollIntoView(const CQZ_RectF& pageRect);
  int GetZoomIndex() const { return m_nZoomIndex; }

  // Painting.
  void OnPaint(CDC* dc) override;
  void OnTimer(UINT_PTR id) override;
  void SetRenderPage(BOOL show) override;

  // Page layout.
  void OnContextMenu(CWnd* wnd, CPoint point) override;
  int PrepareLayoutMode() override;
  void OnLayoutCommand(UINT id) override;
  void OnUpdateLayoutCommand(CCmdUI* pCmdUI) override;

  int CanUndo() override;
  int CanRedo() override;
  int PreTranslateMessage(MSG*) override { return 0; }

  // The object list.
  CPDF_PageObjectHolder* GetObjectHolder() override;
  // The other views of the document repaint the same area.
  void PropagatePageRect(const CQZ_RectF& box, bool erase) override;
  void PropagateBounds(bool erase) override;
  void AddUndo(CKWE_ObjectUndo* record) override;
  void CollectSelection(std::vector<int>* positions,
                        std::vector<CPDF_PageObject*>* copies) override;
  void UndoStep() override;
  void RedoStep() override;

  // IKWE_Editor and IKWE_DocumentEditor alike.
  CKWE_PDFDocument* GetDocument() override { return m_pDocument; }
  CKWE_Page* GetPage() override { return m_pPage; }
  void SuspendEditing() override { CKWE_ObjectEditor::SuspendEditing(); }
  void ResumeEditing() override { CKWE_ObjectEditor::ResumeEditing(); }
  // IKWE_DocumentEditor.
  int GetEditorKind() override { return m_nKind; }
  void InvalidateCanvas() override;
  bool HasViewDocument() override;
  void BindViewDocument(CKWE_PDFDocument* document) override;
  bool IsViewModified() override;
  void SetViewModified(bool modified) override;
  CQZ_String8 GetViewTitle() override;
  void SetViewTitle(const CQZ_String8& title) override;
  void ShowDocument(CKWE_PDFDocument* document) override;
  // The page and, when shown, its annotations, then a single selection's
  // frame.
  void DrawPage(HDC dc);

 private:
  void CenterClientRect(const CQZ_RectI& clientRect);
  // Every other page editor of the document.
  template <class Action>
  void ForEachOtherView(Action action);
  // Every other page editor showing this page.
  template <class Action>
  void ForEachOtherViewOfPage(Action action);
  void RunStep(bool undo);
  void PageObjectsChanged();
  // Another view changed the page's list: the selection follows it, and a
  // sub-editor whose object went lets go of it first and then ends.
  void FollowListChange();
  bool IsEditedObjectGone();
  int PageCount() const;
  // The go-to-page dialog's 1-based answer, 0 on Cancel.
  int AskPageNumber();
  // The page drawn by the engine's own rasteriser into a bitmap of the part
  // of it to paint, put on the screen in one piece: far faster than the
  // device context drawing each path, and the pixels the engine renders
  // everywhere else. False when the bitmap cannot be made.
  bool DrawPageImage(CQZ_OutputDevice* screen, const CQZ_RectI& page);
  void ApplyZoom(int index);
  class CKWEMFCDoc* ViewDocument();

  int m_nPageIndex = 0;
  bool m_bShowComments = false;
};
