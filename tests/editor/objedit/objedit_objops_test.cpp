// The object operations that need no window: z-order and alignment of the
// selection, its scale, shear and colour setters, the shapes of the shape
// tracker, the clipboard data (the private block, plain text and DIBs) and
// the text and colour helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_clipboard.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_listops.h"
#include "editor/objedit/kwe_shapepath.h"
#include "objedit_fixture.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/ge/cqz_bitmap.h"
#include "tests/pdf/pdf_test_support.h"
#include "text_page_fixture.h"

using namespace objedit_test;

namespace {

struct Squares {
  // n squares of 10 points, square i at x = 20 i, y = 5 i.
  explicit Squares(int n) {
    // The squares are filled, so no stroke widens their boxes and expected edges are exact. Steps
    // of 20 for squares of 10 leave gaps, and every square has its own x and y.
    for (int i = 0; i < n; ++i)
      owner.Add(MakeRect(20.0f * i, 5.0f * i, 20.0f * i + 10, 5.0f * i + 10));
    selection.SetOwner(&owner);
  }
  // Returns the object pointers from bottom to top. Tests compare these identities, which works
  // because a reorder has to move the same objects and not replace them.
  std::vector<CPDF_PageObject*> Order() {
    std::vector<CPDF_PageObject*> order;
    for (CQZ_PtrList::Node* n = owner.holder.GetObjectList().GetHead(); n; n = n->next)
      order.push_back(static_cast<CPDF_PageObject*>(n->data));
    return order;
  }
  // The owner is declared before the selection, so the selection is destroyed first, while the
  // holder and its objects still exist.
  FakeOwner owner;
  CKWE_Selection selection;
};

}  // namespace

TEST(ListOps, ZOrderMovesTheSelectionAsABlockInItsOrder) {
  Squares f(4);
  std::vector<CPDF_PageObject*> before = f.Order();
  f.owner.Select(f.selection, 0);
  f.owner.Select(f.selection, 2);
  // Having the bottommost object in the selection is not enough to refuse: sending back is still
  // possible while an unselected object lies below a selected one.
  EXPECT_EQ(KWE_CanSendToBack(f.selection), 1);  // object 1 lies between them
  // The return value holds the positions from before the move, which an undo record needs, while
  // the selection itself already reports the new ones, {0, 1}.
  EXPECT_EQ(KWE_SendToBack(&f.owner.holder, &f.selection), (std::vector<int>{0, 2}));
  EXPECT_EQ(f.Order(), (std::vector<CPDF_PageObject*>{before[0], before[2], before[1], before[3]}));
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{0, 1}));
  EXPECT_EQ(KWE_CanSendToBack(f.selection), 0);
  EXPECT_EQ(KWE_CanBringToFront(f.selection, f.owner.holder), 1);
  KWE_BringToFront(&f.owner.holder, &f.selection);
  // From 0 2 1 3 the pair 0, 2 goes to the end without changing its inner order: 1 3 0 2. An empty
  // selection, checked below, can move neither way.
  EXPECT_EQ(f.Order(), (std::vector<CPDF_PageObject*>{before[1], before[3], before[0], before[2]}));
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{2, 3}));
  EXPECT_EQ(KWE_CanBringToFront(f.selection, f.owner.holder), 0);
  CKWE_Selection empty;
  empty.SetOwner(&f.owner);
  EXPECT_EQ(KWE_CanSendToBack(empty), 0);
  EXPECT_EQ(KWE_CanBringToFront(empty, f.owner.holder), 0);
}

