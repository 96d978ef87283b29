// The command rules: which tool modes a command works in, the target it
// needs, and the permissions a protected document must grant; what the
// command-UI update enables is exactly what the handler runs.
#include <gtest/gtest.h>

#include <set>

#include "classlib/command_ids.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/frame/kwe_commandrules.h"

namespace {

constexpr uint32_t kAllPermissions = 0xFFFFFFFC;

KWE_CommandContext PageEditorIn(int mode, uint32_t permissions = kAllPermissions) {
  KWE_CommandContext c;
  c.toolMode = mode;
  c.editorKind = 0;
  c.subEditor = mode >= 3;
  c.document = true;
  c.permissions = permissions;
  return c;
}

TEST(CommandRules, EachCommandHasOneRule) {
  int count = 0;
  const KWE_CommandRule* rules = KWE_GetCommandRules(&count);
  std::set<uint32_t> ids;
  for (int i = 0; i < count; ++i) EXPECT_TRUE(ids.insert(rules[i].id).second) << rules[i].id;
  EXPECT_GT(count, 130);
}

// A protected document is refused with the designed message before
// anything runs, in every mode the command works in; with the permission
// the command runs; outside its modes it is silent. A refused command stays
// enabled, so that the user sees why, except where its update asks the
// permission (printing, text to paths).
TEST(CommandRules, AProtectedDocumentIsRefusedWithItsMessageInEveryMode) {
  struct Case {
    uint32_t id;
    uint32_t granted;  // enough to run
    uint32_t message;
    bool enabledWhenRefused;
  };
  const Case cases[] = {
      {ID_FILE_SAVE, 0x8, 5005, true},         {ID_FILE_SAVE_AS, 0x8, 5005, true},
      {ID_OPTIMIZE, 0x8, 5005, true},          {ID_SAVE_TEXT_AS_PATHS, 0x10, 5005, false},
      {ID_IMPORT_PAGES, 0x400, 5005, true},    {ID_EXPORT_PAGES, 0x10, 5005, true},
      {ID_EXPORT_PAGES, 0x200, 5005, true},
      {ID_PAGE_INSERT, 0x400, 5005, true},     {ID_PAGE_DELETE, 0x400, 5005, true},
      {ID_PAGE_LAYOUT, 0x400, 5005, true},     {ID_FILE_PRINT, 0x4, 5015, false},
      {ID_FILE_PRINT, 0x800, 5015, false},
  };
  for (const Case& c : cases) {
    const KWE_CommandRule* rule = KWE_FindCommandRule(c.id);
    ASSERT_NE(rule, nullptr) << c.id;
    EXPECT_EQ(rule->refusal, c.message) << c.id;
    for (int mode = -1; mode <= 7; ++mode) {
      SCOPED_TRACE(testing::Message() << c.id << " in mode " << mode);
      const bool inMode = (rule->modes & KWE_ModeBit(mode)) != 0;
      const KWE_CommandVerdict locked = KWE_JudgeCommand(c.id, PageEditorIn(mode, 0));
      EXPECT_EQ(locked, inMode ? KWE_COMMAND_REFUSE : KWE_COMMAND_IGNORE);
      // One bit short of the grant is still refused.
      const uint32_t lowest = c.granted & (0u - c.granted);
      if (c.granted != lowest && inMode) {
        EXPECT_EQ(KWE_JudgeCommand(c.id, PageEditorIn(mode, lowest)), KWE_COMMAND_REFUSE);
      }
      EXPECT_EQ(KWE_IsCommandEnabled(c.id, PageEditorIn(mode, c.granted)), inMode);
      EXPECT_EQ(KWE_IsCommandEnabled(c.id, PageEditorIn(mode, 0)), inMode && c.enabledWhenRefused);
    }
  }
}

// Every rule, in every mode and context: the update enables a command
// exactly when its handler would run it or answer with its refusal.
TEST(CommandRules, AnItemIsEnabledExactlyWhenItsHandlerRunsOrAnswers) {
  int count = 0;
  const KWE_CommandRule* rules = KWE_GetCommandRules(&count);
  for (int i = 0; i < count; ++i) {
    for (int mode = -1; mode <= 7; ++mode) {
      for (int kind = -1; kind <= 2; ++kind) {
        for (uint32_t permissions : {0u, 0x8u, 0x404u, kAllPermissions}) {
          KWE_CommandContext c;
          c.toolMode = mode;
          c.editorKind = kind;
          c.subEditor = kind >= 0 && mode >= 3;
          c.document = kind >= 0;
          c.permissions = permissions;
          const KWE_CommandVerdict verdict = KWE_JudgeCommand(rules[i], c);
          const bool answers = verdict == KWE_COMMAND_REFUSE && !rules[i].greyWhenRefused;
          EXPECT_EQ(KWE_IsCommandEnabled(rules[i].id, c), verdict == KWE_COMMAND_RUN || answers);
          if (verdict == KWE_COMMAND_REFUSE) {
            EXPECT_NE(rules[i].refusal, 0u) << rules[i].id;
          }
        }
      }
    }
  }
}

TEST(CommandRules, ModesAndTargetsFollowTheTools) {
  struct Case {
    const char* what;
    uint32_t id;
    KWE_CommandContext context;
    bool enabled;
  };
  KWE_CommandContext noEditor;
  noEditor.toolMode = 0;
  KWE_CommandContext imageEditor = PageEditorIn(1);
  imageEditor.editorKind = 1;
  imageEditor.subEditor = false;
  KWE_CommandContext formEditor = PageEditorIn(2);
  formEditor.editorKind = 2;
  KWE_CommandContext pathWithoutSubEditor = PageEditorIn(4);
  pathWithoutSubEditor.subEditor = false;
  const Case cases[] = {
      {"drawing in the object tool", 7002, PageEditorIn(0), false},
      {"drawing on a clip path", 7002, PageEditorIn(6), true},
      {"drawing on a shading", 7002, PageEditorIn(7), true},
      {"drawing without a sub-editor", 7002, pathWithoutSubEditor, false},
      {"exit without saving leaves even without one", 7026, pathWithoutSubEditor, true},
      {"linear only on a shading", 7507, PageEditorIn(4), false},
      {"filter outside the image tool", 6504, PageEditorIn(0), false},
      {"filter in the image editor", 6504, imageEditor, true},
      {"object command in the image editor", ID_DELETE_OBJECTS, imageEditor, false},
      {"object command in the form editor", ID_DELETE_OBJECTS, formEditor, true},
      {"page insert in the form editor", ID_PAGE_INSERT, formEditor, false},
      {"selection filter without an editor", ID_FILTER_TEXT, noEditor, true},
      {"its drop-down needs an object editor", ID_SELECTION_FILTER, noEditor, false},
      {"bookmark in the image tool", ID_VIEW_BOOKMARK, imageEditor, false},
      {"bookmark in the path tool", ID_VIEW_BOOKMARK, PageEditorIn(4), false},
      {"bookmark in the layout tool", ID_VIEW_BOOKMARK, PageEditorIn(5), true},
      {"next page while laying out", ID_PAGE_NEXT, PageEditorIn(5), true},
      {"next page while editing text", ID_PAGE_NEXT, PageEditorIn(3), false},
      {"zoom in the clip tool", ID_ZOOM_IN, PageEditorIn(6), true},
      {"zoom in the text tool", ID_ZOOM_IN, PageEditorIn(3), false},
      {"layout command outside the layout tool", ID_LAYOUT_RESET, PageEditorIn(0), false},
      {"save without a document", ID_FILE_SAVE, noEditor, false},
      {"text keep in the text tool", 399, PageEditorIn(3), true},
      {"unknown command", 12345, noEditor, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KWE_IsCommandEnabled(c.id, c.context), c.enabled) << c.what;
  }
  // Without a document nothing is refused: there is nothing to protect.
  EXPECT_EQ(KWE_JudgeCommand(ID_FILE_PRINT, noEditor), KWE_COMMAND_IGNORE);
}

}  // namespace
