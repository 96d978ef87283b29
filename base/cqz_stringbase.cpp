/*
 * Keeps copy-on-write strings over counted heap blocks. Copies, assignments and whole-string
 * substrings raise a count, and the characters are duplicated only before a write or when a locked
 * block is involved. Code that grows or unshares a text fills the new block first and lets
 * TakeData drop the old one afterwards, so a failed allocation leaves the text alone; replacing a
 * text gives up the old block first. Direct writing starts with GetBuffer and has to end with
 * ReleaseBuffer, which sets the length and the terminator.
 */
#include "base/cqz_stringbase.h"

#include <algorithm>
#include <cstring>

#include "base/cqz_memorymanager.h"

template <typename CharT>
CQZ_StringDataT<CharT>* QZ_AllocStringDataT(int32_t length) {
  if (length <= 0 || length > QZ_STRING_MAX_LENGTH) return nullptr;
  // Header plus length + 1 characters, the extra one for the terminator: 4 wide characters take 12
  // + 5 * 2 = 22 bytes.
  size_t bytes = sizeof(CQZ_StringDataT<CharT>) + (static_cast<size_t>(length) + 1) * sizeof(CharT);
  auto* data = static_cast<CQZ_StringDataT<CharT>*>(QZ_AllocEx(bytes, 0));
  if (!data) return nullptr;
  data->refCount = 1;
  data->length = length;
  data->capacity = length;
  data->chars()[length] = 0;
  return data;
}

CQZ_StringData* QZ_AllocStringData(int32_t length) { return QZ_AllocStringDataT<char>(length); }

CQZ_WideStringData* QZ_AllocWideStringData(int32_t length) {
  return QZ_AllocStringDataT<char16_t>(length);
}

template <typename CharT>
void QZ_ReleaseStringData(CQZ_StringDataT<CharT>* data) {
  // A sole owner's count goes from 1 to 0 and a locked one from -1 to -2, so the single test below
  // 1 frees both.
  if (data && --data->refCount < 1) QZ_Free(data);
}

// Reads up to index limit, so the text must be readable that far unless a zero comes earlier. With
// limit 3, "abcdef" gives 4, which tells the caller that the text goes on.
template <typename CharT>
int64_t QZ_MeasureText(const CharT* text, int64_t limit) {
  if (!text) return 0;
  int64_t length = 0;
  while (length <= limit && text[length]) ++length;
  return length;
}

namespace {

template <typename CharT>
void CopyChars(CharT* target, const CharT* source, int32_t count) {
  // memmove, because source may lie in the same buffer as target.
  if (count > 0) std::memmove(target, source, static_cast<size_t>(count) * sizeof(CharT));
}

// A new unshared buffer holding a copy of length characters; null on failure.
template <typename CharT>
CQZ_StringDataT<CharT>* NewCopy(const CharT* chars, int32_t length) {
  CQZ_StringDataT<CharT>* data = QZ_AllocStringDataT<CharT>(length);
  if (data) CopyChars(data->chars(), chars, length);
  return data;
}

}  // namespace

template <typename CharT>
CQZ_StringBase<CharT>::CQZ_StringBase(const CQZ_StringBase& other) {
  if (!other.data_) return;
  // A locked block keeps its single owner, so the new string gets its own copy, or stays empty if
  // that fails.
  if (other.IsLocked()) {
    data_ = NewCopy(other.data_->chars(), other.data_->length);
  } else {
    data_ = other.data_;
    ++data_->refCount;
  }
}

template <typename CharT>
CharT CQZ_StringBase<CharT>::GetAt(int32_t index) const {
  return index >= 0 && index < GetLength() ? data_->chars()[index] : 0;
}

template <typename CharT>
void CQZ_StringBase<CharT>::Empty() {
  TakeData(nullptr);
}

// Takes over a reference the caller already holds: the count of data is not raised here, which is
// why Assign raises it first.
template <typename CharT>
void CQZ_StringBase<CharT>::TakeData(Data* data) {
  QZ_ReleaseStringData(data_);
  data_ = data;
}

// Stores into data_ without releasing anything, so it may only be called while the string holds no
// buffer.
template <typename CharT>
void CQZ_StringBase<CharT>::InitCopy(const CharT* chars, int32_t length) {
  if (length < 0) {
    int64_t measured = QZ_MeasureText(chars, QZ_STRING_MAX_LENGTH);
    // A text over the limit leaves the string empty; it is not cut to fit.
    if (measured > QZ_STRING_MAX_LENGTH) return;
    length = static_cast<int32_t>(measured);
  }
  if (length > 0 && chars) data_ = NewCopy(chars, length);
}

