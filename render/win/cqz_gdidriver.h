// The common base of the GDI display and printer drivers: device
// capabilities, the device context's state stack, clips by paths, paths
// with GDI pens and brushes (or GDI+ when it is available), rectangles,
// one-pixel lines and the DIB output the subclasses share. And the factory
// that picks the driver of a device context.
#pragma once

#include <windows.h>

#include "render/ge/iqz_devicedriver.h"

class CQZ_Bitmap;

// GDI keeps coordinates in 28 bits; device values are held within this.
constexpr int QZ_GDI_MAX_COORD = 1 << 26;

class CQZ_GdiDriver : public IQZ_DeviceDriver {
 public:
  // The device context stays the caller's. Sets its stretch mode.
  CQZ_GdiDriver(HDC hdc, int device_class);

  int GetDeviceCaps(int id) const override;
  void SaveState() override;
  void RestoreState(bool keep_saved) override;
  int SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                      int fill_mode) override;
  int SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                        const CQZ_StrokeStyle* style) override;
  int DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
               const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
               int fill_mode) override;
  int FillRect(const CQZ_RectI& rect, uint32_t argb) override;
  int DrawCosmeticLine(float x1, float y1, float x2, float y2, uint32_t argb) override;
  int GetClipBox(CQZ_RectI* rect) override;

  // The device context's clip region (the caller's to delete), or null
  // when it has none.
  virtual HRGN GetClipRgn();
  virtual int SelectClipRgn(HRGN region);
  virtual int DeleteGdiObject(HGDIOBJ object);

  HDC GetDC() const { return m_hDC; }

 protected:
  // The source rectangle of a plain bitmap unscaled at (left, top); false
  // when the copy a printer needs cannot be made.
  bool GdiSetDIBits(const CQZ_Bitmap* bitmap, const CQZ_RectI& source, int left, int top);
  // The whole bitmap stretched into the rectangle, as a bottom-up DIB.
  bool GdiStretchDIBits(const CQZ_Bitmap* bitmap, int left, int top, int width, int height,
                        int flags);
  // The segment cut to the device area, with the pen already selected.
  void DrawClippedLine(float x1, float y1, float x2, float y2);

  HDC m_hDC;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBitsPerPixel = 0;
  int m_nDeviceClass;
  int m_nRenderCaps;
};

// The GDI pen of a stroke style under the matrix, and a solid brush.
HPEN QZ_CreateGdiPen(const CQZ_StrokeStyle* style, const CQZ_AffineMatrix* matrix, uint32_t argb);
HBRUSH QZ_CreateGdiBrush(uint32_t argb);
// Leaves the path, mapped by the matrix and rounded to pixels, as the
// device context's current path. A figure always begins with a move; a
// Bezier triple cut short by the end is dropped.
void QZ_BuildGdiPath(HDC hdc, const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix);

// The PostScript language level of a printer, 0 when it is none; switches a
// PostScript printer driver to GDI-centric mode on the way.
int QZ_GetPostScriptLevel(HDC hdc);
// The driver of a device context: the display driver for screens and memory
// contexts, the PostScript driver for PostScript printers, else the GDI
// printer driver. Owned by the caller; null when memory is short.
IQZ_DeviceDriver* QZ_CreateHdcDriver(HDC hdc);
