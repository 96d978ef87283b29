/*
 * Exercises CQZ_Bitmap from creation through pixel access, cloning, conversion, flipping, channel
 * arithmetic and rectangle clipping. Many tests build a bitmap with Filled, run one operation and
 * compare the result pixel by pixel with the source or with ColorFor, which serves both as the
 * painter and as the expected value. Others write raw row bytes and check the exact bytes or
 * colours that come out. Results handed back as new bitmaps go straight into Owned, so a failing
 * assertion does not leak them. Within a test the steps often build on the same bitmap, so their
 * order matters.
 */
#include "render/ge/cqz_bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "render/ge/cqz_bitmapaccessor.h"
#include "render/ge/cqz_clipregion.h"

namespace {

struct Deleter {
  void operator()(CQZ_Bitmap* b) const { delete b; }
};
using Owned = std::unique_ptr<CQZ_Bitmap, Deleter>;

// The round-trip and flip tests loop over this list. A format added here also needs a ColorFor
// case unless it can hold the opaque colour of the default return.
const int kFormats[] = {QZ_FMT_1BPP,  QZ_FMT_8BPP,  QZ_FMT_RGB, QZ_FMT_RGB32,
                        QZ_FMT_MASK1, QZ_FMT_MASK8, QZ_FMT_ARGB};

// An opaque colour each format can hold exactly, by pixel.
uint32_t ColorFor(int format, int x, int y) {
  // The pattern varies with both coordinates, so swapped or shifted pixels show up. Pixel (1, 1)
  // gives 37 + 91 = 128, and the mask keeps larger sums within one byte.
  const int v = (x * 37 + y * 91) & 0xFF;
  switch (format) {
    case QZ_FMT_1BPP:
      return (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000;
    case QZ_FMT_8BPP:
      return 0xFF000000 | uint32_t(v) * 0x010101;
    case QZ_FMT_MASK1:
      return (x + y) % 2 ? 0xFF000000 : 0;
    case QZ_FMT_MASK8:
      return uint32_t(v) << 24;
    case QZ_FMT_ARGB:
      // The alpha varies too: pixel (0, 0) gets alpha 0 and red 255, so the colour under a fully
      // transparent pixel must survive storage as well.
      return QZ_ARGB(v, 255 - v, v / 2, x);
  }
  // The blue term y * 10 stays within a byte only up to y = 25; the callers here use at most five
  // rows.
  return QZ_ARGB(255, v, 255 - v, y * 10);
}

Owned Filled(int format, int width, int height) {
  Owned b(new CQZ_Bitmap);
  // EXPECT is used because the ASSERT macros need a function that returns void. After a failed
  // Create the function still goes on to write pixels.
  EXPECT_TRUE(b->Create(width, height, format));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, ColorFor(format, x, y));
  return b;
}

// Rows are padded to a multiple of four bytes: 10 pixels of 24 bits take 30 bytes, hence a pitch
// of 32, and 33 one-bit pixels take two 4-byte words, hence 8. The last refused size has a pitch
// of 65536, and 65536 x 16385 is one row more than 2^30 bytes.
TEST(Bitmap, CreateComputesPitchAndRefusesSizesItCannotHold) {
  struct Case {
    int width, height, format, pitch;
    bool ok;
    int expected_pitch;
  } cases[] = {
      {10, 3, QZ_FMT_RGB, 0, true, 32},
      {1, 1, QZ_FMT_1BPP, 0, true, 4},
      {33, 2, QZ_FMT_MASK1, 0, true, 8},
      {5, 5, QZ_FMT_ARGB, 24, true, 24},
      {5, 5, QZ_FMT_ARGB, 19, false, 0},  // a lent pitch below one row
      {0, 5, QZ_FMT_RGB, 0, false, 0},
      {5, -1, QZ_FMT_RGB, 0, false, 0},
      {5, 5, 0x010, 0, false, 0},
      {INT_MAX, 1, QZ_FMT_ARGB, 0, false, 0},  // the pitch overflows 32 bits
      {1 << 20, 1 << 20, QZ_FMT_ARGB, 0, false, 0},
      {16384, 16385, QZ_FMT_ARGB, 0, false, 0},  // just beyond the byte limit
  };
  for (const Case& c : cases) {
    CQZ_Bitmap b;
    EXPECT_EQ(b.Create(c.width, c.height, c.format, nullptr, c.pitch), c.ok)
        << c.width << "x" << c.height;
    // A refused Create has to leave the bitmap empty, with pitch 0 and no buffer, so these two
    // checks run for the failing rows as well.
    EXPECT_EQ(b.GetPitch(), c.expected_pitch);
    EXPECT_EQ(b.GetBuffer() != nullptr, c.ok);
  }
  // Four rows of four 32-bit pixels fill exactly these 64 bytes. The array is declared before the
  // bitmap and so outlives it.
  uint8_t lent[64];
  CQZ_Bitmap external;
  ASSERT_TRUE(external.Create(4, 4, QZ_FMT_RGB32, lent));
  EXPECT_EQ(external.GetBuffer(), lent);  // never freed by the bitmap
}

// A width of 13 makes one-bit rows end inside their second byte and leaves 24-bit rows of 39 bytes
// with one byte of padding.
TEST(Bitmap, PixelsRoundTripInEveryFormat) {
  for (int format : kFormats) {
    Owned b = Filled(format, 13, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(b->GetPixel(x, y), ColorFor(format, x, y)) << std::hex << format;
    b->SetPixel(-1, 0, 0);  // ignored
    // Column 13 is the first one past the right edge, as -1 is the first before the left.
    b->SetPixel(13, 4, 0);
  }
}

TEST(Bitmap, PixelRules) {
  CQZ_Bitmap gray;
  ASSERT_TRUE(gray.Create(2, 1, QZ_FMT_8BPP));
  gray.Clear(0xFF808080);
  EXPECT_EQ(gray.GetPixel(0, 0), 0xFF808080u);
  // Blue weighs 11 percent in the gray: 0.11 x 255 is 28.05, stored as 28.
  gray.SetPixel(0, 0, 0xFF0000FF);  // opaque blue stores its gray
  EXPECT_EQ(gray.GetScanline(0)[0], 28);
  // The weighted gray of this colour would be about 24, so reading 86 proves that Clear took the
  // blue byte, unlike SetPixel above.
  gray.Clear(QZ_ARGB(255, 10, 20, 86));  // without palette: the low byte
  EXPECT_EQ(gray.GetScanline(0)[1], 86);

  CQZ_Bitmap rgb;
  ASSERT_TRUE(rgb.Create(1, 1, QZ_FMT_RGB));
  rgb.Clear(0xFF000000);
  // Alpha 0x80 is 128, and white over black gives 255 x 128 / 255 = 128, which is 0x80 in each
  // channel.
  rgb.SetPixel(0, 0, 0x80FFFFFF);  // blended by the alpha
  EXPECT_EQ(rgb.GetPixel(0, 0), 0xFF808080u);

  CQZ_Bitmap rgb32;
  ASSERT_TRUE(rgb32.Create(1, 1, QZ_FMT_RGB32));
  // The top byte 0x12 must not come back as alpha, because this format has none.
  rgb32.Clear(0x12345678);
  EXPECT_EQ(rgb32.GetPixel(0, 0), 0xFF345678u);  // read as opaque
}

// The clip's right and bottom edges are exclusive, so columns 3 to 11 give a width of 9. Its left
// edge is not on a byte boundary, so each cloned byte has to be put together from two source
// bytes.
TEST(Bitmap, CloneShiftsOneBitRowsAndHonoursTheClip) {
  CQZ_Bitmap bits;
  ASSERT_TRUE(bits.Create(16, 2, QZ_FMT_1BPP));
  bits.Clear(0xFF000000);
  bits.GetWritableScanline(0)[0] = 0x1F;
  bits.GetWritableScanline(0)[1] = 0x80;
  const CQZ_RectI clip = {3, 0, 12, 1};
  Owned clone(bits.Clone(&clip));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetWidth(), 9);
  EXPECT_EQ(clone->GetHeight(), 1);
  EXPECT_EQ(clone->GetScanline(0)[0], 0xFC);  // pixels 3..10: 11111 then 100

  // Column 20 lies beyond the 16 pixels of the row. An empty intersection gives a null result, not
  // an empty bitmap.
  const CQZ_RectI outside = {20, 0, 30, 2};
  EXPECT_EQ(bits.Clone(&outside), nullptr);

  Owned rgb = Filled(QZ_FMT_ARGB, 6, 4);
  // Cut to the 6 x 4 source this becomes columns 0 to 2 and rows 1 to 3, so clone row y matches
  // source row y + 1 while the columns stay unshifted.
  const CQZ_RectI part = {-2, 1, 3, 9};
  Owned cut(rgb->Clone(&part));
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->GetWidth(), 3);
  ASSERT_EQ(cut->GetHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(cut->GetPixel(x, y), rgb->GetPixel(x, y + 1));
}

// In each pair the second format can hold every colour of the first, so pixels are compared
// exactly, without a tolerance. The source is read after the conversion, which also shows that
// CloneConvert left it usable.
TEST(Bitmap, ConversionRoundTrips) {
  struct Case {
    int from, via;
  } cases[] = {
      {QZ_FMT_RGB, QZ_FMT_RGB32},   {QZ_FMT_RGB, QZ_FMT_ARGB},   {QZ_FMT_8BPP, QZ_FMT_RGB},
      {QZ_FMT_8BPP, QZ_FMT_ARGB},   {QZ_FMT_1BPP, QZ_FMT_RGB},   {QZ_FMT_1BPP, QZ_FMT_RGB32},
      {QZ_FMT_MASK1, QZ_FMT_MASK8}, {QZ_FMT_RGB32, QZ_FMT_ARGB},
  };
  for (const Case& c : cases) {
    Owned original = Filled(c.from, 11, 3);
    Owned there(original->CloneConvert(c.via));
    ASSERT_TRUE(there) << std::hex << c.from << " to " << c.via;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) {
        uint32_t expected = original->GetPixel(x, y);
        if (c.from == QZ_FMT_MASK1) expected &= 0xFF000000;
        ASSERT_EQ(there->GetPixel(x, y), expected) << std::hex << c.from << " to " << c.via;
      }
  }
}

