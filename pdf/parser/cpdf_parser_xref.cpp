// Reading of the cross-reference chain: classic tables with their trailers,
// cross-reference streams, and hybrid files that have both.
#include <cstring>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/cpdf_parser_internal.h"

namespace {

// Buckets of the object-stream cache once cross-reference streams were read:
// such files keep most objects in object streams.
constexpr uint32_t kObjectStreamBuckets = 101;

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

// The decimal number at the start of the bytes after optional blanks, as the
// C runtime's atoi reads it; saturates instead of overflowing.
uint64_t LeadingNumber(const uint8_t* bytes, uint32_t length) {
  uint32_t n = 0;
  while (n < length && (bytes[n] == ' ' || bytes[n] == '\t')) ++n;
  uint64_t value = 0;
  for (; n < length && IsDigit(bytes[n]); ++n) {
    // value is at most UINT32_MAX before this step, so the product fits in 64 bits and the check
    // after it comes in time: "4294967296" gives 4294967295.
    value = value * 10 + (bytes[n] - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return value;
}

bool Contains(const CQZ_TypedArray<uint32_t>& list, uint32_t value) {
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] == value) return true;
  }
  return false;
}

}  // namespace

// Records a section as visited and tells whether the walk must stop. True means a repeated offset
// or a full list, so callers treat an overlong chain the way they treat a loop.
bool CPDF_Parser::SeenSection(uint32_t offset) {
  if (Contains(visited_sections_, offset) || visited_sections_.GetSize() >= PDF_MAX_XREF_SECTIONS)
    return true;
  visited_sections_.Add(offset);
  return false;
}

// Works in two passes. The first follows Prev from the newest section with skip set, so that it
// only finds trailers and collects offsets; the second reads the entries from the oldest table to
// the newest, so that a later update overwrites an earlier one. Only the newest trailer is kept,
// and its Size sizes the tables before entries arrive.
bool CPDF_Parser::LoadAllCrossRefs(uint32_t offset) {
  visited_sections_.SetSize(0);
  SeenSection(offset);
  if (!LoadCrossRefTable(offset, 0, true, false)) return false;
  ReleaseTrailer();
  trailer_ = LoadTrailer();
  if (!trailer_) return false;
  int size = PDF_GetDirectInteger(trailer_, "Size");
  if (size <= 0 || !SizeTables(size)) return false;
  CQZ_TypedArray<uint32_t> table_offsets;
  CQZ_TypedArray<uint32_t> stream_offsets;
  table_offsets.Add(offset);
  stream_offsets.Add(static_cast<uint32_t>(PDF_GetDirectInteger(trailer_, "XRefStm")));
  uint32_t previous = static_cast<uint32_t>(PDF_GetDirectInteger(trailer_, "Prev"));
  // An update with a table may follow sections written as cross-reference
  // streams: the chain then goes on as streams from there.
  uint32_t older_streams = 0;
  while (previous != 0) {
    // A chain that comes back to a section it read is damaged: the sections
    // it never reached would be missing, so the cross-reference is rebuilt.
    if (SeenSection(previous)) return false;
    if (!LoadCrossRefTable(previous, 0, true, false)) {
      older_streams = previous;
      break;
    }
    CPDF_Dictionary* older = LoadTrailer();
    // Both lists grow at the front in step, so one index names the same section in each and the
    // oldest ends up first: sections walked as 900, 500, 100 are stored as 100, 500, 900.
    uint32_t* table_slot = table_offsets.InsertSpaceAt(0, 1);
    uint32_t* stream_slot = older ? stream_offsets.InsertSpaceAt(0, 1) : nullptr;
    if (!table_slot || !stream_slot) {
      if (older) older->Release();
      return false;
    }
    *table_slot = previous;
    *stream_slot = static_cast<uint32_t>(older->GetInteger("XRefStm"));
    previous = static_cast<uint32_t>(PDF_GetDirectInteger(older, "Prev"));
    older->Release();
  }
  // The streams are the older part, so they go in before the table entries that may overwrite
  // them.
  if (older_streams && !LoadOlderCrossRefStreams(older_streams)) return false;
  for (int32_t i = 0; i < table_offsets.GetSize(); ++i) {
    if (!LoadCrossRefTable(table_offsets[i], stream_offsets[i], false, i == 0 && !older_streams))
      return false;
  }
  return true;
}

