/*
 * Wraps the common controls' image list functions around one owned handle. The Create overloads
 * end in Attach, which destroys the list held so far before it keeps the new one; Detach gives the
 * handle up without destroying it. The adding and drag calls pass straight through and report
 * failure by their return value.
 */
#include "classlib/cimagelist.h"

#include "classlib/afx_globals.h"
#include "classlib/cwnd.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  // A failed create call hands in null here: the list already held then stays as it was.
  if (!hImageList) return FALSE;
  DeleteImageList();
  m_hImageList = hImageList;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::DeleteImageList() {
  // Detaching clears the member first, so a second call finds null and returns FALSE instead of
  // destroying the handle twice.
  HIMAGELIST h = Detach();
  return h ? ImageList_Destroy(h) : FALSE;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCEW(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(const WCHAR* pszBitmapID, int cx, int nGrow, COLORREF crMask) {
  // The bitmap's width decides the number of images: 64 pixels with cx 16 give 4.
  return Attach(ImageList_LoadImageW(AfxResourceHandle(), pszBitmapID, cx, nGrow, crMask,
                                     IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Add(m_hImageList, *pbmImage, pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return ImageList_AddMasked(m_hImageList, *pbmImage, crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Replace(m_hImageList, nImage, *pbmImage,
                           pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point) {
  return ImageList_DragEnter(CWnd::SafeHwnd(pWndLock), point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* pWndLock) { return ImageList_DragLeave(CWnd::SafeHwnd(pWndLock)); }
