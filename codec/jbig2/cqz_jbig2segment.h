// One segment of a JBIG2 stream: its header fields and the result its
// processing left for later segments.
#pragma once

#include "codec/jbig2/cqz_jbig2allocator.h"

// Segment types the dispatch and the procedures name.
constexpr uint8_t kJbig2SymbolDictionary = 0;
constexpr uint8_t kJbig2IntermediateTextRegion = 4;
constexpr uint8_t kJbig2PatternDictionary = 16;
constexpr uint8_t kJbig2IntermediateHalftoneRegion = 20;
constexpr uint8_t kJbig2IntermediateGenericRegion = 36;
constexpr uint8_t kJbig2ImmediateGenericRegion = 38;
constexpr uint8_t kJbig2ImmediateLosslessGenericRegion = 39;
constexpr uint8_t kJbig2IntermediateRefinementRegion = 40;
constexpr uint8_t kJbig2PageInformation = 48;
constexpr uint8_t kJbig2EndOfPage = 49;
constexpr uint8_t kJbig2EndOfStripe = 50;
constexpr uint8_t kJbig2EndOfFile = 51;
constexpr uint8_t kJbig2Profiles = 52;
constexpr uint8_t kJbig2Tables = 53;
constexpr uint8_t kJbig2Extension = 62;

constexpr uint32_t kJbig2UnknownDataLength = 0xFFFFFFFF;

enum class QZ_Jbig2ResultKind : uint8_t {
  kNone = 0,
  kImage = 1,
  kSymbolDict = 2,
  kPatternDict = 3,
  kHuffmanTable = 4,
};

struct CQZ_Jbig2Image;
struct CQZ_Jbig2SymbolDict;
struct CQZ_Jbig2PatternDict;
struct CQZ_Jbig2HuffmanTable;

struct CQZ_Jbig2Segment {
  IQZ_Jbig2Allocator* allocator;
  uint32_t number = 0;
  uint8_t flags = 0;
  uint32_t referred_count = 0;
  uint32_t* referred_numbers = nullptr;  // owned; null when the count is 0
  uint32_t page_association = 0;
  uint32_t data_length = 0;
  QZ_Jbig2ResultKind result_kind = QZ_Jbig2ResultKind::kNone;
  void* result = nullptr;  // owned, of the kind above

  explicit CQZ_Jbig2Segment(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2Segment();
  CQZ_Jbig2Segment(const CQZ_Jbig2Segment&) = delete;
  CQZ_Jbig2Segment& operator=(const CQZ_Jbig2Segment&) = delete;

  uint8_t Type() const { return flags & 0x3F; }
  void SetResult(QZ_Jbig2ResultKind kind, void* object);

  CQZ_Jbig2Image* Image() const;  // null unless the result is an image
  CQZ_Jbig2SymbolDict* SymbolDict() const;
  CQZ_Jbig2PatternDict* PatternDict() const;
  CQZ_Jbig2HuffmanTable* HuffmanTable() const;
};
