/*
 * Checks image stretching through properties that need no stored reference pictures: constants
 * stay constant, mirrored results equal flipped ones, a clip equals a cut from the whole, and
 * one-bit sources match their gray twins. The tests on pictures call StretchTo and compare pixels.
 * Those on delivery drive CQZ_ImageStretcher directly, with RecordingSink noting the format,
 * palette and order of lines. There Start comes first, and Continue follows for as long as it
 * returns true. The last test feeds made-up sources of great size and watches the largest
 * allocation.
 */
#include "render/ge/cqz_imagestretcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codec/iqz_pause.h"
#include "render/ge/cqz_bitmapstorer.h"
#include "render/ge/cqz_rowsink.h"

namespace {

// StretchTo and FlipImage hand back raw pointers that the caller must delete, so the tests wrap
// each result at once.
struct Deleter {
  void operator()(CQZ_Bitmap* b) const { delete b; }
};
using Owned = std::unique_ptr<CQZ_Bitmap, Deleter>;

Owned Constant(int format, int width, int height, uint32_t color) {
  Owned b(new CQZ_Bitmap);
  EXPECT_TRUE(b->Create(width, height, format));
  // The palette gets the colour before Clear runs, so that an exact entry exists for it; otherwise
  // the constant image could start out with another colour.
  if (format == QZ_FMT_8BPP) {
    EXPECT_TRUE(b->SetPaletteEntry(7, color));
  } else if (format == QZ_FMT_1BPP) {
    EXPECT_TRUE(b->SetPaletteEntry(1, color));
  }
  b->Clear(color);
  return b;
}

// The colour a stretched row format gives back for a pixel.
uint32_t Read(const CQZ_Bitmap& b, int x, int y) {
  if (b.GetFormat() == QZ_FMT_MASK8) return b.GetPixel(x, y);
  // Formats without alpha are read as opaque, so that their pixels compare equal to full ARGB
  // colours. Masks are returned untouched, with their level in the top byte.
  return b.GetPixel(x, y) | (b.HasAlpha() ? 0 : 0xFF000000);
}

TEST(Stretch, ConstantImagesStayConstant) {
  struct Source {
    int format;
    uint32_t color;
  } sources[] = {{QZ_FMT_RGB, 0xFF3366AA},   {QZ_FMT_RGB32, 0xFF3366AA}, {QZ_FMT_ARGB, 0xC83366AA},
                 {QZ_FMT_ARGB, 0xFF123456},  {QZ_FMT_8BPP, 0xFF3366AA},  {QZ_FMT_1BPP, 0xFF3366AA},
                 {QZ_FMT_MASK8, 0x9A000000}, {QZ_FMT_MASK1, 0xFF000000}};
  struct Size {
    // A negative destination size asks for a mirrored result, whose real size is the absolute
    // value. The list mixes shrinking, enlarging and both at once on different axes.
    int sw, sh, dw, dh;
  } sizes[] = {{40, 40, 10, 10}, {10, 10, 40, 40}, {7, 5, 23, 3},
               {7, 5, -23, -13}, {9, 4, 9, 30},    {13, 11, 5, -2}};
  for (const Source& s : sources)
    for (const Size& z : sizes)
      for (int flags : {0, QZ_STRETCH_QUICK, QZ_STRETCH_INTERPOLATE}) {
        Owned source = Constant(s.format, z.sw, z.sh, s.color);
        Owned out(source->StretchTo(z.dw, z.dh, flags, nullptr));
        ASSERT_TRUE(out);
        ASSERT_EQ(out->GetWidth(), std::abs(z.dw));
        ASSERT_EQ(out->GetHeight(), std::abs(z.dh));
        const uint32_t want = s.format == QZ_FMT_MASK1 || s.format == QZ_FMT_MASK8
                                  ? s.color
                                  : s.color | (s.format == QZ_FMT_ARGB ? 0 : 0xFF000000);
        for (int y = 0; y < out->GetHeight(); ++y)
          for (int x = 0; x < out->GetWidth(); ++x) {
            const uint32_t got = Read(*out, x, y);
            // Premultiplied sums lose up to two levels at partial alpha.
            const int tolerance = s.color >> 24 == 0xC8 ? 2 : 0;
            for (int shift = 0; shift < 32; shift += 8) {
              ASSERT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
                  << std::hex << s.format << std::dec << " " << z.sw << "x" << z.sh << " to "
                  << z.dw << "x" << z.dh << " flags " << flags << " at " << x << "," << y;
            }
          }
      }
}

Owned Checker(int cells, int cell_size) {
  Owned b(new CQZ_Bitmap);
  EXPECT_TRUE(b->Create(cells * cell_size, cells * cell_size, QZ_FMT_RGB));
  for (int y = 0; y < b->GetHeight(); ++y)
    for (int x = 0; x < b->GetWidth(); ++x)
      b->SetPixel(x, y, (x / cell_size + y / cell_size) % 2 ? 0xFFFFFFFF : 0xFF000000);
  return b;
}

TEST(Stretch, CheckerScalesToBlocks) {
  struct Case {
    int cells, cell, dest, flags;
  } cases[] = {
      {2, 1, 8, 0},                 // 16x the area: nearest pixels
      {2, 1, 8, QZ_STRETCH_QUICK},  // the source's own down-sampling
      {2, 4, 2, 0},                 // 4:1 area averaging of whole cells
      {2, 4, 2, QZ_STRETCH_QUICK},
      {4, 3, 12, 0},
  };
  for (const Case& c : cases) {
    Owned source = Checker(c.cells, c.cell);
    Owned out(source->StretchTo(c.dest, c.dest, c.flags, nullptr));
    ASSERT_TRUE(out);
    // The destination must be a multiple of the cell count, so that blocks are whole: 8 pixels
    // over 2 cells make blocks of 4, and x = 3 and x = 4 fall on different cells.
    const int block = c.dest / c.cells;
    for (int y = 0; y < c.dest; ++y)
      for (int x = 0; x < c.dest; ++x)
        ASSERT_EQ(out->GetPixel(x, y), (x / block + y / block) % 2 ? 0xFFFFFFFFu : 0xFF000000u)
            << c.cells << " cells to " << c.dest << " at " << x << "," << y;
  }
}

// From 2 x 1, a width of 12 is 6 times the area and still interpolates. A width of 16 is exactly 8
// times and takes nearest pixels, unless the interpolate flag asks otherwise.
TEST(Stretch, InterpolationOnlyBelowEightTimesTheArea) {
  CQZ_Bitmap pair;
  ASSERT_TRUE(pair.Create(2, 1, QZ_FMT_8BPP));
  pair.GetWritableScanline(0)[0] = 0;
  pair.GetWritableScanline(0)[1] = 200;
  struct Case {
    int width, flags;
    bool blended;
  } cases[] = {{12, 0, true}, {16, 0, false}, {16, QZ_STRETCH_INTERPOLATE, true}};
  for (const Case& c : cases) {
    Owned out(pair.StretchTo(c.width, 1, c.flags, nullptr));
    ASSERT_TRUE(out);
    const uint8_t* row = out->GetScanline(0);
    EXPECT_EQ(row[0], 0);  // next to the edge one weight of 65536
    EXPECT_EQ(row[c.width - 1], 200);
    bool blended = false;
    // The source holds only 0 and 200, so another value can come only from mixing the two.
    for (int x = 0; x < c.width; ++x) blended |= row[x] != 0 && row[x] != 200;
    EXPECT_EQ(blended, c.blended) << c.width;
  }
}

TEST(Stretch, NegativeSizesMirror) {
  Owned source = Checker(3, 1);
  // A 3 x 3 checker looks the same after both flips. This odd pixel breaks the symmetry; without
  // it a result that was not mirrored at all would pass.
  source->SetPixel(0, 0, 0xFF102030);
  for (int flags : {0, QZ_STRETCH_QUICK}) {
    Owned plain(source->StretchTo(12, 6, flags, nullptr));
    Owned mirrored(source->StretchTo(-12, -6, flags, nullptr));
    ASSERT_TRUE(plain && mirrored);
    Owned flipped(plain->FlipImage(true, true));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(mirrored->GetPixel(x, y), flipped->GetPixel(x, y)) << flags;
  }
}

TEST(Stretch, ClipDeliversPartOfTheWhole) {
  Owned source = Checker(5, 3);
  Owned whole(source->StretchTo(-37, 22, 0, nullptr));
  // The clip is given in pixels of the mirrored result and reaches below it. It is cut at row 22,
  // which leaves 30 - 5 = 25 columns and 22 - 3 = 19 rows.
  const CQZ_RectI clip = {5, 3, 30, 40};
  Owned part(source->StretchTo(-37, 22, 0, &clip));
  ASSERT_TRUE(whole && part);
  ASSERT_EQ(part->GetWidth(), 25);
  ASSERT_EQ(part->GetHeight(), 19);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 25; ++x) ASSERT_EQ(part->GetPixel(x, y), whole->GetPixel(x + 5, y + 3));

