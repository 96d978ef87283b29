#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "codec/cqz_scanlinedecoder.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/pdf_streamfilters.h"
#include "pdf/page/cpdf_document.h"
#include "render/pdfrender/cpdf_imagesource.h"
#include "render/pdfrender/cpdf_pagerendercache.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using content_test::ContentPage;
using render_test::Canvas;
using render_test::Near;

// A 2 x 2 RGB image: red, green on top; blue, white below.
const char kQuadrants[] = "\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF";
const char kRgb2x2[] =
    "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
    "/BitsPerComponent 8";

class ImageRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
    root->SetCodecRegistry(registry_);
    root->InitPageModule();
    ASSERT_TRUE(PDF_InitRenderModule());
  }
  void TearDown() override {
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
  }

  // A page that draws the image XObject /Im1 with the content.
  std::unique_ptr<ContentPage> ImagePage(const std::string& content, const std::string& data,
                                         const std::string& dict, CPDF_Stream* smask = nullptr) {
    std::unique_ptr<ContentPage> page(new ContentPage(content, "<< /XObject << >> >>"));
    CPDF_Stream* image = content_test::NewStream(data, "<< " + dict + " >>");
    if (smask) image->GetStreamDict()->SetAt("SMask", smask);
    page->dict()->GetDict("Resources")->GetDict("XObject")->SetAt("Im1", image);
    page->Reparse();
    return page;
  }

 private:
  CQZ_CodecRegistry* registry_ = nullptr;
};

TEST_F(ImageRendering, ImagesFillTheirUnitSquare) {
  std::unique_ptr<ContentPage> page =
      ImagePage("q 100 0 0 100 50 50 cm /Im1 Do Q", std::string(kQuadrants, 12), kRgb2x2);
  ASSERT_EQ(page->page().CountObjects(), 1);
  Canvas canvas;
  render_test::RenderPage(page->page(), canvas);
  EXPECT_TRUE(Near(canvas.At(60, 140), 0xFF0000, 8));  // top left
  EXPECT_TRUE(Near(canvas.At(140, 140), 0x00FF00, 8));
  EXPECT_TRUE(Near(canvas.At(60, 60), 0x0000FF, 8));
  EXPECT_TRUE(Near(canvas.At(140, 60), 0xFFFFFF, 8));
  EXPECT_TRUE(Near(canvas.At(40, 40), 0xFFFFFF));
  EXPECT_TRUE(Near(canvas.At(30, 100), 0xFFFFFF));

  // Turned a quarter: the top left quadrant goes to the top right.
  std::unique_ptr<ContentPage> turned =
      ImagePage("q 0 -100 100 0 50 150 cm /Im1 Do Q", std::string(kQuadrants, 12), kRgb2x2);
  Canvas turned_canvas;
  render_test::RenderPage(turned->page(), turned_canvas);
  EXPECT_TRUE(Near(turned_canvas.At(140, 140), 0xFF0000, 8));
  EXPECT_TRUE(Near(turned_canvas.At(60, 140), 0x0000FF, 8));
}

TEST_F(ImageRendering, StencilMasksPaintTheFillColour) {
  // Two pixels: the first (0 bit) painted, the second not.
  std::unique_ptr<ContentPage> page =
      ImagePage("1 0 0 rg q 100 0 0 50 50 50 cm /Im1 Do Q", "\x40",
                "/Subtype /Image /Width 2 /Height 1 /ImageMask true");
  Canvas canvas;
  render_test::RenderPage(page->page(), canvas);
  EXPECT_TRUE(Near(canvas.At(70, 75), 0xFF0000, 8));
  EXPECT_TRUE(Near(canvas.At(130, 75), 0xFFFFFF, 8));
}

TEST_F(ImageRendering, SoftMasksAndOpacity) {
  // A red pixel under a soft mask of 128; a second drawing at half opacity.
  std::unique_ptr<ContentPage> page =
      ImagePage("q 50 0 0 50 20 20 cm /Im1 Do Q q /GS0 gs 50 0 0 50 120 120 cm /Im1 Do Q",
                std::string("\xFF\x00\x00", 3),
                "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                content_test::NewStream("\x80",
                                        "<< /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 8 >>"));
  page->resources()->SetAt("ExtGState", pdf_test::Parse("<< /GS0 << /ca 0.5 >> >>").release());
  page->Reparse();
  Canvas canvas;
  render_test::RenderPage(page->page(), canvas);
  EXPECT_TRUE(Near(canvas.At(45, 45), 0xFF7F7F, 4));
  EXPECT_TRUE(Near(canvas.At(145, 145), 0xFFBFBF, 4));  // both halve: a quarter red
}