// Reads the stream at offset and then those behind it, newest first, which suits StoreStreamEntry:
// a slot already marked in-file is left alone there. The caller has passed offset through
// SeenSection, so only later ones are checked here.
bool CPDF_Parser::LoadOlderCrossRefStreams(uint32_t offset) {
  uint32_t previous = 0;
  if (!LoadCrossRefStream(offset, previous, false)) return false;
  while (previous != 0) {
    if (SeenSection(previous) || !LoadCrossRefStream(previous, previous, false)) return false;
  }
  if (object_streams_.IsEmpty()) object_streams_.InitHashTable(kObjectStreamBuckets);
  return true;
}

// Reads one table. With skip set the entries are stepped over and the object tables stay
// untouched. The word that ends the subsections is put back, so without a stream_offset the lexer
// stands where LoadTrailer must start.
bool CPDF_Parser::LoadCrossRefTable(uint32_t offset, uint32_t stream_offset, bool skip,
                                    bool first) {
  lexer_.SetPosition(offset);
  lexer_.ReadWord();
  if (lexer_.GetWord() != CQZ_String8View("xref")) return false;
  AddSortedOffset(offset);
  if (stream_offset) AddSortedOffset(stream_offset);
  for (;;) {
    uint32_t saved = lexer_.GetPosition();
    bool is_number = false;
    CQZ_String8View word = lexer_.ReadWordEx(is_number);
    if (word.IsEmpty()) return false;
    if (!is_number) {
      lexer_.SetPosition(saved);
      break;
    }
    int64_t start = PDF_ParseUnsignedWord(word);
    int64_t count = PDF_ParseUnsignedWord(lexer_.ReadKeyword().AsView());
    if (start < 0 || count < 0) return false;
    // In the oldest table the first subsection counts from object 0 whatever its header says: "1
    // 5" fills objects 0 to 4.
    if (first) {
      start = 0;
      first = false;
    }
    lexer_.SkipWhitespace();
    uint32_t entries_start = lexer_.GetPosition();
    // Entries the file cannot hold are not there: the rest of the table is
    // taken as free.
    uint32_t available = (lexer_.GetLength() - entries_start) / PDF_XREF_ENTRY_SIZE;
    if (count > available) count = available;
    if (!skip && !ReadTableEntries(static_cast<uint32_t>(start), static_cast<uint32_t>(count)))
      return false;
    lexer_.SetPosition(entries_start + static_cast<uint32_t>(count) * PDF_XREF_ENTRY_SIZE);
  }
  if (!stream_offset) return true;
  uint32_t ignored = 0;
  // Runs after the table so that the stream can fill slots the table marked free. Its Prev is
  // dropped, since the chain is followed through the trailers.
  return LoadCrossRefStream(stream_offset, ignored, false);
}

