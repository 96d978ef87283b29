/*
 * Opens a PDF file and keeps what is needed to find its objects: the cross-reference tables, the
 * trailer and the decryption handlers. StartParseFile drives the work: it locates the header,
 * loads the cross-reference chain or rebuilds it, sets up security, then loads the catalog, with
 * one rebuild as a fallback. The order matters, because security needs the trailer and the
 * document, and the catalog needs decryption in place. The tables are parallel arrays indexed by
 * object number. The lexer is shared by all reads here and borrows the crypto handler, so code
 * that wants undecrypted strings detaches the handler and puts it back. CloseParser undoes
 * everything except the password.
 */
#include "pdf/parser/cpdf_parser.h"

#include <algorithm>
#include <cstring>

#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser_internal.h"
#include "pdf/parser/ipdf_fileread.h"
#include "pdf/security/cpdf_cryptohandler.h"
#include "pdf/security/cpdf_publickeysecurityhandler.h"
#include "pdf/security/cpdf_securityhandler.h"
#include "pdf/security/cpdf_standardsecurityhandler.h"

namespace {

constexpr char kStartXRef[] = "startxref";
// Distance from the end of the file at which the backward search starts: the
// keyword itself is 9 bytes long.
constexpr uint32_t kStartXRefLength = 9;

// The object number a dictionary entry holds when it is stored as a
// reference; 0 otherwise.
uint32_t ReferencedNumber(const CPDF_Dictionary* dict, CQZ_String8View key) {
  const CPDF_Object* value = dict ? dict->GetElement(key) : nullptr;
  if (!value || value->GetType() != PDF_OBJECT_REFERENCE) return 0;
  return static_cast<const CPDF_Reference*>(value)->GetRefObjNum();
}

}  // namespace

// Tries each offset up to and including PDF_MAX_HEADER_OFFSET. A failed read, as when fewer than
// four bytes remain, ends the search with -1.
int32_t PDF_FindHeaderOffset(IPDF_FileRead* file) {
  uint8_t bytes[4];
  for (uint32_t offset = 0; offset <= PDF_MAX_HEADER_OFFSET; ++offset) {
    if (!file->ReadBlock(bytes, offset, 4)) return -1;
    if (std::memcmp(bytes, "%PDF", 4) == 0) return static_cast<int32_t>(offset);
  }
  return -1;
}

// The first byte is the most significant: 01 02 gives 1 << 8 | 2 = 258. A count of 0 gives 0, and
// beyond eight bytes the leading ones are shifted out.
uint64_t PDF_ReadBigEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int n = 0; n < count; ++n) value = value << 8 | bytes[n];
  return value;
}

CPDF_Parser::CPDF_Parser() = default;

CPDF_Parser::~CPDF_Parser() {
  CloseParser();
  WipePassword();
}

// The password survives CloseParser, so it can be set before StartParseFile, which closes the
// parser first.
void CPDF_Parser::SetPassword(const CQZ_String8& password) {
  WipePassword();
  password_ = CQZ_String8(password.AsView());
  password_.LockBuffer();
}

// The bytes are overwritten before Empty, since afterwards the string no longer leads to them.
void CPDF_Parser::WipePassword() {
  if (char* bytes = password_.LockBuffer()) PDF_WipeMemory(bytes, password_.GetLength());
  password_.Empty();
}

// Also runs at the start of each StartParseFile, so it must cope with members that are still null.
// The lexer only borrows the crypto handler and has to let go of it before the delete.
void CPDF_Parser::CloseParser() {
  // The document was built on this parser, so it goes first, while the tables, the lexer and the
  // file still exist.
  delete document_;
  document_ = nullptr;
  ReleaseTrailer();
  lexer_.SetCryptoHandler(nullptr);
  lexer_.SetMetadataObjNum(0);
  delete crypto_handler_;
  crypto_handler_ = nullptr;
  delete security_handler_;
  security_handler_ = nullptr;
  ReleaseObjectStreams();
  if (file_) file_->Release();
  file_ = nullptr;
  ResetTables();
  rewrite_ = false;
  // Only a borrowed pointer: it refers either to owned_encrypt_dict_, released next, or to an
  // object from the document's store.
  encrypt_dict_ = nullptr;
  if (owned_encrypt_dict_) owned_encrypt_dict_->Release();
  owned_encrypt_dict_ = nullptr;
}

void CPDF_Parser::ReleaseTrailer() {
  if (trailer_) trailer_->Release();
  trailer_ = nullptr;
}