  Owned same(source->StretchTo(15, 15, 0, &clip));  // the source's size: a copy
  ASSERT_TRUE(same);
  EXPECT_EQ(same->GetWidth(), 10);
  EXPECT_EQ(same->GetPixel(0, 0), source->GetPixel(5, 3));

  // A clip that misses the result and a zero width both yield null, not an empty bitmap.
  const CQZ_RectI outside = {50, 50, 60, 60};
  EXPECT_EQ(source->StretchTo(20, 20, 0, &outside), nullptr);
  EXPECT_EQ(source->StretchTo(0, 20, 0, nullptr), nullptr);
}

// Records what the stretcher delivers.
class RecordingSink : public IQZ_RowSink {
 public:
  // The palette is copied, so later checks do not depend on how long the pointer lives. With a
  // null pointer the vector stays empty, which lets a test tell whether a palette was passed.
  bool SetInfo(int width, int height, int format, const uint32_t* palette) override {
    this->width = width;
    this->height = height;
    this->format = format;
    if (palette) this->palette.assign(palette, palette + 256);
    return true;
  }
  void ReceiveRow(int line, const uint8_t*) override { lines.push_back(line); }

  int width = 0, height = 0, format = 0;
  std::vector<uint32_t> palette;
  std::vector<int> lines;
};

