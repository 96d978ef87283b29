// GDI objects: pens, brushes, fonts, bitmaps, palettes and regions. An
// object owns its handle and deletes it when destroyed unless detached.
// Creation functions return FALSE when the system refuses.
#pragma once

#include "classlib/cobject.h"
#include "classlib/geometry.h"

// Holds at most one handle. The creation functions of the derived classes all end in Attach, so an
// object can be created again: success replaces the old handle, failure keeps it.
class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  CGdiObject() = default;
  // An empty object is fine here, since DeleteObject does nothing for a null handle.
  ~CGdiObject() override { DeleteObject(); }

  // Null when empty. Change it through Attach and Detach so that the thread's handle map stays in
  // step.
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  // The result may be a temporary object that DeleteTempMap discards, so don't keep the pointer.
  static CGdiObject* FromHandle(HGDIOBJ hObject);
  static void DeleteTempMap();
  BOOL Attach(HGDIOBJ hObject);
  // The caller takes over the handle and must delete it; null when there was none.
  HGDIOBJ Detach();
  // Select the object out of every device context first: GDI refuses to delete a pen or brush
  // still in use, and by then this object has already given up the handle.
  BOOL DeleteObject();
  // Returns the number of bytes stored, or 0 on failure. The W form is called, so a font needs a
  // LOGFONTW.
  int GetObject(int nCount, void* pObject) const {
    return ::GetObjectW(m_hObject, nCount, pObject);
  }
  UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
  // Stock objects belong to the system; the later DeleteObject call on one has no effect.
  BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
  BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
};

// Each typed class adds no data to CGdiObject, so a temporary CGdiObject
// serves any of them.
#define PW_GDI_TYPED_HANDLE(Class, Handle)                           \
  operator Handle() const { return static_cast<Handle>(m_hObject); } \
  static Class* FromHandle(Handle h) { return static_cast<Class*>(CGdiObject::FromHandle(h)); }

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  // A constructor can't report failure; test GetSafeHandle for null afterwards.
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  // The typed FromHandle hides the base one and casts without a run-time check; the handle's type
  // is what selects the class.
  PW_GDI_TYPED_HANDLE(CPen, HPEN)
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
  }
  // Makes an extended pen. The style array counts only with PS_USERSTYLE, hence the defaults of 0
  // and null.
  BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                 const DWORD* pStyle = nullptr) {
    return Attach(::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth),
                                 pLogBrush, static_cast<DWORD>(nStyleCount), pStyle));
  }
  BOOL CreatePenIndirect(const LOGPEN* p) { return Attach(::CreatePenIndirect(p)); }
  int GetLogPen(LOGPEN* p) const { return GetObject(sizeof(LOGPEN), p); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  PW_GDI_TYPED_HANDLE(CBrush, HBRUSH)
  BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor) {
    return Attach(::CreateHatchBrush(nIndex, crColor));
  }
  // pBitmap must not be null. The bitmap keeps its own owner; deleting the brush doesn't delete
  // it.
  BOOL CreatePatternBrush(CBitmap* pBitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* p) { return Attach(::CreateBrushIndirect(p)); }
  // A system colour brush is not deleted (the system owns it).
  BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
  int GetLogBrush(LOGBRUSH* p) const { return GetObject(sizeof(LOGBRUSH), p); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  CFont() = default;
  PW_GDI_TYPED_HANDLE(CFont, HFONT)
  BOOL CreateFontIndirect(const LOGFONTW* p) { return Attach(::CreateFontIndirectW(p)); }
  // A positive nHeight is the cell height, a negative one the character height, and 0 selects a
  // default size.
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                  BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                  BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                  const WCHAR* pszFacename);
  // nPointSize is in tenths of a point, for the screen unless pDC is given.
  BOOL CreatePointFont(int nPointSize, const WCHAR* pszFaceName, CDC* pDC = nullptr);
  int GetLogFont(LOGFONTW* p) const { return GetObject(sizeof(LOGFONTW), p); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  CBitmap() = default;
  PW_GDI_TYPED_HANDLE(CBitmap, HBITMAP)
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }
  BOOL LoadBitmap(const WCHAR* pszResourceName);
  // The null instance makes the system look among its own predefined bitmaps, not in the program's
  // resources.
  BOOL LoadOEMBitmap(UINT nIDBitmap) {
    return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(nIDBitmap)));
  }
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* pBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, pBits));
  }
  BOOL CreateBitmapIndirect(const BITMAP* p) { return Attach(::CreateBitmapIndirect(p)); }
  // The format follows what pDC has selected: a new memory DC holds a monochrome bitmap and so
  // yields a monochrome one. Pass the window or screen DC for colour.
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  int GetBitmap(BITMAP* p) const { return GetObject(sizeof(BITMAP), p); }
  // This is the optional size in 0.1 mm units set with SetBitmapDimensionEx, 0 by 0 if never set;
  // GetBitmap gives the pixel size.
  CSize GetBitmapDimension() const;
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  CPalette() = default;
  PW_GDI_TYPED_HANDLE(CPalette, HPALETTE)
  BOOL CreatePalette(const LOGPALETTE* p) { return Attach(::CreatePalette(p)); }
  // pDC may be null, which is passed on as a null DC.
  BOOL CreateHalftonePalette(CDC* pDC);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT nStart, UINT nCount, PALETTEENTRY* p) const {
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStart, nCount, p);
  }
  UINT SetPaletteEntries(UINT nStart, UINT nCount, const PALETTEENTRY* p) {
    return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStart, nCount, p);
  }
};

