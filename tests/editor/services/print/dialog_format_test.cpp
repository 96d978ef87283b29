#include <gtest/gtest.h>

#include <cstdint>

#include "editor/services/print/kwe_printformat.h"

namespace {

TEST(PrintDialogFormat, ScalesAsPercentages) {
  const struct {
    double scale;
    const char* text;
  } cases[] = {{1.0, "100%"},   {0.0833, "8.33%"}, {0.6667, "66.67%"}, {1.25, "125%"},
               {1.375, "137.5%"}, {8.0, "800%"},  {0.3333, "33.33%"}};
  for (const auto& c : cases) EXPECT_EQ(KWE_FormatPercent(c.scale), c.text) << c.scale;
}

TEST(PrintDialogFormat, LengthsWithOneDecimal) {
  EXPECT_EQ(KWE_FormatOneDecimal(8.5), "8.5");
  EXPECT_EQ(KWE_FormatOneDecimal(11), "11.0");
  EXPECT_EQ(KWE_FormatOneDecimal(8.46), "8.5");
  EXPECT_EQ(KWE_FormatOneDecimal(0), "0.0");
  // A US Letter sheet of a 600-dpi printer.
  EXPECT_EQ(KWE_FormatSizeText(KWE_DeviceToInches(5100, 600), KWE_DeviceToInches(6600, 600), "in"),
            "8.5 x 11.0 in");
  EXPECT_EQ(KWE_FormatSizeText(KWE_PointsToInches(612), KWE_PointsToInches(792), "in"),
            "8.5 x 11.0 in");
  EXPECT_EQ(KWE_DeviceToInches(100, 0), 0.0f);
}

TEST(PrintDialogFormat, TypedNumbersAreCleaned) {
  EXPECT_EQ(KWE_CleanPageNumber("5 of 12"), "5");
  EXPECT_EQ(KWE_CleanPageNumber("x5"), "");
  EXPECT_EQ(KWE_CleanScaleNumber("137.5%"), "137.5");
  EXPECT_EQ(KWE_CleanScaleNumber(".5"), "");
  EXPECT_EQ(KWE_CleanScaleNumber("1.x"), "1");
  EXPECT_EQ(KWE_CleanScaleNumber("12.5.3"), "12.5");
  EXPECT_EQ(KWE_CleanScaleNumber("12."), "12");
  EXPECT_EQ(KWE_LeadingNumber(""), 0);
  EXPECT_EQ(KWE_LeadingNumber("-3x"), -3);
  EXPECT_EQ(KWE_LeadingNumber("99999999999"), 2147483647);
}

// What the zoom and spacing boxes take: a number within bounds, so that
// neither an endless nor a huge one reaches the preview's pixel sizes.
TEST(PrintDialogFormat, TypedScaleAndSpacingStayWithinBounds) {
  const std::string endless(400, '9');
  struct Case {
    const char* text;
    bool taken;
    double value;
  } scales[] = {{"137.5%", true, 1.375}, {"10000", true, 100.0}, {"10001", false, 0},
                {"%", false, 0}, {nullptr, false, 0}};
  for (const Case& c : scales) {
    double scale = -1;
    const std::string text = c.text ? c.text : endless;
    EXPECT_EQ(KWE_ReadTypedScale(text, &scale), c.taken) << text;
    EXPECT_EQ(scale, c.taken ? c.value : -1) << text;
  }
  Case spacings[] = {{"0.25", true, 0.25}, {"-2", true, -2}, {"0", false, 0}, {"in", false, 0},
                     {"100", true, 100}, {"101", false, 0}, {"1e999", false, 0},
                     {nullptr, false, 0}};
  for (const Case& c : spacings) {
    float spacing = -7;
    const std::string text = c.text ? c.text : endless;
    EXPECT_EQ(KWE_ReadTypedSpacing(text, &spacing), c.taken) << text;
    EXPECT_EQ(spacing, c.taken ? static_cast<float>(c.value) : -7.0f) << text;
  }
}

TEST(PrintDialogFormat, ProgressLineRoundsThePercentageDown) {
  const std::string format = "Printing %d of %d : %d ";
  EXPECT_EQ(KWE_FormatPrintStep(format, 1, 3), "Printing 1 of 3 : 33 %");
  EXPECT_EQ(KWE_FormatPrintStep(format, 2, 5), "Printing 2 of 5 : 40 %");
  EXPECT_EQ(KWE_FormatPrintStep(format, 6, 6), "Printing 6 of 6 : 100 %");
  EXPECT_EQ(KWE_FormatPrintStep(format, 1, 0), "Printing 1 of 0 : 0 %");
}

}  // namespace

#include "editor/services/print/kwe_printerdefaults.h"

namespace {

TEST(PrinterDefaults, DevModeCopiesStayInsideTheFilledBuffer) {
  constexpr size_t kUsed = 120;  // the fields the program reads and writes
  const struct {
    size_t size, extra, available, want;
  } cases[] = {
      {220, 0, 220, 220},
      {220, 100, 400, 320},
      {220, 100, 319, 0},             // the driver's data runs past the buffer
      {220, 0, 219, 0},               // so does the fixed part
      {100, 0, 400, 0},               // a fixed part without the used fields
      {220, SIZE_MAX - 100, 400, 0},  // a sum that would wrap
  };
  for (const auto& c : cases)
    EXPECT_EQ(KWE_DevModeCopySize(c.size, c.extra, c.available, kUsed), c.want)
        << c.size << " " << c.extra << " " << c.available;
}

TEST(PrinterDefaults, CopiesAndCollation) {
  EXPECT_EQ(KWE_CopiesFromPrinter(true, 3), 3);
  EXPECT_EQ(KWE_CopiesFromPrinter(false, 3), 1);
  EXPECT_EQ(KWE_CopiesFromPrinter(true, 0), 1);
  const struct {
    bool has;
    int32_t printer, current, was_allowed;
    bool enabled;
    int32_t collate, allowed;
  } cases[] = {
      // A printer that cannot collate: the box is off, nothing collated.
      {false, 1, 1, 1, false, 0, 0},
      {true, 1, 0, 0, true, 1, 1},
      {true, 0, 1, 1, true, 0, 0},
      // Another value keeps the choice and whether it may be made.
      {true, 7, 1, 0, true, 1, 0},
      {true, 7, 0, 1, true, 0, 1},
  };
  for (const auto& c : cases) {
    const KWE_PrinterCollation r =
        KWE_CollationFromPrinter(c.has, c.printer, c.current, c.was_allowed);
    EXPECT_EQ(r.box_enabled, c.enabled) << c.has << c.printer;
    EXPECT_EQ(r.collate, c.collate) << c.has << c.printer;
    EXPECT_EQ(r.allowed, c.allowed) << c.has << c.printer;
  }
}

}  // namespace
