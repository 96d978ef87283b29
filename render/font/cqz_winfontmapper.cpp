/*
 * Turns the font name, flags, weight and code page of a document's font into a FreeType face and
 * records in a CQZ_SubstFont what was chosen. MapFont splits the name into base and style, looks
 * for the base among the installed families, then asks the system lookup for a match. An accepted
 * system font passes through LoadSystemFace into the manager's cache; otherwise a built-in Type 1
 * face may serve, which the mapper reads on first use and keeps until it is destroyed. The list of
 * installed families is gathered once, at the first search, under the mapper's lock.
 */
#include "render/font/cqz_winfontmapper.h"

#include <cstring>

#include "base/iqz_os.h"
#include "render/font/cqz_substfont.h"
#include "render/font/qz_fontenginelock.h"
#include "render/font/qz_fontnames.h"
#include "render/font/qz_systemfontdata.h"

namespace {

constexpr uint32_t kNameTableTag = 0x6E616D65;  // 'name'

// The standard fonts that have a common Windows face, with their style.
struct QZ_StandardFace {
  const char* standard_name;
  const char* windows_face;
  bool bold;
  bool italic;
};

// Names are compared whole and with case. Symbol and ZapfDingbats are not here because MapFont
// treats them apart.
const QZ_StandardFace kStandardFaces[] = {
    {"Courier", "Courier New", false, false},
    {"Courier-Bold", "Courier New", true, false},
    {"Courier-BoldOblique", "Courier New", true, true},
    {"Courier-Oblique", "Courier New", false, true},
    {"Helvetica", "Arial", false, false},
    {"Helvetica-Bold", "Arial", true, false},
    {"Helvetica-BoldOblique", "Arial", true, true},
    {"Helvetica-Oblique", "Arial", false, true},
    {"Times-Roman", "Times New Roman", false, false},
    {"Times-Bold", "Times New Roman", true, false},
    {"Times-BoldItalic", "Times New Roman", true, true},
    {"Times-Italic", "Times New Roman", false, true},
};
constexpr int32_t kStandardFaceCount = sizeof(kStandardFaces) / sizeof(kStandardFaces[0]);

// Indexed by QZ_BuiltinFont, so the order must match that enum. Within the sans and the serif
// family it must stay regular, bold, italic, bold italic, because UseBuiltinFallback reaches a
// style by adding 1 for bold and 2 for italic.
const char* const kBuiltinFiles[QZ_BUILTIN_COUNT] = {
    "StandardSymbolsPS.t1",    "D050000L.t1",           "NimbusSans-Regular.t1",
    "NimbusSans-Bold.t1",      "NimbusSans-Italic.t1",  "NimbusSans-BoldItalic.t1",
    "NimbusRoman-Regular.t1",  "NimbusRoman-Bold.t1",   "NimbusRoman-Italic.t1",
    "NimbusRoman-BoldItalic.t1"};

// File names are appended directly, so the folder has to end in a slash.
CQZ_String8& BuiltinFolder() {
  static CQZ_String8 folder("/usr/share/fonts/type1/urw-base35/");
  return folder;
}

uint16_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool HasNonAscii(CQZ_String8View name) {
  for (int32_t i = 0; i < name.GetLength(); ++i) {
    if (name.GetAt(i) >= 0x80) return true;
  }
  return false;
}

bool Contains(const CQZ_String8& text, const char* part) { return text.Find(part) >= 0; }

// The whole file of a built-in face, or null.
uint8_t* ReadWholeFile(const CQZ_String8& path, size_t* size) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  if (!file) return nullptr;
  uint8_t* data = nullptr;
  const int64_t length = file->GetSize();
  if (length > 0 && length <= QZ_MAX_SYSTEM_FONT_BYTES) {
    data = static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(length), QZ_ALLOC_MAYFAIL));
    if (data && !file->ReadBlock(data, 0, static_cast<size_t>(length))) {
      QZ_Free(data);
      data = nullptr;
    }
    *size = static_cast<size_t>(length);
  }
  delete file;
  return data;
}

// Sum of the first bytes of a collection as little-endian 32-bit words; a
// shorter collection counts as padded with zeros.
uint32_t CollectionChecksum(IQZ_SystemFont* font, int64_t collection_size) {
  uint8_t head[QZ_COLLECTION_CHECKSUM_BYTES] = {};
  const size_t length = collection_size < static_cast<int64_t>(sizeof(head))
                            ? static_cast<size_t>(collection_size)
                            : sizeof(head);
  if (!font->ReadData(QZ_FONT_TABLE_COLLECTION, 0, head, length)) return 0;
  uint32_t sum = 0;
  for (size_t i = 0; i < sizeof(head); i += 4) {
    sum += static_cast<uint32_t>(head[i]) | static_cast<uint32_t>(head[i + 1]) << 8 |
           static_cast<uint32_t>(head[i + 2]) << 16 | static_cast<uint32_t>(head[i + 3]) << 24;
  }
  return sum;
}

