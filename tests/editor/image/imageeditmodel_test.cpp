// The image editor's model: undo records of the working bitmap, delete and
// fill, the pixel-command tail, paste placement; the DIB and BMP bytes it
// exchanges; and the view arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "codec/bmp/qz_dib.h"
#include "editor/image/ckwe_imageeditmodel.h"
#include "editor/image/kwe_dib.h"
#include "editor/image/kwe_imageview.h"
#include "editor/shell/document/ckwe_undoitem.h"
#include "image_test_support.h"

namespace {

// A model over a w x h image of one colour.
std::unique_ptr<CKWE_ImageEditModel> MakeModel(int w, int h, Bgr fill = {200, 100, 50}) {
  std::unique_ptr<CKWE_ImageEditModel> model(new CKWE_ImageEditModel);
  auto layer = MakeLayer(w, h, fill);
  std::unique_ptr<CQZ_Bitmap> bitmap(layer->bitmap);
  layer->bitmap = nullptr;
  EXPECT_EQ(KWE_LOAD_OK, model->LoadLayers(std::move(bitmap)));
  return model;
}

TEST(ImageEditModel, UndoAndRedoSwapTheWorkingBitmap) {
  auto model = MakeModel(4, 3);
  ASSERT_TRUE(model->PushUndo());
  Put(*model->Working(), 1, 1, {1, 2, 3});
  model->CommitStroke();
  ASSERT_TRUE(model->PushUndo());
  Put(*model->Working(), 2, 2, {4, 5, 6});
  model->CommitStroke();

  ASSERT_TRUE(model->UndoStep());
  EXPECT_EQ((Bgr{200, 100, 50}), Get(*model->Working(), 2, 2));
  EXPECT_EQ((Bgr{1, 2, 3}), Get(*model->Working(), 1, 1));
  // The stroke copies follow, so the next stroke starts from the undone state.
  EXPECT_EQ((Bgr{200, 100, 50}), Get(*model->StrokeBase(), 2, 2));
  ASSERT_TRUE(model->UndoStep());
  EXPECT_EQ((Bgr{200, 100, 50}), Get(*model->Working(), 1, 1));
  EXPECT_FALSE(model->UndoStep());

  ASSERT_TRUE(model->RedoStep());
  ASSERT_TRUE(model->RedoStep());
  EXPECT_EQ((Bgr{4, 5, 6}), Get(*model->Working(), 2, 2));
  EXPECT_FALSE(model->RedoStep());
  // A record counts a quarter of the bitmap's bytes plus 10.
  const uint32_t bytes = uint32_t(model->Working()->bitmap->GetPitch()) * 3;
  EXPECT_EQ((bytes + 40) / 4, model->Undo().GetAt(0)->GetSize());
}

TEST(ImageEditModel, UndoAfterPasteDropsTheFloatingPixels) {
  auto model = MakeModel(40, 30);
  auto pasted = MakeLayer(6, 4, {0, 0, 255}, QZ_FMT_ARGB);
  ASSERT_TRUE(model->PushUndo());
  ASSERT_TRUE(model->SetFloatingBitmap(*pasted->bitmap));
  model->CommitStroke();
  KWE_CopiedSelection copied;
  KWE_ViewState view{40, 30, 0, 0, false};
  EXPECT_EQ(KWE_SEL_RECT, model->PlacePastedFloating(&copied, KWE_ITOOL_BRUSH, view, {}));
  // Centred in the window: (40 - 6) / 2, (30 - 4) / 2.
  EXPECT_EQ(17, model->Selection()->X());
  EXPECT_EQ(13, model->Selection()->Y());
  EXPECT_GE(Get(*model->Working(), 18, 14)[2], 254);  // composed at full opacity
  EXPECT_EQ(0, Get(*model->Working(), 18, 14)[0]);
  ASSERT_TRUE(model->UndoStep());
  EXPECT_FALSE(model->HasFloating());
  EXPECT_EQ((Bgr{200, 100, 50}), Get(*model->Working(), 18, 14));
}

TEST(ImageEditModel, APasteOfTheCopiedSizeKeepsTheCopiedShape) {
  auto model = MakeModel(20, 20);
  SelectRect(*model->Selection(), 2, 3, 8, 7);
  KWE_CopiedSelection copied;
  model->RememberCopy(&copied);
  ASSERT_EQ(KWE_SEL_RECT, copied.kind);
  ASSERT_TRUE(copied.mask);
  EXPECT_EQ(6, copied.mask->GetWidth());
  // A bitmap of another size gets a rectangle of its own size.
  auto other = MakeLayer(5, 5, {0, 255, 0}, QZ_FMT_ARGB);
  ASSERT_TRUE(model->SetFloatingBitmap(*other->bitmap));
  model->PlacePastedFloating(&copied, KWE_ITOOL_MARQUEE, {20, 20, 0, 0, false}, {});
  EXPECT_EQ(5, copied.mask->GetWidth());
  EXPECT_EQ(5, copied.rect.Width());
}

TEST(ImageEditModel, ClearWithoutSelectionAsksOrFillsTheWholeImage) {
  auto model = MakeModel(3, 2);
  EXPECT_FALSE(model->ClearSelection(0x0000FF, false));
  EXPECT_EQ((Bgr{200, 100, 50}), Get(*model->Working(), 0, 0));
  // The record pushed before the check stays, as the command keeps it.
  EXPECT_EQ(1, model->Undo().GetCount());
  EXPECT_TRUE(model->ClearSelection(0x0000FF, true));  // red COLORREF
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ((Bgr{0, 0, 255}), Get(*model->Working(), x, y));
}

TEST(ImageEditModel, ClearFillsOnlyTheSelection) {
  auto model = MakeModel(6, 6);
  SelectRect(*model->Selection(), 1, 1, 3, 3);
  EXPECT_TRUE(model->ClearSelection(0xFFFFFF, false));
  EXPECT_EQ((Bgr{255, 255, 255}), Get(*model->Working(), 2, 2));
  EXPECT_EQ((Bgr{200, 100, 50}), Get(*model->Working(), 3, 3));
  ASSERT_TRUE(model->UndoStep());
  EXPECT_EQ((Bgr{200, 100, 50}), Get(*model->Working(), 2, 2));
}

TEST(ImageEditModel, PixelCommandsRunOnTheFloatingLayerWhenOneExists) {
  auto model = MakeModel(8, 8);
  auto opposite = [](CKWE_ImageLayer* layer, CKWE_RasterSelection* sel) { layer->Opposite(sel); };
  ASSERT_TRUE(model->ApplyPixelCommand(opposite, {}));
  EXPECT_EQ((Bgr{55, 155, 205}), Get(*model->Working(), 0, 0));
  EXPECT_EQ((Bgr{55, 155, 205}), Get(*model->StrokeBase(), 0, 0));
  EXPECT_EQ(1, model->modified_);
  ASSERT_TRUE(model->Flip(true, {}));
  EXPECT_EQ(2, model->Undo().GetCount());
}

TEST(ImageEditModel, RefusesImagesBeyondTheLimit) {
  CKWE_ImageEditModel model;
  EXPECT_EQ(KWE_LOAD_TOO_BIG, model.LoadLayers(nullptr));
  EXPECT_FALSE(model.PushUndo());
  EXPECT_FALSE(model.UndoStep());
}

// DIBs.

std::vector<uint8_t> Dib(int32_t w, int32_t h, uint16_t bits, uint32_t colors = 0,
                         size_t pixels = size_t(-1)) {
  const uint32_t table = 4 * (colors ? colors : bits <= 8 ? 1u << bits : 0);
  const size_t rows = size_t(h < 0 ? -int64_t(h) : h);
  const size_t image = pixels == size_t(-1) ? size_t(QZ_DibRowBytes(w, bits)) * rows : pixels;
  std::vector<uint8_t> block(40 + table + image, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&block[at], &v, 4); };
  put32(0, 40);
  put32(4, uint32_t(w));
  put32(8, uint32_t(h));
  block[12] = 1;
  block[14] = uint8_t(bits);
  put32(32, colors);
  return block;
}

