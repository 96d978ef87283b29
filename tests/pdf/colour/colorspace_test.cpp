/*
 * Checks how colour space definitions written as PDF text are loaded, cached, refused and
 * converted to RGB, CMYK and image rows. A test builds a small document from object text, asks its
 * cache for the space of an object, then converts components and compares them with fixed numbers,
 * a stock conversion or an external calculator. Refusal shows in two ways that are kept apart: no
 * space at load, or a space whose conversion returns false. Stock spaces are compared by address,
 * since they are shared objects. The tables run in a loop with a fresh document for each row, so
 * nothing cached carries over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "codec/basic/qz_cmyktorgb.h"
#include "pdf/colour/cpdf_color.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/colour/cpdf_iccprofile.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_object.h"
#include "tests/pdf/page/resource_test_support.h"

namespace {

using resource_test::Document;
using resource_test::Object;
using resource_test::ReadFile;
using resource_test::StreamObject;

class PdfColorSpace : public resource_test::EngineTest {};

struct RGB {
  float r, g, b;
};

// The space of object 1 of the text, through the document cache.
CPDF_ColorSpace* SpaceOf(Document& doc) { return doc->LoadColorSpace(doc.Get(1)); }

// Presets the result to -1, a value no conversion here is expected to give, so a space that
// refuses without writing can be told from one that writes black and then refuses. The components
// come by value because they are widened with zeros to the largest count: a space that reads more
// of them than the case lists still stays inside the buffer.
bool ToRGB(const CPDF_ColorSpace* space, std::vector<float> components, RGB& rgb) {
  rgb = {-1, -1, -1};
  components.resize(PDF_MAX_COLOR_COMPONENTS);
  return space->GetRGB(components.data(), rgb.r, rgb.g, rgb.b);
}

// The default tolerance covers expected values rounded to three decimals, such as 0.753 for 192 /
// 255. The checks do not stop at the first failure, so a wrong colour is reported with all of its
// channels.
void ExpectRGB(const RGB& actual, const RGB& expected, const std::string& what,
               float tolerance = 0.01f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

// Gives expected values from the codec's own CMYK conversion, so a case built on it shows that a
// space arrives at that conversion with the right inks, not that the colour itself is right. It
// also runs while kConversions is initialised, before any fixture is set up, so it must not depend
// on the engine root.
RGB CmykToRgb(float c, float m, float y, float k) {
  RGB rgb;
  QZ_CmykToRgbF(c, m, y, k, rgb.r, rgb.g, rgb.b);
  return rgb;
}

TEST_F(PdfColorSpace, StockSpacesByName) {
  struct Case {
    const char* object;
    int family;  // 0: no space
  } cases[] = {
      {"/DeviceRGB", PDF_CS_DEVICERGB},
      {"/RGB", PDF_CS_DEVICERGB},
      {"/DeviceGray", PDF_CS_DEVICEGRAY},
      {"/G", PDF_CS_DEVICEGRAY},
      {"/DeviceCMYK", PDF_CS_DEVICECMYK},
      {"/CMYK", PDF_CS_DEVICECMYK},
      {"/Pattern", PDF_CS_PATTERN},
      {"[/DeviceRGB]", PDF_CS_DEVICERGB},
      {"/devicergb", 0},
      {"/CalRGB", 0},
      {"[]", 0},
      {"[/Unknown 1]", 0},
      {"12", 0},
      {"[/CalGray]", 0},
  };
  for (const Case& c : cases) {
    Document doc(Object(1, c.object));
    CPDF_ColorSpace* space = SpaceOf(doc);
    // A family of 0 marks a definition that must give no space at all; the stock comparison below
    // would make no sense for it.
    if (!c.family) {
      EXPECT_FALSE(space) << c.object;
      continue;
    }
    ASSERT_TRUE(space) << c.object;
    // Identity is checked, not just the family: abbreviations such as /G and the one-element array
    // [/DeviceRGB] must lead to the shared stock object and not to a new one.
    EXPECT_EQ(space, CPDF_ColorSpace::GetStockCS(c.family)) << c.object;
    // A stock space is not tied to a document, so it has no array even when the text named it
    // inside one.
    EXPECT_EQ(space->GetArray(), nullptr) << c.object;
  }
  // A family number without a stock space gives null, so callers have to check the result.
  EXPECT_FALSE(CPDF_ColorSpace::GetStockCS(4));
}

// Object 1 is the space; the components convert to the expected RGB.
struct ConversionCase {
  std::string objects;
  // Left empty for a row whose space is not converted; the two fields below are then not read.
  std::vector<float> components;
  // The expected return value. The colour is compared even when this is false: {-1, -1, -1} then
  // says the outputs were left alone, {0, 0, 0} that black was written.
  bool converts;
  RGB expected;
};

const std::string kLinear = "<< /FunctionType 2 /Domain [0 1] /N 1 /C0 [1 1 1] /C1 [1 0 0] >>";

// Some numbers worked out: with gamma 2 a component of 0.5 becomes 0.25 linear, and the sRGB curve
// makes that 1.055 * 0.25^(1/2.4) - 0.055 = 0.537. Lab with L = 50 has Y = (66/116)^3 = 0.184,
// about 0.467 after the same curve. An index of 2.9 is cut to 2, the third entry, blue. The
// nine-byte lookup under a highest index of 3 ends after entry 2, so index 3 fails. In the DeviceN
// program, pop drops 0.9, dup doubles 0.2 and 0 is pushed: 0.2, 0.2, 0.
const ConversionCase kConversions[] = {
    {Object(1, "/DeviceGray"), {0.5f}, true, {0.5f, 0.5f, 0.5f}},
    {Object(1, "/DeviceRGB"), {0.1f, 0.2f, 0.3f}, true, {0.1f, 0.2f, 0.3f}},
    {Object(1, "/DeviceCMYK"), {0, 0, 0, 0}, true, {1, 1, 1}},
    {Object(1, "[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]"),
     {0.3f},
     true,
     {0.3f, 0.3f, 0.3f}},
    // Without Gamma and Matrix the components are XYZ: the D65 white is white.
    {Object(1, "[/CalRGB << /WhitePoint [0.9505 1 1.089] >>]"),
     {0.9505f, 1, 1.089f},
     true,
     {1, 1, 1}},
    {Object(1,
            "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1 1 1] /Matrix [0.4124 0.2126 "
            "0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]"),
     {1, 0, 0},
     true,
     {1, 0, 0}},
    {Object(1,
            "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2 2 2] /Matrix [0.4124 0.2126 "
            "0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]"),
     {0.5f, 0.5f, 0.5f},
     true,
     {0.537f, 0.537f, 0.537f}},
    // A negative gamma makes 0 infinite, a zero matrix then NaN: black.
    {Object(1,
            "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [-1 -1 -1] /Matrix [0 0 0 0 0 0 0 0 "
            "0] >>]"),
     {0, 0, 0},
     true,
     {0, 0, 0}},
    {Object(1, "[/Lab << /WhitePoint [0.9505 1 1.089] >>]"), {100, 0, 0}, true, {1, 1, 1}},
    {Object(1, "[/Lab << /WhitePoint [0.9505 1 1.089] >>]"),
     {50, 0, 0},
     true,
     {0.467f, 0.467f, 0.467f}},
    {Object(1, "[/Lab << /WhitePoint [0.9505 1 1.089] >>]"), {0, 0, 0}, true, {0, 0, 0}},
    {Object(1, "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]"), {1}, true, {0, 1, 0}},
    {Object(1, "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]"), {2.9f}, true, {0, 0, 1}},
    {Object(1, "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]"), {3}, false, {-1, -1, -1}},
    {Object(1, "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]"), {-1}, false, {-1, -1, -1}},
    {Object(1, "[/I /RGB 3 <FF000000FF000000FF>]"), {3}, false, {0, 0, 0}},  // lookup too short
    // The base's ranges scale the lookup: 255 is L = 100, 128 is a = 0.5.
    {Object(1,
            "[/Indexed [/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>] 0"
            " <FF8080>]"),
     {0},
     true,
     {1, 1, 1}},
    {Object(1, "[/Indexed /DeviceGray 1 2 0 R]") + StreamObject(2, "", "\x40\xC0"),
     {1},
     true,
     {0.753f, 0.753f, 0.753f}},
    {Object(1, "[/Separation /Spot /DeviceRGB " + kLinear + "]"), {1}, true, {1, 0, 0}},
    {Object(1, "[/Separation /Spot /DeviceRGB " + kLinear + "]"), {0.5f}, true, {1, 0.5f, 0.5f}},
    {Object(1, "[/Separation /None /DeviceRGB " + kLinear + "]"), {1}, false, {-1, -1, -1}},
    // A name is no function: every alternate component takes the tint.
    {Object(1, "[/Separation /Spot /DeviceRGB /Identity]"), {0.25f}, true, {0.25f, 0.25f, 0.25f}},
    {Object(1, "[/Sepa /Spot /DeviceGray /Identity]"), {0.25f}, true, {0.25f, 0.25f, 0.25f}},
    {Object(1, "[/Separation /Spot]"), {1}, false, {-1, -1, -1}},
    {Object(1, "[/DeviceN [/A /B] /DeviceRGB 2 0 R]") +
         StreamObject(2, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{pop dup 0}"),
     {0.2f, 0.9f},
     true,
     {0.2f, 0.2f, 0}},
    {Object(1, "[/DeviceN [/A /B] /DeviceRGB /Identity]"), {0.2f, 0.9f}, false, {-1, -1, -1}},
    // A tint function with fewer outputs than the alternate's components:
    // the others read as 0.
    {Object(1, "[/DeviceN [/A] /DeviceCMYK << /FunctionType 2 /Domain [0 1] /N 1 >>]"),
     {0.6f},
     true,
     CmykToRgb(0.6f, 0, 0, 0)},
    {Object(1, "[/Pattern /DeviceRGB]"), {}, false, {0.75f, 0.75f, 0.75f}},  // see PatternColours
    // Two elements beginning with "Devi" make a DeviceN space, which needs names.
    {Object(1, "[/DeviceRGB /DeviceRGB]"), {}, false, {}},
};

TEST_F(PdfColorSpace, ConvertsEachFamilyToRGB) {
  for (const ConversionCase& c : kConversions) {
    Document doc(c.objects);
    CPDF_ColorSpace* space = SpaceOf(doc);
    // Has to come before the null check, because the last row's definition gives no space.
    if (c.components.empty()) continue;  // only loaded
    ASSERT_TRUE(space) << c.objects;
    RGB rgb;
    // The conversion runs inside this check and fills rgb, so it must stay ahead of the comparison
    // below.
    EXPECT_EQ(ToRGB(space, c.components, rgb), c.converts) << c.objects;
    ExpectRGB(rgb, c.expected, c.objects);
  }
  // The loop skips this definition, so its refusal is checked here.
  Document devicen_like(Object(1, "[/DeviceRGB /DeviceRGB]"));
  EXPECT_FALSE(SpaceOf(devicen_like));
}

// Loading the same array twice must return the same pointer, while a second array gets its own
// space even if it names the same base. Both Indexed spaces refer to object 2, which is itself an
// array and so passes through the cache.
TEST_F(PdfColorSpace, ArraysAreCachedAndSharedOnce) {
  Document doc(Object(1, "[/Indexed 2 0 R 1 <0000FF00FF00>]") + Object(2, "[/CalRGB << >>]") +
               Object(3, "[/Indexed 2 0 R 1 <FF0000>]"));
  CPDF_ColorSpace* first = SpaceOf(doc);
  ASSERT_TRUE(first);
  EXPECT_EQ(SpaceOf(doc), first);
  CPDF_ColorSpace* other = doc->LoadColorSpace(doc.Get(3));
  // The lookup of object 3 holds one RGB entry though its highest index is 1, and the space still
  // loads: a short lookup is refused per index at conversion, not at load.
  ASSERT_TRUE(other);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->GetBaseCS(), first->GetBaseCS());  // the base is shared through the cache
  EXPECT_EQ(first->GetMaxIndex(), 1);
  // The space keeps the very array object it was loaded from, not a copy of it.
  EXPECT_EQ(first->GetArray(), doc.Get(1));
}

// The display and the print worker load the same spaces at once: each array
// is made once and both get it. A long tint program makes every load slow
// enough for the two to meet.
TEST_F(PdfColorSpace, CacheIsSharedBetweenThreads) {
  constexpr int kSpaces = 20;
  std::string program = "{";
  for (int i = 0; i < 5000; ++i) program += " 1 add";
  program += " }";
  // One function object, numbered well above the spaces, serves all of them. Its result does not
  // matter, since no colour is converted here; only the time to load it counts.
  std::string text = StreamObject(1000, "/FunctionType 4 /Domain [0 1] /Range [0 1]", program);
  for (int i = 1; i <= kSpaces; ++i) text += Object(i, "[/Separation /S /DeviceGray 1000 0 R]");
  Document doc(text);
  for (int i = 1; i <= kSpaces; ++i) doc.Get(i);  // objects loaded: the threads meet in the cache
  // One list per thread, so the threads append without a lock and the cache is the only place
  // where they can collide.
  std::vector<CPDF_ColorSpace*> seen[2];
  std::atomic<int> ready{0};
  auto load = [&doc, &ready](std::vector<CPDF_ColorSpace*>& out) {
    ++ready;
    // A spinning barrier: each thread counts itself in and waits for the other, so neither can
    // finish its loads before the second has started.
    while (ready < 2) {
    }
    for (int i = 1; i <= kSpaces; ++i) out.push_back(doc->LoadColorSpace(doc.Get(i)));
  };
  // Without std::ref the thread would hand the function its own copy of the vector, which cannot
  // bind to the non-const reference parameter.
  std::thread display(load, std::ref(seen[0]));
  std::thread printer(load, std::ref(seen[1]));
  // Both joins must come before the lists are read, as they order the threads' writes before the
  // comparison; they also keep doc and ready alive for as long as the threads use them.
  display.join();
  printer.join();
  for (int i = 0; i < kSpaces; ++i) {
    // Two nulls would compare equal below, so a failed load is ruled out first.
    ASSERT_TRUE(seen[0][i]);
    EXPECT_EQ(seen[0][i], seen[1][i]) << i;
  }
}

// These definitions must fail at load, with no space returned. The /Identity tint is not what
// condemns the DeviceN rows: kConversions has a DeviceN space with it that loads and only refuses
// to convert. There the missing or empty list of names decides.
TEST_F(PdfColorSpace, RefusesBadDefinitions) {
  const std::string objects[] = {
      Object(1, "[/CalGray 5]"),
      Object(1, "[/Lab]"),
      Object(1, "[/Indexed /DeviceRGB 1]"),     // no lookup
      Object(1, "[/Indexed /Nothing 1 <00>]"),  // no base
      Object(1, "[/Indexed /Pattern 1 <00>]"),  // a pattern is no base
      Object(1, "[/Indexed [/Pattern /DeviceRGB] 1 <00>]"),
      Object(1, "[/DeviceN /A /DeviceRGB /Identity]"),  // no names array
      Object(1, "[/DeviceN [] /DeviceRGB /Identity]"),
      Object(1, "[/ICCBased 5]"),
      StreamObject(2, "/N 0", "x") + Object(1, "[/ICCBased 2 0 R]"),
      StreamObject(2, "/N -3", "x") + Object(1, "[/ICCBased 2 0 R]"),
      StreamObject(2, "/N 16", "x") + Object(1, "[/ICCBased 2 0 R]"),
      Object(1, "[/Pattern [/Pattern /DeviceRGB]]"),
  };
  for (const std::string& text : objects) {
    Document doc(text);
    EXPECT_FALSE(SpaceOf(doc)) << text;
  }
  std::string names = "[";
  // The bound is inclusive on purpose: it writes one name more than the maximum, the smallest
  // count that must be refused.
  for (int i = 0; i <= PDF_MAX_COLOR_COMPONENTS; ++i) names += " /C" + std::to_string(i);
  Document wide(Object(1, "[/DeviceN " + names + "] /DeviceRGB /Identity]"));
  EXPECT_FALSE(SpaceOf(wide)) << "more colorants than any space may have";
}

// Does not demand a space or a refusal for a definition that reaches itself, only that loading and
// converting come to an end. The time is checked after both have returned, so it catches a bounded
// walk that still grows too large.
TEST_F(PdfColorSpace, SelfReferenceIsBounded) {
  const std::string objects[] = {
      Object(1, "[/Indexed 1 0 R 1 <0000>]"),
      Object(1, "[/Pattern 1 0 R]"),
      Object(1, "[/Separation /A 1 0 R /Identity]"),
      Object(1, "[/DeviceN [/A] 1 0 R /Identity]"),
      Object(1, "[/ICCBased 2 0 R]") + StreamObject(2, "/N 1 /Alternate 1 0 R", "not a profile"),
      // Alternates (loaded directly) and bases (through the cache) in turn.
      Object(1, "[/Separation /A 2 0 R /Identity]") + Object(2, "[/Indexed 1 0 R 1 <0000>]"),
      Object(1, "[/Indexed 2 0 R 1 <00>]") + Object(2, "[/Indexed 3 0 R 1 <00>]") +
          Object(3, "[/Separation /A 1 0 R /Identity]"),
  };
  for (const std::string& text : objects) {
    // Started before the document is built, so parsing counts towards the two seconds too.
    auto start = std::chrono::steady_clock::now();
    Document doc(text);
    CPDF_ColorSpace* space = SpaceOf(doc);
    RGB rgb;
    // Conversion can descend through bases and alternates as loading does, so it is exercised when
    // a space comes back. Its colour is not looked at.
    if (space) ToRGB(space, {1, 1, 1, 1}, rgb);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << text;
  }
  // A long chain of distinct Indexed spaces is cut off as well.
  std::string chain;
  // Objects 1 to 4999 each name the next as their base and object 5000 is a plain device space. No
  // object occurs twice, so a guard that only looks for repeats would not stop the descent; a
  // limit on depth is needed.
  for (int i = 1; i < 5000; ++i)
    chain += Object(i, "[/Indexed " + std::to_string(i + 1) + " 0 R 1 <0000>]");
  chain += Object(5000, "/DeviceGray");
  Document doc(chain);
  EXPECT_FALSE(SpaceOf(doc));
}

TEST_F(PdfColorSpace, FromAndToRGBAndCMYK) {
  Document doc(Object(1, "[/CalGray << >>]") + Object(2, "[/CalRGB << >>]") +
               Object(3, "[/Lab << >>]"));
  CPDF_ColorSpace* gray = CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICEGRAY);
  CPDF_ColorSpace* rgb = CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICERGB);
  CPDF_ColorSpace* cmyk = CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICECMYK);
  CPDF_ColorSpace* cal_gray = doc->LoadColorSpace(doc.Get(1));
  CPDF_ColorSpace* cal_rgb = doc->LoadColorSpace(doc.Get(2));
  CPDF_ColorSpace* lab = doc->LoadColorSpace(doc.Get(3));
  ASSERT_TRUE(cal_gray && cal_rgb && lab);
  struct Case {
    CPDF_ColorSpace* space;
    RGB rgb;
    bool accepted;
    std::vector<float> components;
  } from_rgb[] = {
      {gray, {0.5f, 0.5f, 0.5f}, true, {0.5f}},
      {gray, {0.5f, 0.5f, 0.6f}, false, {}},
      {cal_gray, {0.2f, 0.2f, 0.2f}, true, {0.2f}},
      {cal_gray, {0.2f, 0.3f, 0.2f}, false, {}},
      {rgb, {0.1f, 0.2f, 0.3f}, true, {0.1f, 0.2f, 0.3f}},
      {cal_rgb, {0.1f, 0.2f, 0.3f}, true, {0.1f, 0.2f, 0.3f}},
      {cmyk, {0.2f, 0.6f, 0.4f}, true, {0.8f, 0.4f, 0.6f, 0.4f}},  // not reduced by K
      {lab, {1, 1, 1}, false, {}},
  };
  for (const Case& c : from_rgb) {
    // Room for four components, as CMYK is the widest space in the table. The -1 shows up a
    // component that was never written. Rows that expect a refusal list no components, so for them
    // only the return value is checked.
    float values[4] = {-1, -1, -1, -1};
    EXPECT_EQ(c.space->SetRGB(values, c.rgb.r, c.rgb.g, c.rgb.b), c.accepted)
        << c.space->GetFamily();
    for (size_t i = 0; i < c.components.size(); ++i)
      EXPECT_FLOAT_EQ(values[i], c.components[i]) << c.space->GetFamily();
  }

  float c = 0, m = 0, y = 0, k = 0;
  float red[] = {1, 0, 0};
  // Red converts as 1 - R, 1 - G, 1 - B = 0, 1, 1, and black is the smallest of the three, 0.
  ASSERT_TRUE(rgb->GetCMYK(red, c, m, y, k));
  EXPECT_EQ(std::vector<float>({c, m, y, k}), std::vector<float>({0, 1, 1, 0}));
  float inks[] = {0.1f, 0.2f, 0.3f, 0.4f};
  // A CMYK space hands its inks over unchanged, without a detour through RGB, so exact equality is
  // expected here and for SetCMYK below.
  ASSERT_TRUE(cmyk->GetCMYK(inks, c, m, y, k));
  EXPECT_EQ(std::vector<float>({c, m, y, k}), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
  float values[4] = {};
  ASSERT_TRUE(cmyk->SetCMYK(values, 0.4f, 0.3f, 0.2f, 0.1f));
  EXPECT_EQ(std::vector<float>(values, values + 4), std::vector<float>({0.4f, 0.3f, 0.2f, 0.1f}));
  ASSERT_TRUE(rgb->SetCMYK(values, 0, 0, 0, 0));
  // An RGB space writes three components, so the fourth float of the buffer is left out of the
  // comparison.
  ExpectRGB({values[0], values[1], values[2]}, CmykToRgb(0, 0, 0, 0), "CMYK to RGB by the grid");
  EXPECT_FALSE(gray->SetCMYK(values, 0.5f, 0, 0, 0)) << "coloured CMYK has no gray";
  EXPECT_FALSE(lab->SetCMYK(values, 0, 0, 0, 0));
}

TEST_F(PdfColorSpace, ImageRows) {
  struct Case {
    std::string objects;
    std::string samples;
    std::string bgr;
  } cases[] = {
      {Object(1, "/DeviceGray"), "\x00\x80", std::string("\x00\x00\x00\x80\x80\x80", 6)},
      {Object(1, "/DeviceRGB"), "\x01\x02\x03", "\x03\x02\x01"},
      {Object(1, "[/CalRGB << >>]"), "\x01\x02\x03", "\x03\x02\x01"},
      {Object(1, "/DeviceCMYK"), std::string(4, '\0'), "\xff\xff\xff"},
      {Object(1, "[/Lab << >>]"), "\xff\x80\x80", "\xff\xff\xff"},
      {Object(1, "[/Indexed /DeviceRGB 1 <0A141E28323C>]"), std::string("\x01\x00", 2),
       std::string("\x3c\x32\x28\x1e\x14\x0a", 6)},
      {Object(1, "[/Indexed /DeviceRGB 0 <0A141E>]"), "\x05",
       std::string(3, '\0')},  // out of range
      {Object(1, "[/Separation /A /DeviceRGB " + kLinear + "]"), "\xff",
       std::string("\x00\x00\xff", 3)},
      {Object(1, "[/Separation /None /DeviceRGB " + kLinear + "]"), "\xff", std::string(3, '\0')},
  };
  for (const Case& c : cases) {
    Document doc(c.objects);
    CPDF_ColorSpace* space = SpaceOf(doc);
    ASSERT_TRUE(space) << c.objects;
    // The width follows from the samples: two index bytes with one component make 2 pixels and 6
    // bytes of output, four CMYK bytes make 1 pixel and 3 bytes.
    const int pixels = static_cast<int>(c.samples.size()) / space->CountComponents();
    // Filled with '?', which is 63 and more than 1 away from any byte expected in the table, so
    // output that was never written fails.
    std::string out(3 * pixels, '?');
    // Output is three bytes per pixel in the order blue, green, red. Index 1 of the lookup 0A141E
    // 28323C is therefore expected as 3C 32 28.
    space->TranslateImageLine(reinterpret_cast<uint8_t*>(&out[0]),
                              reinterpret_cast<const uint8_t*>(c.samples.data()), pixels, pixels,
                              1);
    for (int i = 0; i < 3 * pixels; ++i)
      EXPECT_NEAR(static_cast<uint8_t>(out[i]), static_cast<uint8_t>(c.bgr[i]), 1)
          << c.objects << i;
  }
  // Gray and RGB rows convert in place.
  uint8_t row[6] = {7, 9, 0, 0, 0, 0};
  // Two gray bytes grow to six in the same buffer. Going forwards, the first pixel would put 7
  // over the 9 before it was read, so the samples have to be taken from the end or saved first.
  CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICEGRAY)->TranslateImageLine(row, row, 2, 2, 1);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 6), std::vector<uint8_t>({7, 7, 7, 9, 9, 9}));
  uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  // Here input and output have the same size, but red and blue trade places within a pixel, so one
  // must be held while the other is written.
  CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICERGB)->TranslateImageLine(rgb, rgb, 2, 2, 1);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), std::vector<uint8_t>({3, 2, 1, 6, 5, 4}));
}

// Not a working profile: zeros of the right total size with the sRGB name at offset 400. The name
// is 17 characters and replaces 17, so the size stays as it was.
std::string SRGBLookalike() {
  std::string profile(PDF_SRGB_PROFILE_SIZE, '\0');
  profile.replace(400, 17, "sRGB IEC61966-2.1");
  return profile;
}

TEST_F(PdfColorSpace, IccBasedFallbacks) {
  struct Case {
    std::string objects;
    std::vector<float> components;
    RGB expected;
  } cases[] = {
      // The embedded sRGB profile converts without the ICC module.
      {StreamObject(2, "/N 3", SRGBLookalike()) + Object(1, "[/ICCBased 2 0 R]"),
       {0.1f, 0.2f, 0.3f},
       {0.1f, 0.2f, 0.3f}},
      // Not a profile: the alternate, or the device space for N.
      {StreamObject(2, "/N 4 /Alternate /DeviceCMYK", "junk") + Object(1, "[/ICCBased 2 0 R]"),
       {0, 0, 0, 0},
       CmykToRgb(0, 0, 0, 0)},
      {StreamObject(2, "/N 3", "junk") + Object(1, "[/ICCBased 2 0 R]"),
       {0.1f, 0.2f, 0.3f},
       {0.1f, 0.2f, 0.3f}},
      {StreamObject(2, "/N 1 /Alternate /DeviceRGB", "junk") + Object(1, "[/ICCBased 2 0 R]"),
       {0.4f},
       {0.4f, 0.4f, 0.4f}},  // an alternate wider than N is not used
      {StreamObject(2, "/N 7", "junk") + Object(1, "[/ICCBased 2 0 R]"),
       {0.3f, 1, 1, 1, 1, 1, 1},
       {0.3f, 0.3f, 0.3f}},
      // The sRGB shortcut reads three components; N = 1 does not take it.
      {StreamObject(2, "/N 1", SRGBLookalike()) + Object(1, "[/ICCBased 2 0 R]"),
       {0.6f},
       {0.6f, 0.6f, 0.6f}},
  };
  for (const Case& c : cases) {
    Document doc(c.objects);
    CPDF_ColorSpace* space = SpaceOf(doc);
    // Messages show only the start of the text, because the objects may contain a whole binary
    // profile.
    ASSERT_TRUE(space) << c.objects.substr(0, 60);
    // The count follows N even when another space does the converting: with N of 7 the space takes
    // seven components, though the expected gray is just the first one, 0.3.
    EXPECT_EQ(space->CountComponents(), static_cast<int>(c.components.size()));
    RGB rgb;
    EXPECT_TRUE(ToRGB(space, c.components, rgb));
    ExpectRGB(rgb, c.expected, c.objects.substr(0, 60));
  }
  Document ranges(StreamObject(2, "/N 3 /Range [0 100 -128 127]", "junk") +
                  Object(1, "[/ICCBased 2 0 R]"));
  CPDF_ColorSpace* space = SpaceOf(ranges);
  ASSERT_TRUE(space);
  float value = 0, min = 0, max = 0;
  // Components count from 0, so 1 takes the second pair of the Range, -128 to 127, with 0 as its
  // default. The array has two pairs for three components, and component 2 falls back to 0 to 1.
  space->GetDefaultValue(1, value, min, max);
  EXPECT_EQ(std::vector<float>({value, min, max}), std::vector<float>({0, -128, 127}));
  space->GetDefaultValue(2, value, min, max);
  EXPECT_EQ(std::vector<float>({value, min, max}),
            std::vector<float>({0, 0, 1}));  // missing entries
  float cmyk_values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  float c = 0, m = 0, y = 0, k = 0;
  Document four(StreamObject(2, "/N 4", "junk") + Object(1, "[/ICCBased 2 0 R]"));
  ASSERT_TRUE(SpaceOf(four)->GetCMYK(cmyk_values, c, m, y, k));
  EXPECT_EQ(std::vector<float>({c, m, y, k}), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
}

// RGB of 0 to 255 from the colour-management library's own calculator.
bool TransIcc(const std::string& profile, const std::vector<float>& inputs, RGB& rgb) {
  std::string values;
  for (float v : inputs) values += std::to_string(v) + " ";
  std::string command =
      "echo '" + values + "' | transicc -i " + profile + " -o '*sRGB' -t 0 -n 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[256];
  bool found = false;
  while (fgets(line, sizeof line, pipe))
    found = std::sscanf(line, "%f %f %f", &rgb.r, &rgb.g, &rgb.b) == 3 || found;
  pclose(pipe);
  // Values beyond the range are cut before the division: 260 gives 1 and 127.5 gives 0.5.
  auto clamp = [](float v) { return (v < 0 ? 0 : (v > 255 ? 255 : v)) / 255; };
  rgb = {clamp(rgb.r), clamp(rgb.g), clamp(rgb.b)};
  return found;
}

TEST_F(PdfColorSpace, IccBasedAgreesWithColourManagementCalculator) {
  if (std::system("command -v transicc > /dev/null") != 0) GTEST_SKIP() << "no transicc";
  struct Case {
    const char* profile;
    int n;
    std::vector<float> components;  // 0 to 1
    float calculator_scale;         // the calculator's input unit
  } cases[] = {
      {"/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", 3, {0.8f, 0.3f, 0.1f}, 255},
      {"/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", 3, {0.2f, 0.5f, 0.9f}, 255},
      {"/usr/share/color/icc/ghostscript/default_cmyk.icc", 4, {0.6f, 0.1f, 0.3f, 0.2f}, 100},
      {"/usr/share/color/icc/ghostscript/default_cmyk.icc", 4, {0, 0, 0, 1}, 100},
      {"/usr/share/color/icc/ghostscript/sgray.icc", 1, {0.35f}, 255},
  };
  for (const Case& c : cases) {
    std::string profile = ReadFile(c.profile);
    ASSERT_FALSE(profile.empty()) << c.profile;
    Document doc(StreamObject(2, "/N " + std::to_string(c.n) + " /Alternate /DeviceGray", profile) +
                 Object(1, "[/ICCBased 2 0 R]"));
    CPDF_ColorSpace* space = SpaceOf(doc);
    ASSERT_TRUE(space) << c.profile;
    std::vector<float> scaled;
    // The calculator takes RGB and gray as 0 to 255 but inks as percentages: 0.8 becomes 204 for
    // the RGB profile, 0.6 becomes 60 for CMYK.
    for (float v : c.components) scaled.push_back(v * c.calculator_scale);
    RGB expected;
    ASSERT_TRUE(TransIcc(c.profile, scaled, expected)) << c.profile;
    RGB rgb;
    EXPECT_TRUE(ToRGB(space, c.components, rgb));
    ExpectRGB(rgb, expected, c.profile, 0.02f);

    // Rows of a small image go to the module directly, of a large one
    // through the table of 52 levels: both agree within the table's step.
    // (The table of four components takes seconds to build; three show it.)
    std::vector<uint8_t> samples;
    // The cast drops the fraction, 0.3 * 255 = 76.5 becoming 76, which is part of why the row
    // checks below allow a few steps of difference.
    for (float v : c.components) samples.push_back(static_cast<uint8_t>(v * 255));
    uint8_t direct[3] = {};
    uint8_t table[3] = {};
    space->TranslateImageLine(direct, samples.data(), 1, 1, 1);
    // The row is blue, green, red, so index 2 is compared with red and index 0 with blue.
    EXPECT_NEAR(direct[2], expected.r * 255, 6) << c.profile;
    EXPECT_NEAR(direct[1], expected.g * 255, 6) << c.profile;
    EXPECT_NEAR(direct[0], expected.b * 255, 6) << c.profile;
    if (c.n == 4) continue;
    // Still converts a single pixel; the size of 10000 by 10000 only selects the path through the
    // table. Its 52 levels lie 255 / 51 = 5 apart, hence the wider tolerance against the direct
    // result.
    space->TranslateImageLine(table, samples.data(), 1, 10000, 10000);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(table[i], direct[i], 14) << c.profile;
  }
}

TEST_F(PdfColorSpace, IccProfileOfOtherComponentsIsNotUsed) {
  // A CMYK profile declared with three components: the module refuses it and
  // the alternate converts.
  std::string profile = ReadFile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
  if (profile.empty()) GTEST_SKIP() << "no CMYK profile";
  Document doc(StreamObject(2, "/N 3 /Alternate /DeviceRGB", profile) +
               Object(1, "[/ICCBased 2 0 R]"));
  CPDF_ColorSpace* space = SpaceOf(doc);
  ASSERT_TRUE(space);
  RGB rgb;
  EXPECT_TRUE(ToRGB(space, {0.1f, 0.2f, 0.3f}, rgb));
  // DeviceRGB passes components through, so getting the input back shows that the alternate was
  // used.
  ExpectRGB(rgb, {0.1f, 0.2f, 0.3f}, "alternate");
}

TEST_F(PdfColorSpace, PatternColours) {
  Document doc(Object(1, "[/Pattern /DeviceRGB]"));
  CPDF_ColorSpace* space = SpaceOf(doc);
  ASSERT_TRUE(space);
  // Three components of the underlying RGB plus one for the pattern itself.
  EXPECT_EQ(space->CountComponents(), 4);
  // The buffer holds a PDF_PatternValue and not a plain run of floats, which is why the cast of
  // GetBuffer further down is valid for a pattern colour.
  EXPECT_EQ(space->GetBufSize(), static_cast<int>(sizeof(PDF_PatternValue)));
  CPDF_Color color;
  color.SetColorSpace(space);
  const float components[] = {0.1f, 0.2f, 0.3f};
  auto* pattern = reinterpret_cast<CPDF_Pattern*>(&color);  // any address stands for one
  color.SetPatternValue(pattern, components, 3);
  EXPECT_EQ(color.GetPattern(), pattern);
  EXPECT_EQ(color.GetPatternCS(), CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICERGB));
  ASSERT_TRUE(color.GetPatternColor());
  EXPECT_FLOAT_EQ(color.GetPatternColor()[2], 0.3f);
  int r = 0, g = 0, b = 0;
  ASSERT_TRUE(color.GetRGB(r, g, b));
  // Bytes are cut, not rounded: 0.1 * 255 = 25.5 gives 25 and 0.3 * 255 = 76.5 gives 76.
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({25, 51, 76}));

  CPDF_Color stock;
  stock.SetColorSpace(CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICERGB));
  std::vector<float> many(40, 0.5f);
  stock.SetPatternValue(pattern, many.data(), 40);  // switches to the stock Pattern space
  EXPECT_EQ(stock.GetColorSpace(), CPDF_ColorSpace::GetStockCS(PDF_CS_PATTERN));
  // Forty components were passed in, but the stored count is held to the size of the value's fixed
  // array; copying all of them would run past it.
  EXPECT_EQ(reinterpret_cast<const PDF_PatternValue*>(stock.GetBuffer())->count,
            PDF_MAX_PATTERN_COMPONENTS);
  EXPECT_FALSE(stock.GetRGB(r, g, b)) << "no underlying space: 0.75 gray and false";
  stock.SetPatternValue(pattern, nullptr, 0);
  // With no components given, the colour reports null and not the 0.5 values of the call before.
  EXPECT_FALSE(stock.GetPatternColor());
  stock.SetValue(components);  // a pattern value is not overwritten by components
  EXPECT_EQ(stock.GetPattern(), pattern);
}

TEST_F(PdfColorSpace, ColourValues) {
  Document doc(Object(1, "[/Separation /Spot /DeviceRGB " + kLinear + "]"));
  CPDF_ColorSpace* spot = SpaceOf(doc);
  ASSERT_TRUE(spot);
  CPDF_Color color;
  int r = 0, g = 0, b = 0;
  EXPECT_FALSE(color.GetRGB(r, g, b)) << "no space";
  color.SetColorSpace(spot);
  ASSERT_TRUE(color.GetBuffer());
  EXPECT_EQ(color.GetBuffer()[0], 1) << "tints start at 1";
  ASSERT_TRUE(color.GetRGB(r, g, b));
  // The starting tint of 1 is the red end of kLinear.
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 0, 0}));
  const float half = 0.5f;
  color.SetValue(&half);
  ASSERT_TRUE(color.GetRGB(r, g, b));
  // A tint of 0.5 gives 1, 0.5, 0.5, and 127.5 is cut to 127.
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 127, 127}));

  CPDF_Color copy;
  copy.Copy(color);
  EXPECT_TRUE(copy.IsEqual(color));
  const float other = 0.25f;
  copy.SetValue(&other);
  // Changing the copy must leave the original alone, so the two cannot share one buffer.
  EXPECT_FALSE(copy.IsEqual(color));
  copy.SetColorSpace(spot);  // the same space keeps the value
  EXPECT_EQ(copy.GetBuffer()[0], 0.25f);
  // A different space discards the old tint and starts from that space's default components.
  copy.SetColorSpace(CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICECMYK));
  EXPECT_EQ(std::vector<float>(copy.GetBuffer(), copy.GetBuffer() + 4),
            std::vector<float>({0, 0, 0, 1}))
      << "CMYK starts black";
  EXPECT_FALSE(copy.GetPattern());
  CPDF_Color empty;
  // Copying a colour without a space takes the space away from the target too, leaving it null.
  copy.Copy(empty);
  EXPECT_TRUE(copy.IsNull());
  EXPECT_FALSE(copy.IsEqual(empty)) << "no space is equal to nothing";
}

}  // namespace
