// The class library's text value: a growable string of WCHAR (UTF-16) with
// value semantics. Stored as char16_t internally: the C library's wide
// functions assume a 4-byte wchar_t and are never used.
#pragma once

#include <string>

#include "classlib/classlib_base.h"

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const WCHAR* psz);  // null gives the empty string
  CString(const WCHAR* pch, int nLength);
  CString(const char* psz);  // converted from the ANSI code page
  CString(WCHAR ch, int nRepeat = 1);

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const WCHAR* psz);
  CString& operator=(const char* psz);
  CString& operator=(WCHAR ch);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  const WCHAR* GetString() const { return reinterpret_cast<const WCHAR*>(m_str.c_str()); }
  operator const WCHAR*() const { return GetString(); }

  // Index checks are the caller's: out-of-range indexes give 0 or are ignored.
  WCHAR GetAt(int nIndex) const;
  WCHAR operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, WCHAR ch);

  CString& operator+=(const CString& s);
  CString& operator+=(const WCHAR* psz);
  CString& operator+=(WCHAR ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const WCHAR* b);
  friend CString operator+(const WCHAR* a, const CString& b);
  friend CString operator+(const CString& a, WCHAR ch);
  friend CString operator+(WCHAR ch, const CString& a);

  // Ordinal comparison of code units; CompareNoCase folds case by the system's
  // rules (lstrcmpiW). Results are <0, 0 or >0.
  int Compare(const WCHAR* psz) const;
  int CompareNoCase(const WCHAR* psz) const;

  // Searches return the zero-based index of the match or -1.
  int Find(WCHAR ch, int nStart = 0) const;
  int Find(const WCHAR* pszSub, int nStart = 0) const;
  int ReverseFind(WCHAR ch) const;
  int FindOneOf(const WCHAR* pszCharSet) const;

  // Counts and indexes are clamped to the string.
  CString Left(int nCount) const;
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const WCHAR* pszCharSet) const;
  CString SpanExcluding(const WCHAR* pszCharSet) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(WCHAR ch);
  CString& TrimLeft(WCHAR ch);
  CString& TrimRight(WCHAR ch);
  CString& TrimLeft(const WCHAR* pszChars);
  CString& TrimRight(const WCHAR* pszChars);
  int Replace(WCHAR chOld, WCHAR chNew);
  int Replace(const WCHAR* pszOld, const WCHAR* pszNew);
  int Remove(WCHAR ch);
  int Insert(int nIndex, WCHAR ch);
  int Insert(int nIndex, const WCHAR* psz);
  int Delete(int nIndex, int nCount = 1);

  // printf-style formatting with the Windows meaning of the conversions: %s
  // is a WCHAR string, %S and %hs a char string, %c a WCHAR, %l is 32 bits,
  // %ll and %I64 are 64 bits, %I and %z pointer-sized.
  void Format(const WCHAR* pszFormat, ...);
  void FormatV(const WCHAR* pszFormat, va_list args);
  void Format(UINT nFormatID, ...);
  void AppendFormat(const WCHAR* pszFormat, ...);

  // Loads string nID from the string table of the resource module.
  BOOL LoadString(UINT nID);
  BOOL LoadString(HINSTANCE hInstance, UINT nID);

  // Direct access to a buffer of at least nMinBufLength characters plus the
  // terminator; ReleaseBuffer ends it at nNewLength or, with -1, at the
  // first 0 written.
  WCHAR* GetBuffer(int nMinBufLength);
  WCHAR* GetBuffer() { return GetBuffer(0); }
  WCHAR* GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);

 private:
  std::u16string m_str;
};

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const WCHAR* b) { return a.Compare(b) == 0; }
inline bool operator==(const WCHAR* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const WCHAR* b) { return a.Compare(b) != 0; }
inline bool operator!=(const WCHAR* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// rString := string nIDS with every "%1" replaced by psz1 (and "%2" by psz2).
void AfxFormatString1(CString& rString, UINT nIDS, const WCHAR* psz1);
void AfxFormatString2(CString& rString, UINT nIDS, const WCHAR* psz1, const WCHAR* psz2);

// The length of a 0-terminated WCHAR string (no C-library wide functions).
int AfxWcsLen(const WCHAR* psz);
