#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/cqz_memorymanager.h"
#include "codec/cqz_codecregistry.h"
#include "codec/fax/cqz_faxmodule.h"
#include "codec/icc/cqz_iccmodule.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/object/pdf_streamfilters.h"
#include "render/ge/cqz_bitmap.h"
#include "render/pdfrender/cpdf_imagesource.h"
#include "tests/codec/codec_test_support.h"
#include "tests/pdf/page/content_test_support.h"
#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

// The engine root with the codecs and the page module (stock colour spaces).
class ImageSource : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
    root->SetCodecRegistry(registry_);
    root->InitPageModule();
  }
  void TearDown() override {
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
  }

  // A source over an image of the dictionary entries and the data; null
  // when it does not load.
  std::unique_ptr<CPDF_ImageSource> Load(const std::string& entries, const std::string& data,
                                         CPDF_ImageSource** mask = nullptr,
                                         int32_t* matte = nullptr) {
    stream_.reset(content_test::NewStream(data, "<< " + entries + " >>"));
    std::unique_ptr<CPDF_ImageSource> source(new CPDF_ImageSource);
    if (!source->Load(nullptr, static_cast<CPDF_Stream*>(stream_.get()), mask, matte))
      return nullptr;
    return source;
  }

  pdf_test::ObjectPtr stream_;
  CQZ_CodecRegistry* registry_ = nullptr;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += char(v);
  return bytes;
}

TEST_F(ImageSource, RefusesWhatItCannotDecode) {
  const char* cases[] = {
      "/Width 70000 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
      "/Width 1 /Height 0 /ColorSpace /DeviceGray /BitsPerComponent 8",
      "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 3",
      "/Width 1 /Height 1 /ColorSpace /NoSuchSpace /BitsPerComponent 8",
      "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /NoSuchDecode",
  };
  for (const char* entries : cases) EXPECT_EQ(Load(entries, "\x80"), nullptr) << entries;
}

struct FormatCase {
  const char* entries;
  std::string data;
  int format;
  bool has_palette;
  std::string row0;  // the first row's bytes as returned
};

TEST_F(ImageSource, FormatsPalettesAndRows) {
  const FormatCase cases[] = {
      // 8-bit gray with the default decode: the gray ramp, bytes as they are.
      {"/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", Bytes({0x10, 0xF0}),
       QZ_FMT_8BPP, false, Bytes({0x10, 0xF0})},
      {"/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]",
       Bytes({0x10, 0xF0}), QZ_FMT_8BPP, true, Bytes({0x10, 0xF0})},
      {"/Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]",
       Bytes({0xA5}), QZ_FMT_1BPP, true, Bytes({0xA5})},
      // Stencil masks: a 0 sample paints under the default decode.
      {"/Width 8 /Height 1 /ImageMask true", Bytes({0xA5}), QZ_FMT_MASK1, false, Bytes({0x5A})},
      {"/Width 8 /Height 1 /ImageMask true /Decode [1 0]", Bytes({0xA5}), QZ_FMT_MASK1, false,
       Bytes({0xA5})},
      // No colour space and no JPEG 2000 data: a stencil mask.
      {"/Width 8 /Height 1", Bytes({0xFF}), QZ_FMT_MASK1, false, Bytes({0x00})},
      // RGB to B, G, R.
      {"/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", Bytes({1, 2, 3}),
       QZ_FMT_RGB, false, Bytes({3, 2, 1})},
      // 2-bit RGB: 6 bits per pixel, indices with red in the lowest bits.
      {"/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 2", Bytes({0xC0}), QZ_FMT_8BPP,
       true, Bytes({0x03})},
      // A colour key makes BGRA: pixels inside every range are transparent.
      {"/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 10 0 10 0 10]",
       Bytes({5, 5, 5, 200, 5, 5}), QZ_FMT_ARGB, false, Bytes({5, 5, 5, 0, 5, 5, 200, 0xFF})},
      // Rows the data does not hold come out white.
      {"/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", Bytes({0x10}), QZ_FMT_8BPP,
       false, Bytes({0xFF, 0xFF})},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.entries);
    std::unique_ptr<CPDF_ImageSource> source = Load(c.entries, c.data);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetFormat(), c.format);
    EXPECT_EQ(source->GetPalette() != nullptr, c.has_palette);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source->GetScanline(0)), c.row0.size()),
              c.row0);
  }
}

