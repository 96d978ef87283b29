/*
 * Holds an IDataObject, asks it which formats it offers and fetches its data as global memory.
 * m_bAutoRelease decides whether Release drops the object's reference or just forgets the pointer.
 * With no object attached, the queries report that nothing is available.
 */
#include "classlib/coledataobject.h"

#include <cstring>

namespace {

// A FORMATETC from the caller is used whole, and cfFormat and media are then ignored.
FORMATETC FormatFor(CLIPFORMAT cfFormat, const FORMATETC* given, DWORD media) {
  if (given) return *given;
  FORMATETC format = {cfFormat, nullptr, DVASPECT_CONTENT, -1, media};
  return format;
}

const DWORD kAnyMedium = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI |
                         TYMED_MFPICT | TYMED_ENHMF;

}  // namespace

void COleDataObject::Attach(IDataObject* lpDataObject, BOOL bAutoRelease) {
  // The old object must go while m_bAutoRelease still holds the value it was attached with.
  Release();
  m_lpDataObject = lpDataObject;
  m_bAutoRelease = bAutoRelease;
}

IDataObject* COleDataObject::Detach() {
  // The reference is not released, so a caller who takes an auto-released object must release it.
  IDataObject* object = m_lpDataObject;
  m_lpDataObject = nullptr;
  return object;
}

void COleDataObject::Release() {
  if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
  m_lpDataObject = nullptr;
}

BOOL COleDataObject::AttachClipboard() {
  IDataObject* object = nullptr;
  if (FAILED(::OleGetClipboard(&object)) || !object) return FALSE;
  // OleGetClipboard hands over a reference, hence the automatic release.
  Attach(object, TRUE);
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, FORMATETC* lpFormatEtc) const {
  if (!m_lpDataObject) return FALSE;
  FORMATETC format = FormatFor(cfFormat, lpFormatEtc, kAnyMedium);
  return m_lpDataObject->QueryGetData(&format) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, FORMATETC* lpFormatEtc) const {
  if (!m_lpDataObject) return nullptr;
  FORMATETC format = FormatFor(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
  STGMEDIUM medium = {};
  if (m_lpDataObject->GetData(&format, &medium) != S_OK) return nullptr;
  // The caller's FORMATETC may have asked for another medium, which cannot be returned as an
  // HGLOBAL.
  if (medium.tymed != TYMED_HGLOBAL) {
    ::ReleaseStgMedium(&medium);
    return nullptr;
  }
  if (!medium.pUnkForRelease) return medium.hGlobal;  // ours already
  // Memory still owned by the source is copied.
  SIZE_T size = ::GlobalSize(medium.hGlobal);
  // GlobalSize may exceed the size first asked for, so the copy can have extra bytes at its end.
  HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
  void* from = ::GlobalLock(medium.hGlobal);
  void* to = copy ? ::GlobalLock(copy) : nullptr;
  if (from && to) std::memcpy(to, from, size);
  if (to) ::GlobalUnlock(copy);
  if (from) ::GlobalUnlock(medium.hGlobal);
  ::ReleaseStgMedium(&medium);
  return copy;
}
