/*
 * Cuts a content stream into tokens with a single read position over a buffer it does not own.
 * NextToken reads plain words itself and hands a token that starts with a delimiter other than a
 * slash to the recursive object reader; the object then waits in pending_ until TakeObject fetches
 * it or the next NextToken releases it. Both ways of reading fill the same word buffer, so a view
 * of a word holds only until the next read. For an inline image the caller turns to
 * ReadInlineStream, which takes raw bytes from the same position.
 */
#include "pdf/page/cpdf_contentlexer.h"

#include <cstring>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/pdf_streamfilters.h"
#include "pdf/page/ipdf_resourceloader.h"
#include "pdf/page/pdf_inlineimage.h"
#include "pdf/parser/pdf_charclass.h"
#include "pdf/parser/pdf_syntax.h"

namespace {

// The operator h and the painting operators are not listed, so SkipPathObject stops in front of
// them.
bool IsPathOperator(CQZ_String8View word) {
  return word == "c" || word == "l" || word == "m" || word == "v" || word == "y" || word == "re";
}

// Tests byte by byte, not the form of the number. An empty word is not numeric, which lets the
// number loop in SkipPathObject stop at the end of the data.
bool AllNumeric(CQZ_String8View word) {
  if (word.IsEmpty()) return false;
  for (int32_t i = 0; i < word.GetLength(); ++i) {
    if (!PDF_IsNumeric(word.GetAt(i))) return false;
  }
  return true;
}

// The image's bytes per row times rows: 0 when a dimension is not positive,
// the decoded-stream limit when the product passes it (the data present
// then decides).
uint8_t* CopyBytes(const uint8_t* data, uint32_t size) {
  // Size 0 still allocates one byte, so a null result means only that memory ran out. data may be
  // null when size is 0, as nothing is copied.
  uint8_t* copy = static_cast<uint8_t*>(QZ_AllocEx(size ? size : 1, QZ_ALLOC_MAYFAIL));
  if (copy && size) std::memcpy(copy, data, size);
  return copy;
}

}  // namespace

CPDF_ContentLexer::~CPDF_ContentLexer() {
  if (pending_) pending_->Release();
}

// Clearing pending_ keeps the next NextToken and the destructor from releasing what the caller now
// owns; a second call returns null.
CPDF_Object* CPDF_ContentLexer::TakeObject() {
  CPDF_Object* object = pending_;
  pending_ = nullptr;
  return object;
}

// On true, data_[position_] is the first byte of a word and inside the data, so callers read it
// without a check of their own.
bool CPDF_ContentLexer::SkipToWord() {
  while (position_ < size_) {
    uint8_t ch = data_[position_];
    if (PDF_IsWhitespace(ch)) {
      ++position_;
    } else if (ch == '%') {
      while (position_ < size_ && data_[position_] != '\r' && data_[position_] != '\n') ++position_;
    } else {
      return true;
    }
  }
  return false;
}

CPDF_ContentLexer::Token CPDF_ContentLexer::NextToken() {
  if (pending_) {
    pending_->Release();
    pending_ = nullptr;
  }
  word_length_ = 0;
  if (!SkipToWord()) return kEndOfData;
  uint8_t first = data_[position_];
  // A stray delimiter such as ")" also comes this way and gives kObject with a null object, so
  // callers must test what TakeObject returns.
  if (PDF_IsDelimiter(first) && first != '/') {
    pending_ = ReadNextObject(false, false);
    return kObject;
  }
  // The first byte is taken untested because it may be the slash, itself a delimiter. Bytes past
  // PDF_MAX_WORD_LENGTH are passed over but not stored, so an overlong word is cut short and not
  // split in two.
  do {
    uint8_t ch = data_[position_++];
    if (word_length_ < static_cast<int32_t>(PDF_MAX_WORD_LENGTH)) word_[word_length_++] = ch;
  } while (position_ < size_ && !PDF_IsDelimiter(data_[position_]) &&
           !PDF_IsWhitespace(data_[position_]));
  word_[word_length_] = 0;
  CQZ_String8View word = GetWord();
  if (AllNumeric(word)) return kNumber;
  if (first == '/') return kName;
  if (word == "true" || word == "false") {
    pending_ = new CPDF_Boolean(word == "true");
    return kObject;
  }
  if (word == "null") {
    pending_ = new CPDF_Null;
    return kObject;
  }
  return kKeyword;
}