TEST_F(ImageSource, PaletteColours) {
  std::unique_ptr<CPDF_ImageSource> inverted =
      Load("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]", "\x00");
  ASSERT_NE(inverted, nullptr);
  EXPECT_EQ(inverted->GetPaletteEntry(0), 0xFFFFFFFFu);
  EXPECT_EQ(inverted->GetPaletteEntry(255), 0xFF000000u);

  std::unique_ptr<CPDF_ImageSource> bits =
      Load("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0]", "\x00");
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->GetPaletteEntry(0), 0xFFFFFFFFu);
  EXPECT_EQ(bits->GetPaletteEntry(1), 0xFF000000u);

  std::unique_ptr<CPDF_ImageSource> rgb2 =
      Load("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 2", "\x00");
  ASSERT_NE(rgb2, nullptr);
  EXPECT_EQ(rgb2->GetPaletteEntry(0x03), 0xFFFF0000u);  // red in the lowest two bits
  EXPECT_EQ(rgb2->GetPaletteEntry(0x0C), 0xFF00FF00u);
  EXPECT_EQ(rgb2->GetPaletteEntry(0x30), 0xFF0000FFu);
}

// The largest single request to the memory manager while it lives.
class LargestRequest {
 public:
  LargestRequest() {
    manager_->observer = &observer_;
    largest_ = 0;
  }
  ~LargestRequest() { manager_->observer = previous_; }
  size_t size() const { return largest_; }

 private:
  static void OnAlloc(CQZ_MemoryManager*, void*, size_t size, uint32_t) {
    if (size > largest_) largest_ = size;
  }
  static void OnAllocDebug(CQZ_MemoryManager* m, void* r, size_t size, uint32_t f, const char*,
                           int) {
    OnAlloc(m, r, size, f);
  }
  static void OnRealloc(CQZ_MemoryManager* m, void*, void* r, size_t size, uint32_t f) {
    OnAlloc(m, r, size, f);
  }
  static void OnFree(CQZ_MemoryManager*, void*, uint32_t) {}
  static inline size_t largest_ = 0;
  CQZ_MemoryManager* manager_ = QZ_GetMemoryManager();
  CQZ_MemoryObserver* previous_ = manager_->observer;
  CQZ_MemoryObserver observer_ = {OnAlloc, OnAllocDebug, OnRealloc, nullptr, OnFree};
};

TEST_F(ImageSource, Jbig2ImagesOfFewBytesMakeNoLargeBitmap) {
  for (const char* entries :
       {"/Width 65535 /Height 65535 /ImageMask true /Filter /JBIG2Decode",
        "/Width 65535 /Height 40000 /ColorSpace /DeviceGray /BitsPerComponent 1 "
        "/Filter /JBIG2Decode"}) {
    LargestRequest largest;
    EXPECT_EQ(Load(entries, std::string("\x00\x00\x00\x01\x30\x00", 6)), nullptr) << entries;
    EXPECT_LT(largest.size(), size_t(1) << 20) << entries;
  }
}

