// Tool switching: leaving and entering in order, the same mode entered
// again, a tool that refuses to be left, and the fall-back to the tool of
// the canvas's own editor when a tool refuses to start.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/shell/app/kwe_toolswitch.h"

namespace {

CKWE_PageCanvas* Canvas(int n) { return reinterpret_cast<CKWE_PageCanvas*>(0x1000 * n); }
CKWE_Page* Page(int n) { return reinterpret_cast<CKWE_Page*>(0x100 * n); }

std::vector<std::string> g_calls;

std::string Name(CKWE_PageCanvas* canvas) {
  return canvas ? "c" + std::to_string(reinterpret_cast<uintptr_t>(canvas) / 0x1000) : "-";
}

class FakeTool : public IKWE_Tool {
 public:
  explicit FakeTool(int mode) : mode_(mode) {}
  int answer_leave = 1;
  int answer_enter = 1;
  int Activate(CKWE_PageCanvas* view, CKWE_SelectionItem*, int how) override {
    return Record(view, nullptr, how);
  }
  int ActivateOnPage(CKWE_PageCanvas* view, CKWE_Page* page, int how, int) override {
    return Record(view, page, how);
  }

 private:
  int Record(CKWE_PageCanvas* view, CKWE_Page* page, int how) {
    std::string call = std::to_string(mode_) + ":" + std::to_string(how) + "@" + Name(view);
    if (page) call += "+page";
    g_calls.push_back(call);
    return how == 0 ? answer_leave : answer_enter;
  }
  int mode_;
};

class FakeContext : public IKWE_ToolContext {
 public:
  std::map<CKWE_PageCanvas*, int> kinds;  // canvases with an editor
  std::map<CKWE_PageCanvas*, int> modes;  // editor modes that differ from the kind
  int refreshes = 0, object_entries = 0, view_changes = 0;
  int GetEditorKind(CKWE_PageCanvas* c) override { return kinds.count(c) ? kinds[c] : -1; }
  int GetEditorMode(CKWE_PageCanvas* c) override {
    return modes.count(c) ? modes[c] : GetEditorKind(c);
  }
  CKWE_Page* GetEditorPage(CKWE_PageCanvas* c) override { return kinds.count(c) ? Page(1) : nullptr; }
  CKWE_PageCanvas* GetOpenerCanvas(CKWE_PageCanvas*) override { return nullptr; }
  void RefreshPropertyLayers() override { ++refreshes; }
  void OnObjectToolEntered(CKWE_PageCanvas*) override { ++object_entries; }
  void OnActiveViewChanged() override { ++view_changes; }
  std::vector<std::string> guides;  // hide@cN, restore@cN
  void HideGridAndRulers(CKWE_PageCanvas* c) override { guides.push_back("hide@" + Name(c)); }
  void RestoreGridAndRulers(CKWE_PageCanvas* c) override {
    guides.push_back("restore@" + Name(c));
  }
};

class ToolSwitch : public ::testing::Test {
 protected:
  ToolSwitch()
      : tools_{FakeTool(0), FakeTool(1), FakeTool(2), FakeTool(3), FakeTool(4), FakeTool(5),
               FakeTool(6), FakeTool(7)},
        switcher_(&context_) {
    for (int mode = 0; mode < KWE_TOOL_COUNT; ++mode) switcher_.SetTool(mode, &tools_[mode]);
    context_.kinds[Canvas(1)] = 0;
    context_.kinds[Canvas(2)] = 0;
    g_calls.clear();
  }
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(g_calls);
    return calls;
  }
  FakeTool tools_[KWE_TOOL_COUNT];
  FakeContext context_;
  CKWE_ToolSwitch switcher_;
};

using Calls = std::vector<std::string>;


TEST_F(ToolSwitch, ModeChangeLeavesTheOldToolThenEntersTheNew) {
  switcher_.SetActiveView(Canvas(1), 0);
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"0:1@c1"}));
  EXPECT_EQ(context_.object_entries, 1);
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_TEXT, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"0:0@c1", "3:1@c1"}));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_TEXT);
  EXPECT_EQ(switcher_.GetCurrentTool(), &tools_[KWE_TOOL_TEXT]);
  // Layout gets the page of the view's editor; leaving a page tool passes no page.
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_LAYOUT, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"3:0@c1", "5:1@c1+page"}));
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_PATH, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"5:0@c1", "4:1@c1"}));
}

