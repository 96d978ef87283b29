/*
 * Runs the editing of one image in its own window, from loading its pixels to writing them back
 * into the page it came from. Load turns the item's bitmap into layers and resets the gesture
 * state; press, move and release then go either to the selection or to the paint tools, depending
 * on the current tool. Pointer positions are kept as window point plus scroll, and are divided by
 * four for the layers while the view is magnified. Tools that change pixels take an undo step at
 * the press and commit at the release. QueryClose and EndEdit both end the edit through
 * WriteBackAnswer, and m_bEnding keeps the second from repeating the first.
 */
#include "editor/image/win/ckwe_imageeditor.h"

#include <algorithm>
#include <vector>

#include "classlib/cdc.h"
#include "classlib/cdocument.h"
#include "classlib/cview.h"
#include "editor/image/ckwe_imageselectionitem.h"
#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagecolors.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/kwe_imagefiles.h"
#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_pdfdocument.h"

namespace {

// Cursors of the tools.
constexpr UINT kCursorPaint = 6207;
constexpr UINT kCursorBlock = 6208;
constexpr UINT kCursorEyedropper = 6209;
constexpr UINT kCursorLasso = 6210;
constexpr UINT kCursorWand = 6211;
constexpr UINT kCursorBucket = 6212;
constexpr UINT kCursorPolygon = 6213;
constexpr UINT kCursorMarquee = 6214;
constexpr UINT kCursorZoomIn = 6217;
constexpr UINT kCursorMove = 6223;
constexpr UINT kCursorCloneSource = 6225;
constexpr UINT kCursorZoomOut = 6255;
// A polygon click this close to its first point closes it (window pixels).
constexpr double kPolygonCloseDistance = 4.0;
// Tips wider than this paint with the spaced walker.
constexpr int kSpacedTipHeight = 10;

// The view is the canvas's parent window. FromHandlePermanent finds only windows that already have
// a lasting wrapper and creates none. The result is null without a canvas window or when the
// parent is no CView, so callers test it.
CDocument* WindowDocument(CKWE_PageCanvas* canvas) {
  if (!canvas || !canvas->m_hWnd) return nullptr;
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetParent(canvas->m_hWnd)));
  return view ? view->GetDocument() : nullptr;
}

void ShowText(CKWE_PageCanvas* canvas, const WCHAR* text, UINT style) {
  ::MessageBoxW(canvas ? canvas->m_hWnd : nullptr, text, L"Pagewright", style);
}

bool IsCloneTool(int t) { return t == KWE_ITOOL_CLONE_BRUSH || t == KWE_ITOOL_CLONE_STAMP; }

// Decides in all three mouse handlers whether an event goes to the Selection or the Paint method,
// so press, move and release of one tool stay on the same side.
bool IsSelectionTool(int t) {
  return t == KWE_ITOOL_LASSO || t == KWE_ITOOL_MARQUEE || t == KWE_ITOOL_WAND ||
         t == KWE_ITOOL_POLYGON;
}

}  // namespace

CKWE_ImageEditor::CKWE_ImageEditor() { m_nKind = KWE_EDITOR_IMAGE; }

// The timer is killed while the canvas can still be reached. The item and the tool both hold a
// pointer to this editor's side and must drop it here, or they would be left with a dangling one.
// The DC comes from GetDC in Load and is kept for the editor's whole life, so it is released here,
// provided the window still exists.
CKWE_ImageEditor::~CKWE_ImageEditor() {
  StopAnts();
  delete m_pEnlarged;
  if (m_pItem) m_pItem->m_pEditingWindow = nullptr;
  if (m_pTool) m_pTool->RemoveEditor(this);
  if (m_hDC && m_pCanvas && m_pCanvas->m_hWnd) ::ReleaseDC(m_pCanvas->m_hWnd, m_hDC);
}

// The settings belong to the tool, so m_pTool must be set before this is called; OnSetCursor, for
// one, tests it first.
KWE_ImageSettings& CKWE_ImageEditor::Settings() const { return m_pTool->Settings(); }

// The page is that of the editor in the canvas this window was opened from. Null when that canvas
// has no editor or its editor is neither a page nor a form editor.
CKWE_Page* CKWE_ImageEditor::GetPage() {
  CKWE_PageCanvas* owner = m_pCanvas ? m_pCanvas->m_pOpenedFrom : nullptr;
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(owner);
  if (!editor || (editor->m_nKind != KWE_EDITOR_PAGE && editor->m_nKind != KWE_EDITOR_FORM))
    return nullptr;
  return editor->GetPage();
}

// A client rectangle starts at 0,0, so right and bottom are its width and height. Without a window
// both come out as 0.
void CKWE_ImageEditor::ClientSize(int* cw, int* ch) const {
  RECT r{};
  if (m_pCanvas && m_pCanvas->m_hWnd) ::GetClientRect(m_pCanvas->m_hWnd, &r);
  *cw = r.right;
  *ch = r.bottom;
}

// A snapshot of window size, scroll and zoom; later scrolling does not change it.
KWE_ViewState CKWE_ImageEditor::View() const {
  KWE_ViewState view;
  ClientSize(&view.client_width, &view.client_height);
  view.sx = m_nScrollX;
  view.sy = m_nScrollY;
  view.magnified = m_nZoom != 0;
  return view;
}

// While magnified, a layer pixel covers 4 x 4 view pixels, so view point (10, 7) is layer pixel
// (2, 1). The division truncates toward zero: -3 also gives 0, not -1.
CPoint CKWE_ImageEditor::LayerPoint(const CKWE_StrokePoint& p) const {
  return m_nZoom ? CPoint(p.x / 4, p.y / 4) : CPoint(p.x, p.y);
}

// Returns 1 when the image is loaded and shown, 0 after telling the user why not. On failure it
// leaves before m_bLoaded is set and before the tool gets to know this editor.
int CKWE_ImageEditor::Load(CKWE_ImageSelectionItem* item, CKWE_PageCanvas* canvas,
                           CKWE_ImageTool* tool) {
  m_nZoom = 0;
  m_pItem = item;
  m_pCanvas = canvas;
  m_pTool = tool;
  Undo().m_nLimit = KWE_DEFAULT_UNDO_LIMIT;
  // A page that is already set is kept; only a missing one is looked up.
  if (!m_pPage) m_pPage = GetPage();
  std::unique_ptr<CQZ_Bitmap> bitmap(item ? item->LoadImageBitmap(m_pPage) : nullptr);
  // The alpha has to be saved here, because the next step moves the bitmap into LoadLayers and
  // leaves this pointer empty.
  if (bitmap && bitmap->GetFormat() == QZ_FMT_ARGB) item->SaveAlphaMask(*bitmap);
  const int loaded = LoadLayers(std::move(bitmap));
  if (loaded != KWE_LOAD_OK) {
    ShowText(canvas, loaded == KWE_LOAD_NO_MEMORY ? L"not enough memory!" : KWE_IMAGE_TOO_BIG_TEXT,
             MB_OK);
    return 0;
  }
  int cw = 0, ch = 0;
  ClientSize(&cw, &ch);
  m_nZoom = 0;
  m_zoomRect = KWE_Rect();
  // Taken once and kept: the outlines, the marching ants and the source cross draw on it outside
  // of painting. A second Load reuses it.
  if (!m_hDC && canvas && canvas->m_hWnd) m_hDC = ::GetDC(canvas->m_hWnd);
  m_bLoaded = true;
  m_bInLayout = false;
  m_bAltDown = m_bCloneSourceSet = m_bCtrlDown = m_bMoving = false;
  m_bPicking = m_bButtonDown = m_bClosingPolygon = m_bDragged = false;
  m_bInTimer = m_bAlignedTaken = false;
  m_pointer = CKWE_StrokePoint();
  m_previous = CKWE_StrokePoint();
  // A new image is shown from its top left corner.
  m_nScrollX = m_nScrollY = 0;
  UpdateScrollBars();
  if (m_pTool) m_pTool->AddEditor(this);
  DrawImage(0);
  return 1;
}

