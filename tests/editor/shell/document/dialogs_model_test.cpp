// The decisions behind the document's dialogs: the progress arithmetic and
// end result, the go-to-page check, and the import-font families.
#include <gtest/gtest.h>

#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_documentui.h"
#include "editor/shell/document/kwe_fontfamilies.h"
#include "editor/shell/document/kwe_pagenumber.h"
#include "editor/shell/document/kwe_progress.h"

namespace {

// The bar must get a value from 0 to 100 whatever the worker reports, so the table holds totals of
// zero and counts outside the range.
TEST(Progress, PercentStaysWithinTheBarEvenWithoutPages) {
  struct Case {
    int current, total, percent;
  };
  // A total of 0 gives 0 instead of a division by zero, 4 of 3 is held at 100 and -2 at 0. In the
  // last case, multiplying by 100 in 32 bits would overflow, so the arithmetic has to be wider.
  const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {3, 3, 100},
                        {4, 3, 100}, {-2, 3, 0}, {2147483647, 2147483647, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(KWE_ProgressPercent(c.current, c.total), c.percent) << c.current << "/" << c.total;
  }
  EXPECT_EQ(KWE_ProgressCounterText(0, 12), CQZ_String8("Page 0 / 12 "));
}

TEST(Progress, TheDialogEndsWithWhatTheWorkerDid) {
  struct Case {
    uint32_t exit_code;
    int end_flag, result;
  };
  // One of the three worker codes decides alone, whatever the flag says. With exit code 0 the flag
  // decides: 1 is OK, -1 is Cancel and 0 leaves the result at 0.
  const Case cases[] = {
      {KWE_WORKER_DONE, 1, KWE_IDOK},
      {KWE_WORKER_DONE, -1, KWE_IDOK},  // Cancel came after the last page
      {KWE_WORKER_CANCELLED, -1, KWE_IDCANCEL},
      {KWE_WORKER_FAILED, 1, KWE_IDABORT},  // a failure is not a success
      {0, 1, KWE_IDOK},
      {0, -1, KWE_IDCANCEL},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KWE_ProgressDialogResult(c.exit_code, c.end_flag), c.result)
        << c.exit_code << " " << c.end_flag;
  }
}

TEST(GotoPage, AcceptsOneToThePageCount) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Reading stops at the first character that is no digit, so "5x" counts as 5, and leading blanks
  // are skipped. The fourteen nines do not fit an int and must not wrap round into a valid page.
  const Case cases[] = {{"", false},   {"0", false}, {"1", true},       {"12", true},
                        {"13", false}, {"5x", true}, {"x5", false},     {" 3", true},
                        {"-1", false}, {"99999999999999", false}};
  for (const Case& c : cases) EXPECT_EQ(KWE_IsValidPageNumber(c.text, 12), c.valid) << c.text;
  EXPECT_EQ(KWE_LeadingNumber("42abc"), 42);
}

TEST(ImportFont, FamiliesListTrueTypeScriptsInEnumerationOrder) {
  KWE_FontFamilyList families;
  // The result is 1 for a new family, 0 for a further character set of a known one, and -1 for
  // what is left out: a repeated pair, a name starting with "@", or a font that is not TrueType.
  EXPECT_EQ(families.AddFont("Arial", 0, true), 1);
  EXPECT_EQ(families.AddFont("Arial", 177, true), 0);
  EXPECT_EQ(families.AddFont("Arial", 0, true), -1);
  EXPECT_EQ(families.AddFont("@MS Mincho", 128, true), -1);
  EXPECT_EQ(families.AddFont("Courier", 0, false), -1);
  EXPECT_EQ(families.AddFont("Tahoma", 204, true), 1);
  ASSERT_EQ(families.GetCount(), 2);
  const KWE_FontFamily* arial = families.Find("Arial");
  ASSERT_NE(arial, nullptr);
  ASSERT_EQ(arial->charsets.GetSize(), 2);
  EXPECT_EQ(arial->charsets[0], 0);
  EXPECT_EQ(arial->charsets[1], 177);
  // The lookup compares case, unlike Windows face names.
  EXPECT_EQ(families.Find("arial"), nullptr);
}

TEST(ImportFont, ScriptNamesByCharacterSet) {
  EXPECT_EQ(KWE_GetScriptNameId(0), static_cast<uint32_t>(IDS_KWE_SCRIPT_ANSI));
  EXPECT_EQ(KWE_GetScriptNameId(177), static_cast<uint32_t>(IDS_KWE_SCRIPT_HEBREW));
  EXPECT_EQ(KWE_GetScriptNameId(238), static_cast<uint32_t>(IDS_KWE_SCRIPT_EASTEUROPE));
  EXPECT_EQ(KWE_GetScriptNameId(255), static_cast<uint32_t>(IDS_KWE_SCRIPT_OEM));
  // A character set without a script name of its own falls back to the "other" text.
  EXPECT_EQ(KWE_GetScriptNameId(3), static_cast<uint32_t>(IDS_KWE_SCRIPT_OTHER));
}

}  // namespace
