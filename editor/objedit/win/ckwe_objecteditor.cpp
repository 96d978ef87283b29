/*
 * Turns mouse, key and scroll messages of the page canvas into selecting, moving and transforming
 * page objects. An open sub-editor is asked first in most handlers and coordinate conversions, and
 * the object editor acts when there is none or it declines. A press starts a gesture, the first
 * move beyond the threshold decides between a body drag and a rubber band, and the release
 * finishes it. Changes follow one order: copy the selected objects, change them, then record the
 * undo step with both states. UpdateLayout computes the page's place and the page-to-device matrix
 * on which conversion, hit testing and drawing rest.
 */
#include "editor/objedit/win/ckwe_objecteditor.h"

#include <algorithm>
#include <cmath>

#include "classlib/cdc.h"
#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_hittest.h"
#include "editor/objedit/kwe_zoomtable.h"
#include "editor/objedit/win/ckwe_finddlg.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// Scroll steps of the scroll-bar arrows and of a page click, in pixels.
constexpr int kLineStep = 10;
constexpr int kPageStep = 30;
// Ctrl+arrow moves this many units (the shell's nudge commands).
constexpr int kNudgeUnits = 10;

RECT ToRECT(const CQZ_RectI& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The user can drag in any direction, so the corners are sorted: a press at (80, 60) released at
// (20, 10) gives left 20, top 10, right 80, bottom 60.
CQZ_RectI Ordered(CPoint a, CPoint b) {
  CQZ_RectI r{a.x, a.y, b.x, b.y};
  KWE_SortPair(a.x, b.x, &r.right, &r.left);
  KWE_SortPair(a.y, b.y, &r.bottom, &r.top);
  return r;
}

}  // namespace

void CKWE_SubEditor::GetDisplayMatrix(CKWE_ObjectEditor* editor, CQZ_AffineMatrix* out) {
  *out = editor->View().PageToDeviceMatrix();
}

// The selection and the shape tracker call back into the editor for coordinates, repainting and
// modes, so both need their owner before first use.
CKWE_ObjectEditor::CKWE_ObjectEditor() {
  m_selection.SetOwner(this);
  m_shapeTracker.SetOwner(this);
}

// The colour panel is detached first because it refers to the selection, which is about to be
// emptied. The edited items and the sub-editor are owned here and go with the editor.
CKWE_ObjectEditor::~CKWE_ObjectEditor() {
  KWE_DetachColorPanel(&m_selection);
  m_selection.Clear(false, true);
  for (CKWE_SelectionItem* item : m_editedItems) delete item;
  m_editedItems.clear();
  delete m_pSubEditor;
  m_pSubEditor = nullptr;
}

// The guard for code that touches the canvas: the pointer may be null, and the window may already
// be destroyed while the object still exists.
bool CKWE_ObjectEditor::HasWindow() const { return m_pCanvas && ::IsWindow(m_pCanvas->m_hWnd); }

// When the canvas uses a scroll factor above 1, the bar's position stands for that many pixels per
// step: position 100 with factor 2.5 means 250 pixels. The fraction is cut off.
int CKWE_ObjectEditor::ScrollPos(int bar) const {
  if (!HasWindow()) return 0;
  const float factor = m_pCanvas->GetScrollFactor(bar == SB_VERT);
  const int pos = ::GetScrollPos(m_pCanvas->m_hWnd, bar);
  return factor > 1 ? static_cast<int>(pos * factor) : pos;
}

// The scroll bars hold the true position and m_view only a copy, so conversions to and from client
// coordinates go through here to refresh it first. Without a window the last copy stays in use.
const KWE_ViewMapping& CKWE_ObjectEditor::SyncScroll() {
  if (HasWindow()) m_view.SetScroll(float(ScrollPos(SB_HORZ)), float(ScrollPos(SB_VERT)));
  return m_view;
}

// Coordinates.
int CKWE_ObjectEditor::ClientToPage(int x, int y, float* px, float* py) {
  // A sub-editor with its own view of the page, such as a scaled preview, answers with nonzero and
  // its result counts. With 0 the page's normal mapping is used. The conversions below follow the
  // same pattern.
  if (m_pSubEditor && m_pSubEditor->ClientToPage(x, y, px, py)) return 1;
  SyncScroll().ClientToPage(x, y, px, py);
  return 1;
}

int CKWE_ObjectEditor::PageToClient(float px, float py, int* x, int* y) {
  if (m_pSubEditor && m_pSubEditor->PageToClient(px, py, x, y)) return 1;
  SyncScroll().PageToClient(px, py, x, y);
  return 1;
}

int CKWE_ObjectEditor::PageToDevice(float px, float py, int* x, int* y) {
  if (m_pSubEditor && m_pSubEditor->PageToDevice(px, py, x, y)) return 1;
  // Device coordinates do not include the scroll position, so m_view is used without SyncScroll.
  m_view.PageToDevice(px, py, x, y);
  return 1;
}

int CKWE_ObjectEditor::PageRectToClient(const CQZ_RectF& box, RECT* rect) {
  if (m_pSubEditor && m_pSubEditor->PageRectToClient(box, rect)) return 1;
  *rect = ToRECT(SyncScroll().PageRectToClient(box));
  return 1;
}

