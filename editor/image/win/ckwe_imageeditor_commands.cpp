// The image editor's commands (undo, delete and cut, copy and paste, flips,
// channel scales, filters, replace and save) and its view (paint, the
// enlarged view, zoom layout, scrolling and the wheel).
#include <algorithm>

#include "classlib/cdc.h"
#include "editor/image/ckwe_imageselectionitem.h"
#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagelimits.h"
#include "editor/image/kwe_imageview.h"
#include "editor/image/win/ckwe_imageeditor.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/kwe_imagefiles.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "render/win/qz_dibinterop.h"

namespace {

constexpr COLORREF kSurround = 0xC0C0C0;

// The filters of the Filter menu on a layer within the selection.
void RunFilter(UINT id, CKWE_ImageLayer* layer, CKWE_RasterSelection* sel) {
  // An id without a case here leaves the layer as it is.
  switch (id) {
    case ID_IMAGE_FILTER_DODGE: layer->Dodge(2.2f, sel); break;
    case ID_IMAGE_FILTER_VIVIFY: layer->Vivify(1.5f, 20.0f, sel); break;
    case ID_IMAGE_FILTER_GREYEN: layer->Greyen(sel); break;
    case ID_IMAGE_FILTER_SOFTNESS: layer->Soften(sel); break;
    case ID_IMAGE_FILTER_SHARPEN: layer->Sharpen(0.6f, sel); break;
    case ID_IMAGE_FILTER_BINARIZE: layer->Binarize(sel); break;
    case ID_IMAGE_FILTER_CONVEX: layer->Convex(sel); break;
    case ID_IMAGE_FILTER_CONCAVE: layer->Concave(sel); break;
    case ID_IMAGE_FILTER_OPPOSITE: layer->Opposite(sel); break;
    case ID_IMAGE_FILTER_DECEPTIVE: layer->DeceptiveColor(sel); break;
    default: break;
  }
}

// Draws the whole bitmap unscaled with its top left corner at x, y. Either may be negative when
// the view is scrolled, and GDI then clips what falls outside the window.
void DrawBitmapAt(HDC dc, const CQZ_Bitmap* bitmap, int x, int y) {
  if (!dc || !bitmap || !bitmap->GetBuffer()) return;
  QZ_BitmapInfo info;
  QZ_BuildBitmapInfo(bitmap, &info);
  ::SetDIBitsToDevice(dc, x, y, bitmap->GetWidth(), bitmap->GetHeight(), 0, 0, 0,
                      bitmap->GetHeight(), bitmap->GetBuffer(),
                      reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

}  // namespace

// Commands.

void CKWE_ImageEditor::UndoCommand() {
  // When there is no step to take back, nothing is redrawn. Otherwise the enlarged copy has to be
  // rebuilt in the zoomed view, because it holds pixels of its own; at 1:1 DrawImage reads the
  // working layer directly.
  if (!UndoStep()) return;
  UpdateHistogram();
  DrawImage(m_nZoom ? 1 : 0);
  m_pCanvas->Invalidate(FALSE);
}

void CKWE_ImageEditor::RedoCommand() {
  if (!RedoStep()) return;
  UpdateHistogram();
  DrawImage(m_nZoom ? 1 : 0);
  m_pCanvas->Invalidate(FALSE);
}

void CKWE_ImageEditor::ClearSelectionCommand(int copyFirst, int background, int silent) {
  if (!Working()) return;
  const KWE_ImageSettings& s = Settings();
  // The copy comes first, while the selected pixels are still there to be copied.
  if (copyFirst && Selection()->IsActive()) CopySelection();
  const bool done = ClearSelection(background ? s.background : s.foreground, silent != 0);
  SyncDocumentModified();
  if (!done) {
    ::MessageBoxW(m_pCanvas->m_hWnd, L"Sorry, you didn't select a region!", L"Pagewright", MB_OK);
    return;
  }
  UpdateHistogram();
  DrawImage(m_nZoom ? 1 : 0);
  m_pCanvas->Invalidate(FALSE);
}

void CKWE_ImageEditor::CopySelection() {
  if (!Working()) return;
  CKWE_RasterSelection* sel = Selection();
  if (sel->IsActive()) {
    const bool floating = HasFloating();
    if (!floating) {
      // A selection on the image itself may reach past its edges, so it is cut to the image as the
      // view shows it before the pixels are read. A floating layer is copied with its selection
      // untouched.
      sel->ClipToImage(ViewWidth(), ViewHeight(), m_nScrollX, m_nScrollY, m_nZoom != 0);
    }
    KWE_CopyLayerToClipboard(floating ? *Floating() : *Working(), sel, floating);
  } else {
    KWE_CopyLayerToClipboard(*Working(), nullptr, false);
  }
  // The record lives in the tool, and PasteFromClipboard hands the same one to PlacePastedFloating
  // when it places the pasted layer.
  RememberCopy(&m_pTool->Copied());
}

void CKWE_ImageEditor::PasteFromClipboard() {
  if (!Working() || !KWE_ClipboardHasDIB()) return;
  std::unique_ptr<CQZ_Bitmap> bitmap(KWE_PasteBitmapFromClipboard());
  // The undo step is pushed before the floating layer is set, so a failed push leaves the image
  // unchanged.
  if (!bitmap || !PushUndo()) return;
  if (!SetFloatingBitmap(*bitmap)) return;
  CommitStroke();
  UpdateHistogram();
  // Placing the pasted layer also decides which tool is to be current afterwards, so the switch
  // follows it.
  const int tool = PlacePastedFloating(&m_pTool->Copied(), Settings().current_tool, View(),
                                       Settings().layer);
  SwitchTool(tool);
  DrawImage(m_nZoom ? 1 : 0);
  MarkModified();
  StartAnts();
}

void CKWE_ImageEditor::Deselect() {
  if (Selection()) Selection()->Clear();
  DrawImage(0);
  m_pCanvas->Invalidate(FALSE);
  m_bMoving = false;
}

void CKWE_ImageEditor::FlipCommand(bool vertical) {
  if (!Flip(vertical, Settings().layer)) return;
  UpdateHistogram();
  DrawImage(m_nZoom ? 1 : 0);
  MarkModified();
  m_pCanvas->Invalidate(FALSE);
}

void CKWE_ImageEditor::ScaleChannel(int channel, int percent) {
  // Channel 0 is red, 1 green and 2 blue; with any other number the operation changes no pixels.
  auto op = [channel, percent](CKWE_ImageLayer* layer, CKWE_RasterSelection* sel) {
    if (channel == 0) layer->ScaleRed(percent, sel);
    if (channel == 1) layer->ScaleGreen(percent, sel);
    if (channel == 2) layer->ScaleBlue(percent, sel);
  };
  if (!ApplyPixelCommand(op, Settings().layer)) return;
  UpdateHistogram();
  DrawImage(m_nZoom ? 1 : 0);
  MarkModified();
}

void CKWE_ImageEditor::ApplyFilter(UINT id) {
  auto op = [id](CKWE_ImageLayer* layer, CKWE_RasterSelection* sel) { RunFilter(id, layer, sel); };
  if (!ApplyPixelCommand(op, Settings().layer)) return;
  UpdateHistogram();
  DrawImage(m_nZoom ? 1 : 0);
  MarkModified();
  m_pCanvas->Invalidate(FALSE);
}

BOOL CKWE_ImageEditor::OnEditorCommand(UINT id) {
  // This is a plain range test, so the filter ids must stay consecutive, with Dodge the lowest and
  // Deceptive the highest. FALSE tells the caller that the command was not handled here.
  if (id < ID_IMAGE_FILTER_DODGE || id > ID_IMAGE_FILTER_DECEPTIVE) return FALSE;
  ApplyFilter(id);
  return TRUE;
}

int CKWE_ImageEditor::ReplaceImageFromFile() {
  std::unique_ptr<CQZ_Bitmap> bitmap(KWE_ChooseImageFile(m_pCanvas->m_hWnd));
  // Without a chosen bitmap or an image object the user is not asked anything, and 0 reports that
  // nothing was replaced.
  if (!bitmap || !m_pItem) return 0;
  CString question;
  question.LoadString(IDS_IMAGE_ASK_REPLACE);
  if (::MessageBoxW(m_pCanvas->m_hWnd, question, L"Pagewright", MB_YESNO) != IDYES) return 0;
  // Nothing changes unless the editor can take the new image.
  if (!KWE_IsImageSizeAllowed(bitmap->GetWidth(), bitmap->GetHeight()) ||
      !m_pItem->WriteBack(bitmap.get(), m_pPage)) {
    ::MessageBoxW(m_pCanvas->m_hWnd, KWE_IMAGE_TOO_BIG_TEXT, L"Pagewright", MB_OK);
    return 0;
  }
  // The bitmap is freed here, after the write and before the reload, so nothing below may use it.
  bitmap.reset();
  // The editor is loaded again from the same object, which by now holds the new pixels; that is
  // why WriteBack has to come before Load.
  if (!Load(m_pItem, m_pCanvas, m_pTool)) {
    // The editor still shows the pixels it had: the object gets them back.
    if (AsLoaded()) m_pItem->WriteBack(AsLoaded()->bitmap, m_pPage);
    return 0;
  }
  // The undo steps belong to the image that was just replaced and cannot be applied to the new
  // one.
  Undo().Clear();
  Undo().m_nLimit = KWE_DEFAULT_UNDO_LIMIT;
  KWE_ImageSettings& s = Settings();
  if (s.current_tool == KWE_ITOOL_ZOOM) s.previous_tool = -1;
  DrawImage(0);
  m_pCanvas->Invalidate(FALSE);
  m_pTool->ShowImageLayer(m_pItem);
  UpdateHistogram();
  // The new pixels are in the document from now on.
  if (m_pItem->m_nNewImageSource == KWE_IMAGE_EXISTING) PageDocumentChanged();
  return 1;
}

void CKWE_ImageEditor::SaveImageFile() {
  if (Working()) KWE_SaveLayerAsBitmap(m_pCanvas->m_hWnd, Working(), Selection());
}

void CKWE_ImageEditor::RecomposeFloating() {
  if (!HasFloating()) return;
  ComposeFloating(Settings().layer);
  DrawImage(m_nZoom ? 1 : 0);
  UpdateHistogram();
}

// Unlike RecomposeFloating this rebuilds the enlarged copy without asking for the zoom, which
// DrawImage ignores at 1:1, and it leaves the histogram alone.
void CKWE_ImageEditor::RefreshFloating() {
  if (!HasFloating() || !Working()) return;
  ComposeFloating(Settings().layer);
  DrawImage(1);
}

void CKWE_ImageEditor::UpdateHistogram() {
  if (m_pTool && Working()) m_pTool->UpdateHistogram(m_pCanvas, Working()->bitmap);
}

int CKWE_ImageEditor::CanCut() { return Selection() && Selection()->IsActive() ? 1 : 0; }

int CKWE_ImageEditor::CanPaste() {
  // Opening fails while another window holds the clipboard open, and pasting is then reported as
  // unavailable. Once opened, the clipboard must be closed again before returning, or other
  // programs could not use it.
  if (!::OpenClipboard(nullptr)) return 0;
  const bool has = ::GetClipboardData(CF_DIB) != nullptr;
  ::CloseClipboard();
  return has ? 1 : 0;
}

// View.

void CKWE_ImageEditor::OnPaint(CDC* dc) {
  HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
  if (!hdc) return;
  int cw = 0, ch = 0;
  ClientSize(&cw, &ch);
  const int saved = ::SaveDC(hdc);
  // At zoom 4 the picture covers just the enlarged region: a region 200 pixels wide takes 800 in
  // the window.
  const int vw = m_nZoom ? m_zoomRect.Width() * 4 : ViewWidth();
  const int vh = m_nZoom ? m_zoomRect.Height() * 4 : ViewHeight();
  // A negative scroll position means that the image is smaller than the window and stands inset: a
  // scroll of -30 puts its left edge at 30.
  const int left = m_nScrollX < 0 ? -m_nScrollX : 0;
  const int top = m_nScrollY < 0 ? -m_nScrollY : 0;
  ::ExcludeClipRect(hdc, left, top, left + vw, top + vh);
  // With the image's rectangle excluded from the clip region, the fill touches just the surround,
  // so the image does not flash grey before it is drawn. RestoreDC then lifts the exclusion;
  // without it the image below would be clipped away.
  HBRUSH grey = ::CreateSolidBrush(kSurround);
  RECT client{0, 0, cw, ch};
  ::FillRect(hdc, &client, grey);
  ::DeleteObject(grey);
  ::RestoreDC(hdc, saved);
  // DrawImage draws into m_hDC, so the paint DC takes its place for the length of this call. The
  // kept DC must be put back, since the paint DC is not valid after painting.
  HDC kept = m_hDC;
  m_hDC = hdc;
  DrawImage(0);
  if (Selection() && Selection()->IsActive()) DrawSelectionMarker();
  m_hDC = kept;
}

// At 1:1 the working layer is drawn directly and rebuild has no effect. At zoom 4 a cached
// enlarged copy of m_zoomRect is drawn, so a caller that has changed the pixels or the region must
// pass a nonzero rebuild, or the old picture stays on screen.
void CKWE_ImageEditor::DrawImage(int rebuild) {
  if (!m_hDC || !Working()) return;
  if (!m_nZoom) {
    DrawBitmapAt(m_hDC, Working()->bitmap, -m_nScrollX, -m_nScrollY);
    return;
  }
  if (rebuild || !m_pEnlarged) {
    delete m_pEnlarged;
    m_pEnlarged = Working()->CreateZoomedCopy(4, m_zoomRect.left, m_zoomRect.top,
                                              m_zoomRect.right, m_zoomRect.bottom);
  }
  // On an axis that scrolls, the enlarged copy already begins at the scrolled position: with
  // m_zoomRect.left at 50, image column 50 is drawn at window x 0. Subtracting the scroll would
  // shift it twice. On the other axis the scroll is the inset of the picture.
  DrawBitmapAt(m_hDC, m_pEnlarged, m_nExtentX > 0 ? 0 : -m_nScrollX,
               m_nExtentY > 0 ? 0 : -m_nScrollY);
}

void CKWE_ImageEditor::ZoomInAt(CPoint p) {
  int cw = 0, ch = 0;
  ClientSize(&cw, &ch);
  const int w = ImageWidth(), h = ImageHeight();
  // An image that fits at 1:1 but not at four times its size will get a scroll bar, whose room is
  // taken off beforehand. An image 300 wide in a client 800 wide gives 300 < 800 < 1200, so the
  // horizontal bar costs height. The second test then works with that reduced height.
  if (w < cw && cw < 4 * w) ch -= KWE_SCROLLBAR_ROOM;
  if (h < ch && ch < 4 * h) cw -= KWE_SCROLLBAR_ROOM;
  // The old copy shows another region. Setting the pointer to null also keeps a draw during the
  // layout from using freed memory.
  delete m_pEnlarged;
  m_pEnlarged = nullptr;
  KWE_ZoomSpan(w, cw, p.x, &m_zoomRect.left, &m_zoomRect.right);
  KWE_ZoomSpan(h, ch, p.y, &m_zoomRect.top, &m_zoomRect.bottom);
  UpdateZoomLayout(1);
}

// The layout and the drawing below read m_nZoom and not the argument, so the two must agree when
// this is called.
void CKWE_ImageEditor::UpdateZoomLayout(int zoom) {
  m_bInLayout = true;
  const int oldX = m_nScrollX, oldY = m_nScrollY;
  // Back at 1:1 the view starts where the enlarged region did.
  if (!zoom) {
    m_nScrollX = m_zoomRect.left;
    m_nScrollY = m_zoomRect.top;
  }
  UpdateScrollBars();
  // The outline is kept in window coordinates, so it moves against the scroll: going from 0 to 50
  // shifts it by -50.
  OffsetOutline(oldX - m_nScrollX, oldY - m_nScrollY);
  // The magic wand works at 1:1 only.
  if (m_pTool) m_pTool->EnableToolButton(KWE_ITOOL_WAND, zoom == 0);
  m_bInLayout = false;
  DrawImage(1);
}

void CKWE_ImageEditor::OffsetOutline(int dx, int dy) {
  if ((dx || dy) && Selection()) Selection()->Offset(dx, dy);
}

void CKWE_ImageEditor::UpdateScrollBars() {
  if (!m_bLoaded || !m_pCanvas || !m_pCanvas->m_hWnd) return;
  // Showing or hiding a scroll bar resizes the client area: the layout is
  // made again for the new size, while the WM_SIZE it sends is ignored.
  const bool nested = m_bInLayout;
  m_bInLayout = true;
  // The first pass may show or hide a bar and so change the client size; the second lays out for
  // the new size. The limit of two keeps a bar that comes and goes from looping forever.
  for (int pass = 0; pass < 2; ++pass) {
    int cw = 0, ch = 0;
    ClientSize(&cw, &ch);
    LayoutScrollBars(cw, ch);
    int now_w = 0, now_h = 0;
    ClientSize(&now_w, &now_h);
    if (now_w == cw && now_h == ch) break;
  }
  m_bInLayout = nested;
}

void CKWE_ImageEditor::LayoutScrollBars(int cw, int ch) {
  const int w = ImageWidth(), h = ImageHeight();
  KWE_AxisLayout x, y;
  if (m_nZoom) {
    x = KWE_LayoutZoomAxis(w, cw, m_zoomRect.left);
    y = KWE_LayoutZoomAxis(h, ch, m_zoomRect.top);
  } else {
    x = KWE_LayoutAxis(w, cw);
    y = KWE_LayoutAxis(h, ch);
    // The old position is kept where it still fits: 500 with an extent of 300 becomes 300, and a
    // negative inset left from a larger window becomes 0. An axis that does not scroll keeps the
    // position that KWE_LayoutAxis gave it.
    if (x.scrolls) x.scroll = std::min(std::max(m_nScrollX, 0), x.extent);
    if (y.scrolls) y.scroll = std::min(std::max(m_nScrollY, 0), y.extent);
  }
  HWND hwnd = m_pCanvas->m_hWnd;
  // The range runs over the image at 1:1, over the whole enlarged view (the
  // image and the client's remainder by 4) at zoom 4.
  auto rangeEnd = [this](int image, int client) {
    // Windows counts the end of the range as part of it and stops the thumb at max - page + 1. At
    // 1:1 an image of 1000 in a client of 400 has the end 999, so the last position is 999 - 400 +
    // 1 = 600, where the image's far edge meets the client's.
    return m_nZoom ? 4 * image + client % 4 : image - 1;
  };
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // An end of 0 makes the range empty, and Windows then hides the bar, which changes the client
  // size that UpdateScrollBars checks.
  info.nMax = x.scrolls ? rangeEnd(w, cw) : 0;
  info.nPage = x.scrolls ? UINT(cw) : 0;
  info.nPos = x.scrolls ? x.scroll : 0;
  ::SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
  info.nMax = y.scrolls ? rangeEnd(h, ch) : 0;
  info.nPage = y.scrolls ? UINT(ch) : 0;
  info.nPos = y.scrolls ? y.scroll : 0;
  ::SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  m_nExtentX = x.extent;
  m_nExtentY = y.extent;
  m_nScrollX = x.scroll;
  m_nScrollY = y.scroll;
}

void CKWE_ImageEditor::OnSize(UINT, int, int) {
  // Sizes caused by the editor's own scroll bars are skipped, since UpdateScrollBars already lays
  // out again for them.
  if (m_bInLayout || !m_bLoaded) return;
  const int oldX = m_nScrollX, oldY = m_nScrollY;
  UpdateScrollBars();
  OffsetOutline(oldX - m_nScrollX, oldY - m_nScrollY);
  DrawImage(m_nZoom);
  if (m_pTool) m_pTool->ShowToolHint();
}

void CKWE_ImageEditor::ScrollBy(bool vertical, int code, int thumb) {
  // Steps are counted in image pixels, while the thumb and the scroll position at zoom 4 are in
  // enlarged ones. A thumb at 400 with the scroll at 200 gives 100 - 50 = 50 image pixels.
  const int s = m_nZoom ? 4 : 1;
  int step = 0;
  switch (code) {
    // The horizontal line and page codes have the same values as these vertical ones, so one
    // switch serves both bars.
    case SB_LINEUP: step = -KWE_SCROLL_LINE; break;
    case SB_LINEDOWN: step = KWE_SCROLL_LINE; break;
    case SB_PAGEUP: step = -KWE_SCROLL_PAGE; break;
    case SB_PAGEDOWN: step = KWE_SCROLL_PAGE; break;
    case SB_THUMBTRACK: step = thumb / s - (vertical ? m_nScrollY : m_nScrollX) / s; break;
    default: DrawImage(m_nZoom); return;
  }
  // This is a reference, so assigning to it below moves the member of the chosen axis.
  int& scroll = vertical ? m_nScrollY : m_nScrollX;
  const int extent = vertical ? m_nExtentY : m_nExtentX;
  if (extent <= 0) return;
  const int old = scroll;
  if (m_nZoom) {
    int cw = 0, ch = 0;
    ClientSize(&cw, &ch);
    int32_t* start = vertical ? &m_zoomRect.top : &m_zoomRect.left;
    int32_t* end = vertical ? &m_zoomRect.bottom : &m_zoomRect.right;
    KWE_ShiftZoomSpan(vertical ? ImageHeight() : ImageWidth(), vertical ? ch : cw, step, start, end);
    // The shifted region decides the position: a start at image pixel 50 becomes 200, held to the
    // extent.
    scroll = std::min(*start * 4, extent);
  } else {
    scroll = KWE_ClampScroll(scroll, step, extent);
  }
  OffsetOutline(vertical ? 0 : old - scroll, vertical ? old - scroll : 0);
  ::SetScrollPos(m_pCanvas->m_hWnd, vertical ? SB_VERT : SB_HORZ, scroll, TRUE);
  DrawImage(m_nZoom);
  m_pCanvas->Invalidate(FALSE);
}

void CKWE_ImageEditor::OnVScroll(UINT code, UINT pos, CScrollBar*) { ScrollBy(true, int(code), int(pos)); }

void CKWE_ImageEditor::OnHScroll(UINT code, UINT pos, CScrollBar*) { ScrollBy(false, int(code), int(pos)); }

int CKWE_ImageEditor::OnMouseWheel(UINT, short delta, CPoint) {
  int cw = 0, ch = 0;
  ClientSize(&cw, &ch);
  // When the full height is visible there is nothing to scroll, and 0 reports the wheel as not
  // used.
  if (ch >= ViewHeight() || m_nExtentY <= 0) return 0;
  const int old = m_nScrollY;
  if (m_nZoom) {
    KWE_ShiftZoomSpan(ImageHeight(), ch, delta == 120 ? -KWE_SCROLL_PAGE : -delta / 4,
                      &m_zoomRect.top, &m_zoomRect.bottom);
    m_nScrollY = std::min(m_zoomRect.top * 4, m_nExtentY);
  } else {
    // Turning the wheel forward gives a positive delta and has to move towards the top, hence the
    // minus sign: 120 takes 120 rows off the position, within the limits.
    m_nScrollY = KWE_ClampScroll(m_nScrollY, -delta, m_nExtentY);
  }
  OffsetOutline(0, old - m_nScrollY);
  ::SetScrollPos(m_pCanvas->m_hWnd, SB_VERT, m_nScrollY, TRUE);
  DrawImage(m_nZoom);
  m_pCanvas->Invalidate(FALSE);
  // Scrolled here: the canvas must not scroll its window contents too.
  return 1;
}
