// The controller's tool switching: which tool is current, which canvas is
// active, and the order in which tools are left and entered, with the
// fall-back to the tool of the canvas's own editor when a tool refuses to
// start. The controller supplies what it knows of canvases and editors
// through IKWE_ToolContext; the rules here need no window.
#pragma once

#include "editor/shell/frame/ikwe_tool.h"

class IKWE_ToolContext {
 public:
  virtual ~IKWE_ToolContext() = default;
  // The own kind of the canvas's editor (0 page, 1 image, 2 form editor),
  // -1 without a canvas or an editor.
  virtual int GetEditorKind(CKWE_PageCanvas* canvas) = 0;
  // The editor's current mode: the kind of its open sub-editor while one is
  // open, else its own kind; -1 without a canvas or an editor.
  virtual int GetEditorMode(CKWE_PageCanvas* canvas) = 0;
  // The page the canvas's editor shows, null when none.
  virtual CKWE_Page* GetEditorPage(CKWE_PageCanvas* canvas) = 0;
  // The canvas from which the given canvas was opened (the form tool
  // records it), null when none.
  virtual CKWE_PageCanvas* GetOpenerCanvas(CKWE_PageCanvas* canvas) = 0;
  // Mode -1 was entered: the property window shows what is left.
  virtual void RefreshPropertyLayers() = 0;
  // The object tool was entered on the active canvas.
  virtual void OnObjectToolEntered(CKWE_PageCanvas* canvas) = 0;
  // The active canvas changed: the panels follow its document.
  virtual void OnActiveViewChanged() = 0;
  // An in-place tool (path, layout, clip, shading) was entered on the
  // canvas: its rulers, guides and grid are put aside; and left: they come
  // back as they were.
  virtual void HideGridAndRulers(CKWE_PageCanvas* canvas) = 0;
  virtual void RestoreGridAndRulers(CKWE_PageCanvas* canvas) = 0;
};

class CKWE_ToolSwitch {
 public:
  explicit CKWE_ToolSwitch(IKWE_ToolContext* context) : context_(context) {}

  // The tools in mode order; not owned. A missing tool counts as one that
  // refuses everything.
  void SetTool(int mode, IKWE_Tool* tool);
  IKWE_Tool* GetTool(int mode) const;
  // The tool of the current mode; null for KWE_TOOL_NONE.
  IKWE_Tool* GetCurrentTool() const { return GetTool(mode_); }
  int GetMode() const { return mode_; }
  CKWE_PageCanvas* GetActiveView() const { return active_view_; }

  // Leaves the current tool on the canvas; without a canvas nothing happens
  // and the answer is TRUE. On success the mode becomes KWE_TOOL_NONE.
  int ExitCurrentTool(CKWE_PageCanvas* view, CKWE_SelectionItem* item);
  // Leaves the current tool (unless the same mode is chosen again) and
  // enters the tool of mode. FALSE when the old tool refused to be left (the
  // mode stays) or the new one refused to start (the canvas's own editor
  // kind then becomes the mode).
  int SetToolMode(int mode, CKWE_PageCanvas* view, CKWE_SelectionItem* item);
  // Makes the canvas the active one; with activate, the current tool moves
  // from the previous canvas to it, and a refusal keeps the previous one.
  // The object tool stays current, not left, while the new canvas has no
  // editor yet: the next mode set leaves it only when that mode differs.
  int SetActiveView(CKWE_PageCanvas* canvas, int activate);

 private:
  int Deactivate(int mode, CKWE_PageCanvas* view, CKWE_SelectionItem* item);
  int Enter(int mode, int how, CKWE_PageCanvas* view, CKWE_SelectionItem* item,
            CKWE_Page** page_used);
  void FallBackToEditorTool(CKWE_PageCanvas* view, CKWE_SelectionItem* item, CKWE_Page* page);

  IKWE_ToolContext* context_;
  IKWE_Tool* tools_[KWE_TOOL_COUNT] = {};
  int mode_ = KWE_TOOL_NONE;
  CKWE_PageCanvas* active_view_ = nullptr;
  // The canvas whose rulers an in-place tool put aside, null when none.
  CKWE_PageCanvas* guides_hidden_on_ = nullptr;
  // The canvas the object tool was current on when a canvas without an
  // editor became active, until the next mode is set; null when none.
  CKWE_PageCanvas* object_tool_on_ = nullptr;
};
