/*
 * Lets the user change a page's size, content box and rotation on a scaled preview and writes the
 * result to the page at the end. The state lives in m_model, which Init must fill first; drags,
 * clicks, commands and the property rows change only the model. After a change, Relayout fits the
 * preview, scroll bars and zoom box to it, RefreshPageRows brings the property rows up to date
 * where needed, and Invalidate repaints. The page's boxes and rotation stay as they were until
 * ApplyLayout, which acts only if QueryEndEdit has set m_nApply to 1.
 */
#include "editor/objedit/win/ckwe_layouteditor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "classlib/afx_globals.h"
#include "classlib/cdc.h"
#include "classlib/ccmdtarget.h"
#include "editor/objedit/kwe_zoomtable.h"
#include "editor/objedit/layout_resource.h"
#include "editor/objedit/win/ckwe_formtool.h"
#include "editor/objedit/win/ckwe_layouttool.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/bars/win/cmenuex.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_page.h"
#include "render/win/cqz_hdcdevice.h"

namespace {

constexpr COLORREF kPageSizeColour = RGB(255, 0, 0);
constexpr COLORREF kContentColour = RGB(0, 255, 0);
// Pixels of this colour in the mark's bitmap are left out by TransparentBlt, so the page shows
// through around the mark.
constexpr COLORREF kMarkTransparent = RGB(255, 0, 255);
constexpr int kFramePen = 2;
constexpr int kLabelFontHeight = 14;
constexpr int kMarkHalf = 7;  // the rotation mark is 15 x 15
const char kRowTip[] = "If the visible area is too small, an anamorphic preview will be displayed.";

// A box of the page dictionary or its nearest ancestor, fractions kept and
// far edges brought into range; false when there is none, it is not four
// numbers or it is all zero.
bool ReadBox(CKWE_Page* page, const char* key, KWE_LayoutBox* box) {
  CPDF_Page* pdf = page ? page->GetPDFPage() : nullptr;
  CPDF_Object* value = pdf ? pdf->GetPageAttr(key) : nullptr;
  if (!value || value->GetType() != PDF_OBJECT_ARRAY) return false;
  auto* array = static_cast<CPDF_Array*>(value);
  // A longer array is accepted and its first four numbers are used.
  if (array->GetCount() < 4) return false;
  const double numbers[4] = {array->GetNumber(0), array->GetNumber(1), array->GetNumber(2),
                             array->GetNumber(3)};
  return KWE_BoxFromFileNumbers(numbers, box) && !(*box == KWE_LayoutBox());
}

// Sets the box in the page's own dictionary. A value inherited from an ancestor is not altered, so
// sibling pages keep theirs.
void WriteBox(CKWE_Page* page, const char* key, const KWE_LayoutBox& box) {
  CPDF_Dictionary* dict = page->GetPageDict();
  auto* array = new CPDF_Array;
  if (!dict || !array) {
    delete array;
    return;
  }
  // The order is the one a PDF rectangle has: lower left corner, then upper right. Whole numbers
  // are written as integers, so 612 stays 612, and others as reals in float precision.
  for (double value : {box.llx, box.lly, box.urx, box.ury}) {
    if (KWE_IsWholeBoxNumber(value)) {
      array->AddInteger(int(value));
    } else {
      array->AddNumber(float(value));
    }
  }
  dict->SetAt(key, array);
}

// The options are parted by "]%%[". An option's index is its number of quarter turns, so index 3
// is 270 degrees; OnRowChanged and RefreshPageRows both rely on this order.
const char kRotations[] = "0]%%[90]%%[180]%%[270";

// A text row shows the number; its state, buttons and limits stay.
void SetRowNumber(CKWE_PropertyGrid* grid, const char* row, double value, BOOL repaint) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros: 612 shows as "612" and 841.8898 as
  // "841.89". The model keeps its own value; only the text is shortened.
  std::snprintf(text, sizeof text, "%g", value);
  grid->SetEditItem(1, row, text, grid->IsItemEnabled(row), kRowTip, grid->GetItemButtons(row),
                    nullptr, grid->GetItemPane(row), repaint);
}

