// What the printing loop prints on: a print document of pages on a printer
// (or, in tests, a recording of the calls). The Windows implementation
// drives a printer device context through the spooler.
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"
#include "base/cqz_string8.h"

class CQZ_OutputDevice;

class IKWE_PrintTarget {
 public:
  virtual ~IKWE_PrintTarget() = default;

  // False when the print document cannot be started.
  virtual bool StartDoc(const CQZ_String8& document_name) = 0;
  virtual void EndDoc() = 0;
  // False when the page cannot be started; it is then not ended.
  virtual bool StartPage() = 0;
  virtual void EndPage() = 0;
  // Limits later drawing to the rectangle (device pixels); null lifts it.
  virtual void SetClipRect(const CQZ_RectI* rect) = 0;
  // An output device over the current page, owned by the caller; null when
  // it cannot be made.
  virtual CQZ_OutputDevice* CreateDevice() = 0;
  // A rectangle outline with a solid pen of the width and colour
  // (0x00BBGGRR).
  virtual void DrawFrame(const CQZ_RectI& rect, int32_t width, uint32_t colorref) = 0;
  // The system's text of the last error, when there is one.
  virtual void ShowLastError() = 0;
  // A module string formatted with one number.
  virtual void ShowModuleMessage(int32_t string_id, int32_t value) = 0;
};

// Where the outline of a frame of the width runs: pens of width 2 or more
// are centred on the line, so the rectangle shrinks by half the width.
CQZ_RectI KWE_FrameOutline(const CQZ_RectI& rect, int32_t width);