CQZ_String8View CPDF_ContentLexer::GetNextWord(bool& is_number) {
  word_length_ = 0;
  is_number = false;
  if (!SkipToWord()) return GetWord();
  uint8_t ch = data_[position_++];
  word_[word_length_++] = ch;
  // A delimiter is a word of its own, except that a slash takes its name along and doubled angle
  // brackets stay together. ReadObjectAt relies on the latter to tell a dictionary "<<" from a hex
  // string "<".
  if (PDF_IsDelimiter(ch)) {
    if (ch == '/') {
      while (position_ < size_ && PDF_IsWordChar(data_[position_])) {
        uint8_t next = data_[position_++];
        if (word_length_ < static_cast<int32_t>(PDF_MAX_WORD_LENGTH)) word_[word_length_++] = next;
      }
    } else if ((ch == '<' || ch == '>') && position_ < size_ && data_[position_] == ch) {
      word_[word_length_++] = data_[position_++];
    }
  } else {
    while (position_ < size_ && !PDF_IsDelimiter(data_[position_]) &&
           !PDF_IsWhitespace(data_[position_])) {
      uint8_t next = data_[position_++];
      if (word_length_ < static_cast<int32_t>(PDF_MAX_WORD_LENGTH)) word_[word_length_++] = next;
    }
  }
  word_[word_length_] = 0;
  is_number = AllNumeric(GetWord());
  return GetWord();
}

CPDF_Object* CPDF_ContentLexer::ReadNextObject(bool nested_arrays, bool in_array) {
  return ReadObjectAt(nested_arrays, in_array, 0);
}

CPDF_Object* CPDF_ContentLexer::ReadObjectAt(bool nested_arrays, bool in_array, int32_t depth) {
  // depth counts the enclosing arrays and dictionaries and bounds the recursion. At the limit null
  // comes back before a byte is read, so the position has not moved.
  if (depth >= PDF_MAX_OBJECT_DEPTH) return nullptr;
  bool is_number = false;
  CQZ_String8View word = GetNextWord(is_number);
  if (word.IsEmpty()) return nullptr;
  if (is_number) return new CPDF_Number(word);
  uint8_t first = word.GetAt(0);
  if (first == '/') {
    return new CPDF_Name(PDF_NameDecode(CQZ_String8View(word.GetPtr() + 1, word.GetLength() - 1)));
  }
  if (word == "(") return new CPDF_String(ReadString(), false);
  if (word == "<") return new CPDF_String(ReadHexString(), true);
  if (word == "<<") return ReadDictionary(depth);
  if (word == "[") {
    if (!nested_arrays && in_array) return nullptr;
    return ReadArray(nested_arrays, depth);
  }
  if (word == "true" || word == "false") return new CPDF_Boolean(word == "true");
  if (word == "null") return new CPDF_Null;
  return nullptr;
}

// A key that is not a name, a key without a value or the end of the data discards the whole
// dictionary with the entries read so far. The position stays where reading stopped.
CPDF_Object* CPDF_ContentLexer::ReadDictionary(int32_t depth) {
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  if (!dict) return nullptr;
  for (;;) {
    bool is_number = false;
    CQZ_String8View word = GetNextWord(is_number);
    if (word == ">>") return dict;
    if (word.IsEmpty() || word.GetAt(0) != '/') break;
    // The key is copied before the value is read, because that read overwrites the buffer word
    // points into.
    CQZ_String8 key = PDF_NameDecode(CQZ_String8View(word.GetPtr() + 1, word.GetLength() - 1));
    CPDF_Object* value = ReadObjectAt(true, false, depth + 1);
    if (!value) break;
    dict->SetAt(key, value);
  }
  dict->Release();
  return nullptr;
}

// Unlike a dictionary, an array outlives bad elements: [1 foo 2] gives the two elements 1 and 2.
// The end of the data closes it like a bracket.
CPDF_Object* CPDF_ContentLexer::ReadArray(bool nested_arrays, int32_t depth) {
  CPDF_Array* array = new CPDF_Array;
  if (!array) return nullptr;
  for (;;) {
    uint32_t start = position_;
    bool is_number = false;
    CQZ_String8View word = GetNextWord(is_number);
    if (word.IsEmpty() || word == "]") break;
    // The word was read only to look for the end; going back lets ReadObjectAt read it again as
    // the start of an element.
    position_ = start;
    CPDF_Object* element = ReadObjectAt(nested_arrays, true, depth + 1);
    if (element) array->Add(element);
    // ReadObjectAt reads nothing at the depth limit, and without this step the loop would then
    // never end.
    if (position_ == start) ++position_;  // a word that gives no object
  }
  return array;
}