int CKWE_ObjectEditor::PageRectToDevice(const CQZ_RectF& box, RECT* rect) {
  if (m_pSubEditor && m_pSubEditor->PageRectToDevice(box, rect)) return 1;
  *rect = ToRECT(m_view.PageRectToDevice(box));
  return 1;
}

int CKWE_ObjectEditor::ClientRectToPage(const RECT& rect, CQZ_RectF* box) {
  if (m_pSubEditor && m_pSubEditor->ClientRectToPage(rect, box)) return 1;
  *box = SyncScroll().ClientRectToPage(CQZ_RectI{rect.left, rect.top, rect.right, rect.bottom});
  return 1;
}

int CKWE_ObjectEditor::GetScrollSize(int* a, int* b) {
  if (m_pSubEditor && m_pSubEditor->GetScrollSize(a, b)) return 1;
  KWE_GetScrollSize(m_nZoomPercent, m_layout.originX, m_layout.originY, a, b);
  return 1;
}

int CKWE_ObjectEditor::ClientToPageChecked(int x, int y, float* px, float* py) {
  // ClientToPage always returns 1, so this variant is the one that reports a missing window. The
  // outputs are then left untouched.
  return HasWindow() ? ClientToPage(x, y, px, py) : 0;
}

int CKWE_ObjectEditor::PageToClientChecked(float px, float py, int* x, int* y) {
  return HasWindow() ? PageToClient(px, py, x, y) : 0;
}

CQZ_RectI CKWE_ObjectEditor::PageRectToClientRect(const CQZ_RectF& box) {
  RECT r{};
  PageRectToClient(box, &r);
  return CQZ_RectI{r.left, r.top, r.right, r.bottom};
}

float CKWE_ObjectEditor::GetPageWidth() { return m_pPage ? m_pPage->GetPageWidth() : 0; }
float CKWE_ObjectEditor::GetPageHeight() { return m_pPage ? m_pPage->GetPageHeight() : 0; }

// The rotation is counted in quarter turns, not degrees, and is 0 without a page.
int CKWE_ObjectEditor::GetPageRotation() {
  return m_pPage ? m_pPage->GetQuarterTurns() : 0;
}

// The selection's view of the editor.
void CKWE_ObjectEditor::InvalidateClient(const CQZ_RectI& rect, bool erase) {
  if (!HasWindow()) return;
  const RECT r = ToRECT(rect);
  ::InvalidateRect(m_pCanvas->m_hWnd, &r, erase);
}

// The editor itself serves as the surface the selection frame draws on. Without a window the
// result is null.
IKWE_FrameSurface* CKWE_ObjectEditor::GetFrameSurface() { return HasWindow() ? this : nullptr; }

int CKWE_ObjectEditor::GetSelectionMode() {
  return m_pMgr ? KWE_ValidSelectionMode(m_pMgr->m_nSelectionMode) : KWE_SELECT_ALL;
}

int CKWE_ObjectEditor::GetClipAction() {
  const int action = m_pMgr ? m_pMgr->m_nClipAction : KWE_CLIP_TRANSFORM;
  // A value outside the known actions falls back to transforming the clip along with the object,
  // the same as having no tool manager.
  return action >= KWE_CLIP_TRANSFORM && action <= KWE_CLIP_REMOVE ? action : KWE_CLIP_TRANSFORM;
}

// Grid points are defined in page units, so the point goes from client to page, is snapped there
// and comes back. The caller's point is unchanged when the result is false.
bool CKWE_ObjectEditor::SnapClientPoint(int* x, int* y) {
  if (!HasWindow() || !m_pCanvas->IsGridShown() || !m_pCanvas->IsSnapToGrid()) return false;
  float px = 0, py = 0;
  ClientToPage(*x, *y, &px, &py);
  if (!m_pCanvas->SnapToGrid(px, py, &px, &py)) return false;
  PageToClient(px, py, x, y);
  return true;
}

void CKWE_ObjectEditor::RefreshPropertyLayers() {
  if (m_pMgr) m_pMgr->RefreshProperties();
}

IPDF_ResourceLoader* CKWE_ObjectEditor::GetResourceLoader() {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  return holder ? holder->GetLoader() : nullptr;
}

// Takes four corners; i % 4 brings the fifth point back to the first to close the outline. The pen
// inverts, so drawing the same points a second time removes the outline.
void CKWE_ObjectEditor::DrawOutline(const float (*points)[2]) {
  if (!HasWindow()) return;
  HDC dc = ::GetDC(m_pCanvas->m_hWnd);
  HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, pen);
  const int rop = ::SetROP2(dc, R2_NOTXORPEN);
  POINT line[5];
  for (int i = 0; i < 5; ++i)
    line[i] = POINT{static_cast<LONG>(points[i % 4][0]), static_cast<LONG>(points[i % 4][1])};
  ::Polyline(dc, line, 5);
  ::SetROP2(dc, rop);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::ReleaseDC(m_pCanvas->m_hWnd, dc);
}

// An id of 0 means no change, and a cursor that cannot be loaded leaves the current one in place.
void CKWE_ObjectEditor::SetCursor(int cursorId) {
  if (!m_pMgr || !cursorId) return;
  if (HCURSOR cursor = m_pMgr->LoadCursorRes(static_cast<UINT>(cursorId))) ::SetCursor(cursor);
}