// Expected values follow from the joint bounds: right is 50 - 10 = 40, centre is 25 - 5 = 20.
// Taking new bounds after every move would drift: with squares 0 and 1 already moved they would be
// 20..50, the centre 35, and square 2 would land at 30 instead of 20. Edges along the other axis
// must stay as they were.
TEST(ListOps, AlignmentsUseTheBoundsFromBeforeTheFirstMove) {
  struct Case {
    int alignment;
    float left0, left2, bottom0, bottom2;
  };
  // Squares at (0,0), (20,5), (40,10): bounds 0..50 x 0..20.
  const Case cases[] = {
      {KWE_ALIGN_LEFT, 0, 0, 0, 10},     {KWE_ALIGN_RIGHT, 40, 40, 0, 10},
      {KWE_ALIGN_TOP, 0, 40, 10, 10},    {KWE_ALIGN_BOTTOM, 0, 40, 0, 0},
      {KWE_ALIGN_CENTER, 20, 20, 0, 10}, {KWE_ALIGN_MIDDLE, 0, 40, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    Squares f(3);
    for (int i = 0; i < 3; ++i) f.owner.Select(f.selection, i);
    EXPECT_TRUE(KWE_AlignSelection(&f.selection, c.alignment));
    EXPECT_FLOAT_EQ(f.owner.At(0)->bbox.left, c.left0);
    EXPECT_FLOAT_EQ(f.owner.At(2)->bbox.left, c.left2);
    EXPECT_FLOAT_EQ(f.owner.At(0)->bbox.bottom, c.bottom0);
    EXPECT_FLOAT_EQ(f.owner.At(2)->bbox.bottom, c.bottom2);
  }
  Squares one(2);
  one.owner.Select(one.selection, 1);
  EXPECT_FALSE(KWE_AlignSelection(&one.selection, KWE_ALIGN_LEFT));  // needs two
}

TEST(SelectionTransforms, ScalingPathMatricesKeepsThePointsAndTheLeftBottomCorner) {
  FakeOwner owner;
  CKWE_Selection selection;
  selection.SetOwner(&owner);
  auto* line = static_cast<CPDF_PathObject*>(owner.Add(MakeLine(10, 10, 30, 10)));
  line->graph_state.GetWritable()->style.line_width = 2;
  // MakeLine computed the box with the earlier line width. It has to be computed again after the
  // width changes, or the bounds would not include half of the new stroke, 10 - 1 = 9.
  line->CalcBoundingBox();
  auto* square = owner.Add(MakeRect(10, 20, 20, 30));
  owner.Select(selection, 0);
  owner.Select(selection, 1);
  const float left = selection.GetBounds().left;  // 9: the line's stroke
  selection.ScalePercent(200, 100, true, 0);
  // Scaling goes into the path's matrix, so the stored points must not change as well; doing both
  // would scale the line twice.
  EXPECT_FLOAT_EQ(line->matrix.a, 2);  // the points stay, the matrix scales
  EXPECT_FLOAT_EQ(line->path.GetPath()->GetPoints()[1].x, 30);
  EXPECT_FLOAT_EQ(selection.GetBounds().left, left);  // (left, bottom) corner fixed
  // Scaling is about the corner of the whole selection, not of each object: x' = 9 + 2 (x - 9), so
  // the square's 10..20 becomes 11..31.
  EXPECT_FLOAT_EQ(square->bbox.left, left + 2 * (10 - left));
  EXPECT_FLOAT_EQ(square->bbox.right, left + 2 * (20 - left));
}

TEST(SelectionTransforms, ShearDegreesTakesTheAngleInRadiansAsFactor) {
  FakeOwner owner;
  CKWE_Selection selection;
  selection.SetOwner(&owner);
  owner.Add(MakeRect(0, 0, 10, 10));
  owner.Select(selection, 0);
  // 45 degrees become pi / 4 = 0.785 and are used as the shear factor directly, where the tangent
  // would be 1. Replacing this with tan() changes the result for the same input.
  selection.ShearDegrees(45, 0);
  // x' = x + 0.785 y: the top edge slides by 7.85, not 10.
  EXPECT_NEAR(owner.At(0)->bbox.right, 10 + 7.854f, 0.01);
  EXPECT_NEAR(owner.At(0)->bbox.top, 10, 0.01);
  selection.MoveTo(100, 200, 0);
  EXPECT_FLOAT_EQ(selection.GetBounds().left, 100);
  EXPECT_FLOAT_EQ(selection.GetBounds().bottom, 200);
}

TEST(SelectionColors, SettersKeepOrSwitchSpacesAndSetTheMatchingAlpha) {
  // The stock colour spaces need the page module. The inner block makes the objects and states
  // that refer to them go away before the module manager is destroyed.
  CPDF_ModuleManager::Create()->InitPageModule();
  {
    FakeOwner owner;
    CKWE_Selection selection;
    selection.SetOwner(&owner);
    CPDF_DocumentResourceLoader stock(nullptr);
    CPDF_PageObject* object = owner.Add(MakeRect(0, 0, 10, 10));
    const float red[3] = {1, 0, 0};
    object->color_state.SetFillColor(&stock, CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICERGB), red, 3);
    // With a count of 1 the gray space takes just the first number of the array, so the stroke is
    // gray 1.
    object->color_state.SetStrokeColor(&stock, CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICEGRAY), red,
                                       1);
    owner.Select(selection, 0);
    CKWE_SelectionItem* item = selection.GetItem(0);
    EXPECT_EQ(item->Query(KWE_QUERY_FILL_COLOR), 2);
    EXPECT_EQ(selection.GetAlpha(true), -1);  // no general state yet

    const float cyan[4] = {1, 0, 0, 0};
    EXPECT_EQ(selection.SetCMYKColor(true, cyan, 0.5f, 0), 1);
    EXPECT_EQ(item->GetColorFamily(true), PDF_CS_DEVICECMYK);
    EXPECT_FLOAT_EQ(object->color_state->fill.values[0], 1);
    EXPECT_FLOAT_EQ(item->GetFillAlpha(), 0.5f);
    // Setting the fill's alpha gives the object a general state, and from then on the stroke reads
    // as opaque, 1, and not as the -1 for a missing state. The two alphas stay independent: the
    // stroke's later 0.25 leaves the fill at 0.5.
    EXPECT_FLOAT_EQ(item->GetStrokeAlpha(), 1);

    const float green[3] = {0, 1, 0};
    selection.SetRGBColor(false, green, 0.25f, 0);  // gray stroke moves to DeviceRGB
    EXPECT_EQ(item->GetColorFamily(false), PDF_CS_DEVICERGB);
    EXPECT_FLOAT_EQ(item->GetStrokeAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(item->GetFillAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(selection.GetAlpha(false), 0.25f);

    // Only colours of that many components change, in their own space.
    const float gray[1] = {0.5f};
    // The fill is in CMYK with four components by now, so a colour of one component does not match
    // and is ignored. Contrast SetRGBColor above, which switches the space.
    selection.SetColorInSpace(true, gray, 1, 1, 0);
    EXPECT_EQ(item->GetColorFamily(true), PDF_CS_DEVICECMYK);
    const float magenta[4] = {0, 1, 0, 0};
    selection.SetColorInSpace(true, magenta, 4, 1, 0);
    EXPECT_FLOAT_EQ(object->color_state->fill.values[1], 1);

    // Converting handles fill and stroke separately. The CMYK fill ends up with three components,
    // while the stroke, already in the target family, keeps its green 0, 1, 0. No loader is passed
    // here.
    KWE_ConvertColorState(&object->color_state, PDF_CS_DEVICERGB, nullptr);
    EXPECT_EQ(object->color_state->fill.space->GetFamily(), PDF_CS_DEVICERGB);
    EXPECT_EQ(object->color_state->fill.count, 3);
    EXPECT_EQ(object->color_state->stroke.space->GetFamily(), PDF_CS_DEVICERGB);
    EXPECT_FLOAT_EQ(object->color_state->stroke.values[1], 1);  // already RGB: kept
  }
  CPDF_ModuleManager::Destroy();
}

TEST(SelectionColors, ConvertingFamiliesLeavesPatternColours) {
  CPDF_ModuleManager::Create()->InitPageModule();
  {
    pdf_test::ObjectPtr array = pdf_test::Parse("[/Pattern /DeviceRGB]");
    CPDF_ColorSpace* pattern = CPDF_ColorSpace::Load(nullptr, array.get());
    ASSERT_NE(pattern, nullptr);
    CPDF_DocumentResourceLoader loader(nullptr);
    CPDF_ColorState state;
    const float blue[3] = {0, 0, 1};
    state.SetFillColor(&loader, pattern, blue, 3);
    state.SetStrokeColor(&loader, CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICERGB), blue, 3);
    // A pattern is no plain colour that could be computed in another space, so the fill must keep
    // the very same space object, while the stroke beside it is still converted.
    KWE_ConvertColorState(&state, PDF_CS_DEVICECMYK, &loader);
    EXPECT_EQ(state->fill.space, pattern);
    EXPECT_EQ(state->stroke.space->GetFamily(), PDF_CS_DEVICECMYK);
    // The state refers to the pattern space, so it is emptied before the reference from Load is
    // given back, and both happen before the module manager goes.
    state = CPDF_ColorState();
    CPDF_ColorSpace::ReleaseCS(pattern);
  }
  CPDF_ModuleManager::Destroy();
}

