// Objects by number: from their offset in the file or from inside an object
// stream, their raw bytes for the file writer, and the cheap form test.
#include <algorithm>
#include <cstring>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/cpdf_parser_internal.h"
#include "pdf/parser/ipdf_fileread.h"

namespace {

// Keys of the object-stream cache: the number moved past the bits the map's
// hash drops.
const void* StreamKey(uint32_t objnum) {
  // Number 5 becomes key 0x50, and the largest usable number, 16777216, becomes 0x10000000, so the
  // shifted key still fits 32 bits and no two numbers share one.
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(objnum) << 4);
}

// Takes one word from the lexer whatever it is. The result is -1 both for a word that is no number
// and for a number that is signed, fractional or too large, so callers need only test for a
// negative value: "12" gives 12, "-3" gives -1.
int64_t ReadNumberWord(CPDF_Lexer& lexer) {
  bool is_number = false;
  CQZ_String8View word = lexer.ReadWordEx(is_number);
  return is_number ? PDF_ParseUnsignedWord(word) : -1;
}

// The pair table of a decoded object stream: N and First checked against the
// data.
struct ObjectStreamLayout {
  // N as the file states it; the pair table may hold fewer.
  uint32_t count;
  // Where the object data begins; the offsets in the pairs count from here.
  uint32_t first;
};

// Callers test GetData() before coming here. A missing dictionary, an N of zero or less, or a
// First that is negative or past the data gives false. A First equal to the data size passes, so
// size - first may be zero but cannot wrap.
bool GetLayout(const CPDF_StreamReader* reader, ObjectStreamLayout& layout) {
  const CPDF_Dictionary* dict = reader->GetStream()->GetStreamDict();
  int count = dict ? dict->GetInteger("N") : 0;
  int first = dict ? dict->GetInteger("First") : 0;
  if (count <= 0 || first < 0 || static_cast<uint32_t>(first) > reader->GetSize()) return false;
  layout.count = static_cast<uint32_t>(count);
  layout.first = static_cast<uint32_t>(first);
  return true;
}

// Reads the pairs, never past First: a false N cannot make the loop run on
// through the object data. A pair that is not two numbers ends the table.
void ReadPairTable(CPDF_Lexer& lexer, const ObjectStreamLayout& layout, CQZ_PtrMap& members,
                   CQZ_TypedArray<uint32_t>& offsets) {
  for (uint32_t i = 0; i < layout.count && lexer.GetPosition() < layout.first; ++i) {
    int64_t number = ReadNumberWord(lexer);
    int64_t offset = ReadNumberWord(lexer);
    if (number < 0 || offset < 0 || offset > UINT32_MAX ||
        !offsets.Add(static_cast<uint32_t>(offset)))
      return;
    void* key = reinterpret_cast<void*>(static_cast<uintptr_t>(number));
    void* seen = nullptr;
    // The first pair of a repeated number wins, yet its later pairs still add their offsets, so an
    // index keeps leading to the right neighbour. The pairs "11 0 12 53 11 90" give the offsets 0,
    // 53, 90 and the members 11 -> 1 and 12 -> 2.
    if (!members.Lookup(key, seen))
      members.SetAt(key, reinterpret_cast<void*>(static_cast<uintptr_t>(offsets.GetSize())));
  }
}

}  // namespace

void PDF_ReadObjectStreamNumbers(const CPDF_StreamReader& reader,
                                 CQZ_TypedArray<uint32_t>& numbers) {
  ObjectStreamLayout layout;
  if (!reader.GetData() || !GetLayout(&reader, layout)) return;
  auto* file = new CPDF_MemoryFileRead(reader.GetData(), reader.GetSize());
  if (!file) return;
  {
    // The inner scope ends the lexer before the reader it is attached to is released.
    CPDF_Lexer lexer;
    if (lexer.Attach(file, 0)) {
      for (uint32_t i = 0; i < layout.count && lexer.GetPosition() < layout.first; ++i) {
        int64_t number = ReadNumberWord(lexer);
        // The offset is read just to step over it. A broken pair ends the list and keeps the
        // numbers before it.
        if (number < 0 || ReadNumberWord(lexer) < 0) break;
        numbers.Add(static_cast<uint32_t>(number));
      }
    }
  }
  file->Release();
}

