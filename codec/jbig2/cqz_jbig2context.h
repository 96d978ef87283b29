// Top level of the JBIG2 decoder: a decoding context over the page data (and
// the global segments), the file header, segment headers, the dispatch of
// segments to the decoding procedures, page information and the placing of
// region results on the caller's page buffer.
#pragma once

#include "codec/jbig2/cqz_jbig2image.h"
#include "codec/jbig2/cqz_jbig2segment.h"
#include "codec/jbig2/cqz_jbig2stream.h"

// Organisations of the page data.
constexpr int QZ_JBIG2_STREAM_FILE = 0;
constexpr int QZ_JBIG2_STREAM_SEQUENTIAL = 1;
constexpr int QZ_JBIG2_STREAM_RANDOM = 2;
constexpr int QZ_JBIG2_STREAM_EMBEDDED = 3;

// Referred-to segments one segment header may name: real streams refer to a
// handful; the long form could announce 2^29.
constexpr uint32_t kJbig2MaxReferredSegments = 64;
// Page records preallocated for the page count a file header announces (a
// count from the data, so only a hint).
constexpr uint32_t kJbig2MaxPreallocatedPages = 8;

struct CQZ_Jbig2PageInfo {
  IQZ_Jbig2Allocator* allocator;
  uint32_t width = 0;
  uint32_t height = 0;  // 0xFFFFFFFF: not known yet
  uint32_t x_resolution = 0;
  uint32_t y_resolution = 0;
  uint8_t flags = 0;  // bit 2: default pixel value
  int striped = 0;
  uint32_t max_stripe_size = 0;

  explicit CQZ_Jbig2PageInfo(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  int DefaultPixel() const { return (flags >> 2) & 1; }
};

// The region segment information field every region segment starts with.
struct CQZ_Jbig2RegionInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  uint8_t flags = 0;
  int ComposeOp() const { return flags & 7; }
};

struct CQZ_Jbig2Context {
  IQZ_Jbig2Allocator* allocator;
  CQZ_Jbig2Context* global_context = nullptr;  // owned
  int stream_type = QZ_JBIG2_STREAM_EMBEDDED;
  CQZ_Jbig2Stream* stream = nullptr;  // owned
  uint32_t next_segment_index = 0;
  CQZ_Jbig2Segment** segments = nullptr;  // owned, in reading order
  uint32_t segment_count = 0;
  uint32_t segment_capacity = 0;
  CQZ_Jbig2PageInfo** page_infos = nullptr;  // owned; the last is the current page
  uint32_t page_info_count = 0;
  uint32_t page_info_capacity = 0;
  CQZ_Jbig2Image* page_image = nullptr;  // owned record over the caller's buffer
  int page_active = 0;
  CQZ_Jbig2Budget own_budget;
  CQZ_Jbig2Budget* budget = &own_budget;  // a global context uses its page context's

  explicit CQZ_Jbig2Context(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2Context();
  CQZ_Jbig2Context(const CQZ_Jbig2Context&) = delete;
  CQZ_Jbig2Context& operator=(const CQZ_Jbig2Context&) = delete;

  // The data buffers are borrowed and must outlive the context; null when
  // memory runs out.
  static CQZ_Jbig2Context* Create(IQZ_Jbig2Allocator* allocator, const uint8_t* global_data,
                                  uint32_t global_length, const uint8_t* page_data,
                                  uint32_t page_length, int stream_type);
  static void Destroy(CQZ_Jbig2Context* context) { QZ_Jbig2Delete(context); }

  // Decodes into height rows of pitch bytes, each of width pixels (1 is
  // black), writing nothing outside them. 0 on success; 3 for empty page
  // data; a negative code on failure, page data without page information
  // included.
  int DecodePage(uint8_t* buffer, int32_t width, int32_t height, int32_t pitch);

  // Segment lookup: the global context first, then this one; null when none.
  CQZ_Jbig2Segment* FindSegment(uint32_t number) const;
  // The n-th existing referred-to segment of the given type, or null.
  CQZ_Jbig2Segment* FindReferredSegmentOfType(const CQZ_Jbig2Segment* segment, uint8_t type,
                                              uint32_t n) const;

  int ReadFileHeader();
  int DecodeSequential();
  int DecodeRandomAccess();
  int ParseSegmentHeader(CQZ_Jbig2Segment* segment);
  int ProcessSegment(CQZ_Jbig2Segment* segment);
  int ProcessPageInfoSegment();
  int ParseRegionInfo(CQZ_Jbig2RegionInfo& region);
  // Keeps an intermediate region's image as the segment's result, or draws an
  // immediate one onto the page and destroys it.
  int PlaceRegion(CQZ_Jbig2Segment* segment, const CQZ_Jbig2RegionInfo& region,
                  CQZ_Jbig2Image* image);
  // Stream end after arithmetic-coded data: align and skip the end marker.
  void EndArithData() {
    stream->Align();
    stream->Skip(2);
  }

  int ProcessGenericRegionSegment(CQZ_Jbig2Segment* segment);
  int ProcessRefinementRegionSegment(CQZ_Jbig2Segment* segment);
  int ProcessTextRegionSegment(CQZ_Jbig2Segment* segment);
  int ProcessSymbolDictSegment(CQZ_Jbig2Segment* segment);
  int ProcessPatternDictSegment(CQZ_Jbig2Segment* segment);
  int ProcessHalftoneRegionSegment(CQZ_Jbig2Segment* segment);
  int ProcessTablesSegment(CQZ_Jbig2Segment* segment);

 private:
  int DecodeSegments();
  int ProcessSegmentData(CQZ_Jbig2Segment* segment, uint32_t data_start);
  bool AppendSegment(CQZ_Jbig2Segment* segment);
  bool AppendPageInfo(CQZ_Jbig2PageInfo* info);
};

// Returns an error code after reporting the message (no values).
int QZ_Jbig2Fail(IQZ_Jbig2Allocator* allocator, int code, const char* message);
