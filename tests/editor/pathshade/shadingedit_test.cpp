// The shading edit natively: the handle geometry and its hit test, Coords
// and Extend mended on writing, and whole edits on a small page where two
// objects share one axial shading and a third shows a radial one: shared
// dictionaries left alone, the dictionaries the edit made deleted after the
// pattern cache dropped them, undo of a creation, the end of an edit with
// and without a change, the bounded undo stack and the clip rebuild.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/pathshade/ckwe_figureeditor.h"
#include "editor/pathshade/ckwe_shadingedit.h"
#include "editor/pathshade/ckwe_shadingundoentry.h"
#include "editor/pathshade/ikwe_gradientsource.h"
#include "editor/pathshade/kwe_shadinggeometry.h"
#include "editor/shell/document/ckwe_page.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"
#include "tests/editor/pathshade/figure_test_support.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/pdfwrite/writer_test_support.h"

namespace {

using namespace pathshade_test;

// Red to blue, or nothing when off.
class TestGradient : public IKWE_GradientSource {
 public:
  bool WriteGradientFunction(CPDF_Dictionary* function) override {
    if (!on) return false;
    function->SetAtInteger("FunctionType", 2);
    auto* domain = new CPDF_Array;
    domain->AddNumber(0);
    domain->AddNumber(1);
    function->SetAt("Domain", domain);
    auto* c0 = new CPDF_Array;
    for (float v : {1.f, 0.f, 0.f}) c0->AddNumber(v);
    auto* c1 = new CPDF_Array;
    for (float v : {0.f, 0.f, 1.f}) c1->AddNumber(v);
    function->SetAt("C0", c0);
    function->SetAt("C1", c1);
    function->SetAtNumber("N", 1);
    return true;
  }
  bool on = true;
};

// Objects 0 and 1 show shading 5 (axial, Coords [0 0 100 0], the first at
// fill alpha 0.5); object 2 shows shading 6 (radial).
std::string SharedShadingPdf(const std::string& axialType = "2") {
  const std::string content =
      "q /GS1 gs 0 0 100 100 re W n /Sh1 sh Q q 200 200 100 100 re W n /Sh1 sh Q "
      "q 0 300 100 100 re W n /Sh2 sh Q";
  const std::string function = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>";
  return writer_test::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] /Contents 4 0 R /Resources << "
       "/Shading << /Sh1 5 0 R /Sh2 6 0 R >> /ExtGState << /GS1 << /ca 0.5 >> >> >> >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /ShadingType " + axialType + " /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function " +
           function + " >>",
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 350 0 50 350 40] /Extend [true "
       "false] /Function " +
           function + " >>"},
      "/Root 1 0 R");
}

struct Page {
  explicit Page(const std::string& pdf = SharedShadingPdf()) : file(pdf) {
    CPDF_Dictionary* dict = file.document()->GetPage(0);
    page.reset(
        new CKWE_Page(0, CKWE_Page::LoadPDFPage(file.document(), dict, false), dict, nullptr));
  }
  CPDF_Document* doc() { return file.document(); }
  CPDF_PageObjectHolder* holder() { return page->GetPDFPage(); }
  CPDF_ShadingObject* Shading(int index) {
    int seen = 0;
    for (auto* node = holder()->GetObjectList().GetHead(); node; node = node->next) {
      auto* object = static_cast<CPDF_PageObject*>(node->data);
      if (object->GetType() == PDF_PAGEOBJ_SHADING && seen++ == index)
        return static_cast<CPDF_ShadingObject*>(object);
    }
    return nullptr;
  }
  CPDF_Dictionary* Original(int number) {
    return file.document()->GetStore()->GetIndirectObject(number)->GetDict();
  }

  writer_test::OpenedPdf file;
  std::unique_ptr<CKWE_Page> page;
};

const CPDF_Dictionary* DictOf(const CPDF_ShadingObject* object) {
  auto* pattern = static_cast<const CPDF_ShadingPattern*>(object->shading);
  return pattern->GetShadingObject()->GetDict();
}