// Balanced inner parentheses belong to the string: after the opening one, a(b)c) gives a(b)c.
// Escaped parentheses are not counted, since the byte after a backslash is read apart from the
// nesting test. An unclosed string runs to the end of the data.
CQZ_String8 CPDF_ContentLexer::ReadString() {
  CQZ_TypedArray<uint8_t> bytes;
  int32_t nesting = 0;
  while (position_ < size_) {
    uint8_t ch = data_[position_++];
    if (ch == ')' && nesting == 0) break;
    if (ch == '(') ++nesting;
    if (ch == ')') --nesting;
    if (ch == '\\' && position_ < size_) {
      uint8_t escaped = data_[position_++];
      switch (escaped) {
        case 'n':
          ch = '\n';
          break;
        case 'r':
          ch = '\r';
          break;
        case 't':
          ch = '\t';
          break;
        case 'b':
          ch = '\b';
          break;
        case 'f':
          ch = '\f';
          break;
        // A backslash before a line end continues the string on the next line: neither is stored,
        // and CR LF counts as one line end.
        case '\r':
          if (position_ < size_ && data_[position_] == '\n') ++position_;
          continue;
        case '\n':
          continue;
        default:
          if (escaped >= '0' && escaped <= '7') {
            // Takes one to three octal digits: \053 runs through 0 and 5 to 43, a plus sign. Three
            // digits can reach 511, so only the low eight bits are kept and \400 becomes 0.
            int32_t value = escaped - '0';
            for (int i = 0;
                 i < 2 && position_ < size_ && data_[position_] >= '0' && data_[position_] <= '7';
                 ++i)
              value = value * 8 + (data_[position_++] - '0');
            ch = static_cast<uint8_t>(value & 0xFF);
          } else {
            // The backslash is dropped before any other byte, which also covers escaped
            // parentheses and the backslash itself.
            ch = escaped;
          }
      }
    }
    if (!bytes.Add(ch)) break;
  }
  return CQZ_String8(bytes.GetData(), bytes.GetSize());
}

CQZ_String8 CPDF_ContentLexer::ReadHexString() {
  CQZ_TypedArray<uint8_t> bytes;
  // Holds the first digit of a pair, or -1 when none is waiting.
  int32_t high = -1;
  while (position_ < size_) {
    uint8_t ch = data_[position_++];
    if (ch == '>') break;
    if (!PDF_IsHexDigit(ch)) continue;
    if (high < 0) {
      high = PDF_HexDigitValue(ch);
    } else {
      if (!bytes.Add(static_cast<uint8_t>(high << 4 | PDF_HexDigitValue(ch)))) break;
      high = -1;
    }
  }
  // An odd last digit counts as if a 0 followed: <415> gives the bytes 41 and 50 in hex.
  if (high >= 0) bytes.Add(static_cast<uint8_t>(high << 4));
  return CQZ_String8(bytes.GetData(), bytes.GetSize());
}

// Operands come before their operator, so numbers can be judged only once the next word is known.
// In "10 20 l 5 w" the position ends just after l, and 5 is left to be read again as the operand
// of w.
void CPDF_ContentLexer::SkipPathObject() {
  uint32_t after_last = position_;
  for (;;) {
    bool is_number = false;
    CQZ_String8View word = GetNextWord(is_number);
    while (is_number) word = GetNextWord(is_number);
    if (!IsPathOperator(word)) break;
    after_last = position_;
  }
  position_ = after_last;
}

// EI must stand alone, with whitespace or the start position before it and whitespace, a delimiter
// or the end of the data after it. Those two letters inside a longer run of bytes do not match.
uint32_t CPDF_ContentLexer::FindEndOfImage() const {
  for (uint32_t i = position_; i + 1 < size_; ++i) {
    if (data_[i] != 'E' || data_[i + 1] != 'I') continue;
    bool starts = i == position_ || PDF_IsWhitespace(data_[i - 1]);
    bool ends = i + 2 == size_ || PDF_IsWhitespace(data_[i + 2]) || PDF_IsDelimiter(data_[i + 2]);
    if (starts && ends) return i;
  }
  return size_;
}

