// Pattern dictionaries: the patterns halftone regions draw, cut from one
// collective bitmap.
#pragma once

#include "codec/jbig2/cqz_jbig2arithdecoder.h"
#include "codec/jbig2/cqz_jbig2image.h"

// Largest GRAYMAX the format allows (patterns are indexed by 16-bit values).
constexpr uint32_t kJbig2MaxGrayMax = 65535;

// The result of a pattern dictionary segment.
struct CQZ_Jbig2PatternDict {
  IQZ_Jbig2Allocator* allocator;
  uint32_t count = 0;
  CQZ_Jbig2Image** patterns = nullptr;  // owned, count entries, all HDPW x HDPH

  explicit CQZ_Jbig2PatternDict(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2PatternDict();
  CQZ_Jbig2PatternDict(const CQZ_Jbig2PatternDict&) = delete;
  CQZ_Jbig2PatternDict& operator=(const CQZ_Jbig2PatternDict&) = delete;
};

struct CQZ_Jbig2PatternDictProc {
  IQZ_Jbig2Allocator* allocator;
  int hdmmr = 0;
  uint8_t hdpw = 0;
  uint8_t hdph = 0;
  uint32_t graymax = 0;
  uint8_t hdtemplate = 0;
  CQZ_Jbig2Budget* budget = nullptr;

  explicit CQZ_Jbig2PatternDictProc(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}

  // A new dictionary, or null.
  CQZ_Jbig2PatternDict* DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                    CQZ_Jbig2ArithContext* contexts);
  CQZ_Jbig2PatternDict* DecodeMmr(CQZ_Jbig2Stream* stream);

 private:
  CQZ_Jbig2PatternDict* Decode(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts,
                               CQZ_Jbig2Stream* stream);
};
