// Generic region decoding (arithmetic with templates 0 to 3, typical
// prediction and skipping, or MMR) and generic refinement region decoding.
#pragma once

#include "codec/jbig2/cqz_jbig2arithdecoder.h"
#include "codec/jbig2/cqz_jbig2image.h"

struct CQZ_Jbig2GenericRegionProc {
  IQZ_Jbig2Allocator* allocator;
  int mmr = 0;
  int32_t gbw = 0;
  int32_t gbh = 0;
  uint8_t gbtemplate = 0;
  int tpgdon = 0;
  int useskip = 0;
  const CQZ_Jbig2Image* skip = nullptr;  // borrowed, gbw x gbh
  int32_t gbat[8] = {};                  // A1x, A1y .. A4x, A4y; wider than a byte for patterns
  CQZ_Jbig2Budget* budget = nullptr;     // charged with the region's pixels when given

  explicit CQZ_Jbig2GenericRegionProc(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}

  // Sets the nominal adaptive pixels of the template.
  void SetNominalAt();
  // New gbw x gbh image; null when the size is not allowed, the budget is
  // spent or memory runs out.
  CQZ_Jbig2Image* DecodeArith(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts);
  // Decodes from the stream's bit position and leaves it after the coded data.
  CQZ_Jbig2Image* DecodeMmr(CQZ_Jbig2Stream* stream);

 private:
  CQZ_Jbig2Image* NewRegion();
  bool IsNominalAt() const;
};

struct CQZ_Jbig2RefinementRegionProc {
  IQZ_Jbig2Allocator* allocator;
  int32_t grw = 0;
  int32_t grh = 0;
  uint8_t grtemplate = 0;
  const CQZ_Jbig2Image* grreference = nullptr;  // borrowed
  int32_t grreferencedx = 0;
  int32_t grreferencedy = 0;
  int tpgron = 0;
  int8_t grat[4] = {};  // GRAT1x, GRAT1y, GRAT2x, GRAT2y
  CQZ_Jbig2Budget* budget = nullptr;

  explicit CQZ_Jbig2RefinementRegionProc(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}

  CQZ_Jbig2Image* Decode(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts);
};