// XOR feedback of the rubber band and the body drag, drawn straight on the
// canvas; the next repaint cleans up.
void CKWE_ObjectEditor::DrawDragRect(const CQZ_RectI& rect, int rop, int penStyle, int width) {
  if (!HasWindow()) return;
  // At most one rectangle is on the canvas at a time. Inverting removes the old one only if the
  // same pixels are hit again, so a gesture must keep to one pen: solid 2 for the body drag,
  // dotted 1 for the rubber band.
  if (m_bDragDrawn) EraseDragRect(rop, penStyle, width);
  HDC dc = ::GetDC(m_pCanvas->m_hWnd);
  HPEN pen = ::CreatePen(penStyle, width, RGB(0, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, pen);
  const int oldRop = ::SetROP2(dc, rop);
  const POINT line[5] = {{rect.left, rect.top},
                         {rect.right, rect.top},
                         {rect.right, rect.bottom},
                         {rect.left, rect.bottom},
                         {rect.left, rect.top}};
  ::Polyline(dc, line, 5);
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::ReleaseDC(m_pCanvas->m_hWnd, dc);
  m_dragRect = rect;
  m_bDragDrawn = true;
}

void CKWE_ObjectEditor::EraseDragRect(int rop, int penStyle, int width) {
  if (!m_bDragDrawn) return;
  // The flag is cleared first because DrawDragRect would otherwise call back here without end. The
  // redraw inverts the rectangle away but sets the flag again, so it is cleared once more
  // afterwards.
  m_bDragDrawn = false;
  DrawDragRect(m_dragRect, rop, penStyle, width);
  m_bDragDrawn = false;
}

// Gestures.
void CKWE_ObjectEditor::OnLButtonDown(UINT flags, CPoint point) {
  if (!HasWindow()) return;
  if (CKWE_FindDlg* find = KWE_GetFindDlg(m_pMgr)) find->ClearHighlight();
  if (m_pSubEditor) return m_pSubEditor->OnLButtonDown(flags, point);
  const std::vector<int> hits = HitsAt(point);
  // Noted before the click can change the selection, since OnLButtonDblClk needs the object that
  // was pressed, not the one selected afterwards.
  m_nPressTarget = KWE_PressTarget(hits, SelectedFlags(hits));
  // The shape tracker comes first, then the frame's handles. Only a press that neither of them
  // takes can become a click, a body drag or a rubber band.
  if (m_shapeTracker.OnButtonDown(point.x, point.y)) return;
  if (m_selection.Frame().OnButtonDown(point.x, point.y)) {
    ::SetCapture(m_pCanvas->m_hWnd);
    return;
  }
  // The press alone decides nothing: m_bPending stays set until OnMouseMove picks a kind of drag
  // or OnLButtonUp treats it as a click.
  m_bPending = true;
  m_bDragging = false;
  m_ptGesture = point;
  // EndBodyDrag puts this cursor back after the move cursor was shown.
  m_hSavedCursor = ::GetCursor();
  ::SetCapture(m_pCanvas->m_hWnd);
}

void CKWE_ObjectEditor::OnMouseMove(UINT flags, CPoint point) {
  if (!HasWindow()) return;
  if (m_pSubEditor) return m_pSubEditor->OnMouseMove(flags, point);
  if (m_shapeTracker.GetState() && m_shapeTracker.OnMouseMove(point.x, point.y)) return;
  if (m_selection.Frame().IsDragging()) {
    m_selection.Frame().OnMouseMove(point.x, point.y);
    return;
  }
  if (!m_bPending) {
    m_selection.Frame().OnMouseMove(point.x, point.y);  // hover cursors
    return;
  }
  if (m_bDragging) {
    SetCursor(KWE_CURSOR_MOVE);
    DrawDragRect(m_selection.DragRectAt(point.x, point.y), R2_NOT, PS_SOLID, 2);
    return;
  }
  // Small movements of the hand during a click stay below the threshold, so they neither move
  // objects nor open a rubber band.
  if (!KWE_IsBeyondDragThreshold(point.x - m_ptGesture.x, point.y - m_ptGesture.y)) return;
  CQZ_RectI body = PageRectToClientRect(m_selection.GetBounds());
  body = {body.left - 1, body.top - 1, body.right + 1, body.bottom + 1};
  // The press point decides, not the current one: a drag that began on the selection moves it, and
  // one that began elsewhere opens a rubber band. The bounds are widened by a pixel on each side,
  // which makes thin objects easier to grab.
  const bool inBody = m_selection.GetCount() > 0 && m_ptGesture.x >= body.left &&
                      m_ptGesture.x <= body.right && m_ptGesture.y >= body.top &&
                      m_ptGesture.y <= body.bottom;
  if (inBody) {
    m_bDragging = true;
    SetCursor(KWE_CURSOR_MOVE);
    // The drag starts from the press point, so the distance covered before the threshold was
    // passed is part of the move.
    m_selection.BeginDrag(m_ptGesture.x, m_ptGesture.y);
    DrawDragRect(m_selection.DragRectAt(point.x, point.y), R2_NOT, PS_SOLID, 2);
    return;
  }
  m_bRubberBand = true;
  DrawDragRect(m_selection.SnapDragRect(Ordered(m_ptGesture, point)), R2_NOT, PS_DOT, 1);
}

void CKWE_ObjectEditor::OnLButtonUp(UINT flags, CPoint point) {
  ::ReleaseCapture();
  if (m_pSubEditor) m_pSubEditor->OnLButtonUp(flags, point);
  if (!HasWindow()) return;
  if (m_shapeTracker.OnButtonUp(point.x, point.y)) return;
  if (m_selection.Frame().IsDragging()) return EndFrameDrag(point);
  if (!m_bPending) return;
  m_bPending = false;
  const bool add = (flags & MK_CONTROL) != 0;
  if (m_bDragging) return EndBodyDrag(point);
  if (m_bRubberBand) {
    // Erased with the pen it was drawn with, and before the selection changes what is on the
    // canvas beneath it.
    EraseDragRect(R2_NOT, PS_DOT, 1);
    m_bRubberBand = false;
    // What the band showed is what it selects.
    SelectInRect(m_selection.SnapDragRect(Ordered(m_ptGesture, point)), add);
    m_pCanvas->SetFocus();
    return;
  }
  // The click counts where the button went down; the few pixels moved before the release are
  // ignored.
  if (SelectAtPoint(m_ptGesture.x, m_ptGesture.y, add, GetSelectionMode())) m_pCanvas->SetFocus();
}

// The frame reports one of three outcomes: nothing happened, a click that switched the handles, or
// a finished transformation. Only the last changes objects and needs an undo step.
void CKWE_ObjectEditor::EndFrameDrag(CPoint point) {
  const int result = m_selection.Frame().OnButtonUp(point.x, point.y);
  m_pCanvas->SetFocus();
  if (result == KWE_FRAME_NOTHING) return;
  if (result == KWE_FRAME_CLICKED) {
    m_selection.Invalidate(true, 1);  // the handles of the new mode show
    return;
  }
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  // The copies must be taken before the transformation, as they are the state that undo returns
  // to.
  CollectSelection(&positions, &copies);
  m_selection.ApplyFrameTransform(result);
  RecordModifyUndo(std::move(positions), std::move(copies));
  UpdateView(true, true);
}

void CKWE_ObjectEditor::EndBodyDrag(CPoint point) {
  EraseDragRect(R2_NOT, PS_SOLID, 2);
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  // The copies are taken before Move changes the objects. EndDrag gives the distance to move by,
  // and when it returns false the objects stay where they are.
  CollectSelection(&positions, &copies);
  float dx = 0, dy = 0;
  if (m_selection.EndDrag(point.x, point.y, &dx, &dy)) m_selection.Move(dx, dy, GetClipAction(), 0);
  RefreshPropertyLayers();
  RecordModifyUndo(std::move(positions), std::move(copies));
  if (m_hSavedCursor) ::SetCursor(m_hSavedCursor);
  m_bDragging = false;
  UpdateView(true, true);
}

std::vector<int> CKWE_ObjectEditor::HitsAt(CPoint point) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!holder) return {};
  // The positions returned are places in the page's object list. They stay valid only as long as
  // that list is not reordered.
  return KWE_CollectObjectsAtPoint(*holder, SyncScroll(), point.x, point.y, GetSelectionMode());
}

