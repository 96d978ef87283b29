/*
 * Checks number parsing against literal texts. QZ_ParseNumber reports either an integer or a real,
 * and the choice hangs on whether the text holds a point. QZ_StringToFloat is then tried on long
 * fractions and on magnitudes beyond the float range, where the result must stop at FLT_MAX with
 * the sign kept.
 */
#include "base/qz_parsenumber.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "base/cqz_string8view.h"

namespace {

TEST(ParseNumber, TellsIntegersFromRealsByThePoint) {
  // For 1.5.5 the sum is 1 + 0.5 - 0.02 + 0.005 = 1.485, because '.' lies two below '0' in ASCII.
  struct {
    const char* text;
    bool is_integer;
    int32_t integer;
    float real;
  } const cases[] = {
      {"-17", true, -17, 0},
      {"+42", true, 42, 0},
      {"12ab", true, 12, 0},
      {"", true, 0, 0},
      {"-", true, 0, 0},
      {"+-3", true, 0, 0},
      {"2147483647", true, INT32_MAX, 0},
      {"-2147483648", true, INT32_MIN, 0},
      {"99999999999999999999", true, INT32_MAX, 0},  // saturates
      {"-2147483649", true, INT32_MIN, 0},
      {"3.", false, 0, 3.0f},
      {".5", false, 0, 0.5f},
      {"-.25", false, 0, -0.25f},
      {"+12.125", false, 0, 12.125f},
      {"1.5.5", false, 0, 1.485f},  // a second point counts as a digit worth -2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
    // fails.
    bool is_integer = !c.is_integer;
    int32_t integer = -1;
    float real = -1;
    QZ_ParseNumber(c.text, is_integer, integer, real);
    EXPECT_EQ(is_integer, c.is_integer);
    if (c.is_integer) {
      EXPECT_EQ(integer, c.integer);
      EXPECT_EQ(real, -1);  // untouched
    } else {
      EXPECT_FLOAT_EQ(real, c.real);
    }
  }
}

TEST(ParseNumber, StringToFloatKeepsElevenFractionDigitsAndStaysFinite) {
  EXPECT_EQ(QZ_StringToFloat(""), 0);
  // Digits past the eleventh are ignored, however many follow.
  EXPECT_FLOAT_EQ(QZ_StringToFloat("0.000000000019999"), 1e-11f);
  EXPECT_FLOAT_EQ(QZ_StringToFloat("-0.00000000009"), -9e-11f);
  // The sum is 1 * 10 + 53 = 63, since 'e' is 101 and '0' is 48.
  EXPECT_FLOAT_EQ(QZ_StringToFloat("1e"), 63);  // no check: 'e' is the digit 53
  const std::string huge(400, '9');
  EXPECT_EQ(QZ_StringToFloat(CQZ_String8View(huge.data(), 400)), FLT_MAX);
  EXPECT_EQ(QZ_StringToFloat(CQZ_String8View(("-" + huge).data(), 401)), -FLT_MAX);
  EXPECT_EQ(QZ_StringToFloat(CQZ_String8View(("1" + std::string(60, '0') + ".5").c_str())),
            FLT_MAX);
}

}  // namespace
