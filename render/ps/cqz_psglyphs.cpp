// Text of the PostScript generator: every distinct glyph of the page
// becomes once a character procedure (its filled outline) of a Type 3 font
// of 256 codes, and runs are shown with show.
#include "base/cqz_affinematrix.h"
#include "base/cqz_string8view.h"
#include "base/cqz_textbuilder.h"
#include "render/font/cqz_glyphcache.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/qz_glyphposition.h"
#include "render/ps/cqz_psgenerator.h"

namespace {

// The font dictionary of a new Type 3 font, left on the stack for definefont.
constexpr const char kType3Header[] =
    "8 dict begin/FontType 3 def/FontMatrix[1 0 0 1 0 0]def\n"
    "/FontBBox[0 0 0 0]def/Encoding 256 array def 0 1 255{Encoding exch/.notdef put}for\n"
    "/CharProcs 1 dict def CharProcs begin/.notdef {} def end\n"
    "/BuildGlyph{1 0 -10 -10 10 10 setcachedevice exch/CharProcs get exch 2 copy known "
    "not{pop/.notdef}if get exec}bind def\n"
    "/BuildChar{1 index/Encoding get exch get 1 index/BuildGlyph get exec}bind def\n"
    "currentdict end\n";

// Writes the low byte of a code as a PostScript hex string, so that a code which is a delimiter or
// control character needs no escaping: 10 becomes <0A>, 255 becomes <FF>.
void AppendHexCode(CQZ_TextBuilder& text, int code) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char hex[] = {'<', kDigits[(code >> 4) & 15], kDigits[code & 15], '>', 0};
  text << hex;
}

}  // namespace

int CQZ_PSGenerator::DrawText(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font,
                              CQZ_GlyphCacheMgr* cache, const CQZ_AffineMatrix* matrix,
                              float font_size, uint32_t argb) {
  if (!EnsureStarted()) return 0;
  if ((argb >> 24) < 255) return 0;
  CQZ_AffineMatrix m;
  if (matrix) m = *matrix;
  // A matrix that sends one axis to zero flattens the glyphs, so nothing would show and the call
  // counts as done.
  if ((m.a == 0 && m.b == 0) || (m.c == 0 && m.d == 0)) return 1;
  if (!cache) {
    CQZ_GraphicsModule* module = CQZ_GraphicsModule::Get();
    cache = module ? module->GetGlyphCacheMgr() : nullptr;
  }
  CQZ_FaceGlyphCache* face_cache = cache ? cache->GetFaceCache(font) : nullptr;
  if (!face_cache) return 0;
  // The colour goes out ahead of the run's q, so the closing Q leaves the printer's colour equal
  // to the remembered one.
  SetColor(argb);
  // The run is gathered here and written last, because FindOrAddGlyph writes font definitions
  // straight to the output. They land before the q, outside the run's matrix.
  CQZ_TextBuilder text;
  text << "q[" << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.e << " " << m.f
       << "]cm\n";
  int last_font = -1;
  for (int i = 0; i < count; ++i) {
    int font_number = 0;
    int code = 0;
    if (!FindOrAddGlyph(face_cache, font, glyphs[i], &font_number, &code)) return 0;
    // The font is selected again only when the number changes: glyphs from X0, X0 and X1 give two
    // selections. The start value -1 forces the first one.
    if (font_number != last_font) {
      text << "/X" << font_number << " Ff " << font_size << " Fs Sf ";
      last_font = font_number;
    }
    text << glyphs[i].origin_x << " " << glyphs[i].origin_y << " m";
    AppendHexCode(text, code);
    text << "Tj\n";
  }
  text << "Q\n";
  Write(text);
  return failed_ ? 0 : 1;
}

// Looks a glyph up by font pointer and glyph index over all tables, and defines it on the printer
// when it is new. False means no memory or a failed output.
bool CQZ_PSGenerator::FindOrAddGlyph(CQZ_FaceGlyphCache* face_cache, CQZ_Font* font,
                                     const QZ_GlyphPosition& glyph, int* font_number, int* code) {
  for (int32_t n = 0; n < fonts_.GetSize(); ++n) {
    const CQZ_PSType3Font* table = fonts_[n];
    for (int p = 0; p < table->count; ++p) {
      if (table->glyphs[p].font == font && table->glyphs[p].glyph_index == glyph.glyph_index) {
        *font_number = n;
        *code = p;
        return true;
      }
    }
  }
  const int32_t size = fonts_.GetSize();
  // Only the last table takes new glyphs. When it holds 256, the next distinct glyph opens another
  // one and becomes its code 0.
  if (size == 0 || fonts_[size - 1]->count == QZ_PS_FONT_CODES) {
    auto* table = new CQZ_PSType3Font;
    if (!table) return false;
    if (!fonts_.Add(table)) {
      delete table;
      return false;
    }
    CQZ_TextBuilder text;
    // size was read before the table was added, so it is the table's index, and the printer's name
    // X0, X1 and so on matches the position in fonts_.
    text << kType3Header << "/X" << size << " exch definefont pop\n";
    Write(text);
  }
  CQZ_PSType3Font* table = fonts_[fonts_.GetSize() - 1];
  *font_number = fonts_.GetSize() - 1;
  *code = table->count;
  // The entry is recorded even if the glyph turns out to have no outline, so a blank glyph is
  // looked up only once.
  table->glyphs[table->count++] = {font, glyph.glyph_index};
  WriteGlyphProcedure(face_cache, font, glyph, *font_number, *code);
  return !failed_;
}

// Without an outline nothing is written: the code shows the empty .notdef.
void CQZ_PSGenerator::WriteGlyphProcedure(CQZ_FaceGlyphCache* face_cache, CQZ_Font* font,
                                          const QZ_GlyphPosition& glyph, int font_number,
                                          int code) {
  CQZ_VectorPath outline;
  CQZ_AffineMatrix identity;
  if (!face_cache->AppendGlyphPath(font, glyph.glyph_index, glyph.width, identity, &outline)) {
    return;
  }
  CQZ_TextBuilder text;
  // The procedure is stored under its code as a name, and Encoding then maps the code to that
  // name: code 65 defines /65 and sets entry 65 to /65.
  text << "/X" << font_number << " Ff/CharProcs get begin/" << code << "{n ";
  const QZ_PathPoint* points = outline.GetPoints();
  const int count = outline.GetPointCount();
  for (int i = 0; i < count; ++i) {
    const int type = points[i].flag & QZ_PT_TYPE;
    text << points[i].x << " " << points[i].y;
    if (type == QZ_PT_MOVETO || i == 0) {
      text << " m\n";
    } else if (type == QZ_PT_LINETO) {
      text << " l\n";
    } else if (i + 2 < count) {
      text << " " << points[i + 1].x << " " << points[i + 1].y << " " << points[i + 2].x << " "
           << points[i + 2].y << " c\n";
      // A curve uses three points; the loop's own step passes the third.
      i += 2;
    } else {
      text << " l\n";  // a triple cut short by the end
    }
  }
  text << "f}bind def end\n"
       << "/X" << font_number << " Ff/Encoding get " << code << "/" << code << " put\n";
  Write(text);
}
