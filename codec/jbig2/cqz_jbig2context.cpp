/*
 * Walks the segments of a JBIG2 stream and draws their regions into a page buffer given by the
 * caller. Create builds a context, with a nested one for global data; DecodePage then sets the
 * decoding budget, decodes the global segments and lastly the page's own. A segment goes through
 * ParseSegmentHeader, then ProcessSegmentData, which positions the stream, and ProcessSegment,
 * which picks the handler by type. Processed segments stay in a list so that later ones can find
 * them by number. Two layouts are read: header and data in turn, or all headers first.
 */
#include "codec/jbig2/cqz_jbig2context.h"

#include <algorithm>

namespace {

const uint8_t kFileId[8] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};

// Shortest segment header: number, flags, referred count, page, data length.
constexpr uint32_t kMinSegmentHeader = 11;

// Adds item to an array of pointers, enlarging it by step entries when full. The capacity test
// keeps the new byte size within 32 bits: with 8-byte pointers and a step of 8, a capacity above
// 536870903 is refused. On false the list is as before and item still belongs to the caller.
template <class T>
bool Append(IQZ_Jbig2Allocator* allocator, T**& list, uint32_t& count, uint32_t& capacity,
            uint32_t step, T* item) {
  if (count == capacity) {
    if (capacity > UINT32_MAX / sizeof(T*) - step) return false;
    void* grown = allocator->Realloc(list, sizeof(T*) * (capacity + step));
    if (!grown) return false;
    list = static_cast<T**>(grown);
    capacity += step;
  }
  list[count++] = item;
  return true;
}

