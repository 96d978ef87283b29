// The system font mapper: picks a face for a PDF font without its own
// program. It normalises the name, recognises the standard 14 fonts and their
// aliases, splits style suffixes, searches the installed fonts by name (also
// through the PostScript names of fonts whose names are not ASCII), falls
// back to CJK system fonts by code page, reads the chosen font's bytes into
// the font manager's shared cache, and uses one of four built-in faces when
// the system has nothing fitting for a Latin or symbol font.
#pragma once

#include <cstdint>

#include "base/cqz_lock.h"
#include "base/cqz_stringarray.h"
#include "base/iqz_systemfontlookup.h"
#include "render/font/cqz_fontmgr.h"

// Family names of the built-in faces.
constexpr const char* QZ_BUILTIN_SANS_FAMILY = "Zelto Sans";
constexpr const char* QZ_BUILTIN_SERIF_FAMILY = "Zelto Serif";
constexpr const char* QZ_BUILTIN_SYMBOL_FAMILY = "Zelto Symbol";
constexpr const char* QZ_BUILTIN_DINGBATS_FAMILY = "Zelto Dingbats";

// PDF font descriptor flags the mapper reads.
constexpr uint32_t QZ_PDFFONT_FIXEDPITCH = 0x01;
constexpr uint32_t QZ_PDFFONT_SERIF = 0x02;
constexpr uint32_t QZ_PDFFONT_SYMBOLIC = 0x04;
constexpr uint32_t QZ_PDFFONT_SCRIPT = 0x08;
constexpr uint32_t QZ_PDFFONT_ITALIC = 0x40;
constexpr uint32_t QZ_PDFFONT_FORCEBOLD = 0x40000;

// Installed family names kept at most; a system reporting more is damaged
// or hostile, and the search would only slow down.
constexpr int32_t QZ_MAX_INSTALLED_FAMILIES = 65536;
// Bytes of one system font or collection the mapper reads at most: the
// largest CJK collections are some tens of megabytes.
constexpr int64_t QZ_MAX_SYSTEM_FONT_BYTES = 256 << 20;
// Bytes of a 'name' table read for a PostScript name at most.
constexpr int64_t QZ_MAX_NAME_TABLE_BYTES = 1 << 20;
// Faces of a collection and tables of one face directory the mapper looks
// through at most to find the chosen face; real fonts have a few dozen tables
// and collections rarely more than a handful of faces.
constexpr uint32_t QZ_MAX_COLLECTION_DIRECTORIES = 256;
constexpr size_t QZ_MAX_DIRECTORY_TABLES = 256;
// Bytes at the start of a collection summed into its cache checksum.
constexpr size_t QZ_COLLECTION_CHECKSUM_BYTES = 1024;

// The sans and serif faces come in four styles each, in the order regular,
// bold, italic, bold italic, picked by the fitted weight and the italic flag
// (the font packages have no faces with weight axes).
enum QZ_BuiltinFont : int32_t {
  QZ_BUILTIN_SYMBOL = 0,
  QZ_BUILTIN_DINGBATS = 1,
  QZ_BUILTIN_SANS = 2,
  QZ_BUILTIN_SANS_BOLD = 3,
  QZ_BUILTIN_SANS_ITALIC = 4,
  QZ_BUILTIN_SANS_BOLDITALIC = 5,
  QZ_BUILTIN_SERIF = 6,
  QZ_BUILTIN_SERIF_BOLD = 7,
  QZ_BUILTIN_SERIF_ITALIC = 8,
  QZ_BUILTIN_SERIF_BOLDITALIC = 9,
  QZ_BUILTIN_COUNT = 10,
};
// The fitted weight from which the bold faces are taken. Fitted weights are
// two thirds of five times the stem width, so this means stems of 120 units
// and wider: regular faces stay well below (about 70 to 100), bold faces
// reach it (about 130 to 200); a weight of 700 decided from the name too.
constexpr int32_t QZ_BUILTIN_BOLD_WEIGHT = 400;

// The font files of the built-in faces, as the installed font packages lay
// them out under folder (UTF-8, ending in a separator). The Windows side
// sets the folder as Windows sees it; the default is the native one.
void QZ_SetBuiltinFontFolder(const CQZ_String8& folder);
CQZ_String8 QZ_GetBuiltinFontPath(QZ_BuiltinFont font);

// The PostScript name (name id 6 of platform 1, encoding 0) of a 'name'
// table; empty when the table has none or is damaged.
CQZ_String8View QZ_FindPostScriptNameRecord(const uint8_t* table, size_t size);
// The PostScript name of a created system font, or empty.
CQZ_String8 QZ_GetFontPostScriptName(IQZ_SystemFont* font);

class CQZ_WinFontMapper : public IQZ_SystemFontMapper {
 public:
  // lookup: the system fonts to use, or null for the installed seam
  // (QZ_GetSystemFontLookup) at each call. Neither is owned.
  explicit CQZ_WinFontMapper(CQZ_FontMgr* manager, IQZ_SystemFontLookup* lookup = nullptr);
  ~CQZ_WinFontMapper() override;

  FT_Face MapFont(const CQZ_String8& name, bool truetype, uint32_t pdf_flags, int32_t pdf_weight,
                  int32_t italic_angle, uint32_t code_page, CQZ_SubstFont* subst) override;

  // The installed name whose normal form equals base's (the real name for
  // a PostScript alias), searched from the last; empty when none.
  CQZ_String8 FindInstalledFont(const CQZ_String8& base);

 private:
  class FamilyCollector;

  IQZ_SystemFontLookup* Lookup() const;
  void EnumerateInstalled();
  FT_Face GetBuiltinFace(QZ_BuiltinFont font);
  // The sans or serif face by the pitch and family byte, in the style of
  // the decided weight and italic flag.
  FT_Face UseBuiltinFallback(uint8_t pitch_family, int32_t italic_angle, CQZ_SubstFont* subst);
  FT_Face LoadSystemFace(IQZ_SystemFont* font, CQZ_SubstFont* subst);

  CQZ_Lock lock_;  // around the enumeration
  CQZ_FontMgr* manager_;
  IQZ_SystemFontLookup* lookup_;
  bool enumerated_ = false;
  CQZ_StringArray installed_;  // " " + PostScript name precedes a non-ASCII name
  FT_Face builtin_faces_[QZ_BUILTIN_COUNT] = {};
  uint8_t* builtin_data_[QZ_BUILTIN_COUNT] = {};  // owned, read by the faces
};