TEST_F(ImageSource, FlateRowsAndDownSampling) {
  const std::string rows = Bytes({0, 50, 100, 150, 200, 250});  // 3 x 2 gray
  uint8_t* encoded = nullptr;
  uint32_t encoded_size = 0;
  ASSERT_GT(PDF_FlateEncode(reinterpret_cast<const uint8_t*>(rows.data()), uint32_t(rows.size()),
                            encoded, encoded_size),
            0);
  std::string data(reinterpret_cast<const char*>(encoded), encoded_size);
  QZ_Free(encoded);
  std::unique_ptr<CPDF_ImageSource> source = Load(
      "/Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode", data);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetScanline(1)[2], 250);
  // Every other pixel of row 1 at six pixels wide, mirrored, as BGR.
  uint8_t out[9] = {};
  source->DownSampleScanline(1, out, 24, 6, true, 0, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 9),
            Bytes({250, 250, 250, 250, 250, 250, 200, 200, 200}));
}

// A gray JPEG of the size, black above row split, white from it on.
std::string GrayJpeg(int width, int height, int split) {
  std::string rows;
  for (int y = 0; y < height; ++y) rows.append(size_t(width), y < split ? '\x00' : '\xFF');
  return render_harness::EncodeJpeg(reinterpret_cast<const uint8_t*>(rows.data()), width, height,
                                    8);
}

// Two white rows of 8 pixels in Group 4.
std::string WhiteFaxRows() {
  const uint8_t white[2] = {0xFF, 0xFF};
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  CQZ_FaxModule* fax = CPDF_ModuleManager::Get()->GetFaxModule();
  if (!fax || !fax->EncodeG4(white, 8, 2, 1, encoded, size)) return std::string();
  std::string data(reinterpret_cast<const char*>(encoded), size);
  QZ_FreeEx(encoded, 0);
  return data;
}

// The dictionary's size is the image's: a decoder with more rows gives the
// first ones, one with fewer leaves the rest white, at full and at reduced
// size alike.
TEST_F(ImageSource, DecodersOfAnotherHeightDrawTheRowsTheyHave) {
  const std::string gray = "/Width 16 /ColorSpace /DeviceGray /BitsPerComponent 8 ";
  const struct {
    const char* what;
    std::string entries;
    std::string data;
    int row;
    int value;  // of the row's pixel drawn one byte deep
  } cases[] = {
      {"a JPEG taller than the dictionary", gray + "/Height 16 /Filter /DCTDecode",
       GrayJpeg(16, 32, 16), 15, 0},
      {"a JPEG shorter than the dictionary", gray + "/Height 32 /Filter /DCTDecode",
       GrayJpeg(16, 16, 16), 20, 0xFF},
      {"a fax with fewer Rows",
       "/Width 8 /Height 4 /ImageMask true /Filter /CCITTFaxDecode "
       "/DecodeParms << /K -1 /Columns 8 /Rows 2 >>",
       WhiteFaxRows(), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.data.empty());
    std::unique_ptr<CPDF_ImageSource> source = Load(c.entries, c.data);
    ASSERT_NE(source, nullptr);
    const int full_height = source->GetHeight();
    for (int reduced = 0; reduced < 2; ++reduced) {
      if (reduced) source->SetDownSampleSize(2, 2);
      EXPECT_EQ(source->GetHeight(), full_height);
      uint8_t pixel = 0x80;
      source->DownSampleScanline(c.row, &pixel, 8, 1, false, 0, 1);
      EXPECT_NEAR(pixel, c.value, 0x30) << (reduced ? "reduced" : "full size");
    }
  }
}

// Drawn 16 pixels wide, a row of 65535 colours converts 16 of them: a tenth
// of the time of the whole row is a wide margin over the ratio expected
// (thousands), and fails when the whole row is converted either way.
TEST_F(ImageSource, DownSamplingAWideRowConvertsThePixelsItDraws) {
  // 16 pixels drawn from a row of 65,535 through the converting road.
  const int width = 65535;
  std::unique_ptr<CPDF_ImageSource> source =
      Load("/Width " + std::to_string(width) +
               " /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [0 1 0 1 0 0.5]",
           std::string(size_t(width) * 3, '\x40'));
  ASSERT_NE(source, nullptr);
  uint8_t out[16 * 3] = {};
  source->DownSampleScanline(0, out, 24, 16, false, 0, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i * 3], 32) << i;  // blue 0x40 under half range
}