TEST(Bitmap, ConvertFormatToMask) {
  CQZ_Bitmap gray;
  ASSERT_TRUE(gray.Create(3, 1, QZ_FMT_8BPP));
  gray.Clear(0xFF000000 | 0x404040);
  // The address is noted before the conversion, so that the check after it can tell a change in
  // place from a new allocation.
  const uint8_t* buffer = gray.GetBuffer();
  ASSERT_TRUE(gray.ConvertFormat(QZ_FMT_MASK8));
  EXPECT_EQ(gray.GetBuffer(), buffer);  // only the kind changed
  EXPECT_EQ(gray.GetPixel(0, 0), 0x40000000u);

  CQZ_Bitmap indexed;
  ASSERT_TRUE(indexed.Create(2, 1, QZ_FMT_8BPP));
  // With a palette a stored byte is an index, not a level, so this conversion has to look up each
  // colour. Index 1 becomes the gray 28, whereas a mere change of kind would leave it at 1.
  ASSERT_TRUE(indexed.SetPaletteEntry(1, 0xFF0000FF));
  indexed.GetWritableScanline(0)[0] = 1;
  indexed.GetWritableScanline(0)[1] = 0;
  ASSERT_TRUE(indexed.ConvertFormat(QZ_FMT_MASK8));
  EXPECT_EQ(indexed.GetScanline(0)[0], 28);  // the gray of pure blue
  EXPECT_EQ(indexed.GetPalette(), nullptr);

  // 32-bit colour gains opaque alpha in its own buffer, whatever its unused
  // bytes held; a bitmap over a caller's buffer leaves that buffer alone.
  CQZ_Bitmap rgb32;
  ASSERT_TRUE(rgb32.Create(2, 2, QZ_FMT_RGB32));
  // Eight bytes cover both pixels of a row including their unused fourth bytes. The rows get
  // different values, 0x17 and 0x18, so that mixed-up rows would be noticed.
  for (int y = 0; y < 2; ++y) std::memset(rgb32.GetWritableScanline(y), 0x17 + y, 8);
  const uint8_t* own = rgb32.GetBuffer();
  ASSERT_TRUE(rgb32.ConvertFormat(QZ_FMT_ARGB));
  EXPECT_EQ(rgb32.GetBuffer(), own);
  EXPECT_EQ(rgb32.GetPixel(1, 0), 0xFF171717u);
  EXPECT_EQ(rgb32.GetPixel(0, 1), 0xFF181818u);
  uint8_t external[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  CQZ_Bitmap over;
  ASSERT_TRUE(over.Create(2, 1, QZ_FMT_RGB32, external, 8));
  ASSERT_TRUE(over.ConvertFormat(QZ_FMT_ARGB));
  EXPECT_EQ(over.GetPixel(1, 0), 0xFF060504u);
  // This is the fourth byte of pixel 1. It would be 255 if the opaque alpha had been written into
  // the caller's array.
  EXPECT_EQ(external[7], 0);

  CQZ_Bitmap rgb;
  ASSERT_TRUE(rgb.Create(2, 1, QZ_FMT_RGB));
  // A refused conversion returns false and must leave the format as it was.
  EXPECT_FALSE(rgb.ConvertFormat(QZ_FMT_1BPP));  // not a conversion the engine makes
  EXPECT_EQ(rgb.GetFormat(), QZ_FMT_RGB);
}

TEST(Bitmap, PaletteReductionKeepsTheFrequentColours) {
  CQZ_Bitmap two;
  ASSERT_TRUE(two.Create(5, 1, QZ_FMT_RGB));
  // Three white pixels against two of the other colour fix the order of the palette. Truncation
  // keeps the high four bits of each channel, so 0x12, 0x34 and 0x56 become 0x10, 0x30 and 0x50.
  for (int x = 0; x < 5; ++x) two.SetPixel(x, 0, x < 3 ? 0xFFFFFFFF : 0xFF123456);
  ASSERT_TRUE(two.ConvertFormat(QZ_FMT_8BPP));
  ASSERT_NE(two.GetPalette(), nullptr);
  EXPECT_EQ(two.GetPalette()[0], 0xFFF0F0F0u);  // most frequent first, truncated to 0xF0 steps
  EXPECT_EQ(two.GetPalette()[1], 0xFF103050u);
  // Entries that no colour claims are opaque black.
  for (int i = 2; i < 256; ++i) ASSERT_EQ(two.GetPalette()[i], 0xFF000000u);
  EXPECT_EQ(two.GetScanline(0)[0], 0);
  EXPECT_EQ(two.GetScanline(0)[4], 1);

  // 300 distinct keys: 256 of them twice, 44 once; the rare ones map to the
  // nearest kept colour.
  CQZ_Bitmap many;
  ASSERT_TRUE(many.Create(556, 1, QZ_FMT_RGB));
  auto key_color = [](int k) {
    // Each four-bit group of the key fills the high half of one channel, so truncation does not
    // alter these colours. Key 299 is 0x12B and gives red 0x10, green 0x20 and blue 0xB0.
    return QZ_ARGB(255, (k >> 8) << 4, ((k >> 4) & 15) << 4, (k & 15) << 4);
  };
  for (int x = 0; x < 556; ++x) {
    const int k = x < 512 ? x / 2 : 256 + (x - 512);  // keys 0..299
    many.SetPixel(x, 0, key_color(k));
  }
  ASSERT_TRUE(many.ConvertFormat(QZ_FMT_8BPP));
  const uint32_t* palette = many.GetPalette();
  for (int x = 512; x < 556; ++x) {
    const uint32_t want = key_color(256 + (x - 512));
    // The expected distance is found by searching the whole palette. Key 299 is closest to key 43,
    // which differs only by 16 in red, so best is 256.
    int best = INT_MAX;
    for (int i = 0; i < 256; ++i) {
      const int dr = QZ_ARGBRed(palette[i]) - QZ_ARGBRed(want);
      const int dg = QZ_ARGBGreen(palette[i]) - QZ_ARGBGreen(want);
      const int db = QZ_ARGBBlue(palette[i]) - QZ_ARGBBlue(want);
      best = std::min(best, dr * dr + dg * dg + db * db);
    }
    const uint32_t got = palette[many.GetScanline(0)[x]];
    const int dr = QZ_ARGBRed(got) - QZ_ARGBRed(want);
    const int dg = QZ_ARGBGreen(got) - QZ_ARGBGreen(want);
    const int db = QZ_ARGBBlue(got) - QZ_ARGBBlue(want);
    // Distances are compared, not indices, so the test does not depend on the order of equally
    // frequent colours in the palette.
    EXPECT_EQ(dr * dr + dg * dg + db * db, best);
  }
  // The 256 colours seen twice fill the palette completely, so each of them must come back
  // exactly.
  for (int x = 0; x < 512; ++x) ASSERT_EQ(palette[many.GetScanline(0)[x]], key_color(x / 2)) << x;
}

// With 11 columns and 3 rows, x maps to 10 - x and y to 2 - y. In one-bit formats pixel 0 lands in
// the middle of the second byte, so reversing whole bytes would not be enough. The case without
// any flip has to give a plain copy.
TEST(Bitmap, FlipImageMirrorsEveryFormat) {
  for (int format : kFormats) {
    Owned b = Filled(format, 11, 3);
    for (bool fx : {false, true})
      for (bool fy : {false, true}) {
        Owned f(b->FlipImage(fx, fy));
        ASSERT_TRUE(f);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 11; ++x)
            ASSERT_EQ(f->GetPixel(fx ? 10 - x : x, fy ? 2 - y : y), b->GetPixel(x, y))
                << std::hex << format;
      }
  }
}

