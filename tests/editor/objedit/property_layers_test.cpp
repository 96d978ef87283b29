// The property layers of the selection: colour texts, which layers show,
// the shared rows with "Mixed" and "NULL", and the edits of the rows, over
// row stores standing in for the property window.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_colortext.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "objedit_fixture.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "tests/pdf/page/resource_test_support.h"

using namespace objedit_test;

namespace {

class PropertyLayers : public resource_test::EngineTest {};

// Copies the components without a range check, so callers must pass no more than the colour's
// value array holds. An empty list gives a colour with a space and a count of 0.
CPDF_StateColor Color(int family, std::vector<float> values) {
  CPDF_StateColor color;
  color.space = CPDF_ColorSpace::GetStockCS(family);
  color.count = static_cast<int>(values.size());
  for (size_t i = 0; i < values.size(); ++i) color.values[i] = values[i];
  return color;
}

// Drops the formatter's return value and gives back the text alone, so a family without a text
// shows as an empty string. The family is passed apart from the colour and may differ from its
// space.
std::string Text(int family, const CPDF_StateColor& color, float alpha, int own, int def) {
  CQZ_String8 out;
  KWE_FormatColor(&out, family, &color, alpha, own, def);
  return out.c_str();
}

// The property window: one row store per layer, the shown layers and the
// selected tab.
class FakeLayers : public IKWE_PropertyLayers, public IKWE_ColorPanelHost {
 public:
  FakeLayers() {
    // The subscript alone creates this layer, without rows. It is there so that the tests can see
    // edits in it refused and see it stay when the others are hidden.
    layers["Page"];
    for (const char* name : {"General", "Text", "Path", "Image", "Shading"}) {
      CKWE_PropertyRows& rows = layers[name];
      if (std::string(name) == "Path")
        rows.AddListItem(2, kKWE_RowTransformPath, "No]%%[Yes", 0, 1, nullptr, 0, nullptr);
      // The flag decides whether the transform rows include colour rows. Images and shadings get
      // none in their own layers.
      const bool colors = std::string(name) != "Image" && std::string(name) != "Shading";
      KWE_AddTransformRows(&rows, colors);
      if (std::string(name) == "General") {
        rows.AddEditItem(1, kKWE_RowObjectsSelected, "0", -1, nullptr, 0, nullptr, nullptr);
        rows.AddEditItem(1, kKWE_RowObjectsType, "0", -1, nullptr, 0, nullptr, nullptr);
      }
    }
  }
  bool HasWindow() override { return true; }
  CKWE_PropertyRows* FindLayer(const char* name) override {
    auto it = layers.find(name);
    return it == layers.end() ? nullptr : &it->second;
  }
  CKWE_PropertyRows* RowsOfGrid(CKWE_PropertyGrid* grid, CQZ_String8* name) override {
    for (auto& layer : layers) {
      // A grid is nothing but the address of a row store here. Editing::Commit makes the same
      // cast, so comparing addresses finds the layer; the pointer is never used as a real grid in
      // this class.
      if (reinterpret_cast<CKWE_PropertyGrid*>(&layer.second) == grid) {
        *name = layer.first.c_str();
        return &layer.second;
      }
    }
    return nullptr;
  }
  // Selecting a tab also shows it, so the set of shown layers records every layer selected and not
  // hidden since.
  void SelectLayer(const char* name) override {
    shown.insert(name);
    selected = name;
  }
  void HideLayer(const char* name) override {
    shown.erase(name);
    if (selected == name) selected.clear();
  }
  CQZ_String8 GetSelectedLayer() override { return selected.c_str(); }
  // Keeps the data pointer and ignores the callback, because Commit calls OnPropertyChanged
  // directly. The pointer tells the tests which selection a layer is bound to.
  void BindLayer(const char* name, KWE_PropertyCallback, void* data) override {
    bound[name] = data;
  }
  void RepaintLayer(const char*) override {}
  // One object plays both the window and its colour panel, so the tests can read what the panel
  // was given from the same place as the rows.
  IKWE_ColorPanelHost* GetColorPanel() override { return this; }
  int GetOriginalCS() override { return originalCS; }
  int GetDefColorCS() override { return defColorCS; }
  // The address serves as a mark to compare with a row's pane. It is no real dialog and must not
  // be used as one.
  CKWE_PaneDlg* GetPopup() override { return reinterpret_cast<CKWE_PaneDlg*>(this); }
  void SetSelection(CKWE_Selection*) override {}
  void SetColorState(const CPDF_ColorState&, float, float, int family, int own, int) override {
    panelFamily = family;
    panelOwnSpace = own;
  }