std::vector<float> Numbers(const CPDF_Array* array) {
  std::vector<float> out;
  for (int i = 0; array && i < array->GetCount(); ++i) out.push_back(array->GetNumber(i));
  return out;
}

std::string Extend(const CPDF_Dictionary* dict) {
  const CPDF_Array* array = dict->GetArray("Extend");
  std::string out;
  for (int i = 0; array && i < array->GetCount(); ++i) {
    const CPDF_Object* e = array->GetElement(i);
    out += e->GetType() == PDF_OBJECT_BOOLEAN
               ? (static_cast<const CPDF_Boolean*>(e)->GetValue() ? "T" : "F")
               : "?";
  }
  return out;
}

// An edit with its own figure core, as the window editor holds them.
struct Edit {
  Edit(Page& page, TestGradient* gradient = nullptr)
      : edit(page.doc(), page.holder(), &core, gradient ? gradient : &defaultGradient) {}
  TestGradient defaultGradient;
  CKWE_FigureEditor core;
  CKWE_ShadingEdit edit;
};

// The geometry: reading Coords of each kind, writing them back whole, and
// mending Coords and Extend of the wrong length or kind.
TEST(ShadingGeometry, CoordsAndExtendAreWrittenWhole) {
  struct Case {
    const char* entries;
    std::vector<float> read;  // x0 y0 x1 y1 r0 r1
    std::vector<float> coords;
    const char* extend;
  };
  const Case cases[] = {
      {"/ShadingType 2 /Coords [1 2 3 4] /Extend [true false]",
       {1, 2, 3, 4, 0, 0},
       {1, 2, 3, 4},
       "TF"},
      {"/ShadingType 3 /Coords [1 2 3 4 5 6]", {1, 2, 4, 5, 3, 6}, {1, 2, 3, 4, 5, 6}, "FF"},
      {"/ShadingType 2 /Coords [1 2 3] /Extend [true]", {1, 2, 3, 0, 0, 0}, {1, 2, 3, 0}, "TF"},
      {"/ShadingType 2 /Coords [/a (b) 3 4 9 9] /Extend [1 true]",
       {0, 0, 3, 4, 0, 0},
       {0, 0, 3, 4},
       "FT"},
      {"/ShadingType 3 /Coords 7 /Extend /no", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, "FF"},
      {"/ShadingType 2 /Coords 9 0 R /Extend [false true false]",
       {5, 6, 7, 8, 0, 0},
       {5, 6, 7, 8},
       "FT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    pdf_test::TextParser parser(std::string("1 0 obj << ") + c.entries +
                                " >> endobj 9 0 obj [5 6 7 8] endobj");
    CPDF_ObjectStore store(&parser);
    auto* dict = store.GetIndirectObject(1)->GetDict();
    const KWE_ShadingGeometry g = KWE_ReadShadingGeometry(dict);
    EXPECT_EQ((std::vector<float>{g.x0, g.y0, g.x1, g.y1, g.r0, g.r1}), c.read);
    KWE_WriteShadingGeometry(g, dict);
    EXPECT_EQ(Numbers(dict->GetArray("Coords")), c.coords);
    EXPECT_EQ(dict->GetElement("Coords")->GetType(), PDF_OBJECT_ARRAY) << "direct";
    EXPECT_EQ(Extend(dict), c.extend);
  }
  pdf_test::TextParser parser("1 0 obj << /ShadingType 4 /Coords [1 2 3 4] >> endobj");
  CPDF_ObjectStore store(&parser);
  EXPECT_EQ(KWE_ReadShadingGeometry(store.GetIndirectObject(1)->GetDict()).type, -1);
  EXPECT_EQ(KWE_ReadShadingGeometry(nullptr).type, -1);
}