TEST_F(ImageRendering, ColourModeWhiteKeepsTheShape) {
  std::unique_ptr<ContentPage> page =
      ImagePage("q 100 0 0 100 50 50 cm /Im1 Do Q", std::string(kQuadrants, 12), kRgb2x2);
  CPDF_RenderOptions white;
  white.color_mode = PDF_RENDER_COLOR_WHITE;
  Canvas canvas;
  canvas.bitmap()->Clear(0xFF000000);
  render_test::RenderPage(page->page(), canvas, &white);
  EXPECT_TRUE(Near(canvas.At(60, 60), 0xFFFFFF));
  EXPECT_TRUE(Near(canvas.At(40, 40), 0x000000));
  // A translucent image covers what lies below with the grey of its opacity.
  std::unique_ptr<ContentPage> half =
      ImagePage("/GS0 gs q 100 0 0 100 50 50 cm /Im1 Do Q", std::string(kQuadrants, 12), kRgb2x2);
  half->resources()->SetAt("ExtGState", pdf_test::Parse("<< /GS0 << /ca 0.5 >> >>").release());
  half->Reparse();
  Canvas red;
  red.bitmap()->Clear(0xFFFF0000);
  render_test::RenderPage(half->page(), red, &white);
  EXPECT_TRUE(Near(red.At(60, 60), 0x808080, 2));
  EXPECT_TRUE(Near(red.At(40, 40), 0xFF0000));
}

class HideAll : public IPDF_OCChecker {
 public:
  int32_t CheckOCG(const CPDF_Dictionary*) override { return 0; }
};

TEST_F(ImageRendering, HiddenImagesAndProgressiveDrawing) {
  std::unique_ptr<ContentPage> page =
      ImagePage("q 100 0 0 100 50 50 cm /Im1 Do Q", std::string(kQuadrants, 12),
                std::string(kRgb2x2) + " /OC << /Type /OCG >>");
  HideAll hide;
  CPDF_RenderOptions options;
  options.oc_checker = &hide;
  Canvas hidden;
  render_test::RenderPage(page->page(), hidden, &options);
  EXPECT_TRUE(Near(hidden.At(60, 60), 0xFFFFFF));

  Canvas shown;
  CPDF_RenderContext context;
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(page->page());
  context.AppendLayer(&page->page(), &matrix);
  CPDF_ProgressiveRenderer renderer;
  renderer.Start(&context, shown.device(), nullptr, nullptr);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kDone);
  EXPECT_TRUE(Near(shown.At(60, 60), 0x0000FF, 8));
}

TEST_F(ImageRendering, PagesKeepDecodedImagesUntilReset) {
  std::unique_ptr<ContentPage> parsed =
      ImagePage("q 100 0 0 100 50 50 cm /Im1 Do Q", std::string(kQuadrants, 12), kRgb2x2);
  CPDF_Page page;
  page.Load(nullptr, parsed->dict(), true, &parsed->loader());
  page.ParseContent(nullptr);
  CPDF_PageRenderCache* cache = page.GetRenderCache();
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(page.CountObjects(), 1);
  CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(page.GetObjectList().GetHead());
  const CPDF_Stream* stream = static_cast<CPDF_ImageObject*>(object)->image->GetStream();
  auto render = [&](uint32_t expected_lower_left) {
    Canvas canvas;
    render_test::RenderPage(page, canvas);
    EXPECT_TRUE(Near(canvas.At(60, 60), expected_lower_left, 8));
  };
  render(0x0000FF);
  EXPECT_EQ(cache->CountEntries(), 1);
  const CQZ_BitmapSource *first, *again, *mask;
  int32_t matte;
  cache->GetCachedBitmap(stream, first, mask, matte);  // a second fetch makes the copy
  cache->ReleaseCachedBitmap(stream);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<const CQZ_Bitmap*>(first), nullptr);
  EXPECT_EQ(first->GetFormat(), QZ_FMT_RGB);
  render(0x0000FF);  // drawn again from the same decoded copy
  cache->GetCachedBitmap(stream, again, mask, matte);
  cache->ReleaseCachedBitmap(stream);
  EXPECT_EQ(again, first);
  EXPECT_EQ(cache->CountEntries(), 1);

  // An edited image shows at once; forgetting it decodes the stream again.
  CQZ_Bitmap green;
  ASSERT_TRUE(green.Create(1, 1, QZ_FMT_RGB));
  green.Clear(0xFF00FF00);
  cache->ResetBitmap(stream, &green);
  render(0x00FF00);
  cache->ResetBitmap(stream, nullptr);
  render(0x0000FF);
  cache->ClearAll();
  EXPECT_EQ(cache->CountEntries(), 0);
}

