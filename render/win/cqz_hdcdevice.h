// The output device over a Windows device context, drawn through the driver
// the factory picks for it (GDI display, GDI printer or PostScript).
#pragma once

#include <windows.h>

#include "render/ge/cqz_outputdevice.h"

class CQZ_HdcDevice : public CQZ_OutputDevice {
 public:
  // The device context stays the caller's. Without memory for the driver
  // the device has none and reports no size.
  explicit CQZ_HdcDevice(HDC hdc);
};
