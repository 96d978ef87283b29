/*
 * Reads a ToUnicode CMap and answers which text a char code stands for, and the reverse for single
 * characters. LoadText walks the words and collects entries in pending_, and Finish sorts them
 * into map_, so lookups work only after it has run. A map value is one 32-bit number: either a
 * single UTF-16 unit, or a position in store_ marked by 0xFFFF in its low half. Codes absent from
 * the map may still be answered by a CJK collection's table.
 */
#include "pdf/font/cpdf_tounicodemap.h"

#include <algorithm>

#include "pdf/cmap/cpdf_cid2unicodemap.h"
#include "pdf/cmap/cpdf_cmapmanager.h"
#include "pdf/cmap/pdf_cmapwords.h"
#include "pdf/font/cpdf_fontglobals.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/parser/cpdf_wordparser.h"
#include "pdf/parser/pdf_syntax.h"

namespace {

constexpr uint32_t kStringMark = 0xFFFF;  // low half of a value naming a stored string

// The end of a bfrange: the low code with its last byte replaced by the
// high code's, so that one range never spans more than 256 codes.
uint32_t RangeEnd(uint32_t low, uint32_t high) { return (low & ~0xFFu) | (high & 0xFFu); }

}  // namespace

// Every four digits make one unit, and a shorter rest makes a last unit from its digits alone:
// <00660069> gives 0x0066 and 0x0069, <41> gives 0x0041. Anything but a hex digit or an opening
// bracket ends the string, and units beyond max are dropped.
int32_t PDF_HexToUnicodeString(CQZ_String8View word, char16_t* units, int32_t max) {
  int32_t count = 0;
  uint32_t unit = 0;
  int32_t digits = 0;
  for (int32_t i = 0; i < word.GetLength(); ++i) {
    const uint8_t ch = word.GetAt(i);
    if (ch == '<') continue;
    if (!PDF_IsHexDigit(ch)) break;
    unit = unit * 16 + static_cast<uint32_t>(PDF_HexDigitValue(ch));
    if (++digits < 4) continue;
    if (count == max) return count;
    units[count++] = static_cast<char16_t>(unit);
    unit = 0;
    digits = 0;
  }
  if (digits > 0 && count < max) units[count++] = static_cast<char16_t>(unit);
  return count;
}

void CPDF_ToUnicodeMap::Load(const CPDF_Stream* stream) {
  CPDF_StreamReader reader;
  reader.LoadStream(stream, false, 0, false);
  LoadText(CQZ_String8View(reader.GetData(), static_cast<int32_t>(reader.GetSize())));
}

bool CPDF_ToUnicodeMap::MakeValue(const char16_t* units, int32_t count, uint32_t* value) {
  // A lone 0xFFFF would look like the mark of a stored string, so it is stored as a string of one
  // unit.
  if (count == 1 && units[0] != kStringMark) {
    *value = units[0];
    return true;
  }
  const int32_t start = store_.GetSize();
  if (start + 1 + count > PDF_MAX_TOUNICODE_STRING_UNITS) return false;
  if (!store_.SetSize(start + 1 + count)) return false;
  // The length stands before the units. With start 10, the units 0x0066 0x0069 fill places 10 to
  // 12 as 2, 0x0066, 0x0069, and the value is 0x000AFFFF. The start has only the upper 16 bits, so
  // it must stay below 0x10000.
  store_[start] = static_cast<char16_t>(count);
  std::copy(units, units + count, store_.GetData() + start + 1);
  *value = static_cast<uint32_t>(start) << 16 | kStringMark;
  return true;
}

void CPDF_ToUnicodeMap::Add(uint32_t code, uint32_t value) {
  const int32_t count = pending_.GetSize();
  if (count >= PDF_MAX_TOUNICODE_CODES) return;
  // Grows by doubling: a map may hold up to a million codes.
  if (!pending_.SetSize(count + 1, std::max(count, 16))) return;
  // The running number records the reading order, which the sort in Finish needs to tell two
  // entries of one code apart.
  pending_[count] = Entry{code, static_cast<uint32_t>(count), value};
}

void CPDF_ToUnicodeMap::AddDestination(uint32_t code, const char16_t* units, int32_t count) {
  uint32_t value = 0;
  // An empty destination adds nothing, so the code stays open to the fallback table.
  if (count > 0 && MakeValue(units, count, &value)) Add(code, value);
}

// A map that names a CJK collection's Unicode CMap uses the collection's
// CID-to-Unicode table for codes it lacks.
void CPDF_ToUnicodeMap::SetFallback(CQZ_String8View word) {
  const char* const collections[] = {"/Adobe-GB1-UCS2", "/Adobe-CNS1-UCS2", "/Adobe-Japan1-UCS2",
                                     "/Adobe-Korea1-UCS2"};
  for (int32_t i = 0; i < 4; ++i) {
    if (word != CQZ_String8View(collections[i])) continue;
    if (CPDF_CMapManager* manager = PDF_GetCMapManager()) {
      // The array order matches the charset numbers from 1, so Adobe-Japan1 at index 2 asks for
      // charset 3.
      fallback_ = manager->GetCID2UnicodeMap(i + 1, false);
    }
    return;
  }
}