// The in-place tools put the canvas's rulers, guides and grid aside while
// they are current and bring them back when they are left; the object and
// text tools leave them, and a refused start or leave changes nothing.
TEST_F(ToolSwitch, InPlaceToolsHideTheRulersUntilTheyAreLeft) {
  switcher_.SetActiveView(Canvas(1), 0);
  switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr);
  switcher_.SetToolMode(KWE_TOOL_TEXT, Canvas(1), nullptr);
  EXPECT_TRUE(context_.guides.empty());
  switcher_.SetToolMode(KWE_TOOL_LAYOUT, Canvas(1), nullptr);
  switcher_.SetToolMode(KWE_TOOL_LAYOUT, Canvas(1), nullptr);  // again: hidden once
  switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr);
  EXPECT_EQ(context_.guides, (Calls{"hide@c1", "restore@c1"}));
  context_.guides.clear();
  for (int mode : {KWE_TOOL_PATH, KWE_TOOL_CLIP, KWE_TOOL_SHADING}) {
    switcher_.SetToolMode(mode, Canvas(1), nullptr);
    switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr);
  }
  EXPECT_EQ(context_.guides, (Calls{"hide@c1", "restore@c1", "hide@c1", "restore@c1", "hide@c1",
                                    "restore@c1"}));
  context_.guides.clear();
  tools_[KWE_TOOL_PATH].answer_enter = 0;
  switcher_.SetToolMode(KWE_TOOL_PATH, Canvas(1), nullptr);
  EXPECT_TRUE(context_.guides.empty());
  tools_[KWE_TOOL_SHADING].answer_leave = 0;
  switcher_.SetToolMode(KWE_TOOL_SHADING, Canvas(1), nullptr);
  EXPECT_FALSE(switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr));
  EXPECT_EQ(context_.guides, (Calls{"hide@c1"}));
  tools_[KWE_TOOL_SHADING].answer_leave = 1;
  // Left on another canvas, the hidden one may be gone: nothing is restored.
  switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(2), nullptr);
  EXPECT_EQ(context_.guides, (Calls{"hide@c1"}));
}

TEST_F(ToolSwitch, TheSameModeAgainActivatesWithoutLeaving) {
  switcher_.SetActiveView(Canvas(1), 0);
  switcher_.SetToolMode(KWE_TOOL_PATH, Canvas(1), nullptr);
  TakeCalls();
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_PATH, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"4:2@c1"}));
}

TEST_F(ToolSwitch, NoModeLeavesTheToolAndRefreshesOnly) {
  switcher_.SetActiveView(Canvas(1), 0);
  switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr);
  TakeCalls();
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_NONE, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"0:0@c1"}));
  EXPECT_EQ(context_.refreshes, 1);
  EXPECT_EQ(switcher_.GetCurrentTool(), nullptr);
}

TEST_F(ToolSwitch, AToolThatRefusesToBeLeftKeepsItsMode) {
  switcher_.SetActiveView(Canvas(1), 0);
  switcher_.SetToolMode(KWE_TOOL_TEXT, Canvas(1), nullptr);
  tools_[KWE_TOOL_TEXT].answer_leave = 0;
  TakeCalls();
  EXPECT_FALSE(switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"3:0@c1"}));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_TEXT);
  EXPECT_FALSE(switcher_.ExitCurrentTool(Canvas(1), nullptr));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_TEXT);
  // Without a canvas there is nothing to leave.
  EXPECT_TRUE(switcher_.ExitCurrentTool(nullptr, nullptr));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_TEXT);
}

TEST_F(ToolSwitch, AToolThatRefusesToStartFallsBackToTheEditorsKind) {
  switcher_.SetActiveView(Canvas(1), 0);
  tools_[KWE_TOOL_IMAGE].answer_enter = 0;
  EXPECT_FALSE(switcher_.SetToolMode(KWE_TOOL_IMAGE, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"1:1@c1", "0:1@c1"}));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_OBJECT);
  // A form editor's canvas falls back to the form tool.
  context_.kinds[Canvas(2)] = 2;
  tools_[KWE_TOOL_PATH].answer_enter = 0;
  EXPECT_FALSE(switcher_.SetToolMode(KWE_TOOL_PATH, Canvas(2), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"0:0@c2", "4:1@c2", "2:1@c2"}));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_FORM);
  // An image editor's canvas has no tool to fall back to; its kind is the mode.
  context_.kinds[Canvas(3)] = 1;
  tools_[KWE_TOOL_TEXT].answer_enter = 0;
  EXPECT_FALSE(switcher_.SetToolMode(KWE_TOOL_TEXT, Canvas(3), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"2:0@c3", "3:1@c3"}));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_IMAGE);
  // Without a view the failed mode stays.
  tools_[KWE_TOOL_SHADING].answer_enter = 0;
  switcher_.ExitCurrentTool(Canvas(3), nullptr);
  EXPECT_FALSE(switcher_.SetToolMode(KWE_TOOL_SHADING, nullptr, nullptr));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_SHADING);
}

