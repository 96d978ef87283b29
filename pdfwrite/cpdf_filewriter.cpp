/*
 * Saves a document as a PDF, either written whole or as an update section appended to the source's
 * bytes. Write hands the output to WriteDocument, which resets the shared tables and picks the
 * path. Objects are serialized or copied raw, and RecordObject notes where each one starts; the
 * cross-reference is built from those offsets and therefore has to follow the objects. An
 * encrypted source keeps its encryption, with strings and streams encrypted under the number and
 * generation they are written with. WriteToFile does all this on a temporary file that replaces
 * the destination at the end.
 */
#include "pdfwrite/cpdf_filewriter.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "base/iqz_os.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/pdf_streamfilters.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_lexer.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/ipdf_fileread.h"
#include "pdf/parser/pdf_charclass.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdf/security/cpdf_cryptohandler.h"
#include "pdf/security/cpdf_securityhandler.h"

namespace {

// Marks of the reachability table.
enum : uint8_t { kUnreached = 0, kReachedObject = 1, kReachedStream = 2 };

// Trailer entries that describe the source's own cross-reference section
// (or its stream) rather than the document; a new section writes its own.
const char* const kSectionKeys[] = {"Encrypt", "Size", "Filter",      "Index",   "Length", "Prev",
                                    "W",       "Type", "DecodeParms", "XRefStm", "DL"};

bool IsSectionKey(const CQZ_String8& key) {
  for (const char* section_key : kSectionKeys) {
    if (key.Equal(section_key)) return true;
  }
  return false;
}

// Gives the object number a trailer or catalog entry leads to: the target of a reference, the own
// number of an object held in place, and 0 for an absent or direct one.
uint32_t ReferencedNumber(const CPDF_Dictionary* dict, CQZ_String8View key) {
  const CPDF_Object* value = dict ? dict->GetElement(key) : nullptr;
  if (!value) return 0;
  if (value->GetType() == PDF_OBJECT_REFERENCE)
    return static_cast<const CPDF_Reference*>(value)->GetRefObjNum();
  return value->GetObjNum();
}

// Whether the bytes begin with the header "objnum 0 obj" of the object.
bool HasObjectHeader(const uint8_t* data, uint32_t size, uint32_t objnum) {
  // A source object with another generation, such as "12 3 obj", fails this test and is serialized
  // anew. The full save lists every object in use under generation 0, so a copied header must say
  // the same.
  char expected[32];
  int length = std::snprintf(expected, sizeof(expected), "%u 0 obj", objnum);
  uint32_t start = 0;
  while (start < size && PDF_IsWhitespace(data[start])) ++start;
  if (size - start < static_cast<uint32_t>(length) + 1) return false;
  if (std::memcmp(data + start, expected, static_cast<size_t>(length)) != 0) return false;
  uint8_t after = data[start + static_cast<uint32_t>(length)];
  // The header has to end here: "12 0 objx" is no header of object 12.
  return !PDF_IsWordChar(after);
}

void AppendPrev(CQZ_TextBuilder& text, uint32_t prev) {
  if (!prev) return;
  char entry[24];
  std::snprintf(entry, sizeof(entry), "/Prev %u", prev);
  text << entry;
}

bool EndsWithLineBreak(const uint8_t* data, uint32_t size) {
  return size > 0 && (data[size - 1] == '\n' || data[size - 1] == '\r');
}

// Names tried for the temporary file before the save gives up.
constexpr int kTemporaryNameAttempts = 16;
// Told apart the temporary names of saves in this process when random
// bytes are missing or repeat.
std::atomic<uint32_t> g_temporary_serial{0};

// A new file beside the destination under a name no other save is using.
// It is created exclusively: a name that another save (of this process or
// another) holds is never opened and truncated, another name is tried.
IQZ_OSFile* CreateTemporaryFile(IQZ_OS* os, const CQZ_String8& path, CQZ_String8& temp_path) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    uint8_t random[4] = {};
    // Without random bytes the name rests on the serial alone, as in ".00000000-5.tmp", which
    // still differs between saves in this process.
    if (!os->GetRandomBytes(random, sizeof(random))) std::memset(random, 0, sizeof(random));
    char suffix[40];
    std::snprintf(suffix, sizeof(suffix), ".%02x%02x%02x%02x-%x.tmp", random[0], random[1],
                  random[2], random[3], g_temporary_serial.fetch_add(1));
    temp_path = path;
    temp_path += suffix;
    // Any failure to create the file leads to the next name, so a directory that cannot be written
    // ends in null after 16 tries.
    if (IQZ_OSFile* file = os->OpenFile(temp_path, QZ_FILE_CREATE_NEW)) return file;
  }
  return nullptr;
}

}  // namespace

// Takes over the file. start is the position in the file at which the first block lands, and a
// null file makes each write fail.
CPDF_FileOutput::CPDF_FileOutput(IQZ_OSFile* file, uint64_t start)
    : file_(file), position_(start), failed_(file == nullptr) {}

CPDF_FileOutput::~CPDF_FileOutput() { delete file_; }

