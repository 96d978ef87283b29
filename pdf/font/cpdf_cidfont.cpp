/*
 * Implements composite fonts, where a CMap splits text into codes and maps them to CIDs, and CIDs
 * lead to widths, glyphs and Unicode. v_Load settles the CMap first, because the character
 * collection, the charmap and the substitute face depend on it. Glyph lookup then goes by CID
 * through an embedded program or glyph map, or by Unicode through a substitute face. A TrueType
 * dictionary takes a shorter path with a fixed GBK CMap. Where both locks are needed, the font's
 * is taken before the font engine's.
 */
#include "pdf/font/cpdf_cidfont.h"

#include <algorithm>
#include <cstring>

#include "base/iqz_os.h"
#include "base/qz_round.h"
#include "pdf/cmap/cpdf_cid2unicodemap.h"
#include "pdf/cmap/cpdf_cmap.h"
#include "pdf/cmap/cpdf_cmapmanager.h"
#include "pdf/font/cpdf_fontglobals.h"
#include "pdf/font/pdf_encodings.h"
#include "pdf/font/pdf_fontprogram.h"
#include "pdf/font/pdf_vertsubst.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "render/font/cqz_substfont.h"
#include "render/font/qz_fontenginelock.h"

namespace {

// The common Chinese faces by the first four bytes of their GBK names:
// SimSun, KaiTi, SimHei, FangSong, NSimSun.
const uint8_t kGBKFaceNames[][4] = {{0xCB, 0xCE, 0xCC, 0xE5},
                                    {0xBF, 0xAC, 0xCC, 0xE5},
                                    {0xBA, 0xDA, 0xCC, 0xE5},
                                    {0xB7, 0xC2, 0xCB, 0xCE},
                                    {0xD0, 0xC2, 0xCB, 0xCE}};
// Half-width ASCII of the GBK fallback.
constexpr uint16_t kHalfWidth = 500;
constexpr int32_t kAsciiCodes = 128;

// Windows code page of a coding or charset number 1 to 5; 0 otherwise.
uint32_t CodePageOf(int32_t number) {
  // Entry 0 is padding so that the number serves as the index: 2 gives 950. The two conversions
  // between code and Unicode give up when they get 0.
  static const uint32_t kCodePages[] = {0, 936, 950, 932, 949, 1200};
  return number > 0 && number <= 5 ? kCodePages[number] : 0;
}

// The charmap of a CJK coding, else Unicode, else the first.
void PDF_SelectCJKCharmap(FT_Face face, int32_t coding) {
  // The caller holds the font engine's lock, since this changes the face.
  FT_Encoding encoding = FT_ENCODING_UNICODE;
  if (coding == PDF_CODING_GB) encoding = FT_ENCODING_GB2312;
  if (coding == PDF_CODING_BIG5) encoding = FT_ENCODING_BIG5;
  if (coding == PDF_CODING_JAPANESE) encoding = FT_ENCODING_SJIS;
  // Korean CMaps code in Wansung (EUC-KR) or its superset UHC, never Johab.
  if (coding == PDF_CODING_KOREAN) encoding = FT_ENCODING_WANSUNG;
  // FreeType returns 0 for success, so Unicode is tried only when the face lacks the CJK charmap.
  if (FT_Select_Charmap(face, encoding) == 0 || FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    return;
  }
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
}

}  // namespace

// True only on a system with a Chinese code page (936 or 950), for a font without an embedded
// TrueType program whose name starts with one of the faces above. Only four bytes are compared, so
// a style suffix after the name does no harm.
bool CPDF_CIDFont::IsGBKFallback(const CPDF_Dictionary* dict) {
  const uint32_t code_page = QZ_GetAnsiCodePage();
  if (code_page != 936 && code_page != 950) return false;
  const CQZ_String8 name = dict->GetString("BaseFont");
  // Keeps the four-byte comparison below inside the name.
  if (name.GetLength() < 4) return false;
  const CPDF_Dictionary* descriptor = dict->GetDict("FontDescriptor");
  if (descriptor && descriptor->KeyExist("FontFile2")) return false;
  for (const auto& face : kGBKFaceNames) {
    if (memcmp(name.raw_str(), face, 4) == 0) return true;
  }
  return false;
}

CPDF_CIDFont::~CPDF_CIDFont() {
  // A predefined CMap comes from the manager and is not released here; only one parsed from the
  // font's own stream is. The Unicode map is the manager's as well.
  if (owns_cmap_) PDF_ReleaseCMap(cmap_);
  delete cid_to_gid_;
  delete[] ascii_widths_;
}

