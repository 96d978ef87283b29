/*
 * Builds a font from its dictionary and supplies what the font kinds share: descriptor metrics,
 * the embedded program and text conversion. CreateFontFromDict picks the class, sets document,
 * dictionary and lock, then Load runs the kind's v_Load under that lock. LoadFontDescriptor and
 * CheckFontMetrics are helpers for the kinds, the second filling gaps the first leaves.
 * Conversions in both directions ask the ToUnicode map first, built once on demand, and fall back
 * to the kind's own virtual methods.
 */
#include "pdf/font/cpdf_font.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "base/qz_round.h"
#include "base/qz_stageclock.h"
#include "pdf/font/cpdf_cidfont.h"
#include "pdf/font/cpdf_fontglobals.h"
#include "pdf/font/cpdf_tounicodemap.h"
#include "pdf/font/cpdf_truetypefont.h"
#include "pdf/font/cpdf_type1font.h"
#include "pdf/font/cpdf_type3font.h"
#include "pdf/font/pdf_fontprogram.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "render/font/qz_fontenginelock.h"

namespace {

// The char boxes that stand for the font's ascent and descent.
constexpr uint32_t kAscentCode = 'A';
constexpr uint32_t kDescentCode = 'g';

// With y growing upward, a box is empty when bottom reaches top; a box of zero width or inverted
// edges counts too.
bool IsBoxEmpty(const CQZ_RectI& box) { return box.left >= box.right || box.bottom >= box.top; }

CPDF_Font* NewFontOfSubtype(const CPDF_Dictionary* dict) {
  const CQZ_String8 subtype = dict->GetString("Subtype");
  if (subtype.Equal("TrueType")) {
    // This test comes before the plain TrueType choice because such a font needs multi-byte codes,
    // though its dictionary says TrueType.
    if (CPDF_CIDFont::IsGBKFallback(dict)) return new CPDF_CIDFont;
    return new CPDF_TrueTypeFont;
  }
  if (subtype.Equal("Type3")) return new CPDF_Type3Font;
  if (subtype.Equal("Type0")) return new CPDF_CIDFont;
  // A missing or unknown subtype ends here as well, so no dictionary is turned down for its
  // Subtype.
  return new CPDF_Type1Font;
}

}  // namespace

