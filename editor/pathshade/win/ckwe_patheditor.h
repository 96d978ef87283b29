// The in-place editor of the path of one path object (kind 4, the path
// tool) or of the clip path of one page object (kind 6, the clipping tool),
// a sub-editor of the page editor. It holds the edited path as figures,
// draws new figures in eight drawing modes with XOR rubber feedback, picks
// and transforms figures with a frame (Select) or drags single points and
// whole figures (Select point), inserts points, deletes segments and
// figures, cuts, copies and pastes figures, keeps its own undo stack, and
// finally writes the figures back into the object or discards them.
#pragma once

#include "editor/objedit/ckwe_transformframe.h"
#include "editor/objedit/win/ckwe_subeditor.h"
#include "editor/pathshade/ckwe_figureeditor.h"

class CKWE_PageCanvas;
class CKWE_PageEditor;
class CKWE_SelectionItem;
class CPDF_PageObject;
class CPDF_PathObject;
class CPDF_Path;

// The drawing toolbar's commands (toolbar 310) and the editor's menus.
enum : UINT {
  KWE_CMD_DRAW_LINE = 7001,
  KWE_CMD_DRAW_RECTANGLE = 7002,
  KWE_CMD_DRAW_ELLIPSE = 7003,
  KWE_CMD_DRAW_ROUNDRECT = 7004,
  KWE_CMD_DRAW_POLYGON = 7005,
  KWE_CMD_DRAW_CURVE = 7006,
  KWE_CMD_SELECT_SUBPATH = 7007,
  KWE_CMD_SELECT_POINT = 7008,
  KWE_CMD_DRAW_POLYBEZIER = 7009,
  KWE_CMD_DRAW_POLYLINE = 4474,
  KWE_CMD_DELETE_SUBPATH = 7024,
  KWE_CMD_FIT_TO_WINDOW = 7025,
  KWE_CMD_EXIT_WITHOUT_SAVING = 7026,
  KWE_CMD_SAVE_AND_EXIT = 7027,
  KWE_CMD_LEAVE_DISCARD = 7029,
  KWE_CMD_LEAVE_SAVE = 7030,
  KWE_CMD_CLOSE_FIGURE = 7033,
  KWE_CMD_ADD_POINT = 7034,
  KWE_CMD_DELETE_SEGMENT = 7035,
  KWE_CMD_FINISH = 7036,
  KWE_CMD_CLOSE_AND_FINISH = 7037,
  KWE_CMD_CLOSE_AND_CONTINUE = 7038,
};
enum : UINT {
  KWE_MENU_SEGMENT = 7010,
  KWE_MENU_CLOSE = 7011,
  KWE_MENU_DRAWING = 7012,
  KWE_MENU_EXIT = 7028,
  KWE_CURSOR_DRAW = 7013,
  KWE_CURSOR_POINT = 7015,
};

// Save decisions of an in-place editor.
enum : int {
  KWE_DECIDE_LATER = -1,
  KWE_DECIDE_DISCARD = 0,
  KWE_DECIDE_SAVE = 1,
};

// The toolbar index of a mode command (0 Line ... 9 Select point), -1 for
// commands that are no mode.
int KWE_PathToolbarIndex(UINT command);

class CKWE_PathEditor : public CKWE_SubEditor {
 public:
  // The path of the item's object; an item without an object draws a new
  // path. The object's fill and stroke are cleared while it is edited.
  CKWE_PathEditor(IKWE_Tool* tool, CKWE_PageEditor* editor, CKWE_SelectionItem* item);
  // The clip path of the object.
  CKWE_PathEditor(IKWE_Tool* tool, CKWE_PageEditor* editor, CPDF_PageObject* clipped);
  ~CKWE_PathEditor() override;

