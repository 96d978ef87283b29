// The seam through which fonts added to documents are measured: a system font
// created from the facts of a Windows LOGFONTA one em 1000 units high, its
// outline metrics and char widths, and the enumeration that finds an
// installed TrueType face for a charset. The Windows side implements it over
// GDI; natively a stand-in reads the same facts from the font files. By
// default there are no fonts to measure.
#pragma once

#include <cstdint>

#include "base/iqz_systemfontlookup.h"

// Pitch and family bits of a font description (the low nibble the pitch, the
// high one the family), as LOGFONTA holds them.
constexpr uint8_t QZ_PITCH_MASK = 0x03;
constexpr uint8_t QZ_FIXED_PITCH = 0x01;
constexpr uint8_t QZ_VARIABLE_PITCH = 0x02;
constexpr uint8_t QZ_FAMILY_MASK = 0xF0;
constexpr uint8_t QZ_FF_ROMAN = 0x10;
constexpr uint8_t QZ_FF_SWISS = 0x20;
constexpr uint8_t QZ_FF_MODERN = 0x30;
constexpr uint8_t QZ_FF_SCRIPT = 0x40;

// Outline metrics in thousandths of the em, y growing upwards.
struct QZ_OutlineFontMetrics {
  int32_t italic_angle = 0;  // tenths of a degree, negative when leaning right
  int32_t cap_height = 0;
  int32_t box_left = 0;
  int32_t box_top = 0;
  int32_t box_right = 0;
  int32_t box_bottom = 0;
};

// A created font one em 1000 units high; its data is read as of any system
// font. Deleting it releases it.
class IQZ_MeasuredFont : public IQZ_SystemFont {
 public:
  // False when the font has no outline metrics (not a TrueType or OpenType
  // font).
  virtual bool GetOutlineMetrics(QZ_OutlineFontMetrics* metrics) = 0;
  // The advances in thousandths of the em of the 8-bit codes first to last
  // (first <= last <= 255), read through the font's charset as the system
  // maps single bytes; widths holds last - first + 1 values. False on failure.
  virtual bool GetCharWidths(uint32_t first, uint32_t last, int32_t* widths) = 0;
};

class IQZ_FontMetricsSource {
 public:
  virtual ~IQZ_FontMetricsSource() = default;
  // The font the system creates for the description, or null when it has
  // none. The caller deletes it.
  virtual IQZ_MeasuredFont* CreateMeasuredFont(const QZ_SystemFontRequest& description) = 0;
  // Enumerates the installed fonts of the description's charset (of every
  // charset for the default charset), only of its face name when that is
  // not empty; the first TrueType face whose name holds no '@' replaces the
  // description (face name, weight, italic, charset, pitch and family).
  // False, with the description unchanged, when there is none.
  virtual bool FindTrueTypeFont(QZ_SystemFontRequest* description) = 0;
};

// The installed source, or one that has no fonts. Null restores that;
// returns the previous one.
IQZ_FontMetricsSource* QZ_GetFontMetricsSource();
IQZ_FontMetricsSource* QZ_SetFontMetricsSource(IQZ_FontMetricsSource* source);
