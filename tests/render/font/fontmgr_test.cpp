/*
 * Checks that font programs load, share faces, and give widths and outlines that agree with
 * fonttools. The tests of embedded programs hand a font its bytes directly; the SharedFaces tests
 * instead put a mapper over the test's folders into the process's font manager, load substitutes
 * by name, and watch how many entries the manager caches. Tearing down destroys that manager, so
 * no entry passes from one test to the next. A lookup that a mapper reads through has to outlive
 * the manager, which fixes the order in which things are declared and destroyed.
 */
#include "render/font/cqz_fontmgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "font_test_support.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_substfont.h"
#include "render/font/cqz_winfontmapper.h"
#include "render/font/qz_fontenginelock.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

// The offsets are big-endian 32-bit numbers from byte 12 on, so 0, 0, 0x10, 0 is 0x1000, the
// second entry, index 1. An offset that is not listed gives 0, the same answer as for the first
// face. Cut to 20 bytes, the header has room for two offsets, so 0x2000 is not found and 0 comes
// back.
TEST(FontMgr, CollectionFaceIndexByTableDirectoryOffset) {
  // 'ttcf', version, 3 fonts at 0x20, 0x1000, 0x2000.
  const uint8_t header[] = {'t', 't', 'c', 'f',  0, 1, 0,    0, 0, 0, 0,    3,
                            0,   0,   0,   0x20, 0, 0, 0x10, 0, 0, 0, 0x20, 0};
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x20), 0);
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x1000), 1);
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x2000), 2);
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x3000), 0);
  // The count promises more offsets than the data holds.
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, 20, 0x2000), 0);
  EXPECT_EQ(QZ_FindTTCFaceIndex(nullptr, 0, 0x20), 0);
}

// Widths are in thousandths of the em, rounded down as by Python's //: an advance of 1366 in an em
// of 2048 gives 666, not 667.
TEST(Font, EmbeddedProgramWidthsMatchAnIndependentReader) {
  const std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  ASSERT_FALSE(data.empty());
  CQZ_Font font;
  ASSERT_TRUE(font.LoadEmbedded(data.data(), data.size()));
  EXPECT_TRUE(font.OwnsFace());
  std::istringstream oracle(RunFontTools(kLiberationSans, R"(
f = TTFont(FONT)
upem = f['head'].unitsPerEm
for gid, name in enumerate(f.getGlyphOrder()[:300]):
    print(gid, f['hmtx'][name][0] * 1000 // upem)
)"));
  int checked = 0;
  uint32_t glyph;
  int32_t width;
  while (oracle >> glyph >> width) {
    EXPECT_EQ(font.GetGlyphWidth(glyph), width) << "glyph " << glyph;
    ++checked;
  }
  // Without this count an oracle that printed nothing would skip the loop and let the test pass.
  EXPECT_EQ(checked, 300);
  EXPECT_EQ(font.GetGlyphWidth(0xFFFFFF), 0);
}

TEST(Font, RefusedOrDamagedProgramsLeaveNoFaceOrStaySafe) {
  const uint8_t garbage[] = "this is not a font program at all";
  CQZ_Font refused;
  EXPECT_FALSE(refused.LoadEmbedded(garbage, sizeof(garbage)));
  EXPECT_EQ(refused.GetFace(), nullptr);
  EXPECT_EQ(refused.GetGlyphWidth(3), 0);
  EXPECT_FALSE(refused.LoadEmbedded(nullptr, 0));

  // Cut-off programs: whatever FreeType makes of them, nothing may crash.
  const std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  for (size_t size : {size_t{12}, size_t{400}, size_t{5000}, data.size() / 2}) {
    // Declared before the font, so the bytes outlive it. Either outcome of loading is accepted;
    // widths are asked for after a load that succeeded, to reach tables that may lie past the cut.
    std::vector<uint8_t> cut(data.begin(), data.begin() + static_cast<long>(size));
    CQZ_Font font;
    if (font.LoadEmbedded(cut.data(), cut.size())) {
      for (uint32_t glyph = 0; glyph < 50; ++glyph) font.GetGlyphWidth(glyph);
    }
  }
}

// Fonts mapped through the process's manager over the test's font folders.
class SharedFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &lookup_));
  }
  // Runs before the members of the fixture are destroyed, so the manager goes while lookup_, to
  // which its mapper points, still exists.
  void TearDown() override { QZ_DestroyFontMgr(); }

  CQZ_FontFolderLookup lookup_{CQZ_String8(kTestFontFolders)};
};