// The rectangle is not normalized: dragged from (50, 40) to (10, 20), it begins at the press
// point, has the opposite corner at index 2, and repeats the start as a fifth point that closes
// the figure.
TEST(ShapePath, RectanglesStartAtThePressPointAndEllipsesFillTheBox) {
  CQZ_VectorPath rect;
  ASSERT_TRUE(KWE_BuildShapePath(KWE_SHAPE_RECTANGLE, 50, 40, 10, 20, &rect));
  ASSERT_EQ(rect.GetPointCount(), 5);
  EXPECT_FLOAT_EQ(rect.GetPoints()[0].x, 50);
  EXPECT_FLOAT_EQ(rect.GetPoints()[2].y, 20);
  EXPECT_EQ(rect.GetPoints()[4].flag, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);

  CQZ_VectorPath ellipse;
  ASSERT_TRUE(KWE_BuildShapePath(KWE_SHAPE_ELLIPSE, 100, 100, 300, 200, &ellipse));
  // One starting point plus eight Bezier pieces of three points each make 25. Every third point,
  // 0, 3 up to 24, lies on the curve; the others are control points.
  ASSERT_EQ(ellipse.GetPointCount(), 25);
  EXPECT_EQ(ellipse.GetPoints()[24].flag, QZ_PT_BEZIERTO | QZ_PT_CLOSEFIGURE);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < 25; i += 3) {  // the on-curve points
    const QZ_PathPoint& p = ellipse.GetPoints()[i];
    // The x of the on-curve points is a whole number, so the extremes checked below may be off by
    // up to one unit from the box.
    EXPECT_EQ(p.x, std::trunc(p.x));
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  EXPECT_NEAR(minX, 100, 1);
  EXPECT_NEAR(maxX, 300, 1);
  EXPECT_NEAR(minY, 100, 1);
  EXPECT_NEAR(maxY, 200, 1);

  // No width: every x is the centre.
  CQZ_VectorPath thin;
  ASSERT_TRUE(KWE_BuildShapePath(KWE_SHAPE_ELLIPSE, 10, 10, 10, 200, &thin));
  for (int i = 0; i < thin.GetPointCount(); ++i) EXPECT_EQ(thin.GetPoints()[i].x, 10);
}

