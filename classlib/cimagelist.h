// Image lists: a CImageList owns its list and destroys it unless detached.
#pragma once

#include "classlib/cdc.h"

// One object stands for at most one list, and a null handle means none. Images are named by
// zero-based index, and removing one moves the later ones down: after Remove(1), the former image
// 2 is image 1.
class CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)
 public:
  CImageList() = default;
  ~CImageList() override { DeleteImageList(); }

  // Owned. Assigning it directly skips the destruction of the old list that Attach performs.
  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // From bitmap resource nBitmapID in images cx wide, crMask transparent.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL Create(const WCHAR* pszBitmapID, int cx, int nGrow, COLORREF crMask);

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // Growing the list this way adds images with undefined content; fill each with Replace before
  // drawing it.
  BOOL SetImageCount(UINT nNewCount) { return ImageList_SetImageCount(m_hImageList, nNewCount); }
  BOOL GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
  BOOL GetImageInfo(int nImage, IMAGEINFO* p) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, p);
  }
  COLORREF SetBkColor(COLORREF c) { return ImageList_SetBkColor(m_hImageList, c); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

  // Adding returns the first new image's index, -1 on failure.
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  int Add(CBitmap* pbmImage, COLORREF crMask);
  // Index -1 tells ImageList_ReplaceIcon to append the icon instead of replacing an image.
  int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
  BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
  int Replace(int nImage, HICON hIcon) {
    return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
  }
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  // The icon is a new one that the caller must free with DestroyIcon.
  HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
  // nOverlay counts from 1; a draw call picks the overlay by INDEXTOOVERLAYMASK(nOverlay) in its
  // style.
  BOOL SetOverlayImage(int nImage, int nOverlay) {
    return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay);
  }

  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
  }
  // A size of 0 by 0 draws the whole image.
  BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg,
              UINT nStyle) {
    return ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy,
                            clrBk, clrFg, nStyle);
  }

  // Drag images.
  BOOL BeginDrag(int nImage, CPoint ptHotSpot) {
    // The system keeps a single drag image at a time, so the calls below are static. The order is
    // BeginDrag, DragEnter, DragMove as the mouse moves, DragLeave, EndDrag.
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
  }
  static void EndDrag() { ImageList_EndDrag(); }
  static BOOL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
  // The point counts from the window's upper left corner, not its client area's. Updates of the
  // window stay locked until DragLeave.
  static BOOL DragEnter(CWnd* pWndLock, CPoint point);
  static BOOL DragLeave(CWnd* pWndLock);
  // Hide the image with FALSE before painting under it during a drag, then show it again with
  // TRUE.
  static BOOL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
};