// The result runs parallel to the positions: flag i belongs to position i.
std::vector<bool> CKWE_ObjectEditor::SelectedFlags(const std::vector<int>& positions) {
  std::vector<bool> selected;
  for (int position : positions) selected.push_back(m_selection.IsPositionSelected(position));
  return selected;
}

int CKWE_ObjectEditor::SelectAtPoint(int x, int y, bool add, int mode) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!holder) return 0;
  const std::vector<int> hits = KWE_CollectObjectsAtPoint(*holder, SyncScroll(), x, y, mode);
  const std::vector<bool> selected = SelectedFlags(hits);
  // The decision is made from the hits, their flags and the size of the selection, before anything
  // changes. It is then carried out as clear, remove, add; clearing later would lose the object
  // just added. A negative remove or add means there is none.
  const KWE_ClickAction action = KWE_DecideClick(hits, selected, m_selection.GetCount(), add);
  if (action.clear) m_selection.Clear(true, true);
  if (action.remove >= 0) {
    for (int i = 0; i < m_selection.GetCount(); ++i) {
      // The action names a position in the page's object list, while RemoveAt takes an index into
      // the selection, so the matching item has to be looked up.
      if (m_selection.GetItem(i)->m_nIndex == action.remove) m_selection.RemoveAt(i);
    }
  }
  if (action.add >= 0) {
    KWE_POSITION node = KWE_GetListNodeAt(*holder, action.add);
    m_selection.AddOrRelease(
        MakeSelectionItem(CPDF_PageObjectHolder::GetObjectAt(node), node, action.add));
  }
  if (action.handled) UpdateView(true, true);
  return action.handled;
}

int CKWE_ObjectEditor::SelectInRect(const CQZ_RectI& rect, bool add) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!holder) return 0;
  const std::vector<int> found =
      KWE_CollectObjectsInRect(*holder, SyncScroll(), rect, GetSelectionMode());
  // An empty result is passed on as well, so a band over blank space also goes through the
  // selection. The return value tells whether anything was found.
  m_selection.SelectPositions(found, add);
  UpdateView(true, true);
  return found.empty() ? 0 : 1;
}

