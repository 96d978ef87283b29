// Bitmaps to and from BITMAPINFO headers, DIBs, GDI bitmaps and files.
#include "render/win/qz_dibinterop.h"

#include <cstring>
#include <memory>
#include <vector>

#include "render/ge/cqz_bitmap.h"
#include "support/win_gtest.h"
#include "win_test_support.h"

using namespace win_test;

namespace {

// Red steps by 20 per column and green by 40 per row, so each pixel has its own colour and a
// swapped row, column or channel shows up in a comparison. The values fit a byte up to 13 columns
// and 7 rows; a larger pattern would need smaller steps.
std::unique_ptr<CQZ_Bitmap> Pattern(int width, int height, int format) {
  auto bitmap = std::make_unique<CQZ_Bitmap>();
  EXPECT_TRUE(bitmap->Create(width, height, format));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, QZ_ARGB(255, x * 20, y * 40, 7));
  }
  return bitmap;
}

TEST(DibInterop, BitmapInfoOfEachFormat) {
  struct Case {
    int format;
    int bytes;
    uint32_t last_entry;
  } cases[] = {
      {QZ_FMT_RGB, 40, 0},
      {QZ_FMT_ARGB, 40, 0},
      {QZ_FMT_8BPP, 1064, 0x00FFFFFF},
      {QZ_FMT_1BPP, 48, 0x00FFFFFF},
      {QZ_FMT_MASK8, 1064, 0x00FFFFFF},
  };
  // The expected sizes are the 40-byte header plus four bytes per colour: 40 + 256 * 4 = 1064 for
  // the 8-bit formats, 40 + 2 * 4 = 48 for 1 bit, and the bare header where there is no palette.
  for (const Case& c : cases) {
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(10, 5, c.format));
    QZ_BitmapInfo info;
    EXPECT_EQ(QZ_BuildBitmapInfo(&bitmap, &info), c.bytes) << c.format;
    EXPECT_EQ(info.header.biWidth, 10);
    // A negative height marks the rows as top-down, the order in which the bitmap keeps its
    // scanlines.
    EXPECT_EQ(info.header.biHeight, -5);
    EXPECT_EQ(info.header.biBitCount, QZ_FormatBpp(c.format));
    // Gives 256, 2 or 0 entries; with 0 there is no last colour to look at.
    const int entries = (c.bytes - 40) / 4;
    if (entries) {
      uint32_t last;
      std::memcpy(&last, &info.colors[entries - 1], 4);
      EXPECT_EQ(last, c.last_entry) << c.format;
    }
  }
}

TEST(DibInterop, DIBsOfEveryOrientationAndTheirLimits) {
  // Three 24-bit rows of 2 pixels (pitch 8), row r filled with r + 1.
  std::vector<uint8_t> rows(24);
  // Two 24-bit pixels take 6 bytes and DIB rows are padded to a multiple of four, so the last 2
  // bytes of each 8 stay zero.
  for (int r = 0; r < 3; ++r) std::memset(&rows[size_t(r) * 8], r + 1, 6);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::unique_ptr<CQZ_Bitmap> bottom_up(QZ_DIBToBitmap(&info, sizeof(info), rows.data(), 24));
  ASSERT_TRUE(bottom_up);
  EXPECT_EQ(bottom_up->GetScanline(0)[0], 3) << "bottom-up rows come out top first";
  // Byte 5 is the last one before the padding, and the 1 comes from the first row in memory, which
  // is the bottom one while the height is positive.
  EXPECT_EQ(bottom_up->GetScanline(2)[5], 1);
  info.bmiHeader.biHeight = -3;
  std::unique_ptr<CQZ_Bitmap> top_down(QZ_DIBToBitmap(&info, sizeof(info), rows.data(), 24));
  ASSERT_TRUE(top_down);
  EXPECT_EQ(top_down->GetScanline(0)[0], 1);
  // Three rows of 8 bytes need 24, so a buffer one byte short is already refused.
  EXPECT_EQ(QZ_DIBToBitmap(&info, sizeof(info), rows.data(), 23), nullptr) << "rows cut short";
  info.bmiHeader.biCompression = BI_RLE8;
  EXPECT_EQ(QZ_DIBToBitmap(&info, sizeof(info), rows.data(), 24), nullptr) << "compressed";
  // A row of 1 << 30 pixels at 3 bytes is 3221225472 bytes, more than a signed 32-bit integer
  // holds even before it is multiplied by the rows, so the size must be rejected without wrapping
  // to something small.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1 << 30, 1 << 20, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(QZ_DIBToBitmap(&info, sizeof(info), rows.data(), 24), nullptr) << "a hostile size";

  // An 8-bit DIB with a two-entry table: the rest of the palette is black.
  struct {
    // The colour table has to follow the header directly, which is why both sit in one struct
    // whose whole size, 40 + 8 bytes, is passed as the size of the info.
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } indexed = {{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0},
               {{10, 20, 30, 0}, {40, 50, 60, 0}}};
  // Index 2 lies past the two colours given, yet it must still have a palette entry to refer to.
  const uint8_t pixels[4] = {0, 1, 2, 1};
  std::unique_ptr<CQZ_Bitmap> paletted(
      QZ_DIBToBitmap(reinterpret_cast<BITMAPINFO*>(&indexed), sizeof(indexed), pixels, 4));
  ASSERT_TRUE(paletted);
  // RGBQUAD stores blue, green, red, so {40, 50, 60} becomes red 3C, green 32 and blue 28, with
  // alpha set to FF.
  EXPECT_EQ(paletted->GetPaletteEntry(1), 0xFF3C3228u);
  EXPECT_EQ(paletted->GetPaletteEntry(2), 0xFF000000u);
}

