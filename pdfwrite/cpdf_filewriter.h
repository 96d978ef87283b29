// Writes a document to a file: a full save that rewrites every object still
// reachable from the trailer under its own number, or an incremental update
// that appends the modified objects and a new cross-reference section to a
// copy of the source. Objects that were never loaded are copied as stored;
// everything written anew is encrypted again with the source's crypto
// handler, so the saved file opens with the same passwords.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "base/cqz_textbuilder.h"

class CPDF_CryptoHandler;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_Parser;
class CPDF_Stream;
class IQZ_OSFile;

// Flags of Write and WriteToFile.
enum : uint32_t {
  PDF_WRITE_INCREMENTAL = 1,
  PDF_WRITE_NO_COPY = 2,  // the output already holds the source's bytes
};

// Largest file the writer produces: cross-reference offsets are written as
// 32-bit values (ten digits in a table, four bytes in a stream), and the
// parser reads files up to that size.
constexpr uint64_t PDF_MAX_WRITTEN_FILE_SIZE = 0xFFFFFFFFu;
// Bytes of the source copied per read in an incremental update.
constexpr uint32_t PDF_WRITER_COPY_BLOCK = 65536;

// An output file written front to back. The first failed write is kept:
// every later write fails too, and Finish reports it.
class CPDF_FileOutput : public CQZ_Allocated {
 public:
  // Takes ownership of the file; start is where writing begins.
  CPDF_FileOutput(IQZ_OSFile* file, uint64_t start);
  ~CPDF_FileOutput();
  CPDF_FileOutput(const CPDF_FileOutput&) = delete;
  CPDF_FileOutput& operator=(const CPDF_FileOutput&) = delete;

  bool WriteBlock(const void* data, size_t size);
  bool WriteText(const CQZ_TextBuilder& text);
  uint64_t GetPosition() const { return position_; }
  bool HasFailed() const { return failed_; }
  // Flushes the file through to the device and closes it; false when that
  // or any earlier write failed.
  bool Finish();

 private:
  IQZ_OSFile* file_;
  uint64_t position_;
  bool failed_ = false;
};

class CPDF_FileWriter {
 public:
  // The document must outlive the writer.
  explicit CPDF_FileWriter(CPDF_Document* document);
  ~CPDF_FileWriter() = default;
  CPDF_FileWriter(const CPDF_FileWriter&) = delete;
  CPDF_FileWriter& operator=(const CPDF_FileWriter&) = delete;

  // 1 on success, 0 on failure. The file is written beside the destination
  // under a temporary name and replaces it only when every byte was written
  // and flushed; on failure the destination is left as it was. path is
  // UTF-8.
  int WriteToFile(const CQZ_String8& path, uint32_t flags);
  // 1 on success, 0 on failure; the output is finished (flushed and closed)
  // and deleted whatever the result.
  int Write(CPDF_FileOutput* output, uint32_t flags);

  void SetCompress(bool compress) { compress_ = compress; }
  // An incremental request then becomes a full save with every object
  // serialized anew.
  void SetRewriteAll(bool rewrite_all) { rewrite_all_ = rewrite_all; }
  // After a write: objects the source could not give (a damaged file that
  // still opens) were written as null, so the saved file is a repaired one.
  bool WasRepaired() const { return repaired_; }

 private:
  bool WriteDocument(bool incremental, bool no_copy);
  bool WriteFullDocument();
  bool WriteIncrementalUpdate(bool no_copy);

  bool MarkReachableObjects();
  bool VisitObject(uint32_t objnum, CQZ_TypedArray<uint32_t>& pending);
  void CollectReferences(const CPDF_Object* object, int depth, CQZ_TypedArray<uint32_t>& pending);
  bool IsReachable(uint32_t objnum) const;

  bool WriteHeader();
  bool WriteOldObject(uint32_t objnum);
  bool CopyRawObject(uint32_t objnum, bool& copied);
  // The stored object, or null with the save marked repaired when the
  // source cannot give it.
  bool WriteStoredObject(uint32_t objnum, uint16_t generation);
  bool WriteIndirectObject(uint32_t objnum, uint16_t generation, const CPDF_Object* object);
  bool WriteStream(uint32_t objnum, uint16_t generation, const CPDF_Stream* stream,
                   CQZ_TextBuilder& text);
  // Appends the object's syntax; strings are encrypted for (objnum,
  // generation) unless encrypt is false.
  void WriteDirectObject(CQZ_TextBuilder& text, const CPDF_Object* object, uint32_t objnum,
                         uint16_t generation, bool encrypt, int depth);
  void WriteMember(CQZ_TextBuilder& text, const CPDF_Object* object, uint32_t objnum,
                   uint16_t generation, bool encrypt, int depth);
  void WriteReference(CQZ_TextBuilder& text, uint32_t objnum, bool trailing_space);
  void EncryptString(CQZ_String8& bytes, uint32_t objnum, uint16_t generation);
  // The generation a reference to the number carries: the source's in an
  // incremental update, else 0.
  uint16_t ReferenceGeneration(uint32_t objnum) const;
  bool ShouldEncrypt(uint32_t objnum) const;
  bool RecordObject(uint32_t objnum, uint64_t start);

  bool CopySourceFile();
  bool WriteCrossRefTable(uint32_t prev, bool complete);
  bool WriteCrossRefStream(uint32_t prev, bool complete);
  void WriteTrailerEntries(CQZ_TextBuilder& text);
  bool WriteStartXRef(CQZ_TextBuilder& text, uint64_t xref_position);
  uint32_t XRefOffset(uint64_t position) const;

  struct Entry {
    uint8_t type;    // 0 free, 1 at an offset
    uint32_t field;  // the offset
    uint16_t generation;
    uint32_t objnum;
  };
  // The entries of the incremental section, ascending: the objects written,
  // the numbers freed, an extra object (the cross-reference stream, 0 for
  // none) at the current position, and with complete every object of the
  // source that the update leaves where it is.
  bool CollectUpdateEntries(bool complete, uint32_t extra_objnum, CQZ_TypedArray<Entry>& entries);

  CPDF_Document* document_;
  CPDF_Parser* parser_;
  CPDF_CryptoHandler* crypto_;
  CPDF_Dictionary* encrypt_dict_;
  uint32_t encrypt_objnum_ = 0;
  uint32_t metadata_objnum_ = 0;  // the plain metadata stream, 0 when none
  bool compress_ = true;
  bool keep_generations_ = false;  // an incremental update
  bool encrypt_failed_ = false;
  bool rewrite_all_ = false;
  bool repaired_ = false;
  CPDF_FileOutput* output_ = nullptr;
  // Highest object number written: the store's or the source's.
  uint32_t last_objnum_ = 0;
  // Output position of each object's first byte, 0 for none (positions
  // stay below PDF_MAX_WRITTEN_FILE_SIZE), and the numbers written.
  CQZ_TypedArray<uint32_t> offsets_;
  CQZ_TypedArray<uint8_t> reachable_;
  CQZ_TypedArray<uint32_t> written_;
};