// Both maps hold untyped pointers, so each value is cast back to its own type and deleted before
// RemoveAll drops the entries.
void CPDF_Parser::ReleaseObjectStreams() {
  void* position = object_streams_.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    object_streams_.GetNextAssoc(position, key, value);
    delete static_cast<CPDF_StreamReader*>(value);
  }
  object_streams_.RemoveAll();
  position = object_stream_indices_.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    object_stream_indices_.GetNextAssoc(position, key, value);
    delete static_cast<ObjectStreamIndex*>(value);
  }
  object_stream_indices_.RemoveAll();
}

void CPDF_Parser::ResetTables() {
  offsets_.SetSize(0);
  types_.SetSize(0);
  sorted_offsets_.SetSize(0);
  generations_.SetSize(0);
  visited_sections_.SetSize(0);
  freed_.SetSize(0);
  found_headers_.SetSize(0);
  headers_scanned_ = false;
}

// Ties the highest accepted object number to the file's length, so a small file naming a huge
// number cannot force huge tables. The product is taken in 64 bits so that it cannot wrap before
// the upper bound is applied.
uint32_t CPDF_Parser::ObjectNumberLimit() const {
  uint64_t limit = uint64_t{lexer_.GetLength()} * PDF_OBJECT_NUMBERS_PER_BYTE;
  if (limit < PDF_MIN_OBJECT_NUMBER_LIMIT) limit = PDF_MIN_OBJECT_NUMBER_LIMIT;
  return limit < PDF_MAX_OBJECT_NUMBER ? static_cast<uint32_t>(limit) : PDF_MAX_OBJECT_NUMBER;
}

// Grows the tables and never shrinks them: with 5 entries, object 10 makes them 11 long, while
// object 3 changes nothing.
bool CPDF_Parser::EnsureObject(uint32_t objnum) {
  if (objnum > ObjectNumberLimit()) return false;
  if (objnum < static_cast<uint32_t>(offsets_.GetSize())) return true;
  return SizeTables(static_cast<int>(objnum) + 1);
}

// An excessive size is cut to the limit, so true does not promise the size asked for; EnsureObject
// checks the number beforehand. The limit is itself a valid object number, hence the extra entry.
// A smaller size truncates the tables.
bool CPDF_Parser::SizeTables(int size) {
  if (size < 0) return false;
  int limit = static_cast<int>(ObjectNumberLimit()) + 1;
  if (size > limit) size = limit;
  return offsets_.SetSize(size, 0) && types_.SetSize(size, 0) && generations_.SetSize(size, 0);
}

void CPDF_Parser::AddSortedOffset(uint32_t offset) { sorted_offsets_.Add(offset); }

uint8_t CPDF_Parser::GetObjectType(uint32_t objnum) const {
  if (objnum >= static_cast<uint32_t>(types_.GetSize())) return PDF_XREF_FREE;
  return types_[objnum];
}

// 0 stands for a number outside the table; GetObjectType reports such a number as free.
uint32_t CPDF_Parser::GetObjectOffset(uint32_t objnum) const {
  return objnum < static_cast<uint32_t>(offsets_.GetSize()) ? offsets_[objnum] : 0;
}

uint16_t CPDF_Parser::GetObjectGeneration(uint32_t objnum) const {
  return objnum < static_cast<uint32_t>(generations_.GetSize()) ? generations_[objnum] : 0;
}

// Strings come back as stored in the file, because the crypto handler is detached for this one
// read and restored whatever the result.
CPDF_Object* CPDF_Parser::ReadPlainObject(const CPDF_ReadOptions* options) {
  CPDF_CryptoHandler* crypto = lexer_.GetCryptoHandler();
  lexer_.SetCryptoHandler(nullptr);
  CPDF_Object* object = lexer_.ReadObject(nullptr, 0, 0, options);
  lexer_.SetCryptoHandler(crypto);
  return object;
}

int CPDF_Parser::StartParse(const CQZ_String8& path) {
  auto* file = new CPDF_StdioFileRead(path);
  if (!file) return PDF_PARSE_FILE_ERROR;
  if (file->GetErrorCode() != 0) {
    file->Release();
    return PDF_PARSE_FILE_ERROR;
  }
  return StartParseFile(file);
}