QZ_SystemFontRequest MakeRequest(const CQZ_String8& face, int32_t weight, bool italic,
                                 int32_t charset, uint8_t pitch_family) {
  return QZ_SystemFontRequest{face, weight, italic, static_cast<uint8_t>(charset), pitch_family};
}

}  // namespace

// Collects TrueType family names in enumeration order, skipping vertical
// ('@') faces and the repeats reported once per charset; a non-ASCII name is
// preceded by " " + its PostScript name when the font has one.
class CQZ_WinFontMapper::FamilyCollector : public IQZ_SystemFontFamilyVisitor {
 public:
  FamilyCollector(IQZ_SystemFontLookup* lookup, CQZ_StringArray* names)
      : lookup_(lookup), names_(names) {}

  void OnFamily(CQZ_String8View name, uint8_t charset, bool truetype) override {
    if (!truetype || name.IsEmpty() || name.GetAt(0) == '@') return;
    // Compares with the last name added alone, so repeats are dropped when they come one after
    // another.
    if (name == last_added_.AsView()) return;
    // Stops one short of the limit because a single family can add two entries, its alias and its
    // name.
    if (names_->GetSize() >= QZ_MAX_INSTALLED_FAMILIES - 1) return;
    // Set before the alias is looked up, since AddPostScriptAlias asks for the font by this name.
    last_added_ = CQZ_String8(name);
    if (HasNonAscii(name)) AddPostScriptAlias(charset);
    names_->Add(last_added_);
  }

 private:
  void AddPostScriptAlias(uint8_t charset) {
    IQZ_SystemFont* font = lookup_->MatchFont(MakeRequest(last_added_, 0, false, charset, 0));
    if (!font) return;
    const CQZ_String8 postscript = QZ_GetFontPostScriptName(font);
    delete font;
    if (!postscript.IsEmpty()) names_->Add(CQZ_String8(" ") += postscript);
  }

  IQZ_SystemFontLookup* lookup_;
  CQZ_StringArray* names_;
  CQZ_String8 last_added_;
};

// Affects built-in files not yet read; a face already loaded stays as it is.
void QZ_SetBuiltinFontFolder(const CQZ_String8& folder) { BuiltinFolder() = folder; }

CQZ_String8 QZ_GetBuiltinFontPath(QZ_BuiltinFont font) {
  if (font < 0 || font >= QZ_BUILTIN_COUNT) return CQZ_String8();
  return CQZ_String8(BuiltinFolder().AsView(), kBuiltinFiles[font]);
}

// Looks for the Macintosh Roman record (platform 1, encoding 0) with name ID 6, the PostScript
// name. The result points into the table, so it is valid as long as the table is; it is empty when
// no record fits.
CQZ_String8View QZ_FindPostScriptNameRecord(const uint8_t* table, size_t size) {
  if (!table || size < 6) return CQZ_String8View();
  const size_t count = ReadBigEndian16(table + 2);
  const size_t strings = ReadBigEndian16(table + 4);
  // The header's count may exceed what the table holds, so the loop also stops at the last whole
  // record: 100 bytes hold seven, as 6 + 12 * 7 = 90 fits and 102 does not.
  for (size_t i = 0; i < count && 6 + 12 * (i + 1) <= size; ++i) {
    const uint8_t* record = table + 6 + 12 * i;
    if (ReadBigEndian16(record) != 1 || ReadBigEndian16(record + 2) != 0 ||
        ReadBigEndian16(record + 6) != 6) {
      continue;
    }
    const size_t length = ReadBigEndian16(record + 8);
    const size_t start = strings + ReadBigEndian16(record + 10);
    // Testing start first keeps size - start from wrapping below zero.
    if (start > size || length > size - start) return CQZ_String8View();
    return CQZ_String8View(table + start, static_cast<int32_t>(length));
  }
  return CQZ_String8View();
}

CQZ_String8 QZ_GetFontPostScriptName(IQZ_SystemFont* font) {
  const int64_t size = font->GetDataSize(kNameTableTag);
  if (size <= 0 || size > QZ_MAX_NAME_TABLE_BYTES) return CQZ_String8();
  uint8_t* table = QZ_ReadFontTable(font, kNameTableTag, size);
  if (!table) return CQZ_String8();
  // Made into a string before the table is freed, because the record is a view into it.
  CQZ_String8 name(QZ_FindPostScriptNameRecord(table, static_cast<size_t>(size)));
  QZ_Free(table);
  return name;
}

