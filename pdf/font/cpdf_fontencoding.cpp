/*
 * Settles which character each of the 256 codes of a simple font stands for, and writes that
 * choice back as a PDF object. PDF_LoadFontEncoding reads an Encoding entry into a base encoding
 * id and, when the entry has Differences, a table of names by code. CPDF_FontEncoding holds the
 * Unicode values themselves, with 0 for a code without a character. Realize goes the other way,
 * comparing those values with the predefined tables and falling back to a list of differences from
 * WinAnsi.
 */
#include "pdf/font/cpdf_fontencoding.h"

#include "pdf/font/pdf_encodings.h"
#include "pdf/font/pdf_glyphnames.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"

namespace {

constexpr uint32_t kSymbolicFlag = 4;

bool EqualsTable(const uint16_t* unicodes, int32_t id) {
  const uint16_t* table = PDF_GetEncodingTable(id);
  for (int32_t code = 0; code < 256; ++code) {
    if (unicodes[code] != table[code]) return false;
  }
  return true;
}

// The name a Differences entry gives a value: its glyph-list name, else
// the uniXXXX form that reads back as the same value.
CQZ_String8 DifferenceName(uint16_t unicode) {
  if (unicode == 0) return CQZ_String8(".notdef");
  CQZ_String8 name = PDF_GlyphNameFromUnicode(unicode);
  // Four digits with leading zeros: a value 0xE001 without a listed name becomes uniE001.
  if (name.IsEmpty()) name.Format("uni%04X", unicode);
  return name;
}

bool IsStandardSymbolOrDingbats(int32_t id) {
  return id == PDF_ENCODING_ADOBE_SYMBOL || id == PDF_ENCODING_ZAPFDINGBATS;
}

// A number sets the current code and each name takes it and moves on by one, so [65 /B /C 200 /D]
// fills codes 65, 66 and 200. The caller owns the result.
CPDF_GlyphNames* ReadDifferences(const CPDF_Array* array) {
  CPDF_GlyphNames* names = new CPDF_GlyphNames;
  if (!names) return nullptr;
  bool numbered = false;  // names before the first number are ignored
  int32_t code = 0;
  for (int32_t i = 0; i < array->GetCount(); ++i) {
    const CPDF_Object* element = array->GetElementValue(i);
    if (!element) continue;
    if (element->GetType() == PDF_OBJECT_NUMBER) {
      code = element->GetInteger();
      numbered = true;
    } else if (element->GetType() == PDF_OBJECT_NAME && numbered && code < 256) {
      // A negative code stores nothing but still counts up: after -1 the first name is dropped and
      // the second goes to code 0.
      if (code >= 0) names->names[code] = element->GetString();
      ++code;
    }
  }
  return names;
}

}  // namespace

void CPDF_FontEncoding::LoadPredefined(int32_t id) {
  const uint16_t* table = PDF_GetEncodingTable(id);
  for (int32_t code = 0; code < 256; ++code) unicodes_[code] = table ? table[code] : 0;
}

bool CPDF_FontEncoding::IsIdentical(const CPDF_FontEncoding& other) const {
  for (int32_t code = 0; code < 256; ++code) {
    if (unicodes_[code] != other.unicodes_[code]) return false;
  }
  return true;
}

// The comparison is in 32 bits, so a value above 0xFFFF finds nothing. Searching for 0 gives the
// first code without a character.
int32_t CPDF_FontEncoding::CharCodeFromUnicode(uint32_t unicode) const {
  for (int32_t code = 0; code < 256; ++code) {
    if (unicodes_[code] == unicode) return code;
  }
  return -1;
}

CPDF_Object* CPDF_FontEncoding::Realize() const {
  if (EqualsTable(unicodes_, PDF_ENCODING_WINANSI)) return new CPDF_Name("WinAnsiEncoding");
  if (EqualsTable(unicodes_, PDF_ENCODING_MACROMAN)) return new CPDF_Name("MacRomanEncoding");
  if (EqualsTable(unicodes_, PDF_ENCODING_MACEXPERT)) return new CPDF_Name("MacExpertEncoding");
  if (EqualsTable(unicodes_, PDF_ENCODING_STANDARD) ||
      EqualsTable(unicodes_, PDF_ENCODING_ADOBE_SYMBOL)) {
    return nullptr;
  }
  const uint16_t* winansi = PDF_GetEncodingTable(PDF_ENCODING_WINANSI);
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  CPDF_Array* differences = new CPDF_Array;
  if (!dict || !differences) {
    if (dict) dict->Release();
    if (differences) differences->Release();
    return nullptr;
  }
  for (int32_t code = 0; code < 256; ++code) {
    // Each differing code gets its own number and name, even in a run: if code 65 holds 0x0042
    // instead of 0x0041, the array gains 65 /B.
    if (unicodes_[code] == winansi[code]) continue;
    differences->AddInteger(code);
    differences->AddName(DifferenceName(unicodes_[code]));
  }
  dict->SetAtName("BaseEncoding", "WinAnsiEncoding");
  dict->SetAt("Differences", differences);
  return dict;
}

void PDF_LoadFontEncoding(const CPDF_Object* encoding, const CQZ_String8& base_font,
                          uint32_t font_flags, bool embedded, bool truetype, int32_t* base_id,
                          CPDF_GlyphNames** differences) {
  const CPDF_Object* direct = encoding ? encoding->GetDirect() : nullptr;
  if (!direct) {
    if (truetype && base_font.Equal("Symbol")) *base_id = PDF_ENCODING_MS_SYMBOL;
    return;
  }
  if (direct->GetType() == PDF_OBJECT_NAME) {
    // A base encoding already set to Symbol or ZapfDingbats outranks the name in the entry; the
    // dictionary case below keeps it too, but still reads its Differences.
    if (IsStandardSymbolOrDingbats(*base_id)) return;
    if ((font_flags & kSymbolicFlag) && truetype && base_font.Equal("Symbol")) return;
    PDF_EncodingIdFromName(direct->GetString(), base_id);
    return;
  }
  if (direct->GetType() != PDF_OBJECT_DICTIONARY) return;
  const CPDF_Dictionary* dict = direct->GetDict();
  if (!IsStandardSymbolOrDingbats(*base_id)) {
    PDF_EncodingIdFromName(dict->GetString("BaseEncoding"), base_id);
    // Only an embedded font that is not TrueType may stay on its built-in encoding here; the
    // others need a table for the codes that Differences leaves out.
    if ((!embedded || truetype) && *base_id == PDF_ENCODING_BUILTIN) {
      *base_id = PDF_ENCODING_STANDARD;
    }
  }
  const CPDF_Array* array = dict->GetArray("Differences");
  if (!array) return;
  // The caller's earlier table is freed first, since the pointer to it is overwritten next.
  delete *differences;
  *differences = ReadDifferences(array);
}
