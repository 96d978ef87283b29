// Opens a PDF file and makes it readable object by object: the header, the
// chain of cross-reference tables and streams with their trailers (or a
// rebuild by scanning the file), the security handler, the document and its
// catalog; afterwards objects load on demand from the file or from object
// streams.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_string8.h"
#include "pdf/parser/cpdf_lexer.h"
#include "pdf/parser/ipdf_parser.h"

class CPDF_CryptoHandler;
class CPDF_Document;
class CPDF_SecurityHandler;
class CPDF_Stream;
class CPDF_StreamReader;
class IPDF_FileRead;

// Result codes of StartParse and StartParseFile.
enum : int {
  PDF_PARSE_SUCCESS = 0,
  PDF_PARSE_FILE_ERROR = 1,
  PDF_PARSE_FORMAT_ERROR = 2,
  PDF_PARSE_PASSWORD_ERROR = 3,
  PDF_PARSE_HANDLER_ERROR = 4,
  PDF_PARSE_CERT_ERROR = 5,
};

// Entry types of the cross-reference tables.
enum : uint8_t {
  PDF_XREF_FREE = 0,
  PDF_XREF_IN_FILE = 1,
  PDF_XREF_IN_OBJSTREAM = 2,
  PDF_XREF_UNKNOWN = 3,  // a type no reader serves, as written by the file
  PDF_XREF_OBJSTREAM = 255,
};

// Offsets from the file start at which "%PDF" is looked for: writers put a
// little junk before the header at most.
constexpr uint32_t PDF_MAX_HEADER_OFFSET = 1024;
// Bytes before the end of the file searched backwards for "startxref".
constexpr uint32_t PDF_STARTXREF_SEARCH_LIMIT = 4096;
// Largest object number a file may use: the tables are dense arrays, so the
// number also bounds their memory (about 7 bytes per number).
constexpr uint32_t PDF_MAX_OBJECT_NUMBER = 16777216;
// Object numbers every file may use whatever its size; above this the limit
// is PDF_OBJECT_NUMBERS_PER_BYTE times the file's length (writers that keep
// objects in object streams use up to a few numbers per byte of the file). A
// header "16777216 0 obj" in a small file therefore cannot grow the tables
// to hundreds of megabytes.
constexpr uint32_t PDF_MIN_OBJECT_NUMBER_LIMIT = 65536;
constexpr uint32_t PDF_OBJECT_NUMBERS_PER_BYTE = 8;
// Cross-reference sections followed through Prev: incremental updates add
// one each, and a few hundred is already extraordinary. Offsets seen before
// end the chain too, so a Prev loop cannot run forever.
constexpr int PDF_MAX_XREF_SECTIONS = 1024;
// Bytes of one classic cross-reference entry, and entries read per block.
constexpr uint32_t PDF_XREF_ENTRY_SIZE = 20;
constexpr uint32_t PDF_XREF_ENTRIES_PER_BLOCK = 1024;
// Widest field of a cross-reference stream entry: offsets of files up to
// 4 GiB need 4 bytes; writers use up to 8 with leading zeros.
constexpr int PDF_MAX_XREF_FIELD_WIDTH = 8;
// Bytes of a cross-reference rebuild read at a time.
constexpr uint32_t PDF_REBUILD_CHUNK_SIZE = 4096;
// Trailer dictionaries a rebuild reads: each may run to the end of a damaged
// file, so a file full of the keyword would otherwise cost its size squared.
constexpr uint32_t PDF_MAX_REBUILD_TRAILERS = 1024;

class CPDF_Parser final : public IPDF_Parser, public CQZ_Allocated {
 public:
  CPDF_Parser();
  ~CPDF_Parser();
  CPDF_Parser(const CPDF_Parser&) = delete;
  CPDF_Parser& operator=(const CPDF_Parser&) = delete;

  void CloseParser();
  // The parser keeps its own copy, wiped when it is replaced or the parser
  // is destroyed.
  void SetPassword(const CQZ_String8& password);
  const CQZ_String8& GetPassword() const { return password_; }

  // path is UTF-8.
  int StartParse(const CQZ_String8& path);
  // The parser owns the reader from then on, whatever the result.
  int StartParseFile(IPDF_FileRead* file);

