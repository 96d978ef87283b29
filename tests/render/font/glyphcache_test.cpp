/*
 * Checks how glyph bitmaps and outlines are rendered, kept and dropped. A manager gives one cache
 * for each face; the cache is asked for a glyph by font, index, matrix, width and mode, and its
 * render count and byte total show whether a request was rendered, found or refused. Several tests
 * read Liberation Sans as an embedded program; those with substitutes go through the process's
 * font manager and destroy it at the end. Bitmaps come back as references that stay readable after
 * the cache has dropped its own.
 */
#include "render/font/cqz_glyphcache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/cqz_affinematrix.h"
#include "font_test_support.h"
#include "glyph_test_support.h"
#include "render/ge/cqz_vectorpath.h"

using namespace glyph_test;

namespace {

CQZ_AffineMatrix Size(float pixels) { return {pixels, 0, 0, pixels, 0, 0}; }

// The x axis turns towards +y: 20 pixels at 90 degrees give {0, 20, -20, 0} but for rounding.
CQZ_AffineMatrix Rotated(float pixels, float degrees) {
  const float r = degrees * 3.14159265f / 180;
  return {pixels * std::cos(r),
          pixels * std::sin(r),
          -pixels * std::sin(r),
          pixels * std::cos(r),
          0,
          0};
}

TEST(GlyphCache, OneRenderingPerFaceMatrixWidthAndMode) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(&f.font);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(manager.GetFaceCache(&f.font), cache);
  const uint32_t a = f.Glyph('a');
  CQZ_GlyphBitmapRef first = cache->LoadGlyphBitmap(&f.font, a, Size(20), 0, QZ_GLYPH_AA_NORMAL);
  CQZ_GlyphBitmapRef again = cache->LoadGlyphBitmap(&f.font, a, Size(20), 0, QZ_GLYPH_AA_NORMAL);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), again.Get());
  EXPECT_EQ(cache->GetRenderCount(), 1);
  // Below 1/10000 the matrices are one key.
  cache->LoadGlyphBitmap(&f.font, a, {20.00001f, 0, 0, 20, 0, 0}, 0, QZ_GLYPH_AA_NORMAL);
  EXPECT_EQ(cache->GetRenderCount(), 1);
  // One degree puts about 0.35 and -0.35 into the matrix's second and third numbers, far above
  // 1/10000, so this is a key of its own, as is the other mode below.
  cache->LoadGlyphBitmap(&f.font, a, Rotated(20, 1), 0, QZ_GLYPH_AA_NORMAL);
  cache->LoadGlyphBitmap(&f.font, a, Size(20), 0, QZ_GLYPH_AA_MONO);
  EXPECT_EQ(cache->GetRenderCount(), 3);
  // A glyph FreeType cannot load is not tried again.
  EXPECT_FALSE(cache->LoadGlyphBitmap(&f.font, 60000, Size(20), 0, QZ_GLYPH_AA_NORMAL));
  EXPECT_FALSE(cache->LoadGlyphBitmap(&f.font, 60000, Size(20), 0, QZ_GLYPH_AA_NORMAL));
  // The first failure counts as a rendering, 3 + 1, and is remembered; the index -1 below is
  // refused without one.
  EXPECT_EQ(cache->GetRenderCount(), 4);
  EXPECT_FALSE(cache->LoadGlyphBitmap(&f.font, uint32_t(-1), Size(20), 0, QZ_GLYPH_AA_NORMAL));
  EXPECT_EQ(cache->GetRenderCount(), 4);
}