TEST_F(ImageRendering, DecodedCopiesFitTheBudgetOfTheLargestOutput) {
  // 36 MB decoded: above the budget before any output is known.
  constexpr int kSide = 6000;
  std::unique_ptr<ContentPage> parsed =
      ImagePage("q 100 0 0 100 50 50 cm /Im1 Do Q", std::string(size_t(kSide) * kSide, '\x80'),
                "/Subtype /Image /Width 6000 /Height 6000 /ColorSpace /DeviceGray "
                "/BitsPerComponent 8");
  CPDF_Page page;
  page.Load(nullptr, parsed->dict(), true, &parsed->loader());
  page.ParseContent(nullptr);
  CPDF_PageRenderCache* cache = page.GetRenderCache();
  ASSERT_NE(cache, nullptr);
  const CPDF_Stream* stream = static_cast<CPDF_ImageObject*>(CPDF_PageObjectHolder::GetObjectAt(
                                                                 page.GetObjectList().GetHead()))
                                  ->image->GetStream();
  const CQZ_BitmapSource *image, *mask;
  int32_t matte;
  auto fetch = [&](bool release) {
    cache->GetCachedBitmap(stream, image, mask, matte);
    const bool copied = image && dynamic_cast<const CQZ_Bitmap*>(image) != nullptr;
    if (release) cache->ReleaseCachedBitmap(stream);
    return copied;
  };
  EXPECT_FALSE(fetch(true));  // decoded on demand
  EXPECT_FALSE(fetch(true));  // and still: beyond the budget

  cache->ClearAll();
  cache->FollowOutput(int64_t(20) << 20);
  cache->FollowOutput(1000);   // a smaller output later keeps the larger budget
  EXPECT_FALSE(fetch(false));  // drawn once: no copy
  const CQZ_BitmapSource* held = image;
  EXPECT_FALSE(fetch(true));  // a drawing inside the first keeps what the first holds
  EXPECT_EQ(image, held);
  cache->ReleaseCachedBitmap(stream);
  EXPECT_TRUE(fetch(true));  // drawn again: the decoded copy
  const CQZ_BitmapSource* copy = image;
  EXPECT_TRUE(fetch(true));
  EXPECT_EQ(image, copy);
}

// A kSide x kSide baseline JPEG, red left of the middle and blue right.
constexpr int kJpegSide = 256;
std::string HalvesJpeg() {
  std::string rows;
  for (int y = 0; y < kJpegSide; ++y)
    for (int x = 0; x < kJpegSide; ++x)
      rows.append(x < kJpegSide / 2 ? "\x00\x00\xFF" : "\xFF\x00\x00", 3);  // BGR
  return render_harness::EncodeJpeg(reinterpret_cast<const uint8_t*>(rows.data()), kJpegSide,
                                    kJpegSide);
}

