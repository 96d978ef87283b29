/*
 * Keeps one current mode and one active canvas and moves tools between them. SetToolMode leaves
 * the old tool, records the new mode and enters the new tool; if that fails, it can take up the
 * mode of the canvas's own editor. SetActiveView changes the canvas first and then usually goes
 * through SetToolMode. Two remembered canvases carry state from call to call: the one with its
 * guides put aside and the one the object tool is still on.
 */
#include "editor/shell/app/kwe_toolswitch.h"

namespace {

bool IsPageTool(int mode) { return mode == KWE_TOOL_OBJECT || mode == KWE_TOOL_LAYOUT; }
// Tools that edit over the page in place, where rulers, guides and grid
// would stand in their way.
bool EditsInPlace(int mode) {
  return mode == KWE_TOOL_PATH || mode == KWE_TOOL_LAYOUT || mode == KWE_TOOL_CLIP ||
         mode == KWE_TOOL_SHADING;
}

}  // namespace

void CKWE_ToolSwitch::SetTool(int mode, IKWE_Tool* tool) {
  if (mode >= 0 && mode < KWE_TOOL_COUNT) tools_[mode] = tool;
}

IKWE_Tool* CKWE_ToolSwitch::GetTool(int mode) const {
  return mode >= 0 && mode < KWE_TOOL_COUNT ? tools_[mode] : nullptr;
}

int CKWE_ToolSwitch::Deactivate(int mode, CKWE_PageCanvas* view, CKWE_SelectionItem* item) {
  if (mode == KWE_TOOL_NONE) return 1;
  IKWE_Tool* tool = GetTool(mode);
  // A mode without a tool cannot be left, while KWE_TOOL_NONE always can.
  if (!tool) return 0;
  const int left = IsPageTool(mode) ? tool->ActivateOnPage(view, nullptr, KWE_ACTIVATE_LEAVE, 0)
                                    : tool->Activate(view, item, KWE_ACTIVATE_LEAVE);
  if (left && guides_hidden_on_) {
    // Only the canvas the tool was left on is known to be alive.
    if (guides_hidden_on_ == view) context_->RestoreGridAndRulers(view);
    // Cleared even when the tool was left on another canvas, since Enter hides guides only while
    // this is null.
    guides_hidden_on_ = nullptr;
  }
  return left;
}

int CKWE_ToolSwitch::ExitCurrentTool(CKWE_PageCanvas* view, CKWE_SelectionItem* item) {
  if (!view) return 1;
  int result = Deactivate(mode_, view, item);
  if (!result) return 0;
  mode_ = KWE_TOOL_NONE;
  object_tool_on_ = nullptr;
  return result;
}

int CKWE_ToolSwitch::Enter(int mode, int how, CKWE_PageCanvas* view, CKWE_SelectionItem* item,
                           CKWE_Page** page_used) {
  IKWE_Tool* tool = GetTool(mode);
  if (!tool) return 0;
  // The object tool goes to the active canvas, not to the view passed in, and returns before the
  // guides are considered.
  if (mode == KWE_TOOL_OBJECT) return tool->ActivateOnPage(active_view_, nullptr, how, 0);
  CKWE_PageCanvas* target = nullptr;
  int entered = 0;
  if (mode == KWE_TOOL_LAYOUT) {
    *page_used = view ? context_->GetEditorPage(view) : nullptr;
    target = active_view_;
    entered = tool->ActivateOnPage(target, *page_used, how, 0);
  } else {
    target = view ? view : context_->GetOpenerCanvas(active_view_);
    entered = tool->Activate(target, item, how);
  }
  if (entered && target && EditsInPlace(mode) && !guides_hidden_on_) {
    context_->HideGridAndRulers(target);
    guides_hidden_on_ = target;
  }
  return entered;
}

void CKWE_ToolSwitch::FallBackToEditorTool(CKWE_PageCanvas* view, CKWE_SelectionItem* item,
                                           CKWE_Page* page) {
  int kind = context_->GetEditorKind(view);
  if (kind == KWE_TOOL_NONE) return;  // the view has no editor
  if (kind == KWE_TOOL_OBJECT && GetTool(KWE_TOOL_OBJECT)) {
    GetTool(KWE_TOOL_OBJECT)->ActivateOnPage(view, page, KWE_ACTIVATE_NEW, 0);
  } else if (kind == KWE_TOOL_FORM && GetTool(KWE_TOOL_FORM)) {
    GetTool(KWE_TOOL_FORM)->Activate(view, item, KWE_ACTIVATE_NEW);
  }
  // The mode follows the editor's kind whatever the activation above answered; for a kind other
  // than object or form, no tool is started at all.
  mode_ = kind;
}

int CKWE_ToolSwitch::SetToolMode(int mode, CKWE_PageCanvas* view, CKWE_SelectionItem* item) {
  int how = KWE_ACTIVATE_AGAIN;
  if (mode != mode_) {
    // While the object tool waits on an earlier canvas, it has to be left there and not on the
    // view passed in.
    CKWE_PageCanvas* left_on = object_tool_on_ ? object_tool_on_ : view;
    if (!ExitCurrentTool(left_on, item)) return 0;
    how = KWE_ACTIVATE_NEW;
  }
  object_tool_on_ = nullptr;
  // Written before Enter, so that a tool asking for the mode while it starts sees the new one; the
  // second write below overrides any change made during that call.
  mode_ = mode;
  if (mode == KWE_TOOL_NONE) {
    context_->RefreshPropertyLayers();
    return 1;
  }
  CKWE_Page* page = nullptr;
  int result = Enter(mode, how, view, item, &page);
  mode_ = mode;
  if (!result && view) FallBackToEditorTool(view, item, page);
  if (mode == KWE_TOOL_OBJECT && active_view_ && context_->GetEditorKind(active_view_) != -1)
    context_->OnObjectToolEntered(active_view_);
  return result;
}

int CKWE_ToolSwitch::SetActiveView(CKWE_PageCanvas* canvas, int activate) {
  if (canvas == active_view_) return 1;
  CKWE_PageCanvas* previous = active_view_;
  // Set before the tool switch because Enter reads the active canvas as the target of the object
  // and layout tools. If the switch is refused, the previous canvas is put back below.
  active_view_ = canvas;
  if (!activate) return 1;
  int result = 1;
  const int mode = context_->GetEditorMode(canvas);
  if (previous && mode == KWE_TOOL_NONE && mode_ == KWE_TOOL_OBJECT) {
    // A canvas still being made gets its mode once its editor is there;
    // the object tool, left alike on every canvas, waits for it instead of
    // being left and entered again.
    if (!object_tool_on_) object_tool_on_ = previous;
  } else if (previous) {
    result = SetToolMode(mode, previous, nullptr);
    if (!result) active_view_ = previous;
  } else if (canvas == object_tool_on_) {
    object_tool_on_ = nullptr;  // back on the canvas the tool never left
  }
  context_->OnActiveViewChanged();
  return result;
}
