// The Filter menu's effects, the flips and the channel scaling on small
// images, with values worked from their formulas.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "image_test_support.h"

namespace {

using Filter = std::function<void(CKWE_ImageLayer&, const CKWE_RasterSelection*)>;

// A one-row image of grey levels.
std::unique_ptr<CKWE_ImageLayer> GreyRow(const std::vector<int>& values) {
  // A single row suits only filters that treat each pixel by itself; the neighbourhood ones leave
  // such an image unchanged.
  auto layer = MakeLayer(int(values.size()), 1);
  for (size_t i = 0; i < values.size(); ++i) PutGrey(*layer, int(i), 0, values[i]);
  return layer;
}

std::vector<int> BlueRow(const CKWE_ImageLayer& layer) {
  std::vector<int> row;
  // Channel 0 is blue. One channel is enough where the filter keeps grey pixels grey.
  for (int x = 0; x < layer.Width(); ++x) row.push_back(Get(layer, x, 0)[0]);
  return row;
}

struct ToneCase {
  const char* name;
  Filter filter;
  std::vector<int> in, out;
};

TEST(Filters, ToneCurvesOnGreyLevels) {
  // Dodge is a gamma curve, 255 x (v / 255)^(1 / 2.2), which takes 64 to 136. The vivify values
  // fit 127 + 20 + 1.5 x (v - 127), cut to a byte: 30 gives 1.5 and so 1, 200 gives 256.5 and so
  // 255. Greyen loses one where the weighted sum falls a hair under the whole number and the
  // fraction is dropped. Opposite is 255 - v.
  const ToneCase cases[] = {
      {"dodge",
       [](CKWE_ImageLayer& l, auto s) { l.Dodge(2.2f, s); },
       {0, 1, 64, 128, 255},
       {0, 20, 136, 186, 255}},
      {"vivify",
       [](CKWE_ImageLayer& l, auto s) { l.Vivify(1.5f, 20, s); },
       {0, 29, 30, 127, 200},
       {0, 0, 1, 147, 255}},
      {"greyen keeps white, loses one on some greys",
       [](CKWE_ImageLayer& l, auto s) { l.Greyen(s); },
       {255, 128, 100, 1},
       {255, 127, 100, 0}},
      {"opposite", [](CKWE_ImageLayer& l, auto s) { l.Opposite(s); }, {0, 100, 255}, {255, 155, 0}},
  };
  for (const ToneCase& c : cases) {
    auto layer = GreyRow(c.in);
    c.filter(*layer, nullptr);
    EXPECT_EQ(BlueRow(*layer), c.out) << c.name;
  }
}

TEST(Filters, GreyenWeighsTheChannels) {
  auto layer = MakeLayer(3, 1, {0, 0, 0});
  Put(*layer, 0, 0, {0, 0, 255});
  Put(*layer, 1, 0, {0, 255, 0});
  Put(*layer, 2, 0, {255, 0, 0});
  layer->Greyen(nullptr);
  // The results fit weights of 0.30 red, 0.59 green and 0.11 blue with the fraction dropped: 76.5,
  // 150.45 and 28.05.
  EXPECT_EQ(Get(*layer, 0, 0), (Bgr{76, 76, 76}));
  EXPECT_EQ(Get(*layer, 1, 0), (Bgr{150, 150, 150}));
  EXPECT_EQ(Get(*layer, 2, 0), (Bgr{28, 28, 28}));
}

TEST(Filters, BinarizeSplitsAtMean128) {
  auto layer = MakeLayer(2, 1);
  // The channels sum to 383, a mean of 127.67. It must count as below 128, so the mean may not be
  // rounded up.
  Put(*layer, 0, 0, {127, 128, 128});
  Put(*layer, 1, 0, {128, 128, 128});
  layer->Binarize(nullptr);
  EXPECT_EQ(Get(*layer, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(Get(*layer, 1, 0), (Bgr{255, 255, 255}));
}

TEST(Filters, DeceptiveColorTablesWithAndWithoutSelection) {
  const std::vector<int> blues{20, 40, 80, 100, 140, 170, 200, 240};
  const std::vector<Bgr> plain{{64, 0, 0},     {192, 64, 0},    {64, 128, 0},   {64, 128, 0},
                               {96, 192, 128}, {176, 128, 192}, {64, 192, 255}, {192, 255, 248}};
  const std::vector<Bgr> selected{{64, 0, 0},    {192, 64, 0},    {64, 128, 0},  {64, 0, 128},
                                  {192, 0, 128}, {176, 192, 128}, {192, 255, 0}, {192, 248, 255}};
  auto layer = GreyRow(blues);
  auto twin = GreyRow(blues);
  auto selection = MakeSelection(int(blues.size()), 1);
  // The selection covers the whole row, so both layers have all their pixels filtered. Any
  // difference comes from a selection being passed at all: blues up to 80 agree, and from 100 on
  // the two tables part.
  SelectRect(*selection, 0, 0, int(blues.size()), 1);
  layer->DeceptiveColor(nullptr);
  twin->DeceptiveColor(selection.get());
  for (size_t i = 0; i < blues.size(); ++i) {
    EXPECT_EQ(Get(*layer, int(i), 0), plain[i]) << "b " << blues[i];
    EXPECT_EQ(Get(*twin, int(i), 0), selected[i]) << "b " << blues[i] << " selected";
  }
}

// A 2 x 2 grey image given row by row, filtered, read back.
std::vector<int> TwoByTwo(std::vector<int> v, const Filter& filter) {
  auto layer = MakeLayer(2, 2);
  // Index i sits at column i % 2, row i / 2, so v[3] is the pixel diagonally below v[0].
  for (int i = 0; i < 4; ++i) PutGrey(*layer, i % 2, i / 2, v[i]);
  filter(*layer, nullptr);
  for (int i = 0; i < 4; ++i) v[i] = Get(*layer, i % 2, i / 2)[0];
  return v;
}

TEST(Filters, NeighbourhoodOperationsOnTwoByTwo) {
  const Filter sharpen = [](CKWE_ImageLayer& l, auto s) { l.Sharpen(0.6f, s); };
  const Filter convex = [](CKWE_ImageLayer& l, auto s) { l.Convex(s); };
  const Filter concave = [](CKWE_ImageLayer& l, auto s) { l.Concave(s); };
  const Filter soften = [](CKWE_ImageLayer& l, auto s) { l.Soften(s); };
  // The corner moves away from its diagonal neighbour and is clamped: 250 + 0.6 x (250 - 100) =
  // 340 becomes 255, and 10 + 0.6 x (10 - 200) = -104 becomes 0. The other three have no such
  // neighbour and stay.
  EXPECT_EQ(TwoByTwo({250, 7, 8, 100}, sharpen), (std::vector<int>{255, 7, 8, 100}));
  EXPECT_EQ(TwoByTwo({10, 7, 8, 200}, sharpen), (std::vector<int>{0, 7, 8, 200}));
  // |10 - 200 + 128| = 62 is lifted to 68, then copied into the last row
  // and column.
  EXPECT_EQ(TwoByTwo({10, 7, 8, 200}, convex), (std::vector<int>{68, 68, 68, 68}));
  // Here |200 - 150 + 128| = 178 needs no lifting.
  EXPECT_EQ(TwoByTwo({200, 7, 8, 150}, convex), (std::vector<int>{178, 178, 178, 178}));
  // Concave subtracts the other way round: |10 - 200 + 128| = 62, lifted to 68 as well.
  EXPECT_EQ(TwoByTwo({200, 7, 8, 10}, concave), (std::vector<int>{68, 68, 68, 68}));
  EXPECT_EQ(TwoByTwo({1, 2, 3, 4}, soften), (std::vector<int>{1, 2, 3, 4})) << "corners only";
}

TEST(Filters, SoftenPassesReadEarlierPasses) {
  auto layer = MakeLayer(3, 3);
  const int v[9] = {10, 20, 30, 40, 50, 60, 70, 80, 200};
  for (int i = 0; i < 9; ++i) PutGrey(*layer, i % 3, i / 3, v[i]);
  layer->Soften(nullptr);
  std::vector<int> out;
  for (int i = 0; i < 9; ++i) out.push_back(Get(*layer, i % 3, i / 3)[1]);
  // The top and bottom edges come first, each a mean of six: (10 + 20 + 30 + 40 + 50 + 60) / 6 =
  // 35, and 83 below. The side edges then read those results: (10 + 35 + 40 + 50 + 70 + 83) / 6 =
  // 48, and 76 on the right. The centre comes last and reads all four: 602 / 9 = 66. From the
  // original values it would be 62. Corners are kept.
  EXPECT_EQ(out, (std::vector<int>{10, 35, 30, 48, 66, 76, 70, 83, 200}));
}

TEST(Filters, OneRowAndOneColumnImagesAreLeftAlone) {
  for (auto size : {std::pair<int, int>{5, 1}, std::pair<int, int>{1, 5}}) {
    // On a flat colour Convex and Concave would give 128 wherever they ran, so the surviving 9,
    // 99, 199 shows that they skipped the image.
    auto layer = MakeLayer(size.first, size.second, {9, 99, 199});
    layer->Soften(nullptr);
    layer->Convex(nullptr);
    layer->Concave(nullptr);
    layer->Sharpen(0.6f, nullptr);
    EXPECT_EQ(Get(*layer, 0, 0), (Bgr{9, 99, 199}));
  }
}

TEST(Filters, ChannelScaling) {
  // 3000 percent saturates a byte of 9 or more; smaller bytes follow the
  // formula (1 becomes 30).
  auto layer = GreyRow({0, 9, 201});
  layer->ScaleRed(3000, nullptr);
  layer->ScaleGreen(0, nullptr);
  // 50 percent drops the fraction: 9 becomes 4 and 201 becomes 100.
  layer->ScaleBlue(50, nullptr);
  // A negative percentage changes nothing, so the halved blues must survive it.
  layer->ScaleBlue(-1, nullptr);
  EXPECT_EQ(Get(*layer, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(Get(*layer, 1, 0), (Bgr{4, 0, 255}));
  EXPECT_EQ(Get(*layer, 2, 0), (Bgr{100, 0, 255}));
}

TEST(Filters, SelectionLimitsThePixelsButNotTheFormula) {
  auto whole = MakeLayer(4, 4);
  auto part = MakeLayer(4, 4);
  for (int i = 0; i < 16; ++i) {
    PutGrey(*whole, i % 4, i / 4, i * 15);
    PutGrey(*part, i % 4, i / 4, i * 15);
  }
  auto selection = MakeSelection(4, 4);
  // The right and bottom limits are exclusive, so this selects columns and rows 1 and 2.
  SelectRect(*selection, 1, 1, 3, 3);
  whole->Sharpen(0.6f, nullptr);
  part->Sharpen(0.6f, selection.get());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      // Selected pixels must equal those of the fully filtered image, so the filter still reads
      // neighbours outside the selection. The others keep their starting value, 15 times their
      // index.
      EXPECT_EQ(Get(*part, x, y), inside
                                      ? Get(*whole, x, y)
                                      : (Bgr{(y * 4 + x) * 15, (y * 4 + x) * 15, (y * 4 + x) * 15}))
          << x << "," << y;
    }
  }
}

TEST(Flips, WholeImageAndTheInsidePartOfASelection) {
  auto layer = MakeLayer(2, 4);
  for (int y = 0; y < 4; ++y) PutGrey(*layer, 0, y, y * 10);
  layer->FlipVertical(nullptr);
  EXPECT_EQ(Get(*layer, 0, 0)[0], 30);
  EXPECT_EQ(Get(*layer, 0, 3)[0], 0);

  // A selection of rows 2 to 5 of a 4-row image: only rows 2 and 3 mirror.
  for (int y = 0; y < 4; ++y) PutGrey(*layer, 0, y, y * 10);
  // The selection is cut to the image before the mirror axis is found. Taken over rows 2 to 5, row
  // 2 would pair with row 5, which does not exist.
  auto selection = MakeSelection(2, 4);
  SelectRect(*selection, 0, 2, 2, 6);
  layer->FlipVertical(selection.get());
  EXPECT_EQ(Get(*layer, 0, 0)[0], 0);
  EXPECT_EQ(Get(*layer, 0, 1)[0], 10);
  EXPECT_EQ(Get(*layer, 0, 2)[0], 30);
  EXPECT_EQ(Get(*layer, 0, 3)[0], 20);
}

TEST(Flips, AnUnselectedPartnerLeavesWhiteBehind) {
  auto layer = MakeLayer(3, 1);
  PutGrey(*layer, 0, 0, 10);
  PutGrey(*layer, 1, 0, 20);
  PutGrey(*layer, 2, 0, 30);
  auto selection = MakeSelection(3, 1);
  SelectRect(*selection, 0, 0, 3, 1);
  // Clears only the mask byte, after the rectangle is set, so pixels 0 and 2 are still mirror
  // partners. The 10 moves to column 2, the 30 is lost, and the middle pixel is its own partner.
  selection->Mask()->GetWritableScanline(0)[2] = 0;
  layer->FlipHorizontal(selection.get());
  EXPECT_EQ(Get(*layer, 0, 0)[0], 255) << "the selected place turns white";
  EXPECT_EQ(Get(*layer, 2, 0)[0], 10) << "the unselected place takes the moved pixel";
  EXPECT_EQ(Get(*layer, 1, 0)[0], 20);
}

}  // namespace
