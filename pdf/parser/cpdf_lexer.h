// The buffered reader of PDF syntax over a file: words, strings, whole
// objects including stream bodies (decrypted as they are read), and the
// searches the parser uses. Positions count from the "%PDF" header.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

class CPDF_CryptoHandler;
class CPDF_Dictionary;
class CPDF_Object;
class CPDF_ObjectStore;
class CPDF_Stream;
class IPDF_FileRead;

enum : uint8_t {
  PDF_READ_TYPE_ONLY = 1,  // answer the kind number instead of an object
  PDF_READ_DICT_ONLY = 2,  // do not read a stream body after a dictionary
};

struct CPDF_ReadOptions {
  uint8_t flags;
};

// A read with PDF_READ_TYPE_ONLY answers the kind number in the pointer.
inline int PDF_TypeOfReadResult(CPDF_Object* result) {
  return static_cast<int>(reinterpret_cast<intptr_t>(result));
}

// The window of the file kept in memory: the engine's read-buffer size.
constexpr uint32_t PDF_LEXER_BUFFER_SIZE = 512;

// Bytes of stream data one reader finds by searching for "endstream" (for
// streams without a usable Length), scanned and taken together: four times
// the file (a repair reads objects again) and this many more. Streams of a
// sound file never overlap; without the keyword each would otherwise run to
// the end of the file.
constexpr uint64_t PDF_STREAM_SEARCH_BASE = uint64_t(1) << 20;

// Bytes of a word that are kept; the rest of a longer word is consumed. It
// also bounds names and dictionary keys well inside what a key can hold.
constexpr uint32_t PDF_MAX_WORD_LENGTH = 256;

class CPDF_Lexer : public CQZ_Allocated {
 public:
  CPDF_Lexer() = default;
  ~CPDF_Lexer();
  CPDF_Lexer(const CPDF_Lexer&) = delete;
  CPDF_Lexer& operator=(const CPDF_Lexer&) = delete;

  // The file stays the caller's. False when the buffer cannot be allocated
  // or the header lies past the end of the file.
  bool Attach(IPDF_FileRead* file, uint32_t header_offset);
  IPDF_FileRead* GetFile() const { return file_; }
  uint32_t GetHeaderOffset() const { return header_offset_; }
  uint32_t GetFileSize() const { return file_size_; }
  // Bytes from the header to the end of the file.
  uint32_t GetLength() const { return file_size_ - header_offset_; }
  uint32_t GetPosition() const { return position_; }
  void SetPosition(uint32_t position) { position_ = position; }
  // Not owned; strings and streams read afterwards are decrypted with it.
  void SetCryptoHandler(CPDF_CryptoHandler* handler) { crypto_ = handler; }
  CPDF_CryptoHandler* GetCryptoHandler() const { return crypto_; }
  // The one object whose stream data is not decrypted (0: none).
  void SetMetadataObjNum(uint32_t objnum) { metadata_objnum_ = objnum; }

  bool ReadChar(uint8_t& ch);
  bool PeekCharAt(uint32_t position, uint8_t& ch);
  // Fills the window backwards, for searches toward the start of the file.
  bool PeekCharBefore(uint32_t position, uint8_t& ch);
  // Straight from the file; the position moves only on success.
  bool ReadBytes(uint8_t* buffer, uint32_t count);

  void ReadWord();
  // The word just read, valid until the next read.
  CQZ_String8View GetWord() const;
  bool IsNumberWord() const { return word_is_number_; }
  CQZ_String8View ReadWordEx(bool& is_number);
  CQZ_String8 ReadKeyword();
  int ReadInteger();
  void SkipLine();
  void SkipWhitespace();
  // After the opening "(" or "<".
  CQZ_String8 ReadLiteralString();
  CQZ_String8 ReadHexString();

  // A new object for the caller to own, a kind number (type-only option), or
  // null. The numbers are those the object's strings and streams are
  // decrypted with.
  CPDF_Object* ReadObject(CPDF_ObjectStore* store, uint32_t objnum, uint32_t generation,
                          const CPDF_ReadOptions* options);
  // After the "stream" keyword; takes the dictionary (released on failure).
  CPDF_Stream* ReadStreamBody(CPDF_Dictionary* dict, uint32_t objnum, uint32_t generation);

  // Searches; limit 0 means no limit. A found word leaves the position at it.
  bool FindWord(CQZ_String8View word, bool whole_word, bool forward, uint32_t limit);
  bool IsWholeWordAt(uint32_t position, CQZ_String8View word);
  // Index of the first of the words whose match completes, or -1; the
  // position does not move.
  int FindAnyWord(const CQZ_String8View* words, int count, bool whole_word, uint32_t limit);
  // Distance from the position to the start of the text, the position then
  // after it; -1 when the file or the limit ends first.
  int64_t FindText(CQZ_String8View text, uint32_t limit);

 private:
  bool Fill(uint64_t start, uint32_t length);
  bool InWindow(uint64_t absolute) const {
    return absolute >= buffer_start_ && absolute - buffer_start_ < buffer_valid_;
  }
  void GiveBack() { --position_; }
  // Skips whitespace and comments; false at the end of the file, else the
  // first other byte (consumed).
  bool SkipToWord(uint8_t& ch);
  void AppendToWord(uint8_t ch);
  CPDF_Object* ReadObjectAt(CPDF_ObjectStore* store, uint32_t objnum, uint32_t generation,
                            const CPDF_ReadOptions* options, int depth);
  CPDF_Object* ReadNumberOrReference(CPDF_ObjectStore* store, bool type_only);
  CPDF_Object* ReadArray(CPDF_ObjectStore* store, uint32_t objnum, uint32_t generation, int depth);
  CPDF_Object* ReadDictionary(CPDF_ObjectStore* store, uint32_t objnum, uint32_t generation,
                              const CPDF_ReadOptions* options, int depth);
  CQZ_String8 DecryptedString(CQZ_String8 bytes, uint32_t objnum, uint32_t generation);
  uint32_t FindStreamLength(uint32_t data_start, int64_t declared, CPDF_Dictionary* dict,
                            bool trust_declared);
  uint64_t SearchBudgetLeft() const;

  uint32_t position_ = 0;
  uint32_t metadata_objnum_ = 0;
  IPDF_FileRead* file_ = nullptr;
  uint32_t header_offset_ = 0;
  uint32_t file_size_ = 0;
  uint64_t stream_bytes_searched_ = 0;
  uint8_t* buffer_ = nullptr;
  uint32_t buffer_size_ = 0;
  uint64_t buffer_start_ = 0;
  uint32_t buffer_valid_ = 0;
  CPDF_CryptoHandler* crypto_ = nullptr;
  uint8_t word_[PDF_MAX_WORD_LENGTH];
  uint32_t word_length_ = 0;
  bool word_is_number_ = false;
};
