// The values the Options pages edit, apart from their windows: the number
// check of typed fields with the range each field may take, the General
// page's values as the controller's settings hold them and as the registry
// stores them, the defaults the dialog restores, and the default text
// state's size and horizontal scale from typed values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/shell/app/kwe_settings.h"

struct CPDF_TextStateData;

// A typed number: not empty; digits, a sign only in first place (never "-"
// without negatives) and, with decimals, at most one "."; a sign or a point
// alone passes, as the start of a number being typed.
bool KWE_IsValidNumberText(const std::u16string& text, bool allowDecimals, bool allowNegatives);

// The typed fields of the Text and Graphic pages.
enum class KWE_OptionField {
  kFontSize,
  kHorizontalScale,
  kCharSpacing,
  kWordSpacing,
  kLineGap,
  kLineWidth,
  kMiterLimit,
};

// The value a field's text stands for, within the field's range: a value
// beyond it (or too long to be finite) becomes the nearest bound, so no
// infinite, zero-sized or absurd value reaches the default states. False
// when the text is no number at all.
bool KWE_OptionNumber(KWE_OptionField field, const std::u16string& text, float* value);

// The numbers of new text as the Add Text dialog reads them: the size, the
// horizontal scale in whole percent and the line gap in whole points, each
// within its field's range. False, with the field refused, when the size or
// the scale is no number or not above zero (the text would have no extent);
// a line gap that is no number leaves fallback_gap.
struct KWE_NewTextNumbers {
  float size = 0;
  int32_t scale = 0;
  int32_t line_gap = 0;
};
bool KWE_ReadNewTextNumbers(const std::u16string& size, const std::u16string& scale,
                            const std::u16string& line_gap, int32_t fallback_gap,
                            KWE_NewTextNumbers* numbers, KWE_OptionField* refused);

// The General page's values.
struct KWE_GeneralOptions {
  uint32_t undo_kilobytes = 0;  // of 1000 bytes
  int32_t selection_mode = 0;   // radio index 0..4
  int32_t clip_action = 0;      // radio index 0..1
  int32_t color_space = 0;      // 0 RGB, 1 CMYK
  bool original_cs = false;
  bool font_default = false;
  bool show_page_dialog = false;
  bool no_property_sheet = false;
  bool show_comments = false;
  bool no_bookmarks = false;
};

// The undo edit's range, in kilobytes.
constexpr uint32_t KWE_UNDO_KILOBYTES_MAX = 50000;
// The radio groups' last indexes.
constexpr int32_t KWE_SELECTION_RADIO_MAX = 4;
constexpr int32_t KWE_CLIP_RADIO_MAX = 1;

KWE_GeneralOptions KWE_GeneralFromSettings(const KWE_Settings& settings);
// The undo memory in bytes as the page stores it: the edit's kilobytes
// times 1000, 0 included (the undo account then keeps nothing).
int32_t KWE_UndoBytes(const KWE_GeneralOptions& options);
// Stores the values into the settings, each within its range.
void KWE_StoreGeneral(const KWE_GeneralOptions& options, KWE_Settings* settings);
// The ten registry values in the order written, as "%d" texts of the
// stored (range-checked) values.
std::vector<std::pair<std::string, std::string>> KWE_GeneralRegistryValues(
    const KWE_GeneralOptions& options);

// Where the registry values go; false when a value could not be written.
class IKWE_SettingsSink {
 public:
  virtual ~IKWE_SettingsSink() = default;
  virtual bool WriteText(const char* name, const std::string& text) = 0;
};
// Writes every value, also after a failure; true only when all were written.
bool KWE_WriteGeneral(const KWE_GeneralOptions& options, IKWE_SettingsSink* sink);

// The settings Restore defaults gives, with the line gap.
void KWE_RestoreDefaultSettings(KWE_Settings* settings, int32_t* line_gap);

// The default text state's size so that its size across the baseline
// becomes size, then its matrix scaled so that the size along the baseline
// is percent of it. A degenerate matrix starts again from the identity.
void KWE_ApplyTextSize(CPDF_TextStateData* text, float size, float percent);