// Closing.

int CKWE_ImageEditor::AskClose(bool mayCancel) {
  CDocument* doc = WindowDocument(m_pCanvas);
  CString text = doc ? doc->GetTitle() : CString();
  CString question;
  question.LoadString(IDS_IMAGE_ASK_SAVE);
  text += question;
  return ::MessageBoxW(m_pCanvas ? m_pCanvas->m_hWnd : nullptr, text, L"Pagewright",
                       mayCancel ? MB_YESNOCANCEL : MB_YESNO);
}

// Returns false only when the user said yes and the pixels could not be written; callers then can
// keep the window open. Without pixels or an item there is nothing to write, which counts as
// success.
bool CKWE_ImageEditor::WriteBackAnswer(int answer) {
  if (!Working() || !m_pItem) return true;
  if (answer == IDYES) {
    if (!m_pItem->WriteBack(Working()->bitmap, m_pPage)) {
      ShowText(m_pCanvas, KWE_IMAGE_TOO_BIG_TEXT, MB_OK);
      return false;
    }
  } else if (m_pItem->m_nNewImageSource != KWE_IMAGE_EXISTING && AsLoaded()) {
    // The object of a new image is already in the page, so a no gives it the pixels it was opened
    // with instead of the edited ones.
    m_pItem->WriteBack(AsLoaded()->bitmap, m_pPage);
  }
  // A new image gets its insertion step whatever the answer was, and InsertNewObject marks the
  // page document itself. An existing image changes the page only on a yes.
  if (m_pItem->m_nNewImageSource != KWE_IMAGE_EXISTING) {
    InsertNewObject();
  } else if (answer == IDYES) {
    PageDocumentChanged();
  }
  return true;
}

// Reaches the page editor through the canvas this window was opened from, marks its document
// modified and has its canvas redrawn. Does nothing when that canvas holds no page editor.
void CKWE_ImageEditor::PageDocumentChanged() {
  CKWE_PageCanvas* owner = m_pCanvas ? m_pCanvas->m_pOpenedFrom : nullptr;
  auto* pageEditor = dynamic_cast<CKWE_PageEditor*>(CKWE_ToolMgr::EditorOf(owner));
  if (!pageEditor || !pageEditor->GetDocument()) return;
  pageEditor->GetDocument()->SetModified(true);
  pageEditor->InvalidateCanvas();
}

// Returns 1 to let the window close and 0 to keep it. After EndEdit the write and the question are
// already done, so it agrees at once.
int CKWE_ImageEditor::QueryClose() {
  if (m_bEnding) return 1;
  if (!modified_) {
    // A new image that was never edited still needs the undo step for its insertion.
    if (m_pItem && m_pItem->m_nNewImageSource != KWE_IMAGE_EXISTING) InsertNewObject();
    if (CDocument* doc = WindowDocument(m_pCanvas)) doc->SetModifiedFlag(FALSE);
    return 1;
  }
  const int answer = AskClose(true);
  CDocument* doc = WindowDocument(m_pCanvas);
  if (answer == IDCANCEL) {
    // Only the document's flag is cleared. modified_ stays set, so the next attempt to close asks
    // again.
    if (doc) doc->SetModifiedFlag(FALSE);
    return 0;
  }
  // A write that failed keeps the window and the edited pixels.
  if (!WriteBackAnswer(answer)) return 0;
  modified_ = 0;
  // The question has been asked: the window closes without another one.
  if (doc) doc->SetModifiedFlag(FALSE);
  return 1;
}

// Ends the edit and has the frame close. Returns false, with the edit still open, only when
// mayCancel is true and the user cancelled or the write failed; with mayCancel false the edit ends
// in any case.
bool CKWE_ImageEditor::EndEdit(bool mayCancel) {
  if (m_bEnding) return true;
  // An unmodified image passes through WriteBackAnswer as a no: an existing one stays untouched,
  // while a new one still gets its insertion step.
  int answer = IDNO;
  if (modified_) {
    answer = AskClose(mayCancel);
    if (answer == IDCANCEL) return false;
  }
  if (!WriteBackAnswer(answer) && mayCancel) return false;
  modified_ = 0;
  // Set before the close is posted, so that QueryClose lets the window go without a second
  // question or write.
  m_bEnding = true;
  // Both directions of the link are cut here, so the destructor, which runs later, no longer
  // touches the item.
  if (m_pItem) m_pItem->m_pEditingWindow = nullptr;
  m_pItem = nullptr;
  if (CDocument* doc = WindowDocument(m_pCanvas)) doc->SetModifiedFlag(FALSE);
  CFrameWnd* frame = m_pCanvas ? m_pCanvas->GetChildFrame() : nullptr;
  // Posted, not sent: the window closes from the message loop after this method has returned, not
  // underneath it.
  if (frame && frame->m_hWnd) frame->PostMessage(WM_CLOSE);
  return true;
}

// Depends on the new object still being selected in the page editor, because CollectSelection
// supplies the positions and copies for the undo step.
void CKWE_ImageEditor::InsertNewObject() {
  CKWE_PageCanvas* owner = m_pCanvas ? m_pCanvas->m_pOpenedFrom : nullptr;
  auto* pageEditor = dynamic_cast<CKWE_PageEditor*>(CKWE_ToolMgr::EditorOf(owner));
  if (!pageEditor || !m_pItem) return;
  // The page editor put the new object into the page when the edit began;
  // its insertion becomes one undo step now that the pixels are final.
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  pageEditor->CollectSelection(&positions, &copies);
  pageEditor->AddUndo(new CKWE_ObjectUndo(KWE_UNDO_INSERT, true, {}, positions, {}, copies,
                                          pageEditor->GetObjectHolder(),
                                          &pageEditor->Selection()));
  if (pageEditor->GetDocument()) pageEditor->GetDocument()->SetModified(true);
}

// State shared by the tools.

void CKWE_ImageEditor::MarkModified() {
  modified_ = 1;
  SyncDocumentModified();
}