// SetRectRgn, CombineRgn, CopyRgn and OffsetRgn work on an existing region, so a target needs a
// handle first, for instance from CreateRectRgn(0, 0, 0, 0).
class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  CRgn() = default;
  PW_GDI_TYPED_HANDLE(CRgn, HRGN)
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
  }
  BOOL CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
  }
  BOOL CreateEllipticRgnIndirect(const RECT* r) { return Attach(::CreateEllipticRgnIndirect(r)); }
  // x3 and y3 are the width and height of the corner ellipse, not a third point.
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
  }
  BOOL CreatePolygonRgn(const POINT* p, int nCount, int nMode) {
    return Attach(::CreatePolygonRgn(p, nCount, nMode));
  }
  // nCount is the number of polygons, not of points: with counts {3, 4} it is 2, and p holds 7
  // points.
  BOOL CreatePolyPolygonRgn(const POINT* p, const int* counts, int nCount, int nPolyFillMode) {
    return Attach(::CreatePolyPolygonRgn(p, counts, nCount, nPolyFillMode));
  }
  void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(*this, x1, y1, x2, y2); }
  void SetRectRgn(const RECT* r) { SetRectRgn(r->left, r->top, r->right, r->bottom); }
  // Only b may be null, for RGN_COPY, which ignores it. The result is the region's kind: ERROR (0)
  // means failure, while NULLREGION (1) is a valid empty region.
  int CombineRgn(const CRgn* a, const CRgn* b, int nMode) {
    return ::CombineRgn(*this, *a, b ? static_cast<HRGN>(*b) : nullptr, nMode);
  }
  int CopyRgn(const CRgn* src) { return ::CombineRgn(*this, *src, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* other) const { return ::EqualRgn(*this, *other); }
  int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  int GetRgnBox(RECT* r) const { return ::GetRgnBox(*this, r); }
  // Right and bottom edges lie outside: a region made by CreateRectRgn(0, 0, 10, 10) contains (9,
  // 9) but not (10, 10).
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  // TRUE as soon as some part of the rectangle overlaps the region; it needn't lie wholly inside.
  BOOL RectInRegion(const RECT* r) const { return ::RectInRegion(*this, r); }
};