// The product is taken in 64 bits before clamping: a stem of 80 gives 400, while 500,000,000 would
// give 2,500,000,000 and is held at 2,147,483,647.
int32_t CPDF_Font::GetSubstituteWeight() const {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{stem_v_} * 5,
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

CPDF_Font::~CPDF_Font() { delete to_unicode_; }

CPDF_Font* CPDF_Font::CreateFontFromDict(CPDF_Document* document, CPDF_Dictionary* dict) {
  CQZ_StageScope stage(QZ_STAGE_FONTS);
  if (!dict) return nullptr;
  CPDF_Font* font = NewFontOfSubtype(dict);
  if (!font) return nullptr;
  // These three must be set before Load, which reads the dictionary and takes the lock at once.
  font->document_ = document;
  font->font_dict_ = dict;
  font->lock_ = document ? document->GetStore()->GetLock() : PDF_GetStandardFontLock();
  if (!font->Load()) {
    delete font;
    return nullptr;
  }
  return font;
}

CPDF_Font* CPDF_Font::GetStockFont(const CQZ_String8& name) {
  // The lookup takes a pointer to the name, so it works on a copy and the caller's string stays as
  // it was.
  CQZ_String8 standard_name = name;
  const int32_t index = QZ_GetStandardFontName(&standard_name);
  if (index < 0) return nullptr;
  CPDF_FontGlobals* globals = PDF_GetFontGlobals();
  return globals ? globals->GetStandardFont(index) : nullptr;
}

bool CPDF_Font::Load() {
  base_font_ = font_dict_->GetString("BaseFont");
  CQZ_LockGuard guard(lock_);
  return v_Load();
}

void CPDF_Font::LoadFontDescriptor(const CPDF_Dictionary* descriptor, uint32_t missing_flags) {
  flags_ = descriptor->KeyExist("Flags") ? static_cast<uint32_t>(descriptor->GetInteger("Flags"))
                                         : missing_flags;
  const int32_t italic_angle = QZ_Truncate(descriptor->GetNumber("ItalicAngle"));
  // Only a negative angle is kept and adds the italic flag, even if Flags lacks it: -12 does both,
  // while 0 or 12 leaves the flags as read and the angle at 0.
  if (italic_angle < 0) {
    italic_angle_ = italic_angle;
    flags_ |= PDF_FONT_ITALIC;
  }
  stem_v_ = descriptor->GetInteger("StemV");
  ascent_ = descriptor->GetInteger("Ascent");
  descent_ = descriptor->GetInteger("Descent");
  // Descent is kept below the baseline as a negative number: 220 becomes -220. Values up to 10
  // stay as they are.
  if (descent_ > 10) descent_ = -descent_;
  if (const CPDF_Array* bbox = descriptor->GetArray("FontBBox")) {
    font_bbox_.left = bbox->GetInteger(0);
    font_bbox_.bottom = bbox->GetInteger(1);
    font_bbox_.right = bbox->GetInteger(2);
    font_bbox_.top = bbox->GetInteger(3);
  }
  LoadFontFile(descriptor);
}

// The first of the three font-file entries that holds a stream; a program
// the font engine refuses leaves the font not embedded. The document's cache
// keeps the decoded program (the face reads it in place); a font without a
// document keeps its own.
void CPDF_Font::LoadFontFile(const CPDF_Dictionary* descriptor) {
  const CPDF_Stream* stream = nullptr;
  for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
    stream = descriptor->GetStream(key);
    if (stream) break;
  }
  if (!stream) return;
  const CPDF_StreamReader* program = nullptr;
  if (document_) {
    program = document_->LoadFontFile(stream);
  } else {
    const CPDF_Dictionary* dict = stream->GetStreamDict();
    // Summed in 64 bits, since three 32-bit lengths can pass the 32-bit range; a negative sum
    // becomes 0 and one above UINT32_MAX is held there.
    const int64_t expected = int64_t{dict->GetInteger("Length1")} + dict->GetInteger("Length2") +
                             dict->GetInteger("Length3");
    font_program_.LoadStream(
        stream, false, static_cast<uint32_t>(std::clamp<int64_t>(expected, 0, UINT32_MAX)), false);
    program = &font_program_;
  }
  if (program && program->GetSize() > 0 &&
      font_.LoadEmbedded(program->GetData(), program->GetSize())) {
    // Set only once the engine has accepted the program, so IsEmbedded also means that the face
    // was opened from it.
    font_file_ = program;
  }
}

void CPDF_Font::CheckFontMetrics() {
  if (font_bbox_.left == 0 && font_bbox_.top == 0 && font_bbox_.right == 0 &&
      font_bbox_.bottom == 0) {
    if (FT_Face face = font_.GetFace()) {
      // The guard covers only the reads of the face and ends with this branch, before the
      // GetCharBBox calls further down.
      CQZ_LockGuard engine(QZ_GetFontEngineLock());
      const int64_t units = face->units_per_EM;
      font_bbox_.left = PDF_FontUnitsToThousandths(face->bbox.xMin, units);
      font_bbox_.bottom = PDF_FontUnitsToThousandths(face->bbox.yMin, units);
      font_bbox_.right = PDF_FontUnitsToThousandths(face->bbox.xMax, units);
      font_bbox_.top = PDF_FontUnitsToThousandths(face->bbox.yMax, units);
      // Taken together with the box, these replace any Ascent and Descent read from the
      // descriptor.
      ascent_ = PDF_FontUnitsToThousandths(face->ascender, units);
      descent_ = PDF_FontUnitsToThousandths(face->descender, units);
    } else {
      bool first = true;
      for (uint32_t code = 0; code < 256; ++code) {
        CQZ_RectI box;
        GetCharBBox(code, box);
        if (box.left == box.right) continue;
        // The first box with width seeds the union. Starting from the all-zero box would pull the
        // origin in: lefts of 50 and 80 must give 50, not 0.
        if (first) {
          font_bbox_ = box;
          first = false;
          continue;
        }
        font_bbox_.left = std::min(font_bbox_.left, box.left);
        font_bbox_.right = std::max(font_bbox_.right, box.right);
        font_bbox_.top = std::max(font_bbox_.top, box.top);
        font_bbox_.bottom = std::min(font_bbox_.bottom, box.bottom);
      }
    }
  }
  // One nonzero value is enough to keep both. The fallbacks below use the font box, so it has to
  // be filled before this point.
  if (ascent_ != 0 || descent_ != 0) return;
  CQZ_RectI box;
  GetCharBBox(kAscentCode, box);
  ascent_ = IsBoxEmpty(box) ? font_bbox_.top : box.top;
  GetCharBBox(kDescentCode, box);
  descent_ = IsBoxEmpty(box) ? font_bbox_.bottom : box.bottom;
}

