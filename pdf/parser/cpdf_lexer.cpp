#include "pdf/parser/cpdf_lexer.h"

#include <algorithm>
#include <cstring>

#include "base/cqz_bytebuffer.h"
#include "base/qz_parsenumber.h"
#include "base/qz_round.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/parser/ipdf_fileread.h"
#include "pdf/parser/pdf_charclass.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdf/security/cpdf_cryptohandler.h"

namespace {

constexpr char kEndStream[] = "endstream";

bool IsOctal(uint8_t ch) { return ch >= '0' && ch <= '7'; }

bool StartsWith(CQZ_String8View word, CQZ_String8View prefix) {
  return word.GetLength() >= prefix.GetLength() &&
         std::memcmp(word.GetRawPtr(), prefix.GetRawPtr(), prefix.GetLength()) == 0;
}

// A real word truncates toward zero, clamped to the 32-bit range.
int WordToInteger(CQZ_String8View word) {
  bool is_integer = false;
  int32_t integer = 0;
  float real = 0;
  QZ_ParseNumber(word, is_integer, integer, real);
  return is_integer ? integer : QZ_Truncate(real);
}

void* TypeResult(int kind) { return reinterpret_cast<void*>(static_cast<intptr_t>(kind)); }

// Appends one byte to a string under construction.
void AppendByte(CQZ_ByteBuffer& buffer, uint8_t ch) { buffer.AppendBlock(&ch, 1); }

CQZ_String8 ToString(const CQZ_ByteBuffer& buffer) {
  return CQZ_String8(buffer.GetBuffer(), buffer.GetSize());
}

}  // namespace

CPDF_Lexer::~CPDF_Lexer() { QZ_Free(buffer_); }

bool CPDF_Lexer::Attach(IPDF_FileRead* file, uint32_t header_offset) {
  file_ = file;
  file_size_ = file ? file->GetSize() : 0;
  if (header_offset > file_size_) return false;
  header_offset_ = header_offset;
  position_ = 0;
  stream_bytes_searched_ = 0;
  buffer_start_ = 0;
  buffer_valid_ = 0;
  if (!buffer_) {
    buffer_ = static_cast<uint8_t*>(QZ_Alloc(PDF_LEXER_BUFFER_SIZE));
    if (!buffer_) return false;
    buffer_size_ = PDF_LEXER_BUFFER_SIZE;
  }
  uint32_t length = file_size_ < buffer_size_ ? file_size_ : buffer_size_;
  if (length) Fill(0, length);
  return true;
}

bool CPDF_Lexer::Fill(uint64_t start, uint32_t length) {
  buffer_valid_ = 0;
  if (!file_->ReadBlock(buffer_, static_cast<uint32_t>(start), length)) return false;
  buffer_start_ = start;
  buffer_valid_ = length;
  return true;
}

bool CPDF_Lexer::ReadChar(uint8_t& ch) {
  uint64_t absolute = uint64_t{header_offset_} + position_;
  if (absolute >= file_size_ || !buffer_) return false;
  if (!InWindow(absolute)) {
    uint32_t length = file_size_ < buffer_size_ ? file_size_ : buffer_size_;
    uint64_t start = absolute;
    if (start + length > file_size_) start = file_size_ - length;
    if (!Fill(start, length)) return false;
  }
  ch = buffer_[absolute - buffer_start_];
  ++position_;
  return true;
}

bool CPDF_Lexer::PeekCharAt(uint32_t position, uint8_t& ch) {
  uint32_t saved = position_;
  position_ = position;
  bool read = ReadChar(ch);
  position_ = saved;
  return read;
}

// The window is placed to end at the byte, so a backward scan refills once
// per window. A file shorter than the window is read whole.
bool CPDF_Lexer::PeekCharBefore(uint32_t position, uint8_t& ch) {
  uint64_t absolute = uint64_t{header_offset_} + position;
  if (absolute >= file_size_ || !buffer_) return false;
  if (!InWindow(absolute)) {
    uint32_t length = file_size_ < buffer_size_ ? file_size_ : buffer_size_;
    uint64_t start = absolute < length ? 0 : absolute - length + 1;
    if (start + length > file_size_) start = file_size_ - length;
    if (!Fill(start, length)) return false;
  }
  ch = buffer_[absolute - buffer_start_];
  return true;
}