// A page of the render cache drawing /Im1 with the content.
struct CachedImagePage {
  CachedImagePage(std::unique_ptr<ContentPage> parsed) : parsed(std::move(parsed)) {
    page.Load(nullptr, this->parsed->dict(), true, &this->parsed->loader());
    page.ParseContent(nullptr);
  }
  const CPDF_Stream* Stream() {
    return static_cast<CPDF_ImageObject*>(
               CPDF_PageObjectHolder::GetObjectAt(page.GetObjectList().GetHead()))
        ->image->GetStream();
  }
  // The cached image's size as the last drawing left it.
  std::pair<int, int> CachedSize() {
    const CQZ_BitmapSource *image, *mask;
    int32_t matte;
    CPDF_PageRenderCache* cache = page.GetRenderCache();
    cache->GetCachedBitmap(Stream(), image, mask, matte);
    const std::pair<int, int> size =
        image ? std::make_pair(image->GetWidth(), image->GetHeight()) : std::make_pair(0, 0);
    cache->ReleaseCachedBitmap(Stream());
    return size;
  }
  // Every byte of the image's data after the first two is overwritten, so
  // that decoding it again gives other rows.
  void SpoilData() {
    const CPDF_Stream* stream = Stream();
    std::memset(const_cast<uint8_t*>(stream->GetData()) + 2, 0x5A, stream->GetSize() - 2);
  }
  std::unique_ptr<ContentPage> parsed;
  CPDF_Page page;
};

TEST_F(ImageRendering, JpegImagesDecodeAtTheSizeTheyAreDrawn) {
  const std::string jpeg = HalvesJpeg();
  ASSERT_FALSE(jpeg.empty());
  const std::string dict =
      "/Subtype /Image /Width 256 /Height 256 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      "/Filter /DCTDecode";
  // Sizes drawn and the decoded size they take: 1/8, 1/4, 1/2 and whole.
  const struct {
    int drawn, decoded;
  } cases[] = {{30, 32}, {64, 64}, {100, 128}, {150, 256}, {20, 32}};
  for (const auto& c : cases) {
    const std::string side = std::to_string(c.drawn);
    CachedImagePage cached(
        ImagePage("q " + side + " 0 0 " + side + " 10 10 cm /Im1 Do Q", jpeg, dict));
    Canvas canvas;
    render_test::RenderPage(cached.page, canvas);
    EXPECT_TRUE(Near(canvas.At(12, 12), 0xFF0000, 24)) << c.drawn;
    EXPECT_TRUE(Near(canvas.At(8 + c.drawn, 12), 0x0000FF, 24)) << c.drawn;
    EXPECT_EQ(cached.CachedSize(), std::make_pair(c.decoded, c.decoded)) << c.drawn;
  }
  // One page drawn small, then large: the large drawing has every row, and
  // keeps them for the next drawing (its decoded copy).
  CachedImagePage cached(ImagePage("q 30 0 0 30 10 10 cm /Im1 Do Q", jpeg, dict));
  const int64_t passes = CQZ_ScanlineDecoder::CountDecodePasses();
  Canvas small;
  render_test::RenderPage(cached.page, small);
  ASSERT_EQ(cached.CachedSize(), std::make_pair(32, 32));
  const CQZ_BitmapSource *image, *mask;
  int32_t matte;
  CPDF_PageRenderCache* cache = cached.page.GetRenderCache();
  cache->GetCachedBitmap(cached.Stream(), image, mask, matte);
  ASSERT_NE(image, nullptr);
  image->SetDownSampleSize(kJpegSide, kJpegSide);
  EXPECT_EQ(image->GetWidth(), kJpegSide);
  for (int y = 0; y < kJpegSide; ++y) image->GetScanline(y);
  EXPECT_GT(image->GetScanline(kJpegSide - 1)[3 * (kJpegSide - 1)], 0xF0);  // blue, as BGR
  cache->ReleaseCachedBitmap(cached.Stream());
  cache->GetCachedBitmap(cached.Stream(), image, mask, matte);
  EXPECT_NE(dynamic_cast<const CQZ_Bitmap*>(image), nullptr);
  cache->ReleaseCachedBitmap(cached.Stream());
  EXPECT_EQ(CQZ_ScanlineDecoder::CountDecodePasses() - passes, 2);  // small, then whole
}