uint16_t CPDF_CIDFont::CIDFromCharCode(uint32_t code) const {
  // Without a CMap the code is the CID, cut to 16 bits: 0x12345 becomes 0x2345.
  return cmap_ ? cmap_->CIDFromCharCode(code) : static_cast<uint16_t>(code);
}

bool CPDF_CIDFont::IsVertWriting() const { return cmap_ && cmap_->IsVertWriting(); }

void CPDF_CIDFont::GetVertOrigin(uint16_t, int16_t& vx, int16_t& vy) const {
  // The CID is ignored: each character gets half the default width, 500 for a default of 1000,
  // whatever its own width.
  vx = static_cast<int16_t>(default_width_ / 2);
  vy = vert_origin_y_;
}

int16_t CPDF_CIDFont::GetVertWidth(uint16_t) const { return vert_advance_; }

const PDF_VertSubstEntry* CPDF_CIDFont::FindVertSubstEntry(uint16_t cid) const {
  // The table describes Japan1 CIDs for substitute faces, so glyphs of an embedded program are
  // never turned or moved by it.
  if (IsEmbedded() || charset_ != PDF_CHARSET_JAPAN1) return nullptr;
  return PDF_FindJapan1VertEntry(cid);
}

// Asks whether codes can be turned into Unicode, by either way v_UnicodeFromCharCode has: the CID
// table of a loaded named CMap, or a known coding.
bool CPDF_CIDFont::IsUnicodeCompatible() const {
  if (!cmap_) return false;
  const bool predefined = !cmap_->GetName().IsEmpty() && cmap_->IsLoaded();
  return (predefined && cid2unicode_ && cid2unicode_->IsLoaded()) ||
         cmap_->GetCoding() != PDF_CODING_NONE;
}

uint32_t CPDF_CIDFont::GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const {
  if (cmap_) return cmap_->GetNextChar(bytes, size, offset);
  if (offset < 0 || offset >= size) {
    // Moving the offset to the end lets a loop over the string stop, even when it was handed a
    // negative offset.
    offset = size;
    return 0;
  }
  return bytes[offset++];
}

int32_t CPDF_CIDFont::CountChars(const uint8_t* bytes, int32_t size) const {
  return cmap_ ? cmap_->CountChars(bytes, size) : size;
}

int32_t CPDF_CIDFont::AppendCharBytes(CQZ_String8* out, uint32_t code) const {
  if (cmap_) return cmap_->AppendChar(out, code);
  *out += static_cast<char>(code & 0xFF);
  return 1;
}

int32_t CPDF_CIDFont::GetCharSize(uint32_t code) const {
  return cmap_ ? cmap_->GetCharSize(code) : 1;
}