bool CPDF_Lexer::ReadBytes(uint8_t* buffer, uint32_t count) {
  uint64_t absolute = uint64_t{header_offset_} + position_;
  if (absolute + count > file_size_) return false;
  if (count && !file_->ReadBlock(buffer, static_cast<uint32_t>(absolute), count)) return false;
  position_ += count;
  return true;
}

bool CPDF_Lexer::SkipToWord(uint8_t& ch) {
  for (;;) {
    if (!ReadChar(ch)) return false;
    if (PDF_IsWhitespace(ch)) continue;
    if (ch != '%') return true;
    while (ReadChar(ch) && ch != '\r' && ch != '\n') {
    }
  }
}

void CPDF_Lexer::AppendToWord(uint8_t ch) {
  if (word_length_ < PDF_MAX_WORD_LENGTH) word_[word_length_++] = ch;
}

void CPDF_Lexer::ReadWord() {
  word_length_ = 0;
  word_is_number_ = false;
  uint8_t ch;
  if (!SkipToWord(ch)) return;
  AppendToWord(ch);
  if (PDF_IsDelimiter(ch)) {
    if (ch == '/') {
      while (ReadChar(ch)) {
        if (!PDF_IsWordChar(ch)) {
          GiveBack();
          break;
        }
        AppendToWord(ch);
      }
    } else if (ch == '<' || ch == '>') {
      uint8_t next;
      if (ReadChar(next)) {
        if (next == ch)
          AppendToWord(next);
        else
          GiveBack();
      }
    }
    return;
  }
  bool all_numeric = PDF_IsNumeric(ch);
  while (ReadChar(ch)) {
    if (PDF_IsDelimiter(ch) || PDF_IsWhitespace(ch)) {
      GiveBack();
      break;
    }
    all_numeric = all_numeric && PDF_IsNumeric(ch);
    AppendToWord(ch);
  }
  word_is_number_ = all_numeric;
}

CQZ_String8View CPDF_Lexer::GetWord() const { return CQZ_String8View(word_, word_length_); }

CQZ_String8View CPDF_Lexer::ReadWordEx(bool& is_number) {
  ReadWord();
  is_number = word_is_number_;
  return GetWord();
}

CQZ_String8 CPDF_Lexer::ReadKeyword() {
  ReadWord();
  return CQZ_String8(GetWord());
}

int CPDF_Lexer::ReadInteger() {
  ReadWord();
  return word_is_number_ ? WordToInteger(GetWord()) : 0;
}

void CPDF_Lexer::SkipLine() {
  uint8_t ch;
  while (ReadChar(ch)) {
    if (ch == '\n') return;
    if (ch == '\r') {
      if (ReadChar(ch) && ch != '\n') GiveBack();
      return;
    }
  }
}

void CPDF_Lexer::SkipWhitespace() {
  uint8_t ch;
  if (SkipToWord(ch)) GiveBack();
}

CQZ_String8 CPDF_Lexer::ReadLiteralString() {
  CQZ_ByteBuffer bytes;
  int depth = 0;
  uint8_t ch;
  while (ReadChar(ch)) {
    if (ch == ')') {
      if (depth == 0) break;
      --depth;
      AppendByte(bytes, ch);
      continue;
    }
    if (ch == '(') ++depth;
    if (ch != '\\') {
      AppendByte(bytes, ch);
      continue;
    }
    if (!ReadChar(ch)) break;
    switch (ch) {
      case 'n':
        AppendByte(bytes, '\n');
        break;
      case 'r':
        AppendByte(bytes, '\r');
        break;
      case 't':
        AppendByte(bytes, '\t');
        break;
      case 'b':
        AppendByte(bytes, '\b');
        break;
      case 'f':
        AppendByte(bytes, '\f');
        break;
      case '\n':
        break;
      case '\r':
        if (ReadChar(ch) && ch != '\n') GiveBack();
        break;
      default:
        if (!IsOctal(ch)) {
          AppendByte(bytes, ch);
          break;
        }
        int value = ch - '0';
        for (int digits = 1; digits < 3; ++digits) {
          if (!ReadChar(ch)) break;
          if (!IsOctal(ch)) {
            GiveBack();
            break;
          }
          value = value * 8 + (ch - '0');
        }
        AppendByte(bytes, static_cast<uint8_t>(value));
    }
  }
  return ToString(bytes);
}

