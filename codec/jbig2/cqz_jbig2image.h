// 1-bit-per-pixel image of the JBIG2 decoder (1 is black), rows of bytes with
// the most significant bit first; created images pad rows to 32-bit words.
#pragma once

#include "codec/jbig2/cqz_jbig2allocator.h"

// Combination operators of composition.
enum QZ_Jbig2ComposeOp : uint8_t {
  QZ_JBIG2_COMPOSE_OR = 0,
  QZ_JBIG2_COMPOSE_AND = 1,
  QZ_JBIG2_COMPOSE_XOR = 2,
  QZ_JBIG2_COMPOSE_XNOR = 3,
  QZ_JBIG2_COMPOSE_REPLACE = 4,
};

struct CQZ_Jbig2Image {
  IQZ_Jbig2Allocator* allocator;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  uint8_t* data = nullptr;  // null for an image without pixels
  bool owns_data = false;

  explicit CQZ_Jbig2Image(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2Image() { FreeData(); }
  CQZ_Jbig2Image(const CQZ_Jbig2Image&) = delete;
  CQZ_Jbig2Image& operator=(const CQZ_Jbig2Image&) = delete;

  // True when a width x height image (each at least 0) may be created.
  static bool SizeAllowed(int64_t width, int64_t height);

  // A new image with uncleared pixels; null when the size is negative, above
  // kJbig2MaxImagePixels or memory runs out.
  static CQZ_Jbig2Image* New(IQZ_Jbig2Allocator* allocator, int32_t width, int32_t height);
  // A new image over the caller's memory, which it never frees.
  static CQZ_Jbig2Image* NewWrap(IQZ_Jbig2Allocator* allocator, int32_t width, int32_t height,
                                 int32_t stride, uint8_t* data);
  // A deep copy with the same stride; null when memory runs out.
  CQZ_Jbig2Image* Copy() const;
  // A new image of the rectangle at (x, y); pixels outside this image read 0.
  CQZ_Jbig2Image* SubImage(int32_t x, int32_t y, int32_t width, int32_t height) const;

  void FreeData();
  int GetPixel(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return (data[int64_t(y) * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
  }
  int SetPixel(int32_t x, int32_t y, int value);
  uint8_t* Row(int32_t y) const { return data + int64_t(y) * stride; }
  void CopyRow(int32_t target_row, int32_t source_row);
  void Fill(int value);
  // Grows to new_height rows, the new ones filled with value; false (image
  // unchanged) when the size is not allowed or memory runs out.
  bool Expand(int32_t new_height, int value);

  // Combines this image onto the destination at (x, y); 1 when some pixel was
  // combined, 0 when they do not overlap or the operator is unknown.
  int ComposeTo(CQZ_Jbig2Image* destination, int64_t x, int64_t y, int op) const;
  int ComposeFrom(int64_t x, int64_t y, const CQZ_Jbig2Image* source, int op) {
    return source->ComposeTo(this, x, y, op);
  }
};
