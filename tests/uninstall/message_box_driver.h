// Runs a program and answers its message boxes from outside its process,
// as a user would: the box is found among the desktop's windows, its text
// read and one of its buttons pressed.
#pragma once

#include <vector>

#include "classlib/cstring.h"

struct DriveResult {
  std::vector<CString> texts;  // every message box shown, in order
  bool ended = false;          // the program and every copy it started ended in time
};

// Starts `commandLine` in `folder` and presses `answers` in order in the
// message boxes that appear (IDYES, IDNO, IDOK ...); a box beyond the
// answers gets No where it has one, else OK. Waits until no process of the
// program's file name is left, at most timeoutMs; what is still running
// then is ended.
DriveResult RunAndAnswer(const CString& commandLine, const CString& folder,
                         const std::vector<int>& answers, const WCHAR* programName,
                         DWORD timeoutMs = 30000);
