// The most-recently-used file list: kept in the registry section given,
// shown in a menu in place of its first command item.
#pragma once

#include "classlib/collections.h"

class CRecentFileList {
 public:
  // nStart: command id of the first entry; pszEntryFormat e.g. L"File%d"
  // (numbered from 1); nSize: the most entries kept (at most 16).
  CRecentFileList(UINT nStart, const WCHAR* pszSection, const WCHAR* pszEntryFormat, int nSize,
                  int nMaxDispLen = 30);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return static_cast<int>(m_arrNames.GetSize()); }
  CString& operator[](int nIndex) { return m_arrNames[nIndex]; }

  // Adds a path at the top; a path already listed (compared without regard
  // to case, after making it absolute) moves to the top.
  virtual void Add(const WCHAR* pszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();
  // The menu text of an entry: the path, shortened to the file name and a
  // leading part of the path when longer than the display limit.
  virtual BOOL GetDisplayName(CString& strName, int nIndex, const WCHAR* pszCurDir, int nCurDir,
                              BOOL bAtLeastName = TRUE) const;
  // Replaces the menu's first list item by the entries, "&1 name" onwards;
  // with an empty list the item stays, disabled.
  virtual void UpdateMenu(CCmdUI* pCmdUI);

  UINT m_nStart;
  int m_nSize;
  int m_nMaxDisplayLength;
  CString m_strSectionName;
  CString m_strEntryFormat;
  CStringArray m_arrNames;
  CString m_strOriginal;  // the menu item's own text, shown while the list is empty
};