bool CPDF_FileOutput::WriteBlock(const void* data, size_t size) {
  if (failed_) return false;
  // The limit is compared by subtraction so that a huge size cannot wrap the sum. Offsets are
  // later cut to 32 bits and depend on this limit. position_ moves only after a good write, so it
  // equals the end of what was written.
  if (size > PDF_MAX_WRITTEN_FILE_SIZE - position_ ||
      (size > 0 && !file_->WriteBlock(data, static_cast<int64_t>(position_), size))) {
    failed_ = true;
    return false;
  }
  position_ += size;
  return true;
}

bool CPDF_FileOutput::WriteText(const CQZ_TextBuilder& text) {
  // A builder that ran out of memory holds cut text; failing the whole output keeps it out of the
  // file.
  if (text.HasFailed()) {
    failed_ = true;
    return false;
  }
  return WriteBlock(text.GetBuffer(), static_cast<size_t>(text.GetSize()));
}

// Deleting the file closes it, and that happens after a failure too, so that the caller can rename
// or remove it afterwards. A second call finds no file and returns false.
bool CPDF_FileOutput::Finish() {
  if (!file_) return false;
  bool flushed = !failed_ && file_->Flush();
  delete file_;
  file_ = nullptr;
  return flushed;
}

CPDF_FileWriter::CPDF_FileWriter(CPDF_Document* document)
    : document_(document),
      parser_(dynamic_cast<CPDF_Parser*>(document->GetParser())),
      crypto_(parser_ ? parser_->GetCryptoHandler() : nullptr),
      encrypt_dict_(parser_ && crypto_ ? parser_->GetEncryptDict() : nullptr) {
  if (!encrypt_dict_) return;
  // A number of 0 means the encryption dictionary stands directly in the trailer.
  encrypt_objnum_ = ReferencedNumber(parser_->GetTrailer(), "Encrypt");
  // Metadata stays as the source keeps it: plain only when the source's
  // security handler leaves metadata unencrypted.
  CPDF_SecurityHandler* handler = parser_->GetSecurityHandler();
  // The number exempts this one stream from encryption in ShouldEncrypt and from compression in
  // WriteStream.
  if (handler && !handler->IsMetadataEncrypted())
    metadata_objnum_ = ReferencedNumber(document->GetRoot(), "Metadata");
}

// The destination is replaced by the rename alone, after Write has flushed and closed the
// temporary file. A failure before that removes the temporary file and leaves an existing
// destination as it was.
int CPDF_FileWriter::WriteToFile(const CQZ_String8& path, uint32_t flags) {
  IQZ_OS* os = QZ_GetOS();
  CQZ_String8 temp_path;
  IQZ_OSFile* file = CreateTemporaryFile(os, path, temp_path);
  if (!file) return 0;
  // A new file holds none of the source's bytes: they are always copied.
  auto* output = new CPDF_FileOutput(file, 0);
  if (!output) {
    delete file;
    os->RemoveFile(temp_path);
    return 0;
  }
  if (!Write(output, flags & ~PDF_WRITE_NO_COPY) || !os->RenameFile(temp_path, path)) {
    os->RemoveFile(temp_path);
    return 0;
  }
  return 1;
}

// Owns output from here on and deletes it on success and failure alike. Both results count, as the
// final flush can fail after every write went well.
int CPDF_FileWriter::Write(CPDF_FileOutput* output, uint32_t flags) {
  if (!output) return 0;
  output_ = output;
  bool written =
      WriteDocument((flags & PDF_WRITE_INCREMENTAL) != 0, (flags & PDF_WRITE_NO_COPY) != 0);
  bool finished = output->Finish();
  delete output;
  output_ = nullptr;
  return written && finished ? 1 : 0;
}

bool CPDF_FileWriter::WriteDocument(bool incremental, bool no_copy) {
  // A document parsed by something other than the file parser has a source
  // the writer cannot copy from.
  if (document_->GetParser() && !parser_) return false;
  // A root without a page tree is no catalog: such a file is not written.
  CPDF_Dictionary* root = document_->GetRoot();
  if (!root || !root->GetDict("Pages")) return false;
  CPDF_ObjectStore* store = document_->GetStore();
  // The tables must cover numbers of new objects in the store and numbers known only to the
  // cross-reference. A store ending at 115 and a cross-reference of size 120 give 119.
  last_objnum_ = store->GetLastObjNum();
  if (parser_ && parser_->GetXRefSize() > 0 && parser_->GetXRefSize() - 1 > last_objnum_)
    last_objnum_ = parser_->GetXRefSize() - 1;
  // The tables are dense arrays: numbers past the parser's own limit are
  // refused rather than sized.
  if (last_objnum_ > PDF_MAX_OBJECT_NUMBER) return false;
  if (!offsets_.SetSize(0) || !offsets_.SetSize(static_cast<int32_t>(last_objnum_) + 1))
    return false;
  // An offset of 0 stands for not written, which works because no object can start where the
  // header is.
  std::memset(offsets_.GetData(), 0, sizeof(uint32_t) * (last_objnum_ + 1));
  written_.SetSize(0);
  encrypt_failed_ = false;
  repaired_ = false;
  // This flag does more than choose the path: it also makes ReferenceGeneration keep the source's
  // generations and XRefOffset count from the source's header. A document without a parser has no
  // source to append to and is written in full.
  keep_generations_ = incremental && parser_ && !rewrite_all_;
  return keep_generations_ ? WriteIncrementalUpdate(no_copy) : WriteFullDocument();
}

