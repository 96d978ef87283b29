// The families of the import-font dialog as the system's font enumeration
// reports them: one entry per TrueType family (vertical variants, whose
// names begin with '@', left out) with its character sets in enumeration
// order, and the names of the character sets.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

struct KWE_FontFamily : CQZ_Allocated {
  CQZ_String8 name;  // the face name as enumerated (ANSI bytes)
  CQZ_TypedArray<uint8_t> charsets;
};

class KWE_FontFamilyList {
 public:
  KWE_FontFamilyList() = default;
  ~KWE_FontFamilyList();
  KWE_FontFamilyList(const KWE_FontFamilyList&) = delete;
  KWE_FontFamilyList& operator=(const KWE_FontFamilyList&) = delete;

  // Takes one enumerated font: 1 when it started a new family (to be listed),
  // 0 when it joined one, -1 when it is left out (not TrueType, a vertical
  // variant, or a character set the family has already).
  int AddFont(const CQZ_String8& face, uint8_t charset, bool trueType);
  // The family of exactly that name (case-sensitive), or null.
  const KWE_FontFamily* Find(const CQZ_String8& face) const;
  int GetCount() const { return families_.GetSize(); }
  const KWE_FontFamily* GetAt(int index) const { return families_[index]; }
  void RemoveAll();

 private:
  CQZ_TypedArray<KWE_FontFamily*> families_;  // owned, in enumeration order
};

// The string id of a character set's script name (IDS_KWE_SCRIPT_OTHER for
// codes without a name of their own).
uint32_t KWE_GetScriptNameId(int charset);
