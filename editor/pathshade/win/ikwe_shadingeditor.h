// The shading editor as the shading tool drives it: opening it on a page
// editor (on a selected axial or radial shading object, or without one to
// make a new shading), the toolbar's commands and their button states, the
// style of the gradient dialog applied to the edited shading, and the end
// of editing after the save question. Undo, Redo, Suspend and Resume reach
// the editor through the page editor's sub-editor contract.
#pragma once

#include "classlib/classlib_base.h"

class CKWE_PageEditor;
class CKWE_SelectionItem;
class CKWE_SubEditor;
class IKWE_GradientSource;
class IKWE_Tool;

// The shading editor's own commands (the drawing commands 7001 to 7009 and
// 4474, 7024 to 7027 are the path editor's) and its exit menu.
enum : UINT {
  KWE_CMD_LINEAR_SHADING = 7507,
  KWE_CMD_RADIAL_SHADING = 7508,
  KWE_CMD_SHADING_SAVE_AND_EXIT = 7528,
  KWE_CMD_SHADING_EXIT_WITHOUT_SAVING = 7529,
  KWE_MENU_SHADING_EXIT = 399,
};

class IKWE_ShadingEditor {
 public:
  virtual ~IKWE_ShadingEditor() = default;

  // The editor as the page editor holds it.
  virtual CKWE_SubEditor* AsSubEditor() = 0;

  // A toolbar command: the drawing modes, 7507 Linear, 7508 Radial, 7024
  // delete figure, 7025 fit to window, 7026 and 7027 decide discard or
  // save. Answers 1 when the tool should now leave for the page editor's
  // own mode (7026, 7027), else 0.
  virtual int OnCommand(UINT command) = 0;
  // The state of a toolbar button: enabled, and pressed for the button of
  // the current mode. False for commands that are not the editor's.
  virtual bool GetCommandState(UINT command, bool* enabled, bool* pressed) const = 0;

  // The gradient source's current function becomes the edited shading's
  // (one undo step of the editor). 0 when there is no shading yet.
  virtual int ApplyGradientStyle() = 0;

  // Closing: QueryEndEdit (the sub-editor contract) asks the save question
  // when there is a change; once it answered 1 the tool calls EndEdit,
  // which saves (one step of the page's undo) or discards, and then ends
  // the sub-editor on the page editor. EndEdit answers 0 when a new shading
  // was discarded, else 1.
  virtual int EndEdit() = 0;
};

// Makes the editor, installs it as the page editor's sub-editor and opens
// it on the item's object (an axial or radial shading object) or, with a
// null item, ready to draw a new shading. The gradient source is borrowed
// and must outlive the editor. Null when the page editor is missing or the
// item's object is no editable shading (nothing is installed then).
IKWE_ShadingEditor* KWE_OpenShadingEditor(IKWE_Tool* tool, CKWE_PageEditor* page,
                                          CKWE_SelectionItem* item,
                                          IKWE_GradientSource* gradient);
// The open shading editor behind a page editor's sub-editor, or null.
IKWE_ShadingEditor* KWE_AsShadingEditor(CKWE_SubEditor* editor);
