// Symbol dictionary decoding, arithmetic- or Huffman-coded, with refinement
// and aggregate coding of symbols, the export of symbols and the contexts a
// dictionary keeps for the next one.
#pragma once

#include "codec/jbig2/cqz_jbig2arithdecoder.h"
#include "codec/jbig2/cqz_jbig2huffman.h"
#include "codec/jbig2/cqz_jbig2image.h"

// New and exported symbols of one dictionary, as the format bounds them.
constexpr uint32_t kJbig2MaxDictSymbols = 65535;

// The result of a symbol dictionary segment.
struct CQZ_Jbig2SymbolDict {
  IQZ_Jbig2Allocator* allocator;
  uint32_t count = 0;
  CQZ_Jbig2Image** symbols = nullptr;  // owned; null entries are empty symbols
  int contexts_kept = 0;
  CQZ_Jbig2ArithContext* generic_contexts = nullptr;  // owned when kept
  uint32_t generic_context_count = 0;
  CQZ_Jbig2ArithContext* refinement_contexts = nullptr;  // owned when kept
  uint32_t refinement_context_count = 0;

  explicit CQZ_Jbig2SymbolDict(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2SymbolDict();
  CQZ_Jbig2SymbolDict(const CQZ_Jbig2SymbolDict&) = delete;
  CQZ_Jbig2SymbolDict& operator=(const CQZ_Jbig2SymbolDict&) = delete;
};

struct CQZ_Jbig2SymbolDictProc {
  IQZ_Jbig2Allocator* allocator;
  int sdhuff = 0;
  int sdrefagg = 0;
  uint32_t sdnuminsyms = 0;
  CQZ_Jbig2Image* const* sdinsyms = nullptr;  // borrowed
  uint32_t sdnumnewsyms = 0;
  uint32_t sdnumexsyms = 0;
  const CQZ_Jbig2HuffmanTable* sdhuffdh = nullptr;  // Huffman only, borrowed
  const CQZ_Jbig2HuffmanTable* sdhuffdw = nullptr;
  const CQZ_Jbig2HuffmanTable* sdhuffbmsize = nullptr;
  const CQZ_Jbig2HuffmanTable* sdhuffagginst = nullptr;
  uint8_t sdtemplate = 0;
  int8_t sdat[8] = {};
  int sdrtemplate = 0;
  int8_t sdrat[4] = {};
  CQZ_Jbig2Budget* budget = nullptr;

  explicit CQZ_Jbig2SymbolDictProc(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}

  // A new dictionary, or null on failure (reported where the format names a
  // message).
  CQZ_Jbig2SymbolDict* DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                   CQZ_Jbig2ArithContext* gbcontexts,
                                   CQZ_Jbig2ArithContext* grcontexts);
  CQZ_Jbig2SymbolDict* DecodeHuffman(CQZ_Jbig2Stream* stream, CQZ_Jbig2ArithContext* gbcontexts,
                                     CQZ_Jbig2ArithContext* grcontexts);
};

struct CQZ_Jbig2Context;
struct CQZ_Jbig2Segment;

// The symbols of a segment's referred symbol dictionaries, joined in referred
// order (borrowed), with the last of those dictionaries.
struct CQZ_Jbig2SymbolList {
  IQZ_Jbig2Allocator* allocator;
  CQZ_Jbig2Image** symbols = nullptr;  // owned array of borrowed images
  uint32_t count = 0;
  const CQZ_Jbig2SymbolDict* last = nullptr;

  explicit CQZ_Jbig2SymbolList(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2SymbolList() { allocator->Free(symbols); }
  CQZ_Jbig2SymbolList(const CQZ_Jbig2SymbolList&) = delete;
  CQZ_Jbig2SymbolList& operator=(const CQZ_Jbig2SymbolList&) = delete;

  // Every referred segment must exist (else missing_message and -3); more
  // than kJbig2MaxTextSymbols symbols give -6.
  int Collect(const CQZ_Jbig2Context* context, const CQZ_Jbig2Segment* segment,
              const char* missing_message);
};