TEST(ImageDib, CopiesComeBackUpright) {
  auto layer = MakeLayer(3, 2);
  Put(*layer, 0, 0, {1, 2, 3});  // top left
  Put(*layer, 2, 1, {7, 8, 9});  // bottom right
  const std::vector<uint8_t> dib = KWE_CreateDIBFromLayer(*layer, nullptr, false);
  ASSERT_EQ(40u + 2 * 12, dib.size());
  int32_t height = 0;
  std::memcpy(&height, &dib[8], 4);
  EXPECT_EQ(2, height);  // bottom-up on the clipboard
  std::unique_ptr<CQZ_Bitmap> back(KWE_BitmapFromDIB(dib.data(), dib.size()));
  ASSERT_TRUE(back);
  EXPECT_EQ(QZ_FMT_ARGB, back->GetFormat());
  EXPECT_EQ(0xFF030201u, back->GetPixel(0, 0));
  EXPECT_EQ(0xFF090807u, back->GetPixel(2, 1));
}

TEST(ImageDib, ReadsEachSupportedLayout) {
  // 24-bit top-down: the first row in the block is the top row.
  std::vector<uint8_t> top = Dib(2, -2, 24);
  top[40] = 10;
  std::unique_ptr<CQZ_Bitmap> a(KWE_BitmapFromDIB(top.data(), top.size()));
  ASSERT_TRUE(a);
  EXPECT_EQ(10u, a->GetPixel(0, 0) & 0xFF);
  // 8-bit with a palette: the entry's colour.
  std::vector<uint8_t> indexed = Dib(1, 1, 8, 2);
  indexed[40 + 4] = 0x11;  // entry 1: blue
  indexed[40 + 6] = 0x33;  // entry 1: red
  indexed[40 + 8] = 1;     // the pixel
  std::unique_ptr<CQZ_Bitmap> b(KWE_BitmapFromDIB(indexed.data(), indexed.size()));
  ASSERT_TRUE(b);
  EXPECT_EQ(0xFF330011u, b->GetPixel(0, 0));
  // 32-bit with the fourth byte unused (all 0) is opaque.
  std::vector<uint8_t> rgb32 = Dib(1, 1, 32);
  rgb32[42] = 0x80;
  std::unique_ptr<CQZ_Bitmap> c(KWE_BitmapFromDIB(rgb32.data(), rgb32.size()));
  ASSERT_TRUE(c);
  EXPECT_EQ(0xFF800000u, c->GetPixel(0, 0));
  // 32-bit bit fields with red in the low byte and blue in the third: the
  // masks after a 40-byte header, then inside a V5 header, where the rows
  // follow the header at once. The fourth byte is alpha: after the masks
  // as the byte no colour uses, in the V5 header by its alpha mask.
  const uint32_t masks[] = {0xFF, 0xFF00, 0xFF0000};
  const uint8_t pixel[] = {1, 2, 3, 0x80};
  std::vector<uint8_t> after = Dib(1, 1, 32, 0, 0);
  after[16] = 3;
  after.insert(after.end(), reinterpret_cast<const uint8_t*>(masks),
               reinterpret_cast<const uint8_t*>(masks) + 12);
  after.insert(after.end(), pixel, pixel + 4);
  std::vector<uint8_t> v5 = Dib(1, 1, 32, 0, 0);
  v5.resize(124 + 4, 0);
  v5[0] = 124;
  v5[16] = 3;
  std::memcpy(&v5[40], masks, 12);
  v5[55] = 0xFF;
  std::memcpy(&v5[124], pixel, 4);
  for (const std::vector<uint8_t>* block : {&after, &v5}) {
    std::unique_ptr<CQZ_Bitmap> d(KWE_BitmapFromDIB(block->data(), block->size()));
    ASSERT_TRUE(d) << block->size();
    EXPECT_EQ(0x80010203u, d->GetPixel(0, 0)) << block->size();
  }
}