TEST_F(SharedFaces, FontsOfOneFamilyAndStyleShareAFaceThatOutlivesEachOfThem) {
  // On the heap, so that it can be deleted while the second font still uses the face.
  CQZ_Font* first = new CQZ_Font;
  CQZ_Font second;
  first->LoadSubstitute("LiberationSans", false, 0x20, 400, 0, 0);
  second.LoadSubstitute("Liberation Sans,Regular", false, 0x20, 400, 0, 0);
  ASSERT_NE(first->GetFace(), nullptr);
  EXPECT_EQ(first->GetFace(), second.GetFace());
  EXPECT_FALSE(second.OwnsFace());
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);
  const int32_t width = second.GetGlyphWidth(36);
  EXPECT_GT(width, 0);
  delete first;
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);
  EXPECT_EQ(second.GetGlyphWidth(36), width);
  // Loading again makes the second font let go of the regular face; two entries here would mean
  // that it was kept beside the bold one.
  second.LoadSubstitute("LiberationSans-Bold", false, 0x20, 700, 0, 0);
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);  // the regular face went with its last font
}

TEST_F(SharedFaces, FacesOfOneCollectionShareItsData) {
  CQZ_Font proportional;
  CQZ_Font mono;
  proportional.LoadSubstitute("WenQuanYiZenHei", false, 0, 0, 0, 936);
  mono.LoadSubstitute("WenQuanYi Zen Hei Mono", false, 0, 0, 0, 936);
  ASSERT_NE(proportional.GetFace(), nullptr);
  ASSERT_NE(mono.GetFace(), nullptr);
  EXPECT_NE(proportional.GetFace(), mono.GetFace());
  EXPECT_EQ(proportional.GetFace()->face_index, 0);
  EXPECT_EQ(mono.GetFace()->face_index, 1);
  // The entry stands for the collection's data, not for a face: two faces, at index 0 and 1, still
  // count as one.
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);
  CQZ_Font again;
  again.LoadSubstitute("WenQuanYi Zen Hei Mono", false, 0, 0, 0, 936);
  EXPECT_EQ(again.GetFace(), mono.GetFace());
}

// The fonts of a lookup, with the bytes read through them counted.
class CountingLookup : public IQZ_SystemFontLookup {
 public:
  explicit CountingLookup(IQZ_SystemFontLookup* inner) : inner_(inner) {}
  void EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) override {
    inner_->EnumerateFamilies(visitor);
  }
  // Wraps the font found so that its reads are counted; no match stays null. The wrapper adds to
  // this object's counter, so the lookup has to outlive each font it hands out.
  IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest& request) override {
    IQZ_SystemFont* font = inner_->MatchFont(request);
    return font ? new Font(font, &bytes_read_) : nullptr;
  }
  size_t BytesRead() const { return bytes_read_; }

 private:
  class Font : public IQZ_SystemFont {
   public:
    Font(IQZ_SystemFont* inner, size_t* bytes_read) : inner_(inner), bytes_read_(bytes_read) {}
    CQZ_String8 GetFaceName() override { return inner_->GetFaceName(); }
    uint8_t GetCharset() override { return inner_->GetCharset(); }
    int64_t GetDataSize(uint32_t table) override { return inner_->GetDataSize(table); }
    // The size asked for is counted before the read, whether or not it succeeds.
    bool ReadData(uint32_t table, int64_t offset, void* buffer, size_t size) override {
      *bytes_read_ += size;
      return inner_->ReadData(table, offset, buffer, size);
    }

   private:
    std::unique_ptr<IQZ_SystemFont> inner_;
    size_t* bytes_read_;
  };

  IQZ_SystemFontLookup* inner_;
  size_t bytes_read_ = 0;
};

