/*
 * Builds the Windows record and finds it again through the running graphics module. QZ_GetGdiplus
 * builds on QZ_GetWinPlatformData, so without a record it gives null too.
 */
#include "render/win/cqz_winplatformdata.h"

CQZ_WinPlatformData* QZ_CreateWinPlatformData(const WCHAR* gdiplus_path) {
  auto* data = new CQZ_WinPlatformData;
  if (!data) return nullptr;
  OSVERSIONINFOA version = {};
  // GetVersionExA fails unless the size is set first.
  version.dwOSVersionInfoSize = sizeof(version);
  data->m_bWin2000 = GetVersionExA(&version) && version.dwMajorVersion >= 5;
  data->m_gdiplus.Load(gdiplus_path);
  return data;
}

const CQZ_WinPlatformData* QZ_GetWinPlatformData() {
  CQZ_GraphicsModule* module = CQZ_GraphicsModule::Get();
  // The cast gives null for another platform's record.
  return module ? dynamic_cast<const CQZ_WinPlatformData*>(module->GetPlatform()) : nullptr;
}

const CQZ_GdiplusApi* QZ_GetGdiplus() {
  const CQZ_WinPlatformData* data = QZ_GetWinPlatformData();
  return data && data->m_gdiplus.IsAvailable() ? &data->m_gdiplus : nullptr;
}
