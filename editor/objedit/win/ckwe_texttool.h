// The text tool (tool mode 3): owns the "Text Tool" bar, whose two buttons
// end an in-place text edit discarding (398) or keeping (399) it, and opens
// the in-place text editor over a selected text object.
#pragma once

#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/widgets/win/ckwe_toolbar.h"

class CKWE_TextTool : public IKWE_Tool {
 public:
  int Init(CKWE_ToolMgr* mgr) override;
  void Exit() override;
  int Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) override;
  // Shows or hides the tool's bar and the shell's Edit bar.
  int ShowToolBars(int show);
  // The View menu's toggle: the tool's own bar only.
  int ShowToolBar(int show) override;
  int IsToolBarVisible() override;

 private:
  int StartEditing(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item);
  int EndEditing(CKWE_PageCanvas* canvas);

  CKWE_ToolMgr* m_pMgr = nullptr;
  CKWE_ToolBar m_bar;
  bool m_bBarMade = false;
};

// The text tool, made with QZ_Alloc as the controller frees its tools.
IKWE_Tool* KWE_CreateTextTool();
// Commands 398 and 399: the open text editor of the active canvas ends
// with the decision (0 discard, 1 keep) and the object tool comes back.
void KWE_EndTextEditing(CKWE_ToolMgr* mgr, int decision);