// Types 4, 20, 36 and 40 are included although PlaceRegion keeps their images off the page.
bool IsRegionNeedingPage(uint8_t type) {
  switch (type) {
    case 4:
    case 6:
    case 7:
    case 20:
    case 22:
    case 23:
    case 36:
    case 38:
    case 39:
    case 40:
    case 42:
    case 43:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The message is passed as an argument of %s, so a percent sign in it is printed as it is.
int QZ_Jbig2Fail(IQZ_Jbig2Allocator* allocator, int code, const char* message) {
  allocator->ReportError("%s", message);
  return code;
}

CQZ_Jbig2Context::~CQZ_Jbig2Context() {
  Destroy(global_context);
  for (uint32_t i = 0; i < page_info_count; ++i) QZ_Jbig2Delete(page_infos[i]);
  allocator->Free(page_infos);
  QZ_Jbig2Delete(page_image);
  QZ_Jbig2Delete(stream);
  for (uint32_t i = 0; i < segment_count; ++i) QZ_Jbig2Delete(segments[i]);
  allocator->Free(segments);
}

// The global data becomes the page data of a nested context that gets no globals itself, so the
// recursion stops after one level. When a later step fails, the half-built context is destroyed
// and null returned.
CQZ_Jbig2Context* CQZ_Jbig2Context::Create(IQZ_Jbig2Allocator* allocator,
                                           const uint8_t* global_data, uint32_t global_length,
                                           const uint8_t* page_data, uint32_t page_length,
                                           int stream_type) {
  CQZ_Jbig2Context* context = QZ_Jbig2New<CQZ_Jbig2Context>(allocator);
  if (!context) return nullptr;
  context->stream_type = stream_type;
  if (global_data && global_length) {
    context->global_context =
        Create(allocator, nullptr, 0, global_data, global_length, QZ_JBIG2_STREAM_EMBEDDED);
    if (!context->global_context) {
      Destroy(context);
      return nullptr;
    }
    // Both contexts now charge one counter, so global segments use up the page's budget.
    context->global_context->budget = context->budget;
  }
  context->stream = QZ_Jbig2New<CQZ_Jbig2Stream>(allocator, page_data, page_data ? page_length : 0);
  if (!context->stream) {
    Destroy(context);
    return nullptr;
  }
  return context;
}

int CQZ_Jbig2Context::DecodePage(uint8_t* buffer, int32_t width, int32_t height, int32_t pitch) {
  // A row must hold width bits: for width 17 a pitch of 2 gives 16 and is refused, 3 is enough.
  if (!buffer || width <= 0 || height <= 0 || pitch <= 0 || int64_t(pitch) * 8 < width)
    return QZ_JBIG2_ERR_LIMIT;
  // This comes before the global segments, which draw on the budget too. A page of 1000 by 1000
  // pixels gets 16777216 + 16 * 1000000 = 32777216. Capping the area at 2^34 pixels holds the
  // product to 2^38.
  budget->pixels_left = kJbig2PixelBudgetFloor +
                        std::min<int64_t>(int64_t(width) * height, kJbig2MaxImagePixels * 64) *
                            kJbig2PixelBudgetPerPagePixel;
  if (global_context) {
    // Page segments may refer to global ones, so these have to be decoded first.
    int result = global_context->DecodeSequential();
    if (result != QZ_JBIG2_OK) return result;
  }
  QZ_Jbig2Delete(page_image);
  page_image = CQZ_Jbig2Image::NewWrap(allocator, width, height, pitch, buffer);
  if (!page_image) return QZ_JBIG2_ERR_LIMIT;
  int result = DecodeSegments();
  // Without page information the buffer was not even filled with its default pixel, so an
  // otherwise normal end counts as an error.
  if (result == QZ_JBIG2_OK && page_info_count == 0)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX, "page information segment missing.");
  return result;
}

int CQZ_Jbig2Context::DecodeSegments() {
  switch (stream_type) {
    case QZ_JBIG2_STREAM_FILE:
      return ReadFileHeader();
    case QZ_JBIG2_STREAM_SEQUENTIAL:
    case QZ_JBIG2_STREAM_EMBEDDED:
      return DecodeSequential();
    case QZ_JBIG2_STREAM_RANDOM:
      return DecodeRandomAccess();
    default:
      return QZ_JBIG2_ERR_STREAM_TYPE;
  }
}

int CQZ_Jbig2Context::ReadFileHeader() {
  // The comparison below reads the bytes straight from the stream's memory, so they must be there.
  if (stream->Remaining() < sizeof(kFileId))
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT, "file header too short.");
  if (memcmp(stream->data + stream->byte_position, kFileId, sizeof(kFileId)) != 0)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_NOT_JBIG2, "not jbig2 file");
  stream->Skip(sizeof(kFileId));
  uint8_t flags;
  if (!stream->ReadByte(flags))
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT, "file header too short.");
  // With this bit clear a page count follows. It just sizes the page list in advance, up to a
  // fixed maximum, so a huge count cannot force a huge allocation; AppendPageInfo grows the list
  // when more pages come.
  if (!(flags & 2)) {
    uint32_t pages;
    if (!stream->ReadInteger(pages))
      return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT, "file header too short.");
    uint32_t capacity = std::min(pages, kJbig2MaxPreallocatedPages);
    if (capacity > page_info_capacity) {
      void* grown = allocator->Realloc(page_infos, sizeof(CQZ_Jbig2PageInfo*) * capacity);
      if (!grown) return QZ_JBIG2_ERR_LIMIT;
      page_infos = static_cast<CQZ_Jbig2PageInfo**>(grown);
      page_info_capacity = capacity;
    }
  }
  if (flags & 1) {
    stream_type = QZ_JBIG2_STREAM_SEQUENTIAL;
    return DecodeSequential();
  }
  stream_type = QZ_JBIG2_STREAM_RANDOM;
  return DecodeRandomAccess();
}

