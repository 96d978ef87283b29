// The image editor: one image object of a page retouched in a window of its
// own. It is the editor of that window's canvas, answers the canvas's
// messages (the painting tools on the mouse, keys, cursors, the marching
// ants on timer 1), draws the image at 1:1 or enlarged four times with a
// grey surround, and on closing asks whether the edited pixels go back into
// the PDF. The layers, undo and commands are its model's.
#pragma once

#include "editor/image/ckwe_imageeditmodel.h"
#include "editor/image/ckwe_strokepoint.h"
#include "editor/shell/frame/win/ikwe_editor.h"

class CKWE_ImageSelectionItem;
class CKWE_ImageTool;
class CKWE_PageCanvas;
class CKWE_Page;

// The marching-ants timer and its period.
constexpr UINT_PTR KWE_IMAGE_TIMER_ANTS = 1;
constexpr UINT KWE_IMAGE_ANTS_MS = 105;

class CKWE_ImageEditor : public IKWE_Editor, public CKWE_ImageEditModel {
 public:
  CKWE_ImageEditor();
  ~CKWE_ImageEditor() override;

  int Load(CKWE_ImageSelectionItem* item, CKWE_PageCanvas* canvas, CKWE_ImageTool* tool);
  int QueryClose() override;
  // Ends the edit before the object or its page goes away: the question
  // (Yes, No, and Cancel when allowed) and then the window closes. False
  // when the user chose to keep editing.
  bool EndEdit(bool mayCancel);
  CKWE_Page* GetPage() override;
  CKWE_ImageTool* GetTool() const { return m_pTool; }
  CKWE_ImageSelectionItem* GetSelectionItem() const { return m_pItem; }
  CKWE_PageCanvas* GetCanvas() const { return m_pCanvas; }

  // IKWE_Editor.
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  int OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnPaint(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  int OnEraseBkgnd(CDC*) override { return 0; }
  int OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  int PreTranslateMessage(MSG* msg) override;
  int GetMode() override { return KWE_EDITOR_IMAGE; }
  void OnEditUndo() override { UndoCommand(); }
  void OnEditCopy() override { CopySelection(); }
  void OnEditCut() override { ClearSelectionCommand(1, 1, 0); }
  void OnEditPaste() override { PasteFromClipboard(); }
  void OnEditRedo() override { RedoCommand(); }
  int CanRedo() override { return Undo().CanRedo() ? 1 : 0; }
  int CanUndo() override { return Undo().CanUndo() ? 1 : 0; }
  int CanCopy() override { return 1; }
  int CanCut() override;
  int CanPaste() override;
  BOOL OnEditorCommand(UINT id) override;

  // Commands.
  void UndoCommand();
  void RedoCommand();
  void ClearSelectionCommand(int copyFirst, int background, int silent);
  void CopySelection();
  void PasteFromClipboard();
  void Deselect();
  void FlipCommand(bool vertical);
  void ScaleChannel(int channel, int percent);
  void ApplyFilter(UINT id);
  int ReplaceImageFromFile();
  void SaveImageFile();
  // The panels' new floating-layer settings.
  void RecomposeFloating();
  void RefreshFloating();

  // View.
  void DrawImage(int rebuild);
  void UpdateHistogram();

 private:
  KWE_ImageSettings& Settings() const;
  KWE_ViewState View() const;
  CPoint LayerPoint(const CKWE_StrokePoint& p) const;
  int ViewWidth() const { return ImageWidth() * (m_nZoom ? 4 : 1); }
  int ViewHeight() const { return ImageHeight() * (m_nZoom ? 4 : 1); }
  void ClientSize(int* cw, int* ch) const;
  void MarkModified();
  void SyncDocumentModified();
  void FixFloatingWithHistogram();
  void FinishMove();
  // A window point kept inside the image as the view shows it.
  CPoint ClampToView(CPoint point) const;
  void StartOutline(CPoint point);
  void PickColorAt(CPoint layerPoint);
  void MoveToInverse(int x, int y);
  void LineToInverse(int x, int y);
  void DrawSourceCross(int x, int y);
  void DrawSelectionMarker();
  void StartAnts();
  void StopAnts();
  void SwitchTool(int tool);
  void ZoomInAt(CPoint p);
  void UpdateZoomLayout(int zoom);
  void UpdateScrollBars();
  void LayoutScrollBars(int cw, int ch);
  void ScrollBy(bool vertical, int code, int thumb);
  void OffsetOutline(int dx, int dy);
  int AskClose(bool mayCancel);
  // Writes the pixels the answer keeps; false when the write failed.
  bool WriteBackAnswer(int answer);
  // The page's document changed under the edited image: modified, redrawn.
  void SetToolCursor(UINT id);
  void PageDocumentChanged();
  void InsertNewObject();

  // Button-down work of each tool family.
  void SelectionDown(int tool);
  void PaintDown(int tool);
  void SelectionMove(int tool, CPoint point);
  void PaintMove(int tool);
  void SelectionUp(int tool);

  CKWE_PageCanvas* m_pCanvas = nullptr;
  CKWE_ImageTool* m_pTool = nullptr;
  CKWE_ImageSelectionItem* m_pItem = nullptr;
  CKWE_Page* m_pPage = nullptr;  // the page of the image, kept by its document
  HDC m_hDC = nullptr;
  CQZ_Bitmap* m_pEnlarged = nullptr;
  int m_nScrollX = 0, m_nScrollY = 0;
  int m_nExtentX = 0, m_nExtentY = 0;
  int m_nCloneDX = 0, m_nCloneDY = 0;
  int m_nCloneFixedDX = 0, m_nCloneFixedDY = 0;
  KWE_Rect m_zoomRect;
  bool m_bLoaded = false;
  bool m_bInLayout = false;
  bool m_bAltDown = false;
  bool m_bCloneSourceSet = false;
  bool m_bCtrlDown = false;
  bool m_bMoving = false;
  int m_nZoom = 0;
  bool m_bPicking = false;
  bool m_bButtonDown = false;
  bool m_bClosingPolygon = false;
  bool m_bDragged = false;
  bool m_bInTimer = false;
  bool m_bAlignedTaken = false;
  bool m_bEnding = false;
  bool m_bAntsRunning = false;
  CKWE_StrokePoint m_pointer;
  CKWE_StrokePoint m_previous;
  CKWE_StrokePoint m_cloneSource;
};