TEST(GlyphCache, BitmapsOfEachMode) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(&f.font);
  const uint32_t h = f.Glyph('H');
  CQZ_GlyphBitmapRef gray = cache->LoadGlyphBitmap(&f.font, h, Size(30), 0, QZ_GLYPH_AA_NORMAL);
  CQZ_GlyphBitmapRef mono = cache->LoadGlyphBitmap(&f.font, h, Size(30), 0, QZ_GLYPH_AA_MONO);
  CQZ_GlyphBitmapRef lcd = cache->LoadGlyphBitmap(&f.font, h, Size(30), 0, QZ_GLYPH_AA_LCD);
  ASSERT_TRUE(gray && mono && lcd);
  EXPECT_EQ(gray->bitmap.GetFormat(), QZ_FMT_MASK8);
  EXPECT_EQ(mono->bitmap.GetFormat(), QZ_FMT_MASK1);
  EXPECT_EQ(lcd->bitmap.GetFormat(), QZ_FMT_MASK8);
  // An "H" 30 pixels per em stands about 21 pixels on the baseline.
  EXPECT_NEAR(gray->top, 21, 1);
  // top counts the rows above the baseline; an H has none below it, so the two are equal.
  EXPECT_EQ(gray->bitmap.GetHeight(), gray->top);
  EXPECT_EQ(mono->top, gray->top);
  // LCD: three sub-pixels per pixel and six more, for the filter that
  // spreads each sub-pixel two to four places right; the left edge lies a
  // pixel further left to take that back.
  EXPECT_EQ(lcd->bitmap.GetWidth(), 3 * gray->bitmap.GetWidth() + 6);
  // With a gray bitmap 20 pixels wide the LCD one has 3 * 20 + 6 = 66 sub-pixels, 22 pixels, one
  // more on each side.
  EXPECT_EQ(lcd->left, gray->left - 1);
  EXPECT_EQ(lcd->top, gray->top);
  // The stems are solid in every mode.
  const int middle = gray->bitmap.GetHeight() / 2;
  int solid = 0;
  for (int x = 0; x < gray->bitmap.GetWidth(); ++x)
    solid += gray->bitmap.GetScanline(middle)[x] == 255;
  EXPECT_GE(solid, 6);
  // The top byte of the pixel tells whether its mask bit is set, which has to be so just where the
  // gray corner is above 128.
  EXPECT_EQ(mono->bitmap.GetPixel(0, 0) & 0xFF000000,
            gray->bitmap.GetScanline(0)[0] > 128 ? 0xFF000000u : 0u);
}

// Each LCD sub-pixel is a third of each of the three sub-pixels two to four
// places left of it in FreeType's rendering: a stem rises from paper to
// full ink over at least two steps, and the two first and last sub-pixels
// of a row stay empty.
TEST(GlyphCache, LcdSubpixelsPassTheThreeTapFilter) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(&f.font);
  CQZ_GlyphBitmapRef lcd =
      cache->LoadGlyphBitmap(&f.font, f.Glyph('l'), Size(30), 0, QZ_GLYPH_AA_LCD);
  ASSERT_TRUE(lcd);
  const CQZ_Bitmap& b = lcd->bitmap;
  const uint8_t* row = b.GetScanline(b.GetHeight() / 2);
  const int width = b.GetWidth();
  for (int x : {0, 1, width - 2, width - 1}) EXPECT_EQ(row[x], 0) << "sub-pixel " << x;
  int first = 0;
  while (first < width && row[first] == 0) ++first;
  int full = first;
  while (full < width && row[full] < 255) ++full;
  ASSERT_LT(full, width) << "the stem of the l is solid";
  // A sharp edge 0, 255, 255, 255 comes out of the three thirds as 85, 170, 255: the first ink is
  // two steps before the full.
  EXPECT_GE(full - first, 2) << "steps from paper to ink";
  for (int x = first; x < full; ++x) EXPECT_LE(row[x], row[x + 1]) << "sub-pixel " << x;
}

TEST(GlyphCache, GrayCoverageFollowsTheSrgbCurve) {
  const uint8_t* curve = QZ_GetSrgbEncodeTable();
  EXPECT_EQ(curve[0], 0);
  EXPECT_EQ(curve[1], 13);
  EXPECT_EQ(curve[2], 22);
  EXPECT_EQ(curve[128], 188);
  EXPECT_EQ(curve[255], 255);
  const uint8_t* decode = QZ_GetSrgbDecodeTable();
  // Decoding to eight bits merges dark values, as linear 1 and 2 already encode to 13 and 22, so
  // the way back may be a few off.
  for (int v : {0, 13, 22, 188, 255}) EXPECT_NEAR(curve[decode[v]], v, 4) << v;
  EXPECT_EQ(QZ_GetContrastRow(0)[200], 200);
  // Row 0 leaves coverage alone; this one raises it about 2.55 times, so 100 is already full ink.
  EXPECT_EQ(QZ_GetContrastRow(155)[50], 127);
  EXPECT_EQ(QZ_GetContrastRow(155)[100], 255);
}

