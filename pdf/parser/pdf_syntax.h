// Pieces of PDF syntax shared by readers and writers: "#xx" escapes in names,
// string syntax, and the text form of any object.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"
#include "base/cqz_textbuilder.h"

class CPDF_Object;

// Each "#" followed by two more bytes stands for the byte of those two hex
// digits (a non-hex digit counts as 0); a "#" among the last two bytes stays.
CQZ_String8 PDF_NameDecode(CQZ_String8View bytes);
// Decodes only when the string holds "#"; otherwise shares its buffer.
CQZ_String8 PDF_NameDecode(const CQZ_String8& bytes);
// 0 to 15 for 0-9, a-f and A-F; 0 for any other byte.
int PDF_HexDigitValue(uint8_t ch);
inline bool PDF_IsHexDigit(uint8_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}
// Escapes every byte a name cannot hold as it stands (controls, space,
// 0x7F and above, delimiters, "#"); NUL, which no name can hold, is dropped.
CQZ_String8 PDF_NameEncode(const CQZ_String8& name);
// "<" hex ">" or "(" literal ")" with LF, CR, parentheses and backslash escaped.
CQZ_String8 PDF_EncodeString(const CQZ_String8& bytes, bool hex);
// Appends the object's PDF text; indirect objects inside containers are
// written as references. Nesting beyond the object depth limit writes null.
CQZ_TextBuilder& PDF_SerializeObject(CQZ_TextBuilder& buffer, const CPDF_Object* object);
