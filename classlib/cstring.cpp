/*
 * Implements a UTF-16 string class over std::u16string, with helpers that fill numbered markers in
 * resource strings. WCHAR and char16_t pointers are exchanged by plain casts, which relies on both
 * being 16 bits wide. Constructors, assignments and appends take a null pointer as empty text, and
 * the cutting methods clamp their positions instead of throwing. Code that writes through
 * GetBuffer must call ReleaseBuffer afterwards, because the stored length is the buffer's until
 * then.
 */
#include "classlib/cstring.h"

#include <algorithm>
#include <cstdarg>

#include "classlib/afx_globals.h"

namespace {

// Only reinterprets the pointer: nothing is copied, and null stays null.
const char16_t* U(const WCHAR* p) { return reinterpret_cast<const char16_t*>(p); }

std::u16string FromAnsi(const char* psz) {
  if (!psz || !*psz) return {};
  // With length -1 the count includes the terminator: "abc" gives 4, so the string gets 3
  // characters and the second call's final zero falls on the string's own terminator. A result of
  // 0 (failure) or 1 (no text) gives an empty string.
  int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
  if (n <= 1) return {};
  std::u16string s(static_cast<size_t>(n - 1), u'\0');
  ::MultiByteToWideChar(CP_ACP, 0, psz, -1, reinterpret_cast<WCHAR*>(&s[0]), n);
  return s;
}

// A null set contains nothing, so trimming with one removes nothing.
bool InSet(char16_t ch, const WCHAR* set) {
  for (const WCHAR* p = set; p && *p; ++p) {
    if (static_cast<char16_t>(*p) == ch) return true;
  }
  return false;
}

// Covers the space and the codes from tab to carriage return, but not wider Unicode spaces such as
// the no-break space.
bool IsSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }

// Replaces every occurrence of marker in text by value.
void ReplaceMarker(CString& text, const WCHAR* marker, const WCHAR* value) {
  text.Replace(marker, value ? value : L"");
}

}  // namespace

int AfxWcsLen(const WCHAR* psz) {
  if (!psz) return 0;
  const WCHAR* p = psz;
  while (*p) ++p;
  return static_cast<int>(p - psz);
}

CString::CString(const WCHAR* psz) {
  if (psz) m_str.assign(U(psz), static_cast<size_t>(AfxWcsLen(psz)));
}

// The source needs no terminator, and zeros within the length are copied like other characters.
CString::CString(const WCHAR* pch, int nLength) {
  if (pch && nLength > 0) m_str.assign(U(pch), static_cast<size_t>(nLength));
}

CString::CString(const char* psz) : m_str(FromAnsi(psz)) {}

CString::CString(WCHAR ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), static_cast<char16_t>(ch));
}

CString& CString::operator=(const WCHAR* psz) {
  if (psz) {
    m_str.assign(U(psz), static_cast<size_t>(AfxWcsLen(psz)));
  } else {
    m_str.clear();
  }
  return *this;
}

CString& CString::operator=(const char* psz) {
  m_str = FromAnsi(psz);
  return *this;
}

CString& CString::operator=(WCHAR ch) {
  m_str.assign(1, static_cast<char16_t>(ch));
  return *this;
}

// An index outside the text gives 0, so a caller may look one place past the end without testing
// the length.
WCHAR CString::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetLength()) return 0;
  return static_cast<WCHAR>(m_str[static_cast<size_t>(nIndex)]);
}

