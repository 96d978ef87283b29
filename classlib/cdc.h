// Device contexts. CDC owns a DC it created (CreateCompatibleDC) and
// deletes it; CPaintDC, CClientDC and CWindowDC get and release the DC of
// a window for their lifetime. Selecting a typed object returns the
// previously selected one as a (possibly temporary) object.
#pragma once

#include "classlib/cstring.h"
#include "classlib/gdi_objects.h"

// The object holds one DC at a time. Attach sets m_hDC and m_hAttribDC together, and Detach clears
// both along with m_bOwnsDC. Drawing goes to m_hDC; device capabilities and coordinate conversions
// are asked of m_hAttribDC.
class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC() = default;
  ~CDC() override;

  HDC m_hDC = nullptr;        // the output DC
  HDC m_hAttribDC = nullptr;  // the DC queried for attributes (the same here)
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }

  // Looks in the calling thread's map. The object may be a temporary one, so use it at once rather
  // than storing it.
  static CDC* FromHandle(HDC hDC);
  static void DeleteTempMap();
  BOOL Attach(HDC hDC);
  HDC Detach();
  // For DCs that were created; one obtained from a window has to go back through ReleaseDC or
  // EndPaint.
  BOOL DeleteDC();
  // A null pDC gives a memory DC that matches the screen. A new memory DC holds a 1 by 1
  // monochrome bitmap, so select a bitmap of the needed size before drawing.
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL CreateDC(const WCHAR* pszDriver, const WCHAR* pszDevice, const WCHAR* pszOutput,
                const DEVMODEW* pInit);
  BOOL CreateIC(const WCHAR* pszDriver, const WCHAR* pszDevice, const WCHAR* pszOutput,
                const DEVMODEW* pInit);
  // Returns the saved level for RestoreDC, or 0 on failure.
  int SaveDC() { return ::SaveDC(m_hDC); }
  // Also discards levels saved after nSavedDC; -1 restores the latest one.
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
  int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }
  CWnd* GetWindow() const;

  // Selection.
  CPen* SelectObject(CPen* p) { return static_cast<CPen*>(SelectGdiObject(p)); }
  // The cast holds because GDI returns the replaced object, which is of the same kind, here a
  // brush. Select that one again before deleting your own, since an object still selected in a DC
  // must not be deleted.
  CBrush* SelectObject(CBrush* p) { return static_cast<CBrush*>(SelectGdiObject(p)); }
  CFont* SelectObject(CFont* p) { return static_cast<CFont*>(SelectGdiObject(p)); }
  // Works on memory DCs only, and a bitmap can be in one DC at a time.
  CBitmap* SelectObject(CBitmap* p) { return static_cast<CBitmap*>(SelectGdiObject(p)); }
  CGdiObject* SelectObject(CGdiObject* p) { return SelectGdiObject(p); }
  // Regions differ: the result is the kind of clip region, not an earlier object, and null removes
  // the clipping.
  int SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }
  HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
  CGdiObject* SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex)));
  }
  // pPalette must not be null here, unlike in SelectObject. The colours take effect with
  // RealizePalette.
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  CFont* GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
  }
  CBitmap* GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
  }

  // Clipping.
  int SelectClipRgn(CRgn* pRgn) {
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(*pRgn) : nullptr);
  }
  // nMode combines the region with the current clip; null is valid only with RGN_COPY, where it
  // removes the clip.
  int SelectClipRgn(CRgn* pRgn, int nMode) {
    return ::ExtSelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(*pRgn) : nullptr, nMode);
  }
  // Can only shrink the clip: 0 to 100 cut with 50 to 150 leaves 50 to 100.
  int IntersectClipRect(int l, int t, int r, int b) {
    return ::IntersectClipRect(m_hDC, l, t, r, b);
  }
  int IntersectClipRect(const RECT* r) {
    return IntersectClipRect(r->left, r->top, r->right, r->bottom);
  }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(const RECT* r) {
    return ExcludeClipRect(r->left, r->top, r->right, r->bottom);
  }
  int GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(const RECT* r) const { return ::RectVisible(m_hDC, r); }

  // Attributes and coordinates.
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
  int SetBkMode(int nMode) { return ::SetBkMode(m_hDC, nMode); }
  int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
  UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
  int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
  int SetPolyFillMode(int nMode) { return ::SetPolyFillMode(m_hDC, nMode); }
  int SetStretchBltMode(int nMode) { return ::SetStretchBltMode(m_hDC, nMode); }
  int SetMapMode(int nMode) { return ::SetMapMode(m_hDC, nMode); }
  int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;
  CPoint OffsetViewportOrg(int x, int y);
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const;
  // Has an effect only in MM_ISOTROPIC and MM_ANISOTROPIC mode; in the former, set the window
  // extent first.
  CSize SetViewportExt(int cx, int cy);
  CSize SetWindowExt(int cx, int cy);
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  void LPtoDP(POINT* p, int n = 1) const { ::LPtoDP(m_hAttribDC, p, n); }
  // A RECT is laid out as two POINTs, so both corners convert in one call. With MM_TEXT and a
  // viewport origin of (10, 20), {0, 0, 5, 5} becomes {10, 20, 15, 25}. Where the mapping flips an
  // axis, the result can have its top greater than its bottom.
  void LPtoDP(RECT* r) const { LPtoDP(reinterpret_cast<POINT*>(r), 2); }
  void DPtoLP(POINT* p, int n = 1) const { ::DPtoLP(m_hAttribDC, p, n); }
  void DPtoLP(RECT* r) const { DPtoLP(reinterpret_cast<POINT*>(r), 2); }

  // Lines and shapes.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // The end point itself is not painted: from (0, 0) to (10, 0) covers x 0 to 9. It becomes the
  // current position.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n); }
  BOOL Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n); }
  BOOL PolyPolygon(const POINT* p, const int* counts, int n) {
    return ::PolyPolygon(m_hDC, p, counts, n);
  }
  // n is 3 per curve plus the start point: 4, 7, 10.
  BOOL PolyBezier(const POINT* p, int n) { return ::PolyBezier(m_hDC, p, static_cast<DWORD>(n)); }
  // Starts at the current position, so n is a multiple of 3, and moves it to the last point.
  BOOL PolyBezierTo(const POINT* p, int n) {
    return ::PolyBezierTo(m_hDC, p, static_cast<DWORD>(n));
  }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) {
    return ::RoundRect(m_hDC, l, t, r, b, w, h);
  }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, l, t, r, b, x3, y3, x4, y4);
  }
  BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, l, t, r, b, x3, y3, x4, y4);
  }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }

  // Areas.
  void FillRect(const RECT* r, CBrush* pBrush) { ::FillRect(m_hDC, r, *pBrush); }
  void FrameRect(const RECT* r, CBrush* pBrush) { ::FrameRect(m_hDC, r, *pBrush); }
  void InvertRect(const RECT* r) { ::InvertRect(m_hDC, r); }
  void FillSolidRect(const RECT* r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  // BF_ADJUST in nFlags shrinks r to the area inside the edge, hence the non-const pointer.
  BOOL DrawEdge(RECT* r, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, r, nEdge, nFlags); }
  BOOL DrawFrameControl(RECT* r, UINT nType, UINT nState) {
    return ::DrawFrameControl(m_hDC, r, nType, nState);
  }
  // Drawn by XOR, so a second call with the same rectangle removes it.
  void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
  BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
  BOOL DrawIcon(POINT p, HICON hIcon) { return DrawIcon(p.x, p.y, hIcon); }
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, *pRgn, *pBrush); }
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int w, int h) {
    return ::FrameRgn(m_hDC, *pRgn, *pBrush, w, h);
  }
  BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, *pRgn); }

  // Text.
  BOOL TextOut(int x, int y, const WCHAR* psz, int nCount) {
    return ::TextOutW(m_hDC, x, y, psz, nCount);
  }
  BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, s, s.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT nOptions, const RECT* r, const WCHAR* psz, UINT nCount,
                  const int* pDx) {
    return ::ExtTextOutW(m_hDC, x, y, nOptions, r, psz, nCount, pDx);
  }
  BOOL ExtTextOut(int x, int y, UINT nOptions, const RECT* r, const CString& s, const int* pDx) {
    return ExtTextOut(x, y, nOptions, r, s, static_cast<UINT>(s.GetLength()), pDx);
  }
  // DT_CALCRECT in nFormat draws nothing and sizes r to the text; nCount -1 means a
  // null-terminated string.
  int DrawText(const WCHAR* psz, int nCount, RECT* r, UINT nFormat) {
    return ::DrawTextW(m_hDC, psz, nCount, r, nFormat);
  }
  int DrawText(const CString& s, RECT* r, UINT nFormat) {
    return DrawText(s, s.GetLength(), r, nFormat);
  }
  CSize GetTextExtent(const WCHAR* psz, int nCount) const;
  CSize GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
  CSize GetOutputTextExtent(const WCHAR* psz, int nCount) const;
  CSize GetOutputTextExtent(const CString& s) const {
    return GetOutputTextExtent(s, s.GetLength());
  }
  BOOL GetTextMetrics(TEXTMETRICW* p) const { return ::GetTextMetricsW(m_hAttribDC, p); }
  int GetTextFace(int nCount, WCHAR* psz) const { return ::GetTextFaceW(m_hAttribDC, nCount, psz); }

  // Bitmaps.
  BOOL BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, DWORD dwRop) {
    // A null pSrc suits raster operations that use no source, such as BLACKNESS.
    return ::BitBlt(m_hDC, x, y, w, h, pSrc ? pSrc->m_hDC : nullptr, xSrc, ySrc, dwRop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, int wSrc, int hSrc,
                  DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, w, h, pSrc ? pSrc->m_hDC : nullptr, xSrc, ySrc, wSrc, hSrc,
                        dwRop);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, w, h, dwRop);
  }

  // The 50% grey pattern of drag outlines (one brush for the process).
  static CBrush* GetHalftoneBrush();
  // Moves a drag outline: the frame of lpRectLast (sizeLast thick, drawn
  // before with pBrushLast) is inverted away, then the frame of lpRect
  // (size thick) inverted in with pBrush. Null brushes are the halftone
  // brush; a null or empty rectangle draws nothing.
  void DrawDragRect(const RECT* lpRect, SIZE size, const RECT* lpRectLast, SIZE sizeLast,
                    CBrush* pBrush = nullptr, CBrush* pBrushLast = nullptr);

 protected:
  CGdiObject* SelectGdiObject(CGdiObject* pObject);
  BOOL m_bOwnsDC = FALSE;  // created here: deleted with the object
};

// Only for use while handling WM_PAINT: BeginPaint in the constructor validates the update region,
// and the destructor's EndPaint closes the painting.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;

 protected:
  // Kept for EndPaint, so the destructor does not depend on the CWnd.
  HWND m_hWnd;
};

class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);  // a null window gives the screen's DC
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// Covers the whole window, with caption and borders; (0, 0) is the window's corner rather than the
// client area's.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
