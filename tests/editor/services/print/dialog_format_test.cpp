#include <gtest/gtest.h>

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

TEST(PrinterDefaults, CopiesAndCollation) {
  EXPECT_EQ(KWE_CopiesFromPrinter(true, 3), 3);
  EXPECT_EQ(KWE_CopiesFromPrinter(false, 3), 1);
  EXPECT_EQ(KWE_CopiesFromPrinter(true, 0), 1);
  const struct {
    bool has;
    int32_t printer, current;
    bool enabled;
    int32_t collate, allowed;
  } cases[] = {
      // The copies are made by the program: any printer collates.
      {false, 1, 1, true, 0, 1},
      {true, 1, 0, true, 1, 1},
      {true, 0, 1, true, 0, 1},
      {true, 7, 1, true, 1, 1},
  };
  for (const auto& c : cases) {
    const KWE_PrinterCollation r = KWE_CollationFromPrinter(c.has, c.printer, c.current);
    EXPECT_EQ(r.box_enabled, c.enabled) << c.has << c.printer;
    EXPECT_EQ(r.collate, c.collate) << c.has << c.printer;
    EXPECT_EQ(r.allowed, c.allowed) << c.has << c.printer;
  }
}

}  // namespace
