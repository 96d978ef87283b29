// The interface of an editing tool. The controller keeps one tool per tool
// mode (KWE_TOOL_OBJECT 0 to KWE_TOOL_SHADING 7, created in that order) and
// is the only caller of the activation operations. Results are success
// flags: nonzero succeeded. A tool answers 0 to a deactivation to refuse it;
// the controller then keeps the current mode. Portable: the controller's
// switching rules are tested natively.
#pragma once

class CControlBar;
class CKWE_ToolMgr;
class CKWE_PageCanvas;
class CKWE_SelectionItem;
class CKWE_Page;

// Tool modes; the mode is also the index of the tool in the controller.
enum : int {
  KWE_TOOL_NONE = -1,
  KWE_TOOL_OBJECT = 0,
  KWE_TOOL_IMAGE = 1,
  KWE_TOOL_FORM = 2,
  KWE_TOOL_TEXT = 3,
  KWE_TOOL_PATH = 4,
  KWE_TOOL_LAYOUT = 5,
  KWE_TOOL_CLIP = 6,
  KWE_TOOL_SHADING = 7,
};
constexpr int KWE_TOOL_COUNT = 8;

// The activation flag of Activate and ActivateOnPage.
enum : int {
  KWE_ACTIVATE_LEAVE = 0,  // deactivate
  KWE_ACTIVATE_NEW = 1,    // activate, coming from another mode
  KWE_ACTIVATE_AGAIN = 2,  // the same mode was chosen while it was current
};

class IKWE_Tool {
 public:
  // Tools are allocated with QZ_Alloc and freed with QZ_Free after their
  // destructor has been called directly.
  virtual ~IKWE_Tool() = default;
  // Called once after creation; the tool keeps the controller and creates
  // its toolbars and property layers.
  virtual int Init(CKWE_ToolMgr*) { return 0; }
  // Called before the tools are deleted.
  virtual void Exit() {}
  // Shows or hides the tool's own toolbar, and whether it is shown (the
  // View menu's toggle of that bar).
  virtual int ShowToolBar(int) { return 0; }
  virtual int IsToolBarVisible() { return 0; }
  // The floating panel a View menu toggle shows or hides, null where the
  // tool has none for it. The frame finds panels through their tool: two
  // tools' panels may share a bar id.
  virtual CControlBar* GetPanelBar(unsigned int) { return nullptr; }
  // Activation of the view-level tools (image, form, text, path, clipping,
  // shading); item is the object to work on or null.
  virtual int Activate(CKWE_PageCanvas*, CKWE_SelectionItem*, int) { return 0; }
  // Activation of the page tools (object, page layout); page is the page of
  // the layout tool or null; value is stored on the canvas beside its editor.
  virtual int ActivateOnPage(CKWE_PageCanvas*, CKWE_Page*, int, int) { return 0; }
  // Called with 1 just before the property layers are refilled.
  virtual int Spare(int) { return 0; }
};