// ---------------------------------------------------------------------------
// Full save

bool CPDF_FileWriter::WriteFullDocument() {
  if (!MarkReachableObjects() || !WriteHeader()) return false;
  for (uint32_t objnum = 1; objnum <= last_objnum_; ++objnum) {
    if (reachable_[objnum] != kUnreached && !WriteOldObject(objnum)) return false;
  }
  uint64_t xref_position = output_->GetPosition();
  CQZ_TextBuilder text;
  text << "xref\r\n0 " << static_cast<int32_t>(last_objnum_ + 1) << "\r\n0000000000 65535 f\r\n";
  char entry[24];
  for (uint32_t objnum = 1; objnum <= last_objnum_; ++objnum) {
    // Objects keep their numbers, so no reference needs changing; a number that was not written
    // leaves a free entry.
    uint32_t offset = offsets_[objnum];
    if (offset)
      std::snprintf(entry, sizeof(entry), "%010u 00000 n\r\n", XRefOffset(offset));
    else
      std::snprintf(entry, sizeof(entry), "0000000000 00000 f\r\n");
    // Entries are 20 bytes by the format: 10 digits, a space, 5 digits, a space, the letter and a
    // two-byte line end. Readers can compute where an entry stands from its number.
    text.AppendBlock(entry, 20);
  }
  text << "trailer\r\n<<";
  WriteTrailerEntries(text);
  text << "/Size " << static_cast<int32_t>(last_objnum_ + 1) << ">>";
  return WriteStartXRef(text, xref_position);
}

bool CPDF_FileWriter::WriteHeader() {
  // The version is held as tens and units, 17 for 1.7; a major part outside 1 and 2 falls back to
  // 1.4.
  int version = parser_ ? parser_->GetFileVersion() : 14;
  int major = version / 10;
  int minor = version % 10;
  if (major < 1 || major > 2) {
    major = 1;
    minor = 4;
  }
  // The second header line is a comment of bytes above 127, by which other programs recognise the
  // file as binary.
  char header[20];
  std::snprintf(header, sizeof(header), "%%PDF-%d.%d\r\n%%\xA1\xB3\xC5\xD7\r\n", major, minor);
  return output_->WriteBlock(header, std::strlen(header));
}

// Only objects reachable from the trailer are written: pages the user
// deleted, and whatever only they used, do not travel into the saved file.
// Objects that are not loaded are read without their stream data.
bool CPDF_FileWriter::MarkReachableObjects() {
  if (!reachable_.SetSize(0) || !reachable_.SetSize(static_cast<int32_t>(last_objnum_) + 1))
    return false;
  std::memset(reachable_.GetData(), kUnreached, last_objnum_ + 1);
  CQZ_TypedArray<uint32_t> pending;
  if (parser_) CollectReferences(parser_->GetTrailer(), 0, pending);
  // A document without a parser has no trailer, so root and info are starting points of their own.
  if (document_->GetRoot()) pending.Add(document_->GetRoot()->GetObjNum());
  if (document_->GetInfo()) pending.Add(document_->GetInfo()->GetObjNum());
  if (encrypt_objnum_) pending.Add(encrypt_objnum_);
  // A list of pending numbers replaces recursion from object to object, so a long chain of
  // references cannot exhaust the stack.
  while (int32_t count = pending.GetSize()) {
    uint32_t objnum = pending[count - 1];
    pending.RemoveAt(count - 1);
    // A number can be pending several times, since it is marked when visited and not when added.
    if (objnum == 0 || objnum > last_objnum_ || reachable_[objnum] != kUnreached) continue;
    if (!VisitObject(objnum, pending)) return false;
  }
  return true;
}

bool CPDF_FileWriter::VisitObject(uint32_t objnum, CQZ_TypedArray<uint32_t>& pending) {
  CPDF_ObjectStore* store = document_->GetStore();
  // A loaded object may have been changed, so its references count and not those in the file.
  if (store->IsLoaded(objnum) || !parser_) {
    CPDF_Object* object = store->GetIndirectObject(objnum);
    if (!object) return true;  // a reference to nothing reads as null
    reachable_[objnum] = object->GetType() == PDF_OBJECT_STREAM ? kReachedStream : kReachedObject;
    CollectReferences(object, 0, pending);
    return true;
  }
  uint8_t type = parser_->GetObjectType(objnum);
  if (type != PDF_XREF_IN_FILE && type != PDF_XREF_IN_OBJSTREAM) return true;
  CPDF_ReadOptions options = {PDF_READ_DICT_ONLY};
  CPDF_Object* object = parser_->ParseIndirectObject(store, objnum, &options);
  // The cross-reference promises an object the file does not hold in a
  // readable form: it is written as null, which is what reading it gives.
  if (!object) {
    reachable_[objnum] = kReachedObject;
    return true;
  }
  // Without its body a stream reads as its dictionary; every stream has a
  // Length, and a dictionary taken for a stream is only serialized anew.
  bool stream_like = object->GetType() == PDF_OBJECT_DICTIONARY &&
                     static_cast<CPDF_Dictionary*>(object)->KeyExist("Length");
  // The mark also chooses the way of writing: WriteOldObject copies raw bytes for kReachedObject
  // alone, so streams go through WriteStream.
  reachable_[objnum] = stream_like ? kReachedStream : kReachedObject;
  CollectReferences(object, 0, pending);
  // The parsed object was needed for its references alone; it is loaded again if it has to be
  // serialized.
  object->Release();
  return true;
}

