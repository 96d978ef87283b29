// CString: formatting with the Windows meaning of the conversions, the
// string table (a Hebrew string), searching and clamped slicing.
#include <string>

#include "classlib/cstring.h"
#include "support/win_gtest.h"
#include "test_app.h"
#include "test_resource.h"

namespace {

// Views the text as char16_t so it compares with u"" literals. This relies on WCHAR being 16 bits
// wide, and the copy stops at the first null.
std::u16string U(const CString& s) { return reinterpret_cast<const char16_t*>(s.GetString()); }

TEST(CString, FormatConversions) {
  struct Case {
    CString got;
    const char16_t* want;
  };
  // The arguments go through a variable argument list, so each must already have the type its
  // conversion expects; that is why the null string below is cast to a WCHAR pointer.
  auto f = [](const WCHAR* format, auto... args) {
    CString s;
    s.Format(format, args...);
    return s;
  };
  // In the "%.*f" row the precision 1 comes from the arguments, and 2.25, an exact tie, rounds to
  // the even digit: 2.2.
  const Case cases[] = {
      {f(L"%d|%5d|%-4d|%05d", -12, 34, 5, 42), u"-12|   34|5   |00042"},
      {f(L"%u %x %X %#x", 4000000000u, 255, 255, 16), u"4000000000 ff FF 0x10"},
      {f(L"%ld %lu", 0x7FFFFFFF, 0xFFFFFFFFu), u"2147483647 4294967295"},  // %l is 32 bits
      {f(L"%I64d %lld", -9000000000LL, 9000000000LL), u"-9000000000 9000000000"},
      {f(L"%.2f %g %e", 3.14159, 0.5, 1000.0), u"3.14 0.5 1.000000e+03"},
      {f(L"[%s] [%6s] [%-6s] [%.2s]", L"\u05E9\u05DC", L"ab", L"ab", L"abcdef"),
       u"[\u05E9\u05DC] [    ab] [ab    ] [ab]"},
      {f(L"%S|%hs", "narrow", "too"), u"narrow|too"},
      {f(L"%c%c%%", L'\u05D0', L'z'), u"\u05D0z%"},
      {f(L"%*d|%.*f", 4, 7, 1, 2.25), u"   7|2.2"},
      {f(L"%s", static_cast<const WCHAR*>(nullptr)), u"(null)"},
  };
  for (const Case& c : cases) EXPECT_EQ(U(c.got), std::u16string(c.want));
}

TEST(CString, LoadsHebrewFromTheStringTable) {
  CString s;
  ASSERT_TRUE(s.LoadString(IDS_HEBREW_GREETING));
  EXPECT_EQ(U(s), u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
  EXPECT_FALSE(s.LoadString(4999));  // missing id
  // s held the greeting before, so a failed load empties the string.
  EXPECT_TRUE(s.IsEmpty());

  AfxFormatString1(s, IDS_FORMAT_ONE, L"a.pdf");
  EXPECT_EQ(U(s), u"\u05D4\u05E7\u05D5\u05D1\u05E5 a.pdf \u05E0\u05E9\u05DE\u05E8");
  s.Format(IDS_FORMAT_NUMBER, 2, 9);
  EXPECT_EQ(s, L"Page 2 of 9");
}

TEST(CString, SearchSliceCompareAndBuffer) {
  CString s(L"C:\\Docs\\Report.PDF");
  EXPECT_EQ(s.Find(L'\\'), 2);
  // The start index is inclusive: searching from 3 skips the backslash at 2 and finds the one at
  // 7.
  EXPECT_EQ(s.Find(L'\\', 3), 7);
  EXPECT_EQ(s.Find(L"Report"), 8);
  EXPECT_EQ(s.Find(L"x"), -1);
  EXPECT_EQ(s.Find(L'C', 100), -1);
  EXPECT_EQ(s.ReverseFind(L'.'), 14);
  EXPECT_EQ(s.Left(2), L"C:");
  EXPECT_EQ(s.Mid(8, 6), L"Report");
  EXPECT_EQ(s.Right(3), L"PDF");
  // Out-of-range arguments are clamped: a negative count gives nothing, as does a start past the
  // 18 characters, and too large a count gives the whole string.
  EXPECT_EQ(s.Left(-1), L"");
  EXPECT_EQ(s.Mid(50), L"");
  EXPECT_EQ(s.Right(99), s);
  EXPECT_EQ(s.CompareNoCase(L"c:\\docs\\report.pdf"), 0);
  EXPECT_NE(s.Compare(L"c:\\docs\\report.pdf"), 0);
  EXPECT_EQ(CString(L"x") + L'y' + CString(L"z") + L"!", L"xyz!");

  CString t(L"a.b.c");
  EXPECT_EQ(t.Replace(L".", L"::"), 2);
  EXPECT_EQ(t, L"a::b::c");
  CString padded(L"  \t text \r\n");
  EXPECT_EQ(padded.Trim(), L"text");

  CString buffer;
  WCHAR* p = buffer.GetBuffer(10);
  lstrcpyW(p, L"abc");
  // Without an argument the length is measured up to the null that lstrcpyW wrote.
  buffer.ReleaseBuffer();
  EXPECT_EQ(buffer.GetLength(), 3);
  p = buffer.GetBuffer(3);
  p[1] = L'X';
  // The buffer kept "abc" and now reads "aXc"; the explicit length 2 cuts it to "aX".
  buffer.ReleaseBuffer(2);
  EXPECT_EQ(buffer, L"aX");
}

}  // namespace
