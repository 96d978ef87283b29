// The MQ arithmetic decoder of JBIG2 with its adaptive contexts, and the
// integer and symbol-ID decoders built on it. Past the end of the data every
// byte reads as 0xFF, so decoding never fails: callers bound their own counts.
#pragma once

#include "codec/jbig2/cqz_jbig2stream.h"

struct CQZ_Jbig2ArithContext {
  uint32_t mps;    // 0 or 1
  uint32_t index;  // 0 to 46, row of the probability table
};

// Context counts of the generic templates 0 to 3 and refinement templates 0, 1.
constexpr uint32_t kJbig2GenericContexts[4] = {65536, 8192, 1024, 1024};
constexpr uint32_t kJbig2RefinementContexts[2] = {8192, 1024};

struct CQZ_Jbig2ArithDecoder {
  struct QeRow {
    uint32_t qe, nmps, nlps, switch_mps;
  };
  static const QeRow kQeTable[47];

  IQZ_Jbig2Allocator* allocator;
  uint32_t b = 0;
  uint32_t c = 0;
  uint32_t a = 0;
  int32_t ct = 0;
  CQZ_Jbig2Stream* stream;

  // Starts decoding at the stream's (aligned) position.
  CQZ_Jbig2ArithDecoder(IQZ_Jbig2Allocator* allocator, CQZ_Jbig2Stream* stream);

  void ByteIn();
  int Decode(CQZ_Jbig2ArithContext* context) {
    const QeRow& row = kQeTable[context->index];
    a -= row.qe;
    int d;
    if ((c >> 16) < a) {
      if (a & 0x8000) return int(context->mps);
      d = a < row.qe ? Lps(context, row) : Mps(context, row);
    } else {
      c -= a << 16;
      d = a < row.qe ? Mps(context, row) : Lps(context, row);
      a = row.qe;
    }
    do {
      if (ct == 0) ByteIn();
      a <<= 1;
      c <<= 1;
      --ct;
    } while (!(a & 0x8000));
    return d;
  }

 private:
  static int Mps(CQZ_Jbig2ArithContext* context, const QeRow& row) {
    context->index = row.nmps;
    return int(context->mps);
  }
  static int Lps(CQZ_Jbig2ArithContext* context, const QeRow& row) {
    int d = 1 - int(context->mps);
    if (row.switch_mps) context->mps = uint32_t(d);
    context->index = row.nlps;
    return d;
  }
};

// Contexts of one generic or refinement procedure, zero-filled; null when
// memory runs out.
CQZ_Jbig2ArithContext* QZ_Jbig2NewContexts(IQZ_Jbig2Allocator* allocator, uint32_t count);

// Integer decoder (IADH, IADW, IAEX, IAAI, IADT, IAFS, IADS, IAIT, IARI,
// IARDW, IARDH, IARDX, IARDY).
struct CQZ_Jbig2ArithIntDecoder {
  static constexpr uint32_t kContexts = 512;
  IQZ_Jbig2Allocator* allocator;
  CQZ_Jbig2ArithContext* contexts;  // owned; null when memory ran out

  explicit CQZ_Jbig2ArithIntDecoder(IQZ_Jbig2Allocator* allocator)
      : allocator(allocator), contexts(QZ_Jbig2NewContexts(allocator, kContexts)) {}
  ~CQZ_Jbig2ArithIntDecoder() { allocator->Free(contexts); }
  CQZ_Jbig2ArithIntDecoder(const CQZ_Jbig2ArithIntDecoder&) = delete;
  CQZ_Jbig2ArithIntDecoder& operator=(const CQZ_Jbig2ArithIntDecoder&) = delete;

  // 0 with a value, 1 for OOB. Values wrap as 32-bit integers.
  int Decode(CQZ_Jbig2ArithDecoder* decoder, int32_t& value);
};

// Symbol-ID decoder (IAID) of code_length bits.
struct CQZ_Jbig2ArithIaidDecoder {
  IQZ_Jbig2Allocator* allocator;
  uint32_t code_length;
  CQZ_Jbig2ArithContext* contexts;  // owned, 2^code_length; null when memory ran out

  CQZ_Jbig2ArithIaidDecoder(IQZ_Jbig2Allocator* allocator, uint32_t code_length)
      : allocator(allocator),
        code_length(code_length),
        contexts(code_length < 32 ? QZ_Jbig2NewContexts(allocator, 1u << code_length) : nullptr) {}
  ~CQZ_Jbig2ArithIaidDecoder() { allocator->Free(contexts); }
  CQZ_Jbig2ArithIaidDecoder(const CQZ_Jbig2ArithIaidDecoder&) = delete;
  CQZ_Jbig2ArithIaidDecoder& operator=(const CQZ_Jbig2ArithIaidDecoder&) = delete;

  uint32_t Decode(CQZ_Jbig2ArithDecoder* decoder);
};

// Smallest n with 2^n >= count (0 for counts 0 and 1).
uint32_t QZ_Jbig2CodeLength(uint64_t count);