  void Reset();
  // Loading: the item's path (0 when its object is not a path), or one clip
  // path with its tag.
  int LoadPathObject();
  int LoadPath(const CPDF_Path& path, int tag);
  // The clip editor takes one clip path (0 or more; beyond the last, all)
  // or all of them (-1), detaches them from the object and fits them.
  void LoadClipPaths(int index) override;
  void SetClipPathIndex(int index);
  void DetachClipPaths();
  // Zoom and scroll to the figures.
  void FitClipToWindow();
  float FitZoomRatio();
  void ScrollToPath();
  void OnFitToWindow();

  // The toolbar commands; mode commands are ignored while drawing.
  void OnModeCommand(UINT command);
  void OnDeleteSubpath();
  void SetSaveOnExit() { m_nSaveDecision = KWE_DECIDE_SAVE; }
  void ClearSaveOnExit() { m_nSaveDecision = KWE_DECIDE_DISCARD; }
  int GetToolbarIndex() const { return m_nToolbarIndex; }
  void SetToolbarIndex(int index) { m_nToolbarIndex = index; }
  bool HasCurrentFigure() const { return m_core.GetCurrent() != nullptr; }

  // Ending: the tools write back after QueryEndEdit agreed.
  void WriteBackPath();
  void WriteBackClip();