TEST(ImageDib, RefusesBlocksThatDoNotHoldWhatTheyClaim) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
  };
  std::vector<uint8_t> header_too_big = Dib(2, 2, 24);
  header_too_big[0] = 200;
  std::vector<uint8_t> short_table = Dib(2, 2, 8);
  short_table.resize(60);
  std::vector<uint8_t> compressed = Dib(2, 2, 24);
  compressed[16] = 1;
  std::vector<uint8_t> two_planes = Dib(2, 2, 24);
  two_planes[12] = 2;
  const Case cases[] = {
      {"rows cut short", Dib(4, 4, 24, 0, 20)},
      {"colour table cut short", short_table},
      {"header larger than the block", header_too_big},
      {"side beyond the limit", Dib(KWE_DIB_MAX_SIDE + 1, 1, 24, 0, 0)},
      {"zero width", Dib(0, 1, 24)},
      {"4-bit", Dib(2, 2, 4)},
      {"run-length compressed", compressed},
      {"two planes", two_planes},
      {"too short for a header", std::vector<uint8_t>(12, 0)},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CQZ_Bitmap> bitmap(KWE_BitmapFromDIB(c.block.data(), c.block.size()));
    EXPECT_FALSE(bitmap) << c.name;
  }
}

TEST(ImageDib, ASelectionPastTheLeftEdgeStartsAtColumnZero) {
  auto layer = MakeLayer(6, 4);
  Put(*layer, 0, 1, {9, 9, 9});
  auto sel = MakeSelection(6, 4);
  SelectRect(*sel, 0, 0, 3, 2);
  sel->Move(-2, 0, false);  // bounds now start left of the image
  const std::vector<uint8_t> dib = KWE_CreateDIBFromLayer(*layer, sel.get(), false);
  ASSERT_FALSE(dib.empty());
  int32_t width = 0;
  std::memcpy(&width, &dib[4], 4);
  EXPECT_EQ(1, width);
  std::unique_ptr<CQZ_Bitmap> back(KWE_BitmapFromDIB(dib.data(), dib.size()));
  ASSERT_TRUE(back);
  EXPECT_EQ(0xFF090909u, back->GetPixel(0, 1));
}

