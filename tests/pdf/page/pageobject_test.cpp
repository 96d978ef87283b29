/*
 * Checks page objects, the holder that keeps them in painting order, and the page built on a
 * dictionary. The object tests set geometry and a matrix, call CalcBoundingBox or Transform, and
 * compare the resulting box; bbox is a stored value, so a change to the geometry shows up there
 * after one of these calls. Cloning is checked for what is shared and what is duplicated. The page
 * tests load small dictionaries and follow boxes, rotation and inherited attributes into the page
 * size and display matrix.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "tests/pdf/page/content_test_support.h"

namespace {

using content_test::Box;

// Makes a path object that is either stroked or filled, never both. The caller owns it until it is
// handed to a holder, and must set bbox or call CalcBoundingBox before relying on the box.
CPDF_PathObject* NewRectPath(float left, float bottom, float right, float top, bool stroke) {
  auto* path = static_cast<CPDF_PathObject*>(CPDF_PageObject::Create(PDF_PAGEOBJ_PATH));
  path->path.GetWritablePath()->AppendRect(left, bottom, right, top);
  path->stroke = stroke;
  path->fill_type = stroke ? PDF_FILL_NONE : PDF_FILL_WINDING;
  return path;
}

TEST(PageObject, CreateKinds) {
  for (int32_t kind = 1; kind <= 5; ++kind) {
    CPDF_PageObject* object = CPDF_PageObject::Create(kind);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetType(), kind);
    CPDF_PageObject::Destroy(object);
  }
  EXPECT_EQ(CPDF_PageObject::Create(0), nullptr);
  EXPECT_EQ(CPDF_PageObject::Create(6), nullptr);
  CPDF_PageObject::Destroy(nullptr);
}

TEST(PageObject, PathBoxesFollowTheStroke) {
  std::unique_ptr<CPDF_PathObject> path(NewRectPath(0, 0, 10, 10, true));
  // A zero width still widens the box, by half a unit after the matrix: 0..10 doubles to 0..20 and
  // becomes -0.5..20.5. Widened before the matrix it would be -1..21.
  path->graph_state.GetWritable()->style.line_width = 0;
  path->matrix.Set(2, 0, 0, 2, 0, 0);
  path->CalcBoundingBox();
  EXPECT_EQ(Box(path->bbox), "-0.5 -0.5 20.5 20.5");
  // Half of the width, 1, goes on each side first: -1..11, which the matrix doubles to -2..22.
  path->graph_state.GetWritable()->style.line_width = 2;
  path->CalcBoundingBox();
  EXPECT_EQ(Box(path->bbox), "-2 -2 22 22");  // the stroke box, then the matrix
  path->stroke = 0;
  path->CalcBoundingBox();
  EXPECT_EQ(Box(path->bbox), "0 0 20 20");
  // Transform moves the points; the matrix stays.
  CQZ_AffineMatrix shift;
  shift.Set(1, 0, 0, 1, 5, 0);
  // The shift applies to the points in path space, ahead of the matrix, so 5 units there show as
  // 10 in the box.
  path->Transform(shift);
  EXPECT_EQ(path->matrix.a, 2);
  EXPECT_EQ(Box(path->bbox), "10 0 30 20");
}

TEST(PageObject, ImageAndFormBoxesAndClones) {
  pdf_test::TextParser parser(
      "1 0 obj << /Subtype /Image /Width 2 /Height 3 /ColorSpace /DeviceGray /Length 0 >> "
      "stream\n\nendstream endobj");
  CPDF_ObjectStore store(&parser);
  CPDF_Image cached(nullptr);
  cached.LoadImageInfo(static_cast<CPDF_Stream*>(store.GetIndirectObject(1)));
  CPDF_ImageObject image;
  // This image comes from a numbered object in the store, so a clone keeps the same pointer. The
  // inline image further down has no such object, and its clone gets an image and a stream of its
  // own.
  image.image = &cached;
  image.matrix.Set(100, 0, 0, 50, 10, 20);
  image.CalcBoundingBox();
  EXPECT_EQ(Box(image.bbox), "10 20 110 70");
  image.content_mark.GetWritable()->AddMark("Span", nullptr, false);
  std::unique_ptr<CPDF_PageObject> clone(image.Clone());
  EXPECT_EQ(static_cast<CPDF_ImageObject*>(clone.get())->image, &cached);
  EXPECT_FALSE(clone->content_mark);
  EXPECT_EQ(Box(clone->bbox), "10 20 110 70");
  // The cached image lives on the stack and belongs to neither object, so both pointers are
  // cleared before the objects are destroyed.
  static_cast<CPDF_ImageObject*>(clone.get())->image = nullptr;
  image.image = nullptr;

  CPDF_ImageObject inline_image;
  inline_image.image = new CPDF_Image(nullptr);
  inline_image.image->LoadImageInfo(content_test::NewStream("xy", "<< /Width 2 /Height 1 >>"));
  // The dictionary names no colour space and no /ImageMask, yet the image is taken as a mask.
  EXPECT_TRUE(inline_image.image->IsMask());
  std::unique_ptr<CPDF_PageObject> inline_clone(inline_image.Clone());
  CPDF_Image* copied = static_cast<CPDF_ImageObject*>(inline_clone.get())->image;
  EXPECT_NE(copied, inline_image.image);
  EXPECT_NE(copied->GetStream(), inline_image.image->GetStream());
  EXPECT_EQ(copied->GetWidth(), 2);

  CPDF_FormObject form;
  form.form = new CPDF_Form(nullptr, nullptr, nullptr, nullptr);
  form.form->AppendObject(NewRectPath(0, 0, 10, 10, false));
  // The fields run left, right, bottom, top. The box is set by hand because NewRectPath leaves it
  // unset and the form's box is built from it: 0..10 moved by 5 is 5..15.
  form.form->GetObjectAt(form.form->GetObjectList().GetHead())->bbox = {0, 10, 0, 10};
  form.matrix.Set(1, 0, 0, 1, 5, 5);
  form.CalcBoundingBox();
  EXPECT_EQ(Box(form.bbox), "5 5 15 15");
  std::unique_ptr<CPDF_PageObject> form_clone(form.Clone());
  EXPECT_NE(static_cast<CPDF_FormObject*>(form_clone.get())->form, form.form);
  EXPECT_EQ(static_cast<CPDF_FormObject*>(form_clone.get())->form->CountObjects(), 1);
}

TEST(PageObject, ShadingTransformKeepsTheClipBox) {
  CPDF_ShadingObject clipped;
  CPDF_Path rect;
  rect.GetWritablePath()->AppendRect(0, 0, 10, 10);
  clipped.clip_path.AppendPath(rect, PDF_FILL_WINDING, true);
  // A shading has no outline of its own, so its box comes from the clip. Transform moves that clip
  // too, 0..10 to 1..21; without a clip it maps the stored box, 0..5 to 1..11.
  clipped.CalcBoundingBox();
  CQZ_AffineMatrix scale;
  scale.Set(2, 0, 0, 2, 1, 1);
  clipped.Transform(scale);
  EXPECT_EQ(Box(clipped.bbox), "1 1 21 21");
  CPDF_ShadingObject plain;
  plain.bbox = {0, 5, 0, 5};
  plain.Transform(scale);
  EXPECT_EQ(Box(plain.bbox), "1 1 11 11");
}

TEST(PageObject, DeviceBoxIsWidenedToWholeNumbers) {
  CPDF_ShadingObject object;
  // Low edges round down and high edges up. The integer box counts downwards, so its top is the
  // smaller value: -3.7 becomes -4 there, and 4.1 becomes 5 at the bottom.
  object.bbox = {0.5f, 10.2f, -3.7f, 4.1f};
  CQZ_RectI box = object.GetDeviceBBox(nullptr);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 11);
  EXPECT_EQ(box.top, -4);
  EXPECT_EQ(box.bottom, 5);
  object.bbox = {-1e30f, 1e30f, 0, 1};
  box = object.GetDeviceBBox(nullptr);
  EXPECT_EQ(box.left, INT32_MIN);
  EXPECT_EQ(box.right, INT32_MAX);
}

TEST(PageObjectHolder, InsertMoveRemove) {
  CPDF_Form holder(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Box(holder.CalcBoundingBox()), "0 0 0 0");
  auto* a = NewRectPath(0, 0, 1, 1, false);
  auto* b = NewRectPath(0, 0, 2, 2, false);
  auto* c = NewRectPath(0, 0, 3, 3, false);
  for (CPDF_PathObject* path : {a, b, c}) path->CalcBoundingBox();
  // A null node inserts at the front; otherwise the object goes right after the given node.
  auto node_b = holder.InsertObject(nullptr, b);
  holder.InsertObject(nullptr, a);  // first in painting order
  auto node_c = holder.InsertObject(node_b, c);
  auto order = [&] {
    std::string text;
    for (auto node = holder.GetObjectList().GetHead(); node; node = node->next)
      text += std::to_string(static_cast<int>(holder.GetObjectAt(node)->bbox.right));
    return text;
  };
  EXPECT_EQ(order(), "123");
  EXPECT_EQ(holder.MoveObject(node_c, node_c), node_c);
  // A null target moves the object to the front. The returned node is the one to use from here on.
  auto moved = holder.MoveObject(node_c, nullptr);
  EXPECT_EQ(order(), "312");
  EXPECT_EQ(Box(holder.CalcBoundingBox()), "0 0 3 3");
  holder.RemoveObject(moved);
  EXPECT_EQ(order(), "12");
}

struct PageCase {
  const char* entries;
  float width;
  float height;
  int32_t rotation;
  const char* box;
};

TEST(Page, BoxesAndRotation) {
  // Rotation is kept in quarter turns: -90 gives 3, 540 gives 6 mod 4 = 2, and 45 is dropped. Odd
  // turns swap width and height but leave the box alone. The crop box is cut by the media box, so
  // -10..300 becomes 0..200; if it is empty or lies outside, the media box is used. A media box
  // that is missing, malformed or without area leaves the crop box alone, or 612 by 792 without
  // one.
  const PageCase cases[] = {
      {"/MediaBox [0 0 200 100]", 200, 100, 0, "0 0 200 100"},
      {"/MediaBox [0 0 200 100] /Rotate -90", 100, 200, 3, "0 0 200 100"},
      {"/MediaBox [0 0 200 100] /Rotate 45", 200, 100, 0, "0 0 200 100"},
      {"/MediaBox [0 0 200 100] /Rotate 540", 200, 100, 2, "0 0 200 100"},
      {"/MediaBox [0 0 200 100] /Rotate 450", 100, 200, 1, "0 0 200 100"},
      {"/MediaBox [0 0 200 100] /CropBox [-10 -10 300 50]", 200, 50, 0, "0 0 200 50"},
      {"/MediaBox [200 100 0 0] /CropBox [10 10 20 20]", 10, 10, 0, "10 10 20 20"},
      {"/CropBox [10 10 20 20]", 10, 10, 0, "10 10 20 20"},
      {"/MediaBox [0 0 100] /CropBox [10 10 20 20]", 10, 10, 0, "10 10 20 20"},
      {"/MediaBox [0 0 0 0]", 612, 792, 0, "0 0 612 792"},
      {"/MediaBox [10 10 10 500] /Rotate 90", 792, 612, 1, "0 0 612 792"},
      {"/MediaBox /Letter", 612, 792, 0, "0 0 612 792"},
      {"/MediaBox [0 0 200 100] /CropBox [0 0 0 0]", 200, 100, 0, "0 0 200 100"},
      {"/MediaBox [0 0 200 100] /CropBox [300 300 400 400]", 200, 100, 0, "0 0 200 100"},
      {"", 612, 792, 0, "0 0 612 792"},
      {"/Parent << /MediaBox [0 0 50 60] /Rotate 90 >>", 60, 50, 1, "0 0 50 60"},
  };
  for (const PageCase& c : cases) {
    pdf_test::ObjectPtr dict = pdf_test::Parse(std::string("<< ") + c.entries + " >>");
    CPDF_Page page;
    page.Load(nullptr, dict->GetDict(), false);
    EXPECT_EQ(page.GetPageWidth(), c.width) << c.entries;
    EXPECT_EQ(page.GetPageHeight(), c.height) << c.entries;
    EXPECT_EQ(page.GetRotation(), c.rotation) << c.entries;
    EXPECT_EQ(Box(page.GetBBox()), c.box) << c.entries;
    EXPECT_EQ(page.GetTransparency(), PDF_TRANS_ISOLATED) << c.entries;
  }
  CPDF_Page empty;
  // Without any dictionary the size is 100 by 100, not the 612 by 792 of an empty one.
  empty.Load(nullptr, nullptr, false);
  EXPECT_EQ(empty.GetPageWidth(), 100);
  EXPECT_EQ(empty.GetPageHeight(), 100);
}

TEST(Page, DisplayMatrixPlacesTheCorners) {
  pdf_test::ObjectPtr dict = pdf_test::Parse("<< /MediaBox [10 20 110 220] >>");
  CPDF_Page page;
  page.Load(nullptr, dict->GetDict(), false);
  struct Case {
    int32_t rotation;
    float x, y;  // where the page's lower left corner lands
  } cases[] = {{0, 0, 200}, {1, 0, 0}, {2, 100, 0}, {3, 100, 200}, {-1, 100, 200}};
  for (const Case& c : cases) {
    // Device y grows downwards, so an upright page puts its lower left corner (10, 20) at (0,
    // 200). The page's own origin is subtracted first, and turn -1 equals turn 3.
    CQZ_AffineMatrix matrix = page.GetDisplayMatrix(0, 0, 100, 200, c.rotation);
    float x = 0, y = 0;
    matrix.Transform(10, 20, x, y);
    EXPECT_FLOAT_EQ(x, c.x) << c.rotation;
    EXPECT_FLOAT_EQ(y, c.y) << c.rotation;
  }
  CQZ_AffineMatrix upright = page.GetDisplayMatrix(0, 0, 100, 200, 0);
  float x = 0, y = 0;
  upright.Transform(110, 220, x, y);
  EXPECT_FLOAT_EQ(x, 100);
  EXPECT_FLOAT_EQ(y, 0);

  pdf_test::ObjectPtr flat = pdf_test::Parse("<< /CropBox [0 0 10 10] >>");
  CPDF_Page no_area;
  no_area.Load(nullptr, flat->GetDict(), false);
  CQZ_AffineMatrix degenerate = no_area.GetDisplayMatrix(5, 5, 100, 100, 0);
  for (float value :
       {degenerate.a, degenerate.b, degenerate.c, degenerate.d, degenerate.e, degenerate.f})
    EXPECT_TRUE(std::isfinite(value));
}

TEST(Page, InheritedAttributesEndOnParentLoops) {
  // Each object names the other as its parent. Rotate is found one step up, while a key that
  // neither holds would go round for ever unless the walk is bounded.
  pdf_test::TextParser parser(
      "1 0 obj << /Parent 2 0 R >> endobj 2 0 obj << /Parent 1 0 R /Rotate 90 >> endobj");
  CPDF_ObjectStore store(&parser);
  CPDF_Page page;
  page.Load(nullptr, store.GetIndirectObject(1)->GetDict(), false);
  EXPECT_EQ(page.GetRotation(), 1);
  EXPECT_EQ(page.GetPageAttr("Missing"), nullptr);
}

TEST(Page, TransparencyGroup) {
  pdf_test::ObjectPtr dict = pdf_test::Parse("<< /Group << /S /Transparency /K true >> >>");
  CPDF_Page page;
  page.Load(nullptr, dict->GetDict(), false);
  // The group has no /I entry; the isolated flag is set for pages regardless, as in the table test
  // above.
  EXPECT_EQ(page.GetTransparency(), PDF_TRANS_GROUP | PDF_TRANS_ISOLATED | PDF_TRANS_KNOCKOUT);
}

}  // namespace
