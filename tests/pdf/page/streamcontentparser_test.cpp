/*
 * Feeds short content streams to the page content parser and checks the page objects that come
 * out, either as the text Describe makes of them or by reading their path, state, clip, mark and
 * image fields. A ContentPage is parsed as it is built, so tests that add streams or references to
 * its dictionary afterwards call Reparse before looking at the objects. Where the options matter,
 * a CPDF_ParseOptions turns off marks, inline image decoding or form objects, or keeps text alone.
 * Later tests drive CPDF_Page and CPDF_Form directly, to cover parsing in slices, glyph metrics
 * and the state passed down from a parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/font/cpdf_type3char.h"
#include "pdf/page/cpdf_fullstate.h"
#include "pdf/page/cpdf_streamcontentparser.h"
#include "tests/pdf/page/content_test_support.h"

namespace {

using content_test::Box;
using content_test::ContentPage;
using content_test::Describe;

// One table row: a content stream and the description expected of its objects, joined by "; " in
// paint order. An empty description means that the content must leave no object at all.
struct Case {
  const char* content;
  const char* objects;
};

// Parses each row on a page of its own, so no graphics state leaks from one row to the next. A
// mismatch is reported with the content that caused it, and the remaining rows still run.
void ExpectObjects(const Case* cases, size_t count, const char* resources = "<<>>") {
  for (size_t i = 0; i < count; ++i) {
    ContentPage page(cases[i].content, resources);
    EXPECT_EQ(Describe(page.page()), cases[i].objects) << cases[i].content;
  }
}

// In the descriptions fill 2 is the nonzero rule, fill 1 even-odd and fill 0 no fill. A move that
// follows a move replaces it, and a trailing move is dropped, which is why both those rows have 2
// points. Stroked boxes grow by half the line width, or by 0.707107 at the ends of a diagonal with
// the default width 1. A zero width still grows the box by 0.5, as for a line one unit wide.
TEST(ContentInterpreter, PathConstructionAndPainting) {
  const Case cases[] = {
      {"0 0 m 10 0 l 10 10 l h f", "path fill 2 stroke 0 points 4 [0 0 10 10]"},
      {"0 0 m 10 0 l 0 0 l h S", "path fill 0 stroke 1 points 3 [-0.5 -0.5 10.5 0.5]"},
      {"0 0 m 1 1 m 5 1 l S", "path fill 0 stroke 1 points 2 [0.5 0.5 5.5 1.5]"},
      {"0 0 m 10 10 l 20 20 m S",
       "path fill 0 stroke 1 points 2 [-0.707107 -0.707107 10.7071 10.7071]"},
      {"0 0 10 10 re f*", "path fill 1 stroke 0 points 5 [0 0 10 10]"},
      {"0 0 10 10 re B", "path fill 2 stroke 1 points 5 [-0.5 -0.5 10.5 10.5]"},
      {"0 0 m 10 0 l 0 10 l b*", "path fill 1 stroke 1 points 4 [-0.5 -0.5 11.2071 11.2071]"},
      {"0 0 m 0 10 10 10 10 0 c f", "path fill 2 stroke 0 points 4 [0 0 10 10]"},
      {"5 5 m 0 10 10 0 v f", "path fill 2 stroke 0 points 4 [0 0 10 10]"},
      {"0 0 m 0 10 10 0 y f", "path fill 2 stroke 0 points 4 [0 0 10 10]"},
      {"10 10 l 0 0 m f", ""},
      {"0 0 10 10 re n", ""},
      {"f S", ""},
      {"2 0 0 2 0 0 cm 0 0 10 10 re f", "path fill 2 stroke 0 points 5 [0 0 20 20]"},
      {"0 w 0 0 m 10 0 l S", "path fill 0 stroke 1 points 2 [-0.5 -0.5 10.5 0.5]"},
  };
  ExpectObjects(cases, sizeof(cases) / sizeof(cases[0]));
}

// The first path stops at 10 10, away from its start, so h appends a fourth point at 0 0. The
// second has already returned to 0 0, so h just sets the close flag on its third point. Code that
// counts points must expect both forms.
TEST(ContentInterpreter, ClosingMarksTheLastPointOrAddsOne) {
  ContentPage closed("0 0 m 10 0 l 10 10 l h f 0 0 m 10 0 l 0 0 l h S");
  auto* added = static_cast<CPDF_PathObject*>(closed.object(0));
  auto* marked = static_cast<CPDF_PathObject*>(closed.object(1));
  const QZ_PathPoint& last_added = added->path.GetPath()->GetPoints()[3];
  EXPECT_EQ(last_added.flag, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
  EXPECT_EQ(last_added.x, 0);
  EXPECT_EQ(marked->path.GetPath()->GetPoints()[2].flag, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
}

// Three clip cases in one stream: a clip that encloses its path, a clip with no area, and no clip
// once Q has restored the state.
TEST(ContentInterpreter, ClipsGoToTheStateInPageSpace) {
  ContentPage page(
      "q 2 0 0 2 0 0 cm 0 0 10 10 re W n 0 0 10 10 re f Q "
      "q 0 0 m W n 5 5 1 1 re f Q 1 1 2 2 re f");
  // Paths ended by n set a clip but make no object, so the three fills are what remains.
  ASSERT_EQ(page.page().CountObjects(), 3);
  auto* scaled = static_cast<CPDF_PathObject*>(page.object(0));
  // The path keeps its own points with the CTM as matrix; the clip that
  // encloses it was dropped after parsing.
  EXPECT_EQ(scaled->path.GetPath()->GetPoints()[2].x, 10);
  EXPECT_EQ(scaled->matrix.a, 2);
  EXPECT_FALSE(scaled->clip_path);
  // A lone move clips everything away.
  CPDF_PageObject* hidden = page.object(1);
  // The filled path stays in the object list although nothing of it can show; the empty clip box
  // is what hides it.
  ASSERT_TRUE(hidden->clip_path);
  EXPECT_EQ(Box(hidden->clip_path.GetClipBox()), "0 0 0 0");
  EXPECT_FALSE(page.object(2)->clip_path);
}

// The clip rectangle 0..10 is doubled by the CTM to 0..20, while the painted one, 5..25, lands on
// 10..50. The clip cuts it and so has to stay, and its box is given in page units, not in those of
// the CTM.
TEST(ContentInterpreter, ClipThatCutsKeepsItsPageSpacePoints) {
  ContentPage page("2 0 0 2 0 0 cm 0 0 10 10 re W n 5 5 20 20 re f");
  CPDF_PageObject* object = page.object(0);
  ASSERT_TRUE(object->clip_path);
  EXPECT_EQ(Box(object->clip_path.GetClipBox()), "0 0 20 20");
}

// An operator with the wrong number of operands does nothing, and its operands do not spill into
// the next one: in the third row "5 l" adds no point, and the line still runs from 0 0 to 10 0.
// Closing operators without an opener, and unknown operators inside or outside BX and EX, are
// passed over as well.
TEST(ContentInterpreter, BadOperandCountsSkipOnlyTheOperator) {
  const Case cases[] = {
      {"1 0 0 0 RG 0 0 10 10 re f", "path fill 2 stroke 0 points 5 [0 0 10 10]"},
      {"0 0 rg 0 0 10 10 re f", "path fill 2 stroke 0 points 5 [0 0 10 10]"},
      {"0 0 m 5 l 10 0 l S", "path fill 0 stroke 1 points 2 [-0.5 -0.5 10.5 0.5]"},
      {"7 m 0 0 m 1 0 l S", "path fill 0 stroke 1 points 2 [-0.5 -0.5 1.5 0.5]"},
      {"Q Q ET EMC EX 0 0 1 1 re f", "path fill 2 stroke 0 points 5 [0 0 1 1]"},
      {"BX 1 2 foo EX xyz 0 0 1 1 re f", "path fill 2 stroke 0 points 5 [0 0 1 1]"},
  };
  ExpectObjects(cases, sizeof(cases) / sizeof(cases[0]));
}

// Older operands fall off the front when too many are pushed, and cm reads the last six. In the
// second page these are 3 0 0 3 1 1, which take the unit square to 1..4 on both axes. Losing the
// newest operands instead would give another matrix.
TEST(ContentInterpreter, OperandStackKeepsTheLastSixteen) {
  ContentPage page("9 9 9 9 9 9 9 9 9 9 9 9 2 0 0 2 0 0 cm 0 0 1 1 re f");
  EXPECT_EQ(static_cast<CPDF_PathObject*>(page.object(0))->matrix.a, 2);
  ContentPage seventeen("5 1 1 1 1 1 1 1 1 1 1 1 3 0 0 3 1 1 cm 0 0 1 1 re f");
  EXPECT_EQ(Describe(seventeen.page()), "path fill 2 stroke 0 points 5 [1 1 4 4]");
}

// The first stroke is painted between q and Q with values that differ from the defaults, so the
// second one shows both that Q brings the old style back and that a malformed d leaves it alone.
TEST(ContentInterpreter, GraphicsStateOperators) {
  ContentPage page(
      "q 3 w 1 J 2 j 4 M [2 1] 5 d 0 0 1 1 re S Q "
      "5 0 d 0 0 1 1 re S");
  const CQZ_StrokeStyle& first = page.object(0)->graph_state->style;
  EXPECT_EQ(first.line_width, 3);
  EXPECT_EQ(first.line_cap, 1);
  EXPECT_EQ(first.line_join, 2);
  EXPECT_EQ(first.miter_limit, 4);
  // The assertion stops the test here on a wrong count, before the dash array is read.
  ASSERT_EQ(first.dash_count, 2);
  EXPECT_EQ(first.dash_array[0], 2);
  EXPECT_EQ(first.dash_phase, 5);
  const CQZ_StrokeStyle& second = page.object(1)->graph_state->style;
  EXPECT_EQ(second.line_width, 1);
  EXPECT_EQ(second.dash_count, 0);  // d without an array changes nothing
}

// 3000000000 is above INT32_MAX (2147483647) and its negative is below INT32_MIN, so both are
// clamped instead of wrapping around. The values are stored as given even though they name no cap
// or join style, so code reading line_cap and line_join must cope with such numbers.
TEST(ContentInterpreter, IntegerOperandsOutOfRangeSaturate) {
  ContentPage page("3000000000 J -3000000000 j 0 0 1 1 re S 2.7 J 0 0 1 1 re S");
  const CQZ_StrokeStyle& huge = page.object(0)->graph_state->style;
  EXPECT_EQ(huge.line_cap, INT32_MAX);
  EXPECT_EQ(huge.line_join, INT32_MIN);
  EXPECT_EQ(page.object(1)->graph_state->style.line_cap, 2) << "truncated toward zero";
}

// Covers the device colour shortcuts, a device space replaced through the resources, and a pattern
// colour. Each B or f records the colour state that is current at that moment.
TEST(ContentInterpreter, ColourOperators) {
  const char* resources =
      "<< /ColorSpace << /DefaultRGB [/CalRGB 3] /CS1 [/Indexed 1] >> "
      "/Pattern << /P1 << /PatternType 1 >> >> >>";
  ContentPage page(
      "0.5 g 1 0 0 RG 0 0 1 1 re B "
      "0 0 0 1 k /DeviceRGB CS 0 1 0 SC 0 0 1 1 re B "
      "/Pattern cs /P1 scn /Missing cs 0 0 1 1 re f",
      resources);
  ASSERT_EQ(page.page().CountObjects(), 3);
  const CPDF_ColorStateData* first = page.object(0)->color_state.GetObject();
  // 0.5 of 255 is 127.5, which is rounded up to 0x80 in the three channels.
  EXPECT_EQ(first->fill_rgb, 0x808080);
  // Pure red is 0x0000FF because the red component sits in the lowest byte.
  EXPECT_EQ(first->stroke_rgb, 0x0000FF);
  const CPDF_ColorStateData* second = page.object(1)->color_state.GetObject();
  EXPECT_EQ(second->fill_rgb, 0);
  // DeviceRGB with DefaultRGB in the resources selects the default space.
  EXPECT_EQ(content_test::FromSpace(second->stroke.space)->family, 5);
  EXPECT_EQ(second->stroke.values[1], 1);
  const CPDF_ColorStateData* third = page.object(2)->color_state.GetObject();
  // "/Missing cs" finds no such space in the resources and is ignored, so the pattern chosen just
  // before it stays current. A pattern without an underlying colour has no component values, hence
  // the count of 0.
  EXPECT_TRUE(third->fill.pattern);
  EXPECT_EQ(third->fill.count, 0);
  EXPECT_EQ(content_test::FromSpace(third->fill.space)->family, PDF_CS_PATTERN);
}

// States are copied on write. The first two paths hold the same graph state; "5 w" gives the third
// a new one and leaves the width of the earlier objects at 1. The general state is not touched by
// w, so the first and third objects still share it.
TEST(ContentInterpreter, ObjectsShareStatesUntilOneChanges) {
  ContentPage page("0 0 1 1 re f 0 0 2 2 re f 5 w 0 0 3 3 re f");
  CPDF_PageObject* a = page.object(0);
  CPDF_PageObject* b = page.object(1);
  CPDF_PageObject* c = page.object(2);
  EXPECT_EQ(a->graph_state, b->graph_state);
  EXPECT_NE(b->graph_state, c->graph_state);
  EXPECT_EQ(b->graph_state->style.line_width, 1);
  EXPECT_EQ(a->general_state, c->general_state);
}

// At size 10 a glyph here advances 5 units and its box runs from -2 to 7. A TJ number moves the
// pen back by thousandths of the size, so -1000 moves it 10 units on: A covers 0..5 and B 15..20.
// With 50 Tz these distances halve, so A starts at 5 and B ends at 15. TD also sets the leading,
// so "0 -14 TD T*" ends at -28. Empty strings make no object, but a number between them still
// moves the pen.
TEST(ContentInterpreter, TextOperators) {
  const char* resources = "<< /Font << /F1 << /Type /Font >> >> >>";
  const Case cases[] = {
      {"BT /F1 12 Tf 100 50 Td (Hi) Tj ET", "text 2 at 100 50 [100 47.6 112 58.4]"},
      {"BT /F1 10 Tf 14 TL 0 100 Td (a) ' ET", "text 1 at 0 86 [0 84 5 93]"},
      {"BT /F1 10 Tf 0 -14 TD T* (a) Tj ET", "text 1 at 0 -28 [0 -30 5 -21]"},
      {"BT /F1 10 Tf 2 0 0 2 10 10 Tm (a) Tj ET", "text 1 at 10 10 [10 6 20 24]"},
      {"BT /F1 10 Tf 5 Ts (a) Tj ET", "text 1 at 0 5 [0 3 5 12]"},
      {"BT /F1 10 Tf [(A) -1000 (B)] TJ ET", "text 2 at 0 0 [0 -2 20 7]"},
      {"BT /F1 10 Tf 50 Tz [-1000 (A) -1000 (B)] TJ ET", "text 2 at 5 0 [5 -2 15 7]"},
      {"BT /F1 10 Tf [() -500 ()] TJ (A) Tj ET", "text 1 at 5 0 [5 -2 10 7]"},
      {"BT /F1 10 Tf [(a) [(b)] (c)] TJ ET", ""},
      {"BT (no font) Tj ET", ""},
      {"BT /F1 10 Tf () Tj 1 Tz ET", ""},
      {"BT /Missing 10 Tf (a) Tj ET", "text 1 at 0 0 [0 -2 5 7]"},
  };
  ExpectObjects(cases, sizeof(cases) / sizeof(cases[0]), resources);
}

// A stroked run's box holds half the line width as far as the CTM it was
// shown under takes the stroke: the glyph box of (a) is [0 -2 5 7] at 10.
TEST(ContentInterpreter, StrokedTextBoxHoldsTheStrokeAsShown) {
  const char* resources = "<< /Font << /F1 << /Type /Font >> >> >>";
  // In the fourth row x' is -2y and y' is 2x, so the glyph box becomes [-14 0 4 10]; half the
  // width 1, doubled by the CTM, adds 1 on each side and gives [-15 -1 5 11]. In the third row the
  // growth differs by axis: 4 along x and 1 along y. Mode 0 does not stroke, so the last box does
  // not grow.
  const Case cases[] = {
      {"BT /F1 10 Tf 1 Tr 2 w (a) Tj ET", "text 1 at 0 0 [-1 -3 6 8]"},
      {"4 0 0 4 0 0 cm BT /F1 10 Tf 1 Tr 2 w (a) Tj ET", "text 1 at 0 0 [-4 -12 24 32]"},
      {"4 0 0 1 0 0 cm BT /F1 10 Tf 2 Tr 2 w (a) Tj ET", "text 1 at 0 0 [-4 -3 24 8]"},
      {"0 2 -2 0 0 0 cm BT /F1 10 Tf 1 Tr 1 w (a) Tj ET", "text 1 at 0 0 [-15 -1 5 11]"},
      {"4 0 0 4 0 0 cm BT /F1 10 Tf 0 Tr 2 w (a) Tj ET", "text 1 at 0 0 [0 -8 20 28]"},
  };
  ExpectObjects(cases, sizeof(cases) / sizeof(cases[0]), resources);
}

// Character spacing is added after each glyph and word spacing after the space, so both count in
// the positions inside a run and in where the next run starts.
TEST(ContentInterpreter, TextSpacingAndPositions) {
  ContentPage page("BT /F1 10 Tf 1 Tc 2 Tw (a b) Tj (c) Tj 2 1 (x) \" ET",
                   "<< /Font << /F1 << /Type /Font >> >> >>");
  ASSERT_EQ(page.page().CountObjects(), 3);
  auto* first = static_cast<CPDF_TextObject*>(page.object(0));
  uint32_t code = 0;
  float x = 0, y = 0;
  // Item 2 is the third glyph, the b in "a b"; the space counts as an item of its own.
  first->GetItemInfo(2, code, x, y);
  EXPECT_EQ(code, 'b');
  EXPECT_EQ(x, 5 + 1 + 5 + 1 + 2);  // a, Tc, space, Tc, Tw
  // The next show starts after the run: three glyphs, three Tc and one Tw.
  EXPECT_EQ(static_cast<CPDF_TextObject*>(page.object(1))->GetPosX(), 15 + 3 + 2);
  // The quote operator takes word spacing first and character spacing second. The two values
  // differ, so reading them in the wrong order would show here.
  const CPDF_TextStateData* quoted = page.object(2)->text_state.GetObject();
  EXPECT_EQ(quoted->word_space, 2);
  EXPECT_EQ(quoted->char_space, 1);
}

// Text shown in a clipping mode is gathered until ET and joins the clip there. The text object
// itself was made before that and so carries no clip, while the path painted afterwards does.
TEST(ContentInterpreter, ClippingTextJoinsTheClipAtEndText) {
  const char* resources =
      "<< /Font << /F1 << /Type /Font >> /T3 << /Type /Font /Subtype /Type3 >> >> >>";
  ContentPage kept("BT /F1 10 Tf 7 Tr (a) Tj ET 0 0 1 1 re f", resources);
  ASSERT_EQ(kept.page().CountObjects(), 2);
  const CPDF_ClipPath& clip = kept.object(1)->clip_path;
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip.GetTextCount(), 2);  // one text and the group's end
  EXPECT_FALSE(kept.object(0)->clip_path);

  // The mode in force at ET decides: going back to 0 Tr before it discards the gathered text, and
  // the path stays unclipped.
  ContentPage dropped("BT /F1 10 Tf 7 Tr (a) Tj 0 Tr ET 0 0 1 1 re f", resources);
  EXPECT_FALSE(dropped.object(1)->clip_path);
  // Text in a Type 3 font adds nothing to the clip, even in mode 7.
  ContentPage type3("BT /T3 10 Tf 7 Tr (a) Tj ET 0 0 1 1 re f", resources);
  EXPECT_FALSE(type3.object(1)->clip_path);
}

// Index 7 is the second m of the string, so a code lost or changed earlier in the run would shift
// the result.
TEST(ContentInterpreter, WelcomeTextKeepsItsCodes) {
  ContentPage page("BT /F1 10 Tf (welcomembd) Tj ET", "<< /Font << /F1 << /Type /Font >> >> >>");
  auto* text = static_cast<CPDF_TextObject*>(page.object(0));
  uint32_t code = 0;
  float kerning = 0;
  text->GetCharAndKerning(7, code, kerning);
  EXPECT_EQ(code, 'm');
}

// An object carries the marks open when it was painted, so the second path holds both Span and
// Inner. The surplus EMC is ignored. A property name found in the resources gives a mark that
// refers to that dictionary, whereas an unknown name opens no mark at all.
TEST(ContentInterpreter, MarkedContent) {
  ContentPage page(
      "/Span << /MCID 5 /Lang (en) >> BDC 0 0 1 1 re f /Inner BMC 0 0 2 2 re f EMC EMC "
      "EMC /P /Props BDC 0 0 3 3 re f EMC /X /Unknown BDC 0 0 4 4 re f",
      "<< /Properties << /Props << /Title (t) >> >> >>");
  ASSERT_EQ(page.page().CountObjects(), 4);
  const CPDF_ContentMarkData* first = page.object(0)->content_mark.GetObject();
  ASSERT_EQ(first->CountItems(), 1);
  // An inline dictionary with an MCID is reduced to that number, even though it also has a /Lang
  // entry.
  EXPECT_EQ(first->GetItem(0)->param_type, PDF_MARK_MCID);
  EXPECT_EQ(first->GetItem(0)->mcid, 5);
  EXPECT_EQ(page.object(1)->content_mark->CountItems(), 2);
  EXPECT_TRUE(page.object(1)->content_mark.HasMark("Inner"));
  EXPECT_EQ(page.object(2)->content_mark->GetItem(0)->param_type, PDF_MARK_PROPERTIES);
  EXPECT_FALSE(page.object(3)->content_mark);

  CPDF_ParseOptions no_marks;
  no_marks.marked_content = 0;
  ContentPage plain("/Span BMC 0 0 1 1 re f EMC", "<<>>", &no_marks);
  EXPECT_FALSE(plain.object(0)->content_mark);
}

// Setting a stroke value the state already holds keeps the record shared
// with the objects before; a different value makes a record of its own.
TEST(ContentInterpreter, SettingTheHeldStrokeValueKeepsTheStateShared) {
  // /Same repeats the values of the setup below, so gs must find nothing to change.
  const char* resources = "<< /ExtGState << /Same << /LW 2 /LC 1 /LJ 2 /ML 4 /D [[3 1] 2] >> >> >>";
  // The first path is painted before q and keeps the setup values. The change under test then
  // applies to the second path alone.
  const char* setup = "2 w 1 J 2 j 4 M [3 1] 2 d 0 0 1 1 re f q ";
  // The dash rows vary one thing at a time: the phase, an entry, and the number of entries. A
  // comparison that skipped one of them would wrongly share the record.
  const struct {
    const char* change;
    bool shared;
  } cases[] = {
      {"2 w 1 J 2 j 4 M [3 1] 2 d", true},
      {"/Same gs", true},
      {"2.5 w", false},
      {"0 J", false},
      {"1 j", false},
      {"5 M", false},
      {"[3 1] 1 d", false},
      {"[3 2] 2 d", false},
      {"[3 1 1] 2 d", false},
  };
  for (const auto& test : cases) {
    ContentPage page(std::string(setup) + test.change + " 0 0 2 2 re f Q", resources);
    EXPECT_EQ(page.object(0)->graph_state == page.object(1)->graph_state, test.shared)
        << test.change;
    // The first object's width must still be 2 after "2.5 w": the new value may not be written
    // into the record that the first object holds.
    EXPECT_EQ(page.object(0)->graph_state->style.line_width, 2) << test.change;
  }
}

// Likewise for colours: the same space and values keep the colour state
// shared; another value or space does not.
TEST(ContentInterpreter, SettingTheHeldColourKeepsTheStateShared) {
  // Fill and stroke colours live in one state, so a change to either one separates the objects.
  // "0.5 g" and "0 0 1 0 K" also switch to another colour space.
  const char* setup = "0.5 0 1 rg 0 0 1 RG 0 0 1 1 re f q ";
  const struct {
    const char* change;
    bool shared;
  } cases[] = {
      {"0.5 0 1 rg 0 0 1 RG", true}, {"0.5 0 0.9 rg", false}, {"0 0.5 1 RG", false},
      {"0 0 1 0 K", false},          {"0.5 g", false},
  };
  for (const auto& test : cases) {
    ContentPage page(std::string(setup) + test.change + " 0 0 2 2 re f Q");
    EXPECT_EQ(page.object(0)->color_state == page.object(1)->color_state, test.shared)
        << test.change;
  }
  // A space set alone brings its initial colour, not the red before; its
  // default value set after it keeps the colour and the state shared, and
  // so does the held space set again.
  ContentPage respaced(
      "1 0 0 rg /DeviceGray cs 0 0 1 1 re f 0 sc 0 0 2 2 re f /DeviceGray cs 0 0 3 3 re f");
  EXPECT_EQ(respaced.object(0)->color_state->fill_rgb, 0);
  EXPECT_EQ(respaced.object(1)->color_state->fill_rgb, 0);
  EXPECT_TRUE(respaced.object(0)->color_state == respaced.object(1)->color_state);
  EXPECT_TRUE(respaced.object(1)->color_state == respaced.object(2)->color_state);
}

// Entries outside their range are clamped, and a name missing from the resources leaves the state
// as it was, as "/Missing gs" shows after /G2.
TEST(ContentInterpreter, ExtGStateFromResources) {
  const char* resources =
      "<< /ExtGState << /G1 << /LW 4 /CA 1.5 /ca -0.2 /OP true /BM [/Screen /Normal] "
      "/TR /Identity /Font [/F1 9] >> /G2 << /BM /Multiply /op 1 /OP 0 >> >> "
      "/Font << /F1 << /Type /Font >> >> >>";
  ContentPage page("/G1 gs 0 0 1 1 re f", resources);
  const CPDF_GeneralStateData* general = page.object(0)->general_state.GetObject();
  EXPECT_EQ(general->stroke_alpha, 1);
  EXPECT_EQ(general->fill_alpha, 0);
  EXPECT_EQ(general->stroke_op, 1);
  // G1 has no /op, so its /OP sets overprint for fills as well. In G2 the explicit /op 1 keeps its
  // own value beside /OP 0.
  EXPECT_EQ(general->fill_op, 1);
  // The first name of the /BM array is taken, here Screen, which is type 2.
  EXPECT_EQ(general->blend_type, 2);
  EXPECT_EQ(general->transfer, nullptr);
  EXPECT_EQ(page.object(0)->graph_state->style.line_width, 4);
  // Screen raises the page's blend flag, but Multiply in G2 does not, although its blend type is
  // nonzero as well. The flag therefore cannot stand in for a test of blend_type.
  EXPECT_TRUE(page.page().HasBlendMode());

  ContentPage multiply("/G2 gs /Missing gs 0 0 1 1 re f", resources);
  const CPDF_GeneralStateData* second = multiply.object(0)->general_state.GetObject();
  EXPECT_EQ(second->blend_type, 1);
  EXPECT_EQ(second->fill_op, 1);
  EXPECT_EQ(second->stroke_op, 0);
  EXPECT_FALSE(multiply.page().HasBlendMode());
}

// An image fills the unit square under the CTM, so 100 0 0 50 10 20 gives [10 20 110 70], and
// after Q it falls back to [0 0 1 1]. A name without an XObject draws nothing.
TEST(ContentInterpreter, ImagesAndInlineImages) {
  ContentPage page(
      "q 100 0 0 50 10 20 cm /Im1 Do Q /Im1 Do /Nothing Do "
      "BI /W 8 /H 2 /CS /G /BPC 8 ID 0123456789abcdef EI 0 0 1 1 re f",
      "<< /XObject << >> >>");
  page.dict()
      ->GetDict("Resources")
      ->GetDict("XObject")
      ->SetAt("Im1", content_test::NewStream("abcdefghijklmnopqrstuvwx",
                                             "<< /Subtype /Image /Width 4 /Height 2 "
                                             "/ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
  page.Reparse();
  EXPECT_EQ(Describe(page.page()),
            "image [10 20 110 70]; image [0 0 1 1]; image [0 0 1 1]; "
            "path fill 2 stroke 0 points 5 [0 0 1 1]");
  auto* inline_image = static_cast<CPDF_ImageObject*>(page.object(2));
  CPDF_Stream* stream = inline_image->image->GetStream();
  // Unfiltered inline data is measured from the image entries: 8 pixels of 8 bits by 2 rows make
  // 16 bytes. The EI after them is not part of the data.
  ASSERT_EQ(stream->GetSize(), 16u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), 16), "0123456789abcdef");
  EXPECT_EQ(inline_image->image->GetWidth(), 8);
  EXPECT_FALSE(inline_image->image->IsMask());
  // The direct XObject stream is copied into each object's own record.
  EXPECT_NE(static_cast<CPDF_ImageObject*>(page.object(0))->image,
            static_cast<CPDF_ImageObject*>(page.object(1))->image);
}

// Both names refer to object 1, and it is the indirect object, not the name, that decides whether
// a record is shared.
TEST(ContentInterpreter, RepeatedImageSharesOneRecord) {
  pdf_test::TextParser parser(
      "1 0 obj << /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8 /Length 1 >> stream\nx\nendstream endobj");
  // The parser and the store are declared before the page and so outlive it, since the page's
  // dictionary holds references that are resolved through them.
  CPDF_ObjectStore store(&parser);
  ContentPage page("/Im1 Do /Im1 Do /Other Do", "<<>>");
  CPDF_Dictionary* xobjects = new CPDF_Dictionary;
  xobjects->SetAtReference("Im1", &store, 1);
  xobjects->SetAtReference("Other", &store, 1);
  CPDF_Dictionary* resources = new CPDF_Dictionary;
  resources->SetAt("XObject", xobjects);
  page.dict()->SetAt("Resources", resources);
  page.Reparse();
  ASSERT_EQ(page.page().CountObjects(), 3);
  auto image = [&](int index) { return static_cast<CPDF_ImageObject*>(page.object(index))->image; };
  EXPECT_EQ(image(0), image(1));
  EXPECT_EQ(image(1), image(2));
}

// Known filters are decoded while parsing and /Filter is removed: 2 by 2 pixels of 3 bytes make
// 12. With an unknown filter the data runs up to EI and the entry stays. Dimensions whose byte
// size would overflow 32 bits take just the 3 bytes that are there, and a negative width takes
// none. An image object is made in each of these cases.
TEST(ContentInterpreter, InlineImageDataReading) {
  struct ImageCase {
    const char* content;
    size_t size;
    bool has_filter;
  } cases[] = {
      {"BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID 303132333435363738393a3b> EI", 12, false},
      {"BI /W 2 /H 1 /IM true /F /AHx ID 8040> EI", 2, false},
      {"BI /W 2 /H 1 /IM true /F /Unknown ID zzzz EI", 4, true},
      {"BI /W 99999999 /H 99999999 /BPC 8 /CS /CMYK ID abc", 3, false},
      {"BI /W -5 /H 3 /CS /G /BPC 8 ID EI", 0, false},
  };
  for (const ImageCase& c : cases) {
    ContentPage page(c.content);
    ASSERT_EQ(page.page().CountObjects(), 1) << c.content;
    CPDF_Stream* stream = static_cast<CPDF_ImageObject*>(page.object(0))->image->GetStream();
    EXPECT_EQ(stream->GetSize(), c.size) << c.content;
    EXPECT_EQ(stream->GetStreamDict()->KeyExist("Filter"), c.has_filter) << c.content;
  }
  // With decoding off, the stream keeps its encoded bytes including the ">" end mark, and the
  // short name AHx is stored as the full filter name.
  CPDF_ParseOptions keep;
  keep.decode_inline_images = 0;
  ContentPage encoded("BI /W 2 /H 1 /IM true /F /AHx ID 8040> EI", "<<>>", &keep);
  CPDF_Stream* stream = static_cast<CPDF_ImageObject*>(encoded.object(0))->image->GetStream();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize()),
            "8040>");
  EXPECT_EQ(stream->GetStreamDict()->GetString("Filter"), "ASCIIHexDecode");
}

// The form's matrix moves its content by 100, and its BBox of 50 units becomes the clip [100 100
// 150 150]. The first rectangle lies inside it and loses the clip; the second reaches 200 and
// keeps it.
TEST(ContentInterpreter, FormsAsObjectsOrFlattened) {
  ContentPage page("/Fm1 Do", "<< /XObject << >> >>");
  CPDF_Stream* form =
      content_test::NewStream("0 0 10 10 re f 0 0 100 100 re f",
                              "<< /Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 100 100] >>");
  page.dict()->GetDict("Resources")->GetDict("XObject")->SetAt("Fm1", form);

  page.Reparse();
  ASSERT_EQ(page.page().CountObjects(), 1);
  CPDF_PageObject* object = page.object(0);
  EXPECT_EQ(Describe(object), "form 2 [100 100 150 150]");
  EXPECT_EQ(Describe(*static_cast<CPDF_FormObject*>(object)->form),
            "path fill 2 stroke 0 points 5 [100 100 110 110]; "
            "path fill 2 stroke 0 points 5 [100 100 200 200] clip 1");

  // Without form objects the same two paths land directly on the page, with the boxes and clips
  // they had inside the form.
  CPDF_ParseOptions flatten;
  flatten.form_objects = 0;
  page.Reparse(&flatten);
  EXPECT_EQ(Describe(page.page()),
            "path fill 2 stroke 0 points 5 [100 100 110 110]; "
            "path fill 2 stroke 0 points 5 [100 100 200 200] clip 1");
}

TEST(ContentInterpreter, SelfDrawingFormsEnd) {
  // The form draws itself twice: without limits the parses would double on
  // every level.
  pdf_test::TextParser parser(
      "1 0 obj << /Subtype /Form /Resources << /XObject << /Fm1 1 0 R >> >> /Length 29 >> "
      "stream\n/Fm1 Do /Fm1 Do 0 0 1 1 re f\nendstream endobj");
  CPDF_ObjectStore store(&parser);
  // Both modes are run because the nested draws are parsed either into form objects or straight
  // into the page, and each way has to stop.
  for (int form_objects = 0; form_objects < 2; ++form_objects) {
    ContentPage page("/Fm1 Do");
    page.dict()->SetAt("Resources",
                       pdf_test::Parse("<< /XObject << /Fm1 1 0 R >> >>", &store).release());
    CPDF_ParseOptions options;
    options.form_objects = form_objects;
    page.Reparse(&options);
    EXPECT_EQ(page.page().GetParseState(), PDF_CONTENT_PARSED);
    // The count has just a lower bound, since the number of nested draws depends on where the
    // parser stops the recursion.
    EXPECT_GE(page.page().CountObjects(), 1);
  }
}

// Without a clip the type 2 shading covers the content box, 0..200; under a clip it takes the clip
// box, 10..60. The type 4 mesh does not take the content box but [0 0 20 20] under the doubled
// CTM. Shading type 0 and an unknown name make no object.
TEST(ContentInterpreter, ShadingsTakeTheClipOrTheContentBox) {
  const char* resources =
      "<< /Shading << /Sh1 << /ShadingType 2 >> /Mesh << /ShadingType 4 >> "
      "/Bad << /ShadingType 0 >> >> >>";
  ContentPage page(
      "/Sh1 sh q 10 10 50 50 re W n /Sh1 sh Q 2 0 0 2 0 0 cm /Mesh sh /Bad sh /None sh", resources);
  EXPECT_EQ(Describe(page.page()),
            "shading [0 0 200 200]; shading [10 10 60 60] clip 1; shading [0 0 20 20]");
}

// Skipped operators must still be read to their end. If the inline image's data and EI were not
// consumed, they would be parsed as content before the text.
TEST(ContentInterpreter, TextOnlySkipsGraphics) {
  CPDF_ParseOptions text_only;
  text_only.text_only = 1;
  ContentPage page(
      "0 0 m 10 10 l 5 5 20 20 re S 1 0 0 rg /Im1 Do BI /W 1 /H 1 /CS /G /BPC 8 ID x EI "
      "BT /F1 10 Tf (a) Tj ET",
      "<< /Font << /F1 << /Type /Font >> >> >>", &text_only);
  EXPECT_EQ(Describe(page.page()), "text 1 at 0 0 [0 -2 5 7]");
}

// Joined without a separator, the streams would read "10 w" and the stroke's box would grow by 5
// instead of 0.5. The null entry in the array is passed over.
TEST(ContentInterpreter, ContentsArrayJoinsStreamsWithSpaces) {
  ContentPage page("");
  CPDF_Array* contents = new CPDF_Array;
  contents->Add(content_test::NewStream("0 0 10 10 re f 1"));
  contents->Add(content_test::NewStream("0 w 0 0 m 5 5 l S"));
  contents->Add(new CPDF_Null);
  page.dict()->SetAt("Contents", contents);
  page.Reparse();
  // "1" and "0" stay two numbers: w takes the last one.
  EXPECT_EQ(Describe(page.page()),
            "path fill 2 stroke 0 points 5 [0 0 10 10]; "
            "path fill 0 stroke 1 points 2 [-0.5 -0.5 5.5 5.5]");

  // An empty array, a value that is not a stream and a missing entry must end as a parsed page
  // without objects, not as one that waits for more input.
  for (const char* entries : {"/Contents []", "/Contents 5", ""}) {
    CPDF_Page empty;
    pdf_test::ObjectPtr dict = pdf_test::Parse(std::string("<< ") + entries + " >>");
    empty.Load(nullptr, dict->GetDict(), false, &page.loader());
    empty.ParseContent(nullptr);
    EXPECT_EQ(empty.GetParseState(), PDF_CONTENT_PARSED) << entries;
    EXPECT_EQ(empty.CountObjects(), 0) << entries;
  }
}

// Asks for a pause at each query, so ContinueParse returns at the first point where it consults
// the pause.
class CountingPause : public IQZ_Pause {
 public:
  bool NeedToPauseNow() override {
    ++asked;
    return true;
  }
  int asked = 0;
};

// With a pause at each chance, round 1 loads the stream, rounds 2 to 4 bring the count to 100, 200
// and 250, and round 5 finishes the page.
TEST(ContentInterpreter, ParsesInSlicesOfAHundredObjects) {
  std::string content;
  for (int i = 0; i < 250; ++i) content += "0 0 1 1 re f\n";
  ContentPage page("");
  page.dict()->SetAt("Contents", content_test::NewStream(content));
  CPDF_Page sliced;
  sliced.Load(nullptr, page.dict(), false, &page.loader());
  CountingPause pause;
  sliced.StartParse(nullptr);
  int rounds = 0;
  // The limit of 10 rounds makes a parser that stops advancing fail the checks below instead of
  // hanging the test.
  while (sliced.GetParseState() != PDF_CONTENT_PARSED && rounds < 10) {
    sliced.ContinueParse(&pause);
    if (++rounds == 2) {
      EXPECT_EQ(sliced.CountObjects(), 100);  // the first round loads the stream
    }
  }
  EXPECT_EQ(sliced.CountObjects(), 250);
  EXPECT_EQ(rounds, 5);  // the stream, three slices, the finish
}

// Cutting the content at each byte ends it inside strings, hex data, nested arrays, dictionaries,
// inline image data and a comment. The state check asks that parsing finishes, whatever objects it
// has made by then.
TEST(ContentInterpreter, EveryPrefixOfAContentParses) {
  const std::string content =
      "q 1 0 0 1 5 5 cm BT /F1 12 Tf (a\\)b) Tj [(x) -20 <41 4>] TJ ET "
      "/Span << /MCID 1 /A [[1 2] 3] >> BDC 0 0 m 1 2 3 4 5 6 c h W* n EMC "
      "BI /W 3 /H 3 /CS /RGB /BPC 8 /F /AHx ID 00ff00 EI /Im1 Do /Sh1 sh Q "
      "% comment without end";
  // The bound is inclusive, so both the empty content and the complete one are tried.
  for (size_t length = 0; length <= content.size(); ++length) {
    ContentPage page(content.substr(0, length),
                     "<< /Font << /F1 << /Type /Font >> >> /Shading << /Sh1 << /ShadingType 3 >> "
                     ">> >>");
    EXPECT_EQ(page.page().GetParseState(), PDF_CONTENT_PARSED);
  }
}

}  // namespace

namespace {

TEST(ContentInterpreter, FormGlyphValuesAndTransparencyGroups) {
  CPDF_Stream* glyph = content_test::NewStream("500 0 10 -20 490 700 d1 0 0 10 10 re f");
  content_test::StandInLoader loader;
  CPDF_Form form(nullptr, nullptr, glyph, &loader);
  CPDF_Type3Char record;
  // The glyph record is filled in by d1 as the form is parsed. Its values are kept in thousandths,
  // so a width of 500 becomes 500000. After the two advance values the operands are left, bottom,
  // right and top, which is why -20 ends up in box_bottom and 700 in box_top.
  form.ParseContent(nullptr, nullptr, &record, nullptr);
  // d1 declares a glyph without colours of its own, so the record is marked uncoloured.
  EXPECT_EQ(record.colored, 0);
  EXPECT_EQ(record.width, 500000);
  EXPECT_EQ(record.box_left, 10000);
  EXPECT_EQ(record.box_top, 700000);
  EXPECT_EQ(record.box_right, 490000);
  EXPECT_EQ(record.box_bottom, -20000);
  EXPECT_EQ(form.CountObjects(), 1);
  glyph->Release();

  // A transparency group's content does not inherit the alpha and blend
  // mode it is painted with.
  CPDF_Stream* group = content_test::NewStream(
      "0 0 1 1 re f", "<< /Group << /S /Transparency >> /BBox [0 0 1 1] >>");
  CPDF_Form group_form(nullptr, nullptr, group, &loader);
  // The flags are already known before the content is parsed. The exact comparison also shows that
  // a plain group brings no further flag with it.
  EXPECT_EQ(group_form.GetTransparency(), PDF_TRANS_GROUP);
  CPDF_FullState parent;
  CPDF_GeneralStateData* general = parent.general_state.GetWritable();
  general->fill_alpha = 0.5f;
  general->SetBlendMode("Screen");
  // The parent's state is passed in with alpha 0.5 and Screen, values that differ from the
  // defaults, so anything inherited by mistake would show in the inner object.
  group_form.ParseContent(&parent, nullptr, nullptr, nullptr);
  const CPDF_GeneralStateData* inner =
      CPDF_PageObjectHolder::GetObjectAt(group_form.GetObjectList().GetHead())
          ->general_state.GetObject();
  EXPECT_EQ(inner->fill_alpha, 1);
  EXPECT_EQ(inner->blend_type, 0);
  // The reset works on a separate record: the parent still needs its alpha to paint the finished
  // group.
  EXPECT_EQ(parent.general_state->fill_alpha, 0.5f);
  group->Release();
}

}  // namespace
