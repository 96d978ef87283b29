// Names of the files an editor document makes: the working copy it reads
// from ("~$" + the file name, beside the file, else in the folder "KWE" of
// the temporary folder, else in the temporary folder), and temporary names
// for saves. Names are never taken from another file: when "~$a.pdf" is
// taken, "~$a (2).pdf" is tried, and so on.
#pragma once

#include "base/cqz_string8.h"

class IKWE_FileSystem;

// Numbered names tried in one folder before the next folder is tried: stale
// copies of crashed sessions are few; a folder full of them is not used.
constexpr int KWE_MAX_NAME_ATTEMPTS = 64;

// The index of the last separator ('\' or '/'), -1 when there is none.
int KWE_LastSeparator(const CQZ_String8& path);
// The text after the last separator (the whole path without one).
CQZ_String8 KWE_FileNameOf(const CQZ_String8& path);
// The text up to and with the last separator; empty without one.
CQZ_String8 KWE_FolderOf(const CQZ_String8& path);
// "~$" inserted after the last separator; empty without a separator.
CQZ_String8 KWE_WorkingCopyName(const CQZ_String8& path);
// Whether the last four characters are ".pdf" in any case.
bool KWE_HasPdfExtension(const CQZ_String8& path);
// The name in the folder (ending in a separator) with attempt > 1 put before
// the extension: "~$a.pdf", "~$a (2).pdf", ...
CQZ_String8 KWE_NumberedName(const CQZ_String8& folder, const CQZ_String8& name, int attempt);

// Copies the file to a working copy of its own and gives its full path;
// false when no folder takes one. A file that exists under a tried name is
// never overwritten.
bool KWE_CreateWorkingCopy(IKWE_FileSystem* fs, const CQZ_String8& path, CQZ_String8* copy);
// Reserves a new empty file beside target (named "~$" + its name, numbered
// when taken) for a temporary save and gives its path; false when none can
// be made. The caller writes over it and deletes it.
bool KWE_CreateTemporaryBeside(IKWE_FileSystem* fs, const CQZ_String8& target, CQZ_String8* temp);