TEST(ImageBmp, FileLayoutAndName) {
  auto layer = MakeLayer(3, 2);
  const std::vector<uint8_t> file = KWE_BuildBMPFile(*layer->bitmap);
  ASSERT_EQ(54u + 2 * 12, file.size());
  EXPECT_EQ('B', file[0]);
  EXPECT_EQ('M', file[1]);
  int32_t height = 0;
  std::memcpy(&height, &file[22], 4);
  EXPECT_EQ(-2, height);
  EXPECT_EQ(u"a.bmp", KWE_BMPFileName(u"a"));
  EXPECT_EQ(u"a.BMP", KWE_BMPFileName(u"a.BMP"));
  EXPECT_EQ(u"a.bmp.bmp", KWE_BMPFileName(u"a.bmp.bmp"));
  EXPECT_EQ(u"a.png.bmp", KWE_BMPFileName(u"a.png"));
}

TEST(ImageBmp, SavesTheSelectedPartWithWhiteAround) {
  auto layer = MakeLayer(6, 6, {10, 20, 30});
  auto sel = MakeSelection(6, 6);
  SelectRect(*sel, 1, 1, 4, 3);
  std::unique_ptr<CQZ_Bitmap> part(KWE_BitmapForSave(*layer, sel.get()));
  ASSERT_TRUE(part);
  EXPECT_EQ(3, part->GetWidth());
  EXPECT_EQ(2, part->GetHeight());
  EXPECT_EQ(QZ_FMT_RGB, part->GetFormat());
  std::unique_ptr<CQZ_Bitmap> whole(KWE_BitmapForSave(*layer, nullptr));
  ASSERT_TRUE(whole);
  EXPECT_EQ(6, whole->GetWidth());
}

// View arithmetic.

TEST(ImageView, SmallImagesAreCentredAndLargeOnesScroll) {
  const KWE_AxisLayout small = KWE_LayoutAxis(100, 401);
  EXPECT_FALSE(small.scrolls);
  EXPECT_EQ(-150, small.scroll);
  const KWE_AxisLayout large = KWE_LayoutAxis(500, 400);
  EXPECT_TRUE(large.scrolls);
  EXPECT_EQ(100, large.extent);
  EXPECT_EQ(0, large.scroll);
  // Enlarged: 4 x image plus the client's remainder by 4.
  const KWE_AxisLayout zoomed = KWE_LayoutZoomAxis(50, 403, 0);
  EXPECT_FALSE(zoomed.scrolls);
  EXPECT_EQ((200 + 3 - 403) / 2, zoomed.scroll);
  EXPECT_EQ(40, KWE_LayoutZoomAxis(500, 400, 10).scroll);
}

TEST(ImageView, ZoomSpanFollowsThePointerAndStaysInside) {
  struct Case {
    int image, client, p, start, end;
  } cases[] = {
      {50, 400, 10, 0, 50},     // the whole image fits enlarged
      {500, 400, 20, 0, 100},   // near the start
      {500, 400, 480, 400, 500},  // near the end
      {500, 400, 250, 199, 299},  // around the pointer
  };
  for (const Case& c : cases) {
    int32_t start = -1, end = -1;
    KWE_ZoomSpan(c.image, c.client, c.p, &start, &end);
    EXPECT_EQ(c.start, start) << c.p;
    EXPECT_EQ(c.end, end) << c.p;
  }
  int32_t start = 5, end = 105;
  KWE_ShiftZoomSpan(500, 400, -10, &start, &end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(100, end);
  EXPECT_EQ(0, KWE_ClampScroll(4, -10, 100));
  EXPECT_EQ(100, KWE_ClampScroll(95, 10, 100));
}

}  // namespace
