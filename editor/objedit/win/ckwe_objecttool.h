// The tool of plain object selection (tool mode 0): on activation it gives
// a canvas its page editor, created on first use, and shows the shell's
// object-editing bars; it never refuses to end.
#pragma once

#include "editor/shell/frame/ikwe_tool.h"

class CKWE_ObjectTool : public IKWE_Tool {
 public:
  int Init(CKWE_ToolMgr* mgr) override;
  void Exit() override;
  int ActivateOnPage(CKWE_PageCanvas* canvas, CKWE_Page* page, int flag, int value) override;
  // Shows or hides the bars of object editing: Edit, Text, Page, Insert
  // Object, Object, Zoom and the Search bar.
  virtual int ShowToolBars(int show);

 private:
  int Deactivate();
  CKWE_ToolMgr* m_pMgr = nullptr;
  bool m_bInitialised = false;
};

// The object tool, made with QZ_Alloc as the controller frees its tools.
IKWE_Tool* KWE_CreateObjectTool();
