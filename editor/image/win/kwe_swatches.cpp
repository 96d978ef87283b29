/*
 * Draws a pair of overlapping colour swatches with plain GDI calls and runs the colour dialog that
 * changes a colour. The rectangles come from two child controls looked up by id and go to the
 * drawing routine together with the colours. Each swatch is filled first and framed afterwards, so
 * that its lines stay visible on the fill.
 */
#include "editor/image/win/kwe_swatches.h"

#include "classlib/common_dialogs.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

RECT ChildRect(HWND parent, int id) {
  RECT r{};
  HWND child = ::GetDlgItem(parent, id);
  if (!child) return r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Fill(HDC dc, const int r[4], COLORREF color) {
  KWE_FillRect(dc, RECT{r[0], r[1], r[2], r[3]}, color);
}

// The back frame, inset by i pixels, leaving the top-left corner open.
void OpenFrame(HDC dc, const int r[4], int i, COLORREF color) {
  // FillRect leaves out a rectangle's right and bottom edge, hence the - 1: a box from 10 to 30
  // with i = 0 is framed from 10 to 29, and its line starts and ends 5 pixels away from the open
  // corner.
  const int l = r[0] + i, t = r[1] + i, rr = r[2] - 1 - i, b = r[3] - 1 - i;
  const POINT points[] = {{r[0] + 5, t}, {rr, t}, {rr, b}, {l, b}, {l, r[1] + 5}};
  KWE_Polyline(dc, points, 5, color);
}

void ClosedFrame(HDC dc, const int r[4], int i, COLORREF color) {
  const int l = r[0] + i, t = r[1] + i, rr = r[2] - 1 - i, b = r[3] - 1 - i;
  const POINT points[] = {{l, t}, {rr, t}, {rr, b}, {l, b}, {l, t}};
  KWE_Polyline(dc, points, 5, color);
}

}  // namespace

void KWE_FillRect(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

void KWE_Polyline(HDC dc, const POINT* points, int count, COLORREF color) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, color);
  // The old pen goes back before the deletion, because a pen still selected into a DC cannot be
  // deleted.
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::Polyline(dc, points, count);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

KWE_SwatchRects KWE_SwatchRectsOf(HWND parent, int frontId, int backId) {
  const RECT f = ChildRect(parent, frontId), b = ChildRect(parent, backId);
  return KWE_SwatchRects{{f.left, f.top, f.right, f.bottom}, {b.left, b.top, b.right, b.bottom}};
}

void KWE_DrawSwatches(HDC dc, const KWE_SwatchRects& rects, const KWE_SwatchColors& colors) {
  if (!dc) return;
  // Back before front: where the two overlap, the front swatch must cover the back one.
  Fill(dc, rects.back, colors.back);
  OpenFrame(dc, rects.back, 0, colors.backEdge);
  OpenFrame(dc, rects.back, 1, kWhite);
  Fill(dc, rects.front, colors.front);
  ClosedFrame(dc, rects.front, 0, colors.frontEdge);
  ClosedFrame(dc, rects.front, 1, kWhite);
}

bool KWE_ChooseSwatchColor(HWND parent, COLORREF* color) {
  CColorDialog dialog(*color, CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return false;
  *color = dialog.GetColor();
  return true;
}
