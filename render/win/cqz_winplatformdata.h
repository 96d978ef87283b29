// The Windows platform record of the graphics module: the system version
// and the GDI+ binding, made once at start-up and read by the GDI drivers
// and the image-file loader.
#pragma once

#include "render/font/cqz_graphicsmodule.h"
#include "render/win/cqz_gdiplusapi.h"

class CQZ_WinPlatformData : public IQZ_GraphicsPlatform {
 public:
  bool m_bWin2000 = false;  // Windows 5 or later: GDI stretches in HALFTONE mode
  CQZ_GdiplusApi m_gdiplus;
};

// A new record: the system version read, GDI+ loaded from the path (the
// system's when null). Null when memory is short.
CQZ_WinPlatformData* QZ_CreateWinPlatformData(const WCHAR* gdiplus_path = nullptr);

// The running graphics module's Windows record, or null.
const CQZ_WinPlatformData* QZ_GetWinPlatformData();
// Its GDI+ binding when GDI+ is available, else null.
const CQZ_GdiplusApi* QZ_GetGdiplus();