bool CPDF_CIDFont::v_Load() {
  // Such a dictionary has no descendant font to read, so everything below is skipped.
  if (font_dict_->GetString("Subtype").Equal("TrueType")) return LoadGBKFallback();
  const CPDF_Array* descendants = font_dict_->GetArray("DescendantFonts");
  if (!descendants || descendants->GetCount() != 1) return false;
  const CPDF_Dictionary* descendant = descendants->GetDict(0);
  if (!descendant) return false;
  base_font_ = descendant->GetString("BaseFont");
  if (const CPDF_Dictionary* descriptor = descendant->GetDict("FontDescriptor")) {
    LoadFontDescriptor(descriptor, PDF_FONT_NONSYMBOLIC);
  }
  // From here on cmap_ is not null, which the lines below rely on.
  if (!LoadEncoding()) return false;
  charset_ = cmap_->GetCharset();
  // A CMap that names no collection, as with Identity-H, leaves the choice to the font's own
  // Ordering, such as Japan1.
  if (charset_ == 0) {
    const CPDF_Dictionary* info = descendant->GetDict("CIDSystemInfo");
    if (info) charset_ = PDF_CharsetFromOrdering(info->GetString("Ordering"));
  }
  if (charset_ != 0) {
    const bool prompt =
        !IsEmbedded() && (cmap_->GetCoding() == PDF_CODING_IDENTITY || descendant->KeyExist("W"));
    if (CPDF_CMapManager* manager = PDF_GetCMapManager()) {
      cid2unicode_ = manager->GetCID2UnicodeMap(charset_, prompt);
    }
  }
  cid_type0_ = descendant->GetString("Subtype").Equal("CIDFontType0");
  if (FT_Face face = font_.GetFace()) {
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    // The choice matters to EmbeddedGlyph, which looks up Unicode text in a Unicode charmap but
    // the raw code in any other.
    if (cid_type0_) {
      PDF_SelectUnicodeCharmap(face);
    } else {
      PDF_SelectCJKCharmap(face, cmap_->GetCoding());
    }
  }
  default_width_ = descendant->GetInteger("DW", 1000);
  LoadWidths(descendant->GetArray("W"));
  // Follows the descriptor, whose flags and italic angle it passes on, and precedes the glyph map,
  // which depends on whether the exact face was found.
  if (!IsEmbedded()) LoadSubstitute(!cid_type0_);
  const CQZ_SubstFont* subst = font_.GetSubstFont();
  const bool exact_face = subst && (subst->flags & QZ_SUBST_EXACTFACE);
  if (UsesGlyphMap(exact_face)) {
    // The name Identity is no stream and leaves the map null; the CID then stays the glyph number.
    if (const CPDF_Stream* map = descendant->GetStream("CIDToGIDMap")) {
      cid_to_gid_ = new CPDF_StreamReader;
      if (cid_to_gid_) cid_to_gid_->LoadStream(map, false, 0, false);
    }
  }
  CheckFontMetrics();
  if (IsVertWriting()) {
    const CPDF_Array* dw2 = descendant->GetArray("DW2");
    if (dw2 && dw2->GetCount() == 2) {
      // Clamped because a plain cast would wrap: 40000 becomes 32767, not -25536. The first number
      // is the height of the vertical origin, the second the advance.
      vert_origin_y_ = static_cast<int16_t>(std::clamp(dw2->GetInteger(0), -32768, 32767));
      vert_advance_ = static_cast<int16_t>(std::clamp(dw2->GetInteger(1), -32768, 32767));
    }
  }
  return true;
}

// Whether a CIDToGIDMap applies: to a TrueType program embedded or found
// under its own name, and to an embedded CFF program whose glyphs are not
// keyed by CID (one wrapped as OpenType), which would otherwise be indexed by
// CIDs that are not its glyph numbers.
bool CPDF_CIDFont::UsesGlyphMap(bool exact_face) {
  if (!cid_type0_) return IsEmbedded() || exact_face;
  FT_Face face = font_.GetFace();
  // In a CID-keyed program the CID already selects the glyph, so a map is not wanted there.
  return IsEmbedded() && face && !FT_IS_CID_KEYED(face);
}

// The Encoding: a predefined CMap by name, or one parsed from the stream
// (the font owns it).
bool CPDF_CIDFont::LoadEncoding() {
  const CPDF_Object* encoding = font_dict_->GetElementValue("Encoding");
  if (!encoding) return false;
  if (encoding->GetType() == PDF_OBJECT_NAME) {
    CPDF_CMapManager* manager = PDF_GetCMapManager();
    cmap_ = manager ? manager->GetPredefinedCMap(encoding->GetString(), false) : nullptr;
    return cmap_ != nullptr;
  }
  if (encoding->GetType() != PDF_OBJECT_STREAM) return false;
  CPDF_StreamReader data;
  data.LoadStream(encoding, false, 0, false);
  cmap_ = new CPDF_CMap;
  if (!cmap_) return false;
  // Set before parsing, so that the destructor releases the CMap even if LoadEmbedded fails.
  owns_cmap_ = true;
  return cmap_->LoadEmbedded(data.GetData(), data.GetSize());
}

bool CPDF_CIDFont::LoadGBKFallback() {
  if (const CPDF_Dictionary* descriptor = font_dict_->GetDict("FontDescriptor")) {
    LoadFontDescriptor(descriptor, PDF_FONT_NONSYMBOLIC);
  }
  // The dictionary names no collection, so GB1 is fixed and the GBK CMap supplies the CIDs.
  charset_ = PDF_CHARSET_GB1;
  if (CPDF_CMapManager* manager = PDF_GetCMapManager()) {
    cmap_ = manager->GetPredefinedCMap("GBK-EUC-H", false);
    cid2unicode_ = manager->GetCID2UnicodeMap(PDF_CHARSET_GB1, false);
  }
  if (!IsEmbedded()) LoadSubstitute(true);
  CheckFontMetrics();
  default_width_ = 1000;
  ascii_widths_ = new uint16_t[kAsciiCodes];
  if (ascii_widths_) {
    for (int32_t code = 0; code < kAsciiCodes; ++code) {
      // Printable ASCII gets half an em; control codes and 127 get no width. Other codes fall to
      // the default of 1000, as no W array is read on this path.
      ascii_widths_[code] = code >= 32 && code <= 126 ? kHalfWidth : 0;
    }
  }
  return true;
}