void CPDF_FileWriter::CollectReferences(const CPDF_Object* object, int depth,
                                        CQZ_TypedArray<uint32_t>& pending) {
  // WriteDirectObject stops at the same depth limit and writes null below it.
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) return;
  switch (object->GetType()) {
    case PDF_OBJECT_ARRAY: {
      auto* array = static_cast<const CPDF_Array*>(object);
      for (int i = 0; i < array->GetCount(); ++i)
        CollectReferences(array->GetElement(i), depth + 1, pending);
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      auto* dict = static_cast<const CPDF_Dictionary*>(object);
      bool trailer = parser_ && dict == parser_->GetTrailer();
      int32_t position = dict->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        CPDF_Object* value = dict->GetNextElement(position, key);
        // References from the source's section entries would keep objects alive that the new
        // trailer no longer names. Encrypt is let through because WriteTrailerEntries adds it
        // itself.
        if (trailer && IsSectionKey(key) && !key.Equal("Encrypt")) continue;
        CollectReferences(value, depth + 1, pending);
      }
      return;
    }
    case PDF_OBJECT_STREAM:
      CollectReferences(static_cast<const CPDF_Stream*>(object)->GetStreamDict(), depth + 1,
                        pending);
      return;
    case PDF_OBJECT_REFERENCE: {
      uint32_t objnum = static_cast<const CPDF_Reference*>(object)->GetRefObjNum();
      if (objnum <= last_objnum_ && reachable_[objnum] == kUnreached) pending.Add(objnum);
      return;
    }
  }
  // A direct object held by a container is written with it; an indirect one
  // met inside a container (the store's own objects) is reached by number.
}

bool CPDF_FileWriter::WriteOldObject(uint32_t objnum) {
  uint64_t start = output_->GetPosition();
  bool copied = false;
  // Raw bytes stand for the object only if nobody has loaded it, as a loaded one may differ from
  // the file.
  bool may_copy = parser_ && !rewrite_all_ && !parser_->NeedsRewrite() &&
                  reachable_[objnum] == kReachedObject && !document_->GetStore()->IsLoaded(objnum);
  if (may_copy && !CopyRawObject(objnum, copied)) return false;
  // CopyRawObject returning true with copied still false means that the bytes were unsuitable, not
  // that the output failed.
  if (!copied && !WriteStoredObject(objnum, 0)) return false;
  return RecordObject(objnum, start);
}

// Objects stored in the file are copied as they stand. Members of object
// streams are copied under a header of their own, unless the file is
// encrypted: their strings were never encrypted one by one, and as
// top-level objects they must be.
bool CPDF_FileWriter::CopyRawObject(uint32_t objnum, bool& copied) {
  copied = false;
  uint8_t type = parser_->GetObjectType(objnum);
  if (type == PDF_XREF_IN_OBJSTREAM && crypto_) return true;
  if (type != PDF_XREF_IN_FILE && type != PDF_XREF_IN_OBJSTREAM) return true;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  parser_->GetIndirectBinary(objnum, data, size);
  if (!data) return true;  // serialized from the store, or as null
  bool written = true;
  if (type == PDF_XREF_IN_OBJSTREAM) {
    CQZ_TextBuilder header;
    header << static_cast<int32_t>(objnum) << " 0 obj\r\n";
    written = output_->WriteText(header) && output_->WriteBlock(data, size) &&
              output_->WriteBlock("\r\nendobj\r\n", 10);
    copied = true;
  } else if (HasObjectHeader(data, size, objnum)) {
    written = output_->WriteBlock(data, size) &&
              (EndsWithLineBreak(data, size) || output_->WriteBlock("\r\n", 2));
    copied = true;
  }
  QZ_Free(data);
  return written;
}

bool CPDF_FileWriter::RecordObject(uint32_t objnum, uint64_t start) {
  // offsets_ answers whether and where a number was written, written_ lists the numbers for an
  // update's section. start must be taken before the first byte of the object.
  offsets_[objnum] = static_cast<uint32_t>(start);
  return written_.Add(objnum);
}

// ---------------------------------------------------------------------------
// Objects

bool CPDF_FileWriter::WriteStoredObject(uint32_t objnum, uint16_t generation) {
  CPDF_ObjectStore* store = document_->GetStore();
  // Asked first, because GetIndirectObject may load the object and the answer would then be lost.
  bool was_loaded = store->IsLoaded(objnum);
  CPDF_Object* object = store->GetIndirectObject(objnum);
  if (!object) {
    // The number is still referred to, so it gets an explicit null and not a gap.
    repaired_ = true;
    CPDF_Null null;
    return WriteIndirectObject(objnum, generation, &null);
  }
  bool written = WriteIndirectObject(objnum, generation, object);
  // Objects loaded only for the save go again, so that saving a large file
  // does not keep all of it in memory.
  if (!was_loaded) store->DeleteIndirectObject(objnum);
  return written;
}

