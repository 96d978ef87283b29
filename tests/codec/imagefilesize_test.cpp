// The pixel size read from image file headers: files Pillow writes in each
// form, headers that declare sizes far beyond their data, and headers that
// are cut short or declare nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "codec/qz_imagefilesize.h"
#include "tests/codec/pillow_oracle.h"

namespace {

QZ_FileReadAt ReaderOf(const Bytes& file) {
  return [&file](uint64_t offset, uint8_t* out, size_t size) -> size_t {
    if (offset >= file.size()) return 0;
    const size_t n = std::min<size_t>(size, size_t(file.size() - offset));
    std::memcpy(out, file.data() + offset, n);
    return n;
  };
}

bool SizeOf(const Bytes& file, int64_t* w, int64_t* h) {
  return QZ_ReadImageFileSize(ReaderOf(file), w, h);
}

void Put32Be(Bytes* b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b->push_back(uint8_t(v >> s));
}

// A PNG signature and IHDR chunk only: a size with no pixels behind it.
Bytes PngHeader(uint32_t w, uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Put32Be(&b, 13);
  for (char c : std::string("IHDR")) b.push_back(uint8_t(c));
  Put32Be(&b, w);
  Put32Be(&b, h);
  for (int i = 0; i < 9; ++i) b.push_back(0);
  return b;
}

}  // namespace

TEST(ImageFileSize, FilesWrittenByPillowInEveryForm) {
  const struct {
    const char* name;
    const char* save;
  } kForms[] = {
      {"a.bmp", "im.save('a.bmp')"},
      {"a.png", "im.save('a.png')"},
      {"a.jpg", "im.save('a.jpg', quality=80)"},
      {"p.jpg", "im.save('p.jpg', progressive=True, exif=b'Exif\\0\\0' + bytes(3000))"},
      {"a.gif", "im.save('a.gif')"},
      {"a.tif", "im.save('a.tif')"},
      {"b.tif", "im.save('b.tif', compression='tiff_lzw')"},
      {"a.ico", "im.save('a.ico', sizes=[(37, 21), (16, 16)])"},
  };
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.name);
    ASSERT_TRUE(RunPillow(std::string("im = Image.new('RGB', (37, 21), (200, 10, 10))\n") +
                          form.save));
    const Bytes file = ReadFileBytes(OraclePath(form.name));
    int64_t w = 0, h = 0;
    ASSERT_TRUE(SizeOf(file, &w, &h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);
  }
}

TEST(ImageFileSize, HeadersDeclaringHugeSizesAreReadWithoutTheirPixels) {
  int64_t w = 0, h = 0;
  ASSERT_TRUE(SizeOf(PngHeader(100000, 90000), &w, &h));
  EXPECT_EQ(w * h, int64_t(100000) * 90000);
  // An icon whose directory says 256 x 256 but whose PNG image is larger.
  Bytes icon = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  const Bytes png = PngHeader(40000, 30000);
  icon.insert(icon.end(), png.begin(), png.end());
  ASSERT_TRUE(SizeOf(icon, &w, &h));
  EXPECT_EQ(w, 40000);
  EXPECT_EQ(h, 30000);
  // A bottom-up and a top-down bitmap header.
  for (int32_t height : {300, -300}) {
    Bytes bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    std::memcpy(&bmp[18], "\x10\x27\0\0", 4);  // 10000
    std::memcpy(&bmp[22], &height, 4);
    ASSERT_TRUE(SizeOf(bmp, &w, &h));
    EXPECT_EQ(w, 10000);
    EXPECT_EQ(h, 300);
  }
}

TEST(ImageFileSize, ShortUnknownAndSizelessHeadersGiveNoSize) {
  const Bytes png = PngHeader(10, 10);
  const Bytes cases[] = {
      {},
      Bytes(png.begin(), png.begin() + 20),
      PngHeader(0, 10),
      {'%', 'P', 'D', 'F', '-', '1', '.', '7'},
      // A JPEG whose scan starts before any frame header.
      {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0, 0},
      // A JPEG segment whose length is below its own two bytes.
      {0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0, 0},
      // A TIFF whose first directory lies beyond the file.
      {'I', 'I', '*', 0, 0xFF, 0xFF, 0, 0},
  };
  for (const Bytes& file : cases) {
    int64_t w = -1, h = -1;
    EXPECT_FALSE(SizeOf(file, &w, &h)) << file.size();
  }
}