void CKWE_ObjectEditor::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_pSubEditor) return m_pSubEditor->OnLButtonDblClk(flags, point);
  // A double click opens the object its first press was on in the tool of
  // its kind, also when that press's click stepped the selection down to
  // the object below it.
  if (!HasWindow() || m_nPressTarget < 0) return;
  const std::vector<int> under = HitsAt(point);
  // If the object of the first press is no longer under the pointer, the double click opens
  // nothing.
  if (std::find(under.begin(), under.end(), m_nPressTarget) == under.end()) return;
  if (m_selection.GetPositions() != std::vector<int>{m_nPressTarget})
    m_selection.SelectPositions({m_nPressTarget}, false);
  EditSelectedObject();
}

// A new path starts from an item without an object; the path editor owns it.
void CKWE_ObjectEditor::InsertNewPath() {
  if (!m_pMgr) return;
  auto* item = new CKWE_SelectionItem;
  if (!item) return;
  m_selection.Clear(true, true);
  // The item changes hands only if the tool switch succeeds. When it is refused nobody else has
  // taken the item, so it is deleted here.
  if (!m_pMgr->SetToolMode(KWE_TOOL_PATH, m_pCanvas, item)) delete item;
  UpdateView(true, true);
}

void CKWE_ObjectEditor::OnMButtonDblClk(UINT flags, CPoint point) {
  if (m_pSubEditor) {
    m_pSubEditor->OnMButtonDblClk(flags, point);
    return;
  }
  OnLButtonDown(flags, point);
  CQZ_RectI body = PageRectToClientRect(m_selection.GetBounds());
  const bool inside = point.x >= body.left - 1 && point.x <= body.right + 1 &&
                      point.y >= body.top - 1 && point.y <= body.bottom + 1;
  // A single selected object already under the pointer stays selected; otherwise the object at the
  // point is chosen afresh.
  if (m_selection.GetCount() == 1 && inside) return;
  SelectAtPoint(point.x, point.y, false, GetSelectionMode());
}

int CKWE_ObjectEditor::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (m_pSubEditor) return m_pSubEditor->OnMouseWheel(flags, delta, point);
  // A result of 1 marks the wheel message as handled.
  return m_bPending ? 1 : 0;  // no scrolling under a rubber band or a drag
}

void CKWE_ObjectEditor::OnRButtonDown(UINT flags, CPoint point) {
  if (m_pSubEditor) m_pSubEditor->OnRButtonDown(flags, point);
}

void CKWE_ObjectEditor::OnRButtonUp(UINT flags, CPoint point) {
  if (m_pSubEditor) return m_pSubEditor->OnRButtonUp(flags, point);
  m_ptGesture = point;  // the context point of Paste Here and Add Text
}

void CKWE_ObjectEditor::OnChar(UINT c, UINT r, UINT f) {
  if (m_pSubEditor) m_pSubEditor->OnChar(c, r, f);
}

void CKWE_ObjectEditor::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (m_pSubEditor) m_pSubEditor->OnKeyUp(key, repeat, flags);
}

void CKWE_ObjectEditor::OnKillFocus(CWnd* wnd) {
  if (m_pSubEditor) m_pSubEditor->OnKillFocus(wnd);
}

void CKWE_ObjectEditor::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_pSubEditor) return m_pSubEditor->OnKeyDown(key, repeat, flags);
  if (!HasWindow()) return;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  // Plain arrows move by one unit and Ctrl with an arrow by ten. MoveSelection scales the units by
  // the zoom.
  const int units = ctrl ? kNudgeUnits : 1;
  RECT client{};
  ::GetClientRect(m_pCanvas->m_hWnd, &client);
  const int height = client.bottom - client.top;
  const int top = ScrollPos(SB_VERT);
  switch (key) {
    case VK_PRIOR:
      // Clamped at 0 so that paging up near the top stops at the start of the page.
      m_pCanvas->ScrollToPosition(0, top - height > 0 ? top - height : 0);
      break;
    case VK_NEXT:
      m_pCanvas->ScrollToPosition(0, top + height);
      break;
    case VK_HOME:
      m_pCanvas->ScrollToPosition(0, 0);
      break;
    case VK_END:
      m_pCanvas->ScrollToPosition(0, m_layout.rangeY);
      break;
    case VK_LEFT:
      MoveSelection(-units, false);
      break;
    case VK_RIGHT:
      MoveSelection(units, false);
      break;
    case VK_UP:
      // Up is positive and Down negative because the page's vertical axis points upwards, unlike
      // the screen's.
      MoveSelection(units, true);
      break;
    case VK_DOWN:
      MoveSelection(-units, true);
      break;
    case VK_DELETE:
      DeleteSelection();
      break;
    default:
      break;
  }
}

void CKWE_ObjectEditor::MoveSelection(int distance, bool vertical) {
  // An arrow key with nothing selected changes nothing, so it records
  // nothing and leaves the document as it was.
  if (m_selection.GetCount() == 0) return;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  CollectSelection(&positions, &copies);
  float dx = 0, dy = 0;
  // On a turned page the screen's directions are not the page's axes, so the distance is first
  // split into page directions according to the rotation.
  KWE_ScreenDeltaToPage(GetPageRotation(), float(distance), vertical, &dx, &dy);
  // Divides the step by the zoom so that it looks equally long on screen: at 200 percent the unit
  // is 0.5, so Ctrl with an arrow moves 10 * 0.5 = 5 page units. A zoom of 0 or less counts as 100
  // percent.
  const float unit = 100.0f / float(m_nZoomPercent > 0 ? m_nZoomPercent : 100);
  m_selection.Move(dx * unit, dy * unit, GetClipAction(), 0);
  RecordModifyUndo(std::move(positions), std::move(copies));
  UpdateView(true, true);
}