// The ICC module counting the colours it converts.
class CountingIccModule : public CQZ_IccModule {
 public:
  void TranslateColor(CQZ_IccTransform* transform, const float* src, float* dest) override {
    ++converted;
    CQZ_IccModule::TranslateColor(transform, src, dest);
  }
  void TranslateScanline(CQZ_IccTransform* transform, uint8_t* dest, const uint8_t* src,
                         int32_t pixels) override {
    converted += pixels;
    CQZ_IccModule::TranslateScanline(transform, dest, src, pixels);
  }
  int64_t converted = 0;
};

// A profiled CMYK image of 20,000 x 700 pixels with a Decode array, over the
// size the renderer draws through the source's own down-sampled rows, drawn
// 20 x 7 pixels large on a page: the colour of each source pixel drawn is
// converted once, never the 20,000 of a row for its 20.
TEST_F(ImageSource, AnImageDrawnSmallConvertsOnlyThePixelsItDraws) {
  auto* counting = new CountingIccModule;
  delete registry_->iccModule;
  registry_->iccModule = counting;
  std::ifstream file(PW_CMYK_PROFILE, std::ios::binary);
  const std::string profile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(profile.empty()) << PW_CMYK_PROFILE;
  const int width = 20000, height = 700;
  std::string data;
  {
    const std::string rows(size_t(width) * height * 4, '\x40');
    uint8_t* encoded = nullptr;
    uint32_t encoded_size = 0;
    ASSERT_GT(PDF_FlateEncode(reinterpret_cast<const uint8_t*>(rows.data()),
                              uint32_t(rows.size()), encoded, encoded_size),
              0);
    data.assign(reinterpret_cast<const char*>(encoded), encoded_size);
    QZ_Free(encoded);
  }
  CPDF_Stream* image = content_test::NewStream(
      data, "<< /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                std::to_string(height) +
                " /BitsPerComponent 8 /Filter /FlateDecode /Decode [0 1 0 1 0 1 0 0.5] >>");
  CPDF_Array* space = new CPDF_Array;
  space->AddName("ICCBased");
  space->Add(content_test::NewStream(profile, "<< /N 4 >>"));
  image->GetStreamDict()->SetAt("ColorSpace", space);
  pdf_test::ObjectPtr dict(pdf_test::Parse("<< /MediaBox [0 0 20 7] /Resources << /XObject << >> >> >>"));
  dict->GetDict()->GetDict("Resources")->GetDict("XObject")->SetAt("Im", image);
  dict->GetDict()->SetAt("Contents", content_test::NewStream("q 20 0 0 7 0 0 cm /Im Do Q"));
  CPDF_Document document(nullptr);  // the profile's and the image's records
  CPDF_DocumentResourceLoader loader(&document);
  CPDF_Page page;
  page.Load(&document, dict->GetDict(), false, &loader);
  page.ParseContent(nullptr);
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(render_harness::RenderPage(page, 72, &bitmap));
  EXPECT_GT(counting->converted, 0);
  EXPECT_LE(counting->converted, 20 * 7) << "colours converted for 140 pixels drawn";
}

