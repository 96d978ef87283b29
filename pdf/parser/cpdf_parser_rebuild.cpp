// Rebuild of a damaged cross-reference: one pass over the file that records
// every "n g obj" header and merges the trailer dictionaries it meets.
#include <algorithm>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/ipdf_fileread.h"
#include "pdf/parser/pdf_charclass.h"

namespace {

constexpr char kTrailer[] = "trailer";
// Letters of kTrailer without its terminating zero; the two must change together.
constexpr uint32_t kTrailerLength = 7;
// Numbers longer than this are no object numbers; saturating here keeps the
// arithmetic in range.
constexpr uint64_t kNumberCeiling = uint64_t{PDF_MAX_OBJECT_NUMBER} * 16;

// The bytes "\n12 0 obj<<" pass through the states in order: the line break leads to
// kAfterWhitespace, '1' to kObjectNumber, the space to kAfterObjectNumber, '0' to kGeneration, the
// next space to kAfterGeneration and 'o' to kObjKeyword, where '<' confirms the header. A byte
// that does not fit sends the scan back to kSeekWhitespace.
enum RebuildState {
  kSeekWhitespace,  // 0: waiting for whitespace before a number
  kAfterWhitespace,
  kObjectNumber,
  kAfterObjectNumber,
  kGeneration,
  kAfterGeneration,
  kObjKeyword,
  kTrailerKeyword,
};

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

// ch must be a digit. The ceiling is 268435456, and ten times that plus a digit is far within 64
// bits, so a run of digits of any length stays at the ceiling, which RecordRebuiltObject rejects
// as an object number.
uint64_t AppendDigit(uint64_t value, uint8_t ch) {
  value = value * 10 + (ch - '0');
  return value > kNumberCeiling ? kNumberCeiling : value;
}

}  // namespace

// The scan's state, kept across the chunks of the file.
struct CPDF_Parser::RebuildScan {
  RebuildState state = kSeekWhitespace;
  // Letters of the current keyword, "obj" or "trailer", matched so far.
  uint32_t matched = 0;
  uint64_t objnum = 0;
  // Position of the number's first digit, counted from "%PDF" like the offsets in the tables.
  uint32_t object_start = 0;
  uint64_t generation = 0;
  // Kept because the generation may turn out to be the next object's number.
  uint32_t generation_start = 0;
  // Changes which of two headers with the same number RecordRebuiltObject keeps.
  bool trailer_seen = false;
  uint32_t trailers_read = 0;
  // Set when only headers are looked for: the last one of each number
  // goes here, and the tables and trailers are left alone.
  CQZ_TypedArray<uint32_t>* headers = nullptr;
};

// The order matters: MayBeStreamSection searches the sorted offsets, so sorting comes before the
// stream sections, and the catalog is looked for last because it may be a member that only
// RecoverStreamSections enters. The result is true even when nothing was found; trailer_ is then
// still null.
bool CPDF_Parser::RebuildCrossRef() {
  ResetTables();
  ReleaseTrailer();
  RebuildScan scan;
  ScanFile(scan);
  SortOffsets();
  RecoverStreamSections();
  if (!trailer_) AdoptRebuiltCatalog();
  return true;
}

// Objects are read without a store and released at once, and only the number is kept. If several
// qualify, the highest number wins. Object streams are passed over by their type, while their
// members are tried.
uint32_t CPDF_Parser::FindCatalogObject() {
  CPDF_ReadOptions dict_only = {PDF_READ_DICT_ONLY};
  uint32_t catalog = 0;
  for (uint32_t objnum = 1; objnum < static_cast<uint32_t>(types_.GetSize()); ++objnum) {
    if (types_[objnum] != PDF_XREF_IN_FILE && types_[objnum] != PDF_XREF_IN_OBJSTREAM) continue;
    CPDF_Object* object = ParseIndirectObject(nullptr, objnum, &dict_only);
    if (!object) continue;
    if (object->GetType() == PDF_OBJECT_DICTIONARY) {
      CPDF_Dictionary* dict = static_cast<CPDF_Dictionary*>(object);
      if (dict->GetString("Type").Equal("Catalog") && dict->KeyExist("Pages")) catalog = objnum;
    }
    object->Release();
  }
  return catalog;
}

// When no catalog turns up, trailer_ stays null.
void CPDF_Parser::AdoptRebuiltCatalog() {
  const uint32_t catalog = FindCatalogObject();
  if (!catalog) return;
  trailer_ = new CPDF_Dictionary;
  if (!trailer_) return;
  trailer_->SetAtReference("Root", nullptr, catalog);
  // One more than the highest number in the tables: with entries 0 to 10, Size is 11.
  trailer_->SetAtInteger("Size", types_.GetSize());
}

