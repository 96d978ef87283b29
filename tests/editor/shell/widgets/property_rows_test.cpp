// Rows of a property grid: adding, setting and reading rows by name, option
// lists, and the sort that keeps the selection on its row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/shell/widgets/ckwe_propertyrows.h"

namespace {

// Works on CKWE_PropertyRows and CKWE_PropertyListItem directly, without any window. Rows are
// added first, then changed and read by name, and each refused call is followed by a read that
// shows the old state where it matters. Sorting changes positions, so an index held across a sort
// has to be replaced by the one SortByName returns. In this list the four options have the indexes
// 0 to 3.
const char kRotations[] = "0]%%[90]%%[180]%%[270";

// The marker tells a row without a value from one whose value is an empty text.
std::string ValueOf(const CKWE_PropertyRows& rows, const char* name) {
  CQZ_String8 value;
  if (!rows.GetItemValue(name, &value)) return "<none>";
  return value.c_str();
}

std::vector<std::string> Names(const CKWE_PropertyRows& rows) {
  std::vector<std::string> names;
  for (int i = 0; i < rows.GetCount(); ++i) names.push_back(rows.GetAt(i)->GetName().c_str());
  return names;
}

TEST(PropertyRows, ChoiceRowsCheckTheSelectedIndexAgainstTheOptions) {
  CKWE_PropertyRows rows;
  // Index 4 is one past the last of the four options, so the row is refused and not added at all.
  EXPECT_FALSE(rows.AddListItem(KWE_PROPERTY_CHOICE, "Page Rotate", kRotations, 4, 1, nullptr, 0, nullptr));
  EXPECT_EQ(rows.GetCount(), 0);
  ASSERT_TRUE(rows.AddListItem(KWE_PROPERTY_CHOICE, "Page Rotate", kRotations, 3, 1, nullptr, 0, nullptr));
  // Names are found without regard to case, and index 3 gives the fourth option.
  EXPECT_EQ(ValueOf(rows, "page rotate"), "270");
  EXPECT_EQ(rows.FindListItem("Page Rotate")->GetOptionCount(), 4);

  // A refused update leaves the row as it was.
  EXPECT_FALSE(rows.SetListItem(KWE_PROPERTY_CHOICE, "Page Rotate", "0]%%[90", 2, 1, nullptr,
                                kKWE_KeepButtons, kKWE_KeepPane));
  EXPECT_EQ(ValueOf(rows, "Page Rotate"), "270");

  // No selection: no value, and a bare option list.
  ASSERT_TRUE(rows.AddListItem(KWE_PROPERTY_CHOICE, "Mode", "A]%%[B", -1, 1, nullptr, 0, nullptr));
  EXPECT_EQ(ValueOf(rows, "Mode"), "<none>");
  CQZ_String8 options;
  rows.GetListOptions("Mode", &options);
  EXPECT_STREQ(options.c_str(), "A]%%[B");
  EXPECT_EQ(rows.GetItemKind("Mode"), KWE_PROPERTY_CHOICE);
}

TEST(PropertyRows, OperationsByNameFailWithoutChangeOnAWrongKindOrName) {
  CKWE_PropertyRows rows;
  KWE_PropertyLimits limits{KWE_LIMIT_UNSIGNED_DECIMAL, 0, 100};
  // This is only an address to compare, with no object behind it. Code that follows a row's pane
  // pointer here would crash.
  CKWE_PaneDlg* pane = reinterpret_cast<CKWE_PaneDlg*>(0x40);
  ASSERT_TRUE(rows.AddEditItem(KWE_PROPERTY_TEXT, "Width", "10.00", 1, "Tip: Real number greater than 0",
                               KWE_PROPERTY_BUTTON_EDIT, &limits, pane));
  // A name that differs only in case is a duplicate.
  EXPECT_FALSE(rows.AddEditItem(KWE_PROPERTY_TEXT, "WIDTH", "1", 1, nullptr, 0, nullptr, nullptr));
  // An edit row cannot have the choice kind, nor can the list call below change a text row.
  EXPECT_FALSE(rows.AddEditItem(KWE_PROPERTY_CHOICE, "Height", "1", 1, nullptr, 0, nullptr, nullptr));
  EXPECT_FALSE(rows.SetListItem(KWE_PROPERTY_CHOICE, "Width", "a", 0, 1, nullptr, 0, nullptr));
  EXPECT_FALSE(rows.SetEditItem(KWE_PROPERTY_TEXT, "Missing", "1", 1, nullptr, 0, nullptr, nullptr));

  // Keeping buttons, limits, pane and tip changes only value and state.
  ASSERT_TRUE(rows.SetEditItem(KWE_PROPERTY_TEXT, "width", "12.50", 0, nullptr, kKWE_KeepButtons,
                               nullptr, kKWE_KeepPane));
  EXPECT_EQ(ValueOf(rows, "Width"), "12.50");
  EXPECT_EQ(rows.IsItemEnabled("Width"), 0);
  EXPECT_EQ(rows.GetItemButtons("Width"), KWE_PROPERTY_BUTTON_EDIT);
  EXPECT_EQ(rows.GetItemPane("Width"), pane);
  EXPECT_STREQ(rows.GetItemTip("Width"), "Tip: Real number greater than 0");
  KWE_PropertyLimits read;
  ASSERT_TRUE(rows.GetItemLimits("Width", &read));
  EXPECT_EQ(read.type, KWE_LIMIT_UNSIGNED_DECIMAL);
  EXPECT_EQ(read.maximum, 100);
  EXPECT_STREQ(rows.GetAt(0)->GetName().c_str(), "Width");  // the stored spelling stays

  ASSERT_TRUE(rows.AddListItem(KWE_PROPERTY_CHOICE, "Rotate", kRotations, 0, 1, nullptr, 0, nullptr));
  // A value other than KWE_LIMIT_NONE is put in first, so the check below can see that the failed
  // call cleared it.
  read.type = 3;
  EXPECT_FALSE(rows.GetItemLimits("Rotate", &read));
  EXPECT_EQ(read.type, KWE_LIMIT_NONE);  // cleared first
  EXPECT_FALSE(rows.SetItemLimits("Rotate", limits));
  EXPECT_EQ(rows.IsItemEnabled("Nothing"), 0);
  EXPECT_EQ(rows.GetItemTip("Nothing"), nullptr);
  // The name starts as "x" to show that an index outside the rows empties it instead of leaving it
  // alone.
  CQZ_String8 name("x");
  rows.GetItemNameAt(5, &name);
  EXPECT_TRUE(name.IsEmpty());
  rows.GetItemNameAt(-1, &name);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(PropertyRows, SortingByNameKeepsTheSelectedRowSelected) {
  CKWE_PropertyRows rows;
  for (const char* name : {"Line width", "Angle", "Opacity", "Color"}) {
    ASSERT_TRUE(rows.AddEditItem(KWE_PROPERTY_TEXT, name, name, 1, nullptr, 0, nullptr, nullptr));
  }
  int selected = rows.Find("Opacity");
  // "Opacity" was added third, at index 2; ascending order moves it to 3 and descending order to
  // 0. The returned index follows the row.
  selected = rows.SortByName(KWE_SORT_ASCENDING, selected);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Angle", "Color", "Line width", "Opacity"}));
  EXPECT_STREQ(rows.GetAt(selected)->GetName().c_str(), "Opacity");
  selected = rows.SortByName(KWE_SORT_DESCENDING, selected);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Opacity", "Line width", "Color", "Angle"}));
  EXPECT_EQ(selected, 0);
  // No selection stays no selection.
  EXPECT_EQ(rows.SortByName(KWE_SORT_ASCENDING, -1), -1);
}

TEST(PropertyRows, OptionsSplitAtTheSeparator) {
  CKWE_PropertyListItem item;
  // The leading separator makes an empty first option and the doubled one an empty third, so
  // "solid" is at index 1.
  ASSERT_TRUE(item.SetList("Dash", "]%%[solid]%%[]%%[dotted", 1, 1, nullptr, 0, nullptr));
  EXPECT_EQ(item.GetOptionCount(), 4);
  std::vector<std::string> options;
  CQZ_String8 option;
  // GetOption fails past the last option, and that ends the loop without a count.
  for (int i = 0; item.GetOption(i, &option); ++i) options.push_back(option.c_str());
  EXPECT_EQ(options, (std::vector<std::string>{"", "solid", "", "dotted"}));
  std::vector<std::string> split;
  for (const CQZ_String8& each : item.GetOptions()) split.push_back(each.c_str());
  EXPECT_EQ(split, options);  // the combo box's one pass gives the same
  EXPECT_TRUE(CKWE_PropertyListItem().GetOptions().empty());
  EXPECT_FALSE(item.GetOption(-1, &option));
  // A leading separator is not counted when the row is set.
  EXPECT_EQ(KWE_CountOptions("]%%[a"), 1);
  // A text without separators is one option, even when it is empty.
  EXPECT_EQ(KWE_CountOptions(""), 1);
}

}  // namespace