void CPDF_ToUnicodeMap::LoadText(CQZ_String8View text) {
  CPDF_WordParser parser(text);
  char16_t units[PDF_MAX_TOUNICODE_DESTINATION_UNITS];
  for (CQZ_String8View word = parser.GetWord(); !word.IsEmpty(); word = parser.GetWord()) {
    if (word.GetAt(0) == '/') {
      SetFallback(word);
    } else if (word == "beginbfchar") {
      for (;;) {
        const CQZ_String8View source = parser.GetWord();
        if (source.IsEmpty() || source == "endbfchar") break;
        const CQZ_String8View destination = parser.GetWord();
        // A source code without a partner before the closing word is dropped, and the section ends
        // there.
        if (destination.IsEmpty() || destination == "endbfchar") break;
        const int32_t count =
            PDF_HexToUnicodeString(destination, units, PDF_MAX_TOUNICODE_DESTINATION_UNITS);
        AddDestination(PDF_CMapStringToCode(source), units, count);
      }
    } else if (word == "beginbfrange") {
      for (;;) {
        const CQZ_String8View low_word = parser.GetWord();
        if (low_word.IsEmpty() || low_word == "endbfrange") break;
        const CQZ_String8View high_word = parser.GetWord();
        const CQZ_String8View destination = parser.GetWord();
        if (high_word.IsEmpty() || destination.IsEmpty()) break;
        const uint32_t low = PDF_CMapStringToCode(low_word);
        const uint32_t end = RangeEnd(low, PDF_CMapStringToCode(high_word));
        if (destination == "[") {
          // One destination per code up to the closing bracket.
          uint32_t code = low;
          for (CQZ_String8View item = parser.GetWord(); !item.IsEmpty() && item != "]";
               item = parser.GetWord()) {
            // Surplus items are still read, so that the parser reaches the bracket and the next
            // range starts at the right word.
            if (code > end) continue;
            const int32_t count =
                PDF_HexToUnicodeString(item, units, PDF_MAX_TOUNICODE_DESTINATION_UNITS);
            // The code advances even when the item is empty, which keeps later items on their own
            // codes.
            AddDestination(code++, units, count);
          }
          continue;
        }
        // Consecutive text: the last unit of the destination counts up.
        const int32_t count =
            PDF_HexToUnicodeString(destination, units, PDF_MAX_TOUNICODE_DESTINATION_UNITS);
        if (count == 0) continue;
        // Kept apart because the loop overwrites this unit: <0003> <0005> <0041> maps 3, 4 and 5
        // to 0x0041, 0x0042 and 0x0043.
        const char16_t first_last = units[count - 1];
        for (uint32_t code = low; code <= end; ++code) {
          const uint32_t last = first_last + (code - low);
          // The count does not carry into the unit before; codes past 0xFFFF get no entry.
          if (last > 0xFFFF) break;
          units[count - 1] = static_cast<char16_t>(last);
          AddDestination(code, units, count);
        }
      }
    }
  }
  Finish();
}

// Sorts what was read by code, the later of two entries of a code winning,
// and fills the map in ascending order so that every insertion appends.
void CPDF_ToUnicodeMap::Finish() {
  Entry* entries = pending_.GetData();
  const int32_t count = pending_.GetSize();
  std::sort(entries, entries + count, [](const Entry& a, const Entry& b) {
    return a.code != b.code ? a.code < b.code : a.order < b.order;
  });
  map_.EstimateSize(count * static_cast<int32_t>(2 * sizeof(uint32_t)));
  for (int32_t i = 0; i < count; ++i) {
    // Only the last entry of a run with the same code is inserted, which is the one read latest.
    if (i + 1 < count && entries[i + 1].code == entries[i].code) continue;
    if (!map_.SetAt(entries[i].code, entries[i].value)) break;
  }
  pending_.SetSize(0);
}

CQZ_String16 CPDF_ToUnicodeMap::Lookup(uint32_t code) const {
  uint32_t value = 0;
  // A code found in the map never reaches the fallback, even if its value is 0 and the result is
  // empty.
  if (!map_.Lookup(code, value)) {
    const char16_t unicode = fallback_ ? fallback_->Lookup(code) : 0;
    return unicode ? CQZ_String16(unicode) : CQZ_String16();
  }
  if ((value & 0xFFFF) != kStringMark) {
    return value == 0 ? CQZ_String16() : CQZ_String16(static_cast<char16_t>(value));
  }
  const int32_t start = static_cast<int32_t>(value >> 16);
  // The start and then the stored length are checked against the store before any unit is read.
  if (start >= store_.GetSize()) return CQZ_String16();
  const int32_t count = store_[start];
  if (count > store_.GetSize() - start - 1) return CQZ_String16();
  return CQZ_String16(store_.GetData() + start + 1, count);
}

bool CPDF_ToUnicodeMap::ReverseLookup(char16_t unicode, uint32_t* code) const {
  // The first stored string has start 0 and thus the value 0x0000FFFF, which a search for 0xFFFF
  // would match by mistake. Longer strings and the fallback table are not searched.
  if (unicode == kStringMark) return false;
  for (int32_t position = map_.GetStartPosition(); position != 0;) {
    uint32_t key = 0;
    uint32_t value = 0;
    map_.GetNextAssoc(position, key, value);
    if (value == unicode) {
      *code = key;
      return true;
    }
  }
  return false;
}
