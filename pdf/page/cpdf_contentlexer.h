// Splits content-stream bytes into tokens: numbers, names, keywords and
// whole objects (strings, arrays, dictionaries, booleans, null), and reads
// the data of inline images.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "pdf/parser/cpdf_lexer.h"

class CPDF_Dictionary;
class CPDF_Object;
class CPDF_Stream;
class IPDF_ResourceLoader;

class CPDF_ContentLexer : public CQZ_Allocated {
 public:
  enum Token : int32_t {
    kEndOfData = 0,
    kNumber = 1,
    kKeyword = 2,
    kName = 3,  // the word keeps its slash
    kObject = 4,
  };

  CPDF_ContentLexer(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
  ~CPDF_ContentLexer();
  CPDF_ContentLexer(const CPDF_ContentLexer&) = delete;
  CPDF_ContentLexer& operator=(const CPDF_ContentLexer&) = delete;

  Token NextToken();
  // The word of the last number, keyword or name token.
  CQZ_String8View GetWord() const { return CQZ_String8View(word_, word_length_); }
  // The object of the last object token (may be null); the caller owns it.
  CPDF_Object* TakeObject();

  uint32_t GetPosition() const { return position_; }
  void SetPosition(uint32_t position) { position_ = position < size_ ? position : size_; }

  // The next word and whether every byte of it is numeric.
  CQZ_String8View GetNextWord(bool& is_number);
  // A new object, or null. nested_arrays: arrays may hold arrays (inside
  // dictionaries); in_array: the call reads an element of an array.
  CPDF_Object* ReadNextObject(bool nested_arrays, bool in_array);
  // After the opening "(" or "<".
  CQZ_String8 ReadString();
  CQZ_String8 ReadHexString();
  // Skips numbers and path-construction operators (c l m v y re).
  void SkipPathObject();
  // The data of an inline image after ID, as a new stream over the
  // dictionary (which the stream takes); null when nothing can be read, the
  // dictionary then released.
  CPDF_Stream* ReadInlineStream(IPDF_ResourceLoader* loader, CPDF_Dictionary* dict, bool decode);

 private:
  CPDF_Object* ReadObjectAt(bool nested_arrays, bool in_array, int32_t depth);
  CPDF_Object* ReadDictionary(int32_t depth);
  CPDF_Object* ReadArray(bool nested_arrays, int32_t depth);
  // Skips whitespace and comments; false at the end of the data.
  bool SkipToWord();
  // Where "EI" stands as a word from the position on; the size when absent.
  uint32_t FindEndOfImage() const;

  const uint8_t* data_;
  uint32_t size_;
  uint32_t position_ = 0;
  char word_[PDF_MAX_WORD_LENGTH + 1] = {};
  int32_t word_length_ = 0;
  CPDF_Object* pending_ = nullptr;
};