CQZ_WinFontMapper::CQZ_WinFontMapper(CQZ_FontMgr* manager, IQZ_SystemFontLookup* lookup)
    : manager_(manager), lookup_(lookup) {}

// Faces go before their data, since FreeType reads a memory face from the caller's buffer for as
// long as the face lives.
CQZ_WinFontMapper::~CQZ_WinFontMapper() {
  {
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    for (FT_Face face : builtin_faces_) {
      if (face) FT_Done_Face(face);
    }
  }
  for (uint8_t* data : builtin_data_) QZ_Free(data);
}

IQZ_SystemFontLookup* CQZ_WinFontMapper::Lookup() const {
  return lookup_ ? lookup_ : QZ_GetSystemFontLookup();
}

// The lock is held through the whole enumeration, so a second thread waits for a complete list.
// Families installed later are not noticed.
void CQZ_WinFontMapper::EnumerateInstalled() {
  CQZ_LockGuard guard(&lock_);
  if (enumerated_) return;
  FamilyCollector collector(Lookup(), &installed_);
  Lookup()->EnumerateFamilies(&collector);
  enumerated_ = true;
}

// Searches from the end, so the later of two equal names wins. An entry with a leading blank is a
// PostScript alias the system does not list as a family; a match at entry 4 therefore returns
// entry 5, the family name FamilyCollector added right after it.
CQZ_String8 CQZ_WinFontMapper::FindInstalledFont(const CQZ_String8& base) {
  EnumerateInstalled();
  const CQZ_String8 wanted = QZ_NormalizeFontName(base);
  for (int32_t i = installed_.GetSize() - 1; i >= 0; --i) {
    if (QZ_NormalizeFontName(installed_[i]) != wanted) continue;
    if (installed_[i].GetAt(0) != ' ') return installed_[i];
    if (i + 1 < installed_.GetSize()) return installed_[i + 1];
  }
  return CQZ_String8();
}

// A file that could not be read is tried again at the next call. One that was read but gave no
// face is not, because its data stays set.
FT_Face CQZ_WinFontMapper::GetBuiltinFace(QZ_BuiltinFont font) {
  if (!builtin_faces_[font] && !builtin_data_[font]) {
    size_t size = 0;
    builtin_data_[font] = ReadWholeFile(QZ_GetBuiltinFontPath(font), &size);
    if (builtin_data_[font]) builtin_faces_[font] = manager_->NewFace(builtin_data_[font], size, 0);
  }
  return builtin_faces_[font];
}

// The weight and the italic flag in subst must be final before this call, as they pick the style.
// Returns null when neither the styled nor the regular face loads.
FT_Face CQZ_WinFontMapper::UseBuiltinFallback(uint8_t pitch_family, int32_t italic_angle,
                                              CQZ_SubstFont* subst) {
  subst->flags |= QZ_SUBST_MULTIPLEMASTER;
  subst->italic_angle = italic_angle;
  const bool serif = (pitch_family & 0x10) != 0;
  subst->family = serif ? QZ_BUILTIN_SERIF_FAMILY : QZ_BUILTIN_SANS_FAMILY;
  const QZ_BuiltinFont regular = serif ? QZ_BUILTIN_SERIF : QZ_BUILTIN_SANS;
  const int32_t style = (subst->weight >= QZ_BUILTIN_BOLD_WEIGHT ? 1 : 0) +
                        (subst->flags & QZ_SUBST_ITALIC ? 2 : 0);
  // Without the styled face the regular one serves, slanted when italic.
  FT_Face face = GetBuiltinFace(QZ_BuiltinFont(regular + style));
  return face ? face : GetBuiltinFace(regular);
}