TEST(ShapePath, ShapeObjectsShareTheDefaultsAndTakeTheFillRule) {
  // The defaults are shared rather than copied: the new object's graph state equals the one held
  // here. A width of 3 puts the filled and stroked rectangle's right side at 40 + 1.5 = 41.5.
  CPDF_GraphicStates defaults;
  defaults.graph_state.GetWritable()->style.line_width = 3;
  std::unique_ptr<CPDF_PathObject> stroked(
      KWE_CreateShapeObject(KWE_SHAPE_ELLIPSE, 0, 0, 40, 20, false, true, defaults));
  std::unique_ptr<CPDF_PathObject> filled(
      KWE_CreateShapeObject(KWE_SHAPE_RECTANGLE, 0, 0, 40, 20, true, true, defaults));
  std::unique_ptr<CPDF_PathObject> line(
      KWE_CreateShapeObject(KWE_SHAPE_LINE, 5, 6, 7, 8, false, true, defaults));
  ASSERT_TRUE(stroked && filled && line);
  EXPECT_EQ(stroked->fill_type, PDF_FILL_NONE);
  EXPECT_EQ(filled->fill_type, PDF_FILL_WINDING);
  EXPECT_TRUE(stroked->graph_state == defaults.graph_state);
  EXPECT_FALSE(stroked->clip_path);
  EXPECT_EQ(line->path.GetPath()->GetPointCount(), 2);
  EXPECT_NEAR(filled->bbox.right, 41.5f, 0.01f);  // half the line width beyond the corner
}

// The private block: a round trip onto another page, and the forged and
// damaged blocks that must insert nothing.
class ClipboardBlock : public textpage_test::TextPageTest {};

