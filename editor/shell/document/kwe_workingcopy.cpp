/*
 * Builds the names of working copies and temporary files and creates them without overwriting an
 * existing file. KWE_CreateWorkingCopy tries the document's own folder, then a subfolder of the
 * temporary folder, then the temporary folder itself. In each folder the numbered names are tried
 * in turn until one is free. The creating call itself decides whether a name is free, so no other
 * program can take it between a check and the creation.
 */
#include "editor/shell/document/kwe_workingcopy.h"

#include "base/iqz_os.h"
#include "editor/shell/document/ikwe_filesystem.h"

namespace {

constexpr char kWorkingCopyPrefix[] = "~$";
// The folder of working copies under the temporary folder.
constexpr char kTempSubfolder[] = "KWE";

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// Tries the numbered names of name in the folder; true with the copy's path
// when one was free and the copy was made. Stops at the first failure that
// is not a taken name: the folder cannot be used.
bool CopyIntoFolder(IKWE_FileSystem* fs, const CQZ_String8& source, const CQZ_String8& folder,
                    const CQZ_String8& name, CQZ_String8* copy) {
  for (int attempt = 1; attempt <= KWE_MAX_NAME_ATTEMPTS; ++attempt) {
    CQZ_String8 target = KWE_NumberedName(folder, name, attempt);
    int result = fs->CopyFileExclusive(source, target);
    if (result == KWE_COPY_DONE) {
      *copy = target;
      return true;
    }
    if (result != KWE_COPY_TARGET_EXISTS) return false;
  }
  return false;
}

// An empty folder stays empty, which lets KWE_CreateWorkingCopy detect a missing temporary folder.
// "/tmp" becomes "/tmp/", and a name without a separator gets a backslash.
CQZ_String8 WithSeparator(const CQZ_String8& folder) {
  if (folder.IsEmpty() || IsSeparator(folder.c_str()[folder.GetLength() - 1])) return folder;
  // The separator the folder already uses, else the Windows one.
  int last = KWE_LastSeparator(folder);
  CQZ_String8 result = folder;
  result += last >= 0 ? folder.c_str()[last] : '\\';
  return result;
}

}  // namespace

int KWE_LastSeparator(const CQZ_String8& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    if (IsSeparator(path.c_str()[i])) return i;
  }
  return -1;
}

// Without a separator the index is -1, so Mid(0) returns the whole path.
CQZ_String8 KWE_FileNameOf(const CQZ_String8& path) { return path.Mid(KWE_LastSeparator(path) + 1); }

CQZ_String8 KWE_FolderOf(const CQZ_String8& path) {
  int separator = KWE_LastSeparator(path);
  return separator < 0 ? CQZ_String8() : path.Left(separator + 1);
}

// "/docs/a.pdf" gives "/docs/~$a.pdf"; a bare file name gives an empty string.
CQZ_String8 KWE_WorkingCopyName(const CQZ_String8& path) {
  if (KWE_LastSeparator(path) < 0) return CQZ_String8();
  CQZ_String8 name = KWE_FolderOf(path);
  name += kWorkingCopyPrefix;
  name += KWE_FileNameOf(path);
  return name;
}

bool KWE_HasPdfExtension(const CQZ_String8& path) {
  return path.GetLength() >= 4 && path.Right(4).EqualNoCase(".pdf");
}

// The folder must be empty or end in a separator, since none is added. Attempt 1 keeps the name,
// and attempt 2 turns "a.pdf" into "a (2).pdf", with the extension kept last.
CQZ_String8 KWE_NumberedName(const CQZ_String8& folder, const CQZ_String8& name, int attempt) {
  CQZ_String8 result = folder;
  if (attempt <= 1) {
    result += name;
    return result;
  }
  int dot = -1;
  // Stops before index 0, so a leading dot does not count as the start of an extension.
  for (int i = name.GetLength() - 1; i > 0; --i) {
    if (name.c_str()[i] == '.') {
      dot = i;
      break;
    }
  }
  CQZ_String8 number;
  number.Format(" (%d)", attempt);
  if (dot < 0) {
    result += name;
    result += number;
  } else {
    result += name.Left(dot);
    result += number;
    result += name.Mid(dot);
  }
  return result;
}

bool KWE_CreateWorkingCopy(IKWE_FileSystem* fs, const CQZ_String8& path, CQZ_String8* copy) {
  CQZ_String8 name(kWorkingCopyPrefix);
  name += KWE_FileNameOf(path);
  CQZ_String8 beside = KWE_FolderOf(path);
  // A path without a folder part goes straight to the temporary folder.
  if (!beside.IsEmpty() && CopyIntoFolder(fs, path, beside, name, copy)) return true;

  CQZ_String8 temp = WithSeparator(fs->GetTempFolder());
  if (temp.IsEmpty()) return false;
  CQZ_String8 subfolder = temp;
  subfolder += kTempSubfolder;
  // A subfolder left from an earlier run is as good as a new one; only a failure skips it.
  if (fs->CreateFolder(subfolder) != KWE_FOLDER_FAILED &&
      CopyIntoFolder(fs, path, WithSeparator(subfolder), name, copy)) {
    return true;
  }
  return CopyIntoFolder(fs, path, temp, name, copy);
}

// On success an empty file remains under the name in temp as its reservation, and the caller has
// to rename or remove it.
bool KWE_CreateTemporaryBeside(IKWE_FileSystem* fs, const CQZ_String8& target, CQZ_String8* temp) {
  CQZ_String8 folder = KWE_FolderOf(target);
  CQZ_String8 name(kWorkingCopyPrefix);
  name += KWE_FileNameOf(target);
  IQZ_OS* os = QZ_GetOS();
  for (int attempt = 1; attempt <= KWE_MAX_NAME_ATTEMPTS; ++attempt) {
    CQZ_String8 candidate = KWE_NumberedName(folder, name, attempt);
    IQZ_OSFile* file = os->OpenFile(candidate, QZ_FILE_CREATE_NEW);
    if (file) {
      delete file;
      *temp = candidate;
      return true;
    }
    // If the name is not taken, the folder itself refuses new files and further numbers would fail
    // as well.
    if (!fs->FileExists(candidate)) return false;
  }
  return false;
}