// subst->family serves as the working name until the system lookup answers, then becomes the name
// of the face received. Returns null when no face can be had.
FT_Face CQZ_WinFontMapper::MapFont(const CQZ_String8& name, bool truetype, uint32_t pdf_flags,
                                   int32_t pdf_weight, int32_t italic_angle, uint32_t code_page,
                                   CQZ_SubstFont* subst) {
  subst->family = name;
  if (truetype) QZ_GetStandardFontName(&subst->family);
  int32_t standard_row = kStandardFaceCount;
  // "Helvetica-BoldOblique" becomes Arial with weight 700 and the italic flag. The row found also
  // keeps the symbolic flag from changing the charset further down.
  for (int32_t row = 0; row < kStandardFaceCount; ++row) {
    if (!subst->family.Equal(kStandardFaces[row].standard_name)) continue;
    subst->family = kStandardFaces[row].windows_face;
    if (kStandardFaces[row].bold) subst->weight = 700;
    if (kStandardFaces[row].italic) subst->flags |= QZ_SUBST_ITALIC;
    standard_row = row;
    break;
  }
  // A TrueType font named Symbol skips this and goes on to the system lookup.
  if (!truetype && subst->family.Equal("Symbol")) {
    subst->family = QZ_BUILTIN_SYMBOL_FAMILY;
    subst->charset = QZ_CHARSET_SYMBOL;
    return GetBuiltinFace(QZ_BUILTIN_SYMBOL);
  }
  if (subst->family.Equal("ZapfDingbats")) {
    subst->family = QZ_BUILTIN_DINGBATS_FAMILY;
    subst->charset = QZ_CHARSET_SYMBOL;
    return GetBuiltinFace(QZ_BUILTIN_DINGBATS);
  }

  // Base name and style suffix.
  CQZ_String8 base = subst->family;
  // A comma takes precedence over a hyphen: "Arial,BoldItalic" gives base Arial, weight 700 and
  // italic.
  int32_t split = subst->family.Find(',');
  if (split < 0) split = subst->family.Find('-');
  if (split >= 0) {
    base = subst->family.Left(split);
    const CQZ_String8 style = subst->family.Mid(split + 1);
    bool styled = false;
    if (Contains(style, "Bold") || Contains(style, "bold")) {
      subst->weight = 700;
      styled = true;
    }
    if (Contains(style, "Italic") || Contains(style, "italic")) {
      subst->flags |= QZ_SUBST_ITALIC;
      styled = true;
    }
    // An unknown suffix belongs to the name itself, so "Arial-Black" is searched for whole.
    if (!styled && !style.Equal("Regular")) base = subst->family;
  }
  if (base.GetAt(0) == '/') base.Delete(0);
  if (pdf_flags & QZ_PDFFONT_FORCEBOLD) subst->weight = 700;

  // With a code page the document's style flags are not consulted. Bit 0x10 also decides later
  // between the serif and the sans built-in family; serif and fixed pitch together give 0x11.
  uint8_t pitch_family = 0;
  if (code_page == 0) {
    if (pdf_flags & QZ_PDFFONT_SERIF) pitch_family = 0x10;
    if (pdf_flags & QZ_PDFFONT_SCRIPT) pitch_family |= 0x40;
    if (pdf_flags & QZ_PDFFONT_FIXEDPITCH) pitch_family |= 0x01;
  } else if (code_page == 932) {
    pitch_family = 0x10;
  }
  int32_t charset = QZ_CHARSET_ANSI;
  if (code_page != 0) {
    charset = QZ_CodePageToCharset(code_page);
  } else if (standard_row == kStandardFaceCount && (pdf_flags & QZ_PDFFONT_SYMBOLIC)) {
    charset = QZ_CHARSET_SYMBOL;
  }

  const CQZ_String8 installed = FindInstalledFont(base);
  if (!installed.IsEmpty()) {
    subst->flags |= QZ_SUBST_EXACTFACE;
    base = installed;
    // The name has been found, so the charset no longer needs to steer the match. The default
    // charset also keeps the font out of the built-in fallback below when the lookup reports
    // another name.
    if (charset == QZ_CHARSET_ANSI || charset == QZ_CHARSET_SYMBOL) charset = QZ_CHARSET_DEFAULT;
  } else {
    // The italic flag of the document counts here alone; for an installed family italic comes from
    // the name.
    if (pdf_flags & QZ_PDFFONT_ITALIC) subst->flags |= QZ_SUBST_ITALIC;
    if (code_page == 932) {
      base = Contains(base, "Gothic") ? "MS PGothic" : "MS PMincho";
    } else if (code_page == 936 || code_page == 950) {
      // Hei faces are the sans faces of Chinese text, Song and Ming the serif ones.
      base = Contains(base, "Hei") ? "SimHei" : code_page == 936 ? "SimSun" : "PMingLiU";
    } else if (code_page == 949) {
      // Myeongjo and Batang faces are the serif faces of Korean text.
      base = Contains(base, "Myeong") || Contains(base, "Batang") ? "Batang" : "Gulim";
    }
  }

  const bool italic = (subst->flags & QZ_SUBST_ITALIC) != 0;
  IQZ_SystemFont* font =
      Lookup()->MatchFont(MakeRequest(base, subst->weight, italic, charset, pitch_family));
  // The lookup may return another face than the one asked for, so its real name is compared with
  // the request.
  subst->family = font ? font->GetFaceName() : CQZ_String8();
  if (!subst->family.EqualNoCase(base)) {
    if (code_page != 0) {
      if (font && font->GetCharset() != charset) {
        // The substitute lacks the wanted charset, so one more try is made with the charset of the
        // system's ANSI code page and no pitch or family wish. The first font is kept unless that
        // try succeeds.
        charset = QZ_CodePageToCharset(QZ_GetAnsiCodePage());
        if (charset != QZ_CHARSET_ANSI) {
          IQZ_SystemFont* again =
              Lookup()->MatchFont(MakeRequest(base, subst->weight, italic, charset, 0));
          if (again) {
            delete font;
            font = again;
            subst->family = font->GetFaceName();
          }
        }
      }
    } else if ((charset == QZ_CHARSET_SYMBOL && !subst->family.Equal("Symbol")) ||
               charset == QZ_CHARSET_ANSI) {
      // For plain or symbol text without a code page, a built-in face is preferred to a substitute
      // of another name. When nothing matched, font is null and the delete does nothing.
      delete font;
      if (charset == QZ_CHARSET_SYMBOL) {
        subst->weight = pdf_weight;
      } else if (pdf_weight != 0) {
        // A weight of 600 becomes 400; the 64-bit product avoids overflow. A document weight of 0
        // leaves the weight taken from the name.
        subst->weight = static_cast<int32_t>(int64_t{pdf_weight} * 2 / 3);
      }
      subst->charset = charset;
      return UseBuiltinFallback(pitch_family, italic_angle, subst);
    }
  }
  if (!font) return nullptr;
  // The default charset was just a wish for the lookup, so the font's own is recorded in its
  // place.
  if (charset == QZ_CHARSET_DEFAULT) charset = font->GetCharset();
  subst->charset = charset;
  return LoadSystemFace(font, subst);
}

