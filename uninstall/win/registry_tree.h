// Removal of a registry key with everything below it.
#pragma once

#include "classlib/cstring.h"

// Deletes root\path with its subkeys and values. TRUE when the key is gone
// afterwards (also when it was never there).
BOOL KWE_RegDeleteTree(HKEY root, const WCHAR* path);

// Deletes every subkey of the open key root\path, depth first. TRUE when
// all of them went.
BOOL KWE_RegDeleteSubKeys(HKEY root, HKEY key, const WCHAR* path);

// Deletes the values of root\path; count is how many it holds. Names are read
// before any value is deleted, since deletion renumbers the rest.
void KWE_RegDeleteAllValues(HKEY root, const WCHAR* path, DWORD count);