// Handles at S (10,10) and E (50,10), radii 20 and 5 for the radial rows.
TEST(ShadingGeometry, HandleHitTest) {
  KWE_ShadingHandles axial;
  axial.sx = 10, axial.sy = 10, axial.ex = 50, axial.ey = 10;
  KWE_ShadingHandles radial = axial;
  radial.radial = true, radial.startRadius = 20, radial.endRadius = 5;
  KWE_ShadingHandles point = axial;
  point.ex = 10, point.ey = 10;
  KWE_ShadingHandles vertical = axial;
  vertical.ex = 10, vertical.ey = 60;
  KWE_ShadingHandles diagonal = axial;
  diagonal.ex = 50, diagonal.ey = 50;
  struct Case {
    const KWE_ShadingHandles* handles;
    float x, y;
    int hit;
  };
  const Case cases[] = {
      {&axial, 10, 10, KWE_SHADING_HIT_START},
      {&axial, 13.9f, 6, KWE_SHADING_HIT_START},  // the square, also on the axis
      {&axial, 14, 10, KWE_SHADING_HIT_AXIS},     // right edge excluded
      {&axial, 6, 14, KWE_SHADING_HIT_NONE},      // bottom edge excluded, behind the start
      {&axial, 48, 12, KWE_SHADING_HIT_END},
      {&axial, 30, 8, KWE_SHADING_HIT_AXIS},     // the reach takes its top row
      {&axial, 30, 11.9f, KWE_SHADING_HIT_AXIS},
      {&axial, 30, 12, KWE_SHADING_HIT_NONE},    // and leaves out its bottom row
      {&diagonal, 30, 28, KWE_SHADING_HIT_AXIS},   // 2 above where it crosses x 30
      {&diagonal, 30, 32, KWE_SHADING_HIT_AXIS},   // 2 left of where it crosses y 32
      {&diagonal, 30, 32.5f, KWE_SHADING_HIT_NONE},  // 1.77 off, but 2.5 on both axes
      {&diagonal, 60, 60, KWE_SHADING_HIT_NONE},     // on the line, past the end
      {&axial, 80, 10, KWE_SHADING_HIT_NONE},  // on the line, past the end
      {&axial, -30, 10, KWE_SHADING_HIT_NONE},
      {&vertical, 11, 40, KWE_SHADING_HIT_AXIS},
      {&vertical, 10, 90, KWE_SHADING_HIT_NONE},
      {&point, 10, 10, KWE_SHADING_HIT_START},
      {&point, 20, 10, KWE_SHADING_HIT_NONE},  // no axis of no length
      {&radial, 30, 10, KWE_SHADING_HIT_START_CIRCLE},
      {&radial, 11, 28.5f, KWE_SHADING_HIT_START_CIRCLE},
      {&radial, 50, 15, KWE_SHADING_HIT_END_CIRCLE},
      {&radial, 10, 10, KWE_SHADING_HIT_START},
      {&radial, 40, 10, KWE_SHADING_HIT_AXIS},
      {&axial, 30, 10 - 20, KWE_SHADING_HIT_NONE},  // no circles on an axial shading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(KWE_HitTestShadingHandles(*c.handles, c.x, c.y), c.hit);
  }
}

