/*
 * Checks the PostScript text that the generator emits for paths, clips, images and glyphs, without
 * running an interpreter. The fixture pairs a new generator with a StringOutput for each test, and
 * the tests look at the text after the procedure set or at what arrives after the recorded text is
 * cleared. Clearing the text leaves the generator's cached colour and line state alone, so many
 * expected strings depend on the calls made before them.
 */
#include "render/ps/cqz_psgenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../font/font_test_support.h"
#include "base/cqz_affinematrix.h"
#include "codec/cqz_codecregistry.h"
#include "ps_test_support.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_glyphcache.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/iqz_devicedriver.h"
#include "render/ge/qz_glyphposition.h"

using ps_test::StringOutput;

namespace {

// Bytes written before the first drawing operator, from the opening save to the last definition.
// Body() cuts at this offset, so a procedure set of another length shifts every text taken from
// it; the first test pins both ends.
constexpr int kProcedureSetSize = 580;
constexpr uint32_t kRed = 0xFFFF0000, kBlack = 0xFF000000;

// The codec registry the image writers reach through the graphics module.
class PSGeneratorTest : public ::testing::Test {
 protected:
  // The module must exist before the registry can be set on it, and it is destroyed before the
  // registry it was given.
  static void SetUpTestSuite() {
    codecs_ = CQZ_CodecRegistry::Create();
    ASSERT_TRUE(CQZ_GraphicsModule::Create());
    CQZ_GraphicsModule::Get()->SetCodecRegistry(codecs_);
  }
  static void TearDownTestSuite() {
    CQZ_GraphicsModule::Destroy();
    CQZ_CodecRegistry::Destroy(codecs_);
  }
  PSGeneratorTest() { gen_.Init(&out_, 2, 200, 100); }