// Copies modified_ to the document's flag. OnLButtonUp calls it after every handled release, which
// is how a change that set only modified_, as in FinishMove, reaches the document.
void CKWE_ImageEditor::SyncDocumentModified() {
  if (CDocument* doc = WindowDocument(m_pCanvas)) doc->SetModifiedFlag(modified_ ? TRUE : FALSE);
}

// Without a floating selection this does nothing, which spares a histogram update.
void CKWE_ImageEditor::FixFloatingWithHistogram() {
  if (!HasFloating()) return;
  FixFloating();
  UpdateHistogram();
}

// Settles a dragged selection at the position it has reached. Only a floating selection carries
// pixels, so only that marks the image modified; moving a bare outline does not.
void CKWE_ImageEditor::FinishMove() {
  if (!Selection()) return;
  Selection()->Recomposite(Selection()->X(), Selection()->Y());
  if (HasFloating()) {
    UpdateHistogram();
    modified_ = 1;
  }
}

// Setting a timer with the same window and id replaces the running one, so repeated calls leave a
// single timer.
void CKWE_ImageEditor::StartAnts() {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return;
  ::SetTimer(m_pCanvas->m_hWnd, KWE_IMAGE_TIMER_ANTS, KWE_IMAGE_ANTS_MS, nullptr);
  m_bAntsRunning = true;
}

// The flag is cleared even when the window is gone, since its timers went with it.
void CKWE_ImageEditor::StopAnts() {
  if (m_bAntsRunning && m_pCanvas && m_pCanvas->m_hWnd)
    ::KillTimer(m_pCanvas->m_hWnd, KWE_IMAGE_TIMER_ANTS);
  m_bAntsRunning = false;
}

// Takes and returns window coordinates but limits them to the scaled image, not to the window.
// With a view width of 200 and a scroll of 50, x = 180 lies at 230, past the last column 199, and
// becomes 200 - 1 - 50 = 149.
CPoint CKWE_ImageEditor::ClampToView(CPoint point) const {
  const int vw = ViewWidth(), vh = ViewHeight();
  int x = point.x, y = point.y;
  if (x + m_nScrollX < 0) x = -m_nScrollX;
  if (x + m_nScrollX > vw - 1) x = vw - 1 - m_nScrollX;
  if (y + m_nScrollY < 0) y = -m_nScrollY;
  if (y + m_nScrollY > vh - 1) y = vh - 1 - m_nScrollY;
  return CPoint(x, y);
}

// Lasso points are stored in window pixels; the scroll is handed over when the lasso is closed.
// Moving the pen here lets the first LineToInverse of the drag start from this point.
void CKWE_ImageEditor::StartOutline(CPoint point) {
  const CPoint p = ClampToView(point);
  Selection()->LassoRegion()->AddPoint(p.x, p.y);
  MoveToInverse(p.x, p.y);
}

// Reads the colour from the stroke base, not from the working layer, and takes a layer point.
void CKWE_ImageEditor::PickColorAt(CPoint layerPoint) {
  KWE_ImageSettings& s = Settings();
  const uint32_t color = StrokeBase()->PickColor(layerPoint.x, layerPoint.y, s.eyedropper_sample);
  // Alt picks the colour of the swatch that is not active.
  KWE_SetPickedColor(&s, color, m_bAltDown);
  if (m_pTool) m_pTool->ShowColors();
}

// Keeps the settings, the pressed button and the options shown in step. It leaves previous_tool
// alone; the zoom release sets that itself.
void CKWE_ImageEditor::SwitchTool(int tool) {
  KWE_ImageSettings& s = Settings();
  s.current_tool = tool;
  if (!m_pTool) return;
  m_pTool->PressToolButton(tool);
  m_pTool->ShowToolOptions(tool, true);
}

// Mouse.

void CKWE_ImageEditor::OnLButtonDown(UINT, CPoint point) {
  if (!Working() || !m_pCanvas) return;
  ::SetCapture(m_pCanvas->m_hWnd);
  // Stored with the scroll added, so users of window coordinates subtract it again.
  m_pointer.Set(point.x + m_nScrollX, point.y + m_nScrollY, 0);
  // Start and end of the first segment are the same until the mouse moves.
  m_previous = m_pointer;
  m_bButtonDown = true;
  const int t = Settings().current_tool;
  if (IsSelectionTool(t)) {
    SelectionDown(t);
  } else {
    PaintDown(t);
  }
}

// With Ctrl, a press inside the selection lifts its pixels and one outside drops it. Without Ctrl,
// a press inside starts a move and one outside fixes a floating selection and, except for the
// wand, clears the outline. m_bMoving carries the result to SelectionMove and SelectionUp.
void CKWE_ImageEditor::SelectionDown(int t) {
  CKWE_RasterSelection* sel = Selection();
  const CPoint l = LayerPoint(m_pointer);
  const bool active = sel->IsActive();
  const KWE_LayerBlend& blend = Settings().layer;
  const uint32_t background = Settings().background;
  // The wand does not work on a magnified view; the move and release handlers make the same test.
  if (t == KWE_ITOOL_WAND && m_nZoom) return;
  // The ants rest during the gesture; SelectionUp starts them again.
  StopAnts();
  // The wand gets here only when not magnified, where view point and layer point are the same.
  const CPoint test = t == KWE_ITOOL_WAND ? CPoint(m_pointer.x, m_pointer.y) : l;
  if (m_bCtrlDown && active) {
    if (sel->IsSelected(test.x, test.y)) {
      m_bMoving = true;
      // The wand records the step even when the selection floats already.
      if (t == KWE_ITOOL_WAND && HasFloating()) {
        PushUndo();
        return;
      }
      if (HasFloating()) return;
      // The step must come before the lift, which changes the pixels. If it cannot be taken,
      // nothing is lifted and a drag moves only the outline.
      if (!PushUndo()) return;
      Lift(background, View());
      return;
    }
    // The wand keeps a selection that does not float.
    if (t == KWE_ITOOL_WAND && !HasFloating()) {
      DrawImage(0);
      return;
    }
    // Floating pixels are merged before the selection is cleared.
    if (HasFloating()) MergeFloating(blend);
    m_bMoving = false;
    sel->Clear();
    DrawImage(0);
    return;
  }
  if (m_bCtrlDown && !active && t == KWE_ITOOL_LASSO) {
    m_bMoving = false;
    return;
  }
  if (active) {
    if (sel->IsSelected(test.x, test.y)) {
      m_bMoving = true;
      return;
    }
    FixFloatingWithHistogram();
    m_bMoving = false;
    // The wand leaves the old outline until the release, where SelectionUp clears it and selects
    // by colour at the pressed point.
    if (t != KWE_ITOOL_WAND) {
      sel->Clear();
      DrawImage(0);
      if (t == KWE_ITOOL_LASSO) StartOutline(CPoint(m_pointer.x - m_nScrollX, m_pointer.y - m_nScrollY));
    }
    return;
  }
  // With nothing selected, only the lasso starts at the press. The marquee grows in SelectionMove
  // and the polygon gets its corners in SelectionUp.
  m_bMoving = false;
  if (t == KWE_ITOOL_LASSO) StartOutline(CPoint(m_pointer.x - m_nScrollX, m_pointer.y - m_nScrollY));
}

