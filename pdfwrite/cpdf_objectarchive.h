// The binary archive of copied page objects behind the private clipboard
// format: the writer turns page objects, with their graphic states and every
// PDF object they need, into records; the reader turns the records back into
// page objects of a target page or form, importing those PDF objects into
// the target's document under new numbers and naming them in its resources.
//
// The reader takes data any process may have put on the clipboard: every
// count, size and nesting depth is checked against the block, and a
// damaged block is a failure (sticky for the reader), never a crash.
#pragma once

#include <cstdint>

#include "base/cqz_archive.h"
#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "pdf/page/cpdf_graphicstates.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormObject;
class CPDF_ImageObject;
class CPDF_Object;
class CPDF_ObjectStore;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_PathObject;
class CPDF_ShadingObject;
class CPDF_Stream;
class CPDF_TextObject;
struct CPDF_StateColor;
struct CQZ_AffineMatrix;

// The object number of a "no object" record, and the tags of state records:
// no state, the state of the last full record of its kind, a full record.
constexpr int32_t PDF_ARCHIVE_NO_OBJECT = -1;
constexpr int32_t PDF_ARCHIVE_STATE_NONE = 0;
constexpr int32_t PDF_ARCHIVE_STATE_SAME = 1;
constexpr int32_t PDF_ARCHIVE_STATE_FULL = 2;

// Colour components a colour record may carry.
constexpr int32_t PDF_ARCHIVE_MAX_COMPONENTS = 16;
// Page-object records inside one another (forms in forms, clip texts): real
// content nests forms a few levels deep.
constexpr int32_t PDF_ARCHIVE_MAX_NESTING = 32;

class CPDF_ObjectArchiveWriter : public CQZ_Allocated {
 public:
  explicit CPDF_ObjectArchiveWriter(int32_t caller_value = 0) : caller_value_(caller_value) {}
  CPDF_ObjectArchiveWriter(const CPDF_ObjectArchiveWriter&) = delete;
  CPDF_ObjectArchiveWriter& operator=(const CPDF_ObjectArchiveWriter&) = delete;

  void WritePageObject(const CPDF_PageObject* object);
  // Null writes "no object". An indirect object is written in full once;
  // later it is its number alone.
  void WriteObject(const CPDF_Object* object);

  // The caller's framing values go through the same archive.
  CQZ_ArchiveWriter& GetArchive() { return archive_; }
  int32_t GetCallerValue() const { return caller_value_; }

 private:
  void WriteObjectAt(const CPDF_Object* object, int depth);
  // The dictionary and data of a stream record.
  void WriteStreamPayload(const CPDF_Stream* stream, int depth);
  void WriteFloat(float value);
  void WriteMatrix(const CQZ_AffineMatrix& matrix);
  void WritePath(const CPDF_Path& path);
  void WriteClip(const CPDF_ClipPath& clip);
  void WriteGraphState(const CPDF_GraphState& state);
  void WriteColorState(const CPDF_ColorState& state);
  void WriteColor(const CPDF_StateColor& color);
  void WriteTextState(const CPDF_TextState& state);
  void WriteGeneralState(const CPDF_GeneralState& state);
  void WriteTextData(const CPDF_TextObject* text);
  void WriteKindData(const CPDF_PageObject* object);

  CQZ_ArchiveWriter archive_;
  CQZ_PtrMap written_;  // object numbers already written in full
  CPDF_ClipPath last_clip_;
  CPDF_GraphState last_graph_;
  CPDF_ColorState last_color_;
  CPDF_TextState last_text_;
  CPDF_GeneralState last_general_;
  // While a form's stream is written: the resources of the form's page,
  // which its forms without resources of their own draw with.
  const CPDF_Dictionary* page_resources_ = nullptr;
  int32_t caller_value_;
};

class CPDF_ObjectArchiveReader : public CQZ_Allocated {
 public:
  // The data must outlive the reader; the holder receives the resources.
  CPDF_ObjectArchiveReader(CPDF_PageObjectHolder* target, const uint8_t* data, int32_t size);
  ~CPDF_ObjectArchiveReader();
  CPDF_ObjectArchiveReader(const CPDF_ObjectArchiveReader&) = delete;
  CPDF_ObjectArchiveReader& operator=(const CPDF_ObjectArchiveReader&) = delete;