// Positions and copies stay parallel: an item without an object, or one that cannot be cloned, is
// skipped in both. The caller owns the copies and hands them to RecordModifyUndo.
void CKWE_ObjectEditor::CollectSelection(std::vector<int>* positions,
                                         std::vector<CPDF_PageObject*>* copies) {
  for (int i = 0; i < m_selection.GetCount(); ++i) {
    CKWE_SelectionItem* item = m_selection.GetItem(i);
    CPDF_PageObject* copy = item->m_pObject ? item->m_pObject->Clone() : nullptr;
    if (!copy) continue;
    positions->push_back(item->m_nIndex);
    copies->push_back(copy);
  }
}

void CKWE_ObjectEditor::RecordModifyUndo(std::vector<int> positions,
                                         std::vector<CPDF_PageObject*> copies) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!holder || positions.empty()) {
    // This function takes over the copies, so they have to be deleted when no undo step is made to
    // hold them.
    KWE_DeleteObjects(&copies);
    return;
  }
  // The present objects are cloned as the state for redo, so this must be called after the change.
  // A missing node adds a null, which keeps the list in step with the positions.
  std::vector<CPDF_PageObject*> after;
  for (KWE_POSITION node : KWE_GetListNodesAt(*holder, positions))
    after.push_back(node ? CPDF_PageObjectHolder::GetObjectAt(node)->Clone() : nullptr);
  // The same positions are given for before and after, since a modification does not move objects
  // within the page's list.
  AddUndo(new CKWE_ObjectUndo(KWE_UNDO_MODIFY, true, positions, positions, std::move(copies),
                              std::move(after), holder, &m_selection));
  MarkModified();
}

// The document compares its count of changes with the count at its last
// save, so undoing everything on this page shows it unmodified only when no
// other page (or an earlier save) differs.
void CKWE_ObjectEditor::MarkModified() {
  if (m_pDocument) m_pDocument->RefreshModified();
}

void CKWE_ObjectEditor::OnEditUndo() {
  if (m_pSubEditor) return m_pSubEditor->Undo();
  if (!CanUndo()) return;
  // The area is invalidated while the items still exist. They are then dropped before the step,
  // because they point directly at page objects that the step may replace.
  m_selection.Invalidate(false, 1);
  m_selection.Clear(true, true);
  UndoStep();
  MarkModified();
  UpdateView(true, true);
}

void CKWE_ObjectEditor::OnEditRedo() {
  if (m_pSubEditor) {
    m_pSubEditor->Redo();
    UpdateView(true, true);
    return;
  }
  if (!CanRedo()) return;
  m_selection.Invalidate(false, 1);
  // Cleared before the step for the same reason as in OnEditUndo: no item may keep pointing at an
  // object that has been replaced.
  m_selection.Clear(true, true);
  RedoStep();
  MarkModified();
  UpdateView(true, true);
}

void CKWE_ObjectEditor::UpdateView(bool invalidate, bool inflate) {
  if (!HasWindow()) return;
  ::SendMessageW(m_pCanvas->m_hWnd, WM_TIMER, KWE_CANVAS_TIMER_SELECTION, 0);
  if (invalidate) {
    m_selection.Invalidate(true, inflate ? 1 : 0);
    if (m_pTool) m_pTool->Spare(1);
    RefreshPropertyLayers();
  }
  m_pCanvas->SetFocus();
}

// Layout and scrolling.
void CKWE_ObjectEditor::OnSize(UINT type, int cx, int cy) {
  // The layout editor shows its own preview, so the normal page layout is not computed for it.
  if (m_pSubEditor && m_pSubEditor->m_nKind == KWE_TOOL_LAYOUT)
    return m_pSubEditor->OnSize(type, cx, cy);
  UpdateLayout();
  // Comes after UpdateLayout because the place to scroll to depends on the new layout.
  if (m_pSubEditor) m_pSubEditor->ScrollToEdit();
}

// Uses the canvas without a check; UpdateLayout has tested HasWindow before calling it.
CSize CKWE_ObjectEditor::ClientSize() const {
  RECT client{};
  ::GetClientRect(m_pCanvas->m_hWnd, &client);
  return CSize(client.right - client.left, client.bottom - client.top);
}