void CString::SetAt(int nIndex, WCHAR ch) {
  if (nIndex >= 0 && nIndex < GetLength()) m_str[static_cast<size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& s) {
  m_str += s.m_str;
  return *this;
}

CString& CString::operator+=(const WCHAR* psz) {
  if (psz) m_str.append(U(psz), static_cast<size_t>(AfxWcsLen(psz)));
  return *this;
}

CString& CString::operator+=(WCHAR ch) {
  m_str += static_cast<char16_t>(ch);
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  return r += b;
}
CString operator+(const CString& a, const WCHAR* b) {
  CString r(a);
  return r += b;
}
CString operator+(const WCHAR* a, const CString& b) {
  CString r(a);
  return r += b;
}
CString operator+(const CString& a, WCHAR ch) {
  CString r(a);
  return r += ch;
}
CString operator+(WCHAR ch, const CString& a) {
  CString r(ch);
  return r += a;
}

// Compares code unit by code unit, whereas CompareNoCase follows the user's locale, so the two can
// order the same strings differently.
int CString::Compare(const WCHAR* psz) const { return m_str.compare(psz ? U(psz) : u""); }

int CString::CompareNoCase(const WCHAR* psz) const {
  return ::lstrcmpiW(GetString(), psz ? psz : L"");
}

int CString::Find(WCHAR ch, int nStart) const {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  size_t at = m_str.find(static_cast<char16_t>(ch), static_cast<size_t>(nStart));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const WCHAR* pszSub, int nStart) const {
  // Unlike the search for a character, a start equal to the length is allowed, because an empty
  // substring matches there.
  if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
  size_t at = m_str.find(U(pszSub), static_cast<size_t>(nStart));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
  size_t at = m_str.rfind(static_cast<char16_t>(ch));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const WCHAR* pszCharSet) const {
  for (size_t i = 0; i < m_str.size(); ++i) {
    if (InSet(m_str[i], pszCharSet)) return static_cast<int>(i);
  }
  return -1;
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

// The full length is more than can remain after nFirst; the clamp in the other overload cuts it
// down.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
  // The start is clamped first because the limit for the count depends on it. For "abcdef", Mid(4,
  // 10) gives "ef", and Mid(9, 1) starts at 6 and gives an empty string. Without the clamp substr
  // would throw for a start past the end.
  nFirst = std::clamp(nFirst, 0, GetLength());
  nCount = std::clamp(nCount, 0, GetLength() - nFirst);
  CString r;
  r.m_str = m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount));
  return r;
}

CString CString::Right(int nCount) const {
  // Clamping before the subtraction keeps the start from going negative when more is asked for
  // than there is.
  nCount = std::clamp(nCount, 0, GetLength());
  return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(const WCHAR* pszCharSet) const {
  int n = 0;
  while (n < GetLength() && InSet(m_str[static_cast<size_t>(n)], pszCharSet)) ++n;
  return Left(n);
}

CString CString::SpanExcluding(const WCHAR* pszCharSet) const {
  int n = FindOneOf(pszCharSet);
  // When no character of the set occurs, the whole string is the answer.
  return n < 0 ? *this : Left(n);
}

CString& CString::MakeUpper() {
  // Works on a counted buffer in place, so a zero inside the text does not end the conversion.
  if (!m_str.empty()) ::CharUpperBuffW(reinterpret_cast<WCHAR*>(&m_str[0]), m_str.size());
  return *this;
}

CString& CString::MakeLower() {
  if (!m_str.empty()) ::CharLowerBuffW(reinterpret_cast<WCHAR*>(&m_str[0]), m_str.size());
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

// The right end goes first, so the erase at the front has less text to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  size_t n = 0;
  while (n < m_str.size() && IsSpace(m_str[n])) ++n;
  m_str.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_str.empty() && IsSpace(m_str.back())) m_str.pop_back();
  return *this;
}