TEST_F(SharedFaces, AFaceOfALargeCollectionReadsWhatItUsesWithTheSameOutlines) {
  CountingLookup counting(&lookup_);
  QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &counting));
  CQZ_Font mono;
  mono.LoadSubstitute("WenQuanYi Zen Hei Mono", false, 0, 0, 0, 936);
  ASSERT_NE(mono.GetFace(), nullptr);
  const std::vector<uint8_t> whole = ReadFileBytes(kZenHeiCollection);
  ASSERT_GT(whole.size(), size_t{8} << 20);
  FT_Face read_whole = nullptr;
  {
    // The block calls FreeType directly on a face and a library that belong to the manager, so it
    // holds the engine's lock.
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    ASSERT_EQ(FT_New_Memory_Face(QZ_GetFontMgr()->GetLibrary(), whole.data(),
                                 static_cast<FT_Long>(whole.size()), 1, &read_whole),
              0);
    for (FT_ULong code : {FT_ULong{'A'}, FT_ULong{0x4E2D}, FT_ULong{0x6587}, FT_ULong{0x9F99}}) {
      const FT_UInt glyph = FT_Get_Char_Index(read_whole, code);
      EXPECT_EQ(FT_Get_Char_Index(mono.GetFace(), code), glyph);
      // Unscaled outlines are in font units, neither hinted nor rounded to a size, so the points
      // can be compared exactly.
      ASSERT_EQ(FT_Load_Glyph(mono.GetFace(), glyph, FT_LOAD_NO_SCALE), 0);
      ASSERT_EQ(FT_Load_Glyph(read_whole, glyph, FT_LOAD_NO_SCALE), 0);
      const FT_Outline& got = mono.GetFace()->glyph->outline;
      const FT_Outline& expected = read_whole->glyph->outline;
      ASSERT_EQ(got.n_points, expected.n_points) << "glyph " << glyph;
      EXPECT_GT(got.n_points, 0) << "glyph " << glyph;
      for (int i = 0; i < got.n_points; ++i) {
        EXPECT_EQ(got.points[i].x, expected.points[i].x) << "glyph " << glyph;
        EXPECT_EQ(got.points[i].y, expected.points[i].y) << "glyph " << glyph;
      }
    }
    // Released while its bytes and the library still exist; FreeType does not copy a memory face's
    // data.
    FT_Done_Face(read_whole);
  }
  // For a file of 16 MiB the limit is 2 MiB, so a face that read its whole collection would fail.
  EXPECT_LT(counting.BytesRead(), whole.size() / 8);
  QZ_DestroyFontMgr();  // before the counting lookup its fonts count into
}

}  // namespace

namespace {

struct Box {
  float left, bottom, right, top;
};

// The start values are inside out, so the first point replaces all four. A path without points
// returns them as they are, with right less than left.
Box PathBox(const CQZ_VectorPath* path) {
  Box box = {1e9f, 1e9f, -1e9f, -1e9f};
  for (int i = 0; i < path->GetPointCount(); ++i) {
    const QZ_PathPoint& p = path->GetPoints()[i];
    box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x),
           std::max(box.top, p.y)};
  }
  return box;
}