int32_t CPDF_Font::AppendCharBytes(CQZ_String8*, uint32_t) const { return 0; }

int32_t CPDF_Font::GlyphFromCharCode(uint32_t) { return -1; }

CQZ_VectorPath* CPDF_Font::GetGlyphPath(uint32_t code, int32_t width) {
  const int32_t glyph = GlyphFromCharCode(code);
  // A substitute face is not used for outlines, unlike in GetGlyphWidth, which needs only a face.
  if (glyph < 0 || !IsEmbedded()) return nullptr;
  return font_.LoadGlyphPath(static_cast<uint32_t>(glyph), width);
}

int32_t CPDF_Font::GetGlyphWidth(uint32_t code) {
  const int32_t glyph = GlyphFromCharCode(code);
  if (glyph < 0 || !font_.GetFace()) return 0;
  return font_.GetGlyphWidth(static_cast<uint32_t>(glyph));
}

bool CPDF_Font::IsGlyphAvailable(uint32_t code) {
  if (type_ == PDF_FONT_TYPE3 || !IsEmbedded() || !font_.GetFace()) return false;
  return GlyphFromCharCode(code) >= 0;
}

CPDF_ToUnicodeMap* CPDF_Font::GetToUnicodeMap() {
  CQZ_LockGuard guard(lock_);
  if (to_unicode_tried_) return to_unicode_;
  // Set before the stream is looked up, so a font without ToUnicode is not searched again. The
  // lock spans the flag and the load, so no second thread sees a half-read map or builds another.
  to_unicode_tried_ = true;
  const CPDF_Stream* stream = font_dict_->GetStream("ToUnicode");
  if (!stream) return nullptr;
  to_unicode_ = new CPDF_ToUnicodeMap;
  if (to_unicode_) to_unicode_->Load(stream);
  return to_unicode_;
}

CQZ_String16 CPDF_Font::UnicodeFromCharCode(uint32_t code) {
  if (CPDF_ToUnicodeMap* map = GetToUnicodeMap()) {
    CQZ_String16 text = map->Lookup(code);
    if (!text.IsEmpty()) return text;
  }
  const char16_t unicode = v_UnicodeFromCharCode(code);
  return unicode ? CQZ_String16(unicode) : CQZ_String16();
}

int32_t CPDF_Font::CharCodeFromUnicode(char16_t unicode) {
  if (CPDF_ToUnicodeMap* map = GetToUnicodeMap()) {
    uint32_t code = 0;
    // A code above INT32_MAX would turn negative in the cast and read as none, so the font's own
    // lookup answers instead.
    if (map->ReverseLookup(unicode, &code) && code <= INT32_MAX) return static_cast<int32_t>(code);
  }
  return v_CharCodeFromUnicode(unicode);
}

CQZ_String16 CPDF_Font::DecodeString(CQZ_String8View string) {
  // Fetched once for the whole string, which spares taking the lock for each code.
  CPDF_ToUnicodeMap* map = GetToUnicodeMap();
  CQZ_String16 text;
  text.Reserve(string.GetLength());
  int32_t offset = 0;
  while (offset < string.GetLength()) {
    // The loop ends only because GetNextChar moves offset forward.
    const uint32_t code = GetNextChar(string.GetRawPtr(), string.GetLength(), offset);
    if (map) {
      const CQZ_String16 mapped = map->Lookup(code);
      if (!mapped.IsEmpty()) {
        text += mapped;
        continue;
      }
    }
    const char16_t unicode = v_UnicodeFromCharCode(code);
    // The code standing in for missing text keeps its low 16 bits: 0x12345 becomes 0x2345.
    text += unicode ? unicode : static_cast<char16_t>(code);
  }
  return text;
}

CQZ_String8 CPDF_Font::EncodeString(const CQZ_String16& text) {
  CQZ_String8 bytes;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const int32_t code = CharCodeFromUnicode(text[i]);
    // Code 0 is valid and is written; only negative results are skipped. A kind that does not
    // override AppendCharBytes adds no bytes here.
    if (code >= 0) AppendCharBytes(&bytes, static_cast<uint32_t>(code));
  }
  return bytes;
}