bool CPDF_FileWriter::WriteIndirectObject(uint32_t objnum, uint16_t generation,
                                          const CPDF_Object* object) {
  // The object is put together in memory and written in one block, so a builder failure anywhere
  // in it is noticed before the output gets any of its bytes.
  CQZ_TextBuilder text;
  text << static_cast<int32_t>(objnum) << " " << static_cast<int32_t>(generation) << " obj\r\n";
  if (object->GetType() == PDF_OBJECT_STREAM) {
    if (!WriteStream(objnum, generation, static_cast<const CPDF_Stream*>(object), text))
      return false;
  } else {
    WriteDirectObject(text, object, objnum, generation, ShouldEncrypt(objnum), 0);
  }
  text << "\r\nendobj\r\n";
  return output_->WriteText(text);
}

// The dictionary is copied so that Length states the bytes written; the
// document's own dictionary is never changed.
bool CPDF_FileWriter::WriteStream(uint32_t objnum, uint16_t generation, const CPDF_Stream* stream,
                                  CQZ_TextBuilder& text) {
  // The order is fixed: compress, encrypt, set Length, write the dictionary. Encrypted bytes no
  // longer compress, and Length must count the bytes as they finally stand.
  const CPDF_Dictionary* source_dict = stream->GetStreamDict();
  CPDF_Object* copy = source_dict ? source_dict->Clone() : new CPDF_Dictionary;
  if (!copy) return false;
  auto* dict = static_cast<CPDF_Dictionary*>(copy);
  const uint8_t* data = stream->GetData();
  uint32_t size = stream->GetSize();
  uint8_t* compressed = nullptr;
  uint8_t* encrypted = nullptr;
  bool plain = objnum == metadata_objnum_;
  bool ok = true;
  // Data that already has a filter is left as it is; plain metadata stays readable without
  // decoding.
  if (compress_ && !plain && size > 0 && !dict->KeyExist("Filter")) {
    uint32_t compressed_size = 0;
    if (PDF_FlateEncode(data, size, compressed, compressed_size) > 0 && compressed) {
      data = compressed;
      size = compressed_size;
      dict->SetAtName("Filter", "FlateDecode");
      // Parameters left from before would be applied to the new filter.
      dict->RemoveAt("DecodeParms");
    }
  }
  if (ShouldEncrypt(objnum)) {
    uint32_t encrypted_size = crypto_->EncryptGetSize(objnum, generation, data, size);
    // At least one byte is asked for, so a null result means failure and not an empty stream.
    encrypted = static_cast<uint8_t*>(QZ_Alloc(encrypted_size ? encrypted_size : 1));
    ok = encrypted &&
         crypto_->EncryptContent(objnum, generation, data, size, encrypted, encrypted_size);
    data = encrypted;
    size = encrypted_size;
  }
  ok = ok && size <= static_cast<uint32_t>(INT32_MAX);
  if (ok) {
    dict->SetAtInteger("Length", static_cast<int>(size));
    WriteDirectObject(text, dict, objnum, generation, ShouldEncrypt(objnum), 0);
    text << "stream\r\n";
    ok = text.AppendBlock(data, static_cast<int32_t>(size));
    // This line end comes after the counted data and is not part of Length.
    text << "\r\nendstream";
  }
  dict->Release();
  if (compressed) QZ_Free(compressed);
  if (encrypted) QZ_Free(encrypted);
  return ok && !text.HasFailed();
}

bool CPDF_FileWriter::ShouldEncrypt(uint32_t objnum) const {
  // The encryption dictionary has to stay readable, since a reader needs it to get at the key for
  // everything else.
  return crypto_ && objnum != encrypt_objnum_ && objnum != metadata_objnum_;
}

uint16_t CPDF_FileWriter::ReferenceGeneration(uint32_t objnum) const {
  // A full save gives everything generation 0. In an update, members of object streams and new
  // objects also have 0; with keep_generations_ set, parser_ is not null.
  if (!keep_generations_ || parser_->GetObjectType(objnum) != PDF_XREF_IN_FILE) return 0;
  return parser_->GetObjectGeneration(objnum);
}

void CPDF_FileWriter::WriteReference(CQZ_TextBuilder& text, uint32_t objnum, bool trailing_space) {
  text << " " << static_cast<int32_t>(objnum) << " "
       << static_cast<int32_t>(ReferenceGeneration(objnum)) << (trailing_space ? " R " : " R");
}

void CPDF_FileWriter::WriteMember(CQZ_TextBuilder& text, const CPDF_Object* object, uint32_t objnum,
                                  uint16_t generation, bool encrypt, int depth) {
  // An object with a number is written as a reference even when the container holds it directly,
  // which avoids duplicates and ends cycles.
  if (object && object->GetObjNum()) {
    WriteReference(text, object->GetObjNum(), true);
    return;
  }
  WriteDirectObject(text, object, objnum, generation, encrypt, depth + 1);
}

