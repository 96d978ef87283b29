// The page layout tool (tool mode 5): on activation it opens a layout
// editor over the page editor of the canvas, shows the "Layout" and "Zoom"
// bars and lets the "Page" layer's rows edit the boxes; on leaving it
// applies the layout (when the user agrees) and restores the layer.
#pragma once

#include "classlib/cimagelist.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/widgets/kwe_propertytypes.h"
#include "editor/shell/widgets/win/ckwe_toolbar.h"

class CKWE_LayoutEditor;
class CKWE_PageEditor;
class CKWE_PropertyGrid;

class CKWE_LayoutTool : public IKWE_Tool {
 public:
  int Init(CKWE_ToolMgr* mgr) override;
  int ShowToolBar(int show) override;
  int ActivateOnPage(CKWE_PageCanvas* canvas, CKWE_Page* page, int flag, int value) override;
  int IsToolBarVisible() override;
  // Gives the Page layer its own callback back when the editor is the one
  // installed there.
  void ReleasePageLayer(CKWE_LayoutEditor* editor);

 private:
  int Leave(CKWE_PageCanvas* canvas);
  CKWE_PageEditor* PageEditorOf(CKWE_PageCanvas* canvas) const;
  CKWE_PropertyGrid* PageGrid() const;
  void EnablePageRows(CKWE_PropertyGrid* grid, int value);
  // The box rows take numbers while the tool is on: signed for Left and
  // Bottom, unsigned for Width and Height; their own limits come back after.
  void SetBoxRowLimits(CKWE_PropertyGrid* grid);
  void RestoreBoxRowLimits(CKWE_PropertyGrid* grid);

  CKWE_ToolMgr* m_pMgr = nullptr;
  CKWE_ToolBar m_bar;
  CImageList m_images[2];  // disabled, normal (and hot) pictures
  bool m_bPropertyWasVisible = false;
  KWE_PropertyCallback m_pSavedCallback = nullptr;
  void* m_pSavedUserData = nullptr;
  KWE_PropertyLimits m_savedLimits[8];
};

// The layout tool, made with QZ_Alloc as the controller frees its tools.
IKWE_Tool* KWE_CreateLayoutTool();
