/*
 * Checks the document's pattern cache, the shading patterns it hands out, and the reader for mesh
 * shading data. A pattern is looked up by its object with LoadPattern, stays unread until Load,
 * and keeps what it read until Reload or DropPattern. The mesh tests write vertices bit by bit,
 * wrap them in a shading stream, and pass the functions and colour space of the loaded shading to
 * the mesh stream. Expected values are worked out by hand from the Decode ranges, so a change in
 * bit layout, padding or colour mapping shows up as a wrong coordinate or colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/function/cpdf_function.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_meshstream.h"
#include "pdf/page/cpdf_pattern.h"
#include "tests/pdf/page/resource_test_support.h"

namespace {

using resource_test::Document;
using resource_test::Object;
using resource_test::StreamObject;

class PdfPattern : public resource_test::EngineTest {};

TEST_F(PdfPattern, CacheMakesPatternsByType) {
  Document doc(StreamObject(1,
                            "/PatternType 1 /PaintType 1 /XStep -10 /YStep -20 /BBox [0 0 5 6]"
                            " /Matrix [2 0 0 2 0 0]",
                            "0 0 5 6 re f") +
               Object(2, "<< /PatternType 2 /Shading 3 0 R /Matrix [1 0 0 1 7 8] >>") +
               Object(3, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Matrix [3 0 0 3 0 0] >>") +
               Object(4, "<< /PatternType 3 >>") + Object(5, "12"));
  // The second argument says whether the object is used directly as a shading. The matrix is there
  // from creation, while the steps and the box wait for Load, which also turns the negative steps
  // positive.
  auto* tiling = static_cast<CPDF_TilingPattern*>(doc->LoadPattern(doc.Get(1), false));
  ASSERT_TRUE(tiling);
  EXPECT_EQ(tiling->GetKind(), PDF_PATTERN_TILING);
  EXPECT_EQ(tiling->GetMatrix().a, 2);
  EXPECT_FALSE(tiling->IsLoaded()) << "nothing read until first use";
  ASSERT_TRUE(tiling->Load());
  EXPECT_TRUE(tiling->IsColored());
  EXPECT_EQ(tiling->GetXStep(), 10);
  EXPECT_EQ(tiling->GetYStep(), 20);
  EXPECT_EQ(tiling->GetBBox().top, 6);

  auto* pattern = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(2), false));
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->GetKind(), PDF_PATTERN_SHADING);
  EXPECT_EQ(pattern->GetMatrix().e, 7);
  EXPECT_EQ(pattern->GetShadingObject(), doc.Get(3));
  EXPECT_EQ(doc->LoadPattern(doc.Get(2), true), pattern) << "one map for both kinds";

  // A shading used directly has the identity matrix whatever its dictionary says.
  auto* shading = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(3), true));
  ASSERT_TRUE(shading);
  EXPECT_TRUE(shading->IsShadingObject());
  EXPECT_EQ(shading->GetMatrix().a, 1);
  EXPECT_EQ(shading->GetPatternObject(), nullptr);
  EXPECT_EQ(doc->LoadPattern(doc.Get(3), false), shading);

  // The object is asked for twice because a refusal must not leave an entry that a later lookup
  // would return as a pattern.
  EXPECT_FALSE(doc->LoadPattern(doc.Get(4), false));
  EXPECT_FALSE(doc->LoadPattern(doc.Get(4), false)) << "PatternType 3, every time";
  EXPECT_FALSE(doc->LoadPattern(doc.Get(5), false));
  EXPECT_FALSE(doc->LoadPattern(nullptr, true));
}

// A dropped pattern is made afresh from the object as it now stands;
// dropping what the cache never made changes nothing.
TEST_F(PdfPattern, DroppedPatternIsMadeAgain) {
  Document doc(Object(1, "<< /ShadingType 2 /ColorSpace /DeviceRGB >>") +
               Object(2, "<< /ShadingType 3 /ColorSpace /DeviceRGB >>"));
  auto* dict = doc.Get(1)->GetDict();
  auto* first = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(dict, true));
  ASSERT_TRUE(first && first->Load());
  auto* other = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(2), true));
  ASSERT_TRUE(other && other->Load());
  // The edit changes the dictionary but not the cached record, which goes on reporting type 2
  // until it is dropped.
  dict->SetAtInteger("ShadingType", 3);
  EXPECT_EQ(doc->LoadPattern(dict, true)->GetKind(), PDF_PATTERN_SHADING);
  EXPECT_EQ(static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(dict, true))->GetShadingType(), 2)
      << "the cache keeps what it loaded";

  // The record behind first is not touched after this. The second drop and the null one find
  // nothing to remove.
  doc->DropPattern(dict);
  doc->DropPattern(dict);
  doc->DropPattern(nullptr);
  auto* again = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(dict, true));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetShadingType(), 0) << "a new record, not loaded yet";
  ASSERT_TRUE(again->Load());
  EXPECT_EQ(again->GetShadingType(), 3);
  EXPECT_EQ(doc->LoadPattern(doc.Get(2), true), other) << "other patterns stay";
}

TEST_F(PdfPattern, ShadingLoadsFunctionsAndSpace) {
  const std::string f = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
  // The array holds f, /Bad, f, f, f, f. The failing name keeps slot 1 as null, so later functions
  // stay at their own index, and the last two elements fall beyond the limit. Users of
  // GetFunctions must check each slot.
  Document doc(Object(1, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Function [" + f + " /Bad " + f +
                             " " + f + " " + f + " " + f + "] >>") +
               Object(2, "<< /ShadingType 3 /Function " + f + " >>") +
               Object(3, "<< /ShadingType 1 /ColorSpace [/Nothing 1] >>"));
  auto* shading = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(1), true));
  ASSERT_TRUE(shading && shading->Load());
  EXPECT_EQ(shading->GetShadingType(), 2);
  EXPECT_EQ(shading->GetColorSpace(), CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICERGB));
  ASSERT_EQ(shading->CountFunctions(), PDF_MAX_SHADING_FUNCTIONS) << "six elements keep four";
  EXPECT_TRUE(shading->GetFunctions()[0]);
  EXPECT_FALSE(shading->GetFunctions()[1]) << "a failing element leaves its slot empty";
  EXPECT_TRUE(shading->GetFunctions()[3]);

  auto* no_space = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(2), true));
  ASSERT_TRUE(no_space);
  // Failure for want of a colour space leaves the type at 0 and the record in place, so the same
  // pointer can be loaded again once the dictionary is complete.
  EXPECT_FALSE(no_space->Load());
  EXPECT_EQ(no_space->GetShadingType(), 0);
  // The editor adds the space; the record loads on the next try.
  doc.Get(2)->GetDict()->SetAtName("ColorSpace", "DeviceGray");
  ASSERT_TRUE(no_space->Load());
  EXPECT_EQ(no_space->CountFunctions(), 1);
  doc.Get(2)->GetDict()->SetAtInteger("ShadingType", 4);
  EXPECT_EQ(no_space->GetShadingType(), 3) << "loaded once";
  ASSERT_TRUE(no_space->Reload());
  EXPECT_EQ(no_space->GetShadingType(), 4);

  auto* bad_space = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(3), true));
  // Load succeeds with a null colour space here, unlike the case above where the entry is absent,
  // so callers have to test GetColorSpace themselves.
  ASSERT_TRUE(bad_space && bad_space->Load()) << "a space that does not load is no failure";
  EXPECT_FALSE(bad_space->GetColorSpace());
}

// Axial and radial shadings keep their colours sampled along the parameter
// from their first load; an edit followed by Reload samples them again.
TEST_F(PdfPattern, AxisColoursAreSampledOnceAndAfterAnEdit) {
  const std::string ramp =
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [1 0.5 1] /N 1 >>";
  Document doc(
      Object(1, "<< /ShadingType 2 /ColorSpace /DeviceRGB " + ramp + " >>") +
      Object(2, "<< /ShadingType 3 /ColorSpace /DeviceRGB /Domain [0.5 1] " + ramp + " >>") +
      Object(3, "<< /ShadingType 1 /ColorSpace /DeviceRGB " + ramp + " >>") +
      Object(4, "<< /ShadingType 2 /ColorSpace [/Nothing 1] " + ramp + " >>"));
  // The ramp runs linearly from (0, 0, 1) to (1, 0.5, 1), packed as 0xRRGGBB. Halfway, red 0.5
  // gives 0x80 and green 0.25 gives 0x40, hence 0x8040FF. With the Domain 0.5 to 1 that colour
  // comes first, and the middle lies near 0.75: 0xBF60FF.
  const struct {
    int object;
    uint32_t first, middle;  // samples 0 and 128; 0 for none kept
  } cases[] = {
      {1, 0x0000FF, 0x8040FF},
      {2, 0x8040FF, 0xBF60FF},  // its Domain starts halfway
      {3, 0, 0},                // a function shading looks its colours up per point
      {4, 0, 0},                // without a colour space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    auto* shading = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(c.object), true));
    ASSERT_TRUE(shading && shading->Load());
    const uint32_t* colors = shading->GetAxisColors();
    // A first value of 0 can stand for no samples because neither kept ramp starts at black.
    ASSERT_EQ(colors != nullptr, c.first != 0);
    if (!colors) continue;
    EXPECT_EQ(colors[0], c.first);
    EXPECT_EQ(colors[PDF_SHADING_AXIS_SAMPLES / 2], c.middle);
  }
  auto* edited = static_cast<CPDF_ShadingPattern*>(doc->LoadPattern(doc.Get(1), true));
  // The shading editor changes the space: gray reads the first output.
  doc.Get(1)->GetDict()->SetAtName("ColorSpace", "DeviceGray");
  // A second Load succeeds without reading the dictionary again, so the RGB samples survive the
  // change of space. After Reload gray takes the ramp's red output: 0 at the start, about 0.5 or
  // 0x80 in the middle.
  ASSERT_TRUE(edited->Load());
  EXPECT_EQ(edited->GetAxisColors()[0], 0x0000FFu) << "kept until reloaded";
  ASSERT_TRUE(edited->Reload());
  ASSERT_TRUE(edited->GetAxisColors());
  EXPECT_EQ(edited->GetAxisColors()[0], 0x000000u);
  EXPECT_EQ(edited->GetAxisColors()[PDF_SHADING_AXIS_SAMPLES / 2], 0x808080u);
}

// Writes fields of 1 to 32 bits, most significant bit first.
class BitWriter {
 public:
  // Takes the bits from the highest of the field down and fills each byte from its top bit. On an
  // empty writer Put(5, 4) appends 0101, which leaves the byte 0x50.
  BitWriter& Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      // A zero byte is added before its first bit is stored, so bytes_.back() is valid below and
      // unwritten bits read as 0.
      if (used_ % 8 == 0) bytes_.push_back('\0');
      if ((value >> i) & 1)
        bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (used_ % 8)));
      ++used_;
    }
    return *this;
  }
  // Moves the position to the next byte boundary, 44 to 48 for instance. No byte is added: the
  // partly filled one already exists and its rest is zero.
  BitWriter& Align() {
    used_ = (used_ + 7) / 8 * 8;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int used_ = 0;
};

// Holds one mesh with the document it comes from. The shading pointer belongs to the document's
// cache, and since members are destroyed in reverse order, doc outlives stream.
struct Mesh {
  std::unique_ptr<Document> doc;
  CPDF_ShadingPattern* shading = nullptr;
  CPDF_MeshStream stream;
  bool loaded = false;
};

// Object 1 is the mesh shading stream.
void LoadMesh(Mesh& mesh, const std::string& dict, const std::string& data,
              const std::string& more = "") {
  mesh.doc.reset(new Document(StreamObject(1, dict, data) + more));
  mesh.shading =
      static_cast<CPDF_ShadingPattern*>((*mesh.doc)->LoadPattern(mesh.doc->Get(1), true));
  // The shading must be loaded first, because its functions and colour space are arguments of the
  // stream's Load. The outcome of that Load is stored, not asserted, so that tests of refused
  // layouts can read it.
  ASSERT_TRUE(mesh.shading && mesh.shading->Load());
  mesh.loaded = mesh.stream.Load(mesh.doc->Get(1), mesh.shading->GetFunctions(),
                                 mesh.shading->CountFunctions(), mesh.shading->GetColorSpace());
}

TEST_F(PdfPattern, FreeFormVertices) {
  // 12-bit coordinates and 4-bit components leave bits to skip before the
  // byte boundary of each vertex.
  BitWriter bits;
  // Each vertex takes 8 + 2 * 12 + 3 * 4 = 44 bits and is padded to 48. Here y is at its maximum,
  // 4095, which Decode maps to 50, and red 15 of 15 gives 1.
  bits.Put(0, 8).Put(0, 12).Put(4095, 12).Put(15, 4).Put(0, 4).Put(0, 4).Align();
  bits.Put(2, 8).Put(4095, 12).Put(2047, 12).Put(0, 4).Put(15, 4).Put(5, 4).Align();
  Mesh mesh;
  LoadMesh(mesh,
           "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 12 /BitsPerComponent 4"
           " /BitsPerFlag 8 /Decode [0 100 -50 50 0 1 0 1 0 1]",
           bits.bytes());
  ASSERT_TRUE(mesh.loaded);
  CQZ_AffineMatrix matrix;
  matrix.Set(1, 0, 0, 1, 10, 0);
  CPDF_MeshVertex v;
  // The return value is the edge flag. The matrix is applied to the decoded point, so x = 0
  // arrives as 10.
  EXPECT_EQ(mesh.stream.GetVertex(v, matrix), 0u);
  EXPECT_FLOAT_EQ(v.x, 10);
  EXPECT_FLOAT_EQ(v.y, 50);
  EXPECT_EQ(std::vector<float>({v.r, v.g, v.b}), std::vector<float>({1, 0, 0}));
  EXPECT_EQ(mesh.stream.GetVertex(v, matrix), 2u);
  EXPECT_FLOAT_EQ(v.x, 110);
  // 2047 of 4095 falls just short of the middle: -50 + 100 * 2047 / 4095 is about -0.012, hence
  // the tolerance.
  EXPECT_NEAR(v.y, 0, 0.02f);
  EXPECT_NEAR(v.b, 5 / 15.0f, 1e-6f);
  EXPECT_TRUE(mesh.stream.AtEnd());
}

TEST_F(PdfPattern, FunctionsColourTheVertices) {
  // Three one-output functions give each its own component.
  const std::string red = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
  const std::string none = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >>";
  const std::string half = "<< /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.5] /N 1 >>";
  BitWriter bits;
  // With functions a vertex stores one parameter in place of three colours, so Decode has three
  // pairs and the vertex four bytes. The parameter is 128 / 255, which the functions turn into red
  // 128 / 255, green 0 and blue 0.5.
  bits.Put(0, 8).Put(0, 8).Put(0, 8).Put(128, 8);
  Mesh mesh;
  LoadMesh(mesh,
           "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8"
           " /BitsPerFlag 8 /Decode [0 1 0 1 0 1] /Function [" +
               red + " " + none + " " + half + "]",
           bits.bytes());
  ASSERT_TRUE(mesh.loaded);
  EXPECT_EQ(mesh.stream.CountComponents(), 1);
  CPDF_MeshVertex v;
  mesh.stream.GetVertex(v, CQZ_AffineMatrix());
  EXPECT_NEAR(v.r, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(v.g, 0);
  EXPECT_EQ(v.b, 0.5f);

  // Concatenated outputs beyond any space are cut at the scratch size.
  std::string wide = "<< /FunctionType 2 /Domain [0 1] /N 1 /C0 [";
  // Every output starts at 0.25 and, with C1 left out, rises to 1. Four such functions give four
  // times the maximum number of outputs; green is the second output of the first: 0.25 + 0.75 *
  // 128 / 255.
  for (int i = 0; i < PDF_MAX_FUNCTION_OUTPUTS; ++i) wide += " 0.25";
  wide += "] >>";
  Mesh many;
  LoadMesh(many,
           "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8"
           " /BitsPerFlag 8 /Decode [0 1 0 1 0 1] /Function [" +
               wide + " " + wide + " " + wide + " " + wide + "]",
           bits.bytes());
  ASSERT_TRUE(many.loaded);
  many.stream.GetVertex(v, CQZ_AffineMatrix());
  EXPECT_NEAR(v.g, 0.25f + 0.75f * 128 / 255.0f, 1e-5f);
}

TEST_F(PdfPattern, LatticeRowsEndWithTheData) {
  BitWriter bits;
  // Lattice vertices carry no flag, so each is three bytes: x, y and gray. Decode 0..255 keeps the
  // coordinates at their raw values. Three vertices fill one row of two and leave the second a
  // vertex short.
  for (int i = 0; i < 3; ++i) bits.Put(i, 8).Put(i, 8).Put(200, 8);
  Mesh mesh;
  LoadMesh(mesh,
           "/ShadingType 5 /VerticesPerRow 2 /ColorSpace /DeviceGray /BitsPerCoordinate 8"
           " /BitsPerComponent 8 /Decode [0 255 0 255 0 1]",
           bits.bytes());
  ASSERT_TRUE(mesh.loaded);
  CPDF_MeshVertex row[2];
  ASSERT_TRUE(mesh.stream.GetVertexRow(row, 2, CQZ_AffineMatrix()));
  EXPECT_EQ(row[1].x, 1);
  EXPECT_NEAR(row[1].r, 200 / 255.0f, 1e-6f);
  EXPECT_FALSE(mesh.stream.GetVertexRow(row, 2, CQZ_AffineMatrix())) << "one vertex left";
}

TEST_F(PdfPattern, RefusesMeshLayoutsOutsideTheBounds) {
  const std::string base = "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerFlag 8";
  // Five pairs: x, y and one for each RGB component. The layouts below go wrong in one field width
  // or in this array.
  const std::string decode = " /Decode [0 1 0 1 0 1 0 1 0 1]";
  const std::string layouts[] = {
      base + " /BitsPerCoordinate 0 /BitsPerComponent 8" + decode,
      base + " /BitsPerCoordinate 33 /BitsPerComponent 8" + decode,
      base + " /BitsPerCoordinate 8 /BitsPerComponent 0" + decode,
      base + " /BitsPerCoordinate 8 /BitsPerComponent 40" + decode,
      "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerFlag 64 /BitsPerCoordinate 8"
      " /BitsPerComponent 8" +
          decode,
      base + " /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]",  // too short
      base + " /BitsPerCoordinate 8 /BitsPerComponent 8",                        // none
  };
  for (const std::string& dict : layouts) {
    Mesh mesh;
    LoadMesh(mesh, dict, std::string(16, '\x7f'));
    EXPECT_FALSE(mesh.loaded) << dict;
    // The bounding box is computed from the stream object, apart from mesh.stream, so it has to
    // refuse the same layouts; it answers with a right edge of 0.
    EXPECT_EQ(PDF_GetMeshBBox(mesh.doc->Get(1), 4, CQZ_AffineMatrix(), nullptr, 0,
                              mesh.shading->GetColorSpace())
                  .right,
              0)
        << dict;
  }
  // Ten colorants without a function: wider than eight, within the bounds.
  std::string decode10 = " /Decode [0 1 0 1";
  for (int i = 0; i < 10; ++i) decode10 += " 0 1";
  Mesh wide;
  // One flag byte, two coordinates and ten colorants make 13 bytes, just the data given, so a
  // single vertex can be read. The tint function pops nine of its ten inputs and returns the first
  // as gray.
  LoadMesh(wide,
           "/ShadingType 4 /BitsPerFlag 8 /BitsPerCoordinate 8 /BitsPerComponent 8"
           " /ColorSpace [/DeviceN [/A /B /C /D /E /F /G /H /I /J] /DeviceGray 2 0 R]" +
               decode10 + "]",
           std::string(13, '\x40'),
           StreamObject(2,
                        "/FunctionType 4 /Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1]"
                        " /Range [0 1]",
                        "{pop pop pop pop pop pop pop pop pop}"));
  ASSERT_TRUE(wide.loaded);
  CPDF_MeshVertex v;
  wide.stream.GetVertex(v, CQZ_AffineMatrix());
  EXPECT_FLOAT_EQ(v.x, 0x40 / 255.0f);
}

TEST_F(PdfPattern, MeshBoundingBoxes) {
  const std::string layout =
      " /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8"
      " /BitsPerFlag 8 /Decode [0 255 0 255 0 1]";
  // Two Coons patches: the second shares an edge (flag 1) and adds 8 points
  // and 2 colours; its last point reaches x = 250.
  BitWriter coons;
  // A patch with flag 0 brings all 12 points, here x 10..21 at y 20, and 4 colours. With flag 1
  // four points and two colours carry over, so the reader has to take 8 and 2, or it loses its
  // place in the data.
  coons.Put(0, 8);
  for (int i = 0; i < 12; ++i) coons.Put(10 + i, 8).Put(20, 8);
  for (int i = 0; i < 4; ++i) coons.Put(0, 8);
  coons.Put(1, 8);
  for (int i = 0; i < 7; ++i) coons.Put(30, 8).Put(5, 8);
  coons.Put(250, 8).Put(40, 8);
  for (int i = 0; i < 2; ++i) coons.Put(0, 8);
  Mesh patch;
  LoadMesh(patch, "/ShadingType 6" + layout, coons.bytes());
  CQZ_AffineMatrix scale;
  scale.Set(2, 0, 0, 1, 0, 0);
  // Smallest and largest x, 10 and 250, are doubled by the matrix to 20 and 500. The y range, 5 to
  // 40, comes from the second patch alone.
  CQZ_RectF box =
      PDF_GetMeshBBox(patch.doc->Get(1), 6, scale, nullptr, 0, patch.shading->GetColorSpace());
  EXPECT_EQ(std::vector<float>({box.left, box.right, box.bottom, box.top}),
            std::vector<float>({20, 500, 5, 40}));

  // Free-form vertices are byte aligned; a truncated last one still counts.
  BitWriter free_form;
  // The first vertex is (7, 9) with gray 0. The second stops after x = 3; its missing y counts as
  // 0, which gives the box its left edge 3 and bottom 0.
  free_form.Put(0, 8).Put(7, 8).Put(9, 8).Put(0, 8).Put(0, 8).Put(3, 8);
  Mesh triangles;
  LoadMesh(triangles, "/ShadingType 4" + layout, free_form.bytes());
  box = PDF_GetMeshBBox(triangles.doc->Get(1), 4, CQZ_AffineMatrix(), nullptr, 0,
                        triangles.shading->GetColorSpace());
  EXPECT_EQ(std::vector<float>({box.left, box.right, box.bottom, box.top}),
            std::vector<float>({3, 7, 0, 9}));

  Mesh empty;
  // Without a single vertex the box is all zero, not a range left at its starting extremes.
  LoadMesh(empty, "/ShadingType 4" + layout, "");
  box = PDF_GetMeshBBox(empty.doc->Get(1), 4, scale, nullptr, 0, empty.shading->GetColorSpace());
  EXPECT_EQ(std::vector<float>({box.left, box.right, box.bottom, box.top}),
            std::vector<float>({0, 0, 0, 0}));
}

}  // namespace