// Starts from one text and one path object, so the block holds two records and the kinds and their
// order can be checked after reading.
TEST_F(ClipboardBlock, ObjectsRoundTripAndDamagedBlocksGiveNothing) {
  Extract("BT /F1 12 Tf 72 700 Td (Hello) Tj ET 1 0 0 rg 100 100 50 20 re f");
  std::vector<const CPDF_PageObject*> copied;
  for (CQZ_PtrList::Node* n = page_->page().GetObjectList().GetHead(); n; n = n->next)
    copied.push_back(static_cast<CPDF_PageObject*>(n->data));
  ASSERT_EQ(copied.size(), 2u);
  // The two numbers are the left and top edge of the copied selection. They are stored in the
  // header next to the record count and come back unchanged.
  const std::vector<uint8_t> block = KWE_WriteExchangeBlock(copied, 72, 712);
  ASSERT_GT(block.size(), KWE_EXCHANGE_HEADER_BYTES);

  textpage_test::TestPage target("", {});
  KWE_ExchangeHeader header;
  std::vector<CPDF_PageObject*> pasted;
  ASSERT_TRUE(
      KWE_ReadExchangeObjects(&target.page(), block.data(), block.size(), &header, &pasted));
  EXPECT_EQ(header.count, 2);
  EXPECT_FLOAT_EQ(header.left, 72);
  EXPECT_FLOAT_EQ(header.top, 712);
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0]->GetType(), PDF_PAGEOBJ_TEXT);
  EXPECT_EQ(pasted[1]->bbox.left, copied[1]->bbox.left);
  // Texts are joined with CR LF and the path adds neither text nor an empty line. The same text
  // object is listed twice to get two lines out of one.
  EXPECT_EQ(textpage_test::Utf8(KWE_TextOfObjects({pasted[0], pasted[1], pasted[0]})),
            "Hello\r\nHello");
  // Reading hands the objects to the caller and does not append them to the target page, so they
  // must be destroyed here; the page's count is still 0 at the end.
  for (CPDF_PageObject* object : pasted) CPDF_PageObject::Destroy(object);

  auto forged = block;
  // The block has two records, so 3 asks for one more than exist. The other two are a count far
  // beyond the block's size and one that is negative as a signed 32-bit number.
  const uint32_t counts[] = {3, 0x7FFFFFFF, 0x80000000u};
  for (uint32_t count : counts) {
    SCOPED_TRACE(count);
    std::memcpy(forged.data(), &count, 4);
    EXPECT_FALSE(
        KWE_ReadExchangeObjects(&target.page(), forged.data(), forged.size(), &header, &pasted));
    // Before the first forged read the vector still holds the two pointers destroyed above.
    // Finding it empty shows that a refused read clears its output and leaves no stale pointer
    // behind.
    EXPECT_TRUE(pasted.empty());
  }
  // A block cut short after the first record reads nothing at all.
  EXPECT_FALSE(
      KWE_ReadExchangeObjects(&target.page(), block.data(), block.size() - 8, &header, &pasted));
  EXPECT_TRUE(pasted.empty());
  EXPECT_FALSE(KWE_ReadExchangeHeader(block.data(), 11, &header));
  // Edges that are no numbers (a foreign block's NaN or infinity) would
  // place the pasted objects nowhere.
  for (uint32_t bits : {0x7FC00000u, 0x7F800000u, 0xFF800000u}) {
    auto unplaced = block;
    // The count is at byte 0, left at 4 and top at 8. The sign bit of the pattern picks the field:
    // NaN and plus infinity go into left, minus infinity (0xFF800000) into top.
    std::memcpy(unplaced.data() + 4 + (bits & 0x80000000u ? 4 : 0), &bits, 4);
    EXPECT_FALSE(KWE_ReadExchangeHeader(unplaced.data(), unplaced.size(), &header)) << bits;
  }
  EXPECT_EQ(target.page().CountObjects(), 0);
}

TEST_F(ClipboardBlock, TextLinesKeepInnerEmptyLinesAndDropWhatTheFontLacks) {
  Extract("BT /F1 12 Tf 72 700 Td (A) Tj ET");
  CPDF_Font* font = static_cast<CPDF_TextObject*>(
                        CPDF_PageObjectHolder::GetObjectAt(page_->page().GetObjectList().GetHead()))
                        ->text_state->font;
  ASSERT_NE(font, nullptr);
  // CR LF counts as one break, and the final newline does not open a fourth line. The last
  // argument limits the number of lines: with 2, as further down, "1\n2\n3\n4" keeps two and sets
  // truncated.
  KWE_TextLines lines = KWE_SplitTextLines(u"ab\r\n\r\ncd\n", font, 10);
  ASSERT_EQ(lines.lines.size(), 3u);
  EXPECT_EQ(lines.lines[0], CQZ_String8("ab"));
  EXPECT_TRUE(lines.lines[1].IsEmpty());
  EXPECT_EQ(lines.lines[2], CQZ_String8("cd"));
  EXPECT_FALSE(lines.dropped);

  lines = KWE_SplitTextLines(u"a\u4E2Db", font, 10);  // no such glyph in WinAnsi
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_EQ(lines.lines[0], CQZ_String8("ab"));
  EXPECT_TRUE(lines.dropped);

  lines = KWE_SplitTextLines(u"1\n2\n3\n4", font, 2);
  EXPECT_EQ(lines.lines.size(), 2u);
  EXPECT_TRUE(lines.truncated);
}