TEST(Stretch, QuickMirroredLinesGoBottomUp) {
  Owned source = Checker(2, 2);
  RecordingSink sink;
  CQZ_ImageStretcher stretcher;
  EXPECT_EQ(stretcher.Start(&sink, source.get(), 8, -6, {0, 1, 8, 5}, QZ_STRETCH_QUICK), 0);
  EXPECT_EQ(sink.lines, std::vector<int>({3, 2, 1, 0}));
}

TEST(Stretch, OneBitPaletteBecomesARamp) {
  CQZ_Bitmap bits;
  ASSERT_TRUE(bits.Create(8, 2, QZ_FMT_1BPP));
  ASSERT_TRUE(bits.SetPaletteEntry(0, 0xFF000000));
  ASSERT_TRUE(bits.SetPaletteEntry(1, 0xFFFF0000));
  RecordingSink sink;
  CQZ_ImageStretcher stretcher;
  // Averaging one-bit pixels gives levels between the two colours, so the sink is told of an 8-bit
  // format whose 256 entries run from entry 0 to entry 1. Level 128 between black and red is
  // therefore red 0x80.
  stretcher.Start(&sink, &bits, 4, 1, {0, 0, 4, 1}, 0);
  EXPECT_EQ(sink.format, QZ_FMT_8BPP);
  ASSERT_EQ(sink.palette.size(), 256u);
  EXPECT_EQ(sink.palette[0], 0xFF000000u);
  EXPECT_EQ(sink.palette[255], 0xFFFF0000u);
  EXPECT_EQ(sink.palette[128], 0xFF800000u);
}

TEST(Stretch, OneBitSourcesAverageAsTheSameImageInEightBitGray) {
  // Rows all clear, all set, runs of varied lengths at every bit offset, and
  // single bits; wide, so that a destination pixel spans whole bytes.
  constexpr int kWidth = 1000, kHeight = 4;
  CQZ_Bitmap bits, grays;
  ASSERT_TRUE(bits.Create(kWidth, kHeight, QZ_FMT_1BPP));
  ASSERT_TRUE(bits.SetPaletteEntry(0, 0xFF000000));
  ASSERT_TRUE(bits.SetPaletteEntry(1, 0xFFFFFFFF));
  ASSERT_TRUE(grays.Create(kWidth, kHeight, QZ_FMT_8BPP));
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    bool set = false;
    for (int x = 0, run = 0; x < kWidth; ++x, --run) {
      if (run <= 0) {
        // A fixed generator keeps the runs the same each time; unsigned overflow simply wraps. Run
        // lengths come from the high half and lie between 1 and 150.
        seed = seed * 1103515245 + 12345;
        run = int(seed >> 16) % 150 + 1;
        set = !set;
      }
      const bool on = y == 1 || (y == 2 && set) || (y == 3 && x % 97 == 0);
      bits.SetPixel(x, y, on ? 0xFFFFFFFF : 0xFF000000);
      grays.SetPixel(x, y, on ? 0xFFFFFFFF : 0xFF000000);
    }
  }
  // At 7 wide each result pixel covers about 143 source bits, at 999 barely more than one, and
  // 1500 enlarges. The doubled height also mixes neighbouring rows. Colours are compared, not
  // palette indices.
  for (int dw : {7, 123, 999, -37, 1500}) {
    Owned a(bits.StretchTo(dw, 2 * kHeight, 0, nullptr));
    Owned b(grays.StretchTo(dw, 2 * kHeight, 0, nullptr));
    ASSERT_TRUE(a && b);
    for (int y = 0; y < a->GetHeight(); ++y)
      for (int x = 0; x < a->GetWidth(); ++x)
        ASSERT_EQ(Read(*a, x, y), Read(*b, x, y)) << dw << " wide at " << x << "," << y;
  }
}