// Positions count from "%PDF", and the header offset is added only for the read. The state lives
// in scan, so a header split between two chunks is still recognized. A length of 10000 is read as
// 4096, 4096 and 1808 bytes. A failed read ends the scan and keeps what was found before it.
void CPDF_Parser::ScanFile(RebuildScan& scan) {
  uint8_t* chunk = static_cast<uint8_t*>(QZ_Alloc(PDF_REBUILD_CHUNK_SIZE));
  if (!chunk) return;
  const uint32_t length = lexer_.GetLength();
  const uint32_t header = lexer_.GetHeaderOffset();
  for (uint32_t base = 0; base < length;) {
    uint32_t size = std::min(PDF_REBUILD_CHUNK_SIZE, length - base);
    if (!file_->ReadBlock(chunk, header + base, size)) break;
    // The bytes come from the chunk and not through lexer_, because ReadRebuiltTrailer moves the
    // lexer in the middle of the scan.
    for (uint32_t i = 0; i < size; ++i) ScanRebuildByte(scan, chunk[i], base + i);
    base += size;
  }
  QZ_Free(chunk);
}

uint32_t CPDF_Parser::FindObjectHeader(uint32_t objnum) {
  if (!headers_scanned_) {
    // Set before the work, so a scan that fails is not repeated for each further object.
    headers_scanned_ = true;
    if (!found_headers_.SetSize(types_.GetSize())) return 0;
    // Zero marks a number without a header.
    std::fill_n(found_headers_.GetData(), found_headers_.GetSize(), 0u);
    RebuildScan scan;
    scan.headers = &found_headers_;
    ScanFile(scan);
    // The headers found bound the raw bytes of the objects before them.
    for (int32_t i = 0; i < found_headers_.GetSize(); ++i)
      if (found_headers_[i]) AddSortedOffset(found_headers_[i]);
    // The offsets just added must be in order before the next binary search.
    SortOffsets();
  }
  return objnum < static_cast<uint32_t>(found_headers_.GetSize()) ? found_headers_[objnum] : 0;
}

void CPDF_Parser::RecoverStreamSections() {
  // Files written with cross-reference streams have no "trailer" keyword and
  // keep most objects, the catalog often among them, in object streams: the
  // newest cross-reference stream's dictionary serves as the trailer, and
  // every object stream's members are entered where nothing defines them.
  CPDF_CryptoHandler* crypto = lexer_.GetCryptoHandler();
  // A cross-reference stream is not encrypted, so decrypting the strings of its dictionary, such
  // as the ID, would spoil the trailer made from it.
  lexer_.SetCryptoHandler(nullptr);
  CPDF_ReadOptions dict_only = {PDF_READ_DICT_ONLY};
  uint32_t newest_xref = 0;
  CPDF_Dictionary* candidate = nullptr;
  CQZ_TypedArray<uint32_t> object_streams;
  // This pass only collects the object streams. Entering their members changes the tables the loop
  // walks, and reading them needs the crypto handler back.
  for (uint32_t objnum = 1; objnum < static_cast<uint32_t>(types_.GetSize()); ++objnum) {
    if (types_[objnum] != PDF_XREF_IN_FILE || !MayBeStreamSection(offsets_[objnum])) continue;
    CPDF_Object* object = ParseIndirectObjectAt(nullptr, offsets_[objnum], objnum, &dict_only);
    CPDF_Dictionary* dict = object ? object->GetDict() : nullptr;
    CQZ_String8 type = dict ? dict->GetString("Type") : CQZ_String8();
    if (type.Equal("ObjStm")) object_streams.Add(objnum);
    // dict is not null once type equals "XRef". Updates are appended to a file, so the highest
    // offset is the newest section.
    if (!trailer_ && type.Equal("XRef") && dict->KeyExist("Root") &&
        offsets_[objnum] >= newest_xref) {
      newest_xref = offsets_[objnum];
      if (candidate) candidate->Release();
      // Cloned because the dictionary goes away with its object below.
      candidate = static_cast<CPDF_Dictionary*>(dict->Clone());
    }
    if (object) object->Release();
  }
  if (!trailer_) trailer_ = candidate;
  // Object stream data is decrypted like any stream's.
  lexer_.SetCryptoHandler(crypto);
  // The list is in rising object number, and a member named by two streams stays with the first.
  for (int32_t i = 0; i < object_streams.GetSize(); ++i)
    EnterObjectStreamMembers(object_streams[i]);
}