// Each tool that changes pixels first fixes a floating selection, then takes an undo step, and
// only then paints its first dab. When the step cannot be taken, the press paints nothing.
void CKWE_ImageEditor::PaintDown(int t) {
  KWE_ImageSettings& s = Settings();
  const CPoint l = LayerPoint(m_pointer);
  // Null when nothing is selected, so the layer calls get a selection only if it is active.
  CKWE_RasterSelection* sel = Selection()->IsActive() ? Selection() : nullptr;
  CKWE_ImageLayer* w = Working();
  switch (t) {
    case KWE_ITOOL_ERASER: {
      FixFloating();
      if (!PushUndo()) break;
      CKWE_EraserTip* tip = &s.eraser;
      if (tip->GetMode() == KWE_ERASE_BLOCK) {
        // The block is 2 layer pixels when magnified and 8 otherwise; 2 x 4 = 8, so it covers the
        // same area of the window in both views.
        w->EraseBlock(AsLoaded(), s.background, s.erase_to_history, l.x, l.y, m_nZoom ? 2 : 8, sel);
      } else if (tip->GetHeight() > kSpacedTipHeight) {
        // The height is tested before the pencil mode, so a pencil tip above the limit is spaced
        // too. A height of 10 still goes to the dabs, 11 comes here. PaintMove repeats the same
        // tests in the same order, so that a drag continues with the method the press began.
        w->EraseStart(StrokeBase(), StrokeBuffer(), AsLoaded(), tip, s.background,
                      s.erase_to_history, l.x, l.y, sel);
      } else if (tip->GetMode() == KWE_ERASE_PENCIL) {
        w->ErasePencilDab(StrokeBase(), StrokeBuffer(), AsLoaded(), tip, s.background,
                          s.erase_to_history, l.x, l.y, sel);
      } else {
        w->EraseBrushDab(StrokeBase(), StrokeBuffer(), AsLoaded(), tip, s.background,
                         s.erase_to_history, l.x, l.y, sel);
      }
      DrawImage(m_nZoom);
      break;
    }
    case KWE_ITOOL_BRUSH:
      FixFloating();
      if (!PushUndo()) break;
      // The brush marks the image here at the press; its release does not do it again.
      MarkModified();
      if (s.brush.GetHeight() > kSpacedTipHeight) {
        w->BrushStart(StrokeBase(), StrokeBuffer(), &s.brush, s.foreground, l.x, l.y, sel);
      } else {
        w->BrushDab(StrokeBase(), StrokeBuffer(), &s.brush, s.foreground, l.x, l.y, sel);
      }
      DrawImage(m_nZoom);
      break;
    case KWE_ITOOL_BUCKET:
      FixFloating();
      if (!PushUndo()) break;
      // The whole fill happens at the press. Dragging adds nothing, and the release commits it.
      w->PaintBucket(sel, s.foreground, s.bucket.mode, s.bucket.opacity, s.bucket.tolerance,
                     s.bucket.contiguous, l.x, l.y);
      DrawImage(m_nZoom);
      break;
    case KWE_ITOOL_CLONE_BRUSH:
    case KWE_ITOOL_CLONE_STAMP: {
      FixFloating();
      if (m_bAltDown) {
        // Alt and a press set the source and paint nothing. The aligned offset is forgotten, so
        // the next stroke takes a new one from this source.
        m_cloneSource.Set(l.x, l.y, 0);
        m_bCloneSourceSet = true;
        m_bAlignedTaken = false;
        break;
      }
      if (!m_bCloneSourceSet) {
        // Button state and capture are given up before the message box opens, so a release that
        // arrives later is not taken for the end of a stroke.
        m_bButtonDown = false;
        ::ReleaseCapture();
        CString text;
        text.LoadString(IDS_IMAGE_NO_SOURCE);
        ShowText(m_pCanvas, text, MB_OK);
        break;
      }
      if (!PushUndo()) break;
      // The offset runs from source to destination in layer pixels. Source (20, 30) and a press at
      // (50, 35) give 30 and 5, and the pixel painted at (x, y) is matched to (x - 30, y - 5).
      m_nCloneDX = l.x - m_cloneSource.x;
      m_nCloneDY = l.y - m_cloneSource.y;
      const int aligned = s.CloneAligned(t);
      // Aligned strokes keep the offset of the first one. With 30 held from before, a press at x =
      // 80 works from x = 50; unaligned, it would start at the source again.
      if (aligned && !m_bAlignedTaken) {
        m_nCloneFixedDX = m_nCloneDX;
        m_nCloneFixedDY = m_nCloneDY;
        m_bAlignedTaken = true;
      }
      const int dx = aligned ? m_nCloneFixedDX : m_nCloneDX;
      const int dy = aligned ? m_nCloneFixedDY : m_nCloneDY;
      if (t == KWE_ITOOL_CLONE_BRUSH) {
        w->CloneBrushDab(StrokeBase(), &s.clone_brush, l.x, l.y, dx, dy, sel);
      } else if (s.clone_stamp.GetHeight() > kSpacedTipHeight) {
        w->CloneStampStart(StrokeBase(), StrokeBuffer(), &s.clone_stamp, l.x, l.y, dx, dy, sel);
      } else {
        w->CloneStampDab(StrokeBase(), StrokeBuffer(), &s.clone_stamp, l.x, l.y, dx, dy, sel);
      }
      DrawImage(m_nZoom ? 1 : 0);
      // The offset is in layer pixels and the cross in window pixels, so the offset is multiplied
      // by 4 while magnified. The cross comes after DrawImage, which would otherwise paint over
      // it.
      const int s4 = m_nZoom ? 4 : 1;
      DrawSourceCross(m_pointer.x - m_nScrollX - dx * s4, m_pointer.y - m_nScrollY - dy * s4);
      MarkModified();
      break;
    }
    case KWE_ITOOL_DODGE:
    case KWE_ITOOL_BURN: {
      FixFloating();
      if (!PushUndo()) break;
      // The cast gives both branches of the conditional one pointer type. Dodge works toward white
      // and burn toward black, with the same layer calls.
      CKWE_BrushTip* tip = t == KWE_ITOOL_DODGE ? static_cast<CKWE_BrushTip*>(&s.dodge) : &s.burn;
      const uint32_t color = t == KWE_ITOOL_DODGE ? 0xFFFFFF : 0;
      if (tip->GetHeight() > kSpacedTipHeight) {
        w->DodgeBurnStart(StrokeBase(), StrokeBuffer(), tip, color, l.x, l.y, sel);
      } else {
        w->DodgeBurnDab(StrokeBase(), StrokeBuffer(), tip, color, l.x, l.y, sel);
      }
      DrawImage(m_nZoom);
      break;
    }
    case KWE_ITOOL_ZOOM:
      // Each press switches between the two views. The release in OnLButtonUp then hands back to
      // another tool and reads the m_nZoom set here.
      if (m_nZoom) {
        m_nZoom = 0;
        UpdateZoomLayout(0);
      } else {
        m_nZoom = 1;
        ZoomInAt(CPoint(m_pointer.x, m_pointer.y));
      }
      m_pCanvas->Invalidate(FALSE);
      break;
    case KWE_ITOOL_EYEDROPPER:
      // Lets PaintMove go on picking while the button is held.
      m_bPicking = true;
      PickColorAt(l);
      break;
    default:
      break;
  }
}