TEST(Bitmap, ChannelAndAlphaOperations) {
  CQZ_Bitmap b;
  ASSERT_TRUE(b.Create(2, 1, QZ_FMT_RGB));
  b.Clear(0xFF102030);
  // Channel 4 is alpha. An RGB bitmap has no room for it, so the call first turns the bitmap into
  // ARGB, and the colour survives under the zero alpha.
  ASSERT_TRUE(b.FillChannel(4, 0));
  EXPECT_EQ(b.GetFormat(), QZ_FMT_ARGB);
  EXPECT_EQ(b.GetPixel(1, 0), 0x00102030u);
  ASSERT_TRUE(b.FillChannel(4, 255));
  ASSERT_TRUE(b.MultiplyAlpha(128));
  EXPECT_EQ(b.GetPixel(0, 0), 0x80102030u);
  ASSERT_TRUE(b.FillChannel(1, 0x99));
  EXPECT_EQ(b.GetPixel(0, 0), 0x80992030u);

  CQZ_Bitmap mask;
  ASSERT_TRUE(mask.Create(2, 1, QZ_FMT_MASK8));
  mask.GetWritableScanline(0)[0] = 255;
  mask.GetWritableScanline(0)[1] = 51;
  ASSERT_TRUE(b.MultiplyAlphaMask(&mask));
  EXPECT_EQ(b.GetPixel(0, 0) >> 24, 128u);
  // The product is truncated: 128 x 51 / 255 is 25.6 and gives 25.
  EXPECT_EQ(b.GetPixel(1, 0) >> 24, 128u * 51 / 255);

  CQZ_Bitmap rgb;
  ASSERT_TRUE(rgb.Create(2, 1, QZ_FMT_RGB));
  rgb.Clear(0xFF445566);
  ASSERT_TRUE(rgb.MultiplyAlphaMask(&mask));  // the mask becomes its alpha
  EXPECT_EQ(rgb.GetPixel(1, 0), 0x33445566u);
  // Channel 2 is green, and the mask's own value serves as its alpha: 51 is 0x33 and replaces
  // 0x55.
  ASSERT_TRUE(rgb.LoadChannel(2, &mask, 4));
  EXPECT_EQ(rgb.GetPixel(1, 0), 0x33443366u);
  CQZ_Bitmap opaque;
  ASSERT_TRUE(opaque.Create(2, 1, QZ_FMT_RGB));
  EXPECT_FALSE(rgb.LoadChannel(4, &opaque, 4));  // no alpha to read
  EXPECT_FALSE(mask.FillChannel(1, 0));          // masks have no colour channels
}

