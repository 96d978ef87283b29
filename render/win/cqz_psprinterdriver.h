// The driver of PostScript printers: every drawing operation becomes
// PostScript from the generator, sent to the printer in pass-through
// escapes in its device pixel space (the printer driver has been switched
// to GDI-centric mode). The page starts with the device context's clip
// region as its first clip.
#pragma once

// The generator comes before the Windows headers, whose DrawText macro
// would rename its text operation.
#include "render/ps/cqz_psgenerator.h"
#include "render/ps/cqz_psoutput.h"

#include <windows.h>

#include "render/ge/iqz_devicedriver.h"

// Bytes of PostScript one PASSTHROUGH escape carries after its 16-bit count.
constexpr int QZ_PASSTHROUGH_CHUNK = 1024;

// PostScript text through PASSTHROUGH escapes of the device context.
class CQZ_PSPassThroughOutput : public CQZ_PSOutput {
 public:
  explicit CQZ_PSPassThroughOutput(HDC hdc) : m_hDC(hdc) {}
  // False when an escape was refused: the spooler did not take the data.
  bool Write(const char* data, int length) override;

 protected:
  // One escape: a 16-bit little-endian count, then the bytes.
  virtual bool SendEscape(const char* buffer, int size);

 private:
  HDC m_hDC;  // not owned
};

class CQZ_PSPrinterDriver : public IQZ_DeviceDriver {
 public:
  CQZ_PSPrinterDriver() = default;
  ~CQZ_PSPrinterDriver() override;

  // Reads the printer's size and resolution, sends through pass-through
  // escapes (or through the given output, owned from here on) and starts
  // with the device context's clip region.
  void Init(HDC hdc, int level, CQZ_PSOutput* output = nullptr);
  // The spooler refused data: the page is lost and the job should fail.
  bool HasFailed() const { return m_gen.HasFailed(); }

  int GetDeviceCaps(int id) const override;
  int StartRendering() override;
  void EndRendering() override;
  void SaveState() override;
  void RestoreState(bool keep_saved) override;
  int SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                      int fill_mode) override;
  int SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                        const CQZ_StrokeStyle* style) override;
  int DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
               const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
               int fill_mode) override;
  int GetClipBox(CQZ_RectI* rect) override;
  int SetBitmap(const CQZ_BitmapSource* source, uint32_t argb, const CQZ_RectI& src_rect, int left,
                int top, int blend_mode) override;
  int StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left, int top, int width,
                    int height, const CQZ_RectI& clip, int flags) override;
  int StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                  const CQZ_AffineMatrix& matrix, int flags, IQZ_DeviceBitmapJob** job) override;
  int DrawDeviceText(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font,
                     CQZ_GlyphCacheMgr* cache, const CQZ_AffineMatrix* matrix, float font_size,
                     uint32_t argb) override;

 private:
  void ApplyClipRegion();

  HDC m_hDC = nullptr;  // not owned
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBitsPerPixel = 0;
  int m_nHorzSizeMM = 0;
  int m_nVertSizeMM = 0;
  CQZ_PSOutput* m_pOutput = nullptr;  // owned
  CQZ_PSGenerator m_gen;
};