// Looks up the full key names only, so abbreviated inline keys such as W or F must be expanded in
// dict beforehand.
CPDF_Stream* CPDF_ContentLexer::ReadInlineStream(IPDF_ResourceLoader* loader, CPDF_Dictionary* dict,
                                                 bool decode) {
  // Only one whitespace byte is skipped, since a second one may already be image data.
  if (position_ < size_ && PDF_IsWhitespace(data_[position_])) ++position_;
  CQZ_String8 filter;
  const CPDF_Dictionary* params = nullptr;
  CPDF_Object* filter_object = dict->GetElementValue("Filter");
  CPDF_Array* filters = filter_object ? filter_object->AsArray() : nullptr;
  // Of a filter array only the first entry is applied here, together with the first entry of the
  // parameters.
  filter = filters ? filters->GetString(0) : dict->GetString("Filter");
  CPDF_Object* params_object = dict->GetElementValue("DecodeParms");
  CPDF_Array* params_array = params_object ? params_object->AsArray() : nullptr;
  params = params_array ? params_array->GetDict(0) : dict->GetDict("DecodeParms");

  int32_t width = dict->GetInteger("Width");
  int32_t height = dict->GetInteger("Height");
  // Without a colour space the image counts as one component of one bit, as a stencil mask has. A
  // space that cannot be loaded is taken to have three components.
  int32_t components = 1;
  int32_t bits = 1;
  if (CPDF_Object* space = dict->GetElementValue("ColorSpace")) {
    bits = dict->GetInteger("BitsPerComponent");
    CPDF_ColorSpace* loaded = loader ? loader->LoadColorSpace(space) : nullptr;
    components = loaded ? loader->CountComponents(loaded) : 3;
  }
  uint32_t expected = PDF_InlineImageSize(width, height, components, bits);
  uint32_t available = size_ - position_;
  const uint8_t* start = data_ + position_;

  uint8_t* data = nullptr;
  uint32_t data_size = 0;
  if (!filter.IsEmpty()) {
    uint8_t* decoded = nullptr;
    uint32_t decoded_size = 0;
    int32_t consumed = PDF_DecodeInlineStream(start, available, width, height, components, bits,
                                              filter, params, decoded, decoded_size);
    uint32_t used = 0;
    if (consumed >= 0 && decode) {
      used = static_cast<uint32_t>(consumed);
      // Empty output may come back as null; a one-byte block stands in so that it is not mistaken
      // for failure below.
      data = decoded ? decoded : CopyBytes(nullptr, 0);
      data_size = decoded_size;
      if (filters) {
        // The dictionary must describe the data as it now is, so the applied filter goes and later
        // ones stay: [A85 Fl] becomes [Fl]. This comes after decoding because params points into
        // the dictionary.
        filters->RemoveAt(0);
        if (params_array) params_array->RemoveAt(0);
      } else {
        dict->RemoveAt("Filter");
        dict->RemoveAt("DecodeParms");
      }
    } else {
      QZ_Free(decoded);
      // Undecodable data is kept as written, up to the EI that ends it.
      used = consumed >= 0 ? static_cast<uint32_t>(consumed) : FindEndOfImage() - position_;
      data_size = used < available ? used : available;
      // The whitespace that separates undecodable data from EI is not data.
      if (consumed < 0 && data_size && PDF_IsWhitespace(start[data_size - 1])) --data_size;
      data = CopyBytes(start, data_size);
    }
    position_ += used < available ? used : available;
  } else {
    // Unfiltered data does not mark its own end, so its length comes from the image dimensions,
    // cut to the bytes left.
    data_size = expected < available ? expected : available;
    data = CopyBytes(start, data_size);
    position_ += data_size;
  }
  if (!data) {
    dict->Release();
    return nullptr;
  }
  dict->SetAtInteger("Length", static_cast<int32_t>(data_size));
  CPDF_Stream* stream = new CPDF_Stream(data, data_size, dict);
  // Until the stream exists, the data block and the dictionary are still this method's to free.
  if (!stream) {
    QZ_Free(data);
    dict->Release();
  }
  return stream;
}