// objnum and generation are those of the enclosing indirect object through all levels, because a
// string is encrypted under the object it stands in.
void CPDF_FileWriter::WriteDirectObject(CQZ_TextBuilder& text, const CPDF_Object* object,
                                        uint32_t objnum, uint16_t generation, bool encrypt,
                                        int depth) {
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) {
    text << " null";
    return;
  }
  switch (object->GetType()) {
    case PDF_OBJECT_STRING: {
      auto* string = static_cast<const CPDF_String*>(object);
      CQZ_String8 bytes = string->GetBytes();
      // Encryption works on the raw bytes and comes before the escaping, since a reader undoes the
      // escapes first and decrypts after that.
      if (encrypt && crypto_) EncryptString(bytes, objnum, generation);
      text << PDF_EncodeString(bytes, string->IsHex()).AsView();
      return;
    }
    case PDF_OBJECT_ARRAY: {
      auto* array = static_cast<const CPDF_Array*>(object);
      text << "[";
      for (int i = 0; i < array->GetCount(); ++i)
        WriteMember(text, array->GetElement(i), objnum, generation, encrypt, depth);
      text << "]";
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      auto* dict = static_cast<const CPDF_Dictionary*>(object);
      text << "<<";
      int32_t position = dict->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        const CPDF_Object* value = dict->GetNextElement(position, key);
        text << "/" << PDF_NameEncode(key).AsView();
        WriteMember(text, value, objnum, generation, encrypt, depth);
      }
      text << ">>";
      return;
    }
    case PDF_OBJECT_REFERENCE:
      WriteReference(text, static_cast<const CPDF_Reference*>(object)->GetRefObjNum(), true);
      return;
    case PDF_OBJECT_STREAM:
      // A stream is never a direct value; written where it stands it would
      // lose its data, so it is written as what it reads as inside another
      // object: nothing.
      text << " null";
      return;
    default:
      // Booleans, numbers, names and null have one form.
      PDF_SerializeObject(text, object);
      return;
  }
}

void CPDF_FileWriter::EncryptString(CQZ_String8& bytes, uint32_t objnum, uint16_t generation) {
  auto* data = reinterpret_cast<const uint8_t*>(bytes.c_str());
  uint32_t size = static_cast<uint32_t>(bytes.GetLength());
  uint32_t encrypted_size = crypto_->EncryptGetSize(objnum, generation, data, size);
  if (encrypted_size == 0) {
    bytes.Empty();
    return;
  }
  CQZ_String8 encrypted;
  char* out = encrypted.GetBuffer(static_cast<int32_t>(encrypted_size));
  if (!out || !crypto_->EncryptContent(objnum, generation, data, size,
                                       reinterpret_cast<uint8_t*>(out), encrypted_size)) {
    // The string keeps its plain bytes, so the flag is needed: WriteStartXRef sees it and makes
    // the save fail.
    encrypt_failed_ = true;
    return;
  }
  encrypted.ReleaseBuffer(static_cast<int32_t>(encrypted_size));
  bytes = encrypted;
}

// ---------------------------------------------------------------------------
// Trailer and cross-reference

uint32_t CPDF_FileWriter::XRefOffset(uint64_t position) const {
  // In an update, bytes before the source's header were copied too, while offsets count from the
  // header: with a header at 10, an object at 5010 is listed as 5000.
  uint64_t header = keep_generations_ ? parser_->GetHeaderOffset() : 0;
  return static_cast<uint32_t>(position - header);
}

void CPDF_FileWriter::WriteTrailerEntries(CQZ_TextBuilder& text) {
  if (parser_) {
    CPDF_Dictionary* trailer = parser_->GetTrailer();
    int32_t position = trailer ? trailer->GetStartPosition() : 0;
    while (position) {
      CQZ_String8 key;
      const CPDF_Object* value = trailer->GetNextElement(position, key);
      if (IsSectionKey(key)) continue;
      text << "/" << PDF_NameEncode(key).AsView();
      // Trailer strings belong to no object and are written unencrypted, hence number 0 and false.
      WriteMember(text, value, 0, 0, false, 0);
    }
  } else {
    CPDF_Dictionary* root = document_->GetRoot();
    text << "\r\n/Root";
    WriteReference(text, root ? root->GetObjNum() : 0, false);
    text << "\r\n";
    if (CPDF_Dictionary* info = document_->GetInfo()) {
      text << "/Info";
      WriteReference(text, info->GetObjNum(), false);
      text << "\r\n";
    }
  }
  if (!encrypt_dict_) return;
  // IsSectionKey filtered this entry out above, so it appears once, for a table and a stream
  // alike.
  text << "/Encrypt";
  if (encrypt_objnum_)
    WriteReference(text, encrypt_objnum_, true);
  else
    WriteDirectObject(text, encrypt_dict_, 0, 0, false, 0);
}

bool CPDF_FileWriter::WriteStartXRef(CQZ_TextBuilder& text, uint64_t xref_position) {
  char tail[48];
  std::snprintf(tail, sizeof(tail), "\r\nstartxref\r\n%u\r\n%%%%EOF\r\n",
                XRefOffset(xref_position));
  text << tail;
  // WriteDirectObject returns nothing, so string encryption failures from the whole save are
  // picked up here, at the last step.
  return !encrypt_failed_ && output_->WriteText(text);
}