CPDF_Object* CPDF_Parser::ParseIndirectObject(CPDF_ObjectStore* store, uint32_t objnum,
                                              const CPDF_ReadOptions* options) {
  switch (GetObjectType(objnum)) {
    case PDF_XREF_IN_FILE:
    case PDF_XREF_OBJSTREAM: {
      // For these two types the entry is a file offset; for a member of an object stream it is the
      // number of that stream.
      uint32_t offset = offsets_[objnum];
      // An offset of 0 counts as none and leads straight to the header search.
      CPDF_Object* object = offset ? ParseIndirectObjectAt(store, offset, objnum, options) : nullptr;
      if (object) return object;
      // A damaged entry: the object is looked for where the file has its
      // header, and found there it stays found. The entries' offsets no
      // longer bound the objects' raw bytes, so every object is written anew.
      uint32_t found = FindObjectHeader(objnum);
      // The same offset again would only repeat the parse that has just failed.
      if (!found || found == offset) return nullptr;
      object = ParseIndirectObjectAt(store, found, objnum, options);
      if (!object) return nullptr;
      // Stored only once the object has been read there, so a false header leaves the entry as it
      // was.
      offsets_[objnum] = found;
      rewrite_ = true;
      return object;
    }
    case PDF_XREF_IN_OBJSTREAM:
      return ParseFromObjectStream(store, objnum, options);
    default:
      return nullptr;
  }
}

// Expects a header such as "12 0 obj" at the offset, then reads the object after it. The position
// is put back on success and failure alike, so a caller in the middle of reading with lexer_ goes
// on where it stopped.
CPDF_Object* CPDF_Parser::ParseIndirectObjectAt(CPDF_ObjectStore* store, uint32_t offset,
                                                uint32_t expected_objnum,
                                                const CPDF_ReadOptions* options) {
  uint32_t saved = lexer_.GetPosition();
  lexer_.SetPosition(offset);
  CPDF_Object* object = nullptr;
  int64_t objnum = ReadNumberWord(lexer_);
  if (objnum >= 0 && (expected_objnum == 0 || objnum == expected_objnum)) {
    int64_t generation = ReadNumberWord(lexer_);
    if (generation >= 0) {
      lexer_.ReadWord();
      if (lexer_.GetWord() == CQZ_String8View("obj"))
        object =
            lexer_.ReadObject(store, expected_objnum, static_cast<uint32_t>(generation), options);
    }
  }
  lexer_.SetPosition(saved);
  return object;
}

// The reader stays in object_streams_ and later calls get the same pointer, so callers must not
// delete it. A number that yields no stream is not remembered and is looked up again the next
// time.
CPDF_StreamReader* CPDF_Parser::GetObjectStream(uint32_t objnum) {
  void* cached = nullptr;
  if (object_streams_.Lookup(StreamKey(objnum), cached))
    return static_cast<CPDF_StreamReader*>(cached);
  if (!document_) return nullptr;
  CPDF_Object* object = document_->GetStore()->GetIndirectObject(objnum);
  if (!object || object->GetType() != PDF_OBJECT_STREAM) return nullptr;
  auto* reader = new CPDF_StreamReader;
  if (!reader) return nullptr;
  // No result is tested here: a reader without data is cached too, and LocateInObjectStream checks
  // GetData() itself.
  reader->LoadStream(object, false, 0, false);
  if (!object_streams_.SetAt(StreamKey(objnum), reader)) {
    delete reader;
    return nullptr;
  }
  return reader;
}

