// The base of the editors of an object list (a page's): it maps canvas
// pixels to page space and back, paints the background around the page,
// turns mouse gestures into selection (click, Ctrl-click, rubber band),
// moves (a drag of the selection's body) and transform-frame drags, handles
// the keys, the wheel and scrolling, and hosts at most one sub-editor, to
// which it hands nearly every message first. Every change is one undo step.
#pragma once

#include <vector>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_textrows.h"
#include "editor/objedit/kwe_viewmapping.h"
#include "base/cqz_string16.h"
#include "editor/objedit/win/ckwe_shapetracker.h"
#include "editor/objedit/win/ckwe_subeditor.h"
#include "editor/objedit/win/ckwe_windowlayers.h"
#include "editor/shell/frame/win/ikwe_editor.h"

class CKWE_ObjectUndo;
class CKWE_PageCanvas;
class CKWE_ToolMgr;
class CPDF_Image;
class CPDF_PageObject;
class CQZ_Bitmap;
class IKWE_Tool;

class CKWE_ObjectEditor : public IKWE_Editor,
                          public IKWE_SelectionOwner,
                          public IKWE_FrameSurface,
                          public IKWE_TextRowsHost {
 public:
  CKWE_ObjectEditor();
  ~CKWE_ObjectEditor() override;

  // IKWE_Editor.
  int QueryClose() override;
  void OnChar(UINT c, UINT r, UINT f) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* wnd) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  int OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  int OnEraseBkgnd(CDC* dc) override;
  int OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  int GetMode() override { return m_pSubEditor ? m_pSubEditor->m_nKind : m_nKind; }
  void OnEditUndo() override;
  void OnEditRedo() override;
  void OnEditCopy() override;
  void OnEditCut() override;
  void OnEditPaste() override;
  int CanCopy() override;
  int CanCut() override;
  int CanPaste() override;
  void OnContextMenu(CWnd* wnd, CPoint point) override;
  void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure) override;
  BOOL OnObjectCommand(UINT id) override;
  int GetObjectCommandState(UINT id) override;
  int ClientToPage(int x, int y, float* px, float* py) override;
  int PageToClient(float px, float py, int* x, int* y) override;
  int PageToDevice(float px, float py, int* x, int* y) override;
  int PageRectToClient(const CQZ_RectF& box, RECT* rect) override;
  int PageRectToDevice(const CQZ_RectF& box, RECT* rect) override;
  int ClientRectToPage(const RECT& rect, CQZ_RectF* box) override;
  int GetScrollSize(int* a, int* b) override;
  int ClientToPageChecked(int x, int y, float* px, float* py) override;
  int PageToClientChecked(float px, float py, int* x, int* y) override;
  int GetZoomPercent() override { return m_nZoomPercent; }
  BOOL CloseSubEditor() override;
  void SuspendEditing() override;
  void ResumeEditing() override;
  int CanEditSelectedObject() override;
  void EditSelectedObject() override;
  void InsertNewPath() override;

  // IKWE_SelectionOwner.
  CQZ_RectI PageRectToClientRect(const CQZ_RectF& box) override;
  void ClientToPagePoint(int x, int y, float* px, float* py) override {
    ClientToPage(x, y, px, py);
  }
  void InvalidateClient(const CQZ_RectI& rect, bool erase) override;
  IKWE_FrameSurface* GetFrameSurface() override;
  int GetSelectionMode() override;
  int GetClipAction() override;
  int GetPageRotation() override;
  bool SnapClientPoint(int* x, int* y) override;
  void RefreshPropertyLayers() override;
  IPDF_ResourceLoader* GetResourceLoader() override;
  IKWE_PropertyLayers* GetPropertyLayers() override;
  bool KeepEditedItem(CKWE_SelectionItem* item) override;
  // Switches the active view to the clipping tool on the item.
  int EditClipPaths(CKWE_SelectionItem* item, int clipIndex) override;

  // IKWE_TextRowsHost: the document of the "Text" rows.
  CKWE_PDFDocument* GetTextDocument() override { return m_pDocument; }
  CKWE_ObjectList* GetTextPage() override;
  void ShowTextMessage(uint32_t stringId) override;
  void ShowTextHelp() override;

  // IKWE_FrameSurface: XOR outline, cursors, grid snapping of the frame.
  void DrawOutline(const float (*points)[2]) override;
  void SetCursor(int cursorId) override;
  bool SnapPoint(int* x, int* y) override { return SnapClientPoint(x, y); }

  // The undo record of the list and the steps of its undo stack.
  virtual void AddUndo(CKWE_ObjectUndo* record) = 0;
  virtual void UndoStep() = 0;
  virtual void RedoStep() = 0;
  virtual float GetPageWidth();
  virtual float GetPageHeight();
  // Scroll ranges, page origin and display matrices for the current zoom.
  virtual void UpdateLayout();
  // The canvas's client size in pixels.
  CSize ClientSize() const;

  void SetSubEditor(CKWE_SubEditor* sub) { m_pSubEditor = sub; }
  void EndSubEditor();
  // Repaints at once; with invalidate the selection's area too, and the
  // property layers are refilled. The canvas gets the focus.
  void UpdateView(bool invalidate, bool inflate);
  int SelectAtPoint(int x, int y, bool add, int mode);
  // The positions of the objects under the client point, topmost first,
  // and whether each of the positions is selected.
  std::vector<int> HitsAt(CPoint point);
  std::vector<bool> SelectedFlags(const std::vector<int>& positions);
  int SelectInRect(const CQZ_RectI& rect, bool add);
  // Moves the selection by a distance along the screen (1 unit: one point at
  // 100 %), as one undo step; nothing is recorded when nothing is selected.
  void MoveSelection(int distance, bool vertical);
  // Deletes the selected objects as one step; refused with a message while
  // one of them is being edited in a window of its own.
  void DeleteSelection() override;
  // List operations and new objects, each one undo step.
  int CanSendToBack();
  int CanBringToFront();
  void SendToBack();
  void BringToFront();
  void Align(int alignment);
  // Inserts the item's object on top, selects it alone and records the
  // insert; an item the selection refuses is deleted.
  void AddNewObject(CKWE_SelectionItem* item);
  // The same for a new object of the editor's (the shape tracker's).
  void AddObjectOnTop(CPDF_PageObject* object);
  // The item of an object, or the item of it being edited elsewhere.
  CKWE_SelectionItem* MakeSelectionItem(CPDF_PageObject* object, KWE_POSITION node,
                                        int position) override;
  // The items whose objects are open in windows of their own while they
  // are not selected: the index of the object's item, -1 when none.
  int FindEditedItemIndex(const CPDF_PageObject* object) const;
  // Leaves the item in the list's hands no longer (it is not deleted).
  void RemoveEditedItem(int index);
  // The window of the canvas edits no object of this editor any more.
  void ReleaseEditingWindow(const void* canvas);
  // Whether an object of this editor is open in a window of its own.
  bool IsAnyObjectEditedElsewhere() const;
  // Asks every window of an object of this editor, selected or not,
  // whether it may close: false at the first refusal.
  bool QueryCloseItemWindows();
  // Closes those windows and lets their items go; the editor's own
  // destructor calls it before the page goes.
  void CloseItemWindows();
  void InsertNewImage(int source);
  void InsertNewShading();
  int ImportFont();
  // A point in points from the displayed page's top-left corner, to page
  // space.
  void DisplayPointToPage(float* x, float* y);
  // Clipboard.
  void PasteAtContextPoint();
  void PasteAt(float x, float y, bool keepPositions);
  // Plain text as text objects in the default text state, one per line,
  // the first baseline one font size below the point.
  void PasteTextLines(const CQZ_String16& text, float x, float y, bool recordUndo);
  CPDF_Image* CreateImageFromBitmap(const CQZ_Bitmap* bitmap);
  // Copies of the selected objects with their positions.
  void CollectSelection(std::vector<int>* positions,
                        std::vector<CPDF_PageObject*>* copies) override;
  // One modify step from the copies taken before the change; the document
  // is marked modified. Nothing is recorded for an empty selection.
  void RecordModifyUndo(std::vector<int> positions,
                        std::vector<CPDF_PageObject*> copies) override;
  CKWE_Selection& Selection() { return m_selection; }
  const KWE_ViewMapping& View() { return SyncScroll(); }
  CKWE_PageCanvas* GetCanvas() const { return m_pCanvas; }
  CKWE_ToolMgr* GetToolMgr() const { return m_pMgr; }
  // Where the page lies in the canvas at the current zoom.
  const KWE_PageLayout& GetLayout() const { return m_layout; }
  // The client point of the last right-button release.
  CPoint GetContextPoint() const { return m_ptGesture; }
  // The frame around the page and the white page, as the background.
  void PaintPageFrame(CDC* dc) { DrawPageFrame(dc); }

 protected:
  bool HasWindow() const;
  const KWE_ViewMapping& SyncScroll();
  int ScrollPos(int bar) const;
  void DrawPageFrame(CDC* dc);
  void DrawDragRect(const CQZ_RectI& rect, int rop, int penStyle, int width);
  void EraseDragRect(int rop, int penStyle, int width);
  void MarkModified();
  void EndFrameDrag(CPoint point);
  void EndBodyDrag(CPoint point);
  void RecordInsertUndo();
  void Reorder(bool toFront);
  void RunContextCommand(UINT command);
  bool IsAnyItemEdited() const;
  static void CloseItemWindow(CKWE_SelectionItem* item);
  bool PasteExchangeBlock(float x, float y, bool keepPositions);
  // The page's box in page space, as the canvas shows it.
  CQZ_RectF PageBox();
  // The objects' boxes together lie wholly outside the page's box.
  bool LiesOffPage(const std::vector<CPDF_PageObject*>& objects);
  bool PasteClipboardText(float x, float y);
  bool PasteBitmap(float x, float y);
  void InsertPastedObject(CPDF_PageObject* object);
  bool CopyToClipboard();
  // The marching ants round each selected object's box, one phase further
  // at each call.
  void DrawAnts(HDC dc);

  CKWE_PageCanvas* m_pCanvas = nullptr;
  IKWE_Tool* m_pTool = nullptr;
  CKWE_ToolMgr* m_pMgr = nullptr;
  CKWE_Selection m_selection;
  CKWE_ShapeTracker m_shapeTracker;
  int m_nZoomIndex = 4;
  int m_nZoomPercent = 100;
  KWE_ViewMapping m_view;
  CPoint m_ptGesture;
  CKWE_PDFDocument* m_pDocument = nullptr;
  bool m_bRubberBand = false;
  bool m_bPending = false;
  int m_nPressTarget = -1;  // the object the last press was on (KWE_PressTarget)
  bool m_bDragging = false;
  bool m_bDragDrawn = false;
  CQZ_RectI m_dragRect;
  HCURSOR m_hSavedCursor = nullptr;
  int m_nDpiX = 96, m_nDpiY = 96;
  KWE_PageLayout m_layout;
  int m_nSavedZoomIndex = 0;
  CKWE_Page* m_pPage = nullptr;
  CKWE_WindowLayers m_layers{nullptr, nullptr};
  std::vector<CKWE_SelectionItem*> m_editedItems;
  int m_nAntsPhase = 0;
};