// ---------------------------------------------------------------------------
// Incremental update

bool CPDF_FileWriter::CopySourceFile() {
  IPDF_FileRead* file = parser_->GetFileAccess();
  if (!file) return false;
  // The source is copied to the last byte so that the offsets in its older sections stay true.
  uint32_t size = file->GetSize();
  uint8_t* block = static_cast<uint8_t*>(QZ_Alloc(PDF_WRITER_COPY_BLOCK));
  if (!block) return false;
  bool ok = true;
  for (uint32_t offset = 0; ok && offset < size;) {
    uint32_t step = size - offset < PDF_WRITER_COPY_BLOCK ? size - offset : PDF_WRITER_COPY_BLOCK;
    ok = file->ReadBlock(block, offset, step) && output_->WriteBlock(block, step);
    offset += step;
  }
  QZ_Free(block);
  return ok;
}

bool CPDF_FileWriter::WriteIncrementalUpdate(bool no_copy) {
  IPDF_FileRead* file = parser_->GetFileAccess();
  if (!file) return false;
  uint32_t source_size = file->GetSize();
  if (!no_copy && !CopySourceFile()) return false;
  // With no_copy the output is expected to stand right behind the source bytes already; at another
  // position the offsets would not fit the file.
  if (no_copy && output_->GetPosition() != source_size) return false;
  // The new section starts on a line of its own.
  uint8_t last = '\n';
  if (source_size > 0 && !file->ReadBlock(&last, source_size - 1, 1)) return false;
  if (last != '\n' && last != '\r' && !output_->WriteBlock("\r\n", 2)) return false;

  uint32_t prev = parser_->GetLastXRefOffset();
  bool complete = prev == 0;  // a rebuilt source has no section to point back to
  CPDF_ObjectStore* store = document_->GetStore();
  CQZ_TypedArray<uint32_t> loaded;
  if (!store->GetLoadedNumbers(loaded)) return false;
  for (int32_t i = 0; i < loaded.GetSize(); ++i) {
    uint32_t objnum = loaded[i];
    CPDF_Object* object = store->GetIndirectObject(objnum);
    uint8_t type = parser_->GetObjectType(objnum);
    bool is_new = type == PDF_XREF_FREE || type == PDF_XREF_UNKNOWN;
    // An object that was never loaded cannot have changed. One the source's table does not know is
    // written even if it is unmodified, as it has no other place in the file.
    if (!object || (!object->IsModified() && !is_new)) continue;
    uint64_t start = output_->GetPosition();
    if (!WriteIndirectObject(objnum, ReferenceGeneration(objnum), object) ||
        !RecordObject(objnum, start))
      return false;
  }
  // A complete section cannot point into object streams whose members it
  // does not index: such members are written again as objects of their own.
  for (uint32_t objnum = 1; complete && objnum < parser_->GetXRefSize(); ++objnum) {
    if (parser_->GetObjectType(objnum) != PDF_XREF_IN_OBJSTREAM || offsets_[objnum]) continue;
    uint64_t start = output_->GetPosition();
    if (!WriteStoredObject(objnum, 0) || !RecordObject(objnum, start)) return false;
  }
  // Nothing changed: the copy is the update, and an empty section would be
  // a damaged one.
  if (!complete && written_.GetSize() == 0 && parser_->GetFreedObjects().GetSize() == 0)
    return true;
  return parser_->IsXRefStream() ? WriteCrossRefStream(prev, complete)
                                 : WriteCrossRefTable(prev, complete);
}

// The table is filled in passes, later ones winning: source entries, freed numbers, written
// objects, the cross-reference stream. A number freed and then used again thus ends up in use.
bool CPDF_FileWriter::CollectUpdateEntries(bool complete, uint32_t extra_objnum,
                                           CQZ_TypedArray<Entry>& entries) {
  uint32_t count = last_objnum_ + 1;
  if (extra_objnum >= count) count = extra_objnum + 1;
  CQZ_TypedArray<Entry> table;
  if (!table.SetSize(static_cast<int32_t>(count))) return false;
  std::memset(table.GetData(), 0, sizeof(Entry) * count);
  CQZ_TypedArray<uint8_t> present;
  if (!present.SetSize(static_cast<int32_t>(count))) return false;
  std::memset(present.GetData(), 0, count);
  if (complete) {
    present[0] = 1;
    // Object 0 heads the free list and has generation 65535 by the format.
    table[0].generation = 65535;
    for (uint32_t objnum = 1; objnum < parser_->GetXRefSize() && objnum < count; ++objnum) {
      if (parser_->GetObjectType(objnum) != PDF_XREF_IN_FILE) continue;
      present[objnum] = 1;
      table[objnum] = {1, parser_->GetObjectOffset(objnum), parser_->GetObjectGeneration(objnum),
                       0};
    }
  }
  // Numbers freed since the file was read: the next generation, free.
  const CQZ_TypedArray<uint32_t>& freed = parser_->GetFreedObjects();
  for (int32_t i = 0; i < freed.GetSize(); ++i) {
    uint32_t objnum = freed[i];
    if (objnum == 0 || objnum >= count) continue;
    uint16_t generation = parser_->GetObjectGeneration(objnum);
    present[objnum] = 1;
    // A freed object of generation 0 is listed with 1, the generation a later reuse would have;
    // 65535 is the ceiling.
    table[objnum] = {0, 0, static_cast<uint16_t>(generation < 65535 ? generation + 1 : 65535), 0};
  }
  for (int32_t i = 0; i < written_.GetSize(); ++i) {
    uint32_t objnum = written_[i];
    present[objnum] = 1;
    table[objnum] = {1, XRefOffset(offsets_[objnum]), ReferenceGeneration(objnum), 0};
  }
  if (extra_objnum) {
    present[extra_objnum] = 1;
    // The stream lists itself at the current position, so nothing may be written between this call
    // and the stream.
    table[extra_objnum] = {1, XRefOffset(output_->GetPosition()), 0, 0};
  }
  if (!entries.SetSize(0)) return false;
  // Walking the table by number gives sorted entries without duplicates, which the grouping into
  // runs depends on.
  for (uint32_t objnum = 0; objnum < count; ++objnum) {
    if (!present[objnum]) continue;
    Entry entry = table[objnum];
    entry.objnum = objnum;
    if (!entries.Add(entry)) return false;
  }
  return true;
}

