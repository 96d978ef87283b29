/*
 * Finds system fonts through a lookup and measures their programs with FreeType, scaling font
 * units to 1000 per em. CreateMeasuredFont wraps the matched font in an object that owns it, and
 * hands that out only after Open has succeeded, because the measuring methods use face_ unchecked.
 * FindTrueTypeFont first picks a family by enumeration, then opens it the same way to learn its
 * weight, slant and pitch.
 */
#include "render/font/cqz_fontfilemetrics.h"

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "base/cqz_string16.h"
#include "base/iqz_os.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/qz_fontnames.h"
#include "render/font/qz_systemfontdata.h"

namespace {

// Units of the em the metrics are reported in.
constexpr double kEmUnits = 1000.0;
constexpr uint32_t kSymbolCharBase = 0xF000;  // symbol fonts map byte c to U+F000 + c
// Used for charsets whose code page comes back as 0.
constexpr uint32_t kDefaultCodePage = 1252;

// PANOSE family kinds and serif styles that decide the family bits.
constexpr uint8_t kPanoseTextDisplay = 2;
constexpr uint8_t kPanoseScript = 3;
constexpr uint8_t kPanoseFirstSerif = 2;
constexpr uint8_t kPanoseLastSerif = 10;
constexpr uint8_t kPanoseFirstSans = 11;
constexpr uint8_t kPanoseLastSans = 13;

// A system font with its program opened by a FreeType library of its own.
class CQZ_FileMeasuredFont : public IQZ_MeasuredFont, public CQZ_Allocated {
 public:
  // Owns the font from here on, so deleting this object after a failed Open deletes the font too.
  explicit CQZ_FileMeasuredFont(IQZ_SystemFont* font) : font_(font) {}
  ~CQZ_FileMeasuredFont() override {
    // The order matters: the face belongs to the library, a memory face reads from data_ without
    // copying it, and a streamed face reads through font_. Each must go before what it depends on.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
    QZ_Free(data_);
    delete font_;
  }
  CQZ_FileMeasuredFont(const CQZ_FileMeasuredFont&) = delete;
  CQZ_FileMeasuredFont& operator=(const CQZ_FileMeasuredFont&) = delete;

  // Opens the program, read whole or (when large) on demand; false when it
  // cannot.
  bool Open() {
    // On failure, whatever was opened so far stays in the members for the destructor to release.
    uint32_t table = 0;
    int64_t size = 0;
    int32_t face_index = 0;
    if (!QZ_LocateSystemFontProgram(font_, &table, &size, &face_index) ||
        FT_Init_FreeType(&library_) != 0)
      return false;
    if (size > QZ_STREAMED_FONT_BYTES) {
      // data_ stays null on this path; the face reads through font_ for as long as it lives.
      face_ = QZ_OpenStreamedFace(library_, font_, table, size, face_index);
      return face_ != nullptr;
    }
    data_ = QZ_ReadFontTable(font_, table, size);
    return data_ &&
           FT_New_Memory_Face(library_, data_, static_cast<FT_Long>(size), face_index, &face_) == 0;
  }

  CQZ_String8 GetFaceName() override { return font_->GetFaceName(); }
  uint8_t GetCharset() override { return font_->GetCharset(); }
  int64_t GetDataSize(uint32_t table) override { return font_->GetDataSize(table); }
  bool ReadData(uint32_t table, int64_t offset, void* buffer, size_t size) override {
    return font_->ReadData(table, offset, buffer, size);
  }

  bool GetOutlineMetrics(QZ_OutlineFontMetrics* metrics) override {
    // On false, metrics is left untouched. The check for zero units per em also guards the
    // division in Scale.
    if (!FT_IS_SFNT(face_) || !FT_IS_SCALABLE(face_) || face_->units_per_EM == 0) return false;
    const TT_Postscript* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
    // The post table holds degrees in 16.16 fixed point and the result is in tenths of a degree:
    // -819200 is -12.5 degrees and gives -125. Without the table the angle is 0.
    metrics->italic_angle =
        post ? static_cast<int32_t>(std::lround(post->italicAngle / 65536.0 * 10)) : 0;
    metrics->cap_height = Scale(CapHeight());
    metrics->box_left = Scale(face_->bbox.xMin);
    metrics->box_top = Scale(face_->bbox.yMax);
    metrics->box_right = Scale(face_->bbox.xMax);
    metrics->box_bottom = Scale(face_->bbox.yMin);
    return true;
  }

