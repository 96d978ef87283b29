/*
 * Gives the interactive form fonts its fields can name. Lookups scan the Font entries of the
 * form's DR by charset, by dictionary or by base font name; when they fail, a standard font or an
 * installed one is added to the document and entered in DR under a free alias.
 * PDF_InitInteractiveForm and PDF_AddFormFont call each other, which ends because the new form
 * dictionary is stored in the caller's pointer before any font is added. That pointer is passed by
 * reference for this reason, so callers must go on with the updated value.
 */
#include "pdfwrite/pdf_formfonts.h"

#include "base/iqz_os.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_fontencoding.h"
#include "pdf/font/pdf_encodings.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdfwrite/pdf_documentfonts.h"
#include "render/font/cqz_substfont.h"
#include "render/font/qz_fontnames.h"

namespace {

constexpr const char* kDefaultFormFont = "Helvetica";
// Aliases start with this many characters of the font name: Helvetica is entered as "Helv" if that
// is free.
constexpr int32_t kFormFontAliasLength = 4;

// The CJK face tried first for a charset; null for the others.
const char* NativeCJKFace(int32_t charset) {
  switch (charset) {
    case QZ_CHARSET_SHIFTJIS:
      return "MS Mincho";
    case QZ_CHARSET_GB2312:
      return "SimSun";
    case QZ_CHARSET_CHINESEBIG5:
      return "MingLiU";
    default:
      return nullptr;
  }
}

// Names are compared without blanks because added fonts lose theirs: the face "MS Mincho" must
// match the BaseFont "MSMincho".
CQZ_String8 WithoutBlanks(CQZ_String8View text) {
  CQZ_String8 result(text);
  result.Remove(' ');
  return result;
}

// Borrowed; null when the form, its DR or the Font dictionary is absent, which the scan treats as
// no fonts.
CPDF_Dictionary* FormFontDict(CPDF_Dictionary* acroform) {
  CPDF_Dictionary* resources = acroform ? acroform->GetDict("DR") : nullptr;
  return resources ? resources->GetDict("Font") : nullptr;
}

// Visits the DR "Font" entries whose value is a font dictionary until the
// visitor returns true; false when none did.
template <typename Visitor>
bool ForEachFormFont(CPDF_Dictionary* acroform, Visitor visit) {
  CPDF_Dictionary* fonts = FormFontDict(acroform);
  int32_t position = fonts ? fonts->GetStartPosition() : 0;
  while (position) {
    CQZ_String8 key;
    // Advances position, which becomes 0 after the last entry and ends the loop.
    CPDF_Object* value = fonts->GetNextElement(position, key);
    CPDF_Dictionary* dict = value ? value->GetDict() : nullptr;
    if (dict && dict->GetString("Type").Equal("Font") && visit(key, dict)) return true;
  }
  return false;
}

// "/alias 0 Tf": the font at the automatic size, its name escaped so that
// no name taken from a document can add operators.
CQZ_String8 FontOperator(const CQZ_String8& alias) {
  CQZ_String8 text("/");
  text += PDF_NameEncode(alias);
  text += " 0 Tf";
  return text;
}

// The default appearance text of a form whose DR holds no font to name
// yet: its Helvetica, added when missing; empty when none can be had.
CQZ_String8 DefaultFontOperator(CPDF_Dictionary*& acroform, CPDF_Document* document) {
  CPDF_Font* font = nullptr;
  CQZ_String8 alias;
  // On success this fills both font and alias. Otherwise alias is still empty when PDF_AddFormFont
  // gets it, so the new entry is named after the font.
  if (!PDF_FindFormFontByName(acroform, document, kDefaultFormFont, &font, &alias)) {
    font = PDF_AddFormStandardFont(document, kDefaultFormFont);
    PDF_AddFormFont(acroform, document, font, &alias);
  }
  // A font that could not be entered in DR leaves alias empty, and an operator without a name
  // would be useless.
  if (!font || alias.IsEmpty()) return CQZ_String8();
  return FontOperator(alias);
}

}  // namespace