bool CPDF_FileWriter::WriteCrossRefTable(uint32_t prev, bool complete) {
  CQZ_TypedArray<Entry> entries;
  if (!CollectUpdateEntries(complete, 0, entries)) return false;
  uint64_t xref_position = output_->GetPosition();
  CQZ_TextBuilder text;
  text << "xref\r\n";
  char line[24];
  for (int32_t i = 0; i < entries.GetSize();) {
    // Consecutive numbers share a subsection: 3, 4, 5 and 9 give the headings "3 3" and "9 1".
    int32_t run = 1;
    while (i + run < entries.GetSize() && entries[i + run].objnum == entries[i].objnum + run) ++run;
    text << static_cast<int32_t>(entries[i].objnum) << " " << run << "\r\n";
    for (int32_t k = i; k < i + run; ++k) {
      const Entry& entry = entries[k];
      std::snprintf(line, sizeof(line), "%010u %05u %c\r\n", entry.field,
                    static_cast<unsigned>(entry.generation), entry.type ? 'n' : 'f');
      text.AppendBlock(line, 20);
    }
    i += run;
  }
  text << "trailer\r\n<<";
  WriteTrailerEntries(text);
  text << "/Size " << static_cast<int32_t>(last_objnum_ + 1);
  // Prev links to the source's section, where readers find the objects not listed here.
  AppendPrev(text, prev);
  text << ">>";
  return WriteStartXRef(text, xref_position);
}

// The stream is written plain: cross-reference streams are never encrypted,
// and readers need no filter to find the objects.
bool CPDF_FileWriter::WriteCrossRefStream(uint32_t prev, bool complete) {
  if (last_objnum_ >= PDF_MAX_OBJECT_NUMBER) return false;
  uint32_t stream_objnum = last_objnum_ + 1;
  CQZ_TypedArray<Entry> entries;
  if (!CollectUpdateEntries(complete, stream_objnum, entries)) return false;
  uint64_t xref_position = output_->GetPosition();
  CQZ_TextBuilder data;
  CQZ_TextBuilder index;
  for (int32_t i = 0; i < entries.GetSize();) {
    int32_t run = 1;
    while (i + run < entries.GetSize() && entries[i + run].objnum == entries[i].objnum + run) ++run;
    index << static_cast<int32_t>(entries[i].objnum) << " " << run << " ";
    for (int32_t k = i; k < i + run; ++k) {
      const Entry& entry = entries[k];
      // One byte of type, four of offset and two of generation, high byte first, matching the W
      // array below. Offset 5000 of an object in use with generation 0 gives 1, 0, 0, 19, 136, 0,
      // 0.
      uint8_t bytes[7] = {entry.type,
                          static_cast<uint8_t>(entry.field >> 24),
                          static_cast<uint8_t>(entry.field >> 16),
                          static_cast<uint8_t>(entry.field >> 8),
                          static_cast<uint8_t>(entry.field),
                          static_cast<uint8_t>(entry.generation >> 8),
                          static_cast<uint8_t>(entry.generation)};
      data.AppendBlock(bytes, sizeof(bytes));
    }
    i += run;
  }
  CQZ_TextBuilder text;
  text << static_cast<int32_t>(stream_objnum) << " 0 obj\r\n<</Type/XRef";
  // The stream's dictionary doubles as the trailer, so Root and the other entries go into it.
  WriteTrailerEntries(text);
  text << "/Size " << static_cast<int32_t>(stream_objnum + 1);
  AppendPrev(text, prev);
  text << "/W[1 4 2]/Index[" << index << "]/Length " << data.GetSize() << ">>stream\r\n"
       << data << "\r\nendstream\r\nendobj";
  // The text ends in endobj without a line end because WriteStartXRef begins its tail with one.
  return !data.HasFailed() && !index.HasFailed() && WriteStartXRef(text, xref_position);
}