// Takes over the caller's reference to the file, on failure too. Without a usable header the file
// is released at once; after a later failure the file and whatever was built stay until
// CloseParser.
int CPDF_Parser::StartParseFile(IPDF_FileRead* file) {
  CloseParser();
  // CloseParser leaves these three alone, so values from an earlier file are cleared here.
  xref_stream_ = false;
  last_xref_offset_ = 0;
  file_version_ = 0;
  file_ = file;
  int32_t header = PDF_FindHeaderOffset(file);
  if (header < 0 || !lexer_.Attach(file, static_cast<uint32_t>(header))) {
    file_->Release();
    file_ = nullptr;
    return PDF_PARSE_FORMAT_ERROR;
  }
  uint8_t version[8] = {};
  // For "%PDF-1.7" the bytes at 5 and 7 are '1' and '7', giving 17. If eight bytes cannot be read
  // the version stays 0.
  if (file->ReadBlock(version, static_cast<uint32_t>(header), sizeof(version)))
    file_version_ = (version[5] - '0') * 10 + (version[7] - '0');
  bool rebuilt = false;
  int result = OpenDocument(rebuilt);
  if (result != PDF_PARSE_SUCCESS) return result;
  result = SetupSecurity();
  if (result != PDF_PARSE_SUCCESS) return result;
  document_->LoadCatalog();
  if (!document_->GetRoot()) {
    // OpenDocument has already rebuilt the tables in this case, so a second rebuild is not tried.
    if (rebuilt) return PDF_PARSE_FORMAT_ERROR;
    RebuildCrossRef();
    if (!trailer_) return PDF_PARSE_FORMAT_ERROR;
    StripTrailer();
    document_->LoadCatalog();
    if (!document_->GetRoot()) return PDF_PARSE_FORMAT_ERROR;
  }
  RepairRoot();
  SortOffsets();
  // The exemption works by object number, so it applies only when the catalog holds Metadata as a
  // reference.
  if (security_handler_ && !security_handler_->IsMetadataEncrypted()) {
    uint32_t metadata = ReferencedNumber(document_->GetRoot(), "Metadata");
    if (metadata) lexer_.SetMetadataObjNum(metadata);
  }
  return PDF_PARSE_SUCCESS;
}

// Acts only when the catalog lacks a Pages dictionary and the search finds a different object. A
// Root that is not a reference has number 0, so any catalog found replaces it.
void CPDF_Parser::RepairRoot() {
  CPDF_Dictionary* root = document_->GetRoot();
  if (!root || root->GetDict("Pages") || !trailer_) return;
  const uint32_t catalog = FindCatalogObject();
  if (!catalog || catalog == GetRootObjNum()) return;
  trailer_->SetAtReference("Root", nullptr, catalog);
  document_->LoadCatalog();
}

int CPDF_Parser::OpenDocument(bool& rebuilt) {
  uint32_t length = lexer_.GetLength();
  bool found = false;
  if (length >= kStartXRefLength) {
    // The last place where the 9-byte keyword still fits: position 991 when the length is 1000.
    // The search runs backwards from there.
    lexer_.SetPosition(length - kStartXRefLength);
    found = lexer_.FindWord(kStartXRef, true, false, PDF_STARTXREF_SEARCH_LIMIT);
  }
  if (found) {
    AddSortedOffset(lexer_.GetPosition());
    // FindWord stops at the keyword, so this read consumes it and the next word is the offset.
    lexer_.ReadWord();
    // A pointer that is no number is damage like any other: rebuild.
    bool is_number = false;
    CQZ_String8View word = lexer_.ReadWordEx(is_number);
    int64_t offset = is_number ? PDF_ParseUnsignedWord(word) : -1;
    bool loaded = false;
    // Positions count from the header, so 0 would be the header itself. The signed 64-bit value
    // lets -1 mark a word that is no number.
    if (offset > 0 && offset < length) {
      last_xref_offset_ = static_cast<uint32_t>(offset);
      loaded = LoadAllCrossRefs(last_xref_offset_) || LoadCrossRefStreams(last_xref_offset_);
    }
    if (!loaded) {
      RebuildCrossRef();
      rebuilt = true;
      last_xref_offset_ = 0;
    }
  } else {
    RebuildCrossRef();
    rebuilt = true;
  }
  if (!trailer_) return PDF_PARSE_FORMAT_ERROR;
  StripTrailer();
  document_ = new CPDF_Document(this);
  return document_ ? PDF_PARSE_SUCCESS : PDF_PARSE_FORMAT_ERROR;
}

// Needs a trailer: both callers check for one first, and StartParseFile strips again after its
// rebuild.
void CPDF_Parser::StripTrailer() {
  // The chain has been read: its links would mislead a writer.
  trailer_->RemoveAt("Prev");
  trailer_->RemoveAt("XRefStm");
}