int CQZ_Jbig2Context::DecodeSequential() {
  if (stream->AtEnd()) return QZ_JBIG2_END_OF_FILE;
  // The shortest header is 4 + 1 + 1 + 1 + 4 = 11 bytes. A shorter tail is ignored and the result
  // is still OK.
  while (stream->Remaining() >= kMinSegmentHeader) {
    CQZ_Jbig2Segment* segment = QZ_Jbig2New<CQZ_Jbig2Segment>(allocator);
    if (!segment) return QZ_JBIG2_ERR_LIMIT;
    int result = ParseSegmentHeader(segment);
    if (result != QZ_JBIG2_OK) {
      QZ_Jbig2Delete(segment);
      return result;
    }
    uint32_t data_start = stream->byte_position;
    result = ProcessSegmentData(segment, data_start);
    if (result != QZ_JBIG2_OK) {
      QZ_Jbig2Delete(segment);
      // An end segment stops the loop as a success and is not kept in the list.
      return result == QZ_JBIG2_END_OF_PAGE || result == QZ_JBIG2_END_OF_FILE ? QZ_JBIG2_OK
                                                                              : result;
    }
    // The next header is located by the declared length, not by how much the handler read, so a
    // handler may stop early. For an unknown length it lies 4 bytes after the point where the
    // handler stopped. Clamping the 64-bit sum to the stream size makes an overlong length simply
    // end the loop.
    uint64_t next = segment->data_length == kJbig2UnknownDataLength
                        ? uint64_t(stream->byte_position) + 4
                        : uint64_t(data_start) + segment->data_length;
    stream->byte_position = uint32_t(std::min<uint64_t>(next, stream->size));
    stream->bit_position = 0;
    // Appending after processing means that a segment cannot find itself through FindSegment. From
    // here on the context owns it.
    if (!AppendSegment(segment)) {
      QZ_Jbig2Delete(segment);
      return QZ_JBIG2_ERR_LIMIT;
    }
  }
  return QZ_JBIG2_OK;
}

int CQZ_Jbig2Context::DecodeRandomAccess() {
  while (stream->Remaining() > kMinSegmentHeader) {
    CQZ_Jbig2Segment* segment = QZ_Jbig2New<CQZ_Jbig2Segment>(allocator);
    if (!segment) return QZ_JBIG2_ERR_LIMIT;
    int result = ParseSegmentHeader(segment);
    if (result != QZ_JBIG2_OK) {
      QZ_Jbig2Delete(segment);
      return result;
    }
    // The end-of-file segment closes the run of headers and is dropped, so the second loop does
    // not meet it.
    if (segment->Type() == kJbig2EndOfFile) {
      QZ_Jbig2Delete(segment);
      break;
    }
    if (!AppendSegment(segment)) {
      QZ_Jbig2Delete(segment);
      return QZ_JBIG2_ERR_LIMIT;
    }
  }
  // The data parts lie back to back after the last header: from 100, with lengths 30 and 12, they
  // begin at 100 and 130. The sum is kept in 64 bits, and the size test in the loop makes the
  // later cast to 32 bits exact.
  uint64_t data_start = stream->byte_position;
  for (next_segment_index = 0; next_segment_index < segment_count; ++next_segment_index) {
    CQZ_Jbig2Segment* segment = segments[next_segment_index];
    // Every data part's place follows from the lengths before it.
    if (segment->data_length == kJbig2UnknownDataLength || data_start > stream->size)
      return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT, "segment data too short.");
    // The segment is already in the list, so unlike in DecodeSequential it must not be deleted
    // when this fails.
    int result = ProcessSegmentData(segment, uint32_t(data_start));
    if (result == QZ_JBIG2_END_OF_PAGE || result == QZ_JBIG2_END_OF_FILE) return QZ_JBIG2_OK;
    if (result != QZ_JBIG2_OK) return result;
    data_start += segment->data_length;
  }
  return QZ_JBIG2_OK;
}

int CQZ_Jbig2Context::ProcessSegmentData(CQZ_Jbig2Segment* segment, uint32_t data_start) {
  stream->byte_position = data_start;
  stream->bit_position = 0;
  if (segment->data_length == kJbig2UnknownDataLength) return ProcessSegment(segment);
  // A segment with a known length reads only its own data.
  CQZ_Jbig2StreamWindow window(stream, segment->data_length);
  return ProcessSegment(segment);
}

bool CQZ_Jbig2Context::AppendSegment(CQZ_Jbig2Segment* segment) {
  return Append(allocator, segments, segment_count, segment_capacity, 8, segment);
}

// Starting from nothing the capacity goes 0, 1, 9, 17; a page count in the file header may have
// set a larger start.
bool CQZ_Jbig2Context::AppendPageInfo(CQZ_Jbig2PageInfo* info) {
  return Append(allocator, page_infos, page_info_count, page_info_capacity,
                page_info_capacity ? 8 : 1, info);
}

