/*
 * Forwards drawing calls to a PostScript generator, whose text leaves through an output object as
 * printer escapes. Init must come before any drawing, since it gives the generator its output,
 * level and page size and then sets the first clip. The generator and the output live as long as
 * the driver, and the generator is finished while the output still exists.
 */
#include "render/win/cqz_psprinterdriver.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/cqz_growarray.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_vectorpath.h"

#undef DrawText  // the generator's operation, not the Win32 call

// ExtEscape gives zero or a negative value when the escape is unsupported or fails, so only a
// positive result counts as sent.
bool CQZ_PSPassThroughOutput::SendEscape(const char* buffer, int size) {
  return ExtEscape(m_hDC, PASSTHROUGH, size, buffer, 0, nullptr) > 0;
}

// A negative length means zero-terminated text. Data is cut into chunks: 2500 bytes go as 1024,
// 1024 and 452. A length of zero sends nothing and succeeds.
bool CQZ_PSPassThroughOutput::Write(const char* data, int length) {
  if (length < 0) length = int(std::strlen(data));
  char buffer[QZ_PASSTHROUGH_CHUNK + 2];
  for (int done = 0; done < length;) {
    const int chunk = std::min(length - done, QZ_PASSTHROUGH_CHUNK);
    // The count goes low byte first: 1000 is 0x03E8 and is written as E8 03. It covers the data
    // only, not its own two bytes.
    buffer[0] = char(chunk & 0xFF);
    buffer[1] = char(chunk >> 8);
    std::memcpy(buffer + 2, data + done, size_t(chunk));
    // Chunks sent before a refusal are not taken back, so a false result can leave part of the
    // text with the printer.
    if (!SendEscape(buffer, chunk + 2)) return false;
    done += chunk;
  }
  return true;
}

CQZ_PSPrinterDriver::~CQZ_PSPrinterDriver() {
  // Finishing comes before the output is deleted, because the generator holds a pointer to it and
  // may still have text to write.
  m_gen.Finish();
  delete m_pOutput;
}

void CQZ_PSPrinterDriver::Init(HDC hdc, int level, CQZ_PSOutput* output) {
  m_hDC = hdc;
  // The device values are read once here, and GetDeviceCaps answers from these copies.
  m_nHorzSizeMM = ::GetDeviceCaps(hdc, HORZSIZE);
  m_nVertSizeMM = ::GetDeviceCaps(hdc, VERTSIZE);
  m_nWidth = ::GetDeviceCaps(hdc, HORZRES);
  m_nHeight = ::GetDeviceCaps(hdc, VERTRES);
  m_nBitsPerPixel = ::GetDeviceCaps(hdc, BITSPIXEL);
  delete m_pOutput;
  m_pOutput = output ? output : new CQZ_PSPassThroughOutput(hdc);
  // The generator must be set up before the clip is applied, as the clip is written through it.
  m_gen.Init(m_pOutput, level, m_nWidth, m_nHeight);
  ApplyClipRegion();
}

void CQZ_PSPrinterDriver::ApplyClipRegion() {
  // GetClipRgn copies into an existing region, so a dummy one is made first and deleted at the
  // end.
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  if (!region) return;
  // Only 1 means that a clip region exists; with none (0) or on an error (-1) no first clip is
  // set.
  if (::GetClipRgn(m_hDC, region) == 1) {
    // The first call asks for the size alone. The second must fill exactly that many bytes, or the
    // region is left out.
    const DWORD size = GetRegionData(region, 0, nullptr);
    CQZ_TypedArray<uint8_t> bytes;
    if (size >= sizeof(RGNDATAHEADER) && bytes.SetSize(int32_t(size)) &&
        GetRegionData(region, size, reinterpret_cast<RGNDATA*>(bytes.GetData())) == size) {
      const auto* data = reinterpret_cast<const RGNDATA*>(bytes.GetData());
      // The rectangle count is held to what the buffer has room for: 96 bytes less the 32-byte
      // header leave 64, or four rectangles of 16 bytes.
      const DWORD room = DWORD((size - sizeof(RGNDATAHEADER)) / sizeof(RECT));
      const DWORD count = std::min(data->rdh.nCount, room);
      const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
      // All rectangles go into one path and one clip call. Clipping to them one by one would leave
      // only their intersection.
      CQZ_VectorPath path;
      for (DWORD i = 0; i < count; ++i) {
        path.AppendRect(float(rects[i].left), float(rects[i].top), float(rects[i].right),
                        float(rects[i].bottom));
      }
      m_gen.SetClipPathFill(&path, nullptr, QZ_FILL_WINDING);
    }
  }
  DeleteObject(region);
}

