// The font mapper's decisions over the Debian fonts of tools/setup, the same
// through the native font stand-in and through GDI under wine (whose prefix
// substitutes MS PMincho with IPAPMincho, ...). The faces that stand in for
// Arial, Times New Roman and Courier New differ: the native stand-in takes
// the Liberation faces, the prefix their metric-compatible twins with Hebrew.
#pragma once

#include <cstdint>
#include <string>

#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_substfont.h"

struct QZ_MapperDecision {
  const char* name;
  bool truetype;
  uint32_t pdf_flags;
  int32_t pdf_weight;
  int32_t italic_angle;
  uint32_t code_page;
  const char* family;
  uint32_t flags;
  int32_t weight;
  int32_t charset;
  // The face's own family and FreeType style flags (bold 2, italic 1),
  // checked when a family is given.
  const char* face_family = nullptr;
  long face_style = 0;
};

const QZ_MapperDecision kMapperDecisions[] = {
    // Standard fonts go to their Windows faces, aliases only for TrueType.
    {"Helvetica-Bold", false, 0x20, 0, 0, 0, "Arial", 0, 700, 0, "Liberation Sans", 2},
    {"Arial,Bold", true, 0x20, 0, 0, 0, "Arial", 0, 700, 0, "Liberation Sans", 2},
    {"Times-Italic", false, 0x22, 0, 0, 0, "Times New Roman", 0x02, 0, 0},
    {"Courier", false, 0x21, 0, 0, 0, "Courier New", 0, 0, 0},
    {"Symbol", false, 0x04, 0, 0, 0, "Zelto Symbol", 0, 0, 2},
    {"Times-Roman", false, 0x22, 0, 0, 0, "Times New Roman", 0, 0, 0, "Liberation Serif", 0},
    {"Times-BoldItalic", false, 0x62, 0, 0, 0, "Times New Roman", 0x02, 700, 0,
     "Liberation Serif", 3},
    {"Courier-Oblique", false, 0x61, 0, 0, 0, "Courier New", 0x02, 0, 0, "Liberation Mono", 1},
    {"TimesNewRoman,Italic", true, 0x62, 0, 0, 0, "Times New Roman", 0x02, 0, 0,
     "Liberation Serif", 1},
    {"ZapfDingbats", true, 0x04, 0, 0, 0, "Zelto Dingbats", 0, 0, 2},
    // Installed faces by normalised name, style suffixes, subset tags.
    {"LiberationSerif", false, 0x22, 0, 0, 0, "Liberation Serif", 0x40, 0, 0},
    {"ABCDEF+LiberationSans-Bold", false, 0x20, 0, 0, 0, "Liberation Sans", 0x40, 700, 0},
    {"LiberationSans,Regular", false, 0x20, 0, 0, 0, "Liberation Sans", 0x40, 0, 0},
    {"LiberationSerif", false, 0x40022, 0, 0, 0, "Liberation Serif", 0x40, 700, 0},
    {"LiberationSans,Semibold", false, 0x20, 0, 0, 0, "Liberation Sans", 0x40, 700, 0},
    // Nothing installed: the built-in faces, fitted to weight and slant.
    {"LiberationSans,Condensed", false, 0x20, 0, 0, 0, "Zelto Sans", 0x01, 0, 0},
    {"Garamond", false, 0x22, 600, 0, 0, "Zelto Serif", 0x01, 400, 0},
    {"Garamond-Italic", false, 0x20, 0, -12, 0, "Zelto Sans", 0x03, 0, 0},
    {"Futura", false, 0x60, 300, -10, 0, "Zelto Sans", 0x03, 200, 0},
    {"Wingbats", false, 0x04, 400, 0, 0, "Zelto Sans", 0x01, 400, 2},
    // ... in the built-in face of their weight and slant.
    {"Futura-Bold", false, 0x20, 700, 0, 0, "Zelto Sans", 0x01, 466, 0, "Nimbus Sans", 2},
    {"Futura-Bold", false, 0x22, 700, 0, 0, "Zelto Serif", 0x01, 466, 0, "Nimbus Roman", 2},
    {"Futura-Bold", false, 0x22, 0, 0, 0, "Zelto Serif", 0x01, 700, 0, "Nimbus Roman", 2},
    {"Futura", false, 0x62, 420, -12, 0, "Zelto Serif", 0x03, 280, 0, "Nimbus Roman", 1},
    {"Futura,BoldItalic", false, 0x20, 0, -12, 0, "Zelto Sans", 0x03, 700, 0, "Nimbus Sans", 3},
    // CJK: installed names, PostScript aliases, code-page defaults.
    {"IPAGothic", false, 0x04, 0, 0, 932, "IPAGothic", 0x40, 0, 128},
    {"KozMinPr6N-Regular", false, 0x04, 0, 0, 932, "MS PMincho", 0, 0, 128},
    {"HeiseiKakuGo-W5", false, 0x04, 0, 0, 932, "MS PMincho", 0, 0, 128},
    {"STSong-Light", false, 0x04, 0, 0, 936, "SimSun", 0, 0, 134},
    {"AdobeHeitiStd-Regular", false, 0x04, 0, 0, 936, "SimHei", 0, 0, 134},
    {"HYSMyeongJo-Medium", false, 0x04, 0, 0, 949, "Batang", 0, 0, 129},
    {"HYGoThic-Medium", false, 0x04, 0, 0, 949, "Gulim", 0, 0, 129},
    {"MSungStd-Light", false, 0x04, 0, 0, 950, "PMingLiU", 0, 0, 136},
};

// The face family that stands in for a family of the table (null: itself).
using QZ_StandInFace = const char* (*)(const char* family);

// What the manager decides for the case that differs from it; empty when
// nothing does. The face is released again.
inline std::string MapperDecisionMismatch(CQZ_FontMgr* manager, const QZ_MapperDecision& c,
                                          QZ_StandInFace stand_in = nullptr) {
  CQZ_SubstFont subst;
  FT_Face face = manager->FindSubstFont(c.name, c.truetype, c.pdf_flags, c.pdf_weight,
                                        c.italic_angle, c.code_page, &subst);
  const bool fitted = (c.flags & QZ_SUBST_MULTIPLEMASTER) != 0;
  std::string mismatch;
  if (!face) mismatch += " no face;";
  if (!subst.family.Equal(c.family))
    mismatch += std::string(" family ") + subst.family.c_str() + ";";
  if (subst.flags != c.flags) mismatch += " flags " + std::to_string(subst.flags) + ";";
  if (subst.weight != c.weight) mismatch += " weight " + std::to_string(subst.weight) + ";";
  if (subst.charset != c.charset) mismatch += " charset " + std::to_string(subst.charset) + ";";
  if (fitted && subst.italic_angle != c.italic_angle) mismatch += " italic angle;";
  if (face && c.face_family) {
    const char* family = stand_in ? stand_in(c.face_family) : c.face_family;
    if (!face->family_name || std::string(face->family_name) != family)
      mismatch += std::string(" face ") + (face->family_name ? face->family_name : "") + ";";
    const long style = face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC);
    if (style != c.face_style) mismatch += " face style " + std::to_string(style) + ";";
  }
  manager->ReleaseFace(face);
  return mismatch;
}