// Reads the fields in stream order; the widths of later fields depend on values read before them.
// On failure the segment stays with the caller, which deletes it.
int CQZ_Jbig2Context::ParseSegmentHeader(CQZ_Jbig2Segment* segment) {
  auto too_short = [&]() {
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT, "header too short.");
  };
  if (!stream->ReadInteger(segment->number) || !stream->ReadByte(segment->flags))
    return too_short();
  if (stream->Remaining() < 1) return too_short();
  // The byte is only looked at here, because in the long form it is also the first byte of a
  // 4-byte integer.
  uint8_t first = stream->CurrentByte();
  if ((first >> 5) == 7) {
    uint32_t long_form;
    if (!stream->ReadInteger(long_form)) return too_short();
    // The top three bits mark the long form and the other 29 are the count, which is limited
    // before anything is allocated for it.
    segment->referred_count = long_form & 0x1FFFFFFF;
    if (segment->referred_count > kJbig2MaxReferredSegments)
      return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_LIMIT, "Too many referred segments.");
    // One bit for each referred segment and one for this segment, rounded up to bytes: 7 referred
    // segments need 1 byte, 8 need 2.
    uint32_t retention_bytes = (segment->referred_count + 1 + 7) / 8;
    if (stream->Remaining() < retention_bytes) return too_short();
    stream->Skip(retention_bytes);
  } else {
    stream->Skip(1);
    segment->referred_count = first >> 5;
  }
  if (segment->referred_count) {
    segment->referred_numbers = QZ_Jbig2AllocArray<uint32_t>(allocator, segment->referred_count);
    if (!segment->referred_numbers) return QZ_JBIG2_ERR_LIMIT;
  }
  for (uint32_t i = 0; i < segment->referred_count; ++i) {
    uint32_t number;
    bool read;
    // References point to lower numbers, so the segment's own number decides their width: segment
    // 256 can refer to 255 at most, which fits a byte, and segment 65536 to 65535, which fits two.
    if (segment->number <= 256) {
      uint8_t value;
      read = stream->ReadByte(value);
      number = value;
    } else if (segment->number <= 65536) {
      uint16_t value;
      read = stream->ReadShort(value);
      number = value;
    } else {
      read = stream->ReadInteger(number);
    }
    if (!read) return too_short();
    // Refusing equal and higher numbers rules out references to itself and cycles.
    if (number >= segment->number) {
      allocator->ReportError("%s",
                             "The referred segment number is greater than this segment number.");
      return too_short();
    }
    segment->referred_numbers[i] = number;
  }
  // This flag selects a 4-byte page number instead of a single byte.
  if (segment->flags & 0x40) {
    if (!stream->ReadInteger(segment->page_association)) return too_short();
  } else {
    uint8_t page;
    if (!stream->ReadByte(page)) return too_short();
    segment->page_association = page;
  }
  if (!stream->ReadInteger(segment->data_length)) return too_short();
  return QZ_JBIG2_OK;
}

int CQZ_Jbig2Context::ProcessSegment(CQZ_Jbig2Segment* segment) {
  uint8_t type = segment->Type();
  // page_active is set by page information and cleared at the end of the page. It also guarantees
  // PlaceRegion a page image to draw on.
  if (IsRegionNeedingPage(type) && !page_active)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX, "segment syntax error.");
  switch (type) {
    case 0:
      return ProcessSymbolDictSegment(segment);
    case 4:
    case 6:
    case 7:
      return ProcessTextRegionSegment(segment);
    case 16:
      return ProcessPatternDictSegment(segment);
    case 20:
    case 22:
    case 23:
      return ProcessHalftoneRegionSegment(segment);
    case 36:
    case 38:
    case 39:
      return ProcessGenericRegionSegment(segment);
    case 40:
    case 42:
    case 43:
      return ProcessRefinementRegionSegment(segment);
    case kJbig2PageInformation:
      return ProcessPageInfoSegment();
    case kJbig2EndOfPage:
      page_active = 0;
      return QZ_JBIG2_END_OF_PAGE;
    case kJbig2EndOfStripe:
    case kJbig2Profiles:
    case kJbig2Extension:
      stream->Skip(segment->data_length);
      return QZ_JBIG2_OK;
    case kJbig2EndOfFile:
      return QZ_JBIG2_END_OF_FILE;
    case kJbig2Tables:
      return ProcessTablesSegment(segment);
    // Unknown types are accepted without being read; the callers step over their data by its
    // length.
    default:
      return QZ_JBIG2_OK;
  }
}