void CKWE_ImageEditor::OnMouseMove(UINT, CPoint point) {
  if (!Working()) return;
  const int t = Settings().current_tool;
  // The polygon is built from separate clicks, so its loose line has to follow the mouse with the
  // button up; the other tools react only to a drag.
  if (t != KWE_ITOOL_POLYGON && !m_bButtonDown) return;
  // Despite its name, m_previous takes the newest point. m_pointer still holds the end of the last
  // segment, or the press, and the handlers draw from m_pointer to m_previous.
  m_previous.Set(point.x + m_nScrollX, point.y + m_nScrollY, 0);
  m_bDragged = true;
  if (IsSelectionTool(t)) {
    SelectionMove(t, point);
  } else {
    PaintMove(t);
  }
}

// A floating selection drags its pixels, a plain one only its outline, and without a selection the
// drag draws a new outline.
void CKWE_ImageEditor::SelectionMove(int t, CPoint point) {
  CKWE_RasterSelection* sel = Selection();
  const bool active = sel->IsActive();
  const KWE_LayerBlend& blend = Settings().layer;
  if (t == KWE_ITOOL_WAND && m_nZoom) return;
  if (HasFloating() && active && m_bMoving) {
    // The working pixels go back to the stroke base before each step, then the floating piece is
    // composed at its new place. Without this the piece would leave a trail of copies.
    RevertToStrokeBase();
    MoveSelection(m_pointer.x, m_pointer.y, m_previous.x, m_previous.y, m_nZoom != 0);
    ComposeFloating(blend);
    DrawImage(m_nZoom);
    DrawSelectionMarker();
    // Advanced after each step, so the next move adds only the distance since this one.
    m_pointer = m_previous;
    return;
  }
  if (active && m_bMoving) {
    // The image is drawn first to wipe the marker at the old place; the new marker goes on top
    // after the move.
    DrawImage(0);
    MoveSelection(m_pointer.x, m_pointer.y, m_previous.x, m_previous.y, m_nZoom != 0);
    DrawSelectionMarker();
    m_pointer = m_previous;
    return;
  }
  // A press outside the selection did not start a move, so dragging must not alter the selection.
  if (active) return;
  switch (t) {
    case KWE_ITOOL_LASSO: {
      const CPoint p = ClampToView(point);
      sel->LassoRegion()->AddPoint(p.x, p.y);
      LineToInverse(p.x, p.y);
      m_pointer = m_previous;
      break;
    }
    case KWE_ITOOL_MARQUEE: {
      // m_pointer is not advanced here: it stays the fixed corner of the rectangle. The call
      // returns the rectangle of the move before, which is still on the screen.
      const KWE_Rect old = sel->RectRegion()->TrackRubberBand(
          m_pointer.x - m_nScrollX, m_pointer.y - m_nScrollY, point.x, point.y, m_nScrollX,
          m_nScrollY, ImageWidth(), ImageHeight(), m_nZoom != 0);
      HDC dc = m_hDC;
      if (!dc) break;
      HPEN pen = ::CreatePen(PS_DOT, 1, 0);
      HGDIOBJ oldPen = ::SelectObject(dc, pen);
      HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
      // With this mode, drawing the same rectangle twice restores the pixels, so the old one is
      // erased by drawing it again.
      const int rop = ::SetROP2(dc, R2_NOTXORPEN);
      if (old.IsValid() || old.right > old.left || old.bottom > old.top)
        ::Rectangle(dc, old.left, old.top, old.right + 1, old.bottom + 1);
      // GDI leaves out the right and bottom edges of a rectangle, hence the + 1 on both.
      const KWE_Rect& now = sel->RectRegion()->WindowRect();
      ::Rectangle(dc, now.left, now.top, now.right + 1, now.bottom + 1);
      ::SetROP2(dc, rop);
      ::SelectObject(dc, oldBrush);
      ::SelectObject(dc, oldPen);
      ::DeleteObject(pen);
      break;
    }
    case KWE_ITOOL_POLYGON: {
      const auto& points = sel->PolygonRegion()->Points();
      if (points.empty()) break;
      // Invalidate only marks the window; UpdateWindow paints it at once. The old loose line is
      // therefore gone before the corners and the new line are drawn over the image.
      m_pCanvas->Invalidate(FALSE);
      ::UpdateWindow(m_pCanvas->m_hWnd);
      MoveToInverse(points[0].x, points[0].y);
      for (size_t i = 1; i < points.size(); ++i) LineToInverse(points[i].x, points[i].y);
      LineToInverse(point.x, point.y);
      break;
    }
    default:
      break;
  }
}