// Without an Encrypt dictionary the result is success with no handler, and reads stay undecrypted.
int CPDF_Parser::SetupSecurity() {
  CPDF_Object* entry = trailer_->GetElement("Encrypt");
  if (!entry) return PDF_PARSE_SUCCESS;
  if (entry->GetType() == PDF_OBJECT_DICTIONARY) {
    // A copy, so that it remains valid when the trailer it came from is released.
    owned_encrypt_dict_ = static_cast<CPDF_Dictionary*>(entry->Clone());
    encrypt_dict_ = owned_encrypt_dict_;
  } else if (entry->GetType() == PDF_OBJECT_REFERENCE) {
    uint32_t objnum = static_cast<CPDF_Reference*>(entry)->GetRefObjNum();
    // Fetched while the lexer still has no crypto handler, so the dictionary's own strings arrive
    // undecrypted.
    CPDF_Object* object = document_->GetStore()->GetIndirectObject(objnum);
    if (object && object->GetType() == PDF_OBJECT_DICTIONARY)
      encrypt_dict_ = static_cast<CPDF_Dictionary*>(object);
  }
  if (!encrypt_dict_) return PDF_PARSE_SUCCESS;
  int result = CreateSecurityHandler(encrypt_dict_->GetString("Filter"));
  if (result != PDF_PARSE_SUCCESS) return result;
  if (!security_handler_->OnInit(this, encrypt_dict_)) {
    // The refusal code has to be taken before the handler that holds it is deleted.
    result = security_handler_->GetRefusalCode();
    delete security_handler_;
    security_handler_ = nullptr;
    return result;
  }
  crypto_handler_ = security_handler_->CreateCryptoHandler();
  if (!crypto_handler_ || !crypto_handler_->Init(encrypt_dict_, security_handler_)) {
    delete crypto_handler_;
    crypto_handler_ = nullptr;
    return PDF_PARSE_HANDLER_ERROR;
  }
  // Handed over only once Init has succeeded, so the lexer never decrypts with a half-prepared
  // handler.
  lexer_.SetCryptoHandler(crypto_handler_);
  return PDF_PARSE_SUCCESS;
}

// The built-in handlers, else the engine root's factory for the filter;
// without one the root's callback may register it, and is asked once.
int CPDF_Parser::CreateSecurityHandler(const CQZ_String8& filter) {
  if (filter.Equal("Standard")) {
    security_handler_ = PDF_CreateStandardSecurityHandler();
  } else if (filter.Equal("Adobe.PubSec")) {
    security_handler_ = PDF_CreatePublicKeySecurityHandler();
  } else if (const CPDF_ModuleManager* root = CPDF_ModuleManager::Get()) {
    security_handler_ = root->CreateSecurityHandler(filter.AsView());
    if (!security_handler_) {
      root->NotifyMissingHandler(filter.c_str());
      security_handler_ = root->CreateSecurityHandler(filter.AsView());
    }
  }
  return security_handler_ ? PDF_PARSE_SUCCESS : PDF_PARSE_HANDLER_ERROR;
}

uint32_t CPDF_Parser::GetRootObjNum() { return ReferencedNumber(trailer_, "Root"); }

uint32_t CPDF_Parser::GetInfoObjNum() { return ReferencedNumber(trailer_, "Info"); }

// The highest index in the table, free entries included: 11 entries give 10. An empty table also
// gives 0.
uint32_t CPDF_Parser::GetLastObjNum() {
  return offsets_.GetSize() > 0 ? static_cast<uint32_t>(offsets_.GetSize() - 1) : 0;
}

CPDF_Array* CPDF_Parser::GetIDArray() {
  CPDF_Object* id = trailer_ ? trailer_->GetElement("ID") : nullptr;
  if (!id) return nullptr;
  if (id->GetType() == PDF_OBJECT_REFERENCE) {
    uint32_t objnum = static_cast<CPDF_Reference*>(id)->GetRefObjNum();
    // Trailer strings are never encrypted, also when the array is indirect.
    CPDF_CryptoHandler* crypto = lexer_.GetCryptoHandler();
    lexer_.SetCryptoHandler(nullptr);
    id = ParseIndirectObject(nullptr, objnum, nullptr);
    lexer_.SetCryptoHandler(crypto);
    // The object read takes the reference's place in the trailer, so later calls find it directly.
    trailer_->SetAt("ID", id);
  }
  return id ? id->AsArray() : nullptr;
}

// Without a security handler every permission bit is set, and IsOwner likewise answers true.
uint32_t CPDF_Parser::GetPermissions() {
  return security_handler_ ? security_handler_->GetPermissions() : 0xFFFFFFFFu;
}

bool CPDF_Parser::IsOwner() { return security_handler_ ? security_handler_->IsOwner() : true; }

// The number is recorded in freed_ only when the type actually changes, so repeated calls do not
// list it twice. Offset and generation keep their values.
void CPDF_Parser::SetObjectFree(uint32_t objnum) {
  if (objnum >= static_cast<uint32_t>(types_.GetSize()) || types_[objnum] == PDF_XREF_FREE) return;
  freed_.Add(objnum);
  types_[objnum] = PDF_XREF_FREE;
}