template <typename CharT>
void CQZ_StringBase<CharT>::Assign(const CQZ_StringBase& other) {
  // Ends self-assignment, two strings already on one block, and two null strings.
  if (data_ == other.data_) return;
  if (IsLocked() || other.IsLocked()) {
    if (other.IsEmpty()) {
      Empty();
    } else {
      AssignCopy(other.data_->length, other.data_->chars());
    }
    return;
  }
  if (other.data_) ++other.data_->refCount;
  TakeData(other.data_);
}

template <typename CharT>
void CQZ_StringBase<CharT>::MoveAssign(CQZ_StringBase&& other) {
  // Tested first, since taking the pointer would hand a locked block to another string; Assign
  // copies the characters instead and also copes with self-assignment.
  if (IsLocked() || other.IsLocked()) {
    Assign(other);
    return;
  }
  // TakeData would otherwise release the block it is about to store.
  if (this == &other) return;
  TakeData(other.data_);
  other.data_ = nullptr;
}

// A count below 2 means a sole owner or a locked block, and both may write. A shared block of
// length 0 is replaced by null, so callers must look at data_ again even after true.
template <typename CharT>
bool CQZ_StringBase<CharT>::CopyBeforeWrite() {
  if (!data_ || data_->refCount < 2) return true;
  Data* copy = nullptr;
  if (data_->length > 0) {
    copy = NewCopy(data_->chars(), data_->length);
    if (!copy) return false;  // still sharing the old buffer, unchanged
  }
  TakeData(copy);
  return true;
}

// Makes room without keeping the text. The old reference is dropped whether or not the allocation
// succeeds, so a failure leaves the string empty.
template <typename CharT>
bool CQZ_StringBase<CharT>::AllocBeforeWrite(int32_t length) {
  if (data_ && data_->refCount <= 1 && data_->capacity >= length) return true;
  TakeData(QZ_AllocStringDataT<CharT>(length));
  return data_ != nullptr;
}

template <typename CharT>
bool CQZ_StringBase<CharT>::AssignCopy(int32_t length, const CharT* chars) {
  if (length <= 0) {
    Empty();
    return true;
  }
  // When chars points into this string's block, the block survives this call: a sole owner's
  // capacity already covers the range and is reused, and a shared block is kept alive by its other
  // holders.
  if (!AllocBeforeWrite(length)) return false;
  CopyChars(data_->chars(), chars, length);
  data_->length = length;
  data_->chars()[length] = 0;
  return true;
}

template <typename CharT>
bool CQZ_StringBase<CharT>::ConcatInPlace(int32_t length, const CharT* chars) {
  if (length <= 0 || !chars) return true;
  if (!data_) {
    data_ = NewCopy(chars, length);
    return data_ != nullptr;
  }
  // Added in 64 bits, since the sum of two valid lengths can pass the 32-bit range.
  int64_t total = static_cast<int64_t>(data_->length) + length;
  if (total > QZ_STRING_MAX_LENGTH) return false;
  if (data_->refCount <= 1 && data_->capacity >= total) {
    CopyChars(data_->chars() + data_->length, chars, length);
    data_->length = static_cast<int32_t>(total);
    data_->chars()[total] = 0;
    return true;
  }
  // A string appended to alone grows by half again, so that building text by
  // repeated appends stays linear; a shared one gets exactly what it needs.
  int64_t capacity = total;
  if (data_->refCount <= 1) {
    capacity = std::min<int64_t>(std::max<int64_t>(total, data_->length + data_->length / 2),
                                 QZ_STRING_MAX_LENGTH);
  }
  // The old block stays until both parts are copied: chars may point into it, and a failure must
  // leave the text as it was.
  Data* joined = QZ_AllocStringDataT<CharT>(static_cast<int32_t>(capacity));
  if (!joined) return false;
  CopyChars(joined->chars(), data_->chars(), data_->length);
  CopyChars(joined->chars() + data_->length, chars, length);
  // The allocation set length to the full capacity, but the text fills only total characters of
  // it.
  joined->length = static_cast<int32_t>(total);
  joined->chars()[total] = 0;
  TakeData(joined);
  return true;
}