CQZ_String8 CPDF_Lexer::ReadHexString() {
  CQZ_ByteBuffer bytes;
  int high = -1;
  uint8_t ch;
  while (ReadChar(ch) && ch != '>') {
    if (!PDF_IsHexDigit(ch)) continue;
    int digit = PDF_HexDigitValue(ch);
    if (high < 0) {
      high = digit;
    } else {
      AppendByte(bytes, static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) AppendByte(bytes, static_cast<uint8_t>(high << 4));
  return ToString(bytes);
}

CPDF_Object* CPDF_Lexer::ReadObject(CPDF_ObjectStore* store, uint32_t objnum, uint32_t generation,
                                    const CPDF_ReadOptions* options) {
  return ReadObjectAt(store, objnum, generation, options, 0);
}

CQZ_String8 CPDF_Lexer::DecryptedString(CQZ_String8 bytes, uint32_t objnum, uint32_t generation) {
  if (crypto_) crypto_->DecryptString(objnum, generation, bytes);
  return bytes;
}

// Past the depth limit an opening bracket reads as nothing, so hostile
// nesting ends the containers instead of the stack.
CPDF_Object* CPDF_Lexer::ReadObjectAt(CPDF_ObjectStore* store, uint32_t objnum, uint32_t generation,
                                      const CPDF_ReadOptions* options, int depth) {
  bool type_only = options && (options->flags & PDF_READ_TYPE_ONLY);
  ReadWord();
  CQZ_String8View word = GetWord();
  if (word.IsEmpty()) return nullptr;
  if (word_is_number_) return ReadNumberOrReference(store, type_only);
  if (word == "true" || word == "false") {
    if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_BOOLEAN));
    return new CPDF_Boolean(word == "true");
  }
  if (word == "null") {
    if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_NULL));
    return new CPDF_Null;
  }
  if (word == "(" || word == "<") {
    if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_STRING));
    bool hex = word == "<";
    CQZ_String8 bytes = hex ? ReadHexString() : ReadLiteralString();
    return new CPDF_String(DecryptedString(bytes, objnum, generation), hex);
  }
  if (word.GetAt(0) == '/') {
    if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_NAME));
    return new CPDF_Name(
        PDF_NameDecode(CQZ_String8View(word.GetRawPtr() + 1, word.GetLength() - 1)));
  }
  if (word == "[") {
    if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_ARRAY));
    return depth < PDF_MAX_OBJECT_DEPTH ? ReadArray(store, objnum, generation, depth) : nullptr;
  }
  if (word == "<<") {
    if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_DICTIONARY));
    if (depth >= PDF_MAX_OBJECT_DEPTH) return nullptr;
    return ReadDictionary(store, objnum, generation, options, depth);
  }
  return nullptr;
}

CPDF_Object* CPDF_Lexer::ReadNumberOrReference(CPDF_ObjectStore* store, bool type_only) {
  // Kept on the stack: numbers are the commonest words of every file.
  uint8_t first_bytes[PDF_MAX_WORD_LENGTH];
  std::memcpy(first_bytes, word_, word_length_);
  CQZ_String8View first(first_bytes, static_cast<int32_t>(word_length_));
  uint32_t after_first = position_;
  ReadWord();
  if (word_is_number_) {
    ReadWord();
    if (GetWord() == "R") {
      if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_REFERENCE));
      return new CPDF_Reference(store, static_cast<uint32_t>(WordToInteger(first)));
    }
  }
  position_ = after_first;
  if (type_only) return static_cast<CPDF_Object*>(TypeResult(PDF_OBJECT_NUMBER));
  return new CPDF_Number(first);
}

CPDF_Object* CPDF_Lexer::ReadArray(CPDF_ObjectStore* store, uint32_t objnum, uint32_t generation,
                                   int depth) {
  auto* array = new CPDF_Array;
  if (!array) return nullptr;
  while (CPDF_Object* element = ReadObjectAt(store, objnum, generation, nullptr, depth + 1))
    array->Add(element);
  return array;
}

