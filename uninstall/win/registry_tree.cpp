/*
 * Removes a registry key from the leaves up, because RegDeleteKeyW refuses a key that still has
 * subkeys. The tree deletion opens the key, has its subkeys emptied and deleted by recursion, then
 * clears its own values and deletes it by path. Open handles serve for counting and listing, paths
 * for deletion, so a handle and the path passed with it must name the same key.
 */
#include "uninstall/win/registry_tree.h"

#include <vector>

namespace {

// Registry key names are at most 255 characters; the buffer leaves room.
const DWORD kMaxSubkeyNameChars = 1000;
// Value names longer than this are not read; deleting their key removes them.
const DWORD kMaxValueNameChars = 500;

void CountEntries(HKEY key, DWORD* subkeys, DWORD* values) {
  DWORD s = 0, v = 0;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &s, nullptr, nullptr, &v, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS) {
    // A key that cannot be queried counts as empty, so the callers' loops then make no pass.
    s = v = 0;
  }
  if (subkeys) *subkeys = s;
  if (values) *values = v;
}

}  // namespace

BOOL KWE_RegDeleteSubKeys(HKEY root, HKEY key, const WCHAR* path) {
  DWORD count = 0;
  CountEntries(key, &count, nullptr);
  for (DWORD i = 0; i < count; ++i) {
    // Each pass deletes the first subkey, so the next one moves to index 0.
    WCHAR name[kMaxSubkeyNameChars + 1];
    // Set anew on each pass: the call overwrites it with the length of the name it read.
    DWORD length = kMaxSubkeyNameChars + 1;
    if (::RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return FALSE;
    HKEY subkey = nullptr;
    if (::RegOpenKeyExW(key, name, 0, KEY_ALL_ACCESS, &subkey) != ERROR_SUCCESS) return FALSE;
    DWORD subkeys = 0, values = 0;
    CountEntries(subkey, &subkeys, &values);
    CString subPath = CString(path) + L"\\" + name;
    BOOL emptied = subkeys == 0 || KWE_RegDeleteSubKeys(root, subkey, subPath);
    if (emptied) KWE_RegDeleteAllValues(root, subPath, values);
    ::RegCloseKey(subkey);
    // Stops at the first subkey that stays: it could come up at index 0 again, and the next pass
    // would meet it instead of a new one.
    if (!emptied || ::RegDeleteKeyW(root, subPath) != ERROR_SUCCESS) return FALSE;
  }
  return TRUE;
}

void KWE_RegDeleteAllValues(HKEY root, const WCHAR* path, DWORD count) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  std::vector<CString> names;
  for (DWORD i = 0; i < count; ++i) {
    WCHAR name[kMaxValueNameChars + 1];
    DWORD length = kMaxValueNameChars + 1;
    if (::RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      names.clear();
      break;
    }
    names.emplace_back(name, static_cast<int>(length));
  }
  for (const CString& name : names) {
    if (::RegDeleteValueW(key, name) != ERROR_SUCCESS) break;
  }
  ::RegCloseKey(key);
}

BOOL KWE_RegDeleteTree(HKEY root, const WCHAR* path) {
  HKEY key = nullptr;
  LONG status = ::RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key);
  if (status == ERROR_FILE_NOT_FOUND) return TRUE;
  if (status != ERROR_SUCCESS) return FALSE;
  // The result is not needed: a subkey left behind makes RegDeleteKeyW below fail, and that status
  // decides.
  KWE_RegDeleteSubKeys(root, key, path);
  DWORD values = 0;
  CountEntries(key, nullptr, &values);
  KWE_RegDeleteAllValues(root, path, values);
  status = ::RegDeleteKeyW(root, path);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