int DpiOf(HWND window, int index) {
  HDC dc = ::GetDC(window);
  const int dpi = ::GetDeviceCaps(dc, index);
  ::ReleaseDC(window, dc);
  // A failed query gives 0, which would be useless as a scale, so 96, the Windows default, stands
  // in.
  return dpi > 0 ? dpi : 96;
}

}  // namespace

CKWE_LayoutEditor::CKWE_LayoutEditor(IKWE_Tool* tool, CKWE_PageEditor* owner,
                                     CKWE_PageCanvas* canvas, CKWE_Page* page)
    : CKWE_SubEditor(tool, KWE_TOOL_LAYOUT), m_pOwner(owner), m_pCanvas(canvas), m_pPage(page) {
  m_fontLabel.CreateFont(kLabelFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Arial");
}

CKWE_LayoutEditor::~CKWE_LayoutEditor() {
  if (m_tooltip.m_hWnd) m_tooltip.DestroyWindow();
  // Capture is released only if this canvas holds it, so a capture taken by another window is not
  // disturbed.
  if (m_pCanvas && m_pCanvas->m_hWnd && ::GetCapture() == m_pCanvas->m_hWnd) ::ReleaseCapture();
  // A window closed in the middle of a layout takes the editor with it: the
  // Page layer must not keep calling it.
  if (auto* tool = dynamic_cast<CKWE_LayoutTool*>(m_pTool)) tool->ReleasePageLayer(this);
}

void CKWE_LayoutEditor::Init(int showAnnotations) {
  // US Letter in points stands when the page has no MediaBox, and the media box stands in for a
  // CropBox that cannot be read.
  KWE_LayoutBox media{0, 0, 612, 792}, crop;
  ReadBox(m_pPage, "MediaBox", &media);
  if (!ReadBox(m_pPage, "CropBox", &crop)) crop = media;
  m_model.Init(media, crop, m_pPage ? m_pPage->GetQuarterTurns() : 0);
  m_bRenderAnnots = showAnnotations;
  Relayout(true);
  // The tooltip is optional: if it cannot be created, OnMouseMove sees no window handle and leaves
  // it out.
  if (m_pCanvas && m_pCanvas->m_hWnd && m_tooltip.Create(m_pCanvas)) {
    m_tooltip.Activate(TRUE);
    m_tooltip.AddTool(m_pCanvas, L"");
  }
}

// Works out the preview for the current client area and resolution, then sets the zoom box and
// scroll bars from it. Init and LayoutReset pass fit as true; callers that have just set a scale,
// such as ZoomIn, pass false to keep it.
void CKWE_LayoutEditor::Relayout(bool fit) {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return;
  RECT c{};
  ::GetClientRect(m_pCanvas->m_hWnd, &c);
  m_model.Relayout(fit, {c.left, c.top, c.right, c.bottom}, DpiOf(m_pCanvas->m_hWnd, LOGPIXELSX),
                   DpiOf(m_pCanvas->m_hWnd, LOGPIXELSY));
  // The zoom box shows the step of the scale, or its percentage off the steps.
  const double percent = std::trunc(m_model.Scale() * 100);
  const int step = KWE_FindZoomIndex(percent);
  if (CKWE_StatusBar* bar = KWE_GetStatusBar())
    step >= 0 ? bar->SetZoom(step, -1) : bar->SetZoom(-1, percent);
  for (bool vertical : {true, false}) {
    const int range = vertical ? m_model.VerticalRange() : m_model.HorizontalRange();
    m_pCanvas->SetScrollRangeScaled(vertical, 0, range, TRUE);
    if (range) {
      const int bar = vertical ? SB_VERT : SB_HORZ;
      // Only SIF_PAGE is given, so the range just set stays. The page size is the visible width or
      // height in pixels, which makes the thumb's length proportional.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0,
                      UINT(vertical ? c.bottom - c.top : c.right - c.left), 0, 0};
      ::SetScrollInfo(m_pCanvas->m_hWnd, bar, &info, TRUE);
    }
  }
  // Positions come after the ranges, because Windows holds a thumb within the range in force.
  UpdateScrollPositions();
}