  // CKWE_SubEditor.
  void Suspend() override;
  void Resume() override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnPaint(CDC* dc) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure) override;
  int DrawBackground(CDC* dc) override;
  void Undo() override;
  void Redo() override;
  void Copy() override;
  int Cut() override;
  void Paste() override;
  int CanZoomIn() override;
  int CanZoomOut() override;
  int CanUndo() override { return m_core.CanUndo(); }
  int CanRedo() override { return m_core.CanRedo(); }
  int CanCopy() override { return HasCurrentFigure(); }
  int CanCut() override { return HasCurrentFigure(); }
  int CanPaste() override { return m_core.HasClipboard(); }
  int QueryEndEdit() override;
  int ScrollToEdit() override {
    ScrollToPath();
    return 1;
  }
  const CPDF_PageObject* EditedObject() const override { return SavedObject(); }
  void ForgetEditedObject() override;

  CKWE_FigureEditor& Core() { return m_core; }

 protected:
  CPDF_PageObject* SavedObject() const;
  // A derived editor of another kind (the shading editor) that loads and
  // writes its figures itself.
  CKWE_PathEditor(IKWE_Tool* tool, CKWE_PageEditor* editor, int kind);

  bool HasCanvas() const;
  HWND CanvasWindow() const;
  int ScrollX() const;
  int ScrollY() const;
  // Figure space and client pixels.
  CQZ_AffineMatrix FigureToDevice() const;
  CQZ_AffineMatrix FigureToPage() const;
  void ClientToPathPoint(float x, float y, float* fx, float* fy) const;
  POINT ClientPoint(const KWE_EditPoint* point) const;
  CQZ_RectI GetFigureBounds(const CKWE_EditableSubpath& figure, bool client) const;
  bool GetAllFiguresBounds(CQZ_RectI* bounds, bool client) const;
  void InvalidateFigure(const CKWE_EditableSubpath* figure, int grow);
  void InvalidateCanvas();
  void SetCursorRes(UINT id);
  void MarkChanged();

  // Drawing modes.
  int ShapeOfMode() const;
  // A drawing mode: the drawing cursor, and the current figure deselected
  // with its box repainted.
  void EnterDrawingMode(UINT command);
  bool IsPointByPointMode() const;
  bool IsBezierMode() const;
  void DrawRubber(HDC dc);
  void XorRubber();
  void BeginShape(CPoint point);
  void EndShape(CPoint point);
  void AddPointByPoint(CPoint point);
  void FinishPointByPoint(bool close);
  void OnDrawingMenu(CPoint point);
  void ReleaseDrawing();

  // Select modes.
  void PressSelect(UINT flags, CPoint point);
  void MoveSelect(UINT flags, CPoint point);
  void ReleaseSelect(CPoint point);
  void PressSelectPoint(CPoint point);
  void MoveSelectPoint(CPoint point);
  void ReleaseSelectPoint(CPoint point);
  void PickFigure(CPoint point);
  void BeginFigureDrag(CPoint point);
  void DragPreviewBy(CPoint point);
  void ScalePreview(CPoint point);
  void ShearOrRotatePreview(CPoint point);
  void CommitPreview();
  void DropPreview();
  void OnPointMenu(CPoint point);
  void OnExitMenu(CPoint point);
  int TrackMenu(UINT menuId, CPoint point);

  // Hit tests (client pixels).
  bool FigureHit(int x, int y, const CKWE_EditableSubpath& figure, int* kind, int* index) const;
  int PointHit(int x, int y, const CKWE_EditableSubpath* figure, int* index, int* control) const;
  int FrameHandleAt(int x, int y) const;
  bool OverCurrentOutline(CPoint point) const;
  void SetFrameCursor(int x, int y);

  // Painting.
  void DrawOutline(HDC dc, const CKWE_EditableSubpath& figure) const;
  void DrawPoints(HDC dc, const CKWE_EditableSubpath& figure) const;
  void DrawFrameHandles(HDC dc);
  void DrawOverlays(HDC dc);
  // The shadow round the page and the white page.
  void PaintPaper(HDC dc, const RECT& client);
  // The page under the figures with its veil, straight onto the DC.
  void PaintPage(HDC dc, const RECT& client);
  // Whether the kept rendering of the page shows what the view would
  // paint now: same display matrix, scroll, client size and page steps.
  bool BackgroundFresh(const RECT& client);
  // Paints the page into a new kept rendering; false when none could be
  // made.
  bool RenderBackground(HDC dc, const RECT& client);
  void DropBackground();
  void XorPreview();
  void DrawCurrentDecorations();

  CKWE_PageEditor* m_pEditor;
  CKWE_SelectionItem* m_pItem = nullptr;      // kind 4
  CPDF_PageObject* m_pStartCopy = nullptr;    // kind 4, owned
  CPDF_PageObject* m_pClipped = nullptr;      // kind 6
  CPDF_PageObject* m_pClipCopy = nullptr;     // kind 6, owned
  int m_nClipPathsAtOpening = 0;
  CKWE_FigureEditor m_core;
  CKWE_EditableSubpath* m_pPreview = nullptr;  // owned
  int m_nToolbarIndex = 0;
  bool m_bNewPath = false;
  int m_nFrameMode = KWE_FRAME_SCALE;
  UINT m_nMode = KWE_CMD_DRAW_LINE;
  bool m_bMoved = false;
  CPoint m_rubberStart, m_rubberEnd;
  bool m_bDrawing = false;
  bool m_bHandleDrag = false;
  bool m_bFigureDrag = false;
  CPoint m_lastMouse, m_press;
  int m_nHitPoint = -1;
  int m_nPreviewPoint = -1;
  int m_nHitKind = 0;
  int m_nControl = 0;
  bool m_bFigureStarted = false;
  float m_rotateX = 0, m_rotateY = 0;
  HCURSOR m_hCursor = nullptr;
  int m_nFrameHandle = KWE_HANDLE_NONE;
  CKWE_TransformFrame m_frame;
  int m_nSaveDecision = KWE_DECIDE_LATER;
  bool m_bSquare = false;
  int m_nPageRotation = 0;
  // While a save runs with the editor open: what the object held before.
  bool m_bSuspended = false;
  int m_nSuspendedFill = 0, m_nSuspendedStroke = 0;
  CPDF_PageObject* m_pSuspendedState = nullptr;  // owned
  // The kept rendering of the page (its pixels and what they were made
  // for): a drag repaints only the figures over it.
  struct Background {
    HBITMAP bitmap = nullptr;
    float matrix[6] = {};
    int scrollX = 0, scrollY = 0;
    RECT client{};
    int undoCount = -1, undoPos = -1;
  } m_background;
};