CString& CString::Trim(WCHAR ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(WCHAR ch) {
  // A zero character makes an empty set, so nothing is trimmed.
  const WCHAR set[2] = {ch, 0};
  return TrimLeft(set);
}

CString& CString::TrimRight(WCHAR ch) {
  const WCHAR set[2] = {ch, 0};
  return TrimRight(set);
}

CString& CString::TrimLeft(const WCHAR* pszChars) {
  size_t n = 0;
  while (n < m_str.size() && InSet(m_str[n], pszChars)) ++n;
  m_str.erase(0, n);
  return *this;
}

CString& CString::TrimRight(const WCHAR* pszChars) {
  while (!m_str.empty() && InSet(m_str.back(), pszChars)) m_str.pop_back();
  return *this;
}

int CString::Replace(WCHAR chOld, WCHAR chNew) {
  int count = 0;
  for (char16_t& c : m_str) {
    if (c == static_cast<char16_t>(chOld)) {
      c = static_cast<char16_t>(chNew);
      ++count;
    }
  }
  return count;
}

// Makes one pass from left to right and does not search the replaced text again: replacing "aa" by
// "a" in "aaa" gives "aa" with a count of 1. The result is built aside, so either argument may
// point into this string.
int CString::Replace(const WCHAR* pszOld, const WCHAR* pszNew) {
  int oldLength = AfxWcsLen(pszOld);
  // An empty search text would match at every position without moving forward, and the loop would
  // not end.
  if (oldLength == 0) return 0;
  std::u16string replacement = pszNew ? U(pszNew) : u"";
  std::u16string result;
  int count = 0;
  size_t from = 0;
  for (size_t at; (at = m_str.find(U(pszOld), from)) != std::u16string::npos;
       from = at + static_cast<size_t>(oldLength)) {
    result.append(m_str, from, at - from);
    result += replacement;
    ++count;
  }
  if (count == 0) return 0;
  result.append(m_str, from, std::u16string::npos);
  m_str.swap(result);
  return count;
}

int CString::Remove(WCHAR ch) {
  size_t before = m_str.size();
  // std::remove only moves the kept characters to the front; the erase then drops the leftover
  // tail.
  m_str.erase(std::remove(m_str.begin(), m_str.end(), static_cast<char16_t>(ch)), m_str.end());
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, WCHAR ch) {
  const WCHAR text[2] = {ch, 0};
  return Insert(nIndex, text);
}

int CString::Insert(int nIndex, const WCHAR* psz) {
  // A position before the start or past the end becomes the nearest end, so the text is still
  // inserted.
  nIndex = std::clamp(nIndex, 0, GetLength());
  if (psz) m_str.insert(static_cast<size_t>(nIndex), U(psz));
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex >= 0 && nIndex < GetLength() && nCount > 0) {
    // A count past the end removes just the rest: Delete(1, 10) on "abc" leaves "a".
    m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
  }
  return GetLength();
}

void CString::Format(const WCHAR* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::Format(UINT nFormatID, ...) {
  CString format;
  format.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const WCHAR* pszFormat, ...) {
  // Formatting goes to a separate string, so this string's own text can be among the arguments.
  CString more;
  va_list args;
  va_start(args, pszFormat);
  more.FormatV(pszFormat, args);
  va_end(args);
  *this += more;
}

BOOL CString::LoadString(UINT nID) { return LoadString(AfxResourceHandle(), nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
  // With a buffer size of 0 the system hands out a pointer into the
  // resource itself, so strings of any length load whole.
  const WCHAR* text = nullptr;
  int length = ::LoadStringW(hInstance, nID, reinterpret_cast<WCHAR*>(&text), 0);
  if (length <= 0 || !text) {
    // A failed load clears the old text, so the caller cannot mistake it for the resource.
    Empty();
    return FALSE;
  }
  // The resource text is not zero-terminated, so the length returned by the call has to be used.
  m_str.assign(U(text), static_cast<size_t>(length));
  return TRUE;
}

// Grows the string with zeros when needed but does not shorten it. The pointer is good only until
// the string next changes its storage.
WCHAR* CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return reinterpret_cast<WCHAR*>(&m_str[0]);
}

WCHAR* CString::GetBufferSetLength(int nNewLength) {
  m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
  return reinterpret_cast<WCHAR*>(&m_str[0]);
}

void CString::ReleaseBuffer(int nNewLength) {
  // A negative length means the text ends at the first zero: after GetBuffer(260) on an empty
  // string and writing "abc", the length goes from 260 to 3. A length beyond the buffer is
  // ignored.
  if (nNewLength < 0) {
    size_t end = m_str.find(u'\0');
    if (end != std::u16string::npos) m_str.resize(end);
  } else if (static_cast<size_t>(nNewLength) <= m_str.size()) {
    m_str.resize(static_cast<size_t>(nNewLength));
  }
}

void AfxFormatString1(CString& rString, UINT nIDS, const WCHAR* psz1) {
  rString.LoadString(nIDS);
  ReplaceMarker(rString, L"%1", psz1);
}

// The markers go by number, not position, so a translated string may use them in either order or
// repeat them. If the resource does not load, the result is empty.
void AfxFormatString2(CString& rString, UINT nIDS, const WCHAR* psz1, const WCHAR* psz2) {
  rString.LoadString(nIDS);
  ReplaceMarker(rString, L"%1", psz1);
  ReplaceMarker(rString, L"%2", psz2);
}
