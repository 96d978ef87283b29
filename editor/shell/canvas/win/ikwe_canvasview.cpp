/*
 * Finds a window's parent in the permanent handle map and cross-casts it to the interface.
 */
#include "editor/shell/canvas/win/ikwe_canvasview.h"

IKWE_CanvasView* IKWE_CanvasView::OfParent(const CWnd* pWnd) {
  if (!pWnd || !pWnd->m_hWnd) return nullptr;
  CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(pWnd->m_hWnd));
  return dynamic_cast<IKWE_CanvasView*>(pParent);
}