TEST(Bitmap, ColorScale) {
  CQZ_Bitmap b;
  ASSERT_TRUE(b.Create(2, 1, QZ_FMT_RGB));
  b.SetPixel(0, 0, 0xFF000000);
  b.SetPixel(1, 0, 0xFFFFFFFF);
  CQZ_Bitmap gray;
  ASSERT_TRUE(gray.Create(1, 1, QZ_FMT_RGB));
  gray.SetPixel(0, 0, 0xFF0000FF);
  // The scale runs from the first colour for black to the second for white. From black to white it
  // yields the plain gray, 28 or 0x1C for blue.
  ASSERT_TRUE(gray.ConvertColorScale(0, 0xFFFFFF));
  EXPECT_EQ(gray.GetPixel(0, 0), 0xFF1C1C1Cu);
  // Fore pure blue (third byte of the reference), back pure red.
  ASSERT_TRUE(b.ConvertColorScale(0xFF0000, 0x0000FF));
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(b.GetPixel(1, 0), 0xFFFF0000u);

  CQZ_Bitmap bits;
  ASSERT_TRUE(bits.Create(8, 1, QZ_FMT_1BPP));
  ASSERT_TRUE(bits.ConvertColorScale(0xFF0000, 0x0000FF));
  // The result of a one-bit bitmap is checked in its palette: entry 0, black before, takes the
  // fore colour and entry 1 the back colour.
  EXPECT_EQ(bits.GetPaletteEntry(0), 0xFF0000FFu);
  EXPECT_EQ(bits.GetPaletteEntry(1), 0xFFFF0000u);
}