bool CPDF_Parser::MayBeStreamSection(uint32_t offset) {
  // Only the object's own bytes are searched, so the test costs one pass
  // over the file in all; objects are parsed only when the names occur.
  static const CQZ_String8View kNames[] = {"/ObjStm", "/XRef"};
  // The bytes searched end at the next known offset, or at the end of the file for the last
  // object.
  int32_t next = FindNextSortedOffset(offset);
  uint32_t end = next >= 0 ? sorted_offsets_[next] : lexer_.GetLength();
  if (end <= offset) return false;
  uint32_t saved = lexer_.GetPosition();
  lexer_.SetPosition(offset);
  // A match inside stream data or a string does no harm: it costs one parse, and the caller then
  // checks Type.
  bool found = lexer_.FindAnyWord(kNames, 2, true, end - offset) >= 0;
  lexer_.SetPosition(saved);
  return found;
}

// Reads the stream in full with a reader of its own, without the cache of GetObjectStream.
void CPDF_Parser::EnterObjectStreamMembers(uint32_t stream_objnum) {
  CPDF_Object* object =
      ParseIndirectObjectAt(nullptr, offsets_[stream_objnum], stream_objnum, nullptr);
  if (object && object->GetType() == PDF_OBJECT_STREAM) {
    CPDF_StreamReader reader;
    reader.LoadStream(object, false, 0, false);
    CQZ_TypedArray<uint32_t> members;
    PDF_ReadObjectStreamNumbers(reader, members);
    for (int32_t i = 0; i < members.GetSize(); ++i) {
      uint32_t member = members[i];
      // A member with an entry of its own, from a header in the file or an earlier stream, keeps
      // it; numbers past the limit are dropped.
      if (member == stream_objnum || GetObjectType(member) != PDF_XREF_FREE ||
          !EnsureObject(member))
        continue;
      types_[member] = PDF_XREF_IN_OBJSTREAM;
      // For a member, the entry holds the number of its stream, which LocateInObjectStream reads
      // back.
      offsets_[member] = stream_objnum;
      // The stream is marked only when it supplies a member. It is still loaded by its offset, but
      // GetIndirectBinary gives no bytes for it.
      types_[stream_objnum] = PDF_XREF_OBJSTREAM;
    }
  }
  if (object) object->Release();
}

// Advances the state by one byte with no look-ahead, so a keyword is confirmed by the byte after
// it.
void CPDF_Parser::ScanRebuildByte(RebuildScan& scan, uint8_t ch, uint32_t position) {
  const bool white = PDF_IsWhitespace(ch);
  switch (scan.state) {
    case kSeekWhitespace:
      if (white) scan.state = kAfterWhitespace;
      break;
    case kAfterWhitespace:
      if (IsDigit(ch)) {
        scan.objnum = ch - '0';
        scan.object_start = position;
        scan.state = kObjectNumber;
      } else if (ch == 't') {
        scan.matched = 1;
        scan.state = kTrailerKeyword;
      } else if (!white) {
        scan.state = kSeekWhitespace;
      }
      break;
    case kObjectNumber:
      if (IsDigit(ch))
        scan.objnum = AppendDigit(scan.objnum, ch);
      else
        scan.state = white ? kAfterObjectNumber : kSeekWhitespace;
      break;
    case kAfterObjectNumber:
      if (IsDigit(ch)) {
        scan.generation = ch - '0';
        scan.generation_start = position;
        scan.state = kGeneration;
      } else if (ch == 't') {
        // A single number may stand right before the keyword, as in "5 trailer".
        scan.matched = 1;
        scan.state = kTrailerKeyword;
      } else if (!white) {
        scan.state = kSeekWhitespace;
      }
      break;
    case kGeneration:
      if (IsDigit(ch))
        scan.generation = AppendDigit(scan.generation, ch);
      else
        scan.state = white ? kAfterGeneration : kSeekWhitespace;
      break;
    case kAfterGeneration:
      if (ch == 'o') {
        scan.matched = 1;
        scan.state = kObjKeyword;
      } else if (IsDigit(ch)) {
        // "1 0 2 0 obj": the generation was the next object's number.
        scan.object_start = scan.generation_start;
        // In that example '2' first makes 0 the object number and 2 the generation; the following
        // '0' shifts once more, leaving number 2, generation 0 and object_start at the '2'.
        scan.objnum = scan.generation;
        scan.generation = ch - '0';
        scan.generation_start = position;
        scan.state = kGeneration;
      } else if (!white) {
        scan.state = kSeekWhitespace;
      }
      break;
    case kObjKeyword:
      if (ch == 'b' && scan.matched == 1) {
        scan.matched = 2;
      } else if (ch == 'j' && scan.matched == 2) {
        scan.matched = 3;
      } else {
        // The byte after the keyword must end it: "1 0 obj<<" is a header, "1 0 object" is not.
        bool header = scan.matched == 3 && (white || PDF_IsDelimiter(ch));
        // Later headers overwrite earlier ones, so the last one in the file remains; numbers
        // beyond the array are ignored.
        if (header && scan.headers) {
          if (scan.objnum < static_cast<uint64_t>(scan.headers->GetSize()))
            (*scan.headers)[static_cast<int32_t>(scan.objnum)] = scan.object_start;
        } else if (header) {
          RecordRebuiltObject(scan.objnum, scan.generation, scan.object_start, scan.trailer_seen);
        }
        scan.state = kSeekWhitespace;
      }
      break;
    case kTrailerKeyword:
      // Once all 7 letters have matched, the length test sends the next byte to the else branch,
      // where it must end the word.
      if (scan.matched < kTrailerLength && ch == static_cast<uint8_t>(kTrailer[scan.matched])) {
        ++scan.matched;
      } else {
        if (scan.matched == kTrailerLength && (white || PDF_IsDelimiter(ch)) && !scan.headers &&
            scan.trailers_read < PDF_MAX_REBUILD_TRAILERS) {
          // Counted before the read, so attempts that yield no dictionary use up the limit too.
          ++scan.trailers_read;
          if (ReadRebuiltTrailer(position)) scan.trailer_seen = true;
        }
        scan.state = kSeekWhitespace;
      }
      break;
  }
}

