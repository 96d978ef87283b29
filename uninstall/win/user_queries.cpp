// What the uninstaller asks about the user and the registry: membership of
// the Administrators group and the text of a setting.
#include "uninstall/win/uninstall_app.h"

// After windows.h, which it builds on.
#include <lm.h>

#include <vector>

namespace {

// Account names read for the Administrators group, with their domain.
const DWORD kMaxAccountNameChars = 100;

typedef NET_API_STATUS(WINAPI* NetUserGetLocalGroupsFn)(LPCWSTR, LPCWSTR, DWORD, DWORD, LPBYTE*,
                                                        DWORD, LPDWORD, LPDWORD);
typedef NET_API_STATUS(WINAPI* NetLocalGroupGetMembersFn)(LPCWSTR, LPCWSTR, DWORD, LPBYTE*, DWORD,
                                                          LPDWORD, LPDWORD, PDWORD_PTR);
typedef NET_API_STATUS(WINAPI* NetApiBufferFreeFn)(LPVOID);

// Memberships through other local groups count too.
const DWORD kIncludeIndirect = 0x0001;

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  return module
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
             : nullptr;
}

// The local name of the built-in Administrators group; empty when unknown.
CString AdministratorsGroupName() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  if (!::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &sid)) {
    return CString();
  }
  WCHAR name[kMaxAccountNameChars + 1] = {}, domain[kMaxAccountNameChars + 1] = {};
  DWORD nameLength = kMaxAccountNameChars + 1, domainLength = kMaxAccountNameChars + 1;
  SID_NAME_USE use;
  BOOL found = ::LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use);
  ::FreeSid(sid);
  return found ? CString(name) : CString();
}

}  // namespace

bool CKWE_UninstallApp::IsUserAdministrator(const WCHAR* userName) {
  // The network-group functions live in the network library; where they are
  // missing there are no groups to check and the user counts as one.
  HMODULE net = ::LoadLibraryW(L"netapi32.dll");
  auto getLocalGroups = Lookup<NetUserGetLocalGroupsFn>(net, "NetUserGetLocalGroups");
  auto getMembers = Lookup<NetLocalGroupGetMembersFn>(net, "NetLocalGroupGetMembers");
  auto bufferFree = Lookup<NetApiBufferFreeFn>(net, "NetApiBufferFree");
  if (!getLocalGroups || !getMembers || !bufferFree) {
    if (net) ::FreeLibrary(net);
    return true;
  }
  bool admin = false;
  LPBYTE buffer = nullptr;
  DWORD read = 0, total = 0;
  DWORD_PTR resume = 0;
  CString group = AdministratorsGroupName();
  if (group.IsEmpty() || getMembers(nullptr, group, 1, &buffer, MAX_PREFERRED_LENGTH, &read, &total,
                                    &resume) != NERR_Success) {
    if (buffer) bufferFree(buffer);
    ::FreeLibrary(net);
    return false;
  }
  auto* members = reinterpret_cast<LOCALGROUP_MEMBERS_INFO_1*>(buffer);
  for (DWORD i = 0; i < read && !admin; ++i) {
    admin = members[i].lgrmi1_name && ::lstrcmpiW(members[i].lgrmi1_name, userName) == 0;
  }
  bufferFree(buffer);
  buffer = nullptr;
  if (!admin && getLocalGroups(nullptr, userName, 0, kIncludeIndirect, &buffer,
                               MAX_PREFERRED_LENGTH, &read, &total) == NERR_Success) {
    auto* groups = reinterpret_cast<LOCALGROUP_USERS_INFO_0*>(buffer);
    for (DWORD i = 0; i < read && !admin; ++i) {
      admin = groups[i].lgrui0_name && ::lstrcmpiW(groups[i].lgrui0_name, L"Administrators") == 0;
    }
  }
  if (buffer) bufferFree(buffer);
  ::FreeLibrary(net);
  return admin;
}

CString CKWE_UninstallApp::ReadRegString(HKEY root, const WCHAR* subkey, const WCHAR* valueName,
                                         const WCHAR* defaultValue) {
  HKEY key = root;
  bool opened = subkey && *subkey;
  if (opened && ::RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return defaultValue;
  CString result = defaultValue;
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    // Room for a terminator the stored text may lack.
    std::vector<BYTE> data(size + sizeof(WCHAR), 0);
    if (::RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      if (type == REG_SZ || type == REG_EXPAND_SZ) {
        CString text(reinterpret_cast<const WCHAR*>(data.data()));
        if (!text.IsEmpty()) result = text;
      } else if (type == REG_DWORD && size == sizeof(DWORD)) {
        result.Format(L"%d", *reinterpret_cast<const int*>(data.data()));
      }
    }
  }
  if (opened) ::RegCloseKey(key);
  return result;
}