  bool GetCharWidths(uint32_t first, uint32_t last, int32_t* widths) override {
    // Codes are single bytes, hence the limit of 255. widths must have room for last - first + 1
    // entries.
    if (first > last || last > 255 || face_->units_per_EM == 0) return false;
    for (uint32_t code = first; code <= last; ++code) {
      FT_Fixed advance = 0;
      // A code without a glyph gets the width of glyph 0, the missing glyph; only a failed read
      // gives 0.
      if (FT_Get_Advance(face_, GlyphOfCode(code), FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
      widths[code - first] = Scale(advance);
    }
    return true;
  }

  // Pitch and family as the system's enumeration reports them: fixed
  // pitch fonts are modern, the rest by their PANOSE classification.
  uint8_t GetPitchAndFamily() const {
    if (FT_IS_FIXED_WIDTH(face_)) return QZ_FIXED_PITCH | QZ_FF_MODERN;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    uint8_t family = 0;
    if (os2 && os2->panose[0] == kPanoseScript) {
      family = QZ_FF_SCRIPT;
    } else if (os2 && os2->panose[0] == kPanoseTextDisplay) {
      // Values outside both ranges, such as 0 or 14, leave the family bits at 0, as does a missing
      // OS/2 table.
      const uint8_t serif = os2->panose[1];
      if (serif >= kPanoseFirstSans && serif <= kPanoseLastSans) family = QZ_FF_SWISS;
      if (serif >= kPanoseFirstSerif && serif <= kPanoseLastSerif) family = QZ_FF_ROMAN;
    }
    return QZ_VARIABLE_PITCH | family;
  }

  int32_t GetWeight() const {
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. A weight class outside 100 to 900,
    // such as 5, is not used either; the bold style flag then decides between 700 and 400.
    if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 100 && os2->usWeightClass <= 900) {
      return os2->usWeightClass;
    }
    return (face_->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  }

  bool IsItalic() const { return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

 private:
  // Rounds to nearest, where CQZ_Font::GetGlyphWidth truncates: 1230 units at 2048 per em give 601
  // here and 600 there. Callers must have ruled out zero units per em.
  int32_t Scale(FT_Long units) const {
    return static_cast<int32_t>(std::lround(units * kEmUnits / face_->units_per_EM));
  }

  // The OS/2 cap height, else the top of the outline of "H".
  FT_Long CapHeight() {
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // The cap height field exists only from version 2 of the table on.
    if (os2 && os2->version != 0xFFFF && os2->version >= 2 && os2->sCapHeight > 0) {
      return os2->sCapHeight;
    }
    const FT_UInt glyph = FT_Get_Char_Index(face_, 'H');
    // Glyph 0 means the font has no "H"; the cap height is then 0. Loading unscaled keeps the box
    // in font units, as Scale expects.
    if (glyph == 0 || FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return 0;
    FT_BBox box;
    FT_Outline_Get_CBox(&face_->glyph->outline, &box);
    return box.yMax;
  }

  // The glyph the system shows for a byte: symbol fonts through their
  // symbol charmap, the rest through the Unicode value of the byte in the
  // charset's code page; glyph 0 (the missing glyph) when there is none.
  FT_UInt GlyphOfCode(uint32_t code) {
    // Selecting a charmap changes the face's state, so it is done again for each code. A symbol
    // font without a symbol charmap goes on to the Unicode path below.
    if (GetCharset() == QZ_CHARSET_SYMBOL && FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) == 0) {
      const FT_UInt glyph = FT_Get_Char_Index(face_, kSymbolCharBase + code);
      // Byte 0x41 is looked up as U+F041 first, then as plain 0x41 for fonts that map their bytes
      // directly.
      return glyph ? glyph : FT_Get_Char_Index(face_, code);
    }
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) return 0;
    const uint32_t code_page = QZ_CharsetToAnsiCodePage(GetCharset());
    const char byte = static_cast<char>(code);
    CQZ_String16 text;
    // In code page 1252 byte 0x80 becomes U+20AC, whose glyph is then looked up. A byte that does
    // not decode to exactly one character, such as a lone lead byte of a double-byte code page,
    // gives glyph 0.
    if (!QZ_GetOS()->DecodeCodePage(code_page ? code_page : kDefaultCodePage,
                                    CQZ_String8View(&byte, 1), &text) ||
        text.GetLength() != 1) {
      return 0;
    }
    return FT_Get_Char_Index(face_, text[0]);
  }

  IQZ_SystemFont* font_;  // owned
  uint8_t* data_ = nullptr;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Windows lists the vertical-writing variants of East Asian fonts under names that begin with "@".
// A mark anywhere in the name counts here.
bool HasVerticalMark(CQZ_String8View name) {
  for (int32_t i = 0; i < name.GetLength(); ++i) {
    if (name.GetAt(i) == '@') return true;
  }
  return false;
}

// Finds the first TrueType family the description asks for.
class CQZ_TrueTypeFinder : public IQZ_SystemFontFamilyVisitor {
 public:
  explicit CQZ_TrueTypeFinder(const QZ_SystemFontRequest& description)
      : description_(description) {}

  void OnFamily(CQZ_String8View name, uint8_t charset, bool truetype) override {
    // The visitor has no way to stop the enumeration, so found_ makes it ignore every family after
    // the first match. The default charset and an empty face name in the description each match
    // anything.
    if (found_ || !truetype || name.IsEmpty() || HasVerticalMark(name)) return;
    if (description_.charset != QZ_CHARSET_DEFAULT && charset != description_.charset) return;
    if (!description_.face_name.IsEmpty() && !description_.face_name.EqualNoCase(name)) return;
    found_ = true;
    face_name_ = CQZ_String8(name);
    charset_ = charset;
  }

  bool found_ = false;
  CQZ_String8 face_name_;
  uint8_t charset_ = 0;

 private:
  // Held by reference, so the description must outlive the finder and stay unchanged while
  // families are enumerated.
  const QZ_SystemFontRequest& description_;
};

}  // namespace

IQZ_SystemFontLookup* CQZ_FontFileMetrics::Lookup() const {
  return lookup_ ? lookup_ : QZ_GetSystemFontLookup();
}

IQZ_MeasuredFont* CQZ_FontFileMetrics::CreateMeasuredFont(const QZ_SystemFontRequest& description) {
  IQZ_SystemFont* font = Lookup()->MatchFont(description);
  if (!font) return nullptr;
  CQZ_FileMeasuredFont* measured = new CQZ_FileMeasuredFont(font);
  // Deleting the wrapper releases the matched font as well. On success the caller owns the result.
  if (!measured->Open()) {
    delete measured;
    return nullptr;
  }
  return measured;
}

bool CQZ_FontFileMetrics::FindTrueTypeFont(QZ_SystemFontRequest* description) {
  CQZ_TrueTypeFinder finder(*description);
  Lookup()->EnumerateFamilies(&finder);
  if (!finder.found_) return false;
  // Asks for a regular upright face of the family; weight, slant and pitch are placeholders until
  // the font is open.
  QZ_SystemFontRequest found{finder.face_name_, 400, false, finder.charset_, 0};
  IQZ_MeasuredFont* font = CreateMeasuredFont(found);
  if (!font) return false;
  // The cast holds because CreateMeasuredFont makes no other type.
  const CQZ_FileMeasuredFont* measured = static_cast<CQZ_FileMeasuredFont*>(font);
  // The face that was matched can differ from the one asked for: a family with only a bold face
  // reports 700, not 400. All three values are read before the font is deleted, and the caller's
  // description is overwritten only once everything has succeeded.
  found.weight = measured->GetWeight();
  found.italic = measured->IsItalic();
  found.pitch_family = measured->GetPitchAndFamily();
  delete font;
  *description = found;
  return true;
}