// The thumbs follow the preview's offset.
void CKWE_LayoutEditor::UpdateScrollPositions() {
  for (bool vertical : {true, false}) {
    // A factor above 1 means the bar counts in coarser units than pixels. With a factor of 2 an
    // offset of 500 pixels puts the thumb at 250, and Scroll multiplies 250 by 2 to get back to
    // 500.
    const float factor = m_pCanvas->GetScrollFactor(vertical);
    const int pixels = m_model.ScrollPosition(vertical);
    ::SetScrollPos(m_pCanvas->m_hWnd, vertical ? SB_VERT : SB_HORZ,
                   factor > 1 ? int(pixels / factor) : pixels, TRUE);
  }
}

// Serves both directions with the vertical codes, since Windows gives SB_LINELEFT and SB_PAGELEFT
// the same values as SB_LINEUP and SB_PAGEUP. Steps up or left are positive and steps down or
// right negative. The result is 1 whether or not the preview moved.
int CKWE_LayoutEditor::Scroll(UINT code, UINT thumb, bool vertical) {
  const int kLine = 10, kPage = 30;
  int by = 0;
  if (code == SB_LINEUP) by = kLine;
  if (code == SB_LINEDOWN) by = -kLine;
  if (code == SB_PAGEUP) by = kPage;
  if (code == SB_PAGEDOWN) by = -kPage;
  bool moved = by && (vertical ? m_model.ScrollBy(0, by) : m_model.ScrollBy(by, 0));
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
    const float factor = m_pCanvas ? m_pCanvas->GetScrollFactor(vertical) : 1;
    moved = m_model.ScrollToPosition(vertical, int(int(thumb) * (factor > 1 ? factor : 1)));
  }
  // When the model reports no movement, as for a code not handled above, the repaint is saved.
  if (!moved) return 1;
  UpdateScrollPositions();
  Invalidate();
  return 1;
}

int CKWE_LayoutEditor::OnMouseWheel(UINT, short delta, CPoint) {
  // The wheel's delta is used directly as pixels, so one usual notch of 120 asks for 120 pixels;
  // its sign agrees with that of the steps in Scroll.
  if (!m_model.ScrollBy(0, delta)) return 1;
  UpdateScrollPositions();
  Invalidate();
  return 1;
}

void CKWE_LayoutEditor::Invalidate() {
  if (m_pCanvas && m_pCanvas->m_hWnd) m_pCanvas->Invalidate(TRUE);
}

