/*
 * Checks the run-length and ASCII85 encoders and the CMYK to RGB conversion. The encoders are
 * compared with literal expected bytes, and their output for longer data is read back by the small
 * decoders written here, not by the module under test. The conversion is checked at the corners of
 * the ink range, for brightness falling as ink is added, against a Little CMS transform, and for
 * out-of-range floats. Pseudo-random input comes from fixed seeds, so a failure repeats.
 */
#include "codec/basic/cqz_basicmodule.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>

#include "codec/basic/qz_cmyktorgb.h"
#include "codec/codec_test_support.h"

namespace {

Bytes RunLength(const Bytes& data) {
  CQZ_BasicModule module;
  uint8_t* dest = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(module.RunLengthEncode(data.data(), data.size(), dest, size));
  // Takes over the encoder's buffer, which is freed on return, after ToBytes has copied it.
  CodecBuffer owned(dest);
  return ToBytes(dest, size);
}

std::string Ascii85(const Bytes& data) {
  CQZ_BasicModule module;
  uint8_t* dest = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(module.A85Encode(data.data(), data.size(), dest, size));
  CodecBuffer owned(dest);
  return std::string(dest, dest + size);
}

// The decoders of the two formats, as a reader of the data would run them.
Bytes RunLengthDecode(const Bytes& data) {
  Bytes out;
  for (size_t i = 0; i < data.size() && data[i] != 128;) {
    const int length = data[i++];
    if (length < 128) {
      out.insert(out.end(), data.begin() + i, data.begin() + i + length + 1);
      i += length + 1;
    } else {
      // A length byte n above 128 repeats the next byte 257 - n times: 0xFE 0x41 gives three 0x41.
      // Below 128 it announces n + 1 literal bytes.
      out.insert(out.end(), 257 - length, data[i++]);
    }
  }
  return out;
}

Bytes Ascii85Decode(const std::string& text) {
  Bytes out;
  uint64_t value = 0;
  int count = 0;
  for (char c : text) {
    if (c == '~') break;
    if (c == '\r' || c == '\n') continue;
    if (c == 'z') {
      out.insert(out.end(), 4, 0);
      continue;
    }
    // Five base 85 digits can reach 4437053124, more than 32 bits hold, hence the 64-bit value.
    value = value * 85 + (c - '!');
    if (++count == 5) {
      for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(value >> s));
      value = 0;
      count = 0;
    }
  }
  if (count) {
    // A final group of n digits stands for n - 1 bytes. Filling up with the highest digit, 84,
    // makes good what the encoder cut off: "rr" becomes 4278608874, whose top byte is 0xFF, while
    // filling with zeros would give 0xFE.
    for (int i = count; i < 5; ++i) value = value * 85 + 84;
    for (int k = 0; k < count - 1; ++k) out.push_back(uint8_t(value >> (24 - 8 * k)));
  }
  return out;
}

Bytes Mixed(size_t size) {
  Bytes data;
  uint32_t seed = 3;
  while (data.size() < size) {
    seed = seed * 1103515245 + 12345;
    const uint8_t byte = uint8_t(seed >> 16);
    // About one draw in four starts a run of up to 299 equal bytes. A drawn length of 0 adds
    // nothing and the loop draws again.
    const size_t run = (seed >> 8) % 4 == 0 ? (seed >> 4) % 300 : 1;
    data.insert(data.end(), std::min(run, size - data.size()), byte);
  }
  return data;
}

TEST(RunLength, Encodings) {
  struct Case {
    Bytes input, expected;
  };
  // A run holds at most 128 bytes, written as 0x81. With 129 equal bytes the one left over goes
  // out as a literal, 0x00 7.
  const Case cases[] = {
      {{0x41, 0x41, 0x41, 0x42, 0x43}, {0xFE, 0x41, 0x01, 0x42, 0x43, 0x80}},
      {Bytes(128, 7), {0x81, 7, 0x80}},
      {Bytes(129, 7), {0x81, 7, 0x00, 7, 0x80}},
      {{9}, {0x00, 9, 0x80}},
      {{}, {0x80}},
      {{1, 2, 2}, {0x00, 1, 0xFF, 2, 0x80}},
  };
  for (const Case& c : cases) EXPECT_EQ(RunLength(c.input), c.expected);
}

TEST(RunLength, RoundTripAndRunLimits) {
  Bytes literal(300);
  // Neighbouring bytes differ by 7 or 8 modulo 256, so no run occurs and the 300 bytes have to be
  // split into several literals.
  for (size_t i = 0; i < literal.size(); ++i) literal[i] = uint8_t(i * 7 + i / 256);
  for (const Bytes& data : {Mixed(5000), literal}) {
    const Bytes encoded = RunLength(data);
    EXPECT_EQ(RunLengthDecode(encoded), data);
  }
  EXPECT_EQ(RunLength(literal)[0], 127);  // literals of at most 128 bytes
}

