/*
 * Pins down the text made by the string class's printf-style formatting and number conversions,
 * and the way floats and doubles become 32-bit integers. Most tests are tables of inputs and
 * expected results walked by one loop. Format strings go through a small variadic helper that
 * returns either the text or a failure marker. The numeric tables put their rows at the edges:
 * halves, signed zero, NAN, infinities and values next to the 32-bit limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/cqz_string8.h"
#include "base/iqz_os.h"
#include "base/qz_round.h"

namespace {

// Turns a false return from FormatV into the text "<failed>", so success and failure can share one
// comparison. The result is copied by length, not up to the first zero byte.
std::string F(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  CQZ_String8 s;
  bool done = s.FormatV(format, arguments);
  va_end(arguments);
  return done ? std::string(s.c_str(), s.GetLength()) : std::string("<failed>");
}

// Some rows follow less obvious printf rules. A precision switches off the 0 flag, so "%08.3d" of
// -7 is padded with spaces to "    -007". "%hd" keeps 16 bits (70000 - 65536 = 4464) and "%hhu"
// keeps 8 (300 - 256 = 44). A negative "*" width means left alignment. 2.25 is an exact tie at one
// decimal and goes to the even digit, 2.2.
TEST(Format, Conversions) {
  struct Case {
    // The unknown conversion "%y" prints nothing and takes no argument, so the "%d" after it still
    // gets the 5. A lone "%" at the end is dropped. One expected literal is split after \xE9
    // because the letter A is a hex digit and would join the escape.
    std::string actual;
    const char* expected;
  } cases[] = {
      {F("%d of %d", 3, 7), "3 of 7"},
      {F("%.2f|%.4f|%.5f", 72.0 / 25.4, 72.0 / 25.4, 72.0 / 25.4), "2.83|2.8346|2.83465"},
      {F("%.2f", -0.004), "-0.00"},
      {F("%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 5, 5), "   42|42   |00042|+5| 5"},
      {F("%x %X %#x %o %#o %#x", 255, 255, 255, 8, 8, 0), "ff FF 0xff 10 010 0"},
      {F("%.3d|%.0d|%08.3d", 7, 0, -7), "007||    -007"},
      {F("%02X%02X", 0x0A, 0xFF), "0AFF"},
      {F("%010d 00000 n", 1234), "0000001234 00000 n"},
      {F("%I64d %s", int64_t{1} << 40, "abc"), "1099511627776 abc"},
      {F("%lld|%llu", LLONG_MIN, ULLONG_MAX), "-9223372036854775808|18446744073709551615"},
      {F("%d|%u|%hd|%hhu", INT_MIN, UINT_MAX, 70000, 300), "-2147483648|4294967295|4464|44"},
      {F("%zu|%ld", size_t{5}, -6L), "5|-6"},
      {F("%s|%5s|%-5s|%.2s|%s", "abc", "abc", "abc", "abc", static_cast<char*>(nullptr)),
       "abc|  abc|abc  |ab|(null)"},
      {F("%c%c%3c", 'a', 'b', 'c'), "ab  c"},
      {F("%S|%ls|%hs|%.2S", u"wide", u"wide", "narrow", u"wide"), "wide|wide|narrow|wi"},
      {F("%C%lc", u'\u00E9', u'A'),
       "\xE9"
       "A"},
      {F("100%%"), "100%"},
      {F("%*d|%-*d|%*d|%.*f", 4, 7, 4, 7, -4, 7, 1, 2.26), "   7|7   |7   |2.3"},
      {F("%e|%g|%G", 12345.678, 0.0001, 1e-10), "1.234568e+04|0.0001|1E-10"},
      {F("%f|%.2f|%5.1f", NAN, INFINITY, -INFINITY), "nan|inf| -inf"},
      {F("%p", static_cast<void*>(nullptr)), "0x0"},
      {F("%y%d", 5), "5"},
      {F("abc%"), "abc"},
      {F("%5.1Lf", 2.25L), "  2.2"},
      {F(""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, SizesItsResultExactlyWhateverTheValue) {
  std::string huge = F("%f", 1e300);
  // 1e300 has 301 digits before the point; the point and six decimals add 7.
  EXPECT_EQ(huge.size(), 301u + 7u);
  EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
  std::string wide = F("%4000d|%-4000s|", 1, "x");
  // Two fields of 4000 and two bars make 8002. The first field is right-aligned, so its digit sits
  // at index 3999.
  EXPECT_EQ(wide.size(), 8002u);
  EXPECT_EQ(wide[3999], '1');

  // Widths and precisions past the limit fail instead of padding for ever.
  EXPECT_EQ(F("%*d", QZ_FORMAT_MAX_FIELD + 1, 1), "<failed>");
  EXPECT_EQ(F("%.99999f", 1.0), "<failed>");
  // This width is one more than INT_MAX, so reading its digits must not overflow an int.
  EXPECT_EQ(F("%2147483648d", 1), "<failed>");
}

// "%n" still uses up its pointer argument, otherwise "%d" would not find the 3, but nothing is
// written through it.
TEST(Format, StoresNothingThroughPercentN) {
  int count = 99;
  EXPECT_EQ(F("ab%n%d", &count, 3), "ab3");
  EXPECT_EQ(count, 99);
}

// The arguments point into the buffer of the string being assigned, so the result must be complete
// before that buffer is changed or released.
TEST(Format, ArgumentMayBeTheStringItself) {
  CQZ_String8 s("abc");
  ASSERT_TRUE(s.Format("%s-%s", s.c_str(), s.c_str()));
  EXPECT_STREQ(s.c_str(), "abc-abc");
}

// Trailing zeros are dropped, and negative zero and NAN both give "0". 16777217 has no float of
// its own and is already 16777216 when the call receives it. The clamp is symmetric: minus
// infinity gives -2147483647, not the lowest 32-bit value.
TEST(Format, FormatFloat) {
  struct Case {
    float value;
    const char* expected;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {NAN, "0"},
      {0.5f, "0.5"},
      {123.456f, "123.456"},
      {1.0f / 3.0f, "0.333333"},
      {99999.5f, "100000"},
      {-2.5f, "-2.5"},
      {1.0f, "1"},
      {100.0f, "100"},
      {0.000001f, "0.000001"},
      {0.000123456f, "0.000123"},
      {16777217.0f, "16777216"},
      {2147483520.0f, "2147483520"},
      // Below six decimals a value keeps six significant digits instead of
      // becoming 0.
      {0.0000004f, "0.0000004"},
      {-1e-10f, "-0.0000000001"},
      {1.234567e-8f, "0.0000000123457"},
      // Beyond the 32-bit range the text is clamped.
      {1e10f, "2147483647"},
      {-INFINITY, "-2147483647"},
      {INFINITY, "2147483647"},
  };
  for (const Case& c : cases) {
    CQZ_String8 text = CQZ_String8::FormatFloat(c.value);
    EXPECT_STREQ(text.c_str(), c.expected) << c.value;
  }
  // The smallest float still fits the text buffer and is not zero.
  CQZ_String8 smallest = CQZ_String8::FormatFloat(1.4e-45f);
  // The value is about 1.4013e-45. Six significant digits are 140130, and dropping the trailing
  // zero leaves 14013 at the end.
  EXPECT_EQ(smallest.Left(4), CQZ_String8("0.00"));
  EXPECT_EQ(smallest.Right(5), CQZ_String8("14013"));
}

// Without the signed flag the bits are read as unsigned, so -1 becomes 4294967295. With it, hex
// shows a minus and the magnitude, as in "-ff". The magnitude of INT32_MIN does not fit an
// int32_t, so simply negating the value would overflow.
TEST(Format, FormatInteger) {
  struct Case {
    int32_t value;
    uint32_t flags;
    const char* expected;
  } cases[] = {
      {INT32_MIN, QZ_FORMAT_SIGNED, "-2147483648"},
      {255, QZ_FORMAT_HEX | QZ_FORMAT_UPPERCASE, "FF"},
      {255, QZ_FORMAT_HEX, "ff"},
      {255, QZ_FORMAT_UPPERCASE, "255"},
      {0, 0, "0"},
      {-1, 0, "4294967295"},
      {-1, QZ_FORMAT_HEX, "ffffffff"},
      {-255, QZ_FORMAT_SIGNED | QZ_FORMAT_HEX, "-ff"},
      {-5, QZ_FORMAT_SIGNED, "-5"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(CQZ_String8::FormatInteger(c.value, c.flags).c_str(), c.expected);
  }
}

// Halves go away from zero (2.5 to 3, -2.5 to -3), NAN gives 0 and values out of range stop at the
// nearest limit. 2147483520 is the largest float below 2^31 and must pass unclamped.
TEST(Format, Round) {
  struct Case {
    float value;
    int32_t expected;
  } cases[] = {
      {2.5f, 3},
      {-2.5f, -3},
      {-0.4f, 0},
      {0.49999997f, 0},  // rounding in float precision would give 1
      {1.5f, 2},
      {NAN, 0},
      {INFINITY, INT32_MAX},
      {-INFINITY, INT32_MIN},
      {3e9f, INT32_MAX},
      {-3e9f, INT32_MIN},
      {2147483520.0f, 2147483520},
      {-2147483648.0f, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(QZ_Round(c.value), c.expected) << c.value;
}

// Fractions are cut toward zero. Converting an out-of-range float or NAN directly is undefined in
// C++, so those inputs have to be caught before the cast.
TEST(Format, Truncate) {
  struct Case {
    float value;
    int32_t expected;
  } cases[] = {
      {2.9f, 2},
      {-2.9f, -2},
      {-0.5f, 0},
      {NAN, 0},
      {INFINITY, INT32_MAX},
      {-INFINITY, INT32_MIN},
      {9.2e21f, INT32_MAX},
      {-9.2e21f, INT32_MIN},
      {2147483520.0f, 2147483520},
      {2147483648.0f, INT32_MAX},
      {-2147483648.0f, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(QZ_Truncate(c.value), c.expected) << c.value;
}

// The argument must stay a double: 16777217 would become 16777216 as a float. 2147483647.9 lies
// above the limit only by its fraction and still ends at INT32_MAX.
TEST(Format, TruncateDouble) {
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {
      {16777217.0, 16777217},  // beyond a float's integers
      {-2.9, -2},
      {NAN, 0},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {2147483647.9, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(QZ_Truncate(c.value), c.expected) << c.value;
}

// Cuts toward zero like the truncation above, but stops at a smaller limit that is the same size
// on both sides. NAN again gives 0.
TEST(Format, DeviceCoordinatesStayWhereTheirSumsAreIntegers) {
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {
      {-2.9, -2},
      {268435455.5, 268435455},
      {268435457.0, QZ_MAX_DEVICE_COORD},
      {-1e300, -QZ_MAX_DEVICE_COORD},
      {INFINITY, QZ_MAX_DEVICE_COORD},
      {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QZ_DeviceCoord(c.value), c.expected) << c.value;
}

}  // namespace