TEST(GlyphCache, LargeGlyphsAreNotRasterised) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(&f.font);
  const uint32_t l = f.Glyph('l');
  // Narrow but tall, and sheared: the em is small along x only.
  for (const CQZ_AffineMatrix& m :
       {CQZ_AffineMatrix{10, 0, 0, 900, 0, 0}, CQZ_AffineMatrix{10, 0, 900, 10, 0, 0}}) {
    // Set anew for each matrix, so that a true from the first cannot pass for the second.
    bool too_large = false;
    EXPECT_FALSE(cache->LoadGlyphBitmap(&f.font, l, m, 0, QZ_GLYPH_AA_NORMAL, &too_large));
    EXPECT_TRUE(too_large);
  }
  EXPECT_EQ(cache->GetBitmapBytes(), 0u);
}

TEST(GlyphCache, BitmapBytesStayWithinTheBudgetAndHeldGlyphsSurvive) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(&f.font);
  const uint32_t w = f.Glyph('W');
  CQZ_GlyphBitmapRef held = cache->LoadGlyphBitmap(&f.font, w, Size(300), 0, QZ_GLYPH_AA_NORMAL);
  ASSERT_TRUE(held);
  const int width = held->bitmap.GetWidth();
  bool trimmed = false;
  // Each step of half a pixel is a new key, from 300.5 up to 399.5 at most, so the bytes can only
  // grow until the cache drops something; a smaller total after a load shows that.
  for (int i = 1; i < 200 && !trimmed; ++i) {
    const size_t before = cache->GetBitmapBytes();
    cache->LoadGlyphBitmap(&f.font, w, Size(300 + i * 0.5f), 0, QZ_GLYPH_AA_NORMAL);
    trimmed = cache->GetBitmapBytes() < before;
    EXPECT_LE(cache->GetBitmapBytes(), QZ_GLYPH_CACHE_FACE_BYTES);
    EXPECT_EQ(manager.GetBitmapBytes(), cache->GetBitmapBytes());
  }
  EXPECT_TRUE(trimmed);
  EXPECT_EQ(held->bitmap.GetWidth(), width);  // still ours to read
  EXPECT_NE(held->bitmap.GetScanline(held->bitmap.GetHeight() / 2), nullptr);
}

TEST(GlyphCache, FontsWithoutAFaceDrawTinyGlyphsAsGraySquares) {
  std::unique_ptr<CQZ_Font> font = FacelessFont();
  ASSERT_EQ(font->GetFace(), nullptr);
  ASSERT_NE(font->GetSubstFont(), nullptr);
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(font.get());
  ASSERT_NE(cache, nullptr);
  // 32, the space, gives no square at the size that gives 'a' one below.
  EXPECT_FALSE(cache->LoadGlyphBitmap(font.get(), 32, Size(2), 0, QZ_GLYPH_AA_NORMAL));
  EXPECT_FALSE(cache->LoadGlyphBitmap(font.get(), 'a', Size(12), 0, QZ_GLYPH_AA_NORMAL));
  CQZ_GlyphBitmapRef square = cache->LoadGlyphBitmap(font.get(), 'a', Size(2), 0, 0);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->bitmap.GetWidth(), 2);
  EXPECT_EQ(square->top, 2);
  // The last pixel of the 2 by 2 square is half covered, 128 of 255.
  EXPECT_EQ(square->bitmap.GetScanline(1)[1], 128);
  CQZ_VectorPath path;
  EXPECT_FALSE(cache->AppendGlyphPath(font.get(), 'a', 0, {}, &path));
  // Neither a face nor a substitute's description, so there is nothing to keep a cache for.
  CQZ_Font nothing;
  EXPECT_EQ(manager.GetFaceCache(&nothing), nullptr);
  QZ_DestroyFontMgr();
}