int32_t PDF_GetSystemCharset() { return QZ_AnsiCodePageToCharset(QZ_GetAnsiCodePage()); }

// The request is both input and output: callers read the matching font's details back from it.
bool PDF_FindTrueTypeFont(QZ_SystemFontRequest* description) {
  return description && QZ_GetFontMetricsSource()->FindTrueTypeFont(description);
}

// found is written only on success, so a failed lookup leaves the caller's value alone.
bool PDF_LookupFontByCharset(uint8_t charset, uint8_t pitch_family, const char* face_name,
                             QZ_SystemFontRequest* found) {
  QZ_SystemFontRequest description{CQZ_String8(face_name), 0, false, charset, pitch_family};
  if (!PDF_FindTrueTypeFont(&description)) return false;
  if (found) *found = description;
  return true;
}

CQZ_String8 PDF_GetNativeFontName(int32_t charset, QZ_SystemFontRequest* found) {
  // Returns without writing found, as a standard font needs no installed one; callers must check
  // for this name before using the description.
  if (charset == QZ_CHARSET_ANSI) return kDefaultFormFont;
  const char* const faces[] = {NativeCJKFace(charset), "Arial Unicode MS", "Microsoft Sans Serif"};
  const uint8_t wanted = static_cast<uint8_t>(charset);
  QZ_SystemFontRequest description;
  bool matched = false;
  for (const char* face : faces) {
    // A null face is skipped, since a request without a face is the last resort below. Tried here,
    // it could win over the named faces that follow.
    if (face && (matched = PDF_LookupFontByCharset(wanted, 0, face, &description))) break;
  }
  // No preferred face is installed, so a font of the charset is asked for without naming a face.
  if (!matched && !PDF_LookupFontByCharset(wanted, 0, nullptr, &description)) {
    return CQZ_String8();
  }
  if (found) *found = description;
  return description.face_name;
}

CPDF_Font* PDF_AddFormStandardFont(CPDF_Document* document, CQZ_String8View name) {
  if (!document || name.IsEmpty()) return nullptr;
  // ZapfDingbats has its own built-in encoding, and the Latin names of WinAnsi would not reach its
  // glyphs.
  if (name == "ZapfDingbats") return PDF_AddStandardFont(document, name, nullptr);
  CPDF_FontEncoding winansi;
  winansi.LoadPredefined(PDF_ENCODING_WINANSI);
  return PDF_AddStandardFont(document, name, &winansi);
}

CPDF_Font* PDF_AddNativeFont(int32_t charset, CPDF_Document* document) {
  if (!document) return nullptr;
  QZ_SystemFontRequest description;
  const CQZ_String8 name = PDF_GetNativeFontName(charset, &description);
  if (name.IsEmpty()) return nullptr;
  // This test must come first: for the ANSI charset the description was never filled in and cannot
  // be measured.
  if (name.Equal(kDefaultFormFont)) return PDF_AddFormStandardFont(document, name.AsView());
  return PDF_AddWindowsFont(document, description, false, true);
}

CPDF_Font* PDF_AddSystemNativeFont(CPDF_Document* document) {
  return PDF_AddNativeFont(PDF_GetSystemCharset(), document);
}

