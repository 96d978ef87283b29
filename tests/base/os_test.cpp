/*
 * Tests the operating-system layer on a POSIX system: files, folders, time, random bytes, locks
 * and the lookup of system fonts. File tests share a fixture that builds paths in the temp folder
 * and remove the files they create as they go. Two tests swap a global service for one of their
 * own, and they must put the previous one back before their local object goes out of scope.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "base/cqz_codepageconverter.h"
#include "base/cqz_lock.h"
#include "base/cqz_posixos.h"
#include "base/iqz_systemfontlookup.h"

namespace {

class TempFolderTest : public ::testing::Test {
 protected:
  // The process id keeps test runs that overlap from touching each other's files. No separator is
  // added because the temp folder already ends in a slash, which a later test checks.
  void SetUp() override {
    folder_ = QZ_GetOS()->GetTempFolder();
    prefix_ = std::string(folder_.c_str()) + "pw_os_test_" + std::to_string(getpid()) + "_";
  }
  CQZ_String8 Path(const char* name) { return CQZ_String8((prefix_ + name).c_str()); }

  CQZ_String8 folder_;
  std::string prefix_;
};

TEST_F(TempFolderTest, FileRoundTrip) {
  IQZ_OS* os = QZ_GetOS();
  CQZ_String8 path = Path("\xD7\xA7\xD7\x95\xD7\x91\xD7\xA5.bin");  // a Hebrew name
  IQZ_OSFile* file = os->OpenFile(path, QZ_FILE_CREATE);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->WriteBlock("hello", 0, 5));
  EXPECT_TRUE(file->WriteBlock("!", 9, 1));  // past the end: the gap reads as zeros
  EXPECT_EQ(file->GetSize(), 10);
  delete file;

  file = os->OpenFile(path, QZ_FILE_READ);
  ASSERT_NE(file, nullptr);
  char buffer[10];
  ASSERT_TRUE(file->ReadBlock(buffer, 0, 10));
  // The length is given because the literal contains zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(std::string(buffer, 10), std::string("hello\0\0\0\0!", 10));
  // Offset 8 plus 4 bytes reaches 12 in a file of 10, and a partial read counts as failure.
  EXPECT_FALSE(file->ReadBlock(buffer, 8, 4));  // short read
  EXPECT_FALSE(file->ReadBlock(buffer, -1, 1));
  EXPECT_FALSE(file->WriteBlock("x", 0, 1));  // read only
  delete file;

  CQZ_String8 renamed = Path("renamed.bin");
  IQZ_OSFile* existing = os->OpenFile(renamed, QZ_FILE_CREATE);
  ASSERT_NE(existing, nullptr);
  delete existing;
  EXPECT_TRUE(os->RenameFile(path, renamed));  // replaces the existing file
  EXPECT_EQ(os->OpenFile(path, QZ_FILE_READ), nullptr);
  file = os->OpenFile(renamed, QZ_FILE_READWRITE);
  ASSERT_NE(file, nullptr);
  // The replaced file was empty, so a size of 10 shows that the renamed contents arrived.
  EXPECT_EQ(file->GetSize(), 10);
  delete file;
  // A read-only file is not replaced, though its folder would allow it.
  CQZ_String8 other = Path("other.bin");
  delete os->OpenFile(other, QZ_FILE_CREATE);
  // A POSIX rename looks at the folder's permissions, not at those of the file it replaces, so
  // RenameFile has to check the target itself.
  ASSERT_EQ(chmod(renamed.c_str(), 0444), 0);
  EXPECT_FALSE(os->RenameFile(other, renamed));
  // Makes the file writable again for the steps that follow.
  ASSERT_EQ(chmod(renamed.c_str(), 0644), 0);
  // Removing the source succeeds only if the refused rename left it in place.
  EXPECT_TRUE(os->RemoveFile(other));
  // An exclusive create refuses a taken name and leaves the file as it was.
  EXPECT_EQ(os->OpenFile(renamed, QZ_FILE_CREATE_NEW), nullptr);
  file = os->OpenFile(renamed, QZ_FILE_READ);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetSize(), 10);
  delete file;
  EXPECT_TRUE(os->RemoveFile(renamed));
  // With the name free again, the exclusive create succeeds and starts with an empty file.
  file = os->OpenFile(renamed, QZ_FILE_CREATE_NEW);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetSize(), 0);
  delete file;
  EXPECT_TRUE(os->RemoveFile(renamed));
  EXPECT_FALSE(os->RemoveFile(renamed));
}

TEST_F(TempFolderTest, UnusablePathsFail) {
  IQZ_OS* os = QZ_GetOS();
  EXPECT_EQ(os->OpenFile(CQZ_String8(), QZ_FILE_READ), nullptr);
  EXPECT_EQ(os->OpenFile(folder_, QZ_FILE_READ), nullptr);  // a folder is not a file
  // A path with a zero byte inside would be cut at "a" by C functions and would create a different
  // file, so it must be refused.
  CQZ_String8 with_zero = Path("a");
  with_zero += '\0';
  with_zero += "b";
  EXPECT_EQ(os->OpenFile(with_zero, QZ_FILE_CREATE), nullptr);
  // Opening for reading and writing does not create a missing file.
  EXPECT_EQ(os->OpenFile(Path("missing"), QZ_FILE_READWRITE), nullptr);
}

TEST(OS, FoldersTimeAndRandomBytes) {
  IQZ_OS* os = QZ_GetOS();
  CQZ_String8 temp = os->GetTempFolder();
  ASSERT_FALSE(temp.IsEmpty());
  EXPECT_EQ(temp[temp.GetLength() - 1], '/');
  EXPECT_EQ(access(temp.c_str(), W_OK), 0);
  CQZ_String8 program = os->GetProgramFolder();
  ASSERT_FALSE(program.IsEmpty());
  // The program folder is recognised by the test executable in it, so this line depends on the
  // name base_test.
  EXPECT_EQ(access((std::string(program.c_str()) + "base_test").c_str(), X_OK), 0);

  QZ_LocalTime now;
  os->GetLocalTime(&now);
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.day_of_week >= 0 && now.day_of_week <= 6 && now.millisecond < 1000);
  uint64_t first = os->GetTickCount();
  // Two readings may fall into the same tick, so equality is allowed.
  EXPECT_GE(os->GetTickCount(), first);

  uint8_t a[32] = {};
  uint8_t b[32] = {};
  ASSERT_TRUE(os->GetRandomBytes(a, sizeof(a)));
  ASSERT_TRUE(os->GetRandomBytes(b, sizeof(b)));
  // Two independent draws of 32 random bytes are equal with a chance of 1 in 2^256.
  EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
}

// The counter is a plain int, so the lock alone keeps increments from being lost: two threads of
// 20000 rounds must give exactly 40000. If the lock were not recursive, the inner guard would
// block its own thread.
TEST(OS, LockIsRecursiveAndExcludesOtherThreads) {
  CQZ_Lock lock;
  ASSERT_TRUE(lock.IsValid());
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      CQZ_LockGuard outer(&lock);
      CQZ_LockGuard inner(&lock);  // the same thread takes it again
      ++counter;
    }
  };
  std::thread other(work);
  work();
  other.join();
  EXPECT_EQ(counter, 40000);
}

// A seam whose code-page conversion and locks fail, to see callers cope.
class FailingOS : public CQZ_PosixOS {
 public:
  IQZ_OSLock* CreateLock() override { return nullptr; }
  bool DecodeCodePage(uint32_t, CQZ_String8View, CQZ_String16* text) override {
    text->Empty();
    return false;
  }
};

// Text conversion and lock creation both go through the installed object, so its failures must
// surface as an empty string and an invalid lock, not as a crash.
TEST(OS, InstalledSeamServesTheEngine) {
  FailingOS failing;
  IQZ_OS* previous = QZ_SetOS(&failing);
  EXPECT_EQ(QZ_GetOS(), &failing);
  EXPECT_TRUE(CQZ_String16::FromLocal("abc").IsEmpty());
  CQZ_Lock lock;
  EXPECT_FALSE(lock.IsValid());
  lock.Lock();  // does nothing, and does not crash
  lock.Unlock();
  // Has to happen before the end of the test, since the global pointer would otherwise refer to a
  // destroyed local object. The conversion below shows that the previous service is active again.
  QZ_SetOS(previous);
  EXPECT_EQ(CQZ_String16::FromLocal("abc").GetLength(), 3);
}

// The default lookup is an object, not null, so it can be called without a check; it simply
// matches no font and reports no families.
TEST(OS, NoSystemFontsUntilALookupIsInstalled) {
  QZ_SystemFontRequest request = {CQZ_String8("Arial"), 400, false, 0, 0};
  EXPECT_EQ(QZ_GetSystemFontLookup()->MatchFont(request), nullptr);

  class OneFont : public IQZ_SystemFontLookup {
   public:
    void EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) override {
      visitor->OnFamily("Arial", 0, true);
    }
    IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest&) override { return nullptr; }
  } one;
  class Count : public IQZ_SystemFontFamilyVisitor {
   public:
    void OnFamily(CQZ_String8View, uint8_t, bool) override { ++families; }
    int families = 0;
  } count;
  IQZ_SystemFontLookup* previous = QZ_SetSystemFontLookup(&one);
  QZ_GetSystemFontLookup()->EnumerateFamilies(&count);
  EXPECT_EQ(count.families, 1);
  QZ_SetSystemFontLookup(previous);
  QZ_GetSystemFontLookup()->EnumerateFamilies(&count);
  // The count stays at 1 because the restored default does not call the visitor.
  EXPECT_EQ(count.families, 1);
}

}  // namespace