// Reads the entries block by block. A failed allocation or an unreadable offset gives false; a
// short read or an object that EnsureObject refuses only leaves slots unfilled and still counts as
// success.
bool CPDF_Parser::ReadTableEntries(uint32_t start, uint32_t count) {
  uint8_t* block =
      static_cast<uint8_t*>(QZ_Alloc(PDF_XREF_ENTRIES_PER_BLOCK * PDF_XREF_ENTRY_SIZE));
  if (!block) return false;
  bool ok = true;
  for (uint32_t done = 0; done < count && ok;) {
    uint32_t entries = count - done;
    if (entries > PDF_XREF_ENTRIES_PER_BLOCK) entries = PDF_XREF_ENTRIES_PER_BLOCK;
    if (!lexer_.ReadBytes(block, entries * PDF_XREF_ENTRY_SIZE)) break;
    for (uint32_t k = 0; k < entries && ok; ++k) {
      uint64_t objnum = uint64_t{start} + done + k;
      if (objnum > UINT32_MAX || !EnsureObject(static_cast<uint32_t>(objnum))) break;
      const uint8_t* entry = block + k * PDF_XREF_ENTRY_SIZE;
      uint32_t n = static_cast<uint32_t>(objnum);
      // Byte 17 is the type letter, behind the offset and generation digits; anything but "f" is
      // taken as in use.
      if (entry[17] == 'f') {
        offsets_[n] = 0;
        types_[n] = PDF_XREF_FREE;
        continue;
      }
      uint32_t offset = static_cast<uint32_t>(LeadingNumber(entry, 10));
      if (offset == 0) {
        // LeadingNumber gives 0 both for ten zeros and for text, so a zero is checked digit by
        // digit and text fails the whole table.
        for (int c = 0; c < 10; ++c) ok = ok && IsDigit(entry[c]);
        if (!ok) break;
      }
      uint64_t generation = LeadingNumber(entry + 11, PDF_XREF_ENTRY_SIZE - 11);
      offsets_[n] = offset;
      generations_[n] = static_cast<uint16_t>(generation > UINT16_MAX ? UINT16_MAX : generation);
      if (generation > 0) rewrite_ = true;
      AddSortedOffset(offset);
      types_[n] = PDF_XREF_IN_FILE;
    }
    done += entries;
  }
  QZ_Free(block);
  return ok;
}

// Expects the lexer right in front of "trailer". The dictionary returned is the caller's to
// release or keep.
CPDF_Dictionary* CPDF_Parser::LoadTrailer() {
  lexer_.ReadWord();
  if (lexer_.GetWord() != CQZ_String8View("trailer")) return nullptr;
  CPDF_Object* object = ReadPlainObject(nullptr);
  if (object && object->GetType() == PDF_OBJECT_DICTIONARY)
    return static_cast<CPDF_Dictionary*>(object);
  if (object) object->Release();
  return nullptr;
}

// Loads a chain whose newest section is a stream. That one is read as main, which supplies the
// trailer and sizes and clears the tables; the older ones only add to them.
bool CPDF_Parser::LoadCrossRefStreams(uint32_t offset) {
  visited_sections_.SetSize(0);
  SeenSection(offset);
  uint32_t previous = 0;
  if (!LoadCrossRefStream(offset, previous, true)) return false;
  if (previous != 0 && (SeenSection(previous) || !LoadOlderCrossRefStreams(previous)))
    return false;
  if (object_streams_.IsEmpty()) object_streams_.InitHashTable(kObjectStreamBuckets);
  xref_stream_ = true;
  return true;
}

bool CPDF_Parser::LoadCrossRefStream(uint32_t offset, uint32_t& previous, bool main) {
  CPDF_Object* object = ParseIndirectObjectAt(nullptr, offset, 0, nullptr);
  if (!object || object->GetType() != PDF_OBJECT_STREAM) {
    if (object) object->Release();
    return false;
  }
  auto* stream = static_cast<CPDF_Stream*>(object);
  CPDF_Dictionary* dict = stream->GetStreamDict();
  previous = static_cast<uint32_t>(dict->GetInteger("Prev"));
  int size = dict->GetInteger("Size");
  if (main) {
    ReleaseTrailer();
    trailer_ = static_cast<CPDF_Dictionary*>(dict->Clone());
    if (!trailer_ || !SizeTables(size > 0 ? size : 0)) {
      object->Release();
      return false;
    }
    // Old marks must go, or StoreStreamEntry would take them for entries of a newer section.
    if (types_.GetSize()) std::memset(types_.GetData(), 0, types_.GetSize());
  }
  bool ok = ReadStreamEntries(stream);
  object->Release();
  return ok;
}