// Creates what is absent and keeps what exists: a form dictionary if there is none, fonts if DR is
// missing, and a DA if there is none. Without a document root it does nothing, and acroform may
// stay null.
void PDF_InitInteractiveForm(CPDF_Dictionary*& acroform, CPDF_Document* document) {
  CPDF_Dictionary* root = document ? document->GetRoot() : nullptr;
  if (!root) return;
  if (!acroform) {
    acroform = new CPDF_Dictionary;
    root->SetAtReference("AcroForm", document->GetStore(),
                         document->GetStore()->AddIndirectObject(acroform));
  }
  CQZ_String8 appearance;
  if (!acroform->KeyExist("DR")) {
    const int32_t charset = PDF_GetSystemCharset();
    CQZ_String8 alias;
    CPDF_Font* font = PDF_AddFormStandardFont(document, kDefaultFormFont);
    PDF_AddFormFont(acroform, document, font, &alias);
    // A second font is added only on a non-ANSI system, when Helvetica could not be had or the
    // charset's native font is a different one.
    if (charset != QZ_CHARSET_ANSI &&
        (!font || !PDF_GetNativeFontName(charset, nullptr).Equal(kDefaultFormFont))) {
      font = PDF_AddSystemNativeFont(document);
      if (font) {
        // PDF_AddFormFont takes a non-empty alias as the wished name, so Helvetica's alias must be
        // cleared or the native font would be named after it.
        alias = CQZ_String8();
        PDF_AddFormFont(acroform, document, font, &alias);
      }
    }
    // If the native font failed, font is null here although Helvetica may already be in DR. The
    // text then stays empty and DefaultFontOperator finds Helvetica by name.
    if (font && !alias.IsEmpty()) appearance = FontOperator(alias);
  }
  if (acroform->KeyExist("DA")) return;
  // A DA without Tf gives no field a font to be drawn in: a form whose DR
  // existed gets its Helvetica named too.
  if (appearance.IsEmpty()) appearance = DefaultFontOperator(acroform, document);
  if (!appearance.IsEmpty()) appearance += ' ';
  // Black fill follows the font, as in "/Helv 0 Tf 0 g"; without a font the text is just "0 g".
  appearance += "0 g";
  acroform->SetAtString("DA", appearance);
}

// Loads each candidate font in turn and compares the charset of its substitute font. A font
// without a substitute has no charset to compare and is passed over.
CPDF_Font* PDF_FindFormFontByCharset(CPDF_Dictionary* acroform, CPDF_Document* document,
                                     int32_t charset, CQZ_String8* alias) {
  CPDF_Font* found = nullptr;
  if (!document) return nullptr;
  ForEachFormFont(acroform, [&](const CQZ_String8& key, CPDF_Dictionary* dict) {
    CPDF_Font* font = document->LoadFont(dict);
    const CQZ_SubstFont* subst = font ? font->GetFont()->GetSubstFont() : nullptr;
    if (!subst || subst->charset != charset) return false;
    found = font;
    if (alias) *alias = key;
    return true;
  });
  return found;
}

// Compares dictionary addresses, so a different dictionary describing the same font does not
// match.
bool PDF_FindFormFontAlias(CPDF_Dictionary* acroform, CPDF_Font* font, CQZ_String8* alias) {
  if (!font) return false;
  return ForEachFormFont(acroform, [&](const CQZ_String8& key, CPDF_Dictionary* dict) {
    if (dict != font->GetFontDict()) return false;
    if (alias) *alias = key;
    return true;
  });
}

// The first match wins. font and alias are both optional and are written only when a match is
// found.
bool PDF_FindFormFontByName(CPDF_Dictionary* acroform, CPDF_Document* document,
                            CQZ_String8View name, CPDF_Font** font, CQZ_String8* alias) {
  if (!document) return false;
  const CQZ_String8 wanted = WithoutBlanks(name);
  return ForEachFormFont(acroform, [&](const CQZ_String8& key, CPDF_Dictionary* dict) {
    CPDF_Font* loaded = document->LoadFont(dict);
    if (!loaded || !WithoutBlanks(loaded->GetBaseFont().AsView()).Equal(wanted.AsView())) {
      return false;
    }
    if (font) *font = loaded;
    if (alias) *alias = key;
    return true;
  });
}

