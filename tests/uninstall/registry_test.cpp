// The uninstaller's registry work and account check, on keys of the test's own.
#include "fake_installation.h"
#include "support/win_gtest.h"
#include "uninstall/win/registry_tree.h"
#include "uninstall/win/uninstall_app.h"

namespace {

// Each key the Registry tests create lies below this one, so removing it undoes them all.
const WCHAR kTestKey[] = L"Software\\Pagewright Uninstall Tests";

void SetValue(const CString& path, const WCHAR* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  // A failed ASSERT in a helper leaves only the helper, so it guards the two calls below while the
  // calling test goes on.
  ASSERT_EQ(
      ::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  ::RegCloseKey(key);
}

void SetText(const CString& path, const WCHAR* name, const WCHAR* text, DWORD type = REG_SZ) {
  SetValue(path, name, type, text, static_cast<DWORD>((::lstrlenW(text) + 1) * sizeof(WCHAR)));
}

class Registry : public ::testing::Test {
 protected:
  // Runs after a failed test too, so the next one does not find leftover values.
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
  }
};

TEST_F(Registry, DeleteTreeRemovesEveryLevelAndLeavesSiblings) {
  CString tree = CString(kTestKey) + L"\\Tree";
  // Several subkeys per level, values at every level, three levels deep.
  for (const WCHAR* sub : {L"", L"\\A", L"\\A\\A1", L"\\A\\A2\\Deep", L"\\B", L"\\C"}) {
    // The empty name is the key's default value.
    for (const WCHAR* name : {L"one", L"two", L""}) SetText(tree + sub, name, L"value");
  }
  // The name begins with "Tree", so a removal that matched by prefix would take this key too.
  SetText(CString(kTestKey) + L"\\TreeSibling", L"kept", L"yes");
  EXPECT_TRUE(KWE_RegDeleteTree(HKEY_CURRENT_USER, tree));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, tree));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, CString(kTestKey) + L"\\TreeSibling"));
  // A key that is not there counts as removed.
  EXPECT_TRUE(KWE_RegDeleteTree(HKEY_CURRENT_USER, tree));
}

TEST_F(Registry, ReadRegStringGivesTextsAndNumbersElseTheDefault) {
  CString path = CString(kTestKey) + L"\\Values";
  SetText(path, L"text", L"C:\\Folder\\");
  SetText(path, L"expandable", L"%TEMP%\\x", REG_EXPAND_SZ);
  SetText(path, L"empty", L"");
  // Stored as the unsigned 4294967254; the expected "-42" shows that the number is read back as
  // signed.
  DWORD number = static_cast<DWORD>(-42);
  SetValue(path, L"number", REG_DWORD, &number, sizeof(number));
  BYTE bytes[] = {1, 2, 3};
  SetValue(path, L"binary", REG_BINARY, bytes, sizeof(bytes));
  // Expandable text must come back with %TEMP% unexpanded. An empty text and a binary value give
  // the default, just as a missing name does.
  const struct {
    const WCHAR* name;
    const WCHAR* expected;
  } cases[] = {{L"text", L"C:\\Folder\\"}, {L"expandable", L"%TEMP%\\x"}, {L"empty", L"dflt"},
               {L"number", L"-42"},        {L"binary", L"dflt"},          {L"missing", L"dflt"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CKWE_UninstallApp::ReadRegString(HKEY_CURRENT_USER, path, c.name, L"dflt"),
              CString(c.expected));
  }
}

TEST_F(Registry, ReadRegStringNeverCreatesTheKey) {
  CString missing = CString(kTestKey) + L"\\Missing";
  EXPECT_EQ(CKWE_UninstallApp::ReadRegString(HKEY_CURRENT_USER, missing, L"SetupPath", L""),
            CString());
  // Returning the default is not enough: a read that opened the key with a creating call would
  // pass the check above and fail here.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, missing));
}

// Wine's network library lists the running user in the Administrators group.
TEST(Accounts, TheUserRunningWineIsAnAdministrator) {
  // A Windows user name has at most 256 characters, plus the terminating null.
  WCHAR user[257] = {};
  DWORD length = 257;
  ASSERT_TRUE(::GetUserNameW(user, &length));
  EXPECT_TRUE(CKWE_UninstallApp::IsUserAdministrator(user));
}

}  // namespace