// Painting.
int CKWE_LayoutEditor::DrawBackground(CDC* dc) {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return 1;
  HDC hdc = dc->m_hDC;
  RECT c{};
  ::GetClientRect(m_pCanvas->m_hWnd, &c);
  const KWE_PixelRect& p = m_model.PagePreview();
  HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
  // The four bands surround the page without overlapping: top and bottom take the full width, left
  // and right only the page's height. The page area itself is not painted in the shadow colour
  // first, which would flicker.
  const RECT bands[4] = {{c.left, c.top, c.right, p.top},
                         {c.left, p.top, p.left, p.bottom},
                         {p.right, p.top, c.right, p.bottom},
                         {c.left, p.bottom, c.right, c.bottom}};
  for (const RECT& band : bands) ::FillRect(hdc, &band, shadow);
  // The page is filled in grey and the content box in white over it, so the part of the page
  // outside the content box stays grey. System and stock brushes belong to Windows and must not be
  // deleted.
  const RECT face{p.left, p.top, p.right, p.bottom};
  ::FillRect(hdc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
  const KWE_PixelRect& q = m_model.ContentPreview();
  const RECT content{q.left, q.top, q.right, q.bottom};
  ::FillRect(hdc, &content, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  return 1;
}

void CKWE_LayoutEditor::OnPaint(CDC* dc) {
  if (!m_pPage || !m_pCanvas || !m_pCanvas->m_hWnd) return;
  HDC hdc = dc->m_hDC;
  DrawBackground(dc);
  RECT c{};
  ::GetClientRect(m_pCanvas->m_hWnd, &c);
  // The saved state is restored at the end, which also takes away the clipping to the client area.
  const int saved = ::SaveDC(hdc);
  ::IntersectClipRect(hdc, c.left, c.top, c.right, c.bottom);
  CQZ_RectF box;
  m_pPage->GetPageBBox(&box);
  // Mind the argument order: left, right, bottom, top. The model turns the page's box into the
  // pixel rectangle that the whole page fills in the preview.
  const KWE_PixelRect r = m_model.RenderRect(box.left, box.right, box.bottom, box.top);
  {
    CQZ_HdcDevice device(hdc);
    // The page keeps its stored rotation until ApplyLayout, so the preview passes the model's
    // added turns.
    m_pPage->Render(&device, r.left, r.top, r.Width(), r.Height(), m_model.AddedRotation());
    if (m_bRenderAnnots)
      m_pPage->RenderAnnots(&device, r.left, r.top, r.Width(), r.Height(),
                            m_model.AddedRotation(), 0, nullptr);
  }
  const KWE_PixelRect& p = m_model.PagePreview();
  const RECT focus{p.left, p.top, p.right, p.bottom};
  ::DrawFocusRect(hdc, &focus);
  if (m_nOperation == KWE_LAYOUT_PAGE_SIZE) DrawLabelledFrame(hdc, p, L"Page Size", kPageSizeColour);
  if (m_nOperation == KWE_LAYOUT_CLIP_CONTENT)
    DrawLabelledFrame(hdc, m_model.ContentPreview(), L"Contents Clipping", kContentColour);
  if (m_nOperation == KWE_LAYOUT_FREE_ROTATE) {
    HBITMAP mark = static_cast<HBITMAP>(::LoadImageW(
        AfxResourceHandle(), MAKEINTRESOURCEW(IDB_KWE_ROTATE_MARK), IMAGE_BITMAP, 0, 0, 0));
    if (mark) {
      HDC memory = ::CreateCompatibleDC(hdc);
      // The old bitmap must be selected back before the clean-up below, since GDI does not delete
      // a bitmap that is still selected into a DC.
      HGDIOBJ old = ::SelectObject(memory, mark);
      // Centres the 15-pixel mark on the page: for a page from 100 to 300 the middle is 200, and
      // the mark covers pixels 193 to 207.
      const int cx = (p.left + p.right) / 2 - kMarkHalf, cy = (p.top + p.bottom) / 2 - kMarkHalf;
      ::TransparentBlt(hdc, cx, cy, 2 * kMarkHalf + 1, 2 * kMarkHalf + 1, memory, 0, 0,
                       2 * kMarkHalf + 1, 2 * kMarkHalf + 1, kMarkTransparent);
      ::SelectObject(memory, old);
      ::DeleteDC(memory);
      ::DeleteObject(mark);
    }
  }
  ::RestoreDC(hdc, saved);
  // The repaint has wiped a drag outline. Without this reset the next mouse move would try to
  // erase it by inverting it, and so draw it again.
  m_bRubberShown = false;
}

void CKWE_LayoutEditor::DrawLabelledFrame(HDC dc, const KWE_PixelRect& f, const WCHAR* label,
                                          COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, kFramePen, colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  ::MoveToEx(dc, f.left, f.top, nullptr);
  ::LineTo(dc, f.right, f.top);
  ::LineTo(dc, f.right, f.bottom);
  ::LineTo(dc, f.left, f.bottom);
  ::LineTo(dc, f.left, f.top);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  KWE_PixelRect handles[8];
  KWE_LayoutModel::HandleRects(f, handles);
  HBRUSH brush = ::CreateSolidBrush(colour);
  for (const KWE_PixelRect& h : handles) {
    const RECT r{h.left, h.top, h.right, h.bottom};
    ::FillRect(dc, &r, brush);
  }
  ::DeleteObject(brush);
  // The label sits just inside the frame's top left corner. Its opaque background has the frame's
  // colour, so the white text stays readable over the page.
  HGDIOBJ oldFont = ::SelectObject(dc, m_fontLabel.GetSafeHandle());
  ::SetTextColor(dc, RGB(255, 255, 255));
  ::SetBkColor(dc, colour);
  ::SetBkMode(dc, OPAQUE);
  ::TextOutW(dc, f.left + 4, f.top + 1, label, ::lstrlenW(label));
  ::SelectObject(dc, oldFont);
}

// Pointer.
HCURSOR CKWE_LayoutEditor::CursorOfMode(int mode) {
  // The left and right edges have no test of their own below; they keep this default.
  const WCHAR* id = IDC_SIZEWE;
  if (mode == KWE_DRAG_TOP_LEFT || mode == KWE_DRAG_BOTTOM_RIGHT) id = IDC_SIZENWSE;
  if (mode == KWE_DRAG_TOP || mode == KWE_DRAG_BOTTOM) id = IDC_SIZENS;
  if (mode == KWE_DRAG_TOP_RIGHT || mode == KWE_DRAG_BOTTOM_LEFT) id = IDC_SIZENESW;
  if (mode == KWE_DRAG_MOVE) id = IDC_SIZEALL;
  if (mode == KWE_DRAG_NONE) id = IDC_ARROW;
  return ::LoadCursorW(nullptr, id);
}

void CKWE_LayoutEditor::OnLButtonDown(UINT, CPoint point) {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return;
  // In this mode a click turns the page by a quarter at once. No drag starts and no capture is
  // taken, so the button's release finds nothing to do.
  if (m_nOperation == KWE_LAYOUT_FREE_ROTATE) {
    ::SetCursor(::LoadCursorW(AfxResourceHandle(), MAKEINTRESOURCEW(IDC_KWE_ROTATE_CURSOR)));
    Rotate(1);
    return;
  }
  // The hit test depends on the operation, as each one has its own frame to grab. A press that
  // hits nothing is ignored.
  const int mode = m_model.HitTest(m_nOperation, point.x, point.y);
  if (mode == KWE_DRAG_NONE) return;
  ::SetCursor(CursorOfMode(mode));
  m_nDragMode = mode;
  // The drag is measured from this point. Capture keeps moves and the release coming when the
  // pointer leaves the window.
  m_ptDragStart = point;
  m_bRubberShown = false;
  ::SetCapture(m_pCanvas->m_hWnd);
}

// R2_NOT inverts the pixels under the pen, so drawing the same rectangle a second time restores
// them; OnMouseMove erases the outline that way. The pen's colour has no effect, and the null
// brush leaves the inside alone.
void CKWE_LayoutEditor::DrawRubber(HDC dc, const KWE_PixelRect& r) {
  const int rop = ::SetROP2(dc, R2_NOT);
  HPEN pen = ::CreatePen(PS_SOLID, kFramePen, RGB(0, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::SetROP2(dc, rop);
}

void CKWE_LayoutEditor::OnMouseMove(UINT, CPoint point) {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return;
  if (m_nOperation == KWE_LAYOUT_FREE_ROTATE) {
    ::SetCursor(::LoadCursorW(AfxResourceHandle(), MAKEINTRESOURCEW(IDC_KWE_ROTATE_CURSOR)));
    if (m_tooltip.m_hWnd) m_tooltip.UpdateTipText(L"Rotate 90 degrees clockwise per click", m_pCanvas);
    return;
  }
  if (m_tooltip.m_hWnd) m_tooltip.UpdateTipText(L"", m_pCanvas);
  if (m_nDragMode == KWE_DRAG_NONE) {
    ::SetCursor(CursorOfMode(m_model.HitTest(m_nOperation, point.x, point.y)));
    return;
  }
  ::SetCursor(CursorOfMode(m_nDragMode));
  const KWE_PixelRect& frame =
      m_nOperation == KWE_LAYOUT_PAGE_SIZE ? m_model.PagePreview() : m_model.ContentPreview();
  HDC dc = ::GetDC(m_pCanvas->m_hWnd);
  // The old outline has to be inverted away before m_rubber is overwritten, or it would stay on
  // the screen.
  if (m_bRubberShown) DrawRubber(dc, m_rubber);
  // The offset is the whole way from the start, not from the last move, so no error adds up:
  // pressed at (100, 100) and now at (130, 90) gives 30 and -10. The model stays unchanged until
  // the button is released.
  m_rubber = KWE_LayoutModel::DragOutline(frame, m_nDragMode, point.x - m_ptDragStart.x,
                                          point.y - m_ptDragStart.y);
  DrawRubber(dc, m_rubber);
  m_bRubberShown = true;
  ::ReleaseDC(m_pCanvas->m_hWnd, dc);
}

void CKWE_LayoutEditor::OnLButtonUp(UINT, CPoint point) {
  if (m_nDragMode == KWE_DRAG_NONE) return;
  ::ReleaseCapture();
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  // The same whole offset that shaped the outline now goes into the model. The outline is not
  // inverted away, since the Invalidate below repaints everything.
  m_model.ApplyDrag(m_nOperation, m_nDragMode, point.x - m_ptDragStart.x,
                    point.y - m_ptDragStart.y);
  m_nDragMode = KWE_DRAG_NONE;
  m_bRubberShown = false;
  Relayout(false);
  RefreshPageRows(false);
  Invalidate();
}

// Shows the layout menu and passes the choice on as an ordinary command. The result is 1 even if
// no menu could be shown.
int CKWE_LayoutEditor::OnContextMenu(CWnd*, CPoint point) {
  CImageList lists[3];  // outlive the menu, which destroys their images
  CMenuEx menu;
  if (!m_pCanvas || !m_pCanvas->m_hWnd ||
      !CMainFrame::LoadContextMenu(&menu, IDR_KWE_LAYOUT_MENU, lists))
    return 1;
  CMenuEx* owner = menu.GetSubMenu(0);
  if (!owner) return 1;
  HMENU popup = owner->m_hMenu;
  ::EnableMenuItem(popup, ID_LAYOUT_RESET, MF_BYCOMMAND | (HasChanges() ? MF_ENABLED : MF_GRAYED));
  const UINT checks[3][2] = {{ID_LAYOUT_PAGE_SIZE, KWE_LAYOUT_PAGE_SIZE},
                             {ID_LAYOUT_CLIP_CONTENT, KWE_LAYOUT_CLIP_CONTENT},
                             {ID_LAYOUT_FREE_ROTATE, KWE_LAYOUT_FREE_ROTATE}};
  for (const auto& check : checks)
    ::CheckMenuItem(popup, check[0],
                    MF_BYCOMMAND | (m_nOperation == int(check[1]) ? MF_CHECKED : MF_UNCHECKED));
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it, and 0 when the
  // menu is dismissed.
  const UINT chosen = UINT(::TrackPopupMenu(popup, TPM_LEFTBUTTON | TPM_RETURNCMD, point.x, point.y,
                                            0, m_pCanvas->m_hWnd, nullptr));
  HWND main = ::GetAncestor(m_pCanvas->m_hWnd, GA_ROOT);
  // Posted to the top-level window, so the command runs after this method has returned and the
  // menu and its image lists are gone.
  if (chosen && main) ::PostMessageW(main, WM_COMMAND, chosen, 0);
  return 1;
}

// The context menu is drawn by its owner, the canvas, through these.
void CKWE_LayoutEditor::OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) {
  CMenuEx::RefreshMenu(menu, index, sysMenu);
}

void CKWE_LayoutEditor::OnMeasureItem(int, LPMEASUREITEMSTRUCT measure) {
  CMenuEx::MeasureMenuItem(measure);
}

// Commands.
void CKWE_LayoutEditor::SetOperation(int operation) {
  if (m_nOperation == operation) return;
  m_nOperation = operation;
  Invalidate();
}

void CKWE_LayoutEditor::Rotate(int quarterTurns) {
  // The operation is set first: RefreshPageRows(false) refreshes only the rows of the current
  // operation, which here must be the rotation row.
  m_nOperation = KWE_LAYOUT_FREE_ROTATE;
  m_model.AddQuarterTurns(quarterTurns);
  Relayout(false);
  RefreshPageRows(false);
  Invalidate();
}

void CKWE_LayoutEditor::LayoutReset() {
  m_model.Reset();
  Relayout(true);
  RefreshPageRows(true);
  Invalidate();
}

void CKWE_LayoutEditor::LayoutExitWithoutSaving() {
  // The model goes back to its starting state, and with m_nApply at 0 ApplyLayout returns without
  // writing.
  LayoutReset();
  m_nApply = 0;
}

void CKWE_LayoutEditor::ZoomIn() {
  if (!m_model.ZoomIn()) return;
  Relayout(false);
  Invalidate();
}

void CKWE_LayoutEditor::ZoomOut() {
  if (!m_model.ZoomOut()) return;
  Relayout(false);
  Invalidate();
}

void CKWE_LayoutEditor::SetZoomPercent(float percent) {
  // Written as a negation so that NaN is turned away along with zero and negative values. A
  // percentage of 125 becomes a scale of 1.25.
  if (!(percent > 0)) return;
  m_model.SetScale(percent * 0.01);
  Relayout(false);
  Invalidate();
}

void CKWE_LayoutEditor::SetRenderAnnots(int value) {
  // Compared as truth values, so going from 1 to 2 causes no repaint.
  if ((value != 0) == (m_bRenderAnnots != 0)) return;
  m_bRenderAnnots = value;
  Invalidate();
}

void CKWE_LayoutEditor::OnUpdateCommand(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  if (id == ID_LAYOUT_PAGE_SIZE || id == ID_LAYOUT_CLIP_CONTENT || id == ID_LAYOUT_FREE_ROTATE) {
    // Relies on the three command ids and the three operation values being consecutive and in the
    // same order; a new operation has to be added to both in the same place.
    const int operation = int(id - ID_LAYOUT_PAGE_SIZE) + KWE_LAYOUT_PAGE_SIZE;
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_nOperation == operation);
    return;
  }
  pCmdUI->Enable(id == ID_LAYOUT_RESET ? HasChanges() : TRUE);
}

// Decides whether the tool may end: 0 keeps it, 1 lets it go. Nothing is written here; the answer
// is kept in m_nApply for ApplyLayout. Once it is 1, the question is not asked again.
int CKWE_LayoutEditor::QueryEndEdit() {
  if (!HasChanges() || m_nApply == 1) return 1;
  HWND owner = m_pCanvas && m_pCanvas->m_hWnd ? m_pCanvas->m_hWnd : nullptr;
  const int answer = ::MessageBoxW(owner, L"Apply the layout transformation before tool ending?",
                                   L"Pagewright", MB_ICONINFORMATION | MB_YESNOCANCEL);
  if (answer == IDCANCEL) return 0;
  m_nApply = answer == IDYES ? 1 : 0;
  return 1;
}

void CKWE_LayoutEditor::ApplyLayout() {
  if (!m_pPage || !HasChanges() || m_nApply != 1) return;
  CKWE_PDFDocument* document = m_pPage->GetDocument();
  // Everything that holds the page's objects lets go before the reload:
  // the selections of every view of the page.
  for (int i = 0; document && i < document->GetEditorCount(); ++i) {
    auto* editor = dynamic_cast<CKWE_PageEditor*>(document->GetEditorAt(i));
    if (editor && editor->GetPage() == m_pPage) editor->Selection().Clear(true, true);
  }
  // A form window of the page closes before its objects go: a reloaded
  // object may take a freed one's address.
  if (CKWE_FormTool* forms = KWE_GetFormTool(m_pOwner->GetToolMgr())) forms->ClosePageForms(m_pPage);
  // Object edits are written to the page's content first, because the reload builds the objects
  // anew and edits held only in memory would be lost.
  m_pPage->GenerateContent();
  WriteBox(m_pPage, "CropBox", m_model.ContentBox());
  WriteBox(m_pPage, "MediaBox", m_model.PageBox());
  m_pPage->SetRotation(m_model.Rotation());
  // Reloading comes after the boxes and the rotation, so that the page is rebuilt with the new
  // values.
  m_pPage->Reload();
  if (document) document->SetModified(true);
}

// The "Page" rows.
CKWE_PropertyGrid* CKWE_LayoutEditor::PageGrid() {
  CKWE_ToolMgr* mgr = m_pOwner ? m_pOwner->GetToolMgr() : nullptr;
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(mgr ? mgr->m_pPropertyWnd : nullptr);
  return window ? dynamic_cast<CKWE_PropertyGrid*>(window->m_layerTab.FindLayer(L"Page")) : nullptr;
}

// With all false only the rows of the current operation are renewed, as a drag or a click changes
// no others. Each row is set without repainting, and the grid is repainted once at the end.
void CKWE_LayoutEditor::RefreshPageRows(bool all) {
  CKWE_PropertyGrid* grid = PageGrid();
  if (!grid) return;
  auto set = [&](const char* row, double value) { SetRowNumber(grid, row, value, FALSE); };
  if (all || m_nOperation == KWE_LAYOUT_FREE_ROTATE) {
    const char* row = "Page Rotate";
    // Rotation() serves as the index of the option to show. If the row does not exist yet,
    // SetListItem fails and the row is added, disabled.
    if (!grid->SetListItem(2, row, kRotations, m_model.Rotation(), grid->IsItemEnabled(row),
                           "Clockwise", grid->GetItemButtons(row), grid->GetItemPane(row), FALSE))
      grid->AddListItem(2, row, kRotations, m_model.Rotation(), KWE_PROPERTY_DISABLED, "Clockwise",
                        0, nullptr, FALSE);
  }
  const KWE_LayoutBox& page = m_model.PageBox();
  const KWE_LayoutBox& content = m_model.ContentBox();
  if (all || m_nOperation == KWE_LAYOUT_PAGE_SIZE) {
    set("Width (Page Size)", page.Width());
    set("Height (Page Size)", page.Height());
  }
  if (all || m_nOperation == KWE_LAYOUT_CLIP_CONTENT) {
    set("Left (Content Size)", content.llx);
    set("Bottom (Content Size)", content.lly);
    set("Width (Content Size)", content.Width());
    set("Height (Content Size)", content.Height());
  }
  grid->Invalidate(TRUE);
}

int32_t CKWE_LayoutEditor::OnPageLayerChanged(KWE_PropertyChange* change, void* userData,
                                              int32_t*) {
  // userData must be the layout editor itself; the destructor has the tool release the layer so
  // that no call arrives with a dead one.
  auto* editor = static_cast<CKWE_LayoutEditor*>(userData);
  return editor && change ? editor->OnRowChanged(change) : 0;
}

// Puts a value from the property grid into the model and lays out the preview anew. The result is
// 0 for a change without grid or name, otherwise 1; a row with an unknown name changes nothing.
int CKWE_LayoutEditor::OnRowChanged(KWE_PropertyChange* change) {
  if (!change->grid || !change->name) return 0;
  const std::string row = change->name;
  if (row == "Page Rotate") {
    // A list choice counts in quarter turns, so option 3 gives 270; without an option the text is
    // read as degrees. All rows are refreshed, since the current operation may not be rotation.
    m_model.SetRotationDegrees(change->option >= 0 ? change->option * 90 : std::atoi(change->value));
    RefreshPageRows(true);
  } else {
    // A missing value counts as 0, and so does text that does not begin with a number.
    const double typed = change->value ? std::strtod(change->value, nullptr) : 0;
    double shown = typed;
    if (row == "Width (Page Size)") shown = m_model.SetPageWidth(typed);
    else if (row == "Height (Page Size)") shown = m_model.SetPageHeight(typed);
    else if (row == "Left (Content Size)") shown = m_model.SetContentLeft(typed);
    else if (row == "Bottom (Content Size)") shown = m_model.SetContentBottom(typed);
    else if (row == "Width (Content Size)") shown = m_model.SetContentWidth(typed);
    else if (row == "Height (Content Size)") shown = m_model.SetContentHeight(typed);
    else return 1;
    // The setter's result goes back into the row, so the user sees the number the model returned,
    // which may differ from the one typed.
    SetRowNumber(change->grid, change->name, shown, TRUE);
  }
  Relayout(false);
  Invalidate();
  return 1;
}