CPDF_Object* CPDF_Lexer::ReadDictionary(CPDF_ObjectStore* store, uint32_t objnum,
                                        uint32_t generation, const CPDF_ReadOptions* options,
                                        int depth) {
  auto* dict = new CPDF_Dictionary;
  if (!dict) return nullptr;
  for (;;) {
    ReadWord();
    CQZ_String8View word = GetWord();
    if (word.IsEmpty()) {
      dict->Release();
      return nullptr;
    }
    if (word == ">>") break;
    if (word.GetAt(0) != '/') continue;
    // The key is kept apart from the word buffer, which the value overwrites;
    // only keys with escapes need a decoded copy.
    uint8_t key_bytes[PDF_MAX_WORD_LENGTH];
    int32_t key_length = word.GetLength() - 1;
    std::memcpy(key_bytes, word.GetRawPtr() + 1, key_length);
    CQZ_String8View key(key_bytes, key_length);
    CQZ_String8 decoded;
    if (std::memchr(key_bytes, '#', key_length)) {
      decoded = PDF_NameDecode(key);
      key = decoded.AsView();
    }
    CPDF_Object* value = ReadObjectAt(store, objnum, generation, nullptr, depth + 1);
    if (!value) continue;
    if (key.IsEmpty()) {
      value->Release();
      continue;
    }
    dict->AddValue(key, value);
  }
  if (options && (options->flags & PDF_READ_DICT_ONLY)) return dict;
  uint32_t after_dict = position_;
  ReadWord();
  if (GetWord() != "stream") {
    position_ = after_dict;
    return dict;
  }
  return ReadStreamBody(dict, objnum, generation);
}

// The length of the data in front of "endstream" searched from the data
// start, without the end of line before the keyword; the declared length when
// there is no keyword and it fits the file, else everything up to the end.
uint32_t CPDF_Lexer::FindStreamLength(uint32_t data_start, int64_t declared, CPDF_Dictionary* dict,
                                      bool trust_declared) {
  uint32_t available = GetLength() > data_start ? GetLength() - data_start : 0;
  bool fits = declared >= 0 && declared <= available;
  if (fits && trust_declared) return static_cast<uint32_t>(declared);
  if (fits) {
    position_ = data_start + static_cast<uint32_t>(declared);
    ReadWord();
    if (StartsWith(GetWord(), kEndStream)) return static_cast<uint32_t>(declared);
  }
  // The search and what it takes come out of the reader's budget.
  const uint64_t left = SearchBudgetLeft();
  const uint32_t limit = static_cast<uint32_t>(std::min<uint64_t>(available, left));
  if (limit == 0) return fits ? static_cast<uint32_t>(declared) : 0;
  position_ = data_start;
  int64_t distance = FindText(kEndStream, limit);
  stream_bytes_searched_ += distance < 0 ? limit : static_cast<uint64_t>(distance);
  if (distance < 0) return fits ? static_cast<uint32_t>(declared) : limit;
  uint32_t length = static_cast<uint32_t>(distance);
  uint8_t ch;
  if (length && PeekCharAt(data_start + length - 1, ch) && ch == '\n') --length;
  if (length && PeekCharAt(data_start + length - 1, ch) && ch == '\r') --length;
  dict->SetAtInteger("Length", static_cast<int>(length));
  return length;
}

uint64_t CPDF_Lexer::SearchBudgetLeft() const {
  const uint64_t budget = 4 * uint64_t(GetLength()) + PDF_STREAM_SEARCH_BASE;
  return stream_bytes_searched_ < budget ? budget - stream_bytes_searched_ : 0;
}