TEST(Font, GlyphOutlinesAtUnitSizeMatchAnIndependentReader) {
  const std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  CQZ_Font font;
  ASSERT_TRUE(font.LoadEmbedded(data.data(), data.size()));
  std::istringstream oracle(RunFontTools(kLiberationSans, R"(
f = TTFont(FONT)
upem = f['head'].unitsPerEm
glyf = f['glyf']
for name in ['A', 'O', 'g', 'ampersand', 'uni00A0']:
    g = glyf[name]
    gid = f.getGlyphID(name)
    if g.numberOfContours == 0:
        print(gid, 0, 0, 0, 0, 0)
    else:
        print(gid, g.numberOfContours, g.xMin / upem, g.yMin / upem, g.xMax / upem, g.yMax / upem)
)"));
  uint32_t glyph;
  int contours;
  Box expected;
  int checked = 0;
  while (oracle >> glyph >> contours >> expected.left >> expected.bottom >> expected.right >>
         expected.top) {
    std::unique_ptr<CQZ_VectorPath> path(font.LoadGlyphPath(glyph, 0));
    ++checked;
    if (contours == 0) {
      EXPECT_EQ(path, nullptr) << glyph;
      continue;
    }
    ASSERT_NE(path, nullptr) << glyph;
    int figures = 0;
    for (int i = 0; i < path->GetPointCount(); ++i) {
      figures += (path->GetPoints()[i].flag & QZ_PT_CLOSEFIGURE) != 0;
    }
    // Each contour has to be closed once, so an O, a ring of two contours, carries two closing
    // flags.
    EXPECT_EQ(figures, contours) << glyph;
    EXPECT_EQ(path->GetPoints()[0].flag, QZ_PT_MOVETO);
    const Box box = PathBox(path.get());
    // At that size 1/64 em, about 0.0156, is one pixel, the distance by which an edge may move.
    const float hinting = 1.0f / 64;  // hinted at 64 pixels per em
    EXPECT_NEAR(box.left, expected.left, hinting) << glyph;
    EXPECT_NEAR(box.bottom, expected.bottom, hinting) << glyph;
    EXPECT_NEAR(box.right, expected.right, hinting) << glyph;
    EXPECT_NEAR(box.top, expected.top, hinting) << glyph;
  }
  EXPECT_EQ(checked, 5);
  EXPECT_EQ(font.LoadGlyphPath(0xFFFFFF, 0), nullptr);
  CQZ_Font empty;
  EXPECT_EQ(empty.LoadGlyphPath(36, 0), nullptr);
}

TEST_F(SharedFaces, BuiltInSubstitutesTakeTheFaceOfTheirStyle) {
  CQZ_Font italic;
  italic.LoadSubstitute("NoSuchFace-Italic", false, 0x20, 0, -12, 0);
  ASSERT_NE(italic.GetFace(), nullptr);
  EXPECT_TRUE(italic.GetFace()->style_flags & FT_STYLE_FLAG_ITALIC);
  // The face already leans, and slanting its glyphs as well would lean them twice.
  EXPECT_FALSE(italic.SlantsGlyphs());
}

// Without its italic face, an italic substitute is the regular one slanted.
TEST_F(SharedFaces, BuiltInSubstitutesAreFittedToTheWidthAndSlanted) {
  // Comes before the first substitute is loaded, and before the fonts, so that the default folder
  // is set again after they are gone.
  RegularBuiltinSansOnly only_regular;
  CQZ_Font upright;
  CQZ_Font italic;
  upright.LoadSubstitute("NoSuchFace", false, 0x20, 0, 0, 0);
  italic.LoadSubstitute("NoSuchFace-Italic", false, 0x20, 0, -12, 0);
  ASSERT_NE(upright.GetFace(), nullptr);
  ASSERT_EQ(upright.GetSubstFont()->flags, QZ_SUBST_MULTIPLEMASTER);
  ASSERT_EQ(italic.GetFace(), upright.GetFace());
  EXPECT_TRUE(italic.SlantsGlyphs());
  const FT_UInt glyph = FT_Get_Name_Index(upright.GetFace(), const_cast<char*>("H"));
  ASSERT_NE(glyph, 0u);
  const int32_t advance = upright.GetGlyphWidth(glyph);
  std::unique_ptr<CQZ_VectorPath> natural(upright.LoadGlyphPath(glyph, 0));
  // A width of 0 keeps the natural outline; twice the advance has to stretch it to twice its width
  // and leave the height alone.
  std::unique_ptr<CQZ_VectorPath> doubled(upright.LoadGlyphPath(glyph, 2 * advance));
  std::unique_ptr<CQZ_VectorPath> slanted(italic.LoadGlyphPath(glyph, 0));
  ASSERT_TRUE(natural && doubled && slanted);
  const Box a = PathBox(natural.get());
  const Box b = PathBox(doubled.get());
  // An H stands on the baseline, so its top is its height: at 0.7 em a slant of 12 % widens the
  // box by 0.084 em.
  const Box c = PathBox(slanted.get());
  EXPECT_NEAR(b.right - b.left, 2 * (a.right - a.left), 0.01f);
  EXPECT_NEAR(b.top - b.bottom, a.top - a.bottom, 0.001f);
  // 12 % of the height moves the top right.
  EXPECT_NEAR((c.right - c.left) - (a.right - a.left), 0.12f * a.top, 0.01f);
}

}  // namespace