// alias works both ways: on entry a non-empty value is the wished name, on return it is the name
// in DR. It is left alone when nothing could be entered.
void PDF_AddFormFont(CPDF_Dictionary*& acroform, CPDF_Document* document, CPDF_Font* font,
                     CQZ_String8* alias) {
  // The DR entry is a reference, so the font's dictionary must already be an indirect object.
  if (!font || !document || !font->GetFontDict() || !font->GetFontDict()->GetObjNum()) return;
  if (!acroform) PDF_InitInteractiveForm(acroform, document);
  if (!acroform) return;
  CQZ_String8 key;
  // A font already in DR keeps its present name, even if another was wished for, so repeated calls
  // add no second entry.
  if (PDF_FindFormFontAlias(acroform, font, &key)) {
    if (alias) *alias = key;
    return;
  }
  CPDF_Dictionary* resources = acroform->GetDict("DR");
  if (!resources) {
    resources = new CPDF_Dictionary;
    acroform->SetAt("DR", resources);
  }
  CPDF_Dictionary* fonts = resources->GetDict("Font");
  if (!fonts) {
    fonts = new CPDF_Dictionary;
    resources->SetAt("Font", fonts);
  }
  const CQZ_String8 wished = alias && !alias->IsEmpty() ? *alias : font->GetBaseFont();
  key = PDF_GenerateResourceName(resources, "Font", kFormFontAliasLength,
                                 WithoutBlanks(wished.AsView()).AsView());
  fonts->SetAtReference(key.AsView(), document->GetStore(), font->GetFontDict()->GetObjNum());
  if (alias) *alias = key;
}

// Tries the cheapest source first: a DR font of the charset, then a DR font with the native font's
// name, and only then a new font. If the form could not be created, the two searches find nothing,
// and the font is still returned but with an empty alias.
CPDF_Font* PDF_GetFormFontForCharset(CPDF_Dictionary*& acroform, CPDF_Document* document,
                                     int32_t charset, CQZ_String8* alias) {
  if (!document) return nullptr;
  if (!acroform) PDF_InitInteractiveForm(acroform, document);
  if (CPDF_Font* font = PDF_FindFormFontByCharset(acroform, document, charset, alias)) return font;
  const CQZ_String8 name = PDF_GetNativeFontName(charset, nullptr);
  CPDF_Font* font = nullptr;
  if (!name.IsEmpty() && PDF_FindFormFontByName(acroform, document, name.AsView(), &font, alias)) {
    return font;
  }
  font = PDF_AddNativeFont(charset, document);
  CQZ_String8 added;  // named after the font
  if (font) PDF_AddFormFont(acroform, document, font, &added);
  // alias is output only here; whatever the caller put in it is not used as the wished name.
  if (font && alias) *alias = added;
  return font;
}

CPDF_Font* PDF_GetFormFontForSystemCharset(CPDF_Dictionary*& acroform, CPDF_Document* document,
                                           CQZ_String8* alias) {
  return PDF_GetFormFontForCharset(acroform, document, PDF_GetSystemCharset(), alias);
}

// Returns a name that is not yet a key of the category, built from base or from a stem chosen by
// category. It only proposes the name and does not reserve it, so the caller must add its entry
// before asking for another.
CQZ_String8 PDF_GenerateResourceName(const CPDF_Dictionary* resources, CQZ_String8View category,
                                     int32_t min_length, CQZ_String8View base) {
  CQZ_String8 stem(base);
  if (stem.IsEmpty()) {
    if (category == "ExtGState") {
      stem = "GS";
    } else if (category == "ColorSpace") {
      stem = "CS";
    } else if (category == "Font") {
      stem = "ZiTi";
    } else {
      stem = "Res";
    }
  }
  CQZ_String8 name;
  int32_t position = 0;
  if (min_length >= 1) {
    // The name gets exactly min_length characters, with digits for those the stem lacks: "GS" with
    // length 4 becomes "GS23", from positions 2 and 3.
    for (; position < min_length; ++position) {
      name += position < stem.GetLength() ? static_cast<char>(stem[position])
                                          : static_cast<char>('0' + position % 10);
    }
  } else {
    name = stem;
    position = stem.GetLength();
  }
  const CPDF_Dictionary* entries = resources ? resources->GetDict(category) : nullptr;
  if (!entries) return name;
  // Each pass makes the name one character longer, so it must leave the finite set of taken keys.
  // With min_length 0 and "Res" taken, the next tries are "Res3" and "Res34".
  while (entries->KeyExist(name.AsView())) {
    if (position < stem.GetLength()) {
      name += static_cast<char>(stem[position]);
      position += 2;
    } else {
      name += static_cast<char>('0' + position % 10);
      position += 1;
    }
  }
  return name;
}
