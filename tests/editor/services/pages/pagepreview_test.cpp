/*
 * Checks the arithmetic behind a page preview with literal rectangles and numbers, so no dialog or
 * document is opened. The pane is derived from the dialog's rectangle, and the controls are then
 * placed from the pane. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "editor/services/pages/kwe_pagepreview.h"

namespace {

CQZ_RectI Rect(int l, int t, int r, int b) {
  CQZ_RectI rect;
  rect.left = l, rect.top = t, rect.right = r, rect.bottom = b;
  return rect;
}

// The pane starts 11 pixels right of the dialog, 300 + 11 = 311. The controls are placed from its
// centre, 480, so the combo box starts at 447, and they sit 3 pixels below its bottom edge.
TEST(PagePreview, PaneAndControlsLieBesideTheDialog) {
  CQZ_RectI pane = KWE_PreviewPaneRect(Rect(0, 0, 300, 280));
  EXPECT_EQ(pane.left, 311);
  EXPECT_EQ(pane.top, 20);
  EXPECT_EQ(pane.right, 649);
  EXPECT_EQ(pane.bottom, 254);
  int centre = (311 + 649) / 2;
  EXPECT_EQ(KWE_PreviewControlLeft(pane, KWE_PREVIEW_FIRST), centre - 102);
  EXPECT_EQ(KWE_PreviewControlLeft(pane, KWE_PREVIEW_COMBO), centre - 33);
  EXPECT_EQ(KWE_PreviewControlLeft(pane, KWE_PREVIEW_LAST), centre + 86);
  EXPECT_EQ(KWE_PreviewControlTop(pane), 257);
}

// A page gets 5 pixels less than the pane each way, here 300 x 200. The 600 x 100 page is halved
// to 300 x 50, and the portrait page's left edge is (305 - 100) / 2, cut to 102.
TEST(PagePreview, PagesFitCentredInsideThePane) {
  const CQZ_RectI pane = Rect(0, 0, 305, 205);
  // A portrait page is bounded by the height, a landscape one by the width.
  CQZ_RectI portrait = KWE_PreviewPageRect(pane, 100, 200);
  EXPECT_EQ(portrait.bottom - portrait.top, 200);
  EXPECT_EQ(portrait.right - portrait.left, 100);
  EXPECT_EQ(portrait.left, 102);
  CQZ_RectI landscape = KWE_PreviewPageRect(pane, 600, 100);
  EXPECT_EQ(landscape.right - landscape.left, 300);
  EXPECT_EQ(landscape.bottom - landscape.top, 50);
  // Nothing to draw for a page without size or a pane without room.
  CQZ_RectI none = KWE_PreviewPageRect(pane, 0, 100);
  EXPECT_EQ(none.right, none.left);
  none = KWE_PreviewPageRect(Rect(0, 0, 4, 4), 100, 100);
  EXPECT_EQ(none.right, none.left);
}

// Page indices count from 0, and -1 means there is nowhere to go, as for Next on page 4 of 5 or in
// an empty document.
TEST(PagePreview, NavigationStaysInsideTheDocument) {
  struct Case {
    KWE_PreviewControl button;
    int current, count, expected;
  } cases[] = {
      {KWE_PREVIEW_FIRST, 3, 5, 0},    {KWE_PREVIEW_FIRST, 0, 5, -1},
      {KWE_PREVIEW_PREVIOUS, 0, 5, -1}, {KWE_PREVIEW_PREVIOUS, 2, 5, 1},
      {KWE_PREVIEW_NEXT, 4, 5, -1},    {KWE_PREVIEW_NEXT, 2, 5, 3},
      {KWE_PREVIEW_LAST, 4, 5, -1},    {KWE_PREVIEW_LAST, 0, 5, 4},
      {KWE_PREVIEW_NEXT, 0, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KWE_PreviewNavigate(c.button, c.current, c.count), c.expected)
        << c.button << " from " << c.current << " of " << c.count;
}

// A result of 0 stands for text without a leading number, and a number too large for int32_t
// saturates.
TEST(PagePreview, TypedPageNumbersReadTheirLeadingDigits) {
  EXPECT_EQ(KWE_LeadingNumber("12"), 12);
  EXPECT_EQ(KWE_LeadingNumber("3/12"), 3);
  EXPECT_EQ(KWE_LeadingNumber("x3"), 0);
  EXPECT_EQ(KWE_LeadingNumber(""), 0);
  EXPECT_EQ(KWE_LeadingNumber("99999999999999"), INT32_MAX);
  EXPECT_STREQ(KWE_PageEntryText(3, 12).c_str(), "3/12");
}

}  // namespace