TEST_F(ImageRendering, RepaintsDrawWhatTheFirstPaintDecoded) {
  const std::string jpeg = HalvesJpeg();
  ASSERT_FALSE(jpeg.empty());
  const std::string gray(size_t(100) * 100, '\x40');
  uint8_t* encoded = nullptr;
  uint32_t encoded_size = 0;
  ASSERT_GT(PDF_FlateEncode(reinterpret_cast<const uint8_t*>(gray.data()), uint32_t(gray.size()),
                            encoded, encoded_size),
            0);
  const std::string flate(reinterpret_cast<const char*>(encoded), encoded_size);
  QZ_Free(encoded);
  // A flate image drawn whole and a JPEG drawn at a reduced size, each
  // painted three times with its data spoilt after the first paint.
  const struct {
    const char* content;
    std::string data, dict;
    uint32_t colour;
  } cases[] = {
      {"q 100 0 0 100 50 50 cm /Im1 Do Q", flate,
       "/Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8 "
       "/Filter /FlateDecode",
       0x404040},
      {"q 30 0 0 30 50 50 cm /Im1 Do Q", jpeg,
       "/Subtype /Image /Width 256 /Height 256 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
       "/Filter /DCTDecode",
       0xFF0000},
  };
  for (const auto& c : cases) {
    CachedImagePage cached(ImagePage(c.content, c.data, c.dict));
    for (int paint = 0; paint < 3; ++paint) {
      Canvas canvas;
      render_test::RenderPage(cached.page, canvas);
      EXPECT_TRUE(Near(canvas.At(52, 52), c.colour, 24)) << c.dict << " paint " << paint;
      if (paint == 0) cached.SpoilData();
    }
  }
}

// A side x side gray image of one value, flate-encoded.
CPDF_Stream* GrayImage(int side, uint8_t gray) {
  const std::string rows(size_t(side) * side, char(gray));
  uint8_t* encoded = nullptr;
  uint32_t encoded_size = 0;
  if (PDF_FlateEncode(reinterpret_cast<const uint8_t*>(rows.data()), uint32_t(rows.size()), encoded,
                      encoded_size) <= 0)
    return nullptr;
  const std::string size = std::to_string(side);
  CPDF_Stream* image = content_test::NewStream(
      std::string(reinterpret_cast<const char*>(encoded), encoded_size),
      "<< /Subtype /Image /Width " + size + " /Height " + size +
          " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode >>");
  QZ_Free(encoded);
  return image;
}

// A page drawing the gray images /Im0, /Im1... side by side.
std::unique_ptr<ContentPage> GrayImagesPage(int side, const std::vector<uint8_t>& grays) {
  std::string content;
  for (size_t i = 0; i < grays.size(); ++i) {
    content +=
        "q 40 0 0 40 " + std::to_string(10 + 45 * i) + " 10 cm /Im" + std::to_string(i) + " Do Q ";
  }
  std::unique_ptr<ContentPage> parsed(new ContentPage(content, "<< /XObject << >> >>"));
  for (size_t i = 0; i < grays.size(); ++i) {
    parsed->dict()
        ->GetDict("Resources")
        ->GetDict("XObject")
        ->SetAt(("Im" + std::to_string(i)).c_str(), GrayImage(side, grays[i]));
  }
  parsed->Reparse();
  return parsed;
}

TEST_F(ImageRendering, ImagesBeyondTheBudgetAreLetGoOnceDrawn) {
  // Four 3000 x 3000 gray images, 9 MB each decoded: three fit the budget of
  // a small output; drawing the fourth lets the least recently drawn go.
  const std::vector<uint8_t> grays = {0x20, 0x60, 0xA0, 0xE0};
  CachedImagePage cached(GrayImagesPage(3000, grays));
  CPDF_PageRenderCache* cache = cached.page.GetRenderCache();
  for (int paint = 0; paint < 2; ++paint) {
    Canvas canvas;
    render_test::RenderPage(cached.page, canvas);
    for (int i = 0; i < 4; ++i) {
      const uint32_t gray = grays[i];
      EXPECT_TRUE(Near(canvas.At(30 + 45 * i, 30), gray << 16 | gray << 8 | gray, 8))
          << "image " << i << " paint " << paint;
    }
    EXPECT_EQ(cache->CountEntries(), 4);
    EXPECT_EQ(cache->CountHeldImages(), 3);
  }
}