void CPDF_CIDFont::LoadSubstitute(bool truetype) {
  font_.LoadSubstitute(base_font_, truetype, flags_, GetSubstituteWeight(), italic_angle_,
                       CodePageOf(charset_));
}

// Runs of W: "c [w1 w2 ...]" or "first last w"; an array where a first CID
// belongs ends it.
void CPDF_CIDFont::LoadWidths(const CPDF_Array* widths) {
  if (!widths) return;
  const int32_t count = widths->GetCount();
  for (int32_t i = 0; i < count;) {
    if (widths->GetArray(i)) break;
    const int32_t first = widths->GetInteger(i);
    // For example, "120 [400 325]" stores width 400 for CID 120 and 325 for CID 121, then moves on
    // by two items.
    if (const CPDF_Array* run = widths->GetArray(i + 1)) {
      for (int32_t k = 0; k < run->GetCount(); ++k) {
        // Added in 64 bits and capped, since a first CID near the 32-bit limit would overflow.
        const int32_t cid = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + k, INT32_MAX));
        widths_.Add({cid, cid, run->GetInteger(k)});
      }
      i += 2;
      continue;
    }
    // A last run that lacks its end or width is dropped.
    if (i + 2 >= count) break;
    // Both ends are included, and the range stays one record: "7080 8032 1000" covers 953 CIDs.
    widths_.Add({first, widths->GetInteger(i + 1), widths->GetInteger(i + 2)});
    i += 3;
  }
}

int32_t CPDF_CIDFont::GetCharWidthF(uint32_t code) {
  // Only the GBK fallback has this table. It is indexed by code, whereas the W runs below go by
  // CID.
  if (code < static_cast<uint32_t>(kAsciiCodes) && ascii_widths_) return ascii_widths_[code];
  const int32_t cid = CIDFromCharCode(code);
  // The first matching run wins, so where runs overlap the earlier one in W counts.
  for (int32_t i = 0; i < widths_.GetSize(); ++i) {
    if (cid >= widths_[i].first && cid <= widths_[i].last) return widths_[i].width;
  }
  return default_width_;
}

int32_t CPDF_CIDFont::GlyphFromCharCode(uint32_t code) {
  // A map may also exist without an embedded program, when the substitute is the exact face. Its
  // glyph numbers then apply to that face.
  if (IsEmbedded() || cid_to_gid_) return EmbeddedGlyph(code);
  return SubstituteGlyph(code);
}

// Returns -1 for no glyph. The order is: glyph map, then the CID itself, then the face's charmap.
int32_t CPDF_CIDFont::EmbeddedGlyph(uint32_t code) {
  FT_Face face = font_.GetFace();
  if (!face) return -1;
  const uint32_t cid = CIDFromCharCode(code);
  if (cid_to_gid_) {
    const uint32_t size = cid_to_gid_->GetSize();
    // Two bytes per CID: a map of 6 bytes ends with CID 2, and CID 3 fails because 6 > 4. The test
    // for size < 2 must come first, since the unsigned size - 2 would wrap to a huge number.
    if (size < 2 || 2 * cid > size - 2) return -1;
    const uint8_t* data = cid_to_gid_->GetData() + 2 * cid;
    // High byte first: 0x01, 0x2C is glyph 300.
    return data[0] << 8 | data[1];
  }
  if (cid_type0_) return static_cast<int32_t>(cid);
  // Without a coding, a code table or a charmap, the code cannot be looked up in the face, so the
  // CID serves as the glyph number.
  if (IsEmbedded() && (!cmap_ || !cmap_->HasCodeTable() || cmap_->GetCoding() == PDF_CODING_NONE ||
                       !face->charmap)) {
    return static_cast<int32_t>(cid);
  }
  // The text comes first: it takes the font's lock, which goes before the
  // font engine's.
  const CQZ_String16 text = UnicodeFromCharCode(code);
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  if (face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE) {
    if (text.IsEmpty()) return -1;
    // Only the first character of the text counts. FreeType answers 0 for a character the face
    // lacks, and that is passed on as glyph 0, not -1.
    return static_cast<int32_t>(FT_Get_Char_Index(face, text[0]));
  }
  // v_Load chose this charmap by the CMap's coding, so the code can be looked up as it is.
  return static_cast<int32_t>(FT_Get_Char_Index(face, code));
}

