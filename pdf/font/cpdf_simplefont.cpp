/*
 * Loads and serves fonts whose char codes are single bytes. LoadCommon runs once through
 * descriptor, widths, encoding, substitute font and glyph map, and each step relies on fields the
 * earlier ones set. Widths and boxes not known by then are filled in later by LoadCharMetrics,
 * when GetCharWidthF or GetCharBBox first asks for a code. The tables share kUnset as the mark for
 * an unknown width or glyph, because 0 is a valid value for both.
 */
#include "pdf/font/cpdf_simplefont.h"

#include <algorithm>
#include <iterator>

#include "pdf/font/cpdf_fontencoding.h"
#include "pdf/font/pdf_encodings.h"
#include "pdf/font/pdf_fontprogram.h"
#include "pdf/font/pdf_glyphnames.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "render/font/cqz_substfont.h"
#include "render/font/qz_fontenginelock.h"

namespace {

// The length of the subset tag ("ABCDEF+") before the real name of a subset.
constexpr int32_t kSubsetTagLength = 7;
constexpr uint32_t kSpaceCode = 32;
// The offset from a lower-case letter to its capital in the Latin-1 codes.
constexpr uint32_t kCapitalOffset = 32;

// Saturates instead of wrapping, so an extreme glyph box keeps its sign when stored in 16 bits.
int16_t ClampToInt16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

CPDF_SimpleFont::CPDF_SimpleFont(int32_t type) : CPDF_Font(type) {
  std::fill(std::begin(glyph_index_), std::end(glyph_index_), kUnset);
  std::fill(std::begin(widths_), std::end(widths_), kUnset);
}

CPDF_SimpleFont::~CPDF_SimpleFont() { delete differences_; }

bool CPDF_SimpleFont::IsUnicodeCompatible() const {
  return base_encoding_ != PDF_ENCODING_BUILTIN && base_encoding_ != PDF_ENCODING_ADOBE_SYMBOL &&
         base_encoding_ != PDF_ENCODING_ZAPFDINGBATS;
}

uint32_t CPDF_SimpleFont::GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const {
  if (offset < 0 || offset >= size) {
    // Moving the offset to the end also for a negative one makes a caller's loop over the string
    // stop.
    offset = size;
    return 0;
  }
  return bytes[offset++];
}

int32_t CPDF_SimpleFont::AppendCharBytes(CQZ_String8* out, uint32_t code) const {
  *out += static_cast<char>(code & 0xFF);
  return 1;
}

int32_t CPDF_SimpleFont::GlyphFromCharCode(uint32_t code) {
  // The stored mark is 0xFFFF, which callers must not take for a glyph index, so it is turned into
  // -1.
  if (code > 255 || glyph_index_[code] == kUnset) return -1;
  return glyph_index_[code];
}

int32_t CPDF_SimpleFont::GetCharWidthF(uint32_t code) {
  if (code > 255) return 0;
  CQZ_LockGuard guard(GetLock());
  if (IsWidthUnset(code)) LoadCharMetrics(code);
  // Still unset means the font has a Widths array that skips this code, or no glyph metrics could
  // be had. Storing 0 settles it, so the program is not asked again.
  if (IsWidthUnset(code)) widths_[code] = 0;
  return widths_[code];
}

void CPDF_SimpleFont::GetCharBBox(uint32_t code, CQZ_RectI& box) {
  box = CQZ_RectI();
  if (code > 255) return;
  CQZ_LockGuard guard(GetLock());
  if (!box_known_[code]) LoadCharMetrics(code);
  const CharBox& known = boxes_[code];
  box.left = known.left;
  box.top = known.top;
  box.right = known.right;
  box.bottom = known.bottom;
}

void CPDF_SimpleFont::SetWidth(uint32_t code, int32_t width) {
  // The upper limit is one below kUnset, so that a huge width in the file cannot read back as
  // unknown.
  widths_[code] = static_cast<uint16_t>(std::clamp<int32_t>(width, 0, kUnset - 1));
}

const char* CPDF_SimpleFont::GetGlyphName(uint32_t code) const {
  return PDF_GetGlyphName(base_encoding_, differences_ ? differences_->names : nullptr,
                          static_cast<int32_t>(code));
}

void CPDF_SimpleFont::LoadCharMetrics(uint32_t code) {
  // Set before any work: a glyph that fails to load keeps its empty box and is not tried again for
  // it.
  box_known_[code] = true;
  FT_Face face = font_.GetFace();
  if (face && glyph_index_[code] != kUnset) {
    // The engine lock covers the load and the reading of the metrics, since the face has one glyph
    // slot that the next load overwrites. The public getters take the font's lock first, and this
    // order must be kept.
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    if (FT_Load_Glyph(face, glyph_index_[code], FT_LOAD_NO_SCALE) != 0) return;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    const int64_t units = face->units_per_EM;
    int64_t left = PDF_FontUnitsToThousandths(metrics.horiBearingX, units);
    int64_t right = PDF_FontUnitsToThousandths(metrics.horiBearingX + metrics.width, units);
    const int32_t advance = PDF_FontUnitsToThousandths(metrics.horiAdvance, units);
    // The program's advance counts as the width only when the PDF gives no Widths array.
    if (no_widths_) {
      if (IsWidthUnset(code)) SetWidth(code, advance);
    } else if (!IsEmbedded() && advance != 0 && !IsWidthUnset(code)) {
      // A substitute glyph is drawn fitted to the PDF width.
      left = left * widths_[code] / advance;
      // With a PDF width of 500, an advance of 600 and a right edge of 550, this gives 550 * 500 /
      // 600 = 458.
      right = right * widths_[code] / advance;
    }
    boxes_[code].left = ClampToInt16(left);
    boxes_[code].right = ClampToInt16(right);
    boxes_[code].top = ClampToInt16(PDF_FontUnitsToThousandths(metrics.horiBearingY, units));
    boxes_[code].bottom =
        ClampToInt16(PDF_FontUnitsToThousandths(metrics.horiBearingY - metrics.height, units));
    return;
  }
  // For a font that is not embedded, a code without a glyph borrows the box of the space, and its
  // width if the PDF has none. Stopping at the space itself ends the recursion.
  if (IsEmbedded() || code == kSpaceCode) return;
  if (!box_known_[kSpaceCode]) LoadCharMetrics(kSpaceCode);
  boxes_[code] = boxes_[kSpaceCode];
  if (no_widths_ && IsWidthUnset(code)) widths_[code] = widths_[kSpaceCode];
}

bool CPDF_SimpleFont::LoadCommon(uint32_t missing_flags) {
  const CPDF_Dictionary* descriptor = font_dict_->GetDict("FontDescriptor");
  if (descriptor) LoadFontDescriptor(descriptor, missing_flags);
  LoadWidths(descriptor);
  // Must follow the descriptor, which supplies the flags, and precede the Encoding entry, which
  // may replace this default.
  if (!(flags_ & PDF_FONT_SYMBOLIC)) base_encoding_ = PDF_ENCODING_STANDARD;
  const bool truetype = type_ == PDF_FONT_TRUETYPE;
  PDF_LoadFontEncoding(font_dict_->GetElement("Encoding"), base_font_, flags_, IsEmbedded(),
                       truetype, &base_encoding_, &differences_);
  if (IsEmbedded()) {
    // ABCDEF+Name has its plus sign at index 6, so the real name starts at index 7.
    if (base_font_.GetLength() > kSubsetTagLength && base_font_[kSubsetTagLength - 1] == '+') {
      base_font_ = base_font_.Mid(kSubsetTagLength);
    }
  } else {
    LoadSubstFont();
  }
  if (font_.GetFace()) {
    LoadGlyphMap();
  } else {
    LoadUnicodeFromNames();
  }
  // The names are needed only up to here; GetGlyphName afterwards sees the base encoding alone.
  delete differences_;
  differences_ = nullptr;
  if (!font_.GetFace()) return true;
  if (flags_ & PDF_FONT_ALLCAP) ApplyAllCap();
  CheckFontMetrics();
  return true;
}

void CPDF_SimpleFont::LoadWidths(const CPDF_Dictionary* descriptor) {
  const CPDF_Array* widths = font_dict_->GetArray("Widths");
  if (!widths) return;
  no_widths_ = false;
  if (descriptor && descriptor->KeyExist("MissingWidth")) {
    const int32_t missing = descriptor->GetInteger("MissingWidth");
    // MissingWidth goes in first for all codes, so the Widths entries below overwrite it where
    // they exist.
    for (uint32_t code = 0; code < 256; ++code) SetWidth(code, missing);
  }
  const int64_t first = font_dict_->GetInteger("FirstChar");
  const int64_t count = widths->GetCount();
  int64_t last = font_dict_->GetInteger("LastChar");
  // A missing or too large LastChar is cut to the array: FirstChar 32 with three widths ends at
  // 34.
  if (last == 0 || last >= first + count) last = first + count - 1;
  last = std::min<int64_t>(last, 255);
  // A negative FirstChar skips entries without shifting the rest: with -2, code 0 reads entry 2.
  for (int64_t code = std::max<int64_t>(first, 0); code <= last; ++code) {
    SetWidth(static_cast<uint32_t>(code), widths->GetInteger(static_cast<int>(code - first)));
  }
}

void CPDF_SimpleFont::LoadSubstFont() {
  if (!no_widths_ && !(flags_ & PDF_FONT_FIXEDPITCH)) {
    int32_t common = -1;
    bool same = true;
    // Treats the font as fixed pitch when all its known non-zero widths are equal, and sets the
    // flag before the substitute is chosen by it. Zero and unset widths say nothing about pitch.
    for (uint16_t width : widths_) {
      if (width == 0 || width == kUnset) continue;
      if (common < 0) common = width;
      same = same && width == common;
    }
    if (same && common >= 0) flags_ |= PDF_FONT_FIXEDPITCH;
  }
  font_.LoadSubstitute(base_font_, type_ == PDF_FONT_TRUETYPE, flags_, GetSubstituteWeight(),
                       italic_angle_, 0);
  const CQZ_SubstFont* subst = font_.GetSubstFont();
  // The flags must describe the font really in use, so a non-symbolic substitute swaps the
  // symbolic flag for its opposite before the glyph map is loaded.
  if (subst && (subst->flags & QZ_SUBST_NONSYMBOLIC)) {
    flags_ &= ~PDF_FONT_SYMBOLIC;
    flags_ |= PDF_FONT_NONSYMBOLIC;
  }
}

// A font without any program still knows the characters its names stand for.
void CPDF_SimpleFont::LoadUnicodeFromNames() {
  for (uint32_t code = 0; code < 256; ++code) {
    if (const char* name = GetGlyphName(code)) {
      encoding_.SetUnicode(static_cast<int32_t>(code),
                           static_cast<uint16_t>(PDF_UnicodeFromGlyphName(name)));
    }
  }
}

// Lower-case letters without a glyph of their own show their capitals.
void CPDF_SimpleFont::ApplyAllCap() {
  const uint32_t ranges[][2] = {{0x61, 0x7A}, {0xE0, 0xF6}, {0xF8, 0xFD}};
  for (const auto& range : ranges) {
    for (uint32_t code = range[0]; code <= range[1]; ++code) {
      // Only an embedded font keeps its own lower-case glyphs; in a substitute every code in the
      // ranges takes the capital's glyph, so 0x61 shows the glyph of 0x41.
      if (glyph_index_[code] != kUnset && IsEmbedded()) continue;
      const uint32_t capital = code - kCapitalOffset;
      glyph_index_[code] = glyph_index_[capital];
      // A capital of width 0 passes on its glyph but not its metrics, so the letter keeps its own
      // width and box.
      if (widths_[capital] == 0) continue;
      widths_[code] = widths_[capital];
      boxes_[code] = boxes_[capital];
      box_known_[code] = box_known_[capital];
    }
  }
}