TEST_F(ImageRendering, PagesKeepTheirImagesWithinOneTotal) {
  // Room for one 9 MB image in all: a second page keeps its image only once
  // the first page has let go of its own.
  CPDF_ImageCacheTotal& total = PDF_GetImageCacheTotal();
  const int64_t limit = total.limit;
  total.limit = int64_t(12) << 20;
  auto first = std::make_unique<CachedImagePage>(GrayImagesPage(3000, {0x40}));
  CachedImagePage second(GrayImagesPage(3000, {0x80}));
  // The page painted, and the images it holds afterwards.
  auto paint = [](CachedImagePage& page, uint32_t gray) {
    Canvas canvas;
    render_test::RenderPage(page.page, canvas);
    EXPECT_TRUE(Near(canvas.At(30, 30), gray << 16 | gray << 8 | gray, 8));
    return page.page.GetRenderCache()->CountHeldImages();
  };
  EXPECT_EQ(paint(*first, 0x40), 1);
  EXPECT_EQ(paint(second, 0x80), 0);
  EXPECT_EQ(first->page.GetRenderCache()->CountHeldImages(), 1);
  EXPECT_LE(total.used.load(), total.limit);
  first.reset();
  EXPECT_EQ(paint(second, 0x80), 1);
  total.limit = limit;
}

// A page of one 300-dpi colour A4 scan (26 MB decoded), flate or JPEG (the
// JPEG drawn small, so decoded at a reduced scale), painted ten times: the
// scan is decoded once.
TEST_F(ImageRendering, ScansAreDecodedOnceOverRepaints) {
  constexpr int kWidth = 2480, kHeight = 3508;
  std::string rows;
  rows.reserve(size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      rows.append(x < kWidth / 2 ? "\x00\x00\xFF" : "\xFF\x00\x00", 3);
  const std::string jpeg =
      render_harness::EncodeJpeg(reinterpret_cast<const uint8_t*>(rows.data()), kWidth, kHeight);
  ASSERT_FALSE(jpeg.empty());
  // The same halves as RGB rows for the flate image.
  for (size_t i = 0; i < rows.size(); i += 3) std::swap(rows[i], rows[i + 2]);
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  ASSERT_GT(PDF_FlateEncode(reinterpret_cast<const uint8_t*>(rows.data()), uint32_t(rows.size()),
                            encoded, size),
            0);
  const std::string flate(reinterpret_cast<const char*>(encoded), size);
  QZ_Free(encoded);
  const std::string dict =
      "/Subtype /Image /Width 2480 /Height 3508 /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
  const struct {
    std::string data, filter;
  } cases[] = {{flate, "/Filter /FlateDecode"}, {jpeg, "/Filter /DCTDecode"}};
  for (const auto& c : cases) {
    CachedImagePage cached(ImagePage("q 100 0 0 140 20 20 cm /Im1 Do Q", c.data, dict + c.filter));
    const int64_t passes = CQZ_ScanlineDecoder::CountDecodePasses();
    for (int paint = 0; paint < 10; ++paint) {
      Canvas canvas;
      render_test::RenderPage(cached.page, canvas);
      EXPECT_TRUE(Near(canvas.At(25, 100), 0xFF0000, 24)) << c.filter << " paint " << paint;
      EXPECT_TRUE(Near(canvas.At(115, 100), 0x0000FF, 24)) << c.filter << " paint " << paint;
    }
    EXPECT_EQ(CQZ_ScanlineDecoder::CountDecodePasses() - passes, 1) << c.filter;
  }
}

TEST_F(ImageRendering, TransferFunctionsMapImagePixels) {
  std::unique_ptr<ContentPage> page =
      ImagePage("/GS0 gs q 100 0 0 100 50 50 cm /Im1 Do Q", std::string(kQuadrants, 12), kRgb2x2);
  page->resources()->SetAt(
      "ExtGState", pdf_test::Parse("<< /GS0 << /TR << /FunctionType 2 /Domain [0 1] /C0 [1] "
                                   "/C1 [0] /N 1 >> >> >>")
                       .release());
  page->Reparse();
  CPDF_Document document(nullptr);
  CPDF_RenderContext context;
  context.Create(&document, nullptr, nullptr);
  Canvas canvas;
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(page->page());
  context.DrawObjectList(canvas.device(), &page->page(), &matrix, nullptr);
  EXPECT_TRUE(Near(canvas.At(60, 60), 0xFFFF00, 8));   // blue inverted
  EXPECT_TRUE(Near(canvas.At(140, 60), 0x000000, 8));  // white inverted
  EXPECT_TRUE(Near(canvas.At(30, 30), 0xFFFFFF));      // the page stays
}

}  // namespace
