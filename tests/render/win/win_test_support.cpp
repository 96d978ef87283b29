/*
 * Lets one scene be drawn by two drivers and compared. The graphics module is started with or
 * without GDI+, a memory page gives GDI a bitmap whose bytes can be read back, and the comparison
 * walks a reference bitmap against that page. The codec registry is shared through one global, so
 * StartModule and StopModule work on a single module at a time.
 */
#include "win_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "codec/cqz_codecregistry.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_bitmap.h"
#include "render/win/cqz_winplatformdata.h"

namespace win_test {

namespace {
CQZ_CodecRegistry* g_codecs = nullptr;
}

bool StartModule(bool with_gdiplus) {
  // Makes a restart possible; StopModule takes the module down before the registry it was given.
  StopModule();
  g_codecs = CQZ_CodecRegistry::Create();
  CQZ_WinPlatformData* platform =
      QZ_CreateWinPlatformData(with_gdiplus ? nullptr : L"C:\\nowhere\\GDIPLUS.DLL");
  const bool loaded = platform && platform->m_gdiplus.IsAvailable();
  if (!CQZ_GraphicsModule::Create(platform)) return false;
  CQZ_GraphicsModule::Get()->SetCodecRegistry(g_codecs);
  // Also false when GDI+ loaded though it was not wanted. The module is running by then, so
  // StopModule is still due.
  return loaded == with_gdiplus;
}

void StopModule() {
  CQZ_GraphicsModule::Destroy();
  CQZ_CodecRegistry::Destroy(g_codecs);
  g_codecs = nullptr;
}

MemoryPage::MemoryPage(int width, int height) : width_(width), height_(height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory, which Pixel relies on.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<uint8_t*>(bits);
  old_ = SelectObject(dc_, bitmap_);
  // The section starts zeroed, that is black, while Compare takes white as bare paper.
  RECT all = {0, 0, width, height};
  ::FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

MemoryPage::~MemoryPage() {
  // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

uint32_t MemoryPage::Pixel(int x, int y) const {
  // GDI may batch its drawing; the bits are current only after a flush.
  GdiFlush();
  // Rows are padded to 4 bytes: a width of 5 takes 15 bytes, rounded up to 16.
  const int pitch = (width_ * 3 + 3) / 4 * 4;
  const uint8_t* p = bits_ + size_t(y) * pitch + size_t(x) * 3;
  return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

namespace {

// Largest difference of the three colour channels, alpha ignored: 0x102030 against 0x10A030 gives
// 128, which Compare still accepts.
int ChannelDistance(uint32_t p, uint32_t q) {
  int diff = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    diff = std::max(diff, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
  }
  return diff;
}

}  // namespace

Difference Compare(const CQZ_Bitmap& reference, const MemoryPage& page, int width, int height) {
  Difference d;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = reference.GetPixel(x, y);
      d.inked += (p & 0xFFFFFF) != 0xFFFFFF;
      // An edge one pixel off is no mismatch: some neighbour agrees.
      bool close = false;
      for (int dy = -1; dy <= 1 && !close; ++dy) {
        for (int dx = -1; dx <= 1 && !close; ++dx) {
          const int nx = x + dx, ny = y + dy;
          close = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                  ChannelDistance(p, page.Pixel(nx, ny)) <= 128;
        }
      }
      // Counts only if none of the up to nine page pixels is close, so a lone stray dot on white
      // goes unnoticed.
      d.mismatched += !close;
    }
  }
  return d;
}

void DumpPages(const CQZ_Bitmap& reference, const MemoryPage& page, int width, int height,
               const char* name) {
  const char* folder = getenv("PW_DUMP_PAGES");
  if (!folder) return;
  const std::string path = std::string(folder) + "/" + name + ".ppm";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return;
  fprintf(file, "P6\n%d %d\n255\n", width * 2, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 2; ++x) {
      // Right half is the page: with width 200, x 250 reads its column 50.
      const uint32_t p = x < width ? reference.GetPixel(x, y) : page.Pixel(x - width, y);
      const uint8_t rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
      fwrite(rgb, 1, 3, file);
    }
  }
  fclose(file);
}

}  // namespace win_test
