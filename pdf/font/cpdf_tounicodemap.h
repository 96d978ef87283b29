// The ToUnicode map of a font: char codes to the text they stand for, read
// from the font's ToUnicode CMap stream.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_sortedpairarray.h"
#include "base/cqz_string16.h"
#include "base/cqz_string8view.h"

class CPDF_CID2UnicodeMap;
class CPDF_Stream;

// Codes a map holds at most. Fonts have at most 65,536 glyphs and real maps
// a few thousand codes; the cap keeps a stream of endless ranges (each up to
// 256 codes) from taking unbounded memory.
constexpr int32_t PDF_MAX_TOUNICODE_CODES = 1 << 20;
// UTF-16 units the string store holds at most (counts included): a stored
// string is named by its start in the high 16 bits of a value.
constexpr int32_t PDF_MAX_TOUNICODE_STRING_UNITS = 0xFFFF;
// Units one destination keeps at most; ligatures and decomposed letters
// take a few, anything longer is no character.
constexpr int32_t PDF_MAX_TOUNICODE_DESTINATION_UNITS = 64;

class CPDF_ToUnicodeMap : public CQZ_Allocated {
 public:
  CPDF_ToUnicodeMap() = default;

  // Reads the decoded data of the stream (bfchar and bfrange sections).
  void Load(const CPDF_Stream* stream);
  // Reads CMap text; for tests and for Load.
  void LoadText(CQZ_String8View text);

  // The text of a code: its own entry, else the character of the code as a
  // CID of the collection the map names; empty when there is none.
  CQZ_String16 Lookup(uint32_t code) const;
  // The first code (in code order) that maps to the single unit unicode.
  bool ReverseLookup(char16_t unicode, uint32_t* code) const;

 private:
  struct Entry {
    uint32_t code;
    uint32_t order;  // position in the stream: of two entries of a code the later wins
    uint32_t value;
  };

  // A value for a destination: one unit directly, several as a stored
  // string; false when the string store is full.
  bool MakeValue(const char16_t* units, int32_t count, uint32_t* value);
  void Add(uint32_t code, uint32_t value);
  void AddDestination(uint32_t code, const char16_t* units, int32_t count);
  void Finish();

  void SetFallback(CQZ_String8View word);

  CQZ_SortedPairArray map_;                  // code -> value
  CQZ_TypedArray<char16_t> store_;           // count, then units, per string
  CQZ_TypedArray<Entry> pending_;            // while loading
  CPDF_CID2UnicodeMap* fallback_ = nullptr;  // the CMap manager's
};

// The UTF-16 units of a hexadecimal destination: every four digits make one
// unit (a shorter last group is one unit of its value); at most max units.
int32_t PDF_HexToUnicodeString(CQZ_String8View word, char16_t* units, int32_t max);
