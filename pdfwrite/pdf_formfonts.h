// The fonts of an interactive form: the default resources ("DR") and
// default appearance ("DA") of a form made when a document has none, the
// fonts of the DR found by charset, name or dictionary and added to it, the
// font of the system's code page, and unique resource names.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"
#include "base/iqz_fontmetricssource.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Font;

// The Windows charset of the system's ANSI code page (ANSI for code pages
// without one).
int32_t PDF_GetSystemCharset();

// The first installed TrueType face (not a vertical "@" face) of the
// description's charset and face name; it replaces the description. False,
// and the description unchanged, when there is none.
bool PDF_FindTrueTypeFont(QZ_SystemFontRequest* description);
// PDF_FindTrueTypeFont for a description of only the charset, pitch and
// family and face name (null for any); found receives the face found.
bool PDF_LookupFontByCharset(uint8_t charset, uint8_t pitch_family, const char* face_name,
                             QZ_SystemFontRequest* found);
// "Helvetica" for the ANSI charset; otherwise the face name of the first
// installed font of the charset among its CJK face, "Arial Unicode MS",
// "Microsoft Sans Serif" and any face, with its description in found when
// asked; empty when the charset has no TrueType font.
CQZ_String8 PDF_GetNativeFontName(int32_t charset, QZ_SystemFontRequest* found);

// Fonts added to the document for a form (borrowed, null when none):
// a standard font (ZapfDingbats with its own encoding, any other with
// WinAnsiEncoding), the native font of a charset, and that of the system.
CPDF_Font* PDF_AddFormStandardFont(CPDF_Document* document, CQZ_String8View name);
CPDF_Font* PDF_AddNativeFont(int32_t charset, CPDF_Document* document);
CPDF_Font* PDF_AddSystemNativeFont(CPDF_Document* document);

// Gives the document an interactive form when it has none (acroform then
// points at it), a DR with Helvetica and the system's native font when the
// form has none, and a "DA" that selects a DR font at size 0 (automatic)
// with black text when the form has no DA.
void PDF_InitInteractiveForm(CPDF_Dictionary*& acroform, CPDF_Document* document);

// The first DR font (loaded through the document) drawn through a
// substitute face of the charset, with its key in alias; null when none.
CPDF_Font* PDF_FindFormFontByCharset(CPDF_Dictionary* acroform, CPDF_Document* document,
                                     int32_t charset, CQZ_String8* alias);
// The key of the first DR font entry whose dictionary is the font's own.
bool PDF_FindFormFontAlias(CPDF_Dictionary* acroform, CPDF_Font* font, CQZ_String8* alias);
// The first DR font whose base font name, blanks removed, is the name
// (blanks removed), with its key.
bool PDF_FindFormFontByName(CPDF_Dictionary* acroform, CPDF_Document* document,
                            CQZ_String8View name, CPDF_Font** font, CQZ_String8* alias);
// Registers the font in the DR (the form made when missing) unless it is
// there already; alias, when not empty, is the wished key (else the base
// font name) and receives the key used.
void PDF_AddFormFont(CPDF_Dictionary*& acroform, CPDF_Document* document, CPDF_Font* font,
                     CQZ_String8* alias);
// The DR font of the charset: one of that charset, else one of its native
// font's name, else its native font added to the document and the DR.
CPDF_Font* PDF_GetFormFontForCharset(CPDF_Dictionary*& acroform, CPDF_Document* document,
                                     int32_t charset, CQZ_String8* alias);
CPDF_Font* PDF_GetFormFontForSystemCharset(CPDF_Dictionary*& acroform, CPDF_Document* document,
                                           CQZ_String8* alias);

// A key for a new entry of the resources' category: base (or a default of
// the category when empty) cut or padded with digits to min_length, then
// lengthened until no entry of the category has it.
CQZ_String8 PDF_GenerateResourceName(const CPDF_Dictionary* resources, CQZ_String8View category,
                                     int32_t min_length, CQZ_String8View base);