  // Returns a std::string because the local text ends with the call. A misspelled layer name is
  // not reported: the map's subscript makes an empty layer for it.
  std::string Value(const char* layer, const char* row) {
    CQZ_String8 value;
    layers[layer].GetItemValue(row, &value);
    return value.c_str();
  }
  std::string Options(const char* layer, const char* row) {
    CQZ_String8 value;
    layers[layer].GetListOptions(row, &value);
    return value.c_str();
  }

  // Addresses of these row stores stand for grids. A std::map keeps its elements in place when
  // others are added, so those addresses stay valid.
  std::map<std::string, CKWE_PropertyRows> layers;
  std::set<std::string> shown;
  std::string selected;
  std::map<std::string, void*> bound;
  int originalCS = 0, defColorCS = 2;
  // -1 means that no colour state has reached the panel yet.
  int panelFamily = -1, panelOwnSpace = -1;
};

// A selection owner that keeps the copies of each undo step.
class EditOwner : public FakeOwner {
 public:
  IKWE_PropertyLayers* GetPropertyLayers() override { return &layers; }
  // Takes a clone of each selected object together with its list position, as the state from
  // before an edit. The caller receives the clones and has to pass them on or destroy them.
  void CollectSelection(std::vector<int>* positions, std::vector<CPDF_PageObject*>* copies) override {
    for (int i = 0; i < selection->GetCount(); ++i) {
      positions->push_back(selection->GetItem(i)->m_nIndex);
      copies->push_back(selection->GetItem(i)->m_pObject->Clone());
    }
  }
  // Counts the step and destroys the copies at once, since no undo manager takes them over here.
  // One call is one step, however many objects it covers.
  void RecordModifyUndo(std::vector<int>, std::vector<CPDF_PageObject*> copies) override {
    ++steps;
    for (CPDF_PageObject* copy : copies) CPDF_PageObject::Destroy(copy);
  }

  FakeLayers layers;
  // Set by Editing before any selection work. CollectSelection uses it without a check.
  CKWE_Selection* selection = nullptr;
  int steps = 0;
};

struct Editing {
  // The owner and the selection refer to each other, so both links are made here before a test
  // adds an object.
  Editing() {
    owner.selection = &selection;
    selection.SetOwner(&owner);
  }
  CPDF_PageObject* Add(CPDF_PageObject* object, bool select = true) {
    owner.Add(object);
    // A new object goes to the end of the list, so its position is the count less one. Passing
    // false adds it to the page without touching the selection.
    if (select) owner.Select(selection, owner.holder.GetObjectList().GetCount() - 1);
    return object;
  }
  // Commits a value in a row of a layer; the callback's answer.
  int Commit(const char* layer, const char* row, const char* value, int option = -1,
             uint32_t action = 0) {
    // Imitates the grid's callback. The tests see three answers: 0 for a refused value, 1 for a
    // changed object and 2 for an accepted choice that changes no object.
    KWE_PropertyChange change;
    change.grid = reinterpret_cast<CKWE_PropertyGrid*>(owner.layers.FindLayer(layer));
    change.name = row;
    change.value = value;
    // The index chosen in a list row; edit rows leave it at -1.
    change.option = option;
    change.action = action;
    return CKWE_Selection::OnPropertyChanged(&change, &selection, nullptr);
  }
  EditOwner owner;
  CKWE_Selection selection;
};

// Gives fill and stroke the same colour, also to objects that cannot have a stroke. The rows must
// decide by the object's kind, not by what its state holds.
void GiveColors(CPDF_PageObject* object, const CPDF_StateColor& fill) {
  CPDF_ColorStateData* data = object->color_state.GetWritable();
  data->fill = fill;
  data->stroke = fill;
}

CPDF_Path Square(float l, float b, float side) {
  CPDF_Path path;
  CQZ_VectorPath* data = path.GetWritablePath();
  data->AppendRect(l, b, l + side, b + side);
  return path;
}

}  // namespace

