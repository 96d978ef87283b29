/*
 * Pairs each GDI handle with its C++ object through the current thread's handle map. The creation
 * functions hand the system's new handle to Attach, which drops the former handle, stores the new
 * one and registers it. Deletion runs the other way through Detach, so the map entry goes before
 * the handle does.
 */
#include "classlib/gdi_objects.h"

#include <cstdlib>

#include "classlib/afx_globals.h"
#include "classlib/cdc.h"
#include "classlib/thread_state.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

using classlib_detail::CurrentThreadState;

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  return CurrentThreadState().gdiObjects->FromHandle(hObject);
}

void CGdiObject::DeleteTempMap() { CurrentThreadState().gdiObjects->DeleteTemporary(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  // A failed creation arrives here as null and leaves the handle already held untouched.
  if (!hObject) return FALSE;
  DeleteObject();  // an object holds one handle: a second creation replaces the first
  m_hObject = hObject;
  CurrentThreadState().gdiObjects->SetPermanent(hObject, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) CurrentThreadState().gdiObjects->RemovePermanent(h);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  // The map entry must go first: GDI may reuse a freed handle value, and a stale entry would then
  // lead to this object.
  HGDIOBJ h = Detach();
  return h ? ::DeleteObject(h) : FALSE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       const WCHAR* pszFacename) {
  return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                              bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                              nQuality, nPitchAndFamily, pszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, const WCHAR* pszFaceName, CDC* pDC) {
  LOGFONTW lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, pszFaceName ? pszFaceName : L"", LF_FACESIZE);
  // Only a screen DC obtained here is released below; the caller's stays with the caller.
  HDC screen = pDC ? nullptr : ::GetDC(nullptr);
  HDC dc = pDC ? pDC->m_hAttribDC : screen;
  // Tenths of a point to logical units: points are 1/72 inch.
  POINT height = {0, ::MulDiv(::GetDeviceCaps(dc, LOGPIXELSY), nPointSize, 720)};
  // DPtoLP converts positions, so a shifted origin would distort the height; subtracting the
  // converted origin leaves a pure distance.
  POINT origin = {0, 0};
  ::DPtoLP(dc, &height, 1);
  ::DPtoLP(dc, &origin, 1);
  // Negative asks for character height, not cell height; abs covers mapping modes whose y axis
  // points up. At 96 dpi in MM_TEXT, nPointSize 90 gives 96 * 90 / 720 = 12, so lfHeight is -12.
  lf.lfHeight = -std::abs(height.y - origin.y);
  if (screen) ::ReleaseDC(nullptr, screen);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(const WCHAR* pszResourceName) {
  return Attach(::LoadBitmapW(AfxResourceHandle(), pszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

CSize CBitmap::GetBitmapDimension() const {
  SIZE s = {0, 0};
  ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
  return s;
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC) {
  return Attach(::CreateHalftonePalette(pDC ? pDC->m_hDC : nullptr));
}

int CPalette::GetEntryCount() const {
  WORD n = 0;
  // For a palette GetObject stores the entry count as a WORD; a failed call gives 0.
  return GetObject(sizeof(n), &n) ? n : 0;
}
