// The page layout editor: a sub-editor of the page editor that shows a
// scaled preview of the page with its page box (MediaBox) and content box
// (CropBox), lets the user drag their handles, turn the page in quarter
// turns and type exact values into the "Page" layer, and writes the boxes
// and the rotation into the page when the user agrees on leaving.
#pragma once

#include "classlib/controls.h"
#include "classlib/gdi_objects.h"
#include "editor/objedit/kwe_layoutmodel.h"
#include "editor/objedit/win/ckwe_subeditor.h"

class CCmdUI;
class CKWE_Page;
class CKWE_PageCanvas;
class CKWE_PageEditor;
class CKWE_PropertyGrid;
struct KWE_PropertyChange;

class CKWE_LayoutEditor : public CKWE_SubEditor {
 public:
  CKWE_LayoutEditor(IKWE_Tool* tool, CKWE_PageEditor* owner, CKWE_PageCanvas* canvas,
                    CKWE_Page* page);
  ~CKWE_LayoutEditor() override;

  void Init(int showAnnotations);

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnPaint(CDC* dc) override;
  void OnSize(UINT, int, int) override { Relayout(false); }
  int OnVScroll(UINT code, UINT pos, CScrollBar*) override { return Scroll(code, pos, true); }
  int OnHScroll(UINT code, UINT pos, CScrollBar*) override { return Scroll(code, pos, false); }
  int OnMouseWheel(UINT flags, short delta, CPoint point) override;
  int DrawBackground(CDC* dc) override;
  // The layout commands at the click; the chosen one goes to the frames as
  // the toolbar's would.
  int OnContextMenu(CWnd* wnd, CPoint point) override;
  void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) override;
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure) override;
  void ZoomIn() override;
  void ZoomOut() override;
  int CanZoomIn() override { return m_model.CanZoomIn(); }
  int CanZoomOut() override { return m_model.CanZoomOut(); }
  void LayoutPageSize() override { SetOperation(KWE_LAYOUT_PAGE_SIZE); }
  void LayoutClipContent() override { SetOperation(KWE_LAYOUT_CLIP_CONTENT); }
  void LayoutFreeRotate() override { SetOperation(KWE_LAYOUT_FREE_ROTATE); }
  void LayoutReset() override;
  void LayoutSaveAndExit() override { m_nApply = 1; }
  void LayoutExitWithoutSaving() override;
  void LayoutRotate90() override { Rotate(1); }
  void LayoutRotateMinus90() override { Rotate(-1); }
  void LayoutRotate180() override { Rotate(2); }
  int QueryEndEdit() override;

  void SetZoomPercent(float percent);
  void SetRenderAnnots(int value);
  bool HasChanges() const { return m_model.HasChanges(); }
  // The check marks and states of the layout commands.
  void OnUpdateCommand(CCmdUI* pCmdUI);
  // Writes the boxes and the rotation into the page and reloads it, when
  // there are changes and the user agreed; the page's undo stack empties.
  void ApplyLayout();

  // The "Page" layer's value-changed callback while the layout tool is on.
  static int32_t OnPageLayerChanged(KWE_PropertyChange* change, void* userData, int32_t* store);
  // The Page rows of the operation (all: every row).
  void RefreshPageRows(bool all);

 private:
  void Relayout(bool fit);
  // Line and page steps move the preview by 10 and 30 pixels.
  int Scroll(UINT code, UINT thumb, bool vertical);
  void UpdateScrollPositions();
  void SetOperation(int operation);
  void Rotate(int quarterTurns);
  void Invalidate();
  void DrawLabelledFrame(HDC dc, const KWE_PixelRect& frame, const WCHAR* label, COLORREF colour);
  void DrawRubber(HDC dc, const KWE_PixelRect& rect);
  int OnRowChanged(KWE_PropertyChange* change);
  CKWE_PropertyGrid* PageGrid();
  HCURSOR CursorOfMode(int mode);

  CKWE_PageEditor* m_pOwner;
  CKWE_PageCanvas* m_pCanvas;
  CKWE_Page* m_pPage;
  KWE_LayoutModel m_model;
  int m_nOperation = KWE_LAYOUT_NONE;
  int m_nDragMode = KWE_DRAG_NONE;
  CPoint m_ptDragStart;
  KWE_PixelRect m_rubber;
  bool m_bRubberShown = false;
  CFont m_fontLabel;
  CToolTipCtrl m_tooltip;  // says what a click does while free rotation is chosen
  int m_nApply = -1;
  int m_bRenderAnnots = 0;
};