// Needs an entry of type PDF_XREF_IN_OBJSTREAM, whose value in offsets_ is the stream's object
// number. start and end are positions in the decoded data, end exclusive, and are set only when
// the result is true.
bool CPDF_Parser::LocateInObjectStream(uint32_t objnum, CPDF_StreamReader*& reader, uint32_t& start,
                                       uint32_t& end) {
  uint32_t stream_objnum = offsets_[objnum];
  reader = GetObjectStream(stream_objnum);
  ObjectStreamLayout layout;
  if (!reader || !reader->GetData() || !GetLayout(reader, layout)) return false;
  void* key = reinterpret_cast<void*>(static_cast<uintptr_t>(stream_objnum));
  void* cached = nullptr;
  ObjectStreamIndex* index = nullptr;
  if (object_stream_indices_.Lookup(key, cached)) {
    index = static_cast<ObjectStreamIndex*>(cached);
  } else {
    index = new ObjectStreamIndex;
    if (!index) return false;
    // About a bucket a member keeps the lookups short in streams of many
    // thousands of objects; a member's pair takes at least four bytes.
    const uint32_t members = std::min(layout.count, reader->GetSize() / 4);
    // A false N of 1000000 in a stream of 400 bytes asks for 100 buckets, not a million, before
    // the clamp applies.
    index->members.InitHashTable(
        std::clamp(members, QZ_HASH_DEFAULT_BUCKETS, QZ_HASH_MAX_BUCKETS), false);
    auto* file = new CPDF_MemoryFileRead(reader->GetData(), reader->GetSize());
    if (file) {
      CPDF_Lexer lexer;
      if (lexer.Attach(file, 0)) ReadPairTable(lexer, layout, index->members, index->offsets);
      file->Release();
    }
    if (!object_stream_indices_.SetAt(key, index)) {
      delete index;
      return false;
    }
  }
  void* found = nullptr;
  if (!index->members.Lookup(reinterpret_cast<void*>(static_cast<uintptr_t>(objnum)), found))
    return false;
  // The map holds index + 1, as ReadPairTable stored it.
  int32_t i = static_cast<int32_t>(reinterpret_cast<uintptr_t>(found)) - 1;
  uint32_t size = reader->GetSize();
  uint32_t offset = index->offsets[i];
  // Compared by subtraction because first + offset could wrap. With 300 bytes and First 40, offset
  // 260 passes as an empty range at the end and 261 fails.
  if (offset > size - layout.first) return false;
  start = layout.first + offset;
  end = size;
  // The next pair bounds the object if its offset is not smaller and lies within the data;
  // otherwise the range runs to the end. With First 40, 300 bytes and the offsets 0 and 53, the
  // first member spans 40 to 93 and the second 93 to 300.
  if (i + 1 < index->offsets.GetSize()) {
    uint32_t next = index->offsets[i + 1];
    if (next >= offset && next <= size - layout.first) end = layout.first + next;
  }
  return true;
}

// The member is read with a lexer of its own over the decoded data, which leaves the position and
// crypto handler of lexer_ out of it. Only the start is used.
CPDF_Object* CPDF_Parser::ParseFromObjectStream(CPDF_ObjectStore* store, uint32_t objnum,
                                                const CPDF_ReadOptions* options) {
  CPDF_StreamReader* reader = nullptr;
  uint32_t start = 0;
  uint32_t end = 0;
  if (!LocateInObjectStream(objnum, reader, start, end)) return nullptr;
  auto* file = new CPDF_MemoryFileRead(reader->GetData(), reader->GetSize());
  if (!file) return nullptr;
  CPDF_Object* object = nullptr;
  {
    CPDF_Lexer lexer;
    if (lexer.Attach(file, 0)) {
      // Objects inside an object stream are never decrypted one by one: the
      // stream was decrypted as a whole.
      lexer.SetPosition(start);
      object = lexer.ReadObject(store, 0, 0, options);
    }
  }
  file->Release();
  return object;
}