TEST_F(ClipboardBlock, CharCodeTextEscapesAndFallsBackToHex) {
  Extract("BT /F1 12 Tf (A) Tj /F3 12 Tf (\\002) Tj ET");
  std::vector<CPDF_Font*> fonts;
  for (CQZ_PtrList::Node* n = page_->page().GetObjectList().GetHead(); n; n = n->next)
    fonts.push_back(static_cast<CPDF_TextObject*>(n->data)->text_state->font);
  ASSERT_EQ(fonts.size(), 2u);
  struct Case {
    uint32_t code;
    int font;
    bool escape;
    const char* text;
    int answer;
  };
  // The second number picks the font, 0 for F1 and 1 for F3. Codes without text become four hex
  // digits in angle brackets and answer 0. With escaping on, '<' and the backslash get a
  // backslash, so a real '<' cannot be mistaken for the start of such a code.
  const Case cases[] = {
      {'A', 0, true, "A", 1},     {'<', 0, true, "\\<", 1},  {'<', 0, false, "<", 1},
      {'\\', 0, true, "\\\\", 1}, {9, 0, true, "<0009>", 0}, {2, 1, true, "<0002>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting with "=" shows that the function appends to the string instead of replacing it.
    CQZ_String8 out("=");
    EXPECT_EQ(KWE_CharCodeToText(c.code, &out, fonts[c.font], c.escape), c.answer);
    EXPECT_EQ(std::string(out.c_str()), std::string("=") + c.text);
  }
  EXPECT_EQ(KWE_CharCodeFromMultiByte(CQZ_String8("A"), fonts[0]), 'A');
  EXPECT_LT(KWE_CharCodeFromMultiByte(CQZ_String8(), fonts[0]), 0);
}

// The text is in two-byte units, low byte first: H, i, a NUL, then an X that must not be read. The
// size passed in is a hard limit: the narrow array has three bytes, but with a size of 2 the 'c'
// stays out even though no NUL was met.
TEST(ClipboardText, ReadsStopAtTheFirstNulOrTheBlockEnd) {
  const uint8_t wide[] = {'H', 0, 'i', 0, 0, 0, 'X', 0};
  EXPECT_EQ(KWE_ReadClipboardUnicode(wide, sizeof wide).GetLength(), 2);
  EXPECT_EQ(KWE_ReadClipboardUnicode(wide, 3).GetLength(), 1);  // an odd last byte is left
  const uint8_t narrow[] = {'a', 'b', 'c'};                     // no NUL at all
  EXPECT_EQ(KWE_ReadClipboardAnsi(narrow, 2), CQZ_String8("ab"));
  EXPECT_TRUE(KWE_ReadClipboardAnsi(nullptr, 5).IsEmpty());
}

TEST(ClipboardDib, PicturesRoundTripAndBadHeadersAreRefused) {
  CQZ_Bitmap source;
  ASSERT_TRUE(source.Create(3, 2, 24));
  source.Clear(0xFF000000);
  source.SetPixel(0, 0, 0xFFFF0000);  // red at the top left
  source.SetPixel(2, 1, 0xFF0000FF);  // blue at the bottom right
  std::vector<uint8_t> dib = KWE_DibFromBitmap(source);
  // A 40-byte header and two rows: three pixels of 3 bytes make 9, padded to 12 because DIB rows
  // are multiples of 4 bytes.
  ASSERT_EQ(dib.size(), 40u + 2 * 12);
  CQZ_Bitmap back;
  ASSERT_EQ(KWE_BitmapFromDib(dib.data(), dib.size(), &back), KWE_DIB_OK);
  EXPECT_EQ(back.GetWidth(), 3);
  // The alpha byte is masked off, since a 24-bit picture stores none. Colours at opposite corners
  // would reveal rows or columns in the wrong order and exchanged red and blue.
  EXPECT_EQ(back.GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(back.GetPixel(2, 1) & 0xFFFFFF, 0x0000FFu);

  // A 2 x 1 top-down picture of 1 bit with a two-colour palette.
  std::vector<uint8_t> mono(dib.begin(), dib.begin() + 40);
  // A negative height means that the rows are stored from the top down. Width is at byte 4 of the
  // header, height at 8 and the bit count at 14.
  const int32_t width = 2, height = -1;
  std::memcpy(&mono[4], &width, 4);
  std::memcpy(&mono[8], &height, 4);
  mono[14] = 1;
  // Two palette entries of four bytes, black and white, then one row padded to 4 bytes. 0x40 is 01
  // in its two highest bits, so the left pixel takes entry 0 and the right one entry 1.
  const uint8_t palette[] = {0, 0, 0, 0, 255, 255, 255, 0, 0x40, 0, 0, 0};
  mono.insert(mono.end(), palette, palette + sizeof palette);
  ASSERT_EQ(KWE_BitmapFromDib(mono.data(), mono.size(), &back), KWE_DIB_OK);
  EXPECT_EQ(back.GetPixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(back.GetPixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);

  // A 1 x 1 picture of 24 bits whose optional colour table of one entry
  // comes before its row.
  std::vector<uint8_t> tabled(dib.begin(), dib.begin() + 40);
  const int32_t one = 1;
  std::memcpy(&tabled[4], &one, 4);
  std::memcpy(&tabled[8], &one, 4);
  std::memcpy(&tabled[32], &one, 4);
  // The number of colours used, at byte 32, is 1, so four bytes of table come first and are
  // skipped. The row holds blue 1, green 2, red 3, which reads as 0x030201; without the skip it
  // would be 0x090909.
  const uint8_t tableAndRow[] = {9, 9, 9, 0, 1, 2, 3, 0};
  tabled.insert(tabled.end(), tableAndRow, tableAndRow + sizeof tableAndRow);
  ASSERT_EQ(KWE_BitmapFromDib(tabled.data(), tabled.size(), &back), KWE_DIB_OK);
  EXPECT_EQ(back.GetPixel(0, 0) & 0xFFFFFF, 0x030201u);

  struct Case {
    size_t offset;
    int32_t value;
    KWE_DibResult result;
  };
  // Besides zero sizes these cover a 16-bit depth, refused although its rows would fit, a header
  // size larger than the block, and 3 rows needing 36 bytes where 24 exist.
  const Case cases[] = {
      {4, 0, KWE_DIB_DAMAGED},        {8, 0, KWE_DIB_DAMAGED},
      {4, 100000, KWE_DIB_TOO_LARGE}, {14, 16, KWE_DIB_DAMAGED},
      {0, 1 << 20, KWE_DIB_DAMAGED},  {8, 3, KWE_DIB_DAMAGED},  // rows beyond the block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::vector<uint8_t> bad = dib;
    // The bit count is a two-byte field followed by the compression at byte 16, so copying four
    // bytes here would overwrite that too.
    if (c.offset == 14)
      bad[14] = uint8_t(c.value);
    else
      std::memcpy(&bad[c.offset], &c.value, 4);
    // With 1000 rows the picture has 100 million pixels. The block is far too short for that as
    // well, and the expected answer shows that the size limit takes precedence over the missing
    // rows.
    if (c.result == KWE_DIB_TOO_LARGE) {
      const int32_t tall = 1000;
      std::memcpy(&bad[8], &tall, 4);
    }
    EXPECT_EQ(KWE_BitmapFromDib(bad.data(), bad.size(), &back), c.result);
  }
  EXPECT_EQ(KWE_BitmapFromDib(dib.data(), 39, &back), KWE_DIB_DAMAGED);

  // A 32-bit BI_BITFIELDS picture whose header is too short to hold the
  // masks and whose block ends before them (a fuzzer's find).
  std::vector<uint8_t> fields(dib.begin(), dib.begin() + 41);
  fields[0] = 41;
  fields[14] = 32;
  fields[16] = 3;
  EXPECT_EQ(KWE_BitmapFromDib(fields.data(), fields.size(), &back), KWE_DIB_DAMAGED);
}

TEST(EditorUtils, PointerArrayContains) {
  CQZ_PtrArray array;
  // Both ints are 0, so a comparison by value instead of by address would wrongly find the second
  // one.
  int a = 0, b = 0;
  array.Add(&a);
  EXPECT_EQ(KWE_PtrArrayContains(array, &a), 1);
  EXPECT_EQ(KWE_PtrArrayContains(array, &b), 0);
}

TEST_F(ClipboardBlock, SplitTextPlacesEachPieceWhereItsFirstCharacterWas) {
  Extract("BT /F1 10 Tf 72 700 Td [(AB) -200 (CD)] TJ ET");
  FakeOwner owner;
  CKWE_Selection selection;
  selection.SetOwner(&owner);
  // The holder gets a clone because the parsed page keeps its own object in its list.
  auto* text = static_cast<CPDF_TextObject*>(owner.Add(
      CPDF_PageObjectHolder::GetObjectAt(page_->page().GetObjectList().GetHead())->Clone()));
  ASSERT_EQ(text->CountChars(), 4);
  // GetCharExtents writes a start and an end for each character, so four characters need eight
  // floats and extents[4] is where the C starts, measured from the text's position. The -200
  // adjustment widens the gap before it by 2 points at size 10, and the second piece has to
  // include that.
  std::vector<float> extents(8);
  text->GetCharExtents(extents.data());
  owner.Select(selection, 0);
  const int64_t splits[] = {2};
  // Splitting at 2 gives AB and CD. The source stays at index 0 and the pieces are appended after
  // it, hence three objects in the holder.
  EXPECT_EQ(selection.SplitText(selection.GetItem(0), splits, 1), 2);
  ASSERT_EQ(owner.holder.CountObjects(), 3);
  auto* first = static_cast<CPDF_TextObject*>(owner.At(1));
  auto* second = static_cast<CPDF_TextObject*>(owner.At(2));
  EXPECT_EQ(first->CountChars(), 2);
  EXPECT_EQ(second->CountChars(), 2);
  EXPECT_FLOAT_EQ(first->GetPosX(), text->GetPosX());
  EXPECT_NEAR(second->GetPosX(), text->GetPosX() + extents[4], 0.01);
  EXPECT_FLOAT_EQ(second->GetPosY(), text->GetPosY());
  EXPECT_EQ(selection.GetCount(), 3);  // the pieces join the source in the selection

  // Splits past the end keep the text whole.
  const int64_t late[] = {9};
  CKWE_Selection again;
  again.SetOwner(&owner);
  owner.Select(again, 0);
  // The answer 1 is the number of pieces: a split at 9 in a text of four characters cuts nothing,
  // and a whole copy is appended at index 3.
  EXPECT_EQ(again.SplitText(again.GetItem(0), late, 1), 1);
  EXPECT_EQ(static_cast<CPDF_TextObject*>(owner.At(3))->CountChars(), 4);
}

TEST_F(ClipboardBlock, ASplitOnACharacterWithoutWidthKeepsEveryCharacter) {
  // A font whose C has no width.
  writer_test::OpenedPdf pdf(writer_test::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
       "/Resources << /Font << /F1 5 0 R >> >> >>",
       textpage_test::StreamObject("BT /F1 10 Tf 72 700 Td (ABCDE) Tj ET"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 69 "
       "/Widths [600 600 0 600 600] >>"},
      "/Root 1 0 R"));
  ASSERT_NE(pdf.document(), nullptr);
  // The document and loader are declared before the page and the owner, so they outlive the page
  // and the cloned text that uses the document's font.
  CPDF_DocumentResourceLoader loader(pdf.document());
  CPDF_Page page;
  page.Load(pdf.document(), pdf.document()->GetPage(0), false, &loader);
  page.ParseContent(nullptr);
  FakeOwner owner;
  CKWE_Selection selection;
  selection.SetOwner(&owner);
  auto* text = static_cast<CPDF_TextObject*>(
      owner.Add(CPDF_PageObjectHolder::GetObjectAt(page.GetObjectList().GetHead())->Clone()));
  ASSERT_EQ(text->CountChars(), 5);
  owner.Select(selection, 0);
  // The widths list gives A, B, D and E 600 and C 0. Instead of ABC and DE the pieces are ABCD and
  // E, so 4 + 1 still adds up to all five characters.
  const int64_t splits[] = {3};  // right after the C
  selection.SplitText(selection.GetItem(0), splits, 1);
  ASSERT_EQ(owner.holder.CountObjects(), 3);  // the split moved after the D
  EXPECT_EQ(static_cast<CPDF_TextObject*>(owner.At(1))->CountChars(), 4);
  EXPECT_EQ(static_cast<CPDF_TextObject*>(owner.At(2))->CountChars(), 1);
}

TEST(ListOps, UndoingASendToBackRestoresTheOrderAndTheSelection) {
  Squares f(4);
  std::vector<CPDF_PageObject*> before = f.Order();
  for (int i = 1; i < 4; ++i) f.owner.Select(f.selection, i);
  // The order 0 1 2 3 becomes 1 2 3 0, so the old positions {1, 2, 3} and the new ones {0, 1, 2}
  // overlap. Undo therefore cannot treat the moves as independent of one another.
  std::vector<int> old = KWE_SendToBack(&f.owner.holder, &f.selection);
  CKWE_ObjectUndo undo(KWE_UNDO_REORDER, true, old, f.selection.GetPositions(), {}, {},
                       &f.owner.holder, &f.selection);
  // Emptying the selection first makes sure that Undo works from its recorded positions and
  // rebuilds the selection itself.
  f.selection.Clear(false, true);
  undo.Undo();
  EXPECT_EQ(f.Order(), before);
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{1, 2, 3}));
}
