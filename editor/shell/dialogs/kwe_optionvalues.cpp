/*
 * Turns typed option texts into bounded numbers, carries the General page's values between the
 * settings and the registry, and sizes the default text state. A typed text passes the number
 * check before it is parsed, and only then is its value bounded. Registry texts are made from a
 * scratch settings object filled by KWE_StoreGeneral, so both destinations get the same
 * range-checked values.
 */
#include "editor/shell/dialogs/kwe_optionvalues.h"

#include <cmath>
#include <cstdlib>

#include "editor/objedit/kwe_editorutils.h"
#include "pdf/page/cpdf_graphicstates.h"

namespace {

struct FieldRange {
  float min;
  float max;
};

// Lengths in points go up to the largest page side; a font size and a
// horizontal scale must stay above zero or the text has no extent; PDF
// takes miter limits from 1 on.
constexpr float kSmallestSize = 0.01f;
constexpr float kLargestScalePercent = 10000.0f;

FieldRange RangeOf(KWE_OptionField field) {
  switch (field) {
    case KWE_OptionField::kFontSize:
      return {kSmallestSize, KWE_MAX_PAGE_POINTS};
    case KWE_OptionField::kHorizontalScale:
      return {kSmallestSize, kLargestScalePercent};
    case KWE_OptionField::kMiterLimit:
      return {1.0f, KWE_MAX_PAGE_POINTS};
    case KWE_OptionField::kCharSpacing:
    case KWE_OptionField::kWordSpacing:
    case KWE_OptionField::kLineGap:
    case KWE_OptionField::kLineWidth:
      break;
  }
  // The fields that break out of the switch may be zero, unlike the three with a lower bound of
  // their own.
  return {0.0f, KWE_MAX_PAGE_POINTS};
}

std::string DecimalText(int64_t value) { return std::to_string(value); }

}  // namespace