  // A new page object of the caller's whose resources live in the target
  // document; false (object null) on a damaged record.
  bool ReadPageObject(CPDF_PageObject*& object);
  // An object of the reader's private store (valid while the reader lives),
  // or null for a "no object" record; false on a damaged record.
  bool ReadObject(CPDF_Object*& object);
  // The caller's framing values; false when the block has no more.
  bool ReadInt(int32_t& value);

  bool HasFailed() const { return failed_; }
  // Source object numbers to numbers in the target document.
  const CQZ_PtrMap& GetImportMap() const { return import_map_; }

 private:
  struct Record;

  bool Fail();
  bool ReadFloat(float& value);
  bool ReadCount(int32_t& count, int32_t min_bytes_each, int32_t limit);
  bool ReadBytes(CQZ_String8& bytes);
  bool ReadMatrix(CQZ_AffineMatrix& matrix);
  // A top-level record; a direct object is the caller's.
  bool ReadOwnedObject(CPDF_Object*& object);
  bool ReadRecord(Record& record, int depth);
  bool ReadChild(CPDF_Object*& child, int depth);
  bool ReadBody(uint8_t kind, CPDF_Object*& object, int depth);
  bool ReadArray(CPDF_Object*& object, int depth);
  bool ReadDictionary(CPDF_Object*& object, int depth);
  bool ReadStream(CPDF_Object*& object, int depth);

  bool ReadPageObjectAt(CPDF_PageObjectHolder* holder, CPDF_PageObject*& object, int nesting);
  bool ReadKindData(CPDF_PageObjectHolder* holder, CPDF_PageObject* object, int nesting);
  bool ReadTextData(CPDF_PageObjectHolder* holder, CPDF_TextObject* text);
  bool ReadPathData(CPDF_PathObject* path);
  bool ReadImageData(CPDF_PageObjectHolder* holder, CPDF_ImageObject* image);
  bool ReadShadingData(CPDF_PageObjectHolder* holder, CPDF_ShadingObject* shading);
  bool ReadFormData(CPDF_PageObjectHolder* holder, CPDF_FormObject* form, int nesting);
  bool ReadPath(CPDF_Path& path);
  bool ReadClip(CPDF_PageObjectHolder* holder, CPDF_ClipPath& clip, int nesting);
  bool ReadGraphState(CPDF_GraphState& state);
  bool ReadColorState(CPDF_PageObjectHolder* holder, CPDF_ColorState& state);
  bool ReadColor(CPDF_PageObjectHolder* holder, CPDF_StateColor& color);
  bool ReadTextState(CPDF_PageObjectHolder* holder, CPDF_TextState& state);
  bool ReadGeneralState(CPDF_GeneralState& state);
  // A record that must hold an object of the kind (0: any kind but null).
  bool ReadTyped(CPDF_Object*& object, uint8_t kind);
  // The target's object for one read from the archive: found in, or
  // imported into, the holder's resources of the category. Both take the
  // object of a record and release a direct one.
  CPDF_Object* Bring(CPDF_PageObjectHolder* holder, CPDF_Object* object, const char* category);
  // The target's copy, imported once and not named (soft masks).
  CPDF_Object* Import(CPDF_Object* object);
  // The target's object for a source object imported before, or null.
  CPDF_Object* Mapped(CPDF_Document* document, const CPDF_Object* object);

  CQZ_ArchiveReader archive_;
  CPDF_ObjectStore* store_;  // the objects read, under their source numbers
  CQZ_PtrArray direct_;      // direct objects ReadObject handed out
  CQZ_PtrMap pending_;       // numbers whose records are being read
  CPDF_PageObjectHolder* target_;
  CQZ_PtrMap import_map_;
  CPDF_ClipPath last_clip_;
  CPDF_GraphState last_graph_;
  CPDF_ColorState last_color_;
  CPDF_TextState last_text_;
  CPDF_GeneralState last_general_;
  bool failed_ = false;
};
