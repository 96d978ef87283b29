/*
 * Checks the editing of text objects at two levels: setters that change one object directly, and
 * property rows that show a selection's values and apply typed strings to it. Page content is
 * loaded into text objects, which the row tests wrap in selection items before filling rows or
 * applying a change. Results are read from the objects' text state or from their string form, in
 * which a kerning stands in brackets between the characters. Rows must be added before they are
 * filled, and selecting adds to what is already selected.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_textform.h"
#include "editor/objedit/kwe_textrows.h"
#include "editor/objedit/kwe_textsetters.h"
#include "editor/objedit/textedit_resource.h"
#include "pdf/page/cpdf_textobject.h"
#include "tests/editor/objedit/objedit_fixture.h"
#include "tests/editor/objedit/text_objects_fixture.h"

namespace {

using textedit_test::FontOf;

// Calls the setters on loaded objects without rows or a selection, so the return values seen here
// are the setters' own.
class TextSettersTest : public textedit_test::TextObjectsTest {};

TEST_F(TextSettersTest, SizeAndScaleFollowTheMatrix) {
  // Drawn condensed: 50 % horizontally, 11.9 high.
  auto texts = Load("BT /F1 11.9 Tf 50 Tz 100 700 Td (Hi) Tj ET");
  CPDF_TextObject* text = texts[0];
  // The horizontal size is the font size times the scale, 11.9 * 0.5 = 5.95, so a scale of 100
  // makes both sizes equal.
  EXPECT_NEAR(text->text_state.GetFontSizeH(), 5.95, 0.01);
  ASSERT_TRUE(KWE_SetTextHorizontalScale(text, "100"));
  EXPECT_NEAR(text->text_state.GetFontSizeH(), text->text_state.GetFontSizeV(), 0.01);
  ASSERT_TRUE(KWE_SetTextFontSize(text, "20"));
  EXPECT_NEAR(text->text_state.GetFontSizeV(), 20, 0.01);
  for (const char* bad : {"0", "abc", ""}) {
    EXPECT_FALSE(KWE_SetTextFontSize(text, bad)) << bad;
    EXPECT_FALSE(KWE_SetTextHorizontalScale(text, bad)) << bad;
  }
  // Still 20: a refused value must not leave a half-made change behind.
  EXPECT_NEAR(text->text_state.GetFontSizeV(), 20, 0.01);
  // A matrix without size is left alone rather than divided by.
  text->text_state.GetWritable()->matrix[0] = 0;
  text->text_state.GetWritable()->matrix[2] = 0;
  EXPECT_FALSE(KWE_SetTextHorizontalScale(text, "80"));
}

TEST_F(TextSettersTest, SpacingModeAndTextForm) {
  auto texts = Load("BT /F1 12 Tf 100 700 Td (Hi) Tj ET");
  CPDF_TextObject* text = texts[0];
  KWE_SetTextCharSpace(text, "1.5");
  // Unlike the size and scale setters, the spacing setters report nothing. Text that is no number
  // leaves the word spacing at 0.
  KWE_SetTextWordSpace(text, "abc");
  EXPECT_FLOAT_EQ(text->text_state->char_space, 1.5f);
  EXPECT_FLOAT_EQ(text->text_state->word_space, 0);
  KWE_SetTextRenderMode(text, 1);
  EXPECT_EQ(text->text_state->render_mode, 1);
  // The bracketed number becomes a kerning between A and B, and reading it back gives two decimals
  // whatever was typed.
  EXPECT_EQ(KWE_SetTextString(text, "A[-120.5]B"), KWE_TEXT_SET);
  EXPECT_EQ(KWE_TextObjectToString(true, text), CQZ_String8("A[-120.50]B"));
  EXPECT_TRUE(KWE_HasPositionAdjustments(text));
  // Refused and unchanged are distinct results, yet both leave the object's codes and kernings
  // alone, as the string read back shows.
  EXPECT_EQ(KWE_SetTextString(text, "A[5]"), KWE_TEXT_REFUSED);
  EXPECT_EQ(KWE_SetTextString(text, ""), KWE_TEXT_UNCHANGED);
  EXPECT_EQ(KWE_TextObjectToString(true, text), CQZ_String8("A[-120.50]B"));
}

TEST_F(TextSettersTest, NewFontTakesTheCharactersByTheirMeaning) {
  // The objects showing x are there to supply their fonts: F2 from the second object, F3 from the
  // third.
  auto texts = Load("BT /F1 12 Tf 100 700 Td [(Hi) -50 (!)] TJ ET BT /F2 12 Tf 0 0 Td (x) Tj ET "
                    "BT /F3 12 Tf 0 0 Td (x) Tj ET BT /F1 12 Tf 100 600 Td (\\351) Tj ET");
  // Success replaces the font and re-encodes the characters, and the kerning between them must
  // come through as well.
  EXPECT_EQ(KWE_SetTextFont(texts[0], FontOf(texts[1])), KWE_FONT_SET);
  EXPECT_EQ(FontOf(texts[0]), FontOf(texts[1]));
  EXPECT_EQ(KWE_TextObjectToString(true, texts[0]), CQZ_String8("Hi[-50.00]!"));
  // An e acute the other font cannot write: nothing changes.
  EXPECT_EQ(KWE_SetTextFont(texts[3], FontOf(texts[2])), KWE_FONT_MISSING_CHARS);
  EXPECT_NE(FontOf(texts[3]), FontOf(texts[2]));
}

// The rows filled from a selection and edits applied through them.
class TextRowsTest : public textedit_test::TextObjectsTest {
 protected:
  // The selection's objects stand in the page's list.
  struct PageOwner : objedit_test::FakeOwner {
    CPDF_PageObjectHolder* GetObjectHolder() override { return page; }
    // Counts the request without deleting anything, so a test can tell that deletion was asked for
    // while its objects stay valid.
    void DeleteSelection() override { ++deletes; }
    CPDF_PageObjectHolder* page = nullptr;
    int deletes = 0;
  };
  // Adds to the current selection rather than replacing it. Each item needs the object's list node
  // and its index, found here by walking the page's list.
  void Select(const std::vector<CPDF_PageObject*>& objects) {
    owner_.page = &Page();
    selection_.SetOwner(&owner_);
    for (CPDF_PageObject* object : objects) {
      int index = 0;
      auto* node = Page().GetObjectList().GetHead();
      for (; node && CPDF_PageObjectHolder::GetObjectAt(node) != object; node = node->next) ++index;
      CKWE_SelectionItem* item = KWE_CreateSelectionItem(object, node, index);
      // An item the selection does not accept stays with the caller, so it is freed here.
      if (!selection_.Add(item)) delete item;
    }
  }
  void TearDown() override {
    // The items point at objects of the page, so they go before the base class takes the page
    // down.
    selection_.Clear(false, true);
    textedit_test::TextObjectsTest::TearDown();
  }
  std::string Value(const char* name) {
    CQZ_String8 value;
    rows_.GetItemValue(name, &value);
    return value.c_str();
  }
  // Gives 1 when the change was applied, 2 when it led to a deletion and 0 when nothing was taken.
  // The option is the chosen entry of a list row; -1 stands for a typed value.
  int Apply(const char* name, const char* value, int option = -1) {
    KWE_PropertyChange change;
    change.name = name;
    change.value = value;
    change.option = option;
    return KWE_ApplyTextRow(change, KWE_LAYER_TEXT, &selection_, nullptr);
  }
  PageOwner owner_;
  CKWE_Selection selection_;
  CKWE_PropertyRows rows_;
};

TEST_F(TextRowsTest, RowsShowTheFirstTextAndApplyToAll) {
  auto texts = Load("BT /F1 11.9 Tf 80 Tz 100 700 Td [(A) -250 (B)] TJ ET "
                    "BT /F1 12 Tf 100 600 Td (C) Tj ET");
  KWE_AddTextRows(&rows_);
  // The row state is 0 before any fill, 1 when editable and -1 when read-only.
  EXPECT_EQ(rows_.IsItemEnabled(kKWE_RowText), 0);
  Select({texts[0]});
  KWE_FillTextRows(&rows_, selection_.GetItem(0), &selection_, nullptr);
  EXPECT_EQ(Value(kKWE_RowText), "A[-250.00]B");
  EXPECT_EQ(rows_.IsItemEnabled(kKWE_RowText), 1);
  // The size 11.9 is cut to a whole number, not rounded to 12.
  EXPECT_EQ(Value(kKWE_RowFontSize), "11");
  EXPECT_EQ(Value(kKWE_RowHorizontalScale), "80");
  EXPECT_EQ(Value(kKWE_RowCharSpace), "0.00000");
  // Two texts: the text row is read-only, the others change both.
  Select({texts[1]});
  KWE_FillTextRows(&rows_, selection_.GetItem(0), &selection_, nullptr);
  EXPECT_EQ(rows_.IsItemEnabled(kKWE_RowText), -1);
  EXPECT_EQ(Apply(kKWE_RowFontSize, "30"), 1);
  EXPECT_NEAR(texts[0]->text_state.GetFontSizeV(), 30, 0.01);
  EXPECT_NEAR(texts[1]->text_state.GetFontSizeV(), 30, 0.01);
  EXPECT_EQ(Apply(kKWE_RowFontSize, "0"), 0);
  EXPECT_EQ(Apply(kKWE_RowTextMode, "Stroke text", 1), 1);
  EXPECT_EQ(texts[1]->text_state->render_mode, 1);
  // The option number decides the mode, so one outside the list is refused whatever the text says.
  EXPECT_EQ(Apply(kKWE_RowTextMode, "", 5), 0);
  // A text the font cannot encode is refused (the message comes from the
  // editor, which this owner is not).
  EXPECT_EQ(Apply(kKWE_RowText, "<20AC>"), 0);
  // A name that is not one of the text rows is answered with 0 and leaves the selection alone.
  EXPECT_EQ(Apply("Line Width", "3"), 0);
  // The text row is one object's: with two selected even an empty text is
  // not taken.
  EXPECT_EQ(Apply(kKWE_RowText, ""), 0);
  EXPECT_EQ(owner_.deletes, 0);
}

// An emptied text row deletes the one text object as the editor's own
// delete step; a text typed into it replaces the object's.
TEST_F(TextRowsTest, EmptiedTextDeletesTheObject) {
  auto texts = Load("BT /F1 12 Tf 100 700 Td (Hi) Tj ET");
  Select({texts[0]});
  EXPECT_EQ(Apply(kKWE_RowText, "Ho"), 1);
  EXPECT_EQ(KWE_TextObjectToString(true, texts[0]), CQZ_String8("Ho"));
  // The row turns an empty text into a deletion, whereas KWE_SetTextString by itself reports it as
  // unchanged.
  EXPECT_EQ(Apply(kKWE_RowText, ""), 2);
  EXPECT_EQ(owner_.deletes, 1);
}

// Sizes a file may give far beyond the integer range show saturated.
TEST_F(TextRowsTest, SizesBeyondTheIntegerRangeSaturate) {
  // PDF numbers have no exponent form, so the extremes are written out. In the third case the
  // height is 0.0000000001 against a width of 1: the size shows as 0, and the scale, about 10 to
  // the 12th percent, saturates.
  const struct {
    const char* content;
    const char* size;
    const char* scale;
  } cases[] = {
      {"BT /F1 1000000000000000000000000000000.0 Tf (A) Tj ET", "2147483647", "100"},
      {"BT /F1 12 Tf 1000000000000000000000000000000.0 Tz (A) Tj ET", "12", "2147483647"},
      {"BT /F1 1 Tf 1 0 0 0.0000000001 0 0 Tm (A) Tj ET", "0", "2147483647"},
  };
  std::string content;
  // The q and Q keep each case's text state to itself; otherwise the huge Tz of the second would
  // still hold in the third.
  for (const auto& c : cases) content += std::string("q ") + c.content + " Q ";
  auto texts = Load(content);
  ASSERT_EQ(texts.size(), std::size(cases));
  KWE_AddTextRows(&rows_);
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.content);
    // Without this the earlier objects would stay selected, since Select only adds.
    selection_.Clear(false, true);
    Select({texts[i]});
    KWE_FillTextRows(&rows_, selection_.GetItem(0), &selection_, nullptr);
    EXPECT_EQ(Value(kKWE_RowFontSize), c.size);
    EXPECT_EQ(Value(kKWE_RowHorizontalScale), c.scale);
  }
}

}  // namespace