void CKWE_ObjectEditor::UpdateLayout() {
  if (!HasWindow() || !m_pPage) return;
  const CSize size = ClientSize();
  const int w = size.cx, h = size.cy;
  // Gives the page's origin, its size in pixels and the scroll ranges for the current zoom and
  // client size.
  m_layout = KWE_ComputePageLayout(GetPageWidth(), GetPageHeight(), m_nDpiX, m_nDpiY,
                                   m_nZoomPercent, w, h);
  // A bar shown or hidden resizes the client area: the canvas's WM_SIZE has
  // then laid the page out for the new size, and this layout is stale.
  m_pCanvas->SetScrollState(FALSE, m_layout.rangeX, w, 0);
  if (ClientSize() != size) return;
  m_pCanvas->SetScrollState(TRUE, m_layout.rangeY, h, 0);
  if (ClientSize() != size) return;
  CQZ_AffineMatrix matrix;
  m_pPage->GetDisplayMatrix(&matrix, int(m_layout.originX), int(m_layout.originY),
                            int(m_layout.extentX), int(m_layout.extentY), 0);
  // The matrix and the scroll position must be set before the lines below, as the selection frame
  // and the page origin are converted through them.
  m_view.SetPageToDevice(matrix);
  SyncScroll();
  m_selection.UpdateFrame();
  int x = 0, y = 0;
  PageToClient(0, 0, &x, &y);
  // The canvas takes the zoom as a factor: 150 percent becomes 1.5. The origin is where page point
  // (0, 0) falls in the client area.
  m_pCanvas->SetViewOriginAndZoom(x, y, m_nZoomPercent * 0.01f);
  // The grid covers the part of the media box inside the crop box; the
  // boxes hold [left bottom right top] as the page gives them.
  CQZ_RectI media, crop;
  if (m_pPage->GetMediaBox(&media)) {
    // A page without a crop box shows its whole media box, so that box takes its place.
    if (!m_pPage->GetCropBox(&crop)) crop = media;
    // The larger of the lower edges and the smaller of the upper ones give the overlap: a media
    // box from 0 to 612 and a crop box from 50 to 500 give a grid from 50 to 500.
    m_pCanvas->SetGridArea(
        float(std::max(media.left, crop.left)), float(std::max(media.bottom, crop.bottom)),
        float(std::min(media.right, crop.right)), float(std::min(media.top, crop.top)));
  }
}

void CKWE_ObjectEditor::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  // A sub-editor that scrolls its own view returns nonzero, and the page then stays where it is.
  if (m_pSubEditor && m_pSubEditor->OnVScroll(code, pos, bar)) return;
  if (!HasWindow()) return;
  const int step = code == SB_LINEUP || code == SB_LINEDOWN   ? kLineStep
                   : code == SB_PAGEUP || code == SB_PAGEDOWN ? kPageStep
                                                              : 0;
  // Only line steps, page steps and dragging the thumb scroll. Other codes, such as the end of
  // scrolling, have no step and are dropped.
  if (!step && code != SB_THUMBTRACK) return;
  m_pCanvas->ScrollVertical(code, ::GetScrollPos(m_pCanvas->m_hWnd, SB_VERT), int(pos), step);
  // The selection frame is placed in client coordinates, so it has to follow the page after each
  // scroll.
  m_selection.UpdateFrame();
}

void CKWE_ObjectEditor::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (m_pSubEditor && m_pSubEditor->OnHScroll(code, pos, bar)) return;
  if (!HasWindow()) return;
  const int step = code == SB_LINEUP || code == SB_LINEDOWN   ? kLineStep
                   : code == SB_PAGEUP || code == SB_PAGEDOWN ? kPageStep
                                                              : 0;
  // The same rule as for the vertical bar: without a step, only thumb tracking goes on.
  if (!step && code != SB_THUMBTRACK) return;
  m_pCanvas->ScrollHorizontal(code, ::GetScrollPos(m_pCanvas->m_hWnd, SB_HORZ), int(pos), step);
  m_selection.UpdateFrame();
}

// Returning 1 tells Windows that the background is done, which prevents a second erase and its
// flicker. Without a page or a sub-editor nothing is drawn and 0 says so.
int CKWE_ObjectEditor::OnEraseBkgnd(CDC* dc) {
  if (m_pSubEditor) {
    m_pSubEditor->DrawBackground(dc);
    return 1;
  }
  if (!m_pPage) return 0;
  DrawPageFrame(dc);
  return 1;
}

void CKWE_ObjectEditor::DrawPageFrame(CDC* cdc) {
  HDC dc = cdc->m_hDC;
  RECT client{};
  ::GetClientRect(m_pCanvas->m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNSHADOW));
  SyncScroll();
  // The layout's origin does not include scrolling, so the scroll position is taken off: an origin
  // of 40 scrolled by 100 puts the left edge at -60, outside the window.
  const int left = int(m_layout.originX - m_view.ScrollX());
  const int top = int(m_layout.originY - m_view.ScrollY());
  // Adding 0.5 before the cut rounds to the nearest pixel: an extent of 612.6 gives 613.
  const int right = left + int(m_layout.extentX + 0.5f);
  const int bottom = top + int(m_layout.extentY + 0.5f);
  // An origin above 0 means there is a margin beside the page; without one there is no room for
  // the side lines.
  if (m_layout.originX > 0) {
    ::MoveToEx(dc, left - 1, top - 1, nullptr);
    ::LineTo(dc, left - 1, bottom);
    ::MoveToEx(dc, right, top - 1, nullptr);
    ::LineTo(dc, right, bottom);
  }
  if (m_layout.originY > 0) {
    ::MoveToEx(dc, left - 1, bottom, nullptr);
    ::LineTo(dc, right, bottom);
    ::MoveToEx(dc, left - 1, top - 1, nullptr);
    ::LineTo(dc, right, top - 1);
  }
  // FillRect leaves out the right and bottom edges, and the other two lines lie a pixel outside,
  // so filling the paper does not cover the frame.
  const RECT page{left, top, right, bottom};
  ::FillRect(dc, &page, ::GetSysColorBrush(COLOR_WINDOW));
  HBRUSH shadow = ::GetSysColorBrush(COLOR_WINDOWFRAME);
  if (m_layout.originY > 0) {
    const RECT right_shadow{right + 1, top + 2, right + 4, bottom + 4};
    ::FillRect(dc, &right_shadow, shadow);
  }
  if (m_layout.originX > 0) {
    const RECT bottom_shadow{left + 3, bottom + 1, right + 4, bottom + 4};
    ::FillRect(dc, &bottom_shadow, shadow);
  }
  // Drawn last, since the fill of the paper would cover the grid.
  if (m_pCanvas->IsGridShown()) m_pCanvas->DrawGrid(cdc);
}