// The editor's own number check, on the text's ASCII form: a lone sign or
// point passes, so that ".5" and "+2" can be typed from their first key.
bool KWE_IsValidNumberText(const std::u16string& text, bool allowDecimals, bool allowNegatives) {
  std::string ascii;
  for (char16_t c : text) {
    // A null character inside the text is refused here, because the narrow check reads a C string
    // and would see only the part before it.
    if (c == 0 || c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  return KWE_IsValidNumberText(ascii.c_str(), allowDecimals, allowNegatives) != 0;
}

bool KWE_OptionNumber(KWE_OptionField field, const std::u16string& text, float* value) {
  // On refusal *value is left as it was, which lets a caller preload a fallback. A lone sign or
  // point passes and parses as 0, so it ends at the field's lower bound.
  if (!KWE_IsValidNumberText(text, true, false)) return false;
  std::string ascii(text.begin(), text.end());  // digits, sign and point only
  double number = std::strtod(ascii.c_str(), nullptr);
  FieldRange range = RangeOf(field);
  // The negated test would also send a NaN to the lower bound. A digit string too long for a
  // double parses as infinity and takes the upper bound.
  if (!(number >= range.min)) number = range.min;
  if (number > range.max) number = range.max;
  // The line gap is kept in whole points: its leading digits.
  if (field == KWE_OptionField::kLineGap) number = std::floor(number);
  *value = static_cast<float>(number);
  return true;
}

namespace {

// The typed value itself, unbounded: whether it is a number above zero.
bool IsAboveZero(const std::u16string& text, bool whole) {
  // Tests the value before any bounding, since a size of 0 would otherwise be raised to 0.01 and
  // look acceptable. With whole set it needs at least 1, because the scale is later cut to whole
  // percent and 0.5 would become 0.
  if (!KWE_IsValidNumberText(text, true, false)) return false;
  std::string ascii(text.begin(), text.end());
  const double number = std::strtod(ascii.c_str(), nullptr);
  return whole ? number >= 1 : number > 0;
}

}  // namespace

bool KWE_ReadNewTextNumbers(const std::u16string& size, const std::u16string& scale,
                            const std::u16string& line_gap, int32_t fallback_gap,
                            KWE_NewTextNumbers* numbers, KWE_OptionField* refused) {
  // The size is checked before the scale, so when both are bad the size is the field reported.
  // Nothing is written to numbers until both have passed.
  if (!IsAboveZero(size, false)) {
    *refused = KWE_OptionField::kFontSize;
    return false;
  }
  if (!IsAboveZero(scale, true)) {
    *refused = KWE_OptionField::kHorizontalScale;
    return false;
  }
  // The gap starts as the fallback and keeps it when KWE_OptionNumber refuses the text. The
  // results for size and scale need no test, as IsAboveZero has already made the same check.
  float percent = 0, gap = static_cast<float>(fallback_gap);
  KWE_OptionNumber(KWE_OptionField::kFontSize, size, &numbers->size);
  KWE_OptionNumber(KWE_OptionField::kHorizontalScale, scale, &percent);
  KWE_OptionNumber(KWE_OptionField::kLineGap, line_gap, &gap);
  numbers->scale = static_cast<int32_t>(percent);
  numbers->line_gap = static_cast<int32_t>(gap);
  return true;
}

KWE_GeneralOptions KWE_GeneralFromSettings(const KWE_Settings& s) {
  KWE_GeneralOptions o;
  // The unsigned cast turns a negative limit into a huge one, which the next line shows as 0: -1
  // becomes 4294967 kilobytes, above the maximum. A remainder below 1000 bytes is dropped, so
  // 20480 bytes come back as 20000 once stored.
  uint32_t kilobytes = static_cast<uint32_t>(s.m_nUndoLimit) / 1000;
  o.undo_kilobytes = kilobytes > KWE_UNDO_KILOBYTES_MAX ? 0 : kilobytes;
  o.original_cs = s.m_nOriginalCS != 0;
  // Only -1 is mapped to the first radio button here; other values outside the range pass through
  // and are caught by Radio when stored.
  o.selection_mode = s.m_nSelectionMode == -1 ? 0 : s.m_nSelectionMode;
  o.clip_action = s.m_nClipAction == -1 ? 0 : s.m_nClipAction;
  o.color_space = s.m_nDefColorCS == KWE_CS_DEVICE_CMYK ? 1 : 0;
  o.font_default = s.m_bFontDefault != 0;
  o.show_page_dialog = s.m_bShowPageDialog != 0;
  o.no_property_sheet = s.m_bShowPropertySheet == 0;
  o.show_comments = s.m_bShowComments != 0;
  o.no_bookmarks = s.m_bShowBookmark == 0;
  return o;
}

int32_t KWE_UndoBytes(const KWE_GeneralOptions& o) {
  // Limited before multiplying, so the result is at most 50,000,000 and fits the signed return
  // type.
  uint32_t kilobytes = o.undo_kilobytes > KWE_UNDO_KILOBYTES_MAX ? KWE_UNDO_KILOBYTES_MAX
                                                                 : o.undo_kilobytes;
  return static_cast<int32_t>(kilobytes * 1000);
}

namespace {

// An index out of range falls back to the first button, not to the nearest one: 7 with a maximum
// of 4 gives 0.
int32_t Radio(int32_t value, int32_t max) { return value < 0 || value > max ? 0 : value; }

}  // namespace

void KWE_StoreGeneral(const KWE_GeneralOptions& o, KWE_Settings* s) {
  s->m_nUndoLimit = KWE_UndoBytes(o);
  s->m_nClipAction = Radio(o.clip_action, KWE_CLIP_RADIO_MAX);
  s->m_nOriginalCS = o.original_cs;
  s->m_nSelectionMode = Radio(o.selection_mode, KWE_SELECTION_RADIO_MAX);
  s->m_bFontDefault = o.font_default;
  s->m_bShowPageDialog = o.show_page_dialog;
  s->m_bShowComments = o.show_comments;
  // The page holds these two options as negatives and the settings as positives, so they are
  // flipped here and in KWE_GeneralFromSettings; both places must change together.
  s->m_bShowPropertySheet = !o.no_property_sheet;
  s->m_bShowBookmark = !o.no_bookmarks;
  s->m_nDefColorCS = o.color_space == 1 ? KWE_CS_DEVICE_CMYK : KWE_CS_DEVICE_RGB;
}

std::vector<std::pair<std::string, std::string>> KWE_GeneralRegistryValues(
    const KWE_GeneralOptions& o) {
  KWE_Settings s;
  KWE_StoreGeneral(o, &s);
  // The names must stay exactly as spelt, since a changed spelling would write a different
  // registry value.
  return {
      {"BufferSize", DecimalText(s.m_nUndoLimit)},
      {"SelectionMode", DecimalText(s.m_nSelectionMode)},
      {"ClipAction", DecimalText(s.m_nClipAction)},
      {"OriginalCS", DecimalText(s.m_nOriginalCS)},
      {"DefColorCS", DecimalText(s.m_nDefColorCS)},
      {"FontDefault", DecimalText(s.m_bFontDefault)},
      {"ShowPageDialog", DecimalText(s.m_bShowPageDialog)},
      {"ShowPropertySheet", DecimalText(s.m_bShowPropertySheet)},
      {"ShowBookmark", DecimalText(s.m_bShowBookmark)},
      {"ShowConments", DecimalText(s.m_bShowComments)},
  };
}

bool KWE_WriteGeneral(const KWE_GeneralOptions& options, IKWE_SettingsSink* sink) {
  bool all = true;
  for (const auto& value : KWE_GeneralRegistryValues(options)) {
    if (!sink->WriteText(value.first.c_str(), value.second)) all = false;
  }
  return all;
}

// Assigns only the fields listed here; the rest of the settings keep their values.
void KWE_RestoreDefaultSettings(KWE_Settings* s, int32_t* line_gap) {
  s->m_nUndoLimit = KWE_UNDO_LIMIT_DEFAULT;
  s->m_nSelectionMode = 0;
  s->m_nClipAction = 0;
  s->m_nOriginalCS = 0;
  s->m_nDefColorCS = KWE_CS_DEVICE_RGB;
  s->m_rcNewMediaBox = CQZ_RectF{0, KWE_DEFAULT_PAGE_RIGHT, 0, KWE_DEFAULT_PAGE_TOP};
  // Copies the media box, so it has to follow the line that sets it.
  s->m_rcNewCropBox = s->m_rcNewMediaBox;
  s->m_bInsertBefore = 0;
  s->m_bShowPageDialog = 1;
  s->m_bShowComments = 0;
  s->m_bShowPropertySheet = 1;
  s->m_bShowBookmark = 1;
  s->m_bFontDefault = 1;
  *line_gap = 2;
}

namespace {

float ColumnLength(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

// The size must be above zero, or the division by along has no usable result. From size 12 and an
// identity matrix, size 24 with 50 percent sets the font size to 24 and m[0] to 0.5, giving 24
// across and 12 along.
void KWE_ApplyTextSize(CPDF_TextStateData* text, float size, float percent) {
  float* m = text->matrix;  // the engine's sizes: across m[1], m[3]; along m[0], m[2]
  float across = std::fabs(text->font_size) * ColumnLength(m[1], m[3]);
  float along = std::fabs(text->font_size) * ColumnLength(m[0], m[2]);
  // Written as negated tests so that a NaN also counts as degenerate and restarts from the
  // identity.
  if (!(across > 0) || !(along > 0) || !std::isfinite(across) || !std::isfinite(along)) {
    m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1;
    text->font_size = size;
    across = along = size;
  } else {
    // Scales by a positive ratio, so a negative font size keeps its sign. Both lengths are then
    // measured again, because they change with the font size.
    text->font_size = size / across * text->font_size;
    across = std::fabs(text->font_size) * ColumnLength(m[1], m[3]);
    along = std::fabs(text->font_size) * ColumnLength(m[0], m[2]);
  }
  // Dividing by the present length along the baseline cancels any earlier scale, so applying the
  // same percent twice does not compound.
  float f = percent * across / along * 0.01f;
  m[0] *= f;
  m[2] *= f;
}
