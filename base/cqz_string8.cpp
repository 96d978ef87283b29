/*
 * Adds byte-string building, comparison, search and editing to the shared string base. Edits
 * either make the buffer private and work in place, or fill a new buffer and swap it in once it is
 * complete. A failed allocation during an edit therefore leaves the old text standing, and the
 * returned length or count shows that nothing was done.
 */
#include "base/cqz_string8.h"

#include <algorithm>
#include <cstring>

#include "base/cqz_codepageconverter.h"
#include "base/cqz_string16.h"

namespace {

// Folds the ASCII capitals alone, whatever the locale; bytes of 0x80 and above pass through.
char FoldCase(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace

CQZ_String8::CQZ_String8(CQZ_String8View first, CQZ_String8View second) {
  // Summed in 64 bits, as two long views could overflow a 32-bit length.
  int64_t total = static_cast<int64_t>(first.GetLength()) + second.GetLength();
  if (total == 0 || total > QZ_STRING_MAX_LENGTH) return;
  data_ = QZ_AllocStringData(static_cast<int32_t>(total));
  if (!data_) return;
  // Neither the length nor the terminator is written here, so the code relies on
  // QZ_AllocStringData to set both.
  std::memcpy(data_->chars(), first.GetPtr(), first.GetLength());
  std::memcpy(data_->chars() + first.GetLength(), second.GetPtr(), second.GetLength());
}

CQZ_String8& CQZ_String8::operator=(CQZ_String8View view) {
  AssignCopy(view.GetLength(), view.GetPtr());
  return *this;
}

void CQZ_String8::Load(const uint8_t* bytes, int32_t size) {
  Empty();
  // A negative size becomes 0, because InitCopy takes a negative length as a request to measure up
  // to a zero byte, which raw bytes need not contain.
  InitCopy(reinterpret_cast<const char*>(bytes), std::max(size, 0));
}

CQZ_String8& CQZ_String8::operator+=(const char* text) {
  CQZ_String8View view(text);
  ConcatInPlace(view.GetLength(), view.GetPtr());
  return *this;
}

CQZ_String8& CQZ_String8::operator+=(char ch) {
  ConcatInPlace(1, &ch);
  return *this;
}

CQZ_String8& CQZ_String8::operator+=(const CQZ_String8& other) {
  ConcatInPlace(other.GetLength(), other.c_str());
  return *this;
}

bool CQZ_String8::EqualNoCase(CQZ_String8View view) const {
  int32_t length = GetLength();
  if (length != view.GetLength()) return false;
  const char* text = c_str();
  for (int32_t i = 0; i < length; ++i) {
    if (FoldCase(text[i]) != FoldCase(view.GetPtr()[i])) return false;
  }
  return true;
}

int CQZ_String8::Compare(CQZ_String8View view) const {
  int32_t length = GetLength();
  int32_t shorter = std::min(length, view.GetLength());
  // memcmp orders bytes as unsigned values, so 0x80 sorts after 'z'. It is skipped when one side
  // is empty.
  int order = shorter > 0 ? std::memcmp(c_str(), view.GetPtr(), shorter) : 0;
  if (order != 0) return order < 0 ? -1 : 1;
  if (length == view.GetLength()) return 0;
  return length < view.GetLength() ? -1 : 1;
}

CQZ_String8 CQZ_String8::Mid(int32_t first, int32_t count) const {
  CQZ_String8 result;
  MidInto(&result, first, count);
  return result;
}

CQZ_String8 CQZ_String8::Left(int32_t count) const {
  CQZ_String8 result;
  LeftInto(&result, count);
  return result;
}

CQZ_String8 CQZ_String8::Right(int32_t count) const {
  CQZ_String8 result;
  RightInto(&result, count);
  return result;
}

int32_t CQZ_String8::Find(char ch, int32_t start) const {
  start = std::max(start, 0);
  if (start >= GetLength()) return -1;
  // The terminator at index length bounds the search.
  const char* found = std::strchr(c_str() + start, ch);
  // The index counts from the beginning of the string, not from start.
  return found ? static_cast<int32_t>(found - c_str()) : -1;
}

int32_t CQZ_String8::Find(CQZ_String8View view, int32_t start) const {
  start = std::max(start, 0);
  if (IsEmpty() || start > GetLength()) return -1;
  const uint8_t* found =
      QZ_FindBytes(raw_str() + start, GetLength() - start, view.GetRawPtr(), view.GetLength());
  return found ? static_cast<int32_t>(found - raw_str()) : -1;
}

// Returns the resulting length; getting the old length back means that nothing was inserted.
int32_t CQZ_String8::Insert(int32_t index, char ch) {
  int32_t length = GetLength();
  index = std::clamp(index, 0, length);
  if (!data_) {
    InitCopy(&ch, 1);
    return GetLength();
  }
  if (length >= QZ_STRING_MAX_LENGTH) return length;
  if (data_->refCount > 1 || data_->capacity <= length) {
    // One new buffer both unshares and makes room.
    CQZ_StringData* grown = QZ_AllocStringData(length + 1);
    if (!grown) return length;
    std::memcpy(grown->chars(), c_str(), index);
    grown->chars()[index] = ch;
    std::memcpy(grown->chars() + index + 1, c_str() + index, length - index);
    // The swap comes last because c_str() reads the old buffer until then.
    TakeData(grown);
    return length + 1;
  }
  char* text = MutableChars();
  // The ranges overlap, so memmove is needed. The terminator is not part of the move and is
  // written again below.
  std::memmove(text + index + 1, text + index, length - index);
  text[index] = ch;
  data_->length = length + 1;
  text[length + 1] = 0;
  return length + 1;
}

void CQZ_String8::Delete(int32_t index, int32_t count) {
  index = std::max(index, 0);
  int32_t length = GetLength();
  if (count <= 0 || index >= length) return;
  if (!CopyBeforeWrite()) return;
  // Comparing with length - index avoids the overflow that index + count could cause. Deleting 100
  // from index 2 of 5 bytes removes 3.
  count = static_cast<int32_t>(std::min<int64_t>(count, length - index));
  if (count == length) {
    Empty();
    return;
  }
  char* text = MutableChars();
  // The extra 1 carries the terminator along: with length 5, index 1 and count 2, three bytes
  // move, two of text and the zero.
  std::memmove(text + index, text + index + count, length - index - count + 1);
  data_->length = length - count;
}

int32_t CQZ_String8::Remove(char ch) {
  if (IsEmpty() || !CopyBeforeWrite() || !data_) return 0;
  char* text = MutableChars();
  int32_t kept = 0;
  for (int32_t i = 0; i < data_->length; ++i) {
    // kept never overtakes i, so compacting in place overwrites no unread byte. Removing 'a' from
    // "banana" leaves "bnn" and returns 3.
    if (text[i] != ch) text[kept++] = text[i];
  }
  int32_t removed = data_->length - kept;
  if (kept == 0) {
    Empty();
  } else {
    data_->length = kept;
    text[kept] = 0;
  }
  return removed;
}

int32_t CQZ_String8::Replace(CQZ_String8View old_text, CQZ_String8View new_text) {
  if (old_text.IsEmpty() || IsEmpty()) return 0;
  int32_t count = 0;
  // The search resumes after the whole match, so matches do not overlap: "aa" occurs once in
  // "aaa". The copying pass below must step the same way, or the buffer size would be wrong.
  for (int32_t at = Find(old_text); at >= 0; at = Find(old_text, at + old_text.GetLength())) {
    ++count;
  }
  if (count == 0) return 0;
  // Three matches of 2 bytes replaced by 5 in a text of 10 give 10 + 3 * 3 = 19.
  int64_t new_length =
      GetLength() + static_cast<int64_t>(count) * (new_text.GetLength() - old_text.GetLength());
  // A result that is too long leaves the text unchanged and reports 0 replacements.
  if (new_length > QZ_STRING_MAX_LENGTH) return 0;
  if (new_length == 0) {
    Empty();
    return count;
  }
  CQZ_StringData* replaced = QZ_AllocStringData(static_cast<int32_t>(new_length));
  if (!replaced) return 0;
  char* out = replaced->chars();
  int32_t from = 0;
  for (int32_t at = Find(old_text); at >= 0; at = Find(old_text, from)) {
    std::memcpy(out, c_str() + from, at - from);
    out += at - from;
    std::memcpy(out, new_text.GetPtr(), new_text.GetLength());
    out += new_text.GetLength();
    from = at + old_text.GetLength();
  }
  // Copies what follows the last match.
  std::memcpy(out, c_str() + from, GetLength() - from);
  // The old buffer must last until here, since the copying reads it and either view may point into
  // it.
  TakeData(replaced);
  return count;
}

void CQZ_String8::MakeLower() {
  // Unsharing first keeps the capitals in other strings that use the same buffer.
  if (IsEmpty() || !CopyBeforeWrite() || !data_) return;
  for (char* text = MutableChars(); *text; ++text) *text = FoldCase(*text);
}

void CQZ_String8::ConvertFrom(const CQZ_String16& text, const CQZ_CodePageConverter* converter) {
  // A null converter is replaced first, because the next statement calls through it.
  if (!converter) converter = QZ_GetDefaultCodePageConverter();
  *this = converter->ToNarrow(converter, text);
}