// Rows A, A, B, A, B, B where B differs from A only on the right: every
// stretched row is the stretch of its source row alone, whole or clipped to
// the right part, whatever rows came before it.
TEST(Stretch, RepeatedSourceRowsStretchAsEachRowAlone) {
  constexpr int kWidth = 40;
  const bool pattern_b[] = {false, false, true, false, true, true};
  constexpr int kRows = 6;
  auto color = [](int format, int x, bool b) -> uint32_t {
    // B flips A at the even columns from 30 to 38 and equals it elsewhere, so a comparison of just
    // the start of two rows would take them for the same.
    const bool on = (x % 7 < 3) != (b && x >= 30 && x % 2 == 0);
    if (format == QZ_FMT_1BPP) return on ? 0xFFFFFFFF : 0xFF000000;
    const uint32_t alpha =
        format == QZ_FMT_ARGB ? 0x80000000 + uint32_t(x) * 0x01000000 : 0xFF000000;
    // Adding x makes neighbouring columns differ. With x at most 39 neither the blue byte nor the
    // alpha byte overflows into another.
    return alpha | ((on ? 0x00C08040 : 0x00204080) + uint32_t(x));
  };
  for (int format : {QZ_FMT_1BPP, QZ_FMT_8BPP, QZ_FMT_RGB, QZ_FMT_ARGB}) {
    CQZ_Bitmap rows, a, b;
    ASSERT_TRUE(rows.Create(kWidth, kRows, format));
    ASSERT_TRUE(a.Create(kWidth, 1, format));
    ASSERT_TRUE(b.Create(kWidth, 1, format));
    for (int x = 0; x < kWidth; ++x) {
      for (int y = 0; y < kRows; ++y) rows.SetPixel(x, y, color(format, x, pattern_b[y]));
      a.SetPixel(x, 0, color(format, x, false));
      b.SetPixel(x, 0, color(format, x, true));
    }
    // Columns 70 to 100 of 100 come from about source columns 28 to 40, so the clipped part holds
    // all the columns where A and B differ.
    const CQZ_RectI right = {70, 0, 100, kRows};
    for (const CQZ_RectI* clip : {static_cast<const CQZ_RectI*>(nullptr), &right}) {
      // The height stays the same, so each result row depends on one source row and can be
      // compared with a stretch of that row alone.
      Owned out(rows.StretchTo(100, kRows, 0, clip));
      Owned alone_a(a.StretchTo(100, 1, 0, clip));
      Owned alone_b(b.StretchTo(100, 1, 0, clip));
      ASSERT_TRUE(out && alone_a && alone_b);
      for (int y = 0; y < kRows; ++y) {
        const CQZ_Bitmap& alone = pattern_b[y] ? *alone_b : *alone_a;
        for (int x = 0; x < out->GetWidth(); ++x)
          ASSERT_EQ(Read(*out, x, y), Read(alone, x, 0))
              << std::hex << format << std::dec << (clip ? " clipped" : "") << " at " << x << ","
              << y;
      }
    }
  }
}

// Enlarging, each row mixes its two nearest source rows by its distance to
// them, the earlier row weighed by the distance to the later one; a row
// that repeats the one before mixes the same. Mirrored, the same rows come
// bottom up.
TEST(Stretch, EnlargedRowsMixTheirTwoNearestSourceRows) {
  CQZ_Bitmap column;
  ASSERT_TRUE(column.Create(1, 3, QZ_FMT_8BPP));
  const uint8_t levels[] = {10, 10, 250};
  for (int y = 0; y < 3; ++y) column.GetWritableScanline(y)[0] = levels[y];
  // Row y has its centre at (y + 0.5) / 2 - 0.5 in source rows. Row 3 lies at 1.25 and gives 0.75
  // * 10 + 0.25 * 250 = 70; row 4 lies at 1.75 and gives 190. The ends fall back on the nearest
  // row.
  const int want[] = {10, 10, 10, 70, 190, 250};
  for (int height : {6, -6}) {
    Owned out(column.StretchTo(1, height, 0, nullptr));
    ASSERT_TRUE(out);
    for (int y = 0; y < 6; ++y)
      EXPECT_EQ(int(Read(*out, 0, y) & 0xFF), want[height > 0 ? y : 5 - y])
          << height << " row " << y;
  }
}