// The axis band runs across the box 10 pixels round S and E along the
// diagonal the start point lies on.
TEST(ShadingGeometry, AxisBandFollowsTheAxisDiagonal) {
  struct Case {
    float sx, sy, ex, ey;
    KWE_BandPoint band[KWE_AXIS_BAND_POINTS];
  };
  const Case cases[] = {
      {10, 10, 50, 30, {{0, 0}, {10, 0}, {60, 30}, {60, 40}, {50, 40}, {0, 10}}},
      {50, 30, 10, 10, {{0, 0}, {10, 0}, {60, 30}, {60, 40}, {50, 40}, {0, 10}}},
      {10, 30, 50, 10, {{0, 40}, {10, 40}, {60, 10}, {60, 0}, {50, 0}, {0, 30}}},
      {10, 10, 50, 10, {{0, 0}, {10, 0}, {60, 10}, {60, 20}, {50, 20}, {0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy) + " to " +
                 std::to_string(c.ex) + "," + std::to_string(c.ey));
    KWE_ShadingHandles h;
    h.sx = c.sx, h.sy = c.sy, h.ex = c.ex, h.ey = c.ey;
    KWE_BandPoint band[KWE_AXIS_BAND_POINTS];
    KWE_AxisBand(h, band);
    for (int i = 0; i < KWE_AXIS_BAND_POINTS; ++i) {
      EXPECT_EQ(band[i].x, c.band[i].x) << "point " << i;
      EXPECT_EQ(band[i].y, c.band[i].y) << "point " << i;
    }
  }
}

// Shading space is scaled by 2 onto the client: the start and end follow
// the pointer, the axis moves both by one distance and keeps the radii, a
// circle drag changes its radius only.
TEST(ShadingGeometry, HandleDrags) {
  const CQZ_AffineMatrix toClient{2, 0, 0, 2, 10, 0};
  KWE_ShadingGeometry g;
  g.type = KWE_SHADING_RADIAL;
  g.x0 = 0, g.y0 = 0, g.r0 = 5, g.x1 = 20, g.y1 = 0, g.r1 = 10;
  const KWE_ShadingHandles h = KWE_ShadingHandlesOf(g, toClient);
  EXPECT_EQ((std::vector<float>{h.sx, h.sy, h.ex, h.ey, h.startRadius, h.endRadius}),
            (std::vector<float>{10, 0, 50, 0, 10, 20}));
  struct Case {
    int code;
    float x, y, lastX, lastY;
    std::vector<float> after;  // x0 y0 r0 x1 y1 r1
  };
  const Case cases[] = {
      {KWE_SHADING_HIT_START, 30, 20, 0, 0, {10, 10, 5, 20, 0, 10}},
      {KWE_SHADING_HIT_END, 70, 40, 0, 0, {0, 0, 5, 30, 20, 10}},
      {KWE_SHADING_HIT_AXIS, 24, 8, 20, 4, {2, 2, 5, 22, 2, 10}},
      {KWE_SHADING_HIT_START_CIRCLE, 10, 30, 0, 0, {0, 0, 15, 20, 0, 10}},
      {KWE_SHADING_HIT_END_CIRCLE, 50, 8, 0, 0, {0, 0, 5, 20, 0, 4}},
      {KWE_SHADING_HIT_NONE, 99, 99, 0, 0, {0, 0, 5, 20, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const KWE_ShadingGeometry m =
        KWE_MoveShadingHandle(g, c.code, c.x, c.y, c.lastX, c.lastY, toClient);
    EXPECT_EQ((std::vector<float>{m.x0, m.y0, m.r0, m.x1, m.y1, m.r1}), c.after);
  }
  const std::vector<QZ_PathPoint> circle = KWE_HandleCirclePoints(5, 5, 2);
  ASSERT_EQ(circle.size(), 25u);
  EXPECT_EQ(circle[0].flag, QZ_PT_MOVETO);
  EXPECT_EQ(circle.back().flag, QZ_PT_BEZIERTO | QZ_PT_CLOSEFIGURE);
  EXPECT_NEAR(circle[6].x, 5, 1e-5);  // the quarter point (5, 7)
  EXPECT_NEAR(circle[6].y, 7, 1e-5);
  EXPECT_NEAR(circle.back().x, 7, 1e-5);
}

// The first write into a shading two objects share goes into a copy; the
// original dictionary and the other object are never touched.
TEST(ShadingEdit, SharedDictionaryIsCopiedBeforeWriting) {
  Page page;
  CPDF_Dictionary* original = page.Original(5);
  CPDF_ShadingObject* first = page.Shading(0);
  CPDF_ShadingObject* second = page.Shading(1);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(DictOf(first), original);
  ASSERT_EQ(DictOf(second), original);
  {
    Edit e(page);
    ASSERT_TRUE(e.edit.Open(first));
    EXPECT_EQ(first->general_state->fill_alpha, 1) << "edited opaque";
    KWE_ShadingGeometry g = e.edit.Geometry();
    g.x1 = 70;
    ASSERT_TRUE(e.edit.WriteGeometry(g));
    g.y1 = 30;
    ASSERT_TRUE(e.edit.WriteGeometry(g));
    EXPECT_NE(DictOf(first), original);
    EXPECT_EQ(e.edit.CreatedNumbers().size(), 1u) << "one copy, written again";
    EXPECT_EQ(Numbers(DictOf(first)->GetArray("Coords")), (std::vector<float>{0, 0, 70, 30}));
    EXPECT_EQ(Numbers(original->GetArray("Coords")), (std::vector<float>{0, 0, 100, 0}));
    EXPECT_EQ(DictOf(second), original);
    const KWE_ShadingEndResult end = e.edit.End(1);
    EXPECT_EQ(end.step, KWE_SHADING_STEP_MODIFY);
    EXPECT_EQ(end.position, 0);
    EXPECT_TRUE(end.modified);
    ASSERT_TRUE(end.before);
    EXPECT_FLOAT_EQ(first->general_state->fill_alpha, 0.5f) << "its own alpha again";
    EXPECT_EQ(static_cast<CPDF_ShadingObject*>(end.before)->shading, second->shading);
    delete end.before;
  }
  const uint32_t kept = DictOf(first)->GetObjNum();
  EXPECT_NE(kept, 0u);
  EXPECT_TRUE(page.doc()->GetStore()->IsLoaded(kept)) << "the dictionary in use stays";
  EXPECT_EQ(page.doc()->LoadPattern(DictOf(first), true), first->shading);
}

// Several drags and a new style, then save: only the last dictionary
// stays, and the one the shading had is not deleted. A dictionary deleted
// has left the pattern cache first.
TEST(ShadingEdit, OnlyTheDictionaryInUseStays) {
  Page page;
  CPDF_ShadingObject* object = page.Shading(2);
  CPDF_Dictionary* original = page.Original(6);
  std::vector<uint32_t> made;
  const CPDF_Object* dropped = nullptr;
  {
    Edit e(page);
    ASSERT_TRUE(e.edit.Open(object));
    ASSERT_TRUE(e.edit.Redefine(KWE_SHADING_AXIAL, 10, 20, 30, 40));
    EXPECT_EQ(Numbers(DictOf(object)->GetArray("Coords")), (std::vector<float>{10, 20, 30, 40}));
    EXPECT_EQ(DictOf(object)->GetInteger("ShadingType"), 2);
    ASSERT_TRUE(e.edit.Redefine(KWE_SHADING_RADIAL, 10, 20, 13, 24));
    EXPECT_EQ(Numbers(DictOf(object)->GetArray("Coords")),
              (std::vector<float>{10, 20, 0, 10, 20, 5}));
    EXPECT_EQ(Extend(DictOf(object)), "TF") << "the shading's own Extend";
    ASSERT_TRUE(e.edit.ApplyStyle());
    EXPECT_EQ(DictOf(object)->GetDict("Function")->GetInteger("FunctionType"), 2);
    EXPECT_EQ(DictOf(object)->GetDict("Function")->GetArray("C0")->GetNumber(0), 1);
    made = e.edit.CreatedNumbers();
    ASSERT_EQ(made.size(), 3u);
    dropped = page.doc()->GetStore()->GetIndirectObject(made[0]);
    ASSERT_EQ(static_cast<CPDF_ShadingPattern*>(page.doc()->LoadPattern(dropped, true))
                  ->GetShadingType(),
              2);
    delete e.edit.End(1).before;
  }
  // The cache no longer answers for the deleted dictionary: a look-up by
  // its address makes a record of its own (never loaded, dropped again).
  auto* afterwards = static_cast<CPDF_ShadingPattern*>(page.doc()->LoadPattern(dropped, true));
  ASSERT_TRUE(afterwards);
  EXPECT_EQ(afterwards->GetShadingType(), 0) << "not the loaded record of the deleted dictionary";
  page.doc()->DropPattern(dropped);
  CPDF_ObjectStore* store = page.doc()->GetStore();
  EXPECT_FALSE(store->IsLoaded(made[0]));
  EXPECT_FALSE(store->IsLoaded(made[1]));
  EXPECT_TRUE(store->IsLoaded(made[2]));
  EXPECT_EQ(DictOf(object)->GetObjNum(), made[2]);
  EXPECT_EQ(page.Original(6), original);
  EXPECT_EQ(Numbers(original->GetArray("Coords")), (std::vector<float>{50, 350, 0, 50, 350, 40}));
  // A dictionary made now may take a freed address: it gets a pattern of
  // its own, not the dropped one.
  auto* fresh = new CPDF_Dictionary;
  fresh->SetAtInteger("ShadingType", 3);
  fresh->SetAtName("ColorSpace", "DeviceRGB");
  store->AddIndirectObject(fresh);
  auto* pattern = static_cast<CPDF_ShadingPattern*>(page.doc()->LoadPattern(fresh, true));
  ASSERT_TRUE(pattern && pattern->Load());
  EXPECT_EQ(pattern->GetShadingObject(), fresh);
}

// An edit torn down without an end (the window closed) leaves the object
// with the dictionary it shows and with its own alpha.
TEST(ShadingEdit, TornDownWithoutEndingKeepsWhatTheObjectShows) {
  Page page;
  CPDF_ShadingObject* object = page.Shading(0);
  uint32_t shown = 0;
  {
    Edit e(page);
    ASSERT_TRUE(e.edit.Open(object));
    ASSERT_TRUE(e.edit.Redefine(KWE_SHADING_AXIAL, 1, 2, 3, 4));
    ASSERT_TRUE(e.edit.Redefine(KWE_SHADING_AXIAL, 5, 6, 7, 8));
    shown = DictOf(object)->GetObjNum();
  }
  EXPECT_TRUE(page.doc()->GetStore()->IsLoaded(shown));
  EXPECT_EQ(DictOf(object)->GetObjNum(), shown);
  EXPECT_EQ(Numbers(DictOf(object)->GetArray("Coords")), (std::vector<float>{5, 6, 7, 8}));
  EXPECT_FLOAT_EQ(object->general_state->fill_alpha, 0.5f);
}

// A new shading from a drag: the dictionary's entries, the page rectangle
// as the outline when none was drawn, undo removing the object it made
// (not whatever is last), redo bringing it back, and one insert step.
TEST(ShadingEdit, CreatingAndUndoingANewShading) {
  Page page;
  const int count = page.holder()->CountObjects();
  CPDF_GraphicStates defaults;
  Edit e(page);
  e.edit.OpenNew();
  EXPECT_EQ(e.edit.Geometry().type, -1);
  EXPECT_FALSE(e.edit.ApplyStyle()) << "nothing to style yet";
  ASSERT_TRUE(e.edit.CreateShading(KWE_SHADING_AXIAL, 100, 200, 300, 200, 400, 500, defaults));
  CPDF_ShadingObject* made = e.edit.GetShadingObject();
  ASSERT_TRUE(made);
  EXPECT_EQ(page.holder()->CountObjects(), count + 1);
  const CPDF_Dictionary* dict = DictOf(made);
  EXPECT_EQ(dict->GetInteger("ShadingType"), 2);
  EXPECT_EQ(Numbers(dict->GetArray("Coords")), (std::vector<float>{100, 200, 300, 200}));
  EXPECT_EQ(dict->GetString("ColorSpace"), "DeviceRGB");
  EXPECT_EQ(Numbers(dict->GetArray("Domain")), (std::vector<float>{0, 1}));
  EXPECT_EQ(Extend(dict), "TT");
  EXPECT_EQ(Numbers(dict->GetArray("BBox")), (std::vector<float>{0, 0, 400, 500}));
  EXPECT_EQ(dict->GetDict("Function")->GetInteger("FunctionType"), 2);
  ASSERT_EQ(e.core.Figures().size(), 1u);
  EXPECT_EQ(Dump(Points(*e.core.Figures()[0])),
            Dump({{M, 0, 0}, {L, 0, 500}, {L, 400, 500}, {LC, 400, 0}}));
  EXPECT_EQ(made->clip_path.GetPathCount(), 1);
  EXPECT_EQ(made->bbox.right, 400);

  // Something lands on top of the new shading; undo still takes the
  // shading away.
  auto* onTop = new CPDF_PathObject;
  ASSERT_TRUE(page.holder()->AppendObject(onTop));
  e.edit.Undo();
  EXPECT_EQ(e.edit.GetShadingObject(), nullptr);
  EXPECT_EQ(page.holder()->CountObjects(), count + 1);
  EXPECT_TRUE(page.holder()->GetObjectList().Find(onTop));
  EXPECT_TRUE(e.core.Figures().empty());
  e.edit.Redo();
  ASSERT_TRUE(e.edit.GetShadingObject());
  EXPECT_EQ(Numbers(DictOf(e.edit.GetShadingObject())->GetArray("Coords")),
            (std::vector<float>{100, 200, 300, 200}));
  EXPECT_EQ(e.edit.GetShadingObject()->clip_path.GetPathCount(), 1);
  EXPECT_EQ(page.holder()->CountObjects(), count + 2);

  const KWE_ShadingEndResult end = e.edit.End(1);
  EXPECT_EQ(end.step, KWE_SHADING_STEP_INSERT);
  EXPECT_EQ(end.position, count + 1);
  EXPECT_TRUE(end.modified);
}

// A radial drag is centred in the dragged box; two outline rectangles
// give two clip paths; discarding a new shading removes it; without a
// gradient nothing is made.
TEST(ShadingEdit, NewRadialShadingWithTwoOutlines) {
  Page page;
  const int count = page.holder()->CountObjects();
  CPDF_GraphicStates defaults;
  TestGradient gradient;
  Edit e(page, &gradient);
  e.edit.OpenNew();
  for (float x : {0.f, 50.f}) {
    e.core.TakeSnapshot();
    CKWE_EditableSubpath* figure =
        Figure({{M, x, 0}, {L, x, 100}, {L, x + 100, 100}, {LC, x + 100, 0}});
    figure->m_nTag = e.core.TakeTag();
    e.core.AddDrawnFigure(figure);
    e.edit.RebuildClip();
  }
  gradient.on = false;
  EXPECT_FALSE(e.edit.CreateShading(KWE_SHADING_RADIAL, 100, 100, 300, 400, 400, 500, defaults));
  EXPECT_EQ(page.holder()->CountObjects(), count);
  gradient.on = true;
  ASSERT_TRUE(e.edit.CreateShading(KWE_SHADING_RADIAL, 100, 100, 300, 400, 400, 500, defaults));
  CPDF_ShadingObject* made = e.edit.GetShadingObject();
  EXPECT_EQ(Numbers(DictOf(made)->GetArray("Coords")),
            (std::vector<float>{200, 250, 0, 200, 250, 100}));
  EXPECT_EQ(made->clip_path.GetPathCount(), 2);
  EXPECT_EQ(e.core.Figures().size(), 2u);
  EXPECT_EQ(e.edit.End(0).step, KWE_SHADING_STEP_NONE);
  EXPECT_EQ(page.holder()->CountObjects(), count);
}

// Ending: without a change nothing is modified and the object is as it
// was; a discard puts the opened state back; an outline of no area makes
// the save a delete of the object as it was opened.
TEST(ShadingEdit, EndingAnExistingShading) {
  Page page;
  CPDF_ShadingObject* object = page.Shading(0);
  const CPDF_Dictionary* original = DictOf(object);
  {
    Edit e(page);
    ASSERT_TRUE(e.edit.Open(object));
    const KWE_ShadingEndResult end = e.edit.End(1);
    EXPECT_EQ(end.step, KWE_SHADING_STEP_NONE);
    EXPECT_FALSE(end.modified);
    EXPECT_EQ(end.before, nullptr);
    EXPECT_FLOAT_EQ(object->general_state->fill_alpha, 0.5f);
  }
  {
    Edit e(page);
    ASSERT_TRUE(e.edit.Open(object));
    ASSERT_TRUE(e.edit.Redefine(KWE_SHADING_RADIAL, 0, 0, 10, 0));
    e.edit.Suspend();
    EXPECT_FLOAT_EQ(object->general_state->fill_alpha, 0.5f) << "saved with its own alpha";
    e.edit.Resume();
    EXPECT_EQ(object->general_state->fill_alpha, 1);
    const KWE_ShadingEndResult end = e.edit.End(0);
    EXPECT_EQ(end.step, KWE_SHADING_STEP_NONE);
    EXPECT_EQ(DictOf(object), original);
    EXPECT_FLOAT_EQ(object->general_state->fill_alpha, 0.5f);
  }
  {
    Edit e(page);
    ASSERT_TRUE(e.edit.Open(object));
    ASSERT_EQ(e.core.Figures().size(), 1u);
    e.core.SelectFigure(e.core.Figures()[0]);
    // Every point on the line y = 0.
    ASSERT_TRUE(e.core.MovePoint(2, 50, 0));
    ASSERT_TRUE(e.core.MovePoint(3, 0, 0));
    e.edit.RebuildClip();
    const KWE_ShadingEndResult end = e.edit.End(1);
    EXPECT_EQ(end.step, KWE_SHADING_STEP_DELETE);
    EXPECT_EQ(end.position, 0);
    EXPECT_EQ(DictOf(object), original);
    EXPECT_EQ(object->bbox.right, 100) << "back to the clip it was opened with";
    // The caller deletes it; the edit then lets go of it.
    page.holder()->RemoveObject(page.holder()->GetObjectList().Find(object));
    e.edit.ForgetObject();
  }
  EXPECT_EQ(DictOf(page.Shading(0)), original) << "the object that shared it";
  // A shading that is neither axial nor radial is not opened.
  Page other(SharedShadingPdf("4"));
  Edit e(other);
  EXPECT_FALSE(e.edit.Open(other.Shading(0)));
  EXPECT_FALSE(e.edit.Open(nullptr));
}

// The editor's own steps are counted with their dictionary copies, so
// the stack stays under its limit however many drags there are; undo and
// redo still walk the steps that are left.
TEST(ShadingEdit, UndoStackIsBounded) {
  Page page;
  CPDF_ShadingObject* object = page.Shading(1);
  Edit e(page);
  ASSERT_TRUE(e.edit.Open(object));
  KWE_ShadingGeometry g = e.edit.Geometry();
  ASSERT_TRUE(e.edit.WriteGeometry(g));
  const uint32_t one = e.core.UndoStack().m_nUsed;
  ASSERT_GT(one, KWE_SHADING_OBJECT_BYTES * 10);
  e.core.UndoStack().m_nLimit = one * 5;
  for (int i = 1; i <= 40; ++i) {
    g.x1 = float(i);
    ASSERT_TRUE(e.edit.WriteGeometry(g));
  }
  EXPECT_LE(e.core.UndoStack().m_nUsed, one * 5);
  EXPECT_LE(e.core.UndoStack().GetCount(), 5);
  e.edit.Undo();
  EXPECT_EQ(Numbers(DictOf(object)->GetArray("Coords")), (std::vector<float>{0, 0, 39, 0}));
  e.edit.Redo();
  EXPECT_EQ(Numbers(DictOf(object)->GetArray("Coords")), (std::vector<float>{0, 0, 40, 0}));
  EXPECT_EQ(e.edit.Geometry().x1, 40);
  const KWE_ShadingEndResult end = e.edit.End(1);
  EXPECT_EQ(end.step, KWE_SHADING_STEP_MODIFY) << "trimmed steps still count";
  delete end.before;
}

}  // namespace