void CPDF_Parser::RecordRebuiltObject(uint64_t objnum, uint64_t generation, uint32_t start,
                                      bool trailer_seen) {
  // Tested before the number is narrowed to 32 bits.
  if (objnum > PDF_MAX_OBJECT_NUMBER) return;
  uint32_t n = static_cast<uint32_t>(objnum);
  // Saturates instead of wrapping: 65536 becomes 65535, not 0.
  uint16_t gen = static_cast<uint16_t>(generation > UINT16_MAX ? UINT16_MAX : generation);
  // Added even when the header loses to another below, since it still bounds the bytes of the
  // object before it.
  AddSortedOffset(start);
  if (n < static_cast<uint32_t>(offsets_.GetSize()) && offsets_[n] != 0) {
    if (gen != generations_[n]) rewrite_ = true;
    // Before any trailer the first header wins; after one, an update
    // section's header of the same or a newer generation replaces it.
    if (!trailer_seen || gen < generations_[n]) return;
    // With "5 0 obj" at 100 and again at 900, the entry moves to 900 if a trailer was read in
    // between and stays at 100 if none was.
    offsets_[n] = start;
    generations_[n] = gen;
    return;
  }
  if (!EnsureObject(n)) return;
  offsets_[n] = start;
  types_[n] = PDF_XREF_IN_FILE;
  generations_[n] = gen;
}

// The first dictionary becomes trailer_ itself; later ones are merged into it key by key and
// released. The lexer is left wherever the read ended.
bool CPDF_Parser::ReadRebuiltTrailer(uint32_t position) {
  lexer_.SetPosition(position);
  CPDF_Object* object = ReadPlainObject(nullptr);
  if (!object || object->GetType() != PDF_OBJECT_DICTIONARY) {
    if (object) object->Release();
    return false;
  }
  auto* dict = static_cast<CPDF_Dictionary*>(object);
  if (!trailer_) {
    trailer_ = dict;
    return true;
  }
  CPDF_Object* root = dict->GetElement("Root");
  bool found_root = false;
  if (root && root->GetType() == PDF_OBJECT_REFERENCE) {
    uint32_t objnum = static_cast<CPDF_Reference*>(root)->GetRefObjNum();
    // The scan is still running, so only objects whose headers came before this trailer are known
    // here.
    found_root = GetObjectOffset(objnum) != 0;
  }
  // A trailer whose Root is direct or points to no known object is left out as a whole. One
  // without Root is merged: a later Size 25 replaces Size 20 and the earlier Root stays.
  if (!root || found_root) {
    int32_t entry = dict->GetStartPosition();
    while (entry) {
      CQZ_String8 key;
      CPDF_Object* value = dict->GetNextElement(entry, key);
      trailer_->SetAt(key.AsView(), value ? value->Clone() : nullptr);
    }
  }
  dict->Release();
  return true;
}

// Sorting comes first because std::unique drops only equal neighbours: 900, 15, 200, 15 becomes
// 15, 200, 900.
void CPDF_Parser::SortOffsets() {
  uint32_t* begin = sorted_offsets_.GetData();
  if (!begin) return;
  uint32_t* end = begin + sorted_offsets_.GetSize();
  std::sort(begin, end);
  sorted_offsets_.SetSize(static_cast<int32_t>(std::unique(begin, end) - begin));
}