  // Borrowed; valid until CloseParser. Null before a successful parse.
  CPDF_Document* GetDocument() const { return document_; }
  CPDF_Dictionary* GetTrailer() const { return trailer_; }
  CPDF_SecurityHandler* GetSecurityHandler() const { return security_handler_; }
  int GetFileVersion() const { return file_version_; }
  uint32_t GetLastXRefOffset() const { return last_xref_offset_; }
  bool IsXRefStream() const { return xref_stream_; }
  bool NeedsRewrite() const { return rewrite_; }
  uint8_t GetObjectType(uint32_t objnum) const;
  uint32_t GetObjectOffset(uint32_t objnum) const;
  uint16_t GetObjectGeneration(uint32_t objnum) const;
  // Entries of the cross-reference tables: object numbers 0 to size - 1.
  uint32_t GetXRefSize() const { return static_cast<uint32_t>(offsets_.GetSize()); }
  // Numbers in use in the file that SetObjectFree has freed since, in the
  // order they were freed.
  const CQZ_TypedArray<uint32_t>& GetFreedObjects() const { return freed_; }
  // Borrowed; null when the file is not encrypted.
  CPDF_CryptoHandler* GetCryptoHandler() const { return crypto_handler_; }
  // The reader of the whole file and the offset of "%PDF" in it, from which
  // the cross-reference offsets count. Borrowed; null before a parse.
  IPDF_FileRead* GetFileAccess() const { return file_; }
  uint32_t GetHeaderOffset() const { return lexer_.GetHeaderOffset(); }

  // IPDF_Parser.
  uint32_t GetRootObjNum() override;
  uint32_t GetInfoObjNum() override;
  CPDF_Object* ParseIndirectObject(CPDF_ObjectStore* store, uint32_t objnum,
                                   const CPDF_ReadOptions* options) override;
  uint32_t GetLastObjNum() override;
  CPDF_Array* GetIDArray() override;
  CPDF_Dictionary* GetEncryptDict() override { return encrypt_dict_; }
  uint32_t GetPermissions() override;
  bool IsOwner() override;
  bool IsFormStream(uint32_t objnum, bool& is_form) override;
  void SetObjectFree(uint32_t objnum) override;

  // A new object read at the offset, or null; a non-zero expected number
  // must match the header's.
  CPDF_Object* ParseIndirectObjectAt(CPDF_ObjectStore* store, uint32_t offset,
                                     uint32_t expected_objnum, const CPDF_ReadOptions* options);
  // The decoded object stream, cached until CloseParser; null when it is
  // none.
  CPDF_StreamReader* GetObjectStream(uint32_t objnum);
  // The object's bytes as stored, in a block the caller frees with QZ_Free;
  // null and 0 when there are none.
  void GetIndirectBinary(uint32_t objnum, uint8_t*& data, uint32_t& size);

  bool RebuildCrossRef();

 private:
  struct RebuildScan;

  int OpenDocument(bool& rebuilt);
  void WipePassword();
  void StripTrailer();
  int SetupSecurity();
  int CreateSecurityHandler(const CQZ_String8& filter);
  void ReleaseTrailer();
  void ReleaseObjectStreams();
  void ResetTables();
  uint32_t ObjectNumberLimit() const;
  // Grows the tables to hold objnum; false past the limit.
  bool EnsureObject(uint32_t objnum);
  bool SizeTables(int size);
  void AddSortedOffset(uint32_t offset);
  // One object read with the lexer's crypto handler set aside: trailers and
  // cross-reference streams are never encrypted as a whole.
  CPDF_Object* ReadPlainObject(const CPDF_ReadOptions* options);

  bool LoadAllCrossRefs(uint32_t offset);
  bool LoadCrossRefTable(uint32_t offset, uint32_t stream_offset, bool skip, bool first);
  bool ReadTableEntries(uint32_t start, uint32_t count);
  CPDF_Dictionary* LoadTrailer();
  bool LoadCrossRefStreams(uint32_t offset);
  // Streams that sections with tables were appended to, newest first.
  bool LoadOlderCrossRefStreams(uint32_t offset);
  bool LoadCrossRefStream(uint32_t offset, uint32_t& previous, bool main);
  bool ReadStreamEntries(CPDF_Stream* stream);
  // False when the entry names an object stream beyond the tables.
  bool StoreStreamEntry(uint32_t objnum, uint64_t type, uint64_t field);
  bool SeenSection(uint32_t offset);