TEST(DibInterop, GdiBitmapsRoundTrip) {
  HDC screen = GetDC(nullptr);
  // Seven 24-bit pixels are 21 bytes, not a multiple of four, so the round trip also covers row
  // padding.
  auto original = Pattern(7, 5, QZ_FMT_RGB);
  HBITMAP handle = QZ_BitmapToHBITMAP(original.get(), screen);
  ASSERT_NE(handle, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(QZ_GetBitmapSize(handle, &width, &height));
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 5);
  // Read back without a device context here and with the screen's below, so both ways of calling
  // are covered.
  std::unique_ptr<CQZ_Bitmap> back(QZ_HBITMAPToBitmap(nullptr, handle));
  ASSERT_TRUE(back);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) ASSERT_EQ(back->GetPixel(x, y), original->GetPixel(x, y));
  }
  DeleteObject(handle);
  // A 16-bit device-dependent bitmap comes back as 24-bit of its size.
  HBITMAP deep = CreateBitmap(9, 4, 1, 16, nullptr);
  std::unique_ptr<CQZ_Bitmap> converted(QZ_HBITMAPToBitmap(screen, deep));
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->GetFormat(), QZ_FMT_RGB);
  EXPECT_EQ(converted->GetWidth(), 9);
  EXPECT_EQ(converted->GetHeight(), 4);
  DeleteObject(deep);
  // A context from GetDC is given back with ReleaseDC, not DeleteDC.
  ReleaseDC(nullptr, screen);
}

// A Windows bitmap file written from a DIB loads the same with and without
// GDI+; what only GDI+ reads needs it.
TEST(DibInterop, BitmapFilesWithAndWithoutGdiplus) {
  auto original = Pattern(6, 3, QZ_FMT_RGB);
  QZ_BitmapInfo info;
  QZ_BuildBitmapInfo(original.get(), &info);
  info.header.biHeight = 3;  // files keep their rows bottom-up
  // Bitmap files pad each row to four bytes, so 6 * 3 = 18 bytes of pixels become 20. Whole
  // pitches are written below, which relies on the bitmap padding its rows the same way.
  const DWORD image = DWORD(original->GetPitch() * 3);
  BITMAPFILEHEADER file = {0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + 40 + image), 0, 0,
                           DWORD(sizeof(BITMAPFILEHEADER) + 40)};
  WCHAR folder[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // With 0 as the number, this call picks an unused name and also creates the empty file, which
  // CREATE_ALWAYS then replaces.
  GetTempFileNameW(folder, L"pw", 0, path);
  HANDLE out = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(out, &file, sizeof(file), &written, nullptr);
  WriteFile(out, &info.header, 40, &written, nullptr);
  // The last row goes first, to agree with the positive height set above.
  for (int y = 2; y >= 0; --y) {
    WriteFile(out, original->GetScanline(y), DWORD(original->GetPitch()), &written, nullptr);
  }
  CloseHandle(out);
  for (bool gdiplus : {false, true}) {
    ASSERT_TRUE(StartModule(gdiplus));
    std::unique_ptr<CQZ_Bitmap> loaded(QZ_LoadBitmapFile(path));
    ASSERT_TRUE(loaded) << gdiplus;
    EXPECT_EQ(loaded->GetWidth(), 6);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 6; ++x) {
        // Alpha is masked out because only the colours have to agree, whichever path loaded the
        // file.
        ASSERT_EQ(loaded->GetPixel(x, y) & 0xFFFFFF, original->GetPixel(x, y) & 0xFFFFFF)
            << gdiplus << " " << x << "," << y;
      }
    }
    EXPECT_EQ(QZ_LoadBitmapFile(L"C:\\nowhere\\none.bmp"), nullptr);
    // The limit is held against the header's 6 x 3 before any decoding.
    bool tooLarge = true;
    // The flag starts out true, so a load that fits has to clear it. A limit of exactly 6 * 3 = 18
    // pixels is still allowed; 17 is refused and sets the flag.
    std::unique_ptr<CQZ_Bitmap> fits(QZ_LoadBitmapFile(path, 18, &tooLarge));
    EXPECT_TRUE(fits && !tooLarge) << gdiplus;
    EXPECT_EQ(QZ_LoadBitmapFile(path, 17, &tooLarge), nullptr);
    EXPECT_TRUE(tooLarge) << gdiplus;
  }
  StopModule();
  DeleteFileW(path);
}

}  // namespace
