// The drag of a dockable control bar: while the left button is held the
// bar's outline follows the mouse as a docked outline (over a dock bar that
// accepts it) or a floating frame's outline; the drop docks or floats the
// bar. Ctrl forces floating, Shift flips the orientation, Escape or the
// right button cancels. The outline is drawn inverted on the desktop.
#pragma once

#include "classlib/ccontrolbar.h"

class CDockContext {
 public:
  explicit CDockContext(CControlBar* pBar);
  virtual ~CDockContext();

  // Drags the bar from the screen point until the button is released.
  virtual void StartDrag(CPoint pt);
  // Resizes a floating frame from the given hit-test edge.
  virtual void StartResize(int nHitTest, CPoint pt);
  // Docks a floating bar at its last docked place, floats a docked one at its last floating place.
  virtual void ToggleDocking();

  // The drag loop; TRUE when it ended by releasing the left button.
  BOOL Track();
  void Move(CPoint pt);
  void EndDrag();
  void Stretch(CPoint pt);
  void EndResize();
  void OnKey(int nChar, BOOL bDown);
  // The dock style under the drag rectangles (0: floating).
  DWORD CanDock();
  CDockBar* GetDockBar(DWORD dwOverDockStyle);
  void InitLoop();
  void CancelLoop();
  void DrawFocusRect(BOOL bRemoveRect = FALSE);

  CPoint m_ptLast;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bDitherLast = FALSE;
  CRect m_rectDragHorz;
  CRect m_rectDragVert;
  CRect m_rectFrameDragHorz;
  CRect m_rectFrameDragVert;
  CControlBar* m_pBar;
  CFrameWnd* m_pDockSite;
  DWORD m_dwDockStyle = 0;      // the sides the bar may dock on
  DWORD m_dwOverDockStyle = 0;  // the side under the cursor
  DWORD m_dwStyle = 0;          // the bar style at the start
  BOOL m_bFlip = FALSE;
  BOOL m_bForceFrame = FALSE;
  CDC* m_pDC = nullptr;
  BOOL m_bDragging = FALSE;
  int m_nHitTest = 0;
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos;
  CRect m_rectRequestedSize;
  CRect m_rectActualSize;
  CRect m_rectActualFrameSize;
  CRect m_rectFrameBorders;
  CSize m_sizeMinTrack;

 protected:
  // A horizontal outline for the current state (orientation, Shift).
  BOOL IsHorzOutline() const;
  // Grows a bar rectangle to the floating frame around it.
  void AddFrameBorders(CRect& rect) const;
};