// Cutting the target on the left or top moves the source start by the same amount: a target at -5
// becomes 0, its source start 5 and its width 15. A negative source start works the other way: -40
// moves the target to 40 and leaves 10 of 50 columns. In the last row left plus width exceeds the
// int range, which must count as no overlap.
TEST(Bitmap, OverlapRectClipsAgainstBothBitmapsAndTheClipBox) {
  CQZ_Bitmap dest;
  ASSERT_TRUE(dest.Create(100, 50, QZ_FMT_RGB));
  CQZ_ClipRegion clip(100, 50);
  clip.IntersectRect({10, 0, 100, 40});
  struct Case {
    int dl, dt, w, h, sw, sh, sl, st;
    bool with_clip, ok;
    int rdl, rdt, rw, rh, rsl, rst;
  } cases[] = {
      {-5, -5, 20, 20, 30, 30, 0, 0, false, true, 0, 0, 15, 15, 5, 5},
      {90, 45, 20, 20, 30, 30, 0, 0, false, true, 90, 45, 10, 5, 0, 0},
      {0, 0, 50, 50, 30, 30, 20, 25, false, true, 0, 0, 10, 5, 20, 25},
      {0, 0, 50, 50, 30, 30, 0, 0, true, true, 10, 0, 20, 30, 10, 0},
      {0, 0, 50, 50, 30, 30, -40, 0, false, true, 40, 0, 10, 30, 0, 0},
      {0, 0, 50, 50, 30, 30, 40, 0, false, false, 0, 0, 0, 0, 40, 0},
      {200, 0, 5, 5, 30, 30, 0, 0, false, false, 200, 0, 0, 0, 0, 0},
      {INT_MAX - 1, 0, 10, 10, 30, 30, 0, 0, false, false, INT_MAX - 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // GetOverlapRect narrows its arguments in place, so it gets copies and the table stays intact.
    int dl = c.dl, dt = c.dt, w = c.w, h = c.h, sl = c.sl, st = c.st;
    EXPECT_EQ(dest.GetOverlapRect(dl, dt, w, h, c.sw, c.sh, sl, st, c.with_clip ? &clip : nullptr),
              c.ok);
    if (!c.ok) {
      // On refusal only the empty area is checked; the other expected columns apply to accepted
      // rows.
      EXPECT_EQ(w * h, 0);
      continue;
    }
    EXPECT_EQ(std::vector<int>({dl, dt, w, h, sl, st}),
              std::vector<int>({c.rdl, c.rdt, c.rw, c.rh, c.rsl, c.rst}));
  }
}

TEST(Bitmap, AccessorViewsTheSourceBuffer) {
  Owned b = Filled(QZ_FMT_RGB, 4, 2);
  CQZ_BitmapAccessor view(b.get());
  ASSERT_NE(view.GetBitmap(), nullptr);
  // The view holds the same pixels, not a copy, so the source bitmap has to outlive it.
  EXPECT_EQ(view.GetBitmap()->GetBuffer(), b->GetBuffer());
  EXPECT_EQ(view.GetBitmap()->GetPixel(3, 1), b->GetPixel(3, 1));
}

}  // namespace