TEST(GlyphCache, OutlinesAreKeptPerSlantAndWidth) {
  // Upright and italic substitutes share one built-in face and so one cache
  // when the italic face is missing.
  RegularBuiltinSansOnly only_regular;
  CQZ_Font upright, italic;
  upright.LoadSubstitute("NoSuchFace", false, 0x20, 0, 0, 0);
  italic.LoadSubstitute("NoSuchFace-Italic", false, 0x20, 0, -12, 0);
  ASSERT_NE(upright.GetFace(), nullptr);
  ASSERT_EQ(upright.GetFace(), italic.GetFace());
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(&upright);
  // One cache serves both fonts, so slant and width have to be part of what tells its outlines
  // apart.
  ASSERT_EQ(manager.GetFaceCache(&italic), cache);
  const uint32_t h = FT_Get_Name_Index(upright.GetFace(), const_cast<char*>("H"));
  const CQZ_AffineMatrix unit;
  CQZ_VectorPath straight, slanted, wide;
  ASSERT_TRUE(cache->AppendGlyphPath(&upright, h, 0, unit, &straight));
  ASSERT_TRUE(cache->AppendGlyphPath(&italic, h, 0, unit, &slanted));
  ASSERT_TRUE(cache->AppendGlyphPath(&upright, h, 2 * upright.GetGlyphWidth(h), unit, &wide));
  const CQZ_RectF a = straight.GetBoundingBox(), b = slanted.GetBoundingBox(),
                  c = wide.GetBoundingBox();
  // A slant of 12 % over a height of about 0.7 em adds some 0.08 em, which passes the 0.05 asked
  // for.
  EXPECT_GT(b.right - b.left, a.right - a.left + 0.05f);
  EXPECT_NEAR(c.right - c.left, 2 * (a.right - a.left), 0.01f);
  // The matrix maps the cached outline.
  CQZ_VectorPath scaled;
  // x becomes 10 * x + 5, so a left edge at 0.08 lands at 5.8.
  ASSERT_TRUE(cache->AppendGlyphPath(&upright, h, 0, {10, 0, 0, 10, 5, 0}, &scaled));
  EXPECT_NEAR(scaled.GetBoundingBox().left, a.left * 10 + 5, 1e-3);
  EXPECT_FALSE(cache->AppendGlyphPath(&upright, uint32_t(-1), 0, unit, &scaled));
  QZ_DestroyFontMgr();
}

// Liberation Sans with a size program that marks its run in the size's
// storage and, finding the mark of an earlier run, turns hinting off.
std::vector<uint8_t> FontHintedOnItsFirstSizeRunOnly() {
  const std::string path = "/tmp/pw_first_run_hinted_" + std::to_string(getpid()) + ".ttf";
  // On the first run storage 0 reads 0, IF skips to EIF, and a 1 is stored. A run that still finds
  // the 1 takes the branch, where INSTCTRL with value 1 and selector 1 turns off the glyph
  // programs.
  RunFontTools(kLiberationSans,
               "from fontTools.ttLib.tables import ttProgram\n"
               "f = TTFont(FONT)\n"
               "p = ttProgram.Program()\n"
               "p.fromAssembly(['PUSHB[ ] 0', 'RS[ ]', 'IF[ ]', 'PUSHB[ ] 1 1', 'INSTCTRL[ ]',\n"
               "                'EIF[ ]', 'PUSHB[ ] 0 1', 'WS[ ]'])\n"
               "f['prep'].program = p\n"
               "f.save('" +
                   path + "')\n");
  std::vector<uint8_t> bytes = ReadFileBytes(path.c_str());
  std::remove(path.c_str());
  return bytes;
}

bool SameGlyph(const CQZ_GlyphBitmap& a, const CQZ_GlyphBitmap& b) {
  if (a.left != b.left || a.top != b.top || a.bitmap.GetWidth() != b.bitmap.GetWidth() ||
      a.bitmap.GetHeight() != b.bitmap.GetHeight()) {
    return false;
  }
  for (int y = 0; y < a.bitmap.GetHeight(); ++y) {
    // One byte a pixel, as in the 8-bit bitmaps compared here; bytes past the width are padding
    // and are left out.
    if (std::memcmp(a.bitmap.GetScanline(y), b.bitmap.GetScanline(y), size_t(a.bitmap.GetWidth())))
      return false;
  }
  return true;
}