int CQZ_PSPrinterDriver::GetDeviceCaps(int id) const {
  switch (id) {
    case QZ_CAPS_DEVICE_CLASS:
      return QZ_DEVICE_PRINTER;
    case QZ_CAPS_WIDTH:
      return m_nWidth;
    case QZ_CAPS_HEIGHT:
      return m_nHeight;
    case QZ_CAPS_BPP:
      return m_nBitsPerPixel;
    case QZ_CAPS_HORZSIZE:
      return m_nHorzSizeMM;
    case QZ_CAPS_VERTSIZE:
      return m_nVertSizeMM;
    case QZ_CAPS_RENDER_CAPS:
      return QZ_RC_WINDOWS;
  }
  return 0;
}

int CQZ_PSPrinterDriver::StartRendering() { return m_gen.EnsureStarted(); }

void CQZ_PSPrinterDriver::EndRendering() { m_gen.Finish(); }

void CQZ_PSPrinterDriver::SaveState() {
  // The generator is started before a state is saved or restored, so neither can come ahead of the
  // start of the page.
  m_gen.EnsureStarted();
  m_gen.SaveState();
}

void CQZ_PSPrinterDriver::RestoreState(bool keep_saved) {
  m_gen.EnsureStarted();
  m_gen.RestoreState(keep_saved);
}

int CQZ_PSPrinterDriver::SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                         int fill_mode) {
  return m_gen.SetClipPathFill(path, matrix, fill_mode);
}

int CQZ_PSPrinterDriver::SetClipPathStroke(const CQZ_VectorPath* path,
                                           const CQZ_AffineMatrix* matrix,
                                           const CQZ_StrokeStyle* style) {
  return m_gen.SetClipPathStroke(path, matrix, style);
}

int CQZ_PSPrinterDriver::DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                  const CQZ_StrokeStyle* style, uint32_t fill_argb,
                                  uint32_t stroke_argb, int fill_mode) {
  return m_gen.DrawPath(path, matrix, style, fill_argb, stroke_argb, fill_mode);
}

int CQZ_PSPrinterDriver::GetClipBox(CQZ_RectI* rect) { return m_gen.GetClipBox(rect); }

// Only the source rectangle goes, its corner at (left, top).
int CQZ_PSPrinterDriver::SetBitmap(const CQZ_BitmapSource* source, uint32_t argb,
                                   const CQZ_RectI& src_rect, int left, int top, int blend_mode) {
  // Any blend mode other than 0 is turned down before the generator sees the bitmap.
  if (blend_mode != 0) return 0;
  // A rectangle covering the whole source needs no copy; any other is cloned, and the clone freed
  // after it is sent.
  if (src_rect.left == 0 && src_rect.top == 0 && src_rect.right == source->GetWidth() &&
      src_rect.bottom == source->GetHeight()) {
    return m_gen.SetBitmap(source, argb, left, top);
  }
  std::unique_ptr<CQZ_Bitmap> part(source->Clone(&src_rect));
  if (!part) return 1;  // nothing of the source is inside
  return m_gen.SetBitmap(part.get(), argb, left, top);
}

int CQZ_PSPrinterDriver::StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left,
                                       int top, int width, int height, const CQZ_RectI&,
                                       int flags) {
  return m_gen.StretchBitmap(source, argb, left, top, width, height, flags);
}

int CQZ_PSPrinterDriver::StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                                     const CQZ_AffineMatrix& matrix, int flags,
                                     IQZ_DeviceBitmapJob** job) {
  *job = nullptr;
  // Translucent images are refused. Opaque ones are complete when this returns, so no job is
  // handed out.
  if (alpha < 255) return 0;
  return m_gen.DrawImage(source, argb, matrix, flags);
}

int CQZ_PSPrinterDriver::DrawDeviceText(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font,
                                        CQZ_GlyphCacheMgr* cache, const CQZ_AffineMatrix* matrix,
                                        float font_size, uint32_t argb) {
  return m_gen.DrawText(count, glyphs, font, cache, matrix, font_size, argb);
}