// The bytes of an object in the file start at its "n g obj" header and run to the next known
// offset; those of an object stream member have no header. An entry of type PDF_XREF_OBJSTREAM
// gives none.
void CPDF_Parser::GetIndirectBinary(uint32_t objnum, uint8_t*& data, uint32_t& size) {
  data = nullptr;
  size = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  // Stays null for an object in the file, whose bytes ReadBlock fetches below.
  const uint8_t* source = nullptr;
  switch (GetObjectType(objnum)) {
    case PDF_XREF_IN_OBJSTREAM: {
      CPDF_StreamReader* reader = nullptr;
      if (!LocateInObjectStream(objnum, reader, start, end)) return;
      source = reader->GetData();
      break;
    }
    case PDF_XREF_IN_FILE: {
      start = offsets_[objnum];
      if (!IsSortedOffset(start) || start >= lexer_.GetLength()) return;
      int32_t next = FindNextSortedOffset(start);
      end = next >= 0 ? sorted_offsets_[next] : lexer_.GetLength();
      if (end > lexer_.GetLength()) end = lexer_.GetLength();
      break;
    }
    default:
      return;
  }
  if (end <= start) return;
  data = static_cast<uint8_t*>(QZ_Alloc(end - start));
  if (!data) return;
  size = end - start;
  // Member positions count within the decoded data, file positions from "%PDF", so only the latter
  // need the header offset added.
  if (source) {
    std::memcpy(data, source + start, size);
  } else if (!file_->ReadBlock(data, lexer_.GetHeaderOffset() + start, size)) {
    // After a failed read the caller gets null and 0, never a block with undefined bytes.
    QZ_Free(data);
    data = nullptr;
    size = 0;
  }
}

// A binary search, so the list must be in order. The match is strictly above the argument: with
// 15, 200 and 900 in the list, 15 gives index 1, 200 gives 2 and 900 gives -1.
int32_t CPDF_Parser::FindNextSortedOffset(uint32_t offset) const {
  const uint32_t* begin = sorted_offsets_.GetData();
  if (!begin) return -1;
  const uint32_t* end = begin + sorted_offsets_.GetSize();
  const uint32_t* next = std::upper_bound(begin, end, offset);
  return next == end ? -1 : static_cast<int32_t>(next - begin);
}

bool CPDF_Parser::IsSortedOffset(uint32_t offset) const {
  const uint32_t* begin = sorted_offsets_.GetData();
  if (!begin) return false;
  const uint32_t* end = begin + sorted_offsets_.GetSize();
  return std::binary_search(begin, end, offset);
}

// The return value tells whether the question is settled, and is_form counts only when it is.
// Members of object streams and a Subtype held by reference stay unsettled; a free entry or an
// unlisted offset settles it as no form.
bool CPDF_Parser::IsFormStream(uint32_t objnum, bool& is_form) {
  is_form = false;
  uint8_t type = GetObjectType(objnum);
  if (type == PDF_XREF_IN_OBJSTREAM) return false;
  if (type != PDF_XREF_IN_FILE && type != PDF_XREF_OBJSTREAM) return true;
  uint32_t offset = offsets_[objnum];
  if (!IsSortedOffset(offset)) return true;
  // Only the dictionary is read: its Subtype decides, and "stream" must
  // follow it.
  CPDF_ReadOptions options = {PDF_READ_DICT_ONLY};
  uint32_t saved = lexer_.GetPosition();
  lexer_.SetPosition(offset);
  bool known = true;
  // The number is read before the generation, as && evaluates left to right. A header with another
  // number settles the question as no form.
  if (ReadNumberWord(lexer_) == objnum && ReadNumberWord(lexer_) >= 0) {
    lexer_.ReadWord();
    CPDF_Object* object =
        lexer_.GetWord() == CQZ_String8View("obj") ? ReadPlainObject(&options) : nullptr;
    if (object && object->GetType() == PDF_OBJECT_DICTIONARY) {
      auto* dict = static_cast<CPDF_Dictionary*>(object);
      CPDF_Object* subtype = dict->GetElement("Subtype");
      if (subtype && subtype->GetType() == PDF_OBJECT_REFERENCE) {
        known = false;  // the store must resolve it
      } else {
        // The word after the dictionary tells a stream from a plain dictionary: "<< /Subtype /Form
        // >> stream" is a form, the same dictionary before "endobj" is not.
        lexer_.ReadWord();
        is_form = subtype && subtype->GetType() == PDF_OBJECT_NAME &&
                  subtype->GetString().Equal("Form") &&
                  lexer_.GetWord() == CQZ_String8View("stream");
      }
    }
    if (object) object->Release();
  }
  lexer_.SetPosition(saved);
  return known;
}