TEST_F(ToolSwitch, ActivatingAnotherCanvasMovesTheToolAndARefusalKeepsTheOld) {
  switcher_.SetActiveView(Canvas(1), 1);
  EXPECT_EQ(TakeCalls(), Calls{});  // the first canvas has no tool to take over
  switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr);
  TakeCalls();
  ASSERT_TRUE(switcher_.SetActiveView(Canvas(2), 1));
  EXPECT_EQ(switcher_.GetActiveView(), Canvas(2));
  // The same mode on the new canvas: the tool is entered again there.
  EXPECT_EQ(TakeCalls(), (Calls{"0:2@c2"}));
  EXPECT_TRUE(switcher_.SetActiveView(Canvas(2), 1));  // already active: nothing
  EXPECT_EQ(TakeCalls(), Calls{});

  // An open path edit on canvas 2 refuses to be left: canvas 2 stays active.
  context_.modes[Canvas(1)] = 0;
  switcher_.SetToolMode(KWE_TOOL_PATH, Canvas(2), nullptr);
  tools_[KWE_TOOL_PATH].answer_leave = 0;
  TakeCalls();
  EXPECT_FALSE(switcher_.SetActiveView(Canvas(1), 1));
  EXPECT_EQ(switcher_.GetActiveView(), Canvas(2));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_PATH);

  // Without activation only the pointer moves.
  EXPECT_TRUE(switcher_.SetActiveView(nullptr, 0));
  EXPECT_EQ(switcher_.GetActiveView(), nullptr);
}

// A canvas without an editor yet (a document window being made) takes the
// object tool without leaving it: the mode its editor gets decides, and only
// another mode leaves the tool, on the canvas it was current on.
TEST_F(ToolSwitch, ACanvasBeingMadeKeepsTheObjectToolUntilItsModeIsSet) {
  switcher_.SetActiveView(Canvas(1), 1);
  switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr);
  TakeCalls();
  ASSERT_TRUE(switcher_.SetActiveView(Canvas(3), 1));
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_OBJECT);
  EXPECT_EQ(context_.view_changes, 2);
  context_.kinds[Canvas(3)] = 0;
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(3), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"0:2@c3"}));

  // Another mode for the new canvas: the tool is left where it was current.
  ASSERT_TRUE(switcher_.SetActiveView(Canvas(4), 1));
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_TEXT, Canvas(4), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"0:0@c3", "3:1@c4"}));

  // Any other tool is left at once, as before.
  ASSERT_TRUE(switcher_.SetActiveView(Canvas(5), 1));
  EXPECT_EQ(TakeCalls(), (Calls{"3:0@c4"}));
  EXPECT_EQ(switcher_.GetMode(), KWE_TOOL_NONE);
}

// A window whose making failed goes without a mode set: the canvas the tool
// stayed on becomes active again and nothing is left or entered.
TEST_F(ToolSwitch, TheCanvasOfAFailedWindowLeavesTheToolWhereItWas) {
  switcher_.SetActiveView(Canvas(1), 1);
  switcher_.SetToolMode(KWE_TOOL_OBJECT, Canvas(1), nullptr);
  switcher_.SetActiveView(Canvas(3), 1);
  switcher_.SetActiveView(nullptr, 0);
  ASSERT_TRUE(switcher_.SetActiveView(Canvas(1), 1));
  TakeCalls();
  ASSERT_TRUE(switcher_.SetToolMode(KWE_TOOL_TEXT, Canvas(1), nullptr));
  EXPECT_EQ(TakeCalls(), (Calls{"0:0@c1", "3:1@c1"}));
}

}  // namespace