TEST(Ascii85, Encodings) {
  struct Case {
    Bytes input;
    std::string expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, "z~>"}, {{0, 0, 0, 1}, "!!!!\"~>"}, {{0xFF}, "rr~>"}, {{}, "~>"},
      {{0, 0}, "!!!~>"},  // a short final group is never z
  };
  for (const Case& c : cases) EXPECT_EQ(Ascii85(c.input), c.expected);
}

TEST(Ascii85, LinesAndRoundTrip) {
  // 1001 bytes are 250 full groups and one byte, so the short final group is decoded too.
  const Bytes data = Mixed(1001);
  const std::string text = Ascii85(data);
  EXPECT_EQ(Ascii85Decode(text), data);
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_GE(end - start, 75u);
    EXPECT_LE(end - start, 79u);
  }
}

// ---- CMYK grid ----

int Luminance(uint8_t r, uint8_t g, uint8_t b) { return r * 30 + g * 59 + b * 11; }

TEST(CmykToRgb, CornersAndMonotonicity) {
  uint8_t r, g, b;
  QZ_CmykToRgb(0, 0, 0, 0, r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
  QZ_CmykToRgb(255, 255, 255, 255, r, g, b);
  EXPECT_LT(Luminance(r, g, b), 30 * 100);
  QZ_CmykToRgb(0, 0, 0, 255, r, g, b);
  EXPECT_LT(std::max({r, g, b}), 60);
  QZ_CmykToRgb(255, 0, 0, 0, r, g, b);
  EXPECT_LT(r, 60);
  EXPECT_GT(b, 200);
  // More of one ink never brightens the colour by more than the grid's
  // one-step-per-ink interpolation error (3 gray levels).
  for (int ink = 0; ink < 4; ++ink) {
    for (int other : {0, 100, 200}) {
      // Higher than any luminance, which ends at 25500, so the first step of each sweep passes.
      int previous = 1 << 30;
      for (int v = 0; v <= 255; v += 5) {
        uint8_t c[4] = {uint8_t(other), uint8_t(other / 2), 0, uint8_t(other / 3)};
        c[ink] = uint8_t(v);
        QZ_CmykToRgb(c[0], c[1], c[2], c[3], r, g, b);
        const int luminance = Luminance(r, g, b);
        EXPECT_LE(luminance, previous + 300) << ink << " " << other << " " << v;
        previous = luminance;
      }
    }
  }
}

TEST(CmykToRgb, StaysCloseToTheProfile) {
  cmsHPROFILE cmyk = cmsOpenProfileFromFile(PW_CMYK_PROFILE, "r");
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM oracle =
      cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                         cmsFLAGS_BLACKPOINTCOMPENSATION);
  ASSERT_NE(oracle, nullptr);
  uint32_t seed = 11;
  double total = 0;
  int worst = 0;
  constexpr int kSamples = 2000;
  for (int i = 0; i < kSamples; ++i) {
    uint8_t ink[4];
    // Takes bits 16 to 23, because the low bits of such a generator repeat after short periods.
    for (uint8_t& v : ink) v = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    uint8_t expected[3], r, g, b;
    cmsDoTransform(oracle, ink, expected, 1);
    QZ_CmykToRgb(ink[0], ink[1], ink[2], ink[3], r, g, b);
    for (int d : {r - expected[0], g - expected[1], b - expected[2]}) {
      total += std::abs(d);
      worst = std::max(worst, std::abs(d));
    }
  }
  cmsDeleteTransform(oracle);
  cmsCloseProfile(srgb);
  cmsCloseProfile(cmyk);
  // The sum runs over three channels per sample. The mean error must stay below 4 levels, while a
  // single channel may be off by up to 39.
  EXPECT_LT(total / (3 * kSamples), 4.0);
  EXPECT_LT(worst, 40);
}

TEST(CmykToRgb, FloatInksAreClamped) {
  float r, g, b;
  QZ_CmykToRgbF(0, 0, 0, 0, r, g, b);
  EXPECT_EQ(r, 1.0f);
  float r2, g2, b2;
  // Negative inks and NaN must count as no ink, and the values above 1 further down, infinity
  // included, as full ink.
  QZ_CmykToRgbF(-5, NAN, -0.0f, -1e30f, r2, g2, b2);
  EXPECT_EQ(r2, 1.0f);
  EXPECT_EQ(b2, 1.0f);
  QZ_CmykToRgbF(1, 1, 1, 1, r, g, b);
  QZ_CmykToRgbF(7, 1e30f, INFINITY, 2, r2, g2, b2);
  EXPECT_EQ(r, r2);
  EXPECT_EQ(g, g2);
  uint8_t rb, gb, bb;
  QZ_CmykToRgb(128, 0, 0, 0, rb, gb, bb);
  QZ_CmykToRgbF(128 / 255.0f, 0, 0, 0, r, g, b);
  EXPECT_FLOAT_EQ(r, rb / 255.0f);
}

}  // namespace