int CQZ_Jbig2Context::ProcessPageInfoSegment() {
  // Only the page data has a page: page information among the global
  // segments (and so any region there) is invalid.
  if (!page_image) return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX, "segment syntax error.");
  CQZ_Jbig2PageInfo* info = QZ_Jbig2New<CQZ_Jbig2PageInfo>(allocator);
  if (!info) return QZ_JBIG2_ERR_LIMIT;
  uint16_t striping;
  if (!stream->ReadInteger(info->width) || !stream->ReadInteger(info->height) ||
      !stream->ReadInteger(info->x_resolution) || !stream->ReadInteger(info->y_resolution) ||
      !stream->ReadByte(info->flags) || !stream->ReadShort(striping)) {
    QZ_Jbig2Delete(info);
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT, "segment data too short.");
  }
  // The top bit is the striped flag and the lower 15 the largest stripe: 0x8040 means striped, 64.
  info->striped = striping >> 15;
  info->max_stripe_size = striping & 0x7FFF;
  // A height of all ones means unknown, which makes sense just for a striped page, so the flag is
  // corrected with a warning instead of failing.
  if (info->height == 0xFFFFFFFF && !info->striped) {
    allocator->ReportWarning("%s", "page height = 0xffffffff buf stripe field is 0");
    info->striped = 1;
  }
  // The page is the caller's buffer, whatever size the page information gives.
  page_image->Fill(info->DefaultPixel());
  // Until this succeeds info belongs to this function, hence the deletion on failure.
  if (!AppendPageInfo(info)) {
    QZ_Jbig2Delete(info);
    return QZ_JBIG2_ERR_LIMIT;
  }
  // Set last, so that a page whose information could not be read or stored accepts no regions.
  page_active = 1;
  return QZ_JBIG2_OK;
}

int CQZ_Jbig2Context::ParseRegionInfo(CQZ_Jbig2RegionInfo& region) {
  if (!stream->ReadInteger(region.width) || !stream->ReadInteger(region.height) ||
      !stream->ReadInteger(region.x) || !stream->ReadInteger(region.y) ||
      !stream->ReadByte(region.flags))
    return QZ_JBIG2_ERR_TOO_SHORT;
  return QZ_JBIG2_OK;
}

// Takes over image in both cases: intermediate regions keep it as the segment's result for later
// segments to use, the others are combined with the page at once and the image is deleted.
int CQZ_Jbig2Context::PlaceRegion(CQZ_Jbig2Segment* segment, const CQZ_Jbig2RegionInfo& region,
                                  CQZ_Jbig2Image* image) {
  uint8_t type = segment->Type();
  if (type == 4 || type == 20 || type == 36 || type == 40) {
    segment->SetResult(QZ_Jbig2ResultKind::kImage, image);
    return QZ_JBIG2_OK;
  }
  image->ComposeTo(page_image, region.x, region.y, region.ComposeOp());
  QZ_Jbig2Delete(image);
  return QZ_JBIG2_OK;
}

// The global context is searched first, so a global segment wins over a page segment with the same
// number. Within one list the earliest match is returned.
CQZ_Jbig2Segment* CQZ_Jbig2Context::FindSegment(uint32_t number) const {
  if (global_context) {
    if (CQZ_Jbig2Segment* found = global_context->FindSegment(number)) return found;
  }
  for (uint32_t i = 0; i < segment_count; ++i)
    if (segments[i]->number == number) return segments[i];
  return nullptr;
}

// Finds the match with zero-based position n among the referred segments of one type. The test
// order matters: n counts down just on a type match. For referred types 0, 16, 0 with type 0 and n
// = 1, the third is returned. Numbers that lead to no segment are passed over, and null means too
// few matches.
CQZ_Jbig2Segment* CQZ_Jbig2Context::FindReferredSegmentOfType(const CQZ_Jbig2Segment* segment,
                                                              uint8_t type, uint32_t n) const {
  for (uint32_t i = 0; i < segment->referred_count; ++i) {
    CQZ_Jbig2Segment* found = FindSegment(segment->referred_numbers[i]);
    if (found && found->Type() == type && n-- == 0) return found;
  }
  return nullptr;
}
