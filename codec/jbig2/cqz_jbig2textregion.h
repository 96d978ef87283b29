// Text region decoding: symbol bitmaps from symbol dictionaries placed at
// decoded positions, optionally refined, in Huffman- or arithmetic-coded form.
#pragma once

#include "codec/jbig2/cqz_jbig2arithdecoder.h"
#include "codec/jbig2/cqz_jbig2huffman.h"
#include "codec/jbig2/cqz_jbig2image.h"

// Symbols one text region may draw from (the sum over its dictionaries): 2^20
// keeps the symbol-ID contexts at 8 MB; each dictionary holds at most 65535.
constexpr uint32_t kJbig2MaxTextSymbols = 1u << 20;
// Positions beyond this magnitude lie far off any page; stopping there keeps
// decoded coordinate sums from overflowing.
constexpr int64_t kJbig2MaxCoordinate = int64_t(1) << 40;

// The arithmetic decoders of one text region decoding; a symbol dictionary
// shares its own with the aggregations it decodes.
struct CQZ_Jbig2TextDecoders {
  IQZ_Jbig2Allocator* allocator;
  CQZ_Jbig2ArithIntDecoder iadt, iafs, iads, iait, iari, iardw, iardh, iardx, iardy;
  CQZ_Jbig2ArithIaidDecoder iaid;

  CQZ_Jbig2TextDecoders(IQZ_Jbig2Allocator* allocator, uint32_t code_length)
      : allocator(allocator),
        iadt(allocator),
        iafs(allocator),
        iads(allocator),
        iait(allocator),
        iari(allocator),
        iardw(allocator),
        iardh(allocator),
        iardx(allocator),
        iardy(allocator),
        iaid(allocator, code_length) {}
  bool Ready() const {
    return iadt.contexts && iafs.contexts && iads.contexts && iait.contexts && iari.contexts &&
           iardw.contexts && iardh.contexts && iardx.contexts && iardy.contexts && iaid.contexts;
  }
};

struct CQZ_Jbig2TextRegionProc {
  IQZ_Jbig2Allocator* allocator;
  int sbhuff = 0;
  int sbrefine = 0;
  int32_t sbw = 0;
  int32_t sbh = 0;
  uint32_t sbnuminstances = 0;
  uint32_t logsbstrips = 0;  // SBSTRIPS is 1 << logsbstrips
  uint32_t sbnumsyms = 0;
  const CQZ_Jbig2SymbolCodes* sbsymcodes = nullptr;  // Huffman only, borrowed
  uint32_t sbsymcodelen = 0;
  CQZ_Jbig2Image* const* sbsyms = nullptr;  // borrowed; null entries are empty symbols
  int sbdefpixel = 0;
  int sbcombop = 0;
  int transposed = 0;
  int refcorner = 0;  // 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right
  int32_t sbdsoffset = 0;
  const CQZ_Jbig2HuffmanTable* sbhufffs = nullptr;  // Huffman tables, borrowed
  const CQZ_Jbig2HuffmanTable* sbhuffds = nullptr;
  const CQZ_Jbig2HuffmanTable* sbhuffdt = nullptr;
  const CQZ_Jbig2HuffmanTable* sbhuffrdw = nullptr;
  const CQZ_Jbig2HuffmanTable* sbhuffrdh = nullptr;
  const CQZ_Jbig2HuffmanTable* sbhuffrdx = nullptr;
  const CQZ_Jbig2HuffmanTable* sbhuffrdy = nullptr;
  const CQZ_Jbig2HuffmanTable* sbhuffrsize = nullptr;
  int sbrtemplate = 0;
  int8_t sbrat[4] = {};
  CQZ_Jbig2Budget* budget = nullptr;  // charged per placed instance when given

  explicit CQZ_Jbig2TextRegionProc(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}

  // New sbw x sbh image, or null on failure (reported).
  CQZ_Jbig2Image* DecodeHuffman(CQZ_Jbig2Stream* stream, CQZ_Jbig2ArithContext* grcontexts);
  // shared may be null: the decoders are then made for this call.
  CQZ_Jbig2Image* DecodeArith(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* grcontexts,
                              CQZ_Jbig2TextDecoders* shared);

  template <class Reader>
  CQZ_Jbig2Image* Decode(Reader& reader);
};
