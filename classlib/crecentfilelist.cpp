/*
 * Keeps a list of file paths, newest first, and carries it between the application's profile and a
 * menu. ReadList replaces the list from numbered entries, Add puts a path at the top and WriteList
 * stores the result. UpdateMenu turns the list into menu items with ids counting up from m_nStart,
 * so an item's id less m_nStart is its index in m_arrNames.
 */
#include "classlib/crecentfilelist.h"

#include "classlib/cmenu.h"
#include "classlib/cwinapp.h"

namespace {

CString FullPath(const WCHAR* path) {
  WCHAR buffer[MAX_PATH];
  DWORD n = ::GetFullPathNameW(path, MAX_PATH, buffer, nullptr);
  // When the buffer is too small the call returns the size it needs, which is at least MAX_PATH,
  // so both that case and failure (0) keep the path as given.
  return n > 0 && n < MAX_PATH ? CString(buffer) : CString(path);
}

}  // namespace

CRecentFileList::CRecentFileList(UINT nStart, const WCHAR* pszSection, const WCHAR* pszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_nStart(nStart),
      m_nSize(nSize < 0 ? 0 : nSize),
      m_nMaxDisplayLength(nMaxDispLen),
      m_strSectionName(pszSection),
      m_strEntryFormat(pszEntryFormat) {}

// An old copy is removed before the insertion, so adding a known path pushes nothing out. With
// room for 4, adding C to A B C D gives C A B D; adding E then gives E C A B.
void CRecentFileList::Add(const WCHAR* pszPathName) {
  if (!pszPathName || !*pszPathName || m_nSize == 0) return;
  CString path = FullPath(pszPathName);
  for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i) {
    if (m_arrNames[i].CompareNoCase(path) == 0) {
      m_arrNames.RemoveAt(i);
      break;
    }
  }
  m_arrNames.InsertAt(0, path);
  if (m_arrNames.GetSize() > m_nSize) m_arrNames.SetSize(m_nSize);
}

void CRecentFileList::Remove(int nIndex) { m_arrNames.RemoveAt(nIndex); }

void CRecentFileList::ReadList() {
  CWinApp* app = AfxApp();
  m_arrNames.RemoveAll();
  for (int i = 0; i < m_nSize && app; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    CString path = app->GetProfileString(m_strSectionName, entry);
    // Gaps close up: if only entries 1 and 3 exist they become indexes 0 and 1, and the next
    // WriteList numbers them 1 and 2.
    if (!path.IsEmpty()) m_arrNames.Add(path);
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxApp();
  if (!app) return;
  // The section is rewritten whole, so entries beyond the list disappear.
  app->WriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < GetSize(); ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    app->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
  }
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, const WCHAR* pszCurDir,
                                     int nCurDir, BOOL bAtLeastName) const {
  if (nIndex < 0 || nIndex >= GetSize()) return FALSE;
  CString path = m_arrNames[nIndex];
  // A file in the current folder shows without it.
  if (pszCurDir && nCurDir > 0 && path.GetLength() > nCurDir &&
      path.Left(nCurDir).CompareNoCase(CString(pszCurDir, nCurDir)) == 0 &&
      path.Find(L'\\', nCurDir + 1) < 0) {
    path = path.Mid(path.GetAt(nCurDir) == L'\\' ? nCurDir + 1 : nCurDir);
  }
  if (path.GetLength() <= m_nMaxDisplayLength) {
    strName = path;
    return TRUE;
  }
  // With a limit of 30, C:\Projects\Reports\2020\Summary.txt (36 characters) becomes
  // C:\...\Summary.txt (18). If even that is too long, bAtLeastName gives the whole file name
  // regardless of the limit, and otherwise the name is cut to the limit.
  CString name = path.Mid(path.ReverseFind(L'\\') + 1);
  int rootEnd = path.Find(L'\\');
  CString root = rootEnd >= 0 ? path.Left(rootEnd + 1) : CString();
  CString shortened = root + L"...\\" + name;
  if (shortened.GetLength() <= m_nMaxDisplayLength || !bAtLeastName) {
    strName =
        shortened.GetLength() <= m_nMaxDisplayLength ? shortened : name.Left(m_nMaxDisplayLength);
  } else {
    strName = name;
  }
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI->m_pMenu;
  bool empty = GetSize() == 0;
  if (!menu) {
    pCmdUI->Enable(!empty);
    return;
  }
  // The text is saved before the item is first deleted below, as it is needed again when the list
  // is empty.
  if (m_strOriginal.IsEmpty()) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  if (empty) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  // Deleting by id over the full m_nSize range also removes entries left from a longer list.
  for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
  WCHAR currentDir[MAX_PATH] = {};
  int currentDirLength = static_cast<int>(::GetCurrentDirectoryW(MAX_PATH, currentDir));
  // A result this large means the folder did not fit the buffer; length 0 makes GetDisplayName
  // ignore it.
  if (currentDirLength >= MAX_PATH) currentDirLength = 0;
  for (int i = 0; i < GetSize(); ++i) {
    CString name;
    GetDisplayName(name, i, currentDir, currentDirLength);
    // A single ampersand in a file name would be taken as a mnemonic mark and not shown.
    name.Replace(L"&", L"&&");
    CString text;
    text.Format(L"&%d %s", i + 1, name.GetString());
    menu->InsertMenu(pCmdUI->m_nIndex + static_cast<UINT>(i), MF_STRING | MF_BYPOSITION,
                     m_nStart + static_cast<UINT>(i), text);
  }
  // The caller's update loop goes on after the inserted entries.
  pCmdUI->m_nIndex += static_cast<UINT>(GetSize() - 1);
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}
