// The command tail is a path with at most one quote removed at each end;
// only http and https addresses go to the browser.
#include <gtest/gtest.h>

#include "editor/shell/app/kwe_commandline.h"
#include "editor/shell/app/kwe_pagesize.h"

namespace {

TEST(CommandTail, OneQuoteIsRemovedAtEachEndIndependently) {
  // Only one quote goes at each end, so a doubled pair leaves one behind. The lone quote is both
  // first and last character and must give an empty path, not be removed twice.
  struct Case {
    std::u16string tail, path;
  } cases[] = {
      {u"\"C:\\a b.pdf\"", u"C:\\a b.pdf"}, {u"\"C:\\a b.pdf", u"C:\\a b.pdf"},
      {u"C:\\a b.pdf\"", u"C:\\a b.pdf"},   {u"\"\"x\"\"", u"\"x\""},
      {u"\"", u""},                         {u"", u""},
      {u"C:\\a.pdf & calc", u"C:\\a.pdf & calc"},
  };
  for (const Case& c : cases) EXPECT_EQ(KWE_CommandTailPath(c.tail), c.path);
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHostAreOpened) {
  for (const char16_t* good : {u"http://example.org/support/ask.html", u"HTTPS://example.org",
                               u"https://example.org:8080/a?b=c#d"}) {
    EXPECT_TRUE(KWE_IsWebAddress(good));
  }
  // Refused are a missing host, white space anywhere, even a final newline, and schemes that
  // merely begin with http.
  for (const char16_t* bad :
       {u"", u"file:///C:/windows/system32/calc.exe", u"C:\\tools\\run.bat", u"http://",
        u"http:///path", u"javascript:alert(1)", u"mailto:a@b", u"ftp://example.org",
        u"http://exa mple.org", u"http://example.org\n", u"\\\\server\\share\\x.exe",
        u" http://example.org", u"httpx://example.org"}) {
    EXPECT_FALSE(KWE_IsWebAddress(bad));
  }
}

// A difference in case alone makes two paths different, although Windows file names usually ignore
// it.
TEST(Paths, DocumentsCompareByteForByte) {
  EXPECT_TRUE(KWE_IsSamePath(u"C:\\X.PDF", u"C:\\X.PDF"));
  EXPECT_FALSE(KWE_IsSamePath(u"C:\\X.PDF", u"c:\\x.pdf"));
}

TEST(PageSizeFields, ValuesOutsideTheEditRangesShowTheMinimum) {
  CQZ_RectF box;
  box.left = -20, box.right = 20000, box.bottom = 10.7f, box.top = 802.9f;
  // Fractions are dropped: 10.7 shows as 10, and 802.9 - 10.7 = 792.2 as 792.
  KWE_PageSizeFields f = KWE_FieldsFromBox(box);
  EXPECT_EQ(f.left, 0);
  EXPECT_EQ(f.width, 1);  // 20020 points wide lies outside 1..14400
  EXPECT_EQ(f.bottom, 10);
  EXPECT_EQ(f.height, 792);
  // The fraction goes before the range check, so 14400.9 still fits, while 14401 falls back to the
  // minimum, not the maximum.
  EXPECT_EQ(KWE_FieldValue(14400.9f, 1, 14400), 14400);
  EXPECT_EQ(KWE_FieldValue(14401.0f, 1, 14400), 1);
  EXPECT_EQ(KWE_FieldValue(0.5f, 1, 14400), 1);
}

TEST(PageSizeFields, TheBoxIsBuiltFromMarginsAndSides) {
  // Fields are left, bottom, width and height: 36 + 612 = 648 and 72 + 792 = 864.
  CQZ_RectF box = KWE_BoxFromFields({36, 72, 612, 792});
  EXPECT_EQ(box.left, 36);
  EXPECT_EQ(box.bottom, 72);
  EXPECT_EQ(box.right, 648);
  EXPECT_EQ(box.top, 864);
}

}  // namespace