TEST_F(ImageSource, DownSamplingAppliesTheRealDecode) {
  // Both roads take the Decode array as it is, not as an inversion.
  const struct {
    const char* entries;
    std::string data;
    std::string bgr;  // the two pixels as B, G, R
  } cases[] = {
      {"/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [0.2 0.6]", Bytes({0, 255}),
       Bytes({51, 51, 51, 153, 153, 153})},
      {"/ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [0.6 0.2]", Bytes({0x40}),
       Bytes({153, 153, 153, 51, 51, 51})},
      {"/ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [0 1 1 0 0 0.5]",
       Bytes({255, 0, 255, 0, 255, 0}), Bytes({127, 255, 255, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    std::unique_ptr<CPDF_ImageSource> source =
        Load(std::string("/Width 2 /Height 1 ") + c.entries, c.data);
    ASSERT_NE(source, nullptr);
    uint8_t out[6] = {};
    source->DownSampleScanline(0, out, 24, 2, false, 0, 2);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], uint8_t(c.bgr[i]), 1) << i;
  }
}

TEST_F(ImageSource, SoftMasksWithTheirMatte) {
  std::string smask_dict =
      "<< /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [1 1 1] >>";
  stream_.reset(content_test::NewStream(
      "\x01\x02\x03", "<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
  CPDF_Stream* image = static_cast<CPDF_Stream*>(stream_.get());
  image->GetStreamDict()->SetAt("SMask", content_test::NewStream("\x80", smask_dict));
  CPDF_ImageSource source;
  CPDF_ImageSource* mask = nullptr;
  int32_t matte = 0;
  ASSERT_TRUE(source.Load(nullptr, image, &mask, &matte));
  std::unique_ptr<CPDF_ImageSource> owned(mask);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetFormat(), QZ_FMT_8BPP);
  EXPECT_EQ(mask->GetScanline(0)[0], 0x80);
  EXPECT_EQ(matte, 0xFFFFFF);

  std::unique_ptr<CPDF_ImageSource> plain =
      Load("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", "\x01\x02\x03", &mask,
           &matte);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(mask, nullptr);
  EXPECT_EQ(matte, PDF_NO_MATTE);
}

TEST_F(ImageSource, JpegTwoThousandImagesDecodeWhole) {
  std::vector<uint8_t> file = ReadFixture("jpx_rgb.jp2");
  Pnm expected = ParsePnm(ReadFixture("jpx_rgb_expected.ppm"));
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(expected.channels, 3);
  std::string data(file.begin(), file.end());
  const std::string size =
      "/Width " + std::to_string(expected.width) + " /Height " + std::to_string(expected.height);
  // With DeviceRGB the samples are taken as they are; without a colour
  // space the file's own colours apply: both give B, G, R rows.
  for (const std::string& space :
       {std::string("/ColorSpace /DeviceRGB /BitsPerComponent 8"), std::string()}) {
    SCOPED_TRACE(space);
    std::unique_ptr<CPDF_ImageSource> source =
        Load(size + " " + space + " /Filter /JPXDecode", data);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetFormat(), QZ_FMT_RGB);
    EXPECT_EQ(source->GetColorSpace(), nullptr);
    for (int y : {0, expected.height - 1}) {
      const uint8_t* row = source->GetScanline(y);
      for (int x : {0, expected.width / 2, expected.width - 1}) {
        const uint8_t* rgb = &expected.pixels[(size_t(y) * expected.width + x) * 3];
        EXPECT_EQ(row[x * 3], rgb[2]) << x << ", " << y;
        EXPECT_EQ(row[x * 3 + 1], rgb[1]) << x << ", " << y;
        EXPECT_EQ(row[x * 3 + 2], rgb[0]) << x << ", " << y;
      }
    }
  }
  // The colour space must take every channel.
  EXPECT_EQ(Load(size + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /JPXDecode", data),
            nullptr);
  // A dictionary wider than the codestream would have its rows read past
  // their end.
  const std::string wider = "/Width " + std::to_string(expected.width + 1) + " /Height " +
                            std::to_string(expected.height);
  EXPECT_EQ(Load(wider + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /JPXDecode", data),
            nullptr);
}

// A code-stream with one component more than the colour space holds the
// image's opacity besides its colours: the colours are drawn (the SMask, not
// that channel, masks them). 16-bit samples read as their high bytes.
TEST_F(ImageSource, JpegTwoThousandOpacityBesideTheColourSpaceIsLeftOut) {
  const std::vector<uint8_t> gray_alpha = ReadFixture("jpx_gray_alpha16.jp2");
  const std::vector<uint8_t> rgba = ReadFixture("jpx_rgba.jp2");
  const std::vector<uint8_t> planes = ReadFixture("jpx_rgba_expected.raw");  // 33 x 21, 4 planes
  ASSERT_FALSE(gray_alpha.empty());
  ASSERT_FALSE(rgba.empty());
  ASSERT_EQ(planes.size(), size_t(33 * 21 * 4));

  std::unique_ptr<CPDF_ImageSource> gray =
      Load("/Width 4 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 16 /Filter /JPXDecode "
           "/SMask 9 0 R",
           std::string(gray_alpha.begin(), gray_alpha.end()));
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->GetFormat(), QZ_FMT_8BPP);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gray->GetScanline(0)), 4),
            Bytes({0x00, 0x55, 0xAA, 0xFF}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gray->GetScanline(1)), 4),
            Bytes({0xFF, 0xAA, 0x55, 0x00}));

  std::unique_ptr<CPDF_ImageSource> colour =
      Load("/Width 33 /Height 21 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /JPXDecode",
           std::string(rgba.begin(), rgba.end()));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetFormat(), QZ_FMT_RGB);
  for (int y : {0, 20}) {
    const uint8_t* row = colour->GetScanline(y);
    for (int x : {0, 16, 32}) {
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(row[x * 3 + 2 - c], planes[size_t(c) * 33 * 21 + size_t(y) * 33 + x])
            << x << ", " << y << ", channel " << c;
    }
  }
}