  // What was written after the procedure set.
  std::string Body() const {
    // substr throws when it starts past the end, so a text shorter than the procedure set reads as
    // empty.
    return out_.text.size() < kProcedureSetSize ? "" : out_.text.substr(kProcedureSetSize);
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  static CQZ_CodecRegistry* codecs_;
  // Declared before gen_, which is given its address, so it is built first and destroyed last.
  StringOutput out_;
  CQZ_PSGenerator gen_;
};
CQZ_CodecRegistry* PSGeneratorTest::codecs_ = nullptr;

std::unique_ptr<CQZ_VectorPath> Rect(float l, float b, float r, float t) {
  auto p = std::make_unique<CQZ_VectorPath>();
  p->AppendRect(l, b, r, t);
  return p;
}

// Passes the flags through unchanged, which lets a test build a figure without a leading move or
// with an incomplete curve.
std::unique_ptr<CQZ_VectorPath> Points(std::vector<QZ_PathPoint> points) {
  auto p = std::make_unique<CQZ_VectorPath>();
  p->SetPointCount(int(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    p->SetPoint(int(i), points[i].x, points[i].y, points[i].flag);
  }
  return p;
}

TEST_F(PSGeneratorTest, PageFrameAndCachedState) {
  gen_.Finish();
  EXPECT_EQ(out_.text, "") << "a page with nothing drawn writes nothing";

  auto rect = Rect(10, 10, 20, 20);
  ASSERT_EQ(
      gen_.DrawPath(rect.get(), nullptr, nullptr, kRed, 0, QZ_FILL_WINDING | QZ_FILL_FULLCOVER), 1);
  EXPECT_EQ(out_.text.substr(0, 6), "\nsave\n");
  EXPECT_EQ(out_.text.substr(kProcedureSetSize - 22, 22), "sm/setmatrix load def\n");
  // The path is written first and the colour just before the paint operator. A winding fill ends
  // in f, the alternate fill below in F.
  EXPECT_EQ(Body(), "10 10 m 10 20 l 20 20 l 20 10 l 10 10 l h 1 0 0 rg\nf\n");
  gen_.DrawPath(rect.get(), nullptr, nullptr, kRed, 0, QZ_FILL_ALTERNATE);
  // The second fill has the same red, so the cached colour saves a second rg.
  EXPECT_EQ(Count(Body(), " rg\n"), 1);
  EXPECT_EQ(Count(Body(), "F\n"), 1);

  CQZ_StrokeStyle style;
  style.line_width = 2;
  style.SetDashCount(2);
  style.dash_array[0] = 3;
  style.dash_array[1] = 1;
  out_.text.clear();
  gen_.DrawPath(rect.get(), nullptr, &style, kRed, kBlack, QZ_FILL_WINDING);
  // Filling consumes the current path, so f runs between q and Q and the path is still there for
  // the stroke. Red is cached from the fills above, so the stroke's black is the one colour
  // written.
  EXPECT_EQ(out_.text,
            "0 J\n[3 1 ]0 d\n0 j\n2 w\n10 M\n10 10 m 10 20 l 20 20 l 20 10 l 10 10 l h q f Q "
            "0 0 0 rg\ns\n");
  out_.text.clear();
  style.dash_phase = 1;
  CQZ_AffineMatrix twice;
  twice.Set(2, 0, 0, 2, 5, 0);
  gen_.DrawPath(rect.get(), &twice, &style, 0, kBlack, 0);
  // Of the line state just the dash is written again, because its phase changed. The points stay
  // untransformed, 10 10 and not 25 20, since the matrix is set around the stroke, which scales
  // the line width as well; sm then puts the old matrix back.
  EXPECT_EQ(out_.text,
            "[3 1 ]1 d\nmx Cm [2 0 0 2 5 0]cm 10 10 m 10 20 l 20 20 l 20 10 l 10 10 l h s sm\n");

  auto curve = Points({{0, 0, QZ_PT_MOVETO},
                       {1, 2, QZ_PT_BEZIERTO},
                       {3, 4, QZ_PT_BEZIERTO},
                       {5, 6, QZ_PT_BEZIERTO | QZ_PT_CLOSEFIGURE}});
  out_.text.clear();
  gen_.WritePath(curve.get(), nullptr);
  // Three Bezier points make one c, and the close flag on the last adds the h.
  EXPECT_EQ(out_.text, "0 0 m 1 2 3 4 5 6 c h\n");

  // Restores: the kept save stays, both caches are written again.
  auto clip = Rect(0.5f, 0, 50, 40.5f);
  gen_.SaveState();
  gen_.SetClipPathFill(clip.get(), nullptr, QZ_FILL_WINDING);
  CQZ_RectI box;
  gen_.GetClipBox(&box);
  // The box is rounded outwards: left 0.5 becomes 0 and 40.5 becomes 41.
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(box.bottom, 41);
  gen_.SaveState();
  gen_.SetClipPathFill(rect.get(), nullptr, QZ_FILL_ALTERNATE);
  out_.text.clear();
  // With true the saved state is restored but stays on the stack, so the Q is followed at once by
  // a new q.
  gen_.RestoreState(true);
  EXPECT_EQ(out_.text, "Q\nq\n");
  gen_.GetClipBox(&box);
  EXPECT_EQ(box.right, 50);
  // The first call removes the state that was kept, the second the one saved before any clip,
  // which brings back the full width of 200.
  gen_.RestoreState(false);
  gen_.RestoreState(false);
  gen_.GetClipBox(&box);
  EXPECT_EQ(box.right, 200);
  out_.text.clear();
  gen_.DrawPath(rect.get(), nullptr, &style, kRed, 0, QZ_FILL_WINDING);
  EXPECT_EQ(Count(out_.text, " rg\n"), 1);
  gen_.Finish();
  // This closes the save at the start of the output.
  EXPECT_EQ(out_.text.substr(out_.text.size() - 9), "\nrestore\n");
}

TEST_F(PSGeneratorTest, NothingToPaintWritesNothing) {
  auto rect = Rect(10, 10, 20, 20);
  CQZ_StrokeStyle style;
  // Result 1 means that the path is dealt with, even when nothing is visible; 0 means that the
  // generator cannot paint it, here because of a partial alpha. In the second case red is ignored
  // because the mode asks for no fill.
  struct Case {
    const char* name;
    const CQZ_StrokeStyle* style;
    uint32_t fill, stroke;
    int mode, result;
  } cases[] = {
      {"fill colour 0", nullptr, 0, 0, QZ_FILL_WINDING, 1},
      {"stroke colour 0, no fill", &style, kRed, 0, 0, 1},
      {"no style", nullptr, 0, kBlack, 0, 1},
      {"translucent fill", nullptr, 0x80FF0000, 0, QZ_FILL_WINDING, 0},
      {"translucent stroke", &style, 0, 0x10000000, 0, 0},
  };
  // Puts the procedure set out first, so that any byte a case adds shows up in Body().
  gen_.EnsureStarted();
  for (const Case& c : cases) {
    EXPECT_EQ(gen_.DrawPath(rect.get(), nullptr, c.style, c.fill, c.stroke, c.mode), c.result)
        << c.name;
    EXPECT_EQ(Body(), "") << c.name;
  }
  // A figure that does not begin with a move still begins with one.
  auto headless = Points({{1, 1, QZ_PT_LINETO}, {5, 1, QZ_PT_LINETO}, {5, 5, QZ_PT_BEZIERTO}});
  gen_.DrawPath(headless.get(), nullptr, nullptr, kRed, 0, QZ_FILL_WINDING);
  // A curve needs three points, so the single Bezier point at 5 5 is dropped.
  EXPECT_EQ(Body(), "1 1 m 5 1 l 1 0 0 rg\nf\n");
}

// A plain bitmap of the format with the pixels of fill (x, y).
template <typename Fill>
CQZ_Bitmap* MakeBitmap(int width, int height, int format, Fill fill) {
  // The caller owns the bitmap and deletes it.
  auto* bitmap = new CQZ_Bitmap;
  EXPECT_TRUE(bitmap->Create(width, height, format));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, fill(x, y));
  }
  return bitmap;
}

// Cells are 3 wide and 2 high: (0, 0) is black, (3, 0) white and (3, 2) black again.
uint32_t Checker(int x, int y) { return ((x / 3 + y / 2) & 1) ? 0xFFFFFFFF : 0xFF000000; }
uint32_t Gradient(int x, int y) {
  const int v = (x * 5 + y * 3) & 0xFF;
  return QZ_ARGB(255, v, 255 - v, (x * y) & 0xFF);
}

TEST_F(PSGeneratorTest, ImageFiltersBySizeDepthAndOrigin) {
  // The rows sit on both sides of the size at which compression starts: 100 against 132 pixels for
  // masks, 1000 against 2000 bytes for gray.
  struct Case {
    const char* name;
    int width, height, format, level, flags;
    const char* expected;  // in the operation text
    const char* absent;
  } cases[] = {
      {"100-pixel mask raw", 10, 10, QZ_FMT_MASK1, 2, 0, " true[10 0 0 -10 0 10]", "CCITT"},
      {"132-pixel mask group 4", 11, 12, QZ_FMT_MASK1, 2, 0,
       "<</K -1/EndOfBlock false/Columns 11/Rows 12>>/CCITTFaxDecode filter iM\n", "colorimage"},
      {"1-bit image", 30, 20, QZ_FMT_1BPP, 2, 0, " 1[30 0 0 -20 0 20]", "iM"},
      {"1000-byte gray raw", 40, 25, QZ_FMT_8BPP, 2, 0,
       "]currentfile/ASCII85Decode filter false 1 colorimage", "RunLength"},
      {"2000-byte gray, level 2", 50, 40, QZ_FMT_8BPP, 2, 0, "/RunLengthDecode filter false 1 ",
       "Flate"},
      {"2000-byte gray, level 3", 50, 40, QZ_FMT_8BPP, 3, 0, "/FlateDecode filter false 1 ",
       "RunLength"},
      {"lossy in the document", 50, 40, QZ_FMT_RGB, 2, QZ_PS_IMAGE_LOSSY,
       "/DCTDecode filter false 3 ", "RunLength"},
      {"32-bit RGB as RGB", 20, 20, QZ_FMT_RGB32, 2, 0, " 8[20 0 0 -20 0 20]", "DCT"},
  };
  for (const Case& c : cases) {
    StringOutput out;
    CQZ_PSGenerator gen;
    gen.Init(&out, c.level, 300, 300);
    // Flat gray compresses; gradients do not.
    CQZ_Bitmap* bitmap = MakeBitmap(c.width, c.height, c.format, [&](int x, int y) {
      // Among the gray rows the one 25 high gets the gradient and those 40 high the flat gray.
      return c.format == QZ_FMT_8BPP ? (c.height > 25 ? 0xFF808080 : Gradient(x, y))
                                     : Checker(x, y);
    });
    if (c.format == QZ_FMT_MASK1) {
      // Both Checker colours have alpha 255, so the mask is filled again with opaque pixels and
      // zeros.
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          bitmap->SetPixel(x, y, Checker(x, y) == kBlack ? 0xFF000000 : 0);
    }
    EXPECT_EQ(gen.StretchBitmap(bitmap, kRed, 10, 10, c.width * 2, c.height * 2, c.flags), 1)
        << c.name;
    EXPECT_NE(out.text.find(c.expected), std::string::npos) << c.name << "\n"
                                                            << out.text.substr(580, 300);
    // The search starts after the procedure set, so a name in a definition does not count.
    EXPECT_EQ(out.text.find(c.absent, kProcedureSetSize), std::string::npos) << c.name;
    // Rows called raw are uncompressed but still ASCII85, whose end mark is ~>.
    EXPECT_EQ(out.text.substr(out.text.size() - 5), "~>\nQ\n") << c.name;
    delete bitmap;
  }
}

TEST_F(PSGeneratorTest, ImagesThatCannotOrNeedNotBeSent) {
  CQZ_Bitmap* argb = MakeBitmap(8, 8, QZ_FMT_ARGB, Gradient);
  CQZ_Bitmap* mask8 = MakeBitmap(8, 8, QZ_FMT_MASK8, Gradient);
  CQZ_Bitmap* mask1 = MakeBitmap(8, 8, QZ_FMT_MASK1, Checker);
  CQZ_Bitmap* large = MakeBitmap(400, 300, QZ_FMT_RGB, Gradient);
  CQZ_AffineMatrix singular;
  // The determinant is 10 * 10 - 20 * 5 = 0, so the image has no area and counts as drawn.
  singular.Set(10, 20, 5, 10, 0, 0);
  gen_.EnsureStarted();
  EXPECT_EQ(gen_.DrawImage(large, 0, singular, 0), 1);
  // Refused are an image with alpha, a mask of 8 bits and a translucent mask colour. A refusal
  // leaves no partial operator in the output.
  EXPECT_EQ(gen_.StretchBitmap(argb, 0, 0, 0, 8, 8, 0), 0);
  EXPECT_EQ(gen_.StretchBitmap(mask8, kRed, 0, 0, 8, 8, 0), 0);
  EXPECT_EQ(gen_.StretchBitmap(mask1, 0x80FF0000, 0, 0, 8, 8, 0), 0);
  EXPECT_EQ(Body(), "");

  // A large image drawn small goes at the size the device needs.
  EXPECT_EQ(gen_.StretchBitmap(large, 0, 0, 0, 40, -30, 0), 1);
  // The 400 x 300 source is reduced to 40 x 30 before it is written, and the sign of the height
  // does not show in these numbers.
  EXPECT_NE(Body().find(" 40 30 8[40 0 0 -30 0 30]"), std::string::npos);

  // The mask's colour is dropped by the Q after it.
  gen_.SetColor(kRed);
  EXPECT_EQ(gen_.SetBitmap(mask1, kRed, 0, 0), 1);
  out_.text.clear();
  gen_.SetColor(kRed);
  EXPECT_EQ(out_.text, "1 0 0 rg\n");
  for (CQZ_Bitmap* b : {argb, mask8, mask1, large}) delete b;
}

TEST_F(PSGeneratorTest, GlyphsBecomeType3FontsOfTwoHundredFiftySixCodes) {
  std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  CQZ_Font font;
  ASSERT_TRUE(font.LoadEmbedded(data.data(), data.size()));
  // Indices 1 to 256 fill the codes of X0, and 257 becomes code 0 of X1. The two extra entries
  // repeat a glyph of each font at origin 0.
  std::vector<QZ_GlyphPosition> glyphs(259);
  for (int i = 0; i < 257; ++i) {
    glyphs[i].glyph_index = uint32_t(i + 1);
    glyphs[i].origin_x = float(i);
  }
  glyphs[257].glyph_index = 1;  // known: no new procedure
  glyphs[258].glyph_index = 257;
  CQZ_AffineMatrix matrix;
  matrix.Set(1, 0, 0, -1, 10, 50);
  ASSERT_EQ(gen_.DrawText(int(glyphs.size()), glyphs.data(), &font, nullptr, &matrix, 12, kBlack),
            1);
  const std::string body = Body();
  EXPECT_EQ(Count(body, "exch definefont pop\n"), 2);
  EXPECT_EQ(Count(body, "/X1 exch definefont pop\n"), 1);
  // One procedure per glyph with an outline (blank glyphs have none).
  EXPECT_GE(Count(body, "}bind def end\n"), 250);
  EXPECT_LE(Count(body, "}bind def end\n"), 257);
  EXPECT_NE(body.find("/X0 Ff 12 Fs Sf 0 0 m<00>Tj\n"), std::string::npos);
  EXPECT_NE(body.find("/X1 Ff 12 Fs Sf 256 0 m<00>Tj\n"), std::string::npos);
  EXPECT_NE(body.find("/X0 Ff 12 Fs Sf 0 0 m<00>Tj\n/X1 Ff 12 Fs Sf 0 0 m<00>Tj\n"),
            std::string::npos);
  // Alpha 254 already counts as translucent.
  EXPECT_EQ(gen_.DrawText(1, glyphs.data(), &font, nullptr, &matrix, 12, 0xFE000000), 0);
}

TEST_F(PSGeneratorTest, AFailedWriteIsSticky) {
  // The first path takes 53 bytes after the 580 of the procedure set, 633 in all, so it fits; the
  // second cannot fit in the 7 bytes left.
  out_.fail_after = 640;
  auto rect = Rect(10, 10, 20, 20);
  EXPECT_EQ(gen_.DrawPath(rect.get(), nullptr, nullptr, kRed, 0, QZ_FILL_WINDING), 1);
  EXPECT_EQ(gen_.DrawPath(rect.get(), nullptr, nullptr, kBlack, 0, QZ_FILL_WINDING), 0);
  EXPECT_TRUE(gen_.HasFailed());
  // The output accepts data again, but the generator remembers the failure: neither a path nor the
  // closing restore may follow a gap in the text.
  out_.fail_after = -1;
  const size_t size = out_.text.size();
  EXPECT_EQ(gen_.DrawPath(rect.get(), nullptr, nullptr, kRed, 0, QZ_FILL_WINDING), 0);
  gen_.Finish();
  EXPECT_EQ(out_.text.size(), size);
}

}  // namespace