int32_t CPDF_CIDFont::SubstituteGlyph(uint32_t code) {
  // A vertical form is drawn as its horizontal character turned or moved.
  const PDF_VertSubstEntry* vertical = FindVertSubstEntry(CIDFromCharCode(code));
  uint32_t unicode = vertical ? PDF_VertSubstUnicode(*vertical) : v_UnicodeFromCharCode(code);
  // CIDs of an Identity ordering say nothing of the character: the glyph
  // numbers of a face that is not there. Its ToUnicode names the character
  // the substitute draws.
  if (unicode == 0 && !vertical) {
    const CQZ_String16 text = UnicodeFromCharCode(code);
    if (text.GetLength() == 1) unicode = text[0];
  }
  // With no character known, the code itself is used as the glyph number, except 0, which means no
  // glyph.
  if (unicode == 0) return code == 0 ? -1 : static_cast<int32_t>(code);
  if (charset_ == PDF_CHARSET_JAPAN1) {
    // Japanese fonts commonly draw the yen sign at 0x5C, so U+00A5 is looked up there. The else
    // keeps that result from being turned into 0x2F in turn.
    if (unicode == 0x5C)
      unicode = 0x2F;
    else if (unicode == 0xA5)
      unicode = 0x5C;
  }
  FT_Face face = font_.GetFace();
  if (!face) return static_cast<int32_t>(unicode);
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  uint32_t value = unicode;
  // Without a Unicode charmap, the first charmap whose encoding has the character is selected, and
  // value becomes its code in that encoding. If none has it, the first charmap is tried with the
  // Unicode value.
  if (!PDF_SelectUnicodeCharmap(face)) {
    bool found = false;
    for (FT_Int i = 0; i < face->num_charmaps && !found; ++i) {
      const uint32_t mapped =
          PDF_CharCodeFromUnicodeByCharmap(face->charmaps[i]->encoding, unicode);
      if (mapped == 0) continue;
      FT_Set_Charmap(face, face->charmaps[i]);
      value = mapped;
      found = true;
    }
    if (!found && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  }
  if (!face->charmap) return static_cast<int32_t>(value);
  const FT_UInt glyph = FT_Get_Char_Index(face, value);
  // Unlike EmbeddedGlyph, a character missing from the face is reported as -1, not as glyph 0.
  return glyph == 0 ? -1 : static_cast<int32_t>(glyph);
}

void CPDF_CIDFont::GetCharBBox(uint32_t code, CQZ_RectI& box) {
  // Guards the box cache. It is taken before GlyphFromCharCode and GlyphBox lock the font engine,
  // which keeps the lock order.
  CQZ_LockGuard guard(GetLock());
  if (code < 256 && box_known_[code]) {
    box = boxes_[code];
    return;
  }
  box = GlyphBox(GlyphFromCharCode(code));
  if (const PDF_VertSubstEntry* entry = FindVertSubstEntry(CIDFromCharCode(code))) {
    // The sides are listed differently in the two rectangles: left, right, bottom, top here, but
    // left, top, right, bottom in the integer box below.
    CQZ_RectF turned{static_cast<float>(box.left), static_cast<float>(box.right),
                     static_cast<float>(box.bottom), static_cast<float>(box.top)};
    PDF_VertSubstMatrix(*entry).TransformRect(turned);
    box = {QZ_Round(turned.left), QZ_Round(turned.top), QZ_Round(turned.right),
           QZ_Round(turned.bottom)};
  }
  // Only codes below 256 are cached; a larger code is measured again at each call.
  if (code < 256) {
    boxes_[code] = box;
    box_known_[code] = true;
  }
}

// The glyph's box in 1/1000 em from its unscaled metrics; zero without a
// program or a loadable glyph.
CQZ_RectI CPDF_CIDFont::GlyphBox(int32_t glyph) {
  CQZ_RectI box;
  FT_Face face = font_.GetFace();
  if (!face || glyph < 0) return box;
  // Held until the metrics are read, because the face has one glyph slot that the next load
  // overwrites.
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE) != 0) return box;
  const FT_Glyph_Metrics& metrics = face->glyph->metrics;
  const int64_t units = face->units_per_EM;
  box.left = PDF_FontUnitsToThousandths(metrics.horiBearingX, units);
  box.right = PDF_FontUnitsToThousandths(metrics.horiBearingX + metrics.width, units);
  box.top = PDF_FontUnitsToThousandths(metrics.horiBearingY, units);
  // The bearing is the top edge above the baseline, so the bottom is bearing minus height. At 2048
  // units per em, 1536 - 2048 = -512 gives -250.
  box.bottom = PDF_FontUnitsToThousandths(metrics.horiBearingY - metrics.height, units);
  return box;
}

