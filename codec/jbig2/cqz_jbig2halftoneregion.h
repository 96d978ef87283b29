// Halftone regions: a grid of gray values, decoded as bit planes, whose cells
// are drawn with the patterns of a pattern dictionary.
#pragma once

#include "codec/jbig2/cqz_jbig2arithdecoder.h"
#include "codec/jbig2/cqz_jbig2image.h"

// Grid cells of one halftone region: 2^24 cells keep the gray values at 64 MB;
// a grid finer than one cell per pixel of a 4096 x 4096 region shows nothing
// more.
constexpr int64_t kJbig2MaxGridCells = int64_t(1) << 24;

struct CQZ_Jbig2GrayScaleProc {
  IQZ_Jbig2Allocator* allocator;
  int gsmmr = 0;
  int gsuseskip = 0;
  uint8_t gsbpp = 0;
  int32_t gsw = 0;
  int32_t gsh = 0;
  uint8_t gstemplate = 0;
  const CQZ_Jbig2Image* gskip = nullptr;  // borrowed, gsw x gsh
  CQZ_Jbig2Budget* budget = nullptr;

  explicit CQZ_Jbig2GrayScaleProc(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}

  // New array of gsw x gsh gray values, row by row, freed by the caller
  // through the allocator; null on failure.
  uint32_t* DecodeArith(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts);
  uint32_t* DecodeMmr(CQZ_Jbig2Stream* stream);

 private:
  uint32_t* Decode(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts,
                   CQZ_Jbig2Stream* stream);
};

struct CQZ_Jbig2HalftoneRegionProc {
  IQZ_Jbig2Allocator* allocator;
  int32_t hbw = 0;
  int32_t hbh = 0;
  int hmmr = 0;
  uint8_t htemplate = 0;
  uint32_t hnumpats = 0;
  CQZ_Jbig2Image* const* hpats = nullptr;  // borrowed from the dictionary
  int hdefpixel = 0;
  int hcombop = 0;
  int henableskip = 0;
  uint32_t hgw = 0;
  uint32_t hgh = 0;
  int32_t hgx = 0;
  int32_t hgy = 0;
  uint16_t hrx = 0;
  uint16_t hry = 0;
  uint8_t hpw = 0;
  uint8_t hph = 0;
  CQZ_Jbig2Budget* budget = nullptr;

  explicit CQZ_Jbig2HalftoneRegionProc(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}

  // New hbw x hbh image, or null (a gray value naming no pattern reported).
  CQZ_Jbig2Image* DecodeArith(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts);
  CQZ_Jbig2Image* DecodeMmr(CQZ_Jbig2Stream* stream);

 private:
  CQZ_Jbig2Image* Decode(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts,
                         CQZ_Jbig2Stream* stream);
  int64_t CellX(int64_t mg, int64_t ng) const { return (hgx + mg * hry + ng * hrx) >> 8; }
  int64_t CellY(int64_t mg, int64_t ng) const { return (hgy + mg * hrx - ng * hry) >> 8; }
};