// Returns 1 only when the pointer is over a handle and the frame has set its cursor. With 0 the
// caller may set one, as it also may while a sub-editor is open.
int CKWE_ObjectEditor::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (hitTest != HTCLIENT || !HasWindow() || m_pSubEditor) return 0;
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(m_pCanvas->m_hWnd, &p);
  return m_selection.Frame().IsShown() && m_selection.Frame().SetHandleCursor(p.x, p.y) ? 1 : 0;
}

// Sub-editor.
void CKWE_ObjectEditor::EndSubEditor() {
  // The pointer is cleared straight after the deletion because UpdateLayout converts coordinates,
  // and the conversions would ask a sub-editor that no longer exists.
  delete m_pSubEditor;
  m_pSubEditor = nullptr;
  // A saved index of 0 means that no zoom was put aside. Otherwise the earlier zoom comes back,
  // and the percentage is derived from the index before the page is laid out again.
  if (m_nSavedZoomIndex) m_nZoomIndex = m_nSavedZoomIndex;
  m_nZoomPercent = KWE_ZoomStepPercent(m_nZoomIndex);
  m_nSavedZoomIndex = 0;
  UpdateLayout();
  if (HasWindow()) m_pCanvas->Invalidate(TRUE);
}

BOOL CKWE_ObjectEditor::CloseSubEditor() {
  if (!m_pSubEditor) return TRUE;
  // Goes through the tool manager instead of deleting the sub-editor here, so that the switch to
  // the object tool can be refused. The manager's answer is passed on, and without a manager the
  // result is FALSE.
  return m_pMgr ? m_pMgr->SetToolMode(KWE_TOOL_OBJECT, m_pCanvas, nullptr) : FALSE;
}

void CKWE_ObjectEditor::SuspendEditing() {
  if (m_pSubEditor) m_pSubEditor->Suspend();
}

void CKWE_ObjectEditor::ResumeEditing() {
  if (m_pSubEditor) m_pSubEditor->Resume();
}

// The questions run in order, and the first refusal returns 0 and stops the closing.
int CKWE_ObjectEditor::QueryClose() {
  // Objects open in windows of their own are offered first, while the page
  // lives, deselected ones too.
  if (!QueryCloseItemWindows()) return 0;
  if (m_pSubEditor && !m_pSubEditor->QueryClose()) return 0;
  // Without a manager or a tool there is nothing to leave, so closing is allowed.
  if (!m_pMgr || !m_pTool) return 1;
  // The window's own tool stays while the document's save question is up,
  // so that the document stays on screen; it is left when the window goes.
  if (m_pMgr->GetToolMode() == m_nKind) return 1;
  return m_pMgr->ExitCurrentTool(m_pCanvas, 0, nullptr);
}

namespace {

// The selection frame's dotted pen.
constexpr COLORREF kAntsColour = RGB(100, 120, 120);
// The ants' phase runs 0 to 5.
constexpr int kAntsPhases = 5;

}  // namespace

// Draws a dotted box round each selected object. Each call starts the sides a little further
// along, so repeated calls make the dots appear to move.
void CKWE_ObjectEditor::DrawAnts(HDC dc) {
  if (!m_selection.GetCount()) return;
  HPEN pen = ::CreatePen(PS_DOT, 1, kAntsColour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  const int p = m_nAntsPhase;
  for (int i = 0; i < m_selection.GetCount(); ++i) {
    const CQZ_RectF box = m_selection.GetItem(i)->GetBBox();
    if (box.left == box.right && box.bottom == box.top) continue;  // no box at all
    CQZ_RectI r = PageRectToClientRect(box);
    // An object with no width or no height in pixels, such as a level line, gets a margin of 2
    // instead of 1, so the box around it stays open: top and bottom both at 100 become 98 and 102.
    const int grow = r.left == r.right || r.top == r.bottom ? 2 : 1;
    r = {r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
    // The top side starts at the phase and wraps within the box if that is past the right edge:
    // with left 10, right 13 and phase 4, 14 becomes 11. The last two lines run up to the corner
    // and along to this point, which closes the gap.
    int d = r.left + p;
    if (d >= r.right) d -= r.right - r.left;
    ::MoveToEx(dc, d, r.top, nullptr);
    ::LineTo(dc, r.right, r.top);
    ::MoveToEx(dc, r.right, r.top + p, nullptr);
    ::LineTo(dc, r.right, r.bottom);
    ::MoveToEx(dc, r.right - p, r.bottom, nullptr);
    ::LineTo(dc, r.left, r.bottom);
    ::MoveToEx(dc, r.left, r.bottom - p, nullptr);
    ::LineTo(dc, r.left, r.top);
    ::LineTo(dc, d, r.top);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  // The phase goes back to 0 after 4, so it takes five values.
  if (++m_nAntsPhase > kAntsPhases - 1) m_nAntsPhase = 0;
}