bool CPDF_CIDFont::IsGlyphAvailable(uint32_t code) {
  FT_Face face = font_.GetFace();
  if (!IsEmbedded() || !face) return false;
  // Found before locking, because EmbeddedGlyph takes the locks itself in their proper order.
  const int32_t glyph = GlyphFromCharCode(code);
  if (glyph < 0) return false;
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  return FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE) == 0;
}

// Returns 0 when no character is known. It tries the code itself, then the table of the
// collection, then the system's code page.
char16_t CPDF_CIDFont::v_UnicodeFromCharCode(uint32_t code) {
  const int32_t coding = cmap_ ? cmap_->GetCoding() : PDF_CODING_NONE;
  if (coding == PDF_CODING_UCS2 || coding == PDF_CODING_UTF16) return static_cast<char16_t>(code);
  const bool table = cid2unicode_ && cid2unicode_->IsLoaded();
  // With an Identity CMap the code equals the CID, so the table is asked directly.
  if (coding == PDF_CODING_IDENTITY) return table ? cid2unicode_->Lookup(code) : 0;
  if (table && !cmap_->GetName().IsEmpty() && cmap_->IsLoaded()) {
    // CIDs beyond the built-in table (later supplements, such as the UHC
    // hangul of Korea1) still have the code page's character.
    if (const char16_t unicode = cid2unicode_->Lookup(CIDFromCharCode(code))) return unicode;
  }
  const uint32_t code_page = CodePageOf(coding);
  if (code_page == 0) return 0;
  char bytes[2];
  int32_t length = 0;
  // The high byte goes first: 0xB0A1 becomes B0 A1, which code page 936 decodes to U+554A. A code
  // up to 0xFF is passed as one byte.
  if (code > 0xFF) bytes[length++] = static_cast<char>(code >> 8 & 0xFF);
  bytes[length++] = static_cast<char>(code & 0xFF);
  CQZ_String16 text;
  if (!QZ_GetOS()->DecodeCodePage(code_page, CQZ_String8View(bytes, length), &text)) return 0;
  // A result of several characters cannot be returned in one char16_t and counts as unknown.
  return text.GetLength() == 1 ? text[0] : 0;
}

int32_t CPDF_CIDFont::v_CharCodeFromUnicode(char16_t unicode) {
  const int32_t coding = cmap_ ? cmap_->GetCoding() : PDF_CODING_NONE;
  if (coding == PDF_CODING_UCS2 || coding == PDF_CODING_UTF16) return unicode;
  if (coding == PDF_CODING_IDENTITY) {
    if (!cid2unicode_ || !cid2unicode_->IsLoaded()) return -1;
    // The table maps only from CID to Unicode, so the reverse is a search over up to 65,536 CIDs.
    // If several CIDs share a character, the lowest wins.
    for (uint32_t cid = 0; cid <= 0xFFFF; ++cid) {
      if (cid2unicode_->Lookup(cid) == unicode) return static_cast<int32_t>(cid);
    }
    return -1;
  }
  const uint32_t code_page = CodePageOf(coding);
  if (code_page == 0) return -1;
  CQZ_String8 bytes;
  if (!QZ_GetOS()->EncodeCodePage(code_page, CQZ_String16(unicode), &bytes)) return -1;
  // The code page writes '?' for a character it lacks: that is no code of it.
  if (bytes.GetLength() == 1 && bytes[0] == '?' && unicode != u'?') return -1;
  if (bytes.GetLength() == 1) return static_cast<uint8_t>(bytes[0]);
  if (bytes.GetLength() == 2) {
    // The unsigned casts matter: a plain char of 0xB0 can be negative and would spoil the result.
    // Bytes B0 A1 give 0xB0A1, the form v_UnicodeFromCharCode takes apart.
    return static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]);
  }
  return -1;
}