// Decodes the rows of the stream. W gives the field widths in bytes, Index pairs of first object
// and count. With W [1 2 1] the row 01 02 10 00 has type 1 and field 0x0210 = 528. The third field
// counts in the row size but is not read.
bool CPDF_Parser::ReadStreamEntries(CPDF_Stream* stream) {
  CPDF_Dictionary* dict = stream->GetStreamDict();
  CPDF_Array* widths = dict->GetArray("W");
  if (!widths || widths->GetCount() < 3) return false;
  int width[3];
  uint32_t entry_size = 0;
  for (int i = 0; i < 3; ++i) {
    width[i] = widths->GetInteger(i);
    if (width[i] < 0 || width[i] > PDF_MAX_XREF_FIELD_WIDTH) return false;
    entry_size += static_cast<uint32_t>(width[i]);
  }
  if (entry_size == 0) return false;
  CQZ_TypedArray<uint32_t> sections;
  CPDF_Array* index = dict->GetArray("Index");
  if (index) {
    for (int i = 0; i + 1 < index->GetCount(); i += 2) {
      int start = index->GetInteger(i);
      int count = index->GetInteger(i + 1);
      if (start < 0 || count < 0) continue;
      sections.Add(static_cast<uint32_t>(start));
      sections.Add(static_cast<uint32_t>(count));
    }
  } else {
    int size = dict->GetInteger("Size");
    sections.Add(0);
    sections.Add(size > 0 ? static_cast<uint32_t>(size) : 0);
  }
  CPDF_StreamReader reader;
  reader.LoadStream(stream, false, 0, false);
  const uint8_t* data = reader.GetData();
  uint32_t entries = reader.GetSize() / entry_size;
  uint32_t entry = 0;
  for (int32_t s = 0; s + 1 < sections.GetSize() && entry < entries; s += 2) {
    uint32_t start = sections[s];
    for (uint32_t k = 0; k < sections[s + 1] && entry < entries; ++k, ++entry) {
      const uint8_t* bytes = data + uint64_t{entry} * entry_size;
      uint64_t type = width[0] ? PDF_ReadBigEndian(bytes, width[0]) : 1;
      uint64_t field = PDF_ReadBigEndian(bytes + width[0], width[1]);
      uint64_t objnum = uint64_t{start} + k;
      if (objnum > UINT32_MAX || !EnsureObject(static_cast<uint32_t>(objnum))) continue;
      if (!StoreStreamEntry(static_cast<uint32_t>(objnum), type, field)) return false;
    }
  }
  return true;
}

// Applies one row to the tables. For type 1 the field is a file offset; for type 2 it is the
// number of the containing object stream, whose own slot is marked too: object 12 in stream 40
// gives offsets_[12] = 40 and types_[40] = PDF_XREF_OBJSTREAM.
bool CPDF_Parser::StoreStreamEntry(uint32_t objnum, uint64_t type, uint64_t field) {
  uint32_t value = field > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(field);
  switch (types_[objnum]) {
    // A member's row marked this slot before. The mark has to stay, so only the offset is taken.
    case PDF_XREF_OBJSTREAM:
      offsets_[objnum] = value;
      return true;
    case PDF_XREF_FREE:
      break;
    default:
      return true;  // defined by a newer section
  }
  if (type == PDF_XREF_IN_FILE) {
    types_[objnum] = PDF_XREF_IN_FILE;
    offsets_[objnum] = value;
    AddSortedOffset(value);
    return true;
  }
  if (type == PDF_XREF_FREE) {
    offsets_[objnum] = 0;
    return true;
  }
  // Types above 2 are recorded as undefined entries that no reader serves.
  types_[objnum] = type == PDF_XREF_IN_OBJSTREAM ? PDF_XREF_IN_OBJSTREAM : PDF_XREF_UNKNOWN;
  // The number indexes types_ below, so one beyond the tables fails the load, as does a field
  // clamped to UINT32_MAX.
  if (value >= static_cast<uint32_t>(types_.GetSize())) return false;
  offsets_[objnum] = value;
  types_[value] = PDF_XREF_OBJSTREAM;
  return true;
}