// With SMaskInData the opacity component is the image's soft mask, with a
// colour space or without one; without it, or with an SMask of the
// dictionary, the data gives no mask.
TEST_F(ImageSource, JpegTwoThousandOpacityIsTheSoftMaskWithSMaskInData) {
  const std::vector<uint8_t> gray_alpha = ReadFixture("jpx_gray_alpha16.jp2");
  const std::vector<uint8_t> rgba = ReadFixture("jpx_rgba.jp2");
  const std::vector<uint8_t> planes = ReadFixture("jpx_rgba_expected.raw");
  ASSERT_EQ(planes.size(), size_t(33 * 21 * 4));
  const std::string gray_space = " /ColorSpace /DeviceGray /BitsPerComponent 16";
  struct Case {
    std::string entries;
    bool masked;
  } cases[] = {
      {gray_space + " /SMaskInData 1", true},
      {" /SMaskInData 1", true},
      {gray_space, false},
      {gray_space + " /SMaskInData 0", false},
      {gray_space + " /SMaskInData 1 /SMask 9 0 R", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    CPDF_ImageSource* mask = nullptr;
    std::unique_ptr<CPDF_ImageSource> source =
        Load("/Width 4 /Height 2 /Filter /JPXDecode" + c.entries,
             std::string(gray_alpha.begin(), gray_alpha.end()), &mask);
    std::unique_ptr<CPDF_ImageSource> owned(mask);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(mask != nullptr, c.masked);
    if (!mask) continue;
    EXPECT_EQ(mask->GetFormat(), QZ_FMT_8BPP);
    for (int y : {0, 1})
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(mask->GetScanline(y)), 4),
                Bytes({0xFF, 0xFF, 0x00, 0x00}));
  }
  CPDF_ImageSource* mask = nullptr;
  std::unique_ptr<CPDF_ImageSource> colour =
      Load("/Width 33 /Height 21 /Filter /JPXDecode /SMaskInData 1",
           std::string(rgba.begin(), rgba.end()), &mask);
  std::unique_ptr<CPDF_ImageSource> owned(mask);
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(mask, nullptr);
  for (int y : {0, 20})
    for (int x : {0, 16, 32})
      EXPECT_EQ(mask->GetScanline(y)[x], planes[size_t(3) * 33 * 21 + size_t(y) * 33 + x]);
}

}  // namespace
