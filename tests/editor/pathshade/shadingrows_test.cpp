// The Shading rows: what they show of axial, radial and other shadings, and
// what their edits write, always into a dictionary of the object's own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/objedit/kwe_propertylayers.h"
#include "editor/pathshade/kwe_shadingrows.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_pattern.h"
#include "tests/editor/objedit/objedit_fixture.h"
#include "tests/pdf/page/resource_test_support.h"

namespace {

using resource_test::Object;

// Each object covers one case the tests rely on. Object 1 is an axial shading without Extend, 3 a
// radial one with six Coords, and 4 a type without points. Object 5 is malformed: three Coords,
// one of them a string, and a boolean where Extend needs an array. Object 6 is only a container;
// its shading is inline and so has no object number. Object 2 is the function they all refer to.
const std::string kShadings =
    Object(1, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function 2 0 R >>") +
    Object(2, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>") +
    Object(3,
           "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [10 20 0 30 40 50]"
           " /Extend [true false] /Function 2 0 R >>") +
    Object(4, "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function 2 0 R >>") +
    Object(5,
           "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 (x) 5] /Extend true"
           " /Function 2 0 R >>") +
    Object(6,
           "<< /Sh0 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [1 2 3 4]"
           " /Function 2 0 R >> >>");

// Each test puts shading objects on a fake page, selects some by index, and then either fills
// rows_ from one selected item or applies a row edit to the selection. Results are read back from
// the rows or from the dictionary the object uses afterwards. rows_ lives as long as the test, so
// a value from one Fill stays until something overwrites it.
class ShadingRows : public resource_test::EngineTest {
 protected:
  // The document is made once the engine runs.
  void SetUp() override {
    resource_test::EngineTest::SetUp();
    doc_.emplace(kShadings);
    selection_.SetOwner(&owner_);
    KWE_AddShadingRows(&rows_);
  }
  // The reverse of SetUp: the selection is emptied while the document still exists, and the
  // document goes before the engine it was made under.
  void TearDown() override {
    selection_.Clear(true, true);
    doc_.reset();
    resource_test::EngineTest::TearDown();
  }
  CPDF_Object* Get(uint32_t number) { return doc_->Get(number); }

  // A shading object on the page over the dictionary, moved by (dx, 0).
  CPDF_ShadingObject* AddShading(const CPDF_Object* dict, float dx = 0) {
    auto* object = new CPDF_ShadingObject;
    object->shading = doc_->get()->LoadPattern(dict, true);
    // A pure translation: a point at x in the shading's space lies at x + dx on the page, and y is
    // the same in both.
    object->matrix.Set(1, 0, 0, 1, dx, 0);
    owner_.Add(object);
    return object;
  }
  void Select(int index) { owner_.Select(selection_, index); }
  CKWE_SelectionItem* Item(int index) { return selection_.GetItem(index); }
  std::string Row(const char* name) {
    CQZ_String8 value;
    rows_.GetItemValue(name, &value);
    return value.c_str();
  }
  void Fill(int index) { KWE_FillShadingLayerRows(&rows_, Item(index), &selection_, nullptr); }
  // Sends one row edit through the shading layer for the whole selection. The tests expect 1 when
  // the single selected object was changed and 0 when nothing was.
  int Apply(const char* row, const char* value) {
    KWE_PropertyChange change;
    change.name = row;
    change.value = value;
    return KWE_ApplyShadingLayerRow(change, KWE_LAYER_SHADING, &selection_, nullptr);
  }
  // Turns an array into text so that booleans and numbers can be compared in one list. A null
  // array gives an empty list, so a missing key shows up as a failed comparison and not as a
  // crash.
  static std::vector<std::string> Elements(const CPDF_Array* array) {
    std::vector<std::string> out;
    for (int i = 0; array && i < array->GetCount(); ++i) {
      const CPDF_Object* element = array->GetElementValue(i);
      if (element->GetType() == PDF_OBJECT_BOOLEAN)
        out.push_back(static_cast<const CPDF_Boolean*>(element)->GetValue() ? "true" : "false");
      else
        out.push_back(CQZ_String8::FormatFloat(element->GetNumber()).c_str());
    }
    return out;
  }

  // Optional because the document can neither be made before SetUp has started the engine nor
  // outlive it.
  std::optional<resource_test::Document> doc_;
  objedit_test::FakeOwner owner_;
  CKWE_Selection selection_;
  CKWE_PropertyRows rows_;
};

TEST_F(ShadingRows, FillShowsTypeExtendAndPointsInPageSpace) {
  AddShading(Get(1), 100);
  AddShading(Get(3));
  AddShading(Get(4));
  for (int i = 0; i < 3; ++i) Select(i);
  Fill(0);
  EXPECT_EQ(Row(kKWE_RowShadingType), "Linear");
  EXPECT_EQ(rows_.IsItemEnabled(kKWE_RowShadingType), -1);
  // Object 1 has no Extend key, which reads as false at both ends.
  EXPECT_EQ(Row(kKWE_RowExtend), "false false");
  // The object is moved by 100, so the Coords x values 0 and 100 show as 100 and 200.
  EXPECT_EQ(Row(kKWE_RowStartX), "100.00");
  EXPECT_EQ(Row(kKWE_RowEndX), "200.00");
  Fill(1);
  EXPECT_EQ(Row(kKWE_RowShadingType), "Radial");
  EXPECT_EQ(Row(kKWE_RowExtend), "true false");
  // Radial Coords hold x, y and radius for each circle. In [10 20 0 30 40 50] the start y is
  // element 1, and the end point is elements 3 and 4, past the first radius.
  EXPECT_EQ(Row(kKWE_RowStartY), "20.00");
  EXPECT_EQ(Row(kKWE_RowEndX), "30.00");
  EXPECT_EQ(Row(kKWE_RowEndY), "40.00");
  // Another type changes only the type row.
  Fill(2);
  EXPECT_EQ(Row(kKWE_RowShadingType), "Unknown");
  // These values are left over from the radial shading of the Fill before; object 4 itself has
  // neither Extend nor Coords.
  EXPECT_EQ(Row(kKWE_RowExtend), "true false");
  EXPECT_EQ(Row(kKWE_RowEndY), "40.00");
}

TEST_F(ShadingRows, InlineDictionaryGetsANumberedCopyOfItsOwnOnEdit) {
  CPDF_Dictionary* inline_dict = Get(6)->GetDict()->GetDict("Sh0");
  CPDF_ShadingObject* object = AddShading(inline_dict);
  Select(0);
  Fill(0);
  // Selecting shows the inline values and changes nothing.
  EXPECT_EQ(KWE_GetShadingDict(object), inline_dict);
  EXPECT_EQ(Row(kKWE_RowEndY), "4.00");
  // Calls the setter directly, without the rows, so the copy has to come from the setter itself.
  KWE_SetShadingExtend(object, true, false);
  const CPDF_Dictionary* own = KWE_GetShadingDict(object);
  ASSERT_NE(own, inline_dict);
  // A nonzero number means the copy is an indirect object, which the inline dictionary was not.
  EXPECT_NE(own->GetObjNum(), 0u);
  EXPECT_EQ(Elements(own->GetArray("Coords")), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(Get(6)->GetDict()->GetDict("Sh0"), inline_dict) << "its container keeps it";
  // Nothing has filled the rows again, so this is still the value of the first Fill.
  EXPECT_EQ(Row(kKWE_RowEndY), "4.00");
}

TEST_F(ShadingRows, ExtendEditWritesACopyAndLeavesTheSharedDictionary) {
  CPDF_ShadingObject* below = AddShading(Get(1));
  CPDF_ShadingObject* above = AddShading(Get(1));
  Select(1);
  // Kept to show later that the unselected object still uses the same pattern after the other one
  // is edited.
  CPDF_Pattern* shared = below->shading;
  EXPECT_EQ(Apply(kKWE_RowExtend, "true false"), 1);
  const CPDF_Dictionary* own = KWE_GetShadingDict(above);
  ASSERT_NE(own, Get(1));
  EXPECT_NE(own->GetObjNum(), 0u);
  EXPECT_EQ(Elements(own->GetArray("Extend")), (std::vector<std::string>{"true", "false"}));
  EXPECT_EQ(below->shading, shared);
  // Object 1 starts without Extend, so an edit written into the shared dictionary would show up
  // here as a new key.
  EXPECT_FALSE(Get(1)->GetDict()->KeyExist("Extend"));
  EXPECT_EQ(static_cast<CPDF_ShadingPattern*>(above->shading)->GetShadingType(), 2);
  // A second edit copies again: the copy of the first stays for its undo step.
  EXPECT_EQ(Apply(kKWE_RowExtend, "false true"), 1);
  EXPECT_NE(KWE_GetShadingDict(above), own);
  // The first copy must still be alive and hold its own values, since the second edit went into
  // another dictionary.
  EXPECT_EQ(Elements(own->GetArray("Extend")), (std::vector<std::string>{"true", "false"}));
}

TEST_F(ShadingRows, PointEditsMapPageCoordinatesIntoShadingSpace) {
  struct Case {
    int dict;
    const char* row;
    const char* value;
    // The expected Coords after the edit. With the object moved by 100, a start x of 150 is stored
    // as 150 - 100 = 50, while y values are stored as typed. An end x of 130 maps to 30, which
    // object 3 already has, and the edit still counts as 1. The end y is element 3 in an axial
    // shading but element 4 in a radial one.
    std::vector<std::string> coords;
  } cases[] = {
      {1, kKWE_RowStartX, "150", {"50", "0", "100", "0"}},
      {1, kKWE_RowEndY, "-3.5", {"0", "0", "100", "-3.5"}},
      {3, kKWE_RowEndX, "130", {"10", "20", "0", "30", "40", "50"}},
      {3, kKWE_RowEndY, "7", {"10", "20", "0", "30", "7", "50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.value);
    selection_.Clear(true, true);
    CPDF_ShadingObject* object = AddShading(Get(c.dict), 100);
    // Objects of earlier cases stay on the page, so the new one is the last in the list.
    Select(owner_.holder.GetObjectList().GetCount() - 1);
    EXPECT_EQ(Apply(c.row, c.value), 1);
    EXPECT_EQ(Elements(KWE_GetShadingDict(object)->GetArray("Coords")), c.coords);
    // The source dictionary keeps its first coordinate, 0 in object 1 and 10 in object 3.
    EXPECT_EQ(Get(c.dict)->GetDict()->GetArray("Coords")->GetNumber(0), c.dict == 1 ? 0 : 10);
  }
}

TEST_F(ShadingRows, MalformedCoordsAndExtendAreRebuilt) {
  CPDF_ShadingObject* object = AddShading(Get(5));
  Select(0);
  Fill(0);
  EXPECT_EQ(Row(kKWE_RowExtend), "false false");
  EXPECT_EQ(Row(kKWE_RowStartY), "0.00");
  EXPECT_EQ(Row(kKWE_RowEndX), "5.00");
  EXPECT_EQ(Apply(kKWE_RowStartY, "7"), 1);
  // From [0 (x) 5] the string and the missing fourth number both read as 0. Setting the start y to
  // 7 therefore writes a full array of four: 0, 7, 5, 0.
  EXPECT_EQ(Elements(KWE_GetShadingDict(object)->GetArray("Coords")),
            (std::vector<std::string>{"0", "7", "5", "0"}));
  EXPECT_EQ(Apply(kKWE_RowExtend, "false true"), 1);
  EXPECT_EQ(Elements(KWE_GetShadingDict(object)->GetArray("Extend")),
            (std::vector<std::string>{"false", "true"}));
  // Text that is no option, and rows of other layers, change nothing here
  // (and so make no undo step).
  const CPDF_Dictionary* before = KWE_GetShadingDict(object);
  EXPECT_EQ(Apply(kKWE_RowExtend, "sometimes"), 0);
  EXPECT_EQ(KWE_GetShadingDict(object), before);
  KWE_PropertyChange change;
  change.name = kKWE_RowStartX;
  change.value = "1";
  // The row name and value would be valid for a shading; only the layer differs, and that alone
  // makes the call return 0.
  EXPECT_EQ(KWE_ApplyShadingLayerRow(change, KWE_LAYER_PATH, &selection_, nullptr), 0);
}

}  // namespace