// Paints the segment from m_pointer to m_previous, then makes its end the start of the next. The
// undo step was taken at the press, so a whole drag is undone together.
void CKWE_ImageEditor::PaintMove(int t) {
  KWE_ImageSettings& s = Settings();
  CKWE_RasterSelection* sel = Selection()->IsActive() ? Selection() : nullptr;
  CKWE_ImageLayer* w = Working();
  const CPoint a = LayerPoint(m_pointer), b = LayerPoint(m_previous);
  CKWE_StrokePoint spaced = m_previous;
  if (m_nZoom) spaced.Set(m_previous.x / 4, m_previous.y / 4, 0);
  // The spaced walkers take this start point by address. Passing a copy keeps what they write
  // there out of m_pointer, which must stay in view coordinates.
  CKWE_StrokePoint from = m_pointer;
  if (m_nZoom) from.Set(a.x, a.y, 0);
  switch (t) {
    case KWE_ITOOL_ERASER:
      if (s.eraser.GetMode() == KWE_ERASE_BLOCK) {
        w->EraseBlockLine(AsLoaded(), s.background, s.erase_to_history, a.x, a.y, b.x, b.y,
                          m_nZoom ? 2 : 8, sel);
      } else if (s.eraser.GetHeight() > kSpacedTipHeight) {
        w->EraseSpacedLine(StrokeBase(), StrokeBuffer(), AsLoaded(), &s.eraser, s.background,
                           s.erase_to_history, &from, spaced, sel);
      } else if (s.eraser.GetMode() == KWE_ERASE_PENCIL) {
        w->ErasePencilLine(StrokeBase(), StrokeBuffer(), AsLoaded(), &s.eraser, s.background,
                           s.erase_to_history, a.x, a.y, b.x, b.y, sel);
      } else {
        w->EraseBrushLine(StrokeBase(), StrokeBuffer(), AsLoaded(), &s.eraser, s.background,
                          s.erase_to_history, a.x, a.y, b.x, b.y, sel);
      }
      m_pointer = m_previous;
      DrawImage(m_nZoom);
      break;
    case KWE_ITOOL_BRUSH:
      if (s.brush.GetHeight() > kSpacedTipHeight) {
        w->BrushSpacedLine(StrokeBase(), StrokeBuffer(), &s.brush, s.foreground, &from, spaced, sel);
      } else {
        w->BrushLine(StrokeBase(), StrokeBuffer(), &s.brush, s.foreground, a.x, a.y, b.x, b.y, sel);
      }
      m_pointer = m_previous;
      DrawImage(m_nZoom);
      if (sel) DrawSelectionMarker();
      break;
    case KWE_ITOOL_CLONE_BRUSH:
    case KWE_ITOOL_CLONE_STAMP: {
      if (!m_bCloneSourceSet) break;
      // The same choice of offset as at the press, so the source does not jump when the drag
      // begins.
      const int dx = s.CloneAligned(t) ? m_nCloneFixedDX : m_nCloneDX;
      const int dy = s.CloneAligned(t) ? m_nCloneFixedDY : m_nCloneDY;
      if (t == KWE_ITOOL_CLONE_BRUSH) {
        w->CloneBrushLine(StrokeBase(), &s.clone_brush, a.x, a.y, b.x, b.y, dx, dy, sel);
      } else if (s.clone_stamp.GetHeight() > kSpacedTipHeight) {
        // On false the break skips m_pointer as well, so the next move tries again from the same
        // start point, and nothing is redrawn.
        if (!w->CloneStampSpacedLine(StrokeBase(), StrokeBuffer(), &s.clone_stamp, &from, spaced,
                                     dx, dy, sel))
          break;
      } else {
        w->CloneStampLine(StrokeBase(), StrokeBuffer(), &s.clone_stamp, a.x, a.y, b.x, b.y, dx,
                          dy, sel);
      }
      m_pointer = m_previous;
      DrawImage(m_nZoom ? 1 : 0);
      const int s4 = m_nZoom ? 4 : 1;
      DrawSourceCross(m_previous.x - m_nScrollX - dx * s4, m_previous.y - m_nScrollY - dy * s4);
      break;
    }
    case KWE_ITOOL_DODGE:
    case KWE_ITOOL_BURN: {
      CKWE_BrushTip* tip = t == KWE_ITOOL_DODGE ? static_cast<CKWE_BrushTip*>(&s.dodge) : &s.burn;
      const uint32_t color = t == KWE_ITOOL_DODGE ? 0xFFFFFF : 0;
      if (tip->GetHeight() > kSpacedTipHeight) {
        w->DodgeBurnSpacedLine(StrokeBase(), StrokeBuffer(), tip, color, &from, spaced, sel);
      } else {
        w->DodgeBurnLine(StrokeBase(), StrokeBuffer(), tip, color, a.x, a.y, b.x, b.y, sel);
      }
      m_pointer = m_previous;
      DrawImage(m_nZoom);
      break;
    }
    case KWE_ITOOL_EYEDROPPER:
      if (m_bPicking) PickColorAt(b);
      break;
    default:
      break;
  }
}

void CKWE_ImageEditor::OnLButtonUp(UINT, CPoint point) {
  ::ReleaseCapture();
  // The flag is saved and cleared before the early return, so the button never stays down. Paint
  // tools need the press they belong to; selection tools handle the release without it.
  const bool wasDown = m_bButtonDown;
  m_bButtonDown = false;
  if (!Working()) return;
  const int t = Settings().current_tool;
  if (IsSelectionTool(t)) {
    SelectionUp(t);
  } else if (wasDown) {
    switch (t) {
      case KWE_ITOOL_ERASER:
      case KWE_ITOOL_DODGE:
      case KWE_ITOOL_BURN:
      case KWE_ITOOL_BUCKET:
        // The stroke is committed before the histogram is updated.
        CommitStroke();
        UpdateHistogram();
        MarkModified();
        break;
      case KWE_ITOOL_BRUSH:
        CommitStroke();
        UpdateHistogram();
        break;
      case KWE_ITOOL_CLONE_BRUSH:
      case KWE_ITOOL_CLONE_STAMP:
        // The clone tools marked the image at the press, so no marking is needed here.
        CommitStroke();
        UpdateHistogram();
        DrawImage(0);
        break;
      case KWE_ITOOL_EYEDROPPER:
        // The Color panel edits its active swatch again.
        m_bPicking = false;
        KWE_EndPick(&Settings());
        if (m_pTool) m_pTool->ShowColors();
        break;
      case KWE_ITOOL_ZOOM: {
        // The pointer takes the cursor of the tool handed back to.
        ::PostMessageW(m_pCanvas->m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pCanvas->m_hWnd),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        KWE_ImageSettings& s = Settings();
        // The press has already switched the view, so a nonzero m_nZoom means it was just
        // magnified.
        if (m_nZoom) {
          // The wand does not work magnified, so the marquee takes its place. The marquee also
          // stands in when the tool to return to is the zoom tool itself.
          const int back = s.previous_tool == KWE_ITOOL_WAND ? KWE_ITOOL_MARQUEE : s.previous_tool;
          s.previous_tool = KWE_ITOOL_ZOOM;
          SwitchTool(back == KWE_ITOOL_ZOOM ? KWE_ITOOL_MARQUEE : back);
        } else {
          SwitchTool(s.previous_tool);
        }
        break;
      }
      default:
        break;
    }
  }
  (void)point;
  SyncDocumentModified();
  // Cleared only now, because SelectionUp tells a click from a drag by these two flags.
  m_bDragged = false;
  m_bMoving = false;
}

