// Typed text against a row's limits: form, range and the replacement shown.
#include <gtest/gtest.h>

#include "editor/shell/widgets/kwe_propertylimits.h"

namespace {

// Feeds a table of limits and typed texts to KWE_CheckTypedText and compares the verdict, and for
// a number out of range also the text offered in its place. Form is judged before range, so a text
// of the wrong form is invalid whatever its size.
struct LimitCase {
  KWE_PropertyLimits limits;
  const char* text;
  KWE_TypedTextCheck expected;
  const char* replacement;  // for kOutOfRange
};

const KWE_PropertyLimits kPercent{KWE_LIMIT_UNSIGNED_INTEGER, 0, 100};
// Equal bounds set no range: -12.75 passes although both are 0.
const KWE_PropertyLimits kAnyDecimal{KWE_LIMIT_DECIMAL, 0, 0};
// For an unsigned type a minus sign is an error of form, so "-1" is invalid and not merely out of
// range.
const KWE_PropertyLimits kScale{KWE_LIMIT_UNSIGNED_DECIMAL, 0, 2.5};
const KWE_PropertyLimits kOffset{KWE_LIMIT_INTEGER, -10, 10};
const KWE_PropertyLimits kHuge{KWE_LIMIT_INTEGER, 0, 1e12};

const LimitCase kCases[] = {
    {kPercent, "50", KWE_TypedTextCheck::kValid, nullptr},
    {kPercent, "150", KWE_TypedTextCheck::kOutOfRange, "100"},
    {kPercent, "-", KWE_TypedTextCheck::kInvalid, nullptr},
    {kPercent, "5-", KWE_TypedTextCheck::kInvalid, nullptr},
    {kPercent, "1.5", KWE_TypedTextCheck::kInvalid, nullptr},
    {kAnyDecimal, "-12.75", KWE_TypedTextCheck::kValid, nullptr},
    {kAnyDecimal, "+.5", KWE_TypedTextCheck::kValid, nullptr},
    {kAnyDecimal, "1.2.", KWE_TypedTextCheck::kInvalid, nullptr},
    {kAnyDecimal, "1e3", KWE_TypedTextCheck::kInvalid, nullptr},
    {kScale, "3.5", KWE_TypedTextCheck::kOutOfRange, "2.500000"},
    {kScale, "2.5", KWE_TypedTextCheck::kValid, nullptr},
    {kScale, "-1", KWE_TypedTextCheck::kInvalid, nullptr},
    {kOffset, "-20", KWE_TypedTextCheck::kOutOfRange, "-10"},
    {kOffset, "+7", KWE_TypedTextCheck::kValid, nullptr},
    {kOffset, "-", KWE_TypedTextCheck::kValid, nullptr},  // a sign alone reads as 0
    // Digits beyond 64 bits saturate instead of overflowing.
    {kPercent, "99999999999999999999999", KWE_TypedTextCheck::kOutOfRange, "100"},
    // A bound beyond 32 bits is shown saturated.
    {kHuge, "99999999999999", KWE_TypedTextCheck::kOutOfRange, "2147483647"},
    {KWE_PropertyLimits{}, "anything", KWE_TypedTextCheck::kValid, nullptr},
    {KWE_PropertyLimits{7, 0, 1}, "x", KWE_TypedTextCheck::kValid, nullptr},
};

TEST(PropertyLimits, TypedTextIsCheckedByFormThenRange) {
  for (const LimitCase& c : kCases) {
    // A new string for each case keeps an earlier replacement from satisfying a later one.
    CQZ_String8 replacement;
    EXPECT_EQ(KWE_CheckTypedText(c.text, c.limits, &replacement), c.expected)
        << c.text << " type " << c.limits.type;
    // Only cases that name a replacement compare it; for the others its content is left open.
    if (c.replacement) {
      EXPECT_STREQ(replacement.c_str(), c.replacement) << c.text;
    }
  }
}

}  // namespace