// Says stop on every question.
class AlwaysPause : public IQZ_Pause {
 public:
  bool NeedToPauseNow() override {
    ++asked;
    return true;
  }
  int asked = 0;
};

TEST(Stretch, BigSourcesWaitForContinueAndPause) {
  CQZ_Bitmap big;
  ASSERT_TRUE(big.Create(1000, 1000, QZ_FMT_MASK1));
  big.Clear(0xFF000000);
  for (int flags : {0, QZ_STRETCH_QUICK}) {
    RecordingSink sink;
    CQZ_ImageStretcher stretcher;
    // With a million source pixels Start only prepares and returns 1, and no line may reach the
    // sink before Continue.
    ASSERT_EQ(stretcher.Start(&sink, &big, 50, 50, {0, 0, 50, 50}, flags), 1);
    EXPECT_TRUE(sink.lines.empty());
    AlwaysPause pause;
    int calls = 0;
    while (stretcher.Continue(&pause)) ++calls;
    EXPECT_EQ(sink.lines.size(), 50u);
    if (flags == 0) {
      EXPECT_EQ(calls, 99);  // ten source rows per call; the last call finishes
    }
  }
}

// A source of any size that makes its rows on demand: one gray level.
class ConstantSource : public CQZ_BitmapSource {
 public:
  // One row stands for all lines, so a source of 8000 x 400000 costs 8000 bytes instead of 3.2
  // billion. The base class fields must be set here, as no Create call does it.
  ConstantSource(int width, int height) : row_(size_t(width), 77) {
    width_ = width;
    height_ = height;
    bpp_ = 8;
    pitch_ = width;
  }
  const uint8_t* GetScanline(int) const override { return row_.data(); }
  // Writes just the clip's width, since the destination row need not hold a whole stretched line.
  void DownSampleScanline(int, uint8_t* dest, int, int, bool, int, int clip_width) const override {
    std::memset(dest, 77, size_t(clip_width));
  }

 private:
  std::vector<uint8_t> row_;
};

// The observer calls plain functions, which cannot carry state of their own, so the peak is kept
// in a global.
size_t g_largest_block = 0;
void NoteAlloc(CQZ_MemoryManager*, void*, size_t size, uint32_t) {
  g_largest_block = std::max(g_largest_block, size);
}
void NoteRealloc(CQZ_MemoryManager* manager, void*, void* result, size_t size, uint32_t flags) {
  NoteAlloc(manager, result, size, flags);
}
void NoteFree(CQZ_MemoryManager*, void*, uint32_t) {}

TEST(Stretch, HugeZoomAndHugeSourcesStayBoundedByTheClip) {
  CQZ_MemoryObserver observer = {NoteAlloc, nullptr, NoteRealloc, nullptr, NoteFree};
  CQZ_MemoryManager* manager = QZ_GetMemoryManager();
  manager->observer = &observer;
  g_largest_block = 0;
  {
    // Zoomed far in: the clip sits two billion pixels into the destination.
    ConstantSource source(30000, 20000);
    // The coordinates come close to the int limit of 2147483647, so multiplying one by a source
    // size needs wider arithmetic. The clip itself is only 10 x 4 pixels, and 77 reads back as
    // gray 0x4D.
    const CQZ_RectI far = {2000000000, 1500000000, 2000000010, 1500000004};
    Owned in(source.StretchTo(2100000000, 1600000000, 0, &far));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->GetPixel(9, 3), 0xFF4D4D4Du);
    // Zoomed far out: 4000 source rows go into each of the clip's rows.
    ConstantSource tall(8000, 400000);
    const CQZ_RectI corner = {0, 0, 3, 2};
    Owned out(tall.StretchTo(100, 100, 0, &corner));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetPixel(2, 1), 0xFF4D4D4Du);
  }
  manager->observer = nullptr;
  // The limit of 1 MiB applies to the largest single block, not to the sum of all blocks.
  EXPECT_LT(g_largest_block, size_t(1) << 20);  // no buffer of all the needed source rows
}

}  // namespace