  // Feeds every byte of the file after the header to the scan.
  void ScanFile(RebuildScan& scan);
  void ScanRebuildByte(RebuildScan& scan, uint8_t ch, uint32_t position);
  // Where the file holds the object's last "n g obj" header when the
  // cross-reference points elsewhere; 0 when it holds none. The file is
  // scanned once, at the first object not found where its entry says.
  uint32_t FindObjectHeader(uint32_t objnum);
  void RecordRebuiltObject(uint64_t objnum, uint64_t generation, uint32_t start, bool trailer_seen);
  // True when a dictionary was read at the position.
  bool ReadRebuiltTrailer(uint32_t position);
  void SortOffsets();
  void RecoverStreamSections();
  // Without any trailer (a file cut short), one naming the last catalog
  // among the objects found, a /Type /Catalog dictionary with /Pages.
  void AdoptRebuiltCatalog();
  // The last catalog (a dictionary of type Catalog with Pages) among the
  // objects of the cross-reference table; 0 when there is none.
  uint32_t FindCatalogObject();
  // A Root that is no catalog (the Info dictionary, say) is replaced by the
  // catalog the file holds, so the document has its pages.
  void RepairRoot();
  // Whether the object at the offset names an object stream or a
  // cross-reference stream before the next known offset.
  bool MayBeStreamSection(uint32_t offset);
  void EnterObjectStreamMembers(uint32_t stream_objnum);

  CPDF_Object* ParseFromObjectStream(CPDF_ObjectStore* store, uint32_t objnum,
                                     const CPDF_ReadOptions* options);
  // Where a member lies in its object stream, from the stream's pair table
  // read once; the reader holds the stream's data.
  bool LocateInObjectStream(uint32_t objnum, CPDF_StreamReader*& reader, uint32_t& start,
                            uint32_t& end);
  // Index of the smallest sorted offset above offset, or -1.
  int32_t FindNextSortedOffset(uint32_t offset) const;
  bool IsSortedOffset(uint32_t offset) const;

  CPDF_Document* document_ = nullptr;
  CPDF_Lexer lexer_;
  IPDF_FileRead* file_ = nullptr;
  CQZ_PtrMap object_streams_;
  // The pair table of each object stream read: member number -> index + 1
  // of its first pair, and the pairs' offsets in order.
  struct ObjectStreamIndex : CQZ_Allocated {
    CQZ_PtrMap members;
    CQZ_TypedArray<uint32_t> offsets;
  };
  CQZ_PtrMap object_stream_indices_;
  int file_version_ = 0;
  CPDF_Dictionary* trailer_ = nullptr;
  CPDF_Dictionary* encrypt_dict_ = nullptr;
  // A copy of a direct Encrypt dictionary: the trailer it came from may be
  // released by a later rebuild while the handlers still read it.
  CPDF_Dictionary* owned_encrypt_dict_ = nullptr;
  uint32_t last_xref_offset_ = 0;
  bool xref_stream_ = false;
  CPDF_SecurityHandler* security_handler_ = nullptr;
  CPDF_CryptoHandler* crypto_handler_ = nullptr;
  CQZ_String8 password_;
  CQZ_TypedArray<uint32_t> offsets_;
  CQZ_TypedArray<uint8_t> types_;
  CQZ_TypedArray<uint32_t> sorted_offsets_;
  CQZ_TypedArray<uint16_t> generations_;
  CQZ_TypedArray<uint32_t> visited_sections_;
  CQZ_TypedArray<uint32_t> freed_;
  // Offset of the last header of each number the tables hold, once scanned.
  CQZ_TypedArray<uint32_t> found_headers_;
  bool headers_scanned_ = false;
  bool rewrite_ = false;
};

// Offset of "%PDF" among the first PDF_MAX_HEADER_OFFSET + 1 offsets, or -1.
int32_t PDF_FindHeaderOffset(IPDF_FileRead* file);
// The object numbers of the pairs of a decoded object stream, as many as N
// names and the pair table holds.
void PDF_ReadObjectStreamNumbers(const CPDF_StreamReader& reader,
                                 CQZ_TypedArray<uint32_t>& numbers);
// The unsigned value of count bytes, most significant first (count <= 8).
uint64_t PDF_ReadBigEndian(const uint8_t* bytes, int count);