CPDF_Stream* CPDF_Lexer::ReadStreamBody(CPDF_Dictionary* dict, uint32_t objnum,
                                        uint32_t generation) {
  // A Length that cannot be resolved (no store, a reference to the object
  // being loaded) is unknown: the data then ends at "endstream".
  const CPDF_Object* length_object = PDF_FollowReferences(dict->GetElement("Length"));
  bool known = length_object && length_object->GetType() == PDF_OBJECT_NUMBER;
  int64_t declared = known ? dict->GetInteger("Length") : -1;
  SkipLine();
  uint32_t data_start = position_;
  bool decrypt = crypto_ && objnum != metadata_objnum_;
  uint32_t length = FindStreamLength(data_start, declared, dict, decrypt);
  position_ = data_start;
  uint8_t* data = nullptr;
  if (length) {
    data = static_cast<uint8_t*>(QZ_Alloc(length));
    if (!data) {
      dict->Release();
      return nullptr;
    }
    if (!ReadBytes(data, length)) std::memset(data, 0, length);
  }
  if (decrypt && data) {
    CQZ_ByteBuffer plain;
    void* context = crypto_->DecryptStart(objnum, generation);
    crypto_->DecryptStream(context, data, length, plain);
    crypto_->DecryptFinish(context, plain);
    QZ_Free(data);
    length = static_cast<uint32_t>(plain.GetSize());
    data = plain.GetBuffer();
    plain.DetachBuffer();
  }
  auto* stream = new CPDF_Stream(data, length, dict);
  if (!stream) {
    QZ_Free(data);
    dict->Release();
    return nullptr;
  }
  ReadWord();
  return stream;
}

bool CPDF_Lexer::IsWholeWordAt(uint32_t position, CQZ_String8View word) {
  uint8_t ch;
  if (PeekCharAt(position + word.GetLength(), ch) && PDF_IsWordChar(ch)) return false;
  if (PDF_IsWordChar(word.GetAt(0)) && position > 0 && PeekCharAt(position - 1, ch) &&
      PDF_IsWordChar(ch))
    return false;
  return true;
}

bool CPDF_Lexer::FindWord(CQZ_String8View word, bool whole_word, bool forward, uint32_t limit) {
  int32_t length = word.GetLength();
  if (length == 0) return false;
  int32_t matched = 0;
  uint32_t position = position_;
  for (uint32_t taken = 0; limit == 0 || taken < limit; ++taken) {
    uint8_t ch;
    if (forward ? !PeekCharAt(position, ch) : !PeekCharBefore(position, ch)) return false;
    uint8_t expected = word.GetAt(forward ? matched : length - 1 - matched);
    if (ch == expected) {
      ++matched;
    } else {
      matched = ch == word.GetAt(forward ? 0 : length - 1) ? 1 : 0;
    }
    if (matched == length) {
      uint32_t candidate = forward ? position - (length - 1) : position;
      if (!whole_word || IsWholeWordAt(candidate, word)) {
        position_ = candidate;
        return true;
      }
      matched = 0;
    }
    if (forward) {
      ++position;
    } else {
      if (position == 0) return false;
      --position;
    }
  }
  return false;
}

int CPDF_Lexer::FindAnyWord(const CQZ_String8View* words, int count, bool whole_word,
                            uint32_t limit) {
  constexpr int kMaxWords = 8;  // the parser asks for two at a time
  if (count <= 0 || count > kMaxWords) return -1;
  int32_t matched[kMaxWords] = {};
  uint32_t position = position_;
  for (uint32_t taken = 0; limit == 0 || taken < limit; ++taken, ++position) {
    uint8_t ch;
    if (!PeekCharAt(position, ch)) return -1;
    for (int i = 0; i < count; ++i) {
      CQZ_String8View word = words[i];
      if (word.IsEmpty()) continue;
      if (ch == word.GetAt(matched[i])) {
        ++matched[i];
      } else {
        matched[i] = ch == word.GetAt(0) ? 1 : 0;
      }
      if (matched[i] != word.GetLength()) continue;
      if (!whole_word || IsWholeWordAt(position - (word.GetLength() - 1), word)) return i;
      matched[i] = 0;
    }
  }
  return -1;
}

int64_t CPDF_Lexer::FindText(CQZ_String8View text, uint32_t limit) {
  int32_t length = text.GetLength();
  if (length == 0) return -1;
  uint32_t start = position_;
  int32_t matched = 0;
  for (uint32_t taken = 0; limit == 0 || taken < limit; ++taken) {
    uint8_t ch;
    if (!ReadChar(ch)) return -1;
    if (ch == text.GetAt(matched)) {
      ++matched;
    } else {
      matched = ch == text.GetAt(0) ? 1 : 0;
    }
    if (matched == length) return int64_t{position_} - length - start;
  }
  return -1;
}