TEST(GlyphCache, GlyphsRenderedInTurnAreHintedAsEachRenderedAlone) {
  const std::vector<uint8_t> data = FontHintedOnItsFirstSizeRunOnly();
  ASSERT_FALSE(data.empty());
  CQZ_Font shared;
  ASSERT_TRUE(shared.LoadEmbedded(data.data(), data.size()));
  const uint32_t s = FT_Get_Char_Index(shared.GetFace(), 'S');
  const uint32_t h = FT_Get_Char_Index(shared.GetFace(), 'H');
  CQZ_GlyphCacheMgr manager;
  CQZ_FaceGlyphCache* cache = manager.GetFaceCache(&shared);
  struct Case {
    uint32_t glyph;
    CQZ_AffineMatrix matrix;
  };
  // The order matters: a size comes back after another one, and last the same size returns
  // rotated, so a mark left by an earlier run would show in the later results.
  const Case cases[] = {{s, Size(30)}, {s, Size(45)}, {h, Size(30)}, {s, Rotated(30, 20)}};
  std::vector<CQZ_GlyphBitmapRef> in_turn;
  for (const Case& c : cases)
    in_turn.push_back(cache->LoadGlyphBitmap(&shared, c.glyph, c.matrix, 0, QZ_GLYPH_AA_NORMAL));
  CQZ_VectorPath outline_in_turn;
  ASSERT_TRUE(cache->AppendGlyphPath(&shared, s, 0, CQZ_AffineMatrix(), &outline_in_turn));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new font for each case, so that its size program has not run for any other glyph.
    CQZ_Font alone;
    ASSERT_TRUE(alone.LoadEmbedded(data.data(), data.size()));
    CQZ_GlyphCacheMgr own_manager;
    CQZ_GlyphBitmapRef glyph = own_manager.GetFaceCache(&alone)->LoadGlyphBitmap(
        &alone, cases[i].glyph, cases[i].matrix, 0, QZ_GLYPH_AA_NORMAL);
    ASSERT_TRUE(glyph && in_turn[i]);
    EXPECT_TRUE(SameGlyph(*glyph.Get(), *in_turn[i].Get())) << "case " << i;
  }
  CQZ_Font alone;
  ASSERT_TRUE(alone.LoadEmbedded(data.data(), data.size()));
  CQZ_GlyphCacheMgr own_manager;
  CQZ_VectorPath outline_alone;
  ASSERT_TRUE(own_manager.GetFaceCache(&alone)->AppendGlyphPath(&alone, s, 0, CQZ_AffineMatrix(),
                                                                &outline_alone));
  ASSERT_EQ(outline_alone.GetPointCount(), outline_in_turn.GetPointCount());
  for (int i = 0; i < outline_alone.GetPointCount(); ++i) {
    EXPECT_EQ(outline_alone.GetPoints()[i].x, outline_in_turn.GetPoints()[i].x) << i;
    EXPECT_EQ(outline_alone.GetPoints()[i].y, outline_in_turn.GetPoints()[i].y) << i;
  }
}

TEST(GlyphCache, KeysAreIntegersWithTheirLength) {
  uint8_t buffer[(QZ_GLYPH_KEY_MAX_INTS + 1) * 4];
  const int32_t values[3] = {7, -1, 65536};
  // Three integers make 12 bytes; the 12 stored after them is not part of the length returned.
  EXPECT_EQ(QZ_MakeGlyphCacheKey(buffer, 3, values), 12);
  int32_t read[4];
  std::memcpy(read, buffer, 16);
  EXPECT_EQ(read[0], 7);
  EXPECT_EQ(read[1], -1);
  EXPECT_EQ(read[2], 65536);
  EXPECT_EQ(read[3], 12);
  // values holds three integers only, so a count above the maximum has to be refused before they
  // are copied.
  EXPECT_EQ(QZ_MakeGlyphCacheKey(buffer, QZ_GLYPH_KEY_MAX_INTS + 1, values), 0);
}

}  // namespace