// Ends the gesture: a click usually drops a plain selection, a drag finishes a move or closes a
// new outline. Closing always goes the same way: the region is closed, handed to the selection,
// and BuildMask makes the mask from it.
void CKWE_ImageEditor::SelectionUp(int t) {
  CKWE_RasterSelection* sel = Selection();
  const bool active = sel->IsActive();
  const int vw = ViewWidth(), vh = ViewHeight();
  // Started even if nothing is selected; OnTimer draws only when there is an active selection.
  StartAnts();
  switch (t) {
    case KWE_ITOOL_LASSO:
      if (active) {
        if (m_bDragged && m_bMoving) {
          FinishMove();
        } else if (!m_bDragged) {
          // A click keeps a floating selection, since clearing it would lose the piece being
          // placed.
          if (!HasFloating()) sel->Clear();
          DrawImage(0);
        }
      } else if (!m_bDragged) {
        sel->Clear();
      } else {
        DropFloating();
        const auto& points = sel->LassoRegion()->Points();
        // Draws the last side back to the first point before the region is closed.
        if (!points.empty()) LineToInverse(points[0].x, points[0].y);
        if (sel->LassoRegion()->CloseLasso(vw, vh, m_nScrollX, m_nScrollY, m_nZoom != 0)) {
          sel->SetLassoRegion(sel->LassoRegion());
          sel->BuildMask(true);
        }
        DrawImage(0);
      }
      break;
    case KWE_ITOOL_MARQUEE:
      if (!active && m_bDragged) {
        KWE_Rect r = sel->RectRegion()->WindowRect();
        // A drag along one axis only gives an empty rectangle and selects nothing.
        if (r.left < r.right && r.top < r.bottom) {
          if (m_nZoom) {
            // Widens the rectangle to whole layer pixels, which are 4 view pixels wide here. With
            // a scroll of 6, a left edge of 9 lies at 15 and goes down to 12, giving 6; a right
            // edge of 20 lies at 26 and goes up to 28, giving 22. The selection then spans layer
            // columns 3 to 7.
            auto down = [](int v, int s) { return ((v + s) / 4) * 4 - s; };
            auto up = [](int v, int s) { return ((v + s + 3) / 4) * 4 - s; };
            r = {down(r.left, m_nScrollX), up(r.right, m_nScrollX), up(r.bottom, m_nScrollY),
                 down(r.top, m_nScrollY)};
          }
          sel->RectRegion()->SetFromWindowRect(r, m_nScrollX, m_nScrollY, m_nZoom != 0);
          sel->SetRectRegion(*sel->RectRegion());
          sel->BuildMask(true);
          DrawImage(0);
        }
      } else if (active && m_bDragged) {
        if (m_bMoving) FinishMove();
      } else if (active && !HasFloating()) {
        sel->Clear();
        DrawImage(0);
      }
      break;
    case KWE_ITOOL_WAND: {
      SetToolCursor(kCursorMove);
      if (m_nZoom) break;
      // A click inside a selection that does not float only clears it, and a drag finishes the
      // move. A press outside clears the old selection and selects again by colour, as happens
      // when nothing was selected.
      bool selectAnew = !active;
      if (active) {
        if (!m_bDragged && m_bMoving) {
          if (!HasFloating()) {
            sel->Clear();
            DrawImage(0);
          }
        } else if (m_bDragged && m_bMoving) {
          FinishMove();
        } else {
          if (!m_bDragged) DropFloating();
          sel->Clear();
          DrawImage(0);
          selectAnew = true;
        }
      }
      if (selectAnew) {
        const KWE_ImageSettings& s = Settings();
        // m_pointer is still the pressed point here, since a drag without a move does not advance
        // it. The view is not magnified, so it can be used as a layer point.
        Working()->SelectByColor(sel, m_pointer.x, m_pointer.y, s.wand.tolerance,
                                 s.wand.contiguous);
        sel->SetWandRegion(sel->WandRegion(), m_nScrollX, m_nScrollY);
        sel->BuildMask(true);
      }
      break;
    }
    case KWE_ITOOL_POLYGON: {
      CKWE_PathRegion* polygon = sel->PolygonRegion();
      auto& points = polygon->Points();
      // Corners are stored in window pixels, as the first point of the lasso is; the scroll is
      // added when the polygon is closed.
      const int px = m_pointer.x - m_nScrollX, py = m_pointer.y - m_nScrollY;
      if (active) {
        if (!m_bDragged && !HasFloating()) {
          sel->Clear();
          m_pCanvas->Invalidate(FALSE);
        } else if (m_bDragged && m_bMoving) {
          FinishMove();
        }
      } else if (m_bClosingPolygon) {
        // This is the release after a double click: it closes the polygon instead of adding a
        // corner.
        if (!points.empty() &&
            polygon->ClosePolygon(vw, vh, m_nScrollX, m_nScrollY, m_nZoom != 0)) {
          sel->SetPolygonRegion(polygon);
          sel->BuildMask(true);
        }
        m_bClosingPolygon = false;
        DrawImage(0);
      } else if (points.empty()) {
        int cw = 0, ch = 0;
        ClientSize(&cw, &ch);
        const CPoint l = LayerPoint(m_pointer);
        if (l.x >= 0 && l.y >= 0 && l.x < cw && l.y < ch) polygon->AddPoint(px, py);
      } else if (points.size() == 1) {
        // Clicking the only corner again gives the polygon up.
        if (points[0].x == px && points[0].y == py) {
          polygon->Clear();
        } else {
          polygon->AddPoint(px, py);
        }
      } else if (!(points[points.size() - 2].x == px && points[points.size() - 2].y == py)) {
        // A click exactly on the last corner but one is ignored by the test above. With a first
        // corner at (100, 100), a click at (103, 100) is 3 away and closes the polygon; one at
        // (104, 100) is exactly 4 away and adds a corner.
        if (points[0].DistanceTo(px, py) < kPolygonCloseDistance) {
          if (polygon->ClosePolygon(vw, vh, m_nScrollX, m_nScrollY, m_nZoom != 0)) {
            sel->SetPolygonRegion(polygon);
            sel->BuildMask(true);
          }
          DrawImage(0);
        } else {
          polygon->AddPoint(px, py);
        }
      }
      break;
    }
    default:
      break;
  }
}

// Windows sends this in place of the second button press, so only the flag is set here and the
// release that follows closes the polygon.
void CKWE_ImageEditor::OnLButtonDblClk(UINT, CPoint) {
  if (Settings().current_tool == KWE_ITOOL_POLYGON && Selection() && !Selection()->IsActive())
    m_bClosingPolygon = true;
}

// Keys, cursors and the timer.

int CKWE_ImageEditor::PreTranslateMessage(MSG* msg) {
  const int t = m_pTool ? Settings().current_tool : -1;
  const bool altTool =
      t == KWE_ITOOL_CLONE_BRUSH || t == KWE_ITOOL_CLONE_STAMP || t == KWE_ITOOL_EYEDROPPER;
  switch (msg->message) {
    case WM_KEYDOWN: {
      // Read anew at each key press, so the flag does not depend on having seen the Ctrl key
      // itself go down.
      m_bCtrlDown = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
      const UINT key = UINT(msg->wParam);
      if (!m_bCtrlDown) {
        if (key != VK_DELETE) return 0;
        ClearSelectionCommand(0, 1, 0);
        return 1;
      }
      switch (key) {
        case VK_DELETE: ClearSelectionCommand(0, 1, 1); break;
        case 'C': CopySelection(); break;
        case 'D': Deselect(); break;
        case 'O': ReplaceImageFromFile(); break;
        case 'S': SaveImageFile(); break;
        case 'V': PasteFromClipboard(); break;
        case 'X':
          ClearSelectionCommand(1, 1, 0);
          if (Selection()) Selection()->Clear();
          break;
        case 'Y': RedoCommand(); break;
        case 'Z': UndoCommand(); break;
        default: return 0;
      }
      // The command has used Ctrl up; the next key press reads its state again.
      m_bCtrlDown = false;
      return 1;
    }
    case WM_KEYUP:
      // The press of Delete was taken here, so its release is kept from the window too.
      if (msg->wParam == VK_DELETE) return 1;
      m_bCtrlDown = false;
      return 0;
    case WM_SYSKEYDOWN:
      // Only the clone tools and the eyedropper give Alt a meaning: setting the source, and
      // picking for the other swatch.
      if (altTool) m_bAltDown = true;
      if (IsCloneTool(Settings().current_tool)) SetToolCursor(kCursorCloneSource);
      if (msg->wParam == VK_DELETE) ClearSelectionCommand(0, 0, 1);
      return 1;
    case WM_SYSKEYUP:
      if (altTool) m_bAltDown = false;
      if (IsCloneTool(Settings().current_tool)) SetToolCursor(kCursorPaint);
      return 0;
    default:
      return 0;
  }
}

