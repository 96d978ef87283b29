// The copies, deletion and replacement of the file seam, through the
// engine's file seam, and its POSIX default.
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/types.h>
#include <cerrno>
#include <unistd.h>

#include "base/iqz_os.h"
#include "editor/shell/document/ikwe_filesystem.h"
#include "editor/shell/document/kwe_workingcopy.h"

namespace {

// Bytes copied per read.
constexpr size_t kCopyBlock = 65536;

// Copies block by block: a source of 70000 bytes goes over as 65536 and then 4464 bytes, and an
// empty one skips the loop and is only flushed. The size is read once at the start. Flush counts
// towards the result, because callers keep or rename the target on true and a late write error
// must not pass as a finished copy.
bool CopyContents(IQZ_OSFile* source, IQZ_OSFile* target) {
  int64_t size = source->GetSize();
  if (size < 0) return false;
  // The allocation may return null instead of ending the program, so low memory only fails this
  // copy.
  auto* block = static_cast<uint8_t*>(QZ_AllocEx(kCopyBlock, QZ_ALLOC_MAYFAIL));
  if (!block) return false;
  bool ok = true;
  for (int64_t offset = 0; ok && offset < size; offset += kCopyBlock) {
    size_t count = static_cast<size_t>(size - offset < static_cast<int64_t>(kCopyBlock)
                                           ? size - offset
                                           : static_cast<int64_t>(kCopyBlock));
    ok = source->ReadBlock(block, offset, count) && target->WriteBlock(block, offset, count);
  }
  QZ_Free(block);
  return ok && target->Flush();
}

class CKWE_PosixFileSystem : public IKWE_FileSystem {
 public:
  // Prefixes a relative path with the current folder, so a.pdf in /home/u becomes /home/u/a.pdf.
  // Parts such as ".." stay in the result; IsSamePath copes with them by comparing inodes.
  CQZ_String8 GetFullPath(const CQZ_String8& path) override {
    if (path.IsEmpty()) return CQZ_String8();
    if (path.c_str()[0] == '/') return path;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return CQZ_String8();
    CQZ_String8 full(folder);
    full += "/";
    full += path;
    return full;
  }
  bool IsSamePath(const CQZ_String8& a, const CQZ_String8& b) override {
    if (a == b) return true;
    // One file under two names (links, "." and ".."): the same inode.
    struct stat sa, sb;
    // Inode numbers are unique only within one device, so both must match. When either file is
    // missing, only identical text counts as the same path.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }
  bool FileExists(const CQZ_String8& path) override {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }
  int CreateFolder(const CQZ_String8& path) override {
    if (mkdir(path.c_str(), 0700) == 0) return KWE_FOLDER_CREATED;
    // errno must be read before any other call can change it.
    return errno == EEXIST ? KWE_FOLDER_EXISTS : KWE_FOLDER_FAILED;
  }
  CQZ_String8 GetTempFolder() override { return QZ_GetOS()->GetTempFolder(); }
};

CKWE_PosixFileSystem g_posix_file_system;
IKWE_FileSystem* g_file_system = nullptr;

}  // namespace



// Both handles are closed before the target is removed or the result returned, so the caller can
// open the copy at once.
int IKWE_FileSystem::CopyFileExclusive(const CQZ_String8& source, const CQZ_String8& target) {
  IQZ_OS* os = QZ_GetOS();
  IQZ_OSFile* in = os->OpenFile(source, QZ_FILE_READ);
  if (!in) return KWE_COPY_FAILED;
  IQZ_OSFile* out = os->OpenFile(target, QZ_FILE_CREATE_NEW);
  if (!out) {
    delete in;
    // A failed create has two meanings that callers treat differently: a taken name makes them try
    // the next number, any other failure makes them give up on the folder.
    return FileExists(target) ? KWE_COPY_TARGET_EXISTS : KWE_COPY_FAILED;
  }
  bool ok = CopyContents(in, out);
  delete in;
  delete out;
  if (ok) return KWE_COPY_DONE;
  os->RemoveFile(target);  // the name was this copy's own
  return KWE_COPY_FAILED;
}

bool IKWE_FileSystem::DeleteFile(const CQZ_String8& path) { return QZ_GetOS()->RemoveFile(path); }

// The temporary file already exists, empty, to reserve its name, hence the open for read and write
// instead of a new creation. It lies in the target's folder so that the rename stays on one file
// system. Until that rename succeeds the target is untouched, and every failure after the
// reservation removes the temporary.
bool IKWE_FileSystem::ReplaceWithCopy(const CQZ_String8& source, const CQZ_String8& target) {
  CQZ_String8 temp;
  if (!KWE_CreateTemporaryBeside(this, target, &temp)) return false;
  IQZ_OS* os = QZ_GetOS();
  IQZ_OSFile* in = os->OpenFile(source, QZ_FILE_READ);
  IQZ_OSFile* out = in ? os->OpenFile(temp, QZ_FILE_READWRITE) : nullptr;
  bool ok = in && out && CopyContents(in, out);
  delete in;
  delete out;
  if (ok && os->RenameFile(temp, target)) return true;
  os->RemoveFile(temp);
  return false;
}

IKWE_FileSystem* KWE_GetFileSystem() { return g_file_system ? g_file_system : &g_posix_file_system; }

// Returns the file system in effect, so the first call gives the POSIX object and not null;
// handing that back later restores the same behaviour. Ownership stays with the caller.
IKWE_FileSystem* KWE_SetFileSystem(IKWE_FileSystem* fs) {
  IKWE_FileSystem* previous = KWE_GetFileSystem();
  g_file_system = fs;
  return previous;
}
