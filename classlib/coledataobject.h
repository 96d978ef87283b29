// A data object of the drag-and-drop or clipboard system, asked which
// formats it offers.
#pragma once

#include "classlib/classlib_base.h"

// After windows.h, which it builds on.
#include <ole2.h>

class COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject() { Release(); }
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  // With bAutoRelease the object's reference is released with this one.
  void Attach(IDataObject* lpDataObject, BOOL bAutoRelease = TRUE);
  IDataObject* Detach();
  void Release();
  // The clipboard's data object (OLE must be initialised).
  BOOL AttachClipboard();

  // TRUE when the data is offered in the format (any medium unless
  // lpFormatEtc says otherwise).
  BOOL IsDataAvailable(CLIPFORMAT cfFormat, FORMATETC* lpFormatEtc = nullptr) const;
  // A copy of the data in global memory, the caller's to free; null when not offered.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, FORMATETC* lpFormatEtc = nullptr) const;

  IDataObject* m_lpDataObject = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