// Returns 1 in every case, so the window does not put its own cursor back.
int CKWE_ImageEditor::OnSetCursor(CWnd*, UINT, UINT) {
  if (!m_pTool || !m_pCanvas) return 1;
  const KWE_ImageSettings& s = Settings();
  UINT id = 0;
  switch (s.current_tool) {
    case KWE_ITOOL_LASSO:
    case KWE_ITOOL_MARQUEE:
    case KWE_ITOOL_WAND:
    case KWE_ITOOL_POLYGON: {
      // The message carries no position, so the pointer is asked for and turned from screen into
      // layer coordinates.
      POINT p{};
      ::GetCursorPos(&p);
      ::ScreenToClient(m_pCanvas->m_hWnd, &p);
      int x = p.x + m_nScrollX, y = p.y + m_nScrollY;
      if (m_nZoom) {
        x /= 4;
        y /= 4;
      }
      if (Selection() && Selection()->IsActive() && Selection()->IsSelected(x, y)) {
        id = kCursorMove;
      } else if (m_bButtonDown && m_bMoving) {
        // During a move the pointer may run ahead of the selection; the cursor is left as it is so
        // that it does not flicker.
        return 1;
      } else {
        // Indexed by the tool constant itself, so lasso, marquee, wand and polygon must match
        // positions 0, 1, 4 and 5. Renumbering the tools would show a wrong cursor or read past
        // the table.
        const UINT ids[] = {kCursorLasso, kCursorMarquee, 0, 0, kCursorWand, kCursorPolygon};
        id = ids[s.current_tool];
      }
      break;
    }
    case KWE_ITOOL_ERASER:
      id = s.eraser.GetMode() == KWE_ERASE_BLOCK ? kCursorBlock : kCursorPaint;
      break;
    case KWE_ITOOL_BRUSH:
    case KWE_ITOOL_DODGE:
    case KWE_ITOOL_BURN:
      id = kCursorPaint;
      break;
    case KWE_ITOOL_BUCKET: id = kCursorBucket; break;
    case KWE_ITOOL_CLONE_BRUSH:
    case KWE_ITOOL_CLONE_STAMP: id = m_bAltDown ? kCursorCloneSource : kCursorPaint; break;
    case KWE_ITOOL_ZOOM: id = m_nZoom ? kCursorZoomOut : kCursorZoomIn; break;
    case KWE_ITOOL_EYEDROPPER: id = kCursorEyedropper; break;
    default: return 1;
  }
  SetToolCursor(id);
  return 1;
}

// Falls back to the system cross when there is no tool manager or the resource cannot be loaded.
void CKWE_ImageEditor::SetToolCursor(UINT id) {
  CKWE_ToolMgr* mgr = m_pTool ? m_pTool->GetController() : nullptr;
  HCURSOR cursor = mgr ? mgr->LoadCursorRes(id) : nullptr;
  ::SetCursor(cursor ? cursor : ::LoadCursorW(nullptr, IDC_CROSS));
}

void CKWE_ImageEditor::OnTimer(UINT_PTR id) {
  if (id != KWE_IMAGE_TIMER_ANTS || m_bInTimer) return;
  // Guards against a timer tick that arrives while the marker is still being drawn.
  m_bInTimer = true;
  if (Selection() && Selection()->IsActive()) DrawSelectionMarker();
  m_bInTimer = false;
}

// Sets the outline's pixels directly on the window, outside of painting. DrawImage wipes them,
// which is why the move handlers call this after it.
void CKWE_ImageEditor::DrawSelectionMarker() {
  if (!m_hDC || !Selection()) return;
  KWE_AntsView view;
  view.image_width = ViewWidth();
  view.image_height = ViewHeight();
  ClientSize(&view.client_width, &view.client_height);
  view.sx = m_nScrollX;
  view.sy = m_nScrollY;
  view.magnified = m_nZoom != 0;
  for (const KWE_AntPixel& p : Selection()->Outline()->MarchingAnts(view))
    ::SetPixel(m_hDC, p.x, p.y, p.color);
}

// Sets the start for LineToInverse. The position lives in the DC, which the editor keeps, so a
// lasso line continues from one mouse message to the next.
void CKWE_ImageEditor::MoveToInverse(int x, int y) {
  if (!m_hDC) return;
  ::MoveToEx(m_hDC, x, y, nullptr);
}

void CKWE_ImageEditor::LineToInverse(int x, int y) {
  if (!m_hDC) return;
  // The pen is the pixel's complement taken with red and blue exchanged.
  const COLORREF under = ::GetPixel(m_hDC, x, y);
  // One colour serves the whole line, taken from the pixel at its end. A red pixel, RGB(255, 0,
  // 0), gives 0xFFFFFF - 0xFF0000 = 0x00FFFF, which as a COLORREF is yellow. Where the pixel
  // cannot be read, as outside the window, the pen is black.
  const COLORREF inverse =
      under == CLR_INVALID
          ? 0
          : 0xFFFFFF - (GetBValue(under) + 256 * GetGValue(under) + 65536 * GetRValue(under));
  HPEN pen = ::CreatePen(PS_SOLID, 1, inverse);
  HGDIOBJ old = ::SelectObject(m_hDC, pen);
  ::LineTo(m_hDC, x, y);
  ::SelectObject(m_hDC, old);
  ::DeleteObject(pen);
}

// Marks the clone source. The point is in window pixels, and a source outside the image gets no
// cross.
void CKWE_ImageEditor::DrawSourceCross(int x, int y) {
  if (!m_hDC) return;
  const int vw = ViewWidth(), vh = ViewHeight();
  if (x + m_nScrollX < 0 || y + m_nScrollY < 0 || x + m_nScrollX >= vw || y + m_nScrollY >= vh)
    return;
  HPEN pen = ::CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ old = ::SelectObject(m_hDC, pen);
  // A black pen in this mode inverts what lies under it, so the cross shows on light and dark
  // pixels.
  const int rop = ::SetROP2(m_hDC, R2_NOTXORPEN);
  // LineTo leaves out its end point, so x - 7 to x + 8 covers 15 pixels centred on x. The arms
  // stop at the image's edge: with no scroll and x = 3, the line runs from 0 instead of -4.
  const int left = std::max(x - 7, -m_nScrollX), right = std::min(x + 8, vw - m_nScrollX);
  const int top = std::max(y - 7, -m_nScrollY), bottom = std::min(y + 8, vh - m_nScrollY);
  ::MoveToEx(m_hDC, left, y, nullptr);
  ::LineTo(m_hDC, right, y);
  ::MoveToEx(m_hDC, x, top, nullptr);
  ::LineTo(m_hDC, x, bottom);
  ::SetROP2(m_hDC, rop);
  ::SelectObject(m_hDC, old);
  ::DeleteObject(pen);
}
