// Test helpers of the JBIG2 decoder: an allocator that records messages and
// can fail, bit-string builders, and decoding a stream into a page.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/jbig2/cqz_jbig2context.h"

// Decodes a JBIG2 stream held in memory and hands the outcome to a test as plain data.
// DecodeTestPage builds a context on the caller's allocator, decodes into a zeroed buffer and
// returns a TestPage with the result code and pixels. The allocator belongs to the caller, so the
// messages it gathered can still be searched with HasError after the context is destroyed. Bits
// turns hand-written bit strings into stream data.
class TestJbig2Allocator : public IQZ_Jbig2Allocator {
 public:
  std::vector<std::string> errors;
  std::vector<std::string> warnings;

  // A size of 0 becomes 1, because malloc(0) may return null, which looks like a failed
  // allocation.
  void* Alloc(size_t size) override { return malloc(size ? size : 1); }
  void* Realloc(void* block, size_t size) override { return realloc(block, size ? size : 1); }
  void Free(void* block) override { free(block); }
  void ReportError(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    errors.push_back(Format(format, args));
    va_end(args);
  }
  void ReportWarning(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    warnings.push_back(Format(format, args));
    va_end(args);
  }
  bool HasError(const std::string& text) const {
    for (const std::string& e : errors)
      if (e == text) return true;
    return false;
  }

 private:
  static std::string Format(const char* format, va_list args) {
    // vsnprintf cuts a message at 511 characters, and HasError compares whole strings, so a longer
    // text would not match.
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    return text;
  }
};

// Bytes from a string of '0' and '1' (other characters ignored), padded with 0.
inline std::vector<uint8_t> Bits(const std::string& bits) {
  std::vector<uint8_t> out;
  int count = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (count % 8 == 0) out.push_back(0);
    // The first character lands in the highest bit: "101" gives the single byte 0xA0.
    if (c == '1') out.back() |= uint8_t(0x80 >> (count % 8));
    ++count;
  }
  return out;
}

// A decoded page: rows of (width + 7) / 8 bytes, 1 is black.
struct TestPage {
  int result = 0;
  int32_t width = 0, height = 0, pitch = 0;
  std::vector<uint8_t> pixels;
  int Pixel(int32_t x, int32_t y) const {
    // The leftmost pixel of a byte is its highest bit: x = 10 reads byte 1 of the row and shifts
    // it right by 5.
    return (pixels[size_t(y) * pitch + x / 8] >> (7 - x % 8)) & 1;
  }
  // Rows as strings of '.' and '#'.
  std::string Picture() const {
    std::string out;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) out += Pixel(x, y) ? '#' : '.';
      out += '\n';
    }
    return out;
  }
};

inline TestPage DecodeTestPage(TestJbig2Allocator& allocator, const std::vector<uint8_t>& data,
                               int32_t width, int32_t height,
                               const std::vector<uint8_t>& globals = {},
                               int stream_type = QZ_JBIG2_STREAM_EMBEDDED) {
  TestPage page;
  page.width = width;
  page.height = height;
  page.pitch = (width + 7) / 8;
  page.pixels.assign(size_t(page.pitch) * height, 0);
  CQZ_Jbig2Context* context = CQZ_Jbig2Context::Create(
      &allocator, globals.empty() ? nullptr : globals.data(), uint32_t(globals.size()), data.data(),
      uint32_t(data.size()), stream_type);
  page.result = context->DecodePage(page.pixels.data(), width, height, page.pitch);
  CQZ_Jbig2Context::Destroy(context);
  return page;
}