namespace {

// The chosen font's program for the manager's cache, which then owns the
// font: read whole when small, else read on demand through the font.
QZ_FaceProgram ReadProgram(IQZ_SystemFont* font, uint32_t table, int64_t size) {
  QZ_FaceProgram program;
  program.size = static_cast<size_t>(size);
  program.table = table;
  if (size > QZ_STREAMED_FONT_BYTES) {
    program.font = font;
    return program;
  }
  program.data = QZ_ReadFontTable(font, table, size);
  delete font;
  return program;
}

}  // namespace

// Puts the chosen font (which it takes) into the manager's cache, a font of
// a collection as the collection.
FT_Face CQZ_WinFontMapper::LoadSystemFace(IQZ_SystemFont* font, CQZ_SubstFont* subst) {
  const int64_t collection_size = font->GetDataSize(QZ_FONT_TABLE_COLLECTION);
  const int64_t font_size = font->GetDataSize(0);
  const bool italic = (subst->flags & QZ_SUBST_ITALIC) != 0;
  const bool collection = collection_size > 0;
  if (font_size <= 0 || font_size > QZ_MAX_SYSTEM_FONT_BYTES ||
      (collection && (collection_size > QZ_MAX_SYSTEM_FONT_BYTES || collection_size < font_size))) {
    delete font;
    return nullptr;
  }
  if (!collection) {
    // The key uses the name the system reported, so different requests that end at the same face,
    // weight and slant share one entry.
    if (FT_Face face = manager_->GetCachedFace(subst->family, subst->weight, italic)) {
      delete font;
      return face;
    }
    const QZ_FaceProgram program = ReadProgram(font, 0, font_size);
    if (!program.data && !program.font) return nullptr;
    return manager_->AddCachedFace(subst->family, subst->weight, italic, program, 0);
  }
  const uint32_t checksum = CollectionChecksum(font, collection_size);
  // Must be found before ReadProgram, which may delete the font. Size and checksum identify the
  // collection, and the offset tells its faces apart.
  const uint32_t font_offset = QZ_FindFaceOffset(font, collection_size, font_size);
  const size_t size = static_cast<size_t>(collection_size);
  if (FT_Face face = manager_->GetCachedTTCFace(size, checksum, font_offset)) {
    delete font;
    return face;
  }
  const QZ_FaceProgram program = ReadProgram(font, QZ_FONT_TABLE_COLLECTION, collection_size);
  if (!program.data && !program.font) return nullptr;
  return manager_->AddCachedTTCFace(size, checksum, program, font_offset);
}