TEST_F(PropertyLayers, ColorTextsFollowFamilyOwnSpaceAndDisplaySpace) {
  // Family 11 takes its text from the display space in def: 2 gives zero RGB components, 3 zero
  // CMYK components and 0 no text. Its alpha is still the real one, so 0.5 shows as 50%.
  const struct {
    int family;
    CPDF_StateColor color;
    float alpha;
    int own, def;
    const char* text;
  } cases[] = {
      {2, Color(2, {1, 0, 0}), 1, 0, 2, "R :100%, G :0%, B :0%, a:100%"},
      {2, Color(2, {1, 0.5f, 0}), 0.5f, 1, 2, "R :100%, G :50%, B :0%, a:50%"},
      // CMYK components take x 100.5: 0.5 shows 50, 1 shows 100.
      {3, Color(3, {0.5f, 1, 0, 0.25f}), 1, 0, 3, "C:50%, M:100%, Y:0%, K:25%, a:100%"},
      {1, Color(1, {0.5f}), 0.25f, 0, 2, "Gray : 50%, a:25% "},
      {11, Color(11, {}), 0.5f, 0, 2, "R :0%, G :0%, B :0%, a:50%"},
      {11, Color(11, {}), 1, 0, 3, "C :0%, M :0%, Y :0%, K :0%, a:100%"},
      {11, Color(11, {}), 1, 0, 0, ""},
      {12, Color(2, {1, 1, 1}), 1, 0, 2, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(c.family, c.color, c.alpha, c.own, c.def), c.text) << c.text;
  CQZ_String8 out;
  const CPDF_StateColor rgb = Color(2, {1, 0, 0});
  // A negative family, a missing colour and a colour without a space are each refused with 0
  // rather than given a text.
  EXPECT_EQ(KWE_FormatColor(&out, -1, &rgb, 1, 0, 2), 0);
  EXPECT_EQ(KWE_FormatColor(&out, 2, nullptr, 1, 0, 2), 0);
  const CPDF_StateColor none;
  EXPECT_EQ(KWE_FormatRgbOrLabColor(&none, &out, 1, 0), 0);
}

TEST_F(PropertyLayers, LabIndexedAndSeparationTexts) {
  resource_test::Document doc(
      resource_test::Object(1, "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>]") +
      resource_test::Object(2, "[/Indexed /DeviceRGB 1 <FF000000FF00>]") +
      resource_test::Object(3, "[/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] "
                               "/C0 [1] /C1 [0] /N 1 >>]"));
  CPDF_StateColor lab;
  lab.space = doc->LoadColorSpace(doc.Get(1));
  ASSERT_NE(lab.space, nullptr);
  // Lab components are shown as they are, not as percentages, and cut towards zero: 50.7 gives 50
  // and -20.9 gives -20, where rounding down would give -21.
  lab.values[0] = 50.7f, lab.values[1] = -20.9f, lab.values[2] = 30.2f;
  EXPECT_EQ(Text(6, lab, 1, 1, 2), "L :50, a :-20, b :30, a:100%");
  CPDF_StateColor indexed;
  indexed.space = doc->LoadColorSpace(doc.Get(2));
  ASSERT_NE(indexed.space, nullptr);
  // An index is shown as a plain number, while the alpha beside it is still a percentage.
  indexed.values[0] = 1;
  EXPECT_EQ(Text(10, indexed, 0.5f, 1, 2), "Index : 1 , a: 50%");
  CPDF_StateColor spot;
  spot.space = doc->LoadColorSpace(doc.Get(3));
  ASSERT_NE(spot.space, nullptr);
  spot.values[0] = 0.3f;
  EXPECT_EQ(Text(8, spot, 1, 1, 2), "Separation : 30%, a:100%");
}

// Components a file may give far out of range (the content stream keeps them
// as written) show saturated at the integer range.
TEST_F(PropertyLayers, ColourTextsOfComponentsBeyondTheIntegerRangeSaturate) {
  resource_test::Document doc(
      resource_test::Object(
          1, "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>]") +
      resource_test::Object(2, "[/Indexed /DeviceRGB 1 <FF000000FF00>]"));
  CPDF_StateColor lab;
  lab.space = doc->LoadColorSpace(doc.Get(1));
  ASSERT_NE(lab.space, nullptr);
  // NaN has no nearest integer and must show as 0. The other two run past the integer range on
  // either side.
  lab.values[0] = 1e30f, lab.values[1] = -1e30f, lab.values[2] = NAN;
  CPDF_StateColor indexed;
  indexed.space = doc->LoadColorSpace(doc.Get(2));
  ASSERT_NE(indexed.space, nullptr);
  indexed.values[0] = -4e9f;
  const struct {
    int family;
    CPDF_StateColor color;
    float alpha;
    const char* text;
  } cases[] = {
      {2, Color(2, {4e9f, -4e9f, 0.5f}), 1e30f,
       "R :2147483647%, G :-2147483648%, B :50%, a:2147483647%"},
      {1, Color(1, {-1e30f}), -4e9f, "Gray : -2147483648%, a:-2147483648% "},
      {6, lab, 1, "L :2147483647, a :-2147483648, b :0, a:100%"},
      {10, indexed, NAN, "Index : -2147483648 , a: 0%"},
  };
  // Converting a float outside the integer range to int is undefined in C++, so the limit has to
  // apply before the cast. 4e9 as a percentage is 4e11, which becomes 2147483647, and -4e9 becomes
  // -2147483648.
  for (const auto& c : cases) EXPECT_EQ(Text(c.family, c.color, c.alpha, 1, 2), c.text) << c.text;
  EXPECT_EQ(KWE_CmykPercentOf(1e30f), INT32_MAX);
  EXPECT_EQ(KWE_CmykPercentOf(-1e30f), INT32_MIN);
}

TEST_F(PropertyLayers, LayersShownFollowTheKindsSelected) {
  // One kind shows its own layer alone, even for two objects. Two kinds bring up "General" in
  // front of both layers. Forms have no layer of their own here, so two forms show "General".
  const struct {
    std::vector<int> kinds;
    std::set<std::string> shown;
    const char* selected;
  } cases[] = {
      {{PDF_PAGEOBJ_PATH}, {"Path"}, "Path"},
      {{PDF_PAGEOBJ_PATH, PDF_PAGEOBJ_IMAGE}, {"General", "Path", "Image"}, "General"},
      {{PDF_PAGEOBJ_FORM, PDF_PAGEOBJ_FORM}, {"General"}, "General"},
      {{PDF_PAGEOBJ_SHADING, PDF_PAGEOBJ_SHADING}, {"Shading"}, "Shading"},
  };
  for (const auto& c : cases) {
    Editing e;
    float x = 0;
    for (int kind : c.kinds) {
      CPDF_PageObject* object = CPDF_PageObject::Create(kind);
      object->bbox = CQZ_RectF{x, 0, x + 10, 10};
      x += 20;
      e.Add(object);
    }
    e.selection.UpdatePropertyLayers(&e.owner.layers);
    EXPECT_EQ(e.owner.layers.shown, c.shown) << c.selected;
    EXPECT_EQ(e.owner.layers.selected, c.selected);
    // The bound pointer is what the callback receives later, so each shown layer must carry this
    // selection.
    for (const std::string& layer : c.shown) EXPECT_EQ(e.owner.layers.bound[layer], &e.selection);
    // Clearing the selection hides its layers at once (a page change shows
    // no layer of the page before); the Page layer stays.
    e.owner.layers.SelectLayer("Page");
    e.selection.Clear(false, true);
    EXPECT_EQ(e.owner.layers.shown, std::set<std::string>{"Page"});
    // An update with nothing selected must not bring a layer back.
    e.selection.UpdatePropertyLayers(&e.owner.layers);
    EXPECT_EQ(e.owner.layers.shown, std::set<std::string>{"Page"});
  }
}

TEST_F(PropertyLayers, SharedRowsShowMixedAndNull) {
  Editing e;
  CPDF_PageObject* red = e.Add(MakeRect(10, 20, 30, 40));
  GiveColors(red, Color(2, {1, 0, 0}));
  e.selection.UpdatePropertyLayers(&e.owner.layers);
  FakeLayers& l = e.owner.layers;
  // The position is the left edge of the bounds with two decimals, in points.
  EXPECT_EQ(l.Value("Path", kKWE_RowPositionX), "10.00");
  EXPECT_EQ(l.Value("Path", kKWE_RowPositionY), "20.00");
  EXPECT_EQ(l.Value("Path", kKWE_RowFillColor), "R :100%, G :0%, B :0%, a:100%");
  EXPECT_EQ(l.layers["Path"].GetItemPane(kKWE_RowFillColor), l.GetPopup());
  EXPECT_EQ(l.Options("Path", kKWE_RowClipping), "NULL");

  CPDF_PageObject* gray = e.Add(MakeRect(50, 20, 60, 30));
  GiveColors(gray, Color(1, {0.5f}));
  // The first path has no clip and this one has one, so the clipping row has no common state to
  // show.
  gray->clip_path.AppendPath(Square(0, 0, 100), PDF_FILL_WINDING, false);
  e.selection.UpdatePropertyLayers(&e.owner.layers);
  EXPECT_EQ(l.Value("Path", kKWE_RowFillColor), "Mixed");
  EXPECT_EQ(l.panelFamily, 2);
  EXPECT_EQ(l.panelOwnSpace, 0);
  EXPECT_EQ(l.Value("Path", kKWE_RowStrokeColor), "Mixed");
  EXPECT_EQ(l.Options("Path", kKWE_RowClipping), "Mixed");
  // The bit 0x01, present below for a single object with clips, is missing here: while the clips
  // differ, the row offers one button less.
  EXPECT_EQ(l.layers["Path"].GetItemButtons(kKWE_RowClipping), 0x10u);

  // Takes the gray path out and leaves the red one as item 0, so the next update has a single
  // object to describe.
  e.selection.RemoveAt(1);

  // The sides 50, 51 and 52 make three distinct clip paths. In the option text the total comes
  // first, so option k stands for clip layer k.
  for (int i = 0; i < 3; ++i) red->clip_path.AppendPath(Square(0, 0, 50.0f + i), 1, false);
  e.selection.UpdatePropertyLayers(&e.owner.layers);
  EXPECT_EQ(l.Options("Path", kKWE_RowClipping),
            "3 Layers in Total]%%[Clip Layer 1]%%[Clip Layer 2]%%[Clip Layer 3");
  EXPECT_EQ(l.layers["Path"].GetItemButtons(kKWE_RowClipping), 0x11u);
}

TEST_F(PropertyLayers, GeneralCountsAndAlphaRowOfObjectsWithoutColours) {
  Editing e;
  for (float x : {0.0f, 20.0f}) {
    CPDF_PageObject* image = CPDF_PageObject::Create(PDF_PAGEOBJ_IMAGE);
    image->bbox = CQZ_RectF{x, 0, x + 10, 10};
    e.Add(image);
  }
  CPDF_PageObject* form = CPDF_PageObject::Create(PDF_PAGEOBJ_FORM);
  form->bbox = CQZ_RectF{40, 0, 50, 10};
  e.Add(form);
  e.selection.UpdatePropertyLayers(&e.owner.layers);
  FakeLayers& l = e.owner.layers;
  EXPECT_EQ(l.Value("General", kKWE_RowObjectsSelected), "3");
  EXPECT_EQ(l.Value("General", kKWE_RowObjectsType), "Mixed");
  // -1 marks a row that is shown but cannot be edited; 1 marks one that takes edits.
  EXPECT_EQ(l.layers["General"].IsItemEnabled(kKWE_RowObjectsType), -1);
  // No general state anywhere: the image layer's alpha row is "NULL".
  EXPECT_EQ(l.Value("Image", kKWE_RowAlpha), "NULL");
  CPDF_PageObject* first = e.selection.GetItem(0)->m_pObject;
  // GetWritable gives the image a general state, which it lacked so far. From here the alpha row
  // has a value, 0.5 shown as 50.
  first->general_state.GetWritable()->fill_alpha = 0.5f;
  // An image has no stroke colour: "General" reads "NULL" there, read-only.
  GiveColors(first, Color(2, {0, 0, 1}));
  // The later item goes first. Removing item 1 before item 2 would shift the form down to 1 and
  // leave the second call without its target.
  e.selection.RemoveAt(2);
  e.selection.RemoveAt(1);
  e.selection.UpdatePropertyLayers(&e.owner.layers);
  EXPECT_EQ(l.Value("Image", kKWE_RowAlpha), "50");
  EXPECT_EQ(l.layers["Image"].IsItemEnabled(kKWE_RowAlpha), 1);
  EXPECT_EQ(l.Value("General", kKWE_RowFillColor), "R :0%, G :0%, B :100%, a:50%");
  EXPECT_EQ(l.Value("General", kKWE_RowStrokeColor), "NULL");
  EXPECT_EQ(l.layers["General"].IsItemEnabled(kKWE_RowStrokeColor), -1);
  // A read-only row must not open the colour panel either, so its pane is empty.
  EXPECT_EQ(l.layers["General"].GetItemPane(kKWE_RowStrokeColor), nullptr);
}

TEST_F(PropertyLayers, ImageLayerLeftByTheImageEditorGetsThePageRowsBack) {
  Editing e;
  CPDF_PageObject* image = CPDF_PageObject::Create(PDF_PAGEOBJ_IMAGE);
  image->bbox = CQZ_RectF{5, 0, 15, 10};
  image->general_state.GetWritable()->fill_alpha = 0.5f;
  e.Add(image);
  FakeLayers& l = e.owner.layers;
  // The rows an image layer should end up with, built by the same function with the colour flag
  // off, serve as the pattern to compare with.
  CKWE_PropertyRows page;
  KWE_AddTransformRows(&page, false);
  // The image editor's window shows the image's size rows, then its own
  // transform rows with the colour rows of an image that has colours.
  CKWE_PropertyRows& rows = l.layers["Image"];
  // Leaves the layer as the image editor would, with a foreign row on top and more rows than the
  // page needs. Setting values in the rows found would not be enough: the row list has to be
  // rebuilt.
  rows.RemoveAll();
  rows.AddEditItem(1, "Width(point)", "10.00", -1, nullptr, 0, nullptr, nullptr);
  KWE_AddTransformRows(&rows, true);
  e.selection.UpdatePropertyLayers(&l);
  // Checked first because the loop below counts by the pattern's rows and reads the same index
  // from both stores.
  ASSERT_EQ(rows.GetCount(), page.GetCount());
  for (int32_t i = 0; i < page.GetCount(); ++i) {
    CQZ_String8 want, got;
    page.GetItemNameAt(i, &want);
    rows.GetItemNameAt(i, &got);
    EXPECT_EQ(std::string(got.c_str()), want.c_str());
  }
  EXPECT_EQ(l.Value("Image", kKWE_RowPositionX), "5.00");
  EXPECT_EQ(l.Value("Image", kKWE_RowAlpha), "50");
  // The image editor's rows were added again, so being present is not enough; each must also
  // accept edits.
  for (const char* row : {kKWE_RowPositionX, kKWE_RowRotate, kKWE_RowScaleY, kKWE_RowAlpha})
    EXPECT_EQ(rows.IsItemEnabled(row), 1) << row;
  EXPECT_EQ(l.bound["Image"], &e.selection);
}

TEST_F(PropertyLayers, TransformRowsChangeEveryObjectInOneStep) {
  Editing e;
  CPDF_PageObject* a = e.Add(MakeRect(10, 10, 20, 20));
  CPDF_PageObject* b = e.Add(MakeRect(40, 30, 50, 40));
  e.selection.UpdatePropertyLayers(&e.owner.layers);
  // The row holds the left edge of the united bounds, 10 here. Entering 100 moves both objects by
  // 90, so the second goes from 40 to 130 and their distance of 30 is kept.
  EXPECT_EQ(e.Commit("General", kKWE_RowPositionX, "100"), 1);
  EXPECT_FLOAT_EQ(a->bbox.left, 100);
  EXPECT_FLOAT_EQ(b->bbox.left, 130);
  EXPECT_FLOAT_EQ(a->bbox.bottom, 10);
  EXPECT_EQ(e.owner.steps, 1);

  // Puts the entered text into the row first, as the grid does, so that the check below can see
  // the callback set it back.
  e.owner.layers.layers["General"].SetEditItem(1, kKWE_RowRotate, "90", 1, nullptr,
                                               kKWE_KeepButtons, nullptr, kKWE_KeepPane);
  EXPECT_EQ(e.Commit("General", kKWE_RowRotate, "90"), 1);
  // The angle is applied on top of the present state and not stored, so the row returns to 0 and
  // the same turn can be entered again.
  EXPECT_EQ(e.owner.layers.Value("General", kKWE_RowRotate), "0");
  EXPECT_NEAR(b->bbox.right - b->bbox.left, 10, 0.01);
  // A quarter turn about the bounds' (left, bottom) corner (100, 10).
  EXPECT_NEAR(b->bbox.left, 100 - 30, 0.01);
  EXPECT_EQ(e.owner.steps, 2);

  // Refused: no change, no step; the grid reopens the row.
  const CQZ_RectF before = a->bbox;
  // A scale of 0 would flatten the objects for good, and "inf" is read as a number by the C
  // library although it is no usable factor.
  for (const char* value : {"0", "abc", "inf"}) EXPECT_EQ(e.Commit("General", kKWE_RowScaleX, value), 0) << value;
  EXPECT_EQ(e.Commit("General", "No Such Row", "1"), 0);
  // The "Page" layer has no row of the selection, so a change that comes from its grid is refused
  // even under a known row name.
  EXPECT_EQ(e.Commit("Page", kKWE_RowScaleX, "50"), 0);
  EXPECT_FLOAT_EQ(a->bbox.right, before.right);
  EXPECT_EQ(e.owner.steps, 2);

  // Scale Y takes the "Scale X(%)" row's text, back at "100".
  EXPECT_EQ(e.Commit("General", kKWE_RowScaleY, "200"), 1);
  // Compared with the box from before the refused values: the height doubles and the width stays,
  // so the factor reaches one axis.
  EXPECT_NEAR(a->bbox.top - a->bbox.bottom, 2 * (before.top - before.bottom), 0.01);
  EXPECT_NEAR(a->bbox.right - a->bbox.left, before.right - before.left, 0.01);
}

TEST_F(PropertyLayers, PathAndAlphaRowsTakeOnlyValidValues) {
  // A 310-digit number: beyond a float, read as infinity by the C library.
  const std::string huge = "1" + std::string(309, '0');
  const char* kHugeNumber = huge.c_str();
  Editing e;
  // A path and an image are selected together, so that each row's edit has to find the objects it
  // applies to and leave the other kind alone.
  auto* path = static_cast<CPDF_PathObject*>(e.Add(MakeRect(0, 0, 10, 10)));
  CPDF_PageObject* image = e.Add(CPDF_PageObject::Create(PDF_PAGEOBJ_IMAGE));
  const struct {
    const char* layer;
    const char* row;
    const char* value;
    int option;
    int accepted;
  } cases[] = {
      {"Path", "Line Width", "-2", -1, 1},     {"Path", "Miter Limit", "0", -1, 0},
      {"Path", "Line Width", kHugeNumber, -1, 0}, {"Path", "Miter Limit", kHugeNumber, -1, 0},
      {"Path", "Miter Limit", "4", -1, 1},     {"Path", "Fill Type", "Winding", 2, 1},
      {"Path", "Line Cap Style", "Round end", 1, 1}, {"Path", "Line Join Style", "Sharp", 3, 0},
      {"General", "Line Width", "5", -1, 0},   {"Image", kKWE_RowAlpha, "250", -1, 1},
      {"Image", kKWE_RowAlpha, "abc", -1, 0},  {"Path", kKWE_RowTransformPath, "Yes", 1, 2},
  };
  // The edits run in order on the same two objects, so the checks after the loop see the last
  // accepted value of each row.
  for (const auto& c : cases)
    EXPECT_EQ(e.Commit(c.layer, c.row, c.value, c.option), c.accepted) << c.row << " " << c.value;
  // The entry was "-2": the sign is dropped and the width stored as 2. The infinite value after it
  // was refused and left that in place.
  EXPECT_FLOAT_EQ(path->graph_state.GetObject()->style.line_width, 2);
  EXPECT_FLOAT_EQ(path->graph_state.GetObject()->style.miter_limit, 4);
  EXPECT_EQ(path->graph_state.GetObject()->style.line_cap, 1);
  EXPECT_EQ(path->fill_type, 2);
  // The entry of 250 percent was accepted but limited to full opacity.
  EXPECT_FLOAT_EQ(image->general_state.GetObject()->fill_alpha, 1.0f);
  EXPECT_EQ(e.Commit("Image", kKWE_RowAlpha, "50"), 1);
  EXPECT_FLOAT_EQ(image->general_state.GetObject()->fill_alpha, 0.5f);
  // Five accepted edits in the table, for line width, miter limit, fill type, cap style and alpha,
  // and the alpha of 50 after it make six. Refused values and the answer 2 record nothing.
  EXPECT_EQ(e.owner.steps, 6);
}

// "Transform Path" belongs to the selected path: a path selected next shows
// "No" and is scaled as that says, whatever the row showed before.
TEST_F(PropertyLayers, TransformPathIsEachSelectedPaths) {
  Editing e;
  auto* first = static_cast<CPDF_PathObject*>(e.Add(MakeRect(0, 0, 10, 10)));
  // Added to the page but left unselected, so the choice made for the first path cannot reach it.
  auto* second = static_cast<CPDF_PathObject*>(e.Add(MakeRect(50, 0, 60, 10), false));
  CKWE_PropertyRows& rows = e.owner.layers.layers["Path"];
  auto choose = [&](int option) {
    rows.SetListItem(2, kKWE_RowTransformPath, "No]%%[Yes", option, 1, nullptr, kKWE_KeepButtons,
                     kKWE_KeepPane);  // as the grid shows the choice
    return e.Commit("Path", kKWE_RowTransformPath, option ? "Yes" : "No", option);
  };
  EXPECT_EQ(choose(1), 2);
  // The choice is kept in the selection's item, not in the path, so it ends with the item when the
  // selection is cleared.
  EXPECT_EQ(e.selection.GetItem(0)->m_nTransformPath, 1);
  EXPECT_EQ(e.owner.steps, 0) << "a choice alone changes no object";
  e.selection.Clear(false, true);
  e.owner.Select(e.selection, 1);
  e.selection.UpdatePropertyLayers(&e.owner.layers);
  EXPECT_EQ(e.owner.layers.Value("Path", kKWE_RowTransformPath), "No");
  // Scaled by its coordinates, not by its matrix.
  EXPECT_EQ(e.Commit("Path", kKWE_RowScaleX, "200"), 1);
  // Chosen as "Yes", the scale would go into the path's matrix. With "No" the points themselves
  // move: a stays 1 while the width goes from 10 to 20.
  EXPECT_FLOAT_EQ(second->matrix.a, 1);
  EXPECT_NEAR(second->bbox.right - second->bbox.left, 20, 0.01);
  EXPECT_FLOAT_EQ(first->matrix.a, 1);
}

TEST_F(PropertyLayers, ClipButtonsRemoveOneOrAllClipPathsAsOneStep) {
  Editing e;
  CPDF_PageObject* path = e.Add(MakeRect(0, 0, 10, 10));
  // Nothing to clear records nothing.
  EXPECT_EQ(e.selection.ClearClip(-1), 0);
  EXPECT_EQ(e.owner.steps, 0);
  for (float side : {100.0f, 50.0f, 30.0f}) path->clip_path.AppendPath(Square(0, 0, side), 1, false);
  // Option 0 is the total, so option 2 is the second clip path, at index 1. Of the sides 100, 50
  // and 30 the middle one goes, and index 1 then holds the side of 30.
  e.Commit("Path", kKWE_RowClipping, "Clip Layer 2", 2, KWE_PROPERTY_BUTTON_REMOVE);
  ASSERT_EQ(path->clip_path.GetPathCount(), 2);
  EXPECT_FLOAT_EQ(path->clip_path.GetPath(1).GetPath()->GetBoundingBox().right, 30);
  EXPECT_EQ(e.owner.steps, 1);
  // Option 0, the line with the total, removes the clip paths still there. Both go in a single
  // undo step.
  e.Commit("Path", kKWE_RowClipping, "2 Layers in Total", 0, KWE_PROPERTY_BUTTON_REMOVE);
  EXPECT_EQ(path->clip_path.GetPathCount(), 0);
  EXPECT_EQ(e.owner.steps, 2);
  // The edit button with two objects selected does nothing.
  e.Add(MakeRect(20, 0, 30, 10));
  EXPECT_EQ(e.selection.EditClip(-1), 0);
}
