/*
 * Gives the base device its driver for a device context.
 */
#include "render/win/cqz_hdcdevice.h"

#include "render/win/cqz_gdidriver.h"

CQZ_HdcDevice::CQZ_HdcDevice(HDC hdc) {
  if (IQZ_DeviceDriver* driver = QZ_CreateHdcDriver(hdc)) SetDriver(driver);
}