template <typename CharT>
void CQZ_StringBase<CharT>::AllocCopy(CQZ_StringBase* result, int32_t length, int32_t index) const {
  if (length > 0) result->data_ = NewCopy(data_->chars() + index, length);
}

template <typename CharT>
void CQZ_StringBase<CharT>::MidInto(CQZ_StringBase* result, int32_t first, int32_t count) const {
  first = std::max(first, 0);
  count = std::max(count, 0);
  int32_t length = GetLength();
  if (first >= length || count == 0) return;
  // Limits count to what follows first without adding the two, which could overflow: "hello" with
  // first 3 and count 10 gives 2, the text "lo".
  count = static_cast<int32_t>(std::min<int64_t>(count, length - first));
  if (first == 0 && count == length) {
    result->Assign(*this);
    return;
  }
  AllocCopy(result, count, first);
}

template <typename CharT>
void CQZ_StringBase<CharT>::RightInto(CQZ_StringBase* result, int32_t count) const {
  count = std::max(count, 0);
  int32_t length = GetLength();
  if (count >= length) {
    result->Assign(*this);
    return;
  }
  // "hello" with count 2 copies from index 3; a count of 0 leaves result empty.
  AllocCopy(result, count, length - count);
}

template <typename CharT>
CharT* CQZ_StringBase<CharT>::GetBuffer(int32_t min_length) {
  min_length = std::max(min_length, 0);
  if (!data_) {
    if (min_length == 0) return nullptr;
    data_ = QZ_AllocStringDataT<CharT>(min_length);
    if (!data_) return nullptr;
    // The allocation set length to min_length, but no text exists yet; the string counts as empty
    // until ReleaseBuffer.
    data_->length = 0;
    data_->chars()[0] = 0;
    return data_->chars();
  }
  if (data_->refCount <= 1 && data_->capacity >= min_length) return data_->chars();
  // A request smaller than the text must not cut it: a shared text of 8 characters asked for 3
  // gets a capacity of 8.
  int32_t capacity = std::max(min_length, data_->length);
  if (capacity == 0) {  // a shared buffer of length 0: nothing to keep
    Empty();
    return nullptr;
  }
  Data* copy = QZ_AllocStringDataT<CharT>(capacity);
  if (!copy) return nullptr;
  CopyChars(copy->chars(), data_->chars(), data_->length + 1);
  copy->length = data_->length;
  TakeData(copy);
  return data_->chars();
}

template <typename CharT>
void CQZ_StringBase<CharT>::ReleaseBuffer(int32_t new_length) {
  if (!data_) return;
  // The second test is needed because unsharing a block of length 0 succeeds with data_ null.
  if (!CopyBeforeWrite() || !data_) return;
  if (new_length < 0) {
    // If the caller wrote over the last terminator, this gives capacity + 1, and the minimum below
    // brings it back to the capacity.
    new_length = static_cast<int32_t>(QZ_MeasureText(data_->chars(), data_->capacity));
  }
  new_length = std::min(new_length, data_->capacity);
  if (new_length == 0) {
    Empty();
    return;
  }
  data_->length = new_length;
  data_->chars()[new_length] = 0;
}

template <typename CharT>
CharT* CQZ_StringBase<CharT>::LockBuffer() {
  if (!data_) return nullptr;
  // Unshares first: setting the lock over a count of 2 or more would lose the other holders'
  // references.
  CharT* chars = GetBuffer(0);
  if (!chars) return nullptr;
  data_->refCount = QZ_STRING_LOCKED;
  return chars;
}

// The template bodies are visible only here, so these instantiations are what other sources link
// to; a further character type needs its own lines.
template CQZ_StringDataT<char>* QZ_AllocStringDataT<char>(int32_t);
template CQZ_StringDataT<char16_t>* QZ_AllocStringDataT<char16_t>(int32_t);
template void QZ_ReleaseStringData<char>(CQZ_StringDataT<char>*);
template void QZ_ReleaseStringData<char16_t>(CQZ_StringDataT<char16_t>*);
template int64_t QZ_MeasureText<char>(const char*, int64_t);
template int64_t QZ_MeasureText<char16_t>(const char16_t*, int64_t);
template class CQZ_StringBase<char>;
template class CQZ_StringBase<char16_t>;