namespace {

TEST(Bitmap, TransferAlphaMaskAndDownSampledRows) {
  CQZ_Bitmap bits;
  ASSERT_TRUE(bits.Create(4, 1, QZ_FMT_1BPP));
  bits.GetWritableScanline(0)[0] = 0x50;  // 0 1 0 1
  CQZ_Bitmap rgb;
  ASSERT_TRUE(rgb.Create(6, 1, QZ_FMT_RGB));
  rgb.Clear(0xFF112233);
  // Four columns starting at 3 would end at 7, but the target is 6 wide, so the fourth source
  // pixel is dropped.
  ASSERT_TRUE(rgb.TransferBitmap(3, 0, 4, 1, &bits, 0, 0));  // converted, cut at the edge
  EXPECT_EQ(rgb.GetPixel(2, 0), 0xFF112233u);
  EXPECT_EQ(rgb.GetPixel(3, 0), 0xFF000000u);
  EXPECT_EQ(rgb.GetPixel(4, 0), 0xFFFFFFFFu);
  EXPECT_EQ(rgb.GetPixel(5, 0), 0xFF000000u);

  Owned argb = Filled(QZ_FMT_ARGB, 5, 3);
  const CQZ_RectI clip = {1, 1, 4, 3};
  Owned alpha(argb->CloneAlphaMask(&clip));
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->GetFormat(), QZ_FMT_MASK8);
  // The clip starts at (1, 1), so pixel (2, 1) of the mask is source pixel (3, 2).
  EXPECT_EQ(alpha->GetPixel(2, 1), argb->GetPixel(3, 2) & 0xFF000000);
  EXPECT_EQ(rgb.CloneAlphaMask(nullptr), nullptr);

  CQZ_Bitmap indexed;
  ASSERT_TRUE(indexed.Create(4, 1, QZ_FMT_8BPP));
  ASSERT_TRUE(indexed.SetPaletteEntry(3, 0xFF0A0B0C));
  indexed.GetWritableScanline(0)[0] = 3;
  uint8_t row[3 * 8] = {};
  indexed.DownSampleScanline(0, row, 24, 8, true, 0, 8);  // 8 wide, mirrored
  EXPECT_EQ(row[21], 0x0C);                               // pixel 0 lands last, as B, G, R
  EXPECT_EQ(row[22], 0x0B);
  EXPECT_EQ(row[23], 0x0A);
  // Four source pixels stretched to eight make each one two wide, so source pixel 0 also fills the
  // position before the last, bytes 18 to 20.
  EXPECT_EQ(row[18], 0x0C);
}

}  // namespace
