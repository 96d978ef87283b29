#include "editor/shell/app/kwe_settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

int64_t KWE_ParseLeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  if (negative) return -value;
  return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : value;
}

bool KWE_ParseLeadingNumber(const std::string& text, double* number) {
  const char* start = text.c_str();
  char* end = nullptr;
  double value = std::strtod(start, &end);
  if (end == start) return false;
  // strtod also reads hexadecimal numbers, "inf" and "nan".
  for (const char* p = start; p < end; ++p) {
    if (std::isalpha(static_cast<unsigned char>(*p)) && *p != 'e' && *p != 'E') return false;
  }
  *number = value;
  return true;
}

int32_t KWE_ClampUndoLimit(uint32_t bytes) {
  if (bytes < KWE_UNDO_LIMIT_MIN) return KWE_UNDO_LIMIT_MIN;
  if (bytes > KWE_UNDO_LIMIT_MAX) return KWE_UNDO_LIMIT_MAX;
  return static_cast<int32_t>(bytes);
}

namespace {

class Reader {
 public:
  explicit Reader(IKWE_SettingsSource* source) : source_(source) {}

  bool Text(const char* name, std::string* text) {
    return source_->ReadText(name, text) && !text->empty();
  }
  // The value's integer when it is present and lies in [low, high], else fallback.
  int32_t Integer(const char* name, int64_t low, int64_t high, int32_t fallback) {
    std::string text;
    if (!Text(name, &text)) return fallback;
    int64_t value = KWE_ParseLeadingInteger(text);
    return value >= low && value <= high ? static_cast<int32_t>(value) : fallback;
  }
  // A page coordinate or side: a finite number within [low, KWE_MAX_PAGE_POINTS],
  // so that no new page is too large to draw.
  bool PageNumber(const char* name, double low, float* value) {
    std::string text;
    if (!Text(name, &text)) return false;
    double number = 0;
    if (!KWE_ParseLeadingNumber(text, &number) || !std::isfinite(number) || number < low || number > KWE_MAX_PAGE_POINTS) return false;
    *value = static_cast<float>(number);
    return true;
  }

 private:
  IKWE_SettingsSource* source_;
};

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

}  // namespace

void KWE_ReadSettings(IKWE_SettingsSource* source, KWE_Settings* s) {
  Reader read(source);
  std::string text;
  s->m_nUndoLimit = KWE_UNDO_LIMIT_DEFAULT;
  if (read.Text("BufferSize", &text))
    s->m_nUndoLimit = KWE_ClampUndoLimit(static_cast<uint32_t>(KWE_ParseLeadingInteger(text)));
  // -1 is what the Options dialog stores for "no choice": the default. Any
  // other value is kept; the editors take an unknown selection mode as
  // "all", and the clip action is only shown.
  s->m_nSelectionMode = read.Integer("SelectionMode", kIntMin, kIntMax, 0);
  if (s->m_nSelectionMode == -1) s->m_nSelectionMode = 0;
  s->m_nClipAction = read.Integer("ClipAction", kIntMin, kIntMax, 0);
  s->m_nOriginalCS = read.Integer("OriginalCS", kIntMin, kIntMax, 0);
  // 0 and 2 mean RGB; every other value CMYK, kept as the CMYK value the
  // colour conversions know.
  int color_space = read.Integer("DefColorCS", kIntMin, kIntMax, KWE_CS_DEVICE_RGB);
  s->m_nDefColorCS =
      color_space == 0 || color_space == KWE_CS_DEVICE_RGB ? KWE_CS_DEVICE_RGB : KWE_CS_DEVICE_CMYK;
  s->m_bFontDefault = read.Integer("FontDefault", kIntMin, kIntMax, 1);
  s->m_bShowPageDialog = read.Integer("ShowPageDialog", kIntMin, kIntMax, 1);
  s->m_bShowPropertySheet = read.Integer("ShowPropertySheet", kIntMin, kIntMax, 1);
  s->m_bShowBookmark = read.Integer("ShowBookmark", kIntMin, kIntMax, 1);
  s->m_bShowComments = read.Integer("ShowConments", kIntMin, kIntMax, 0);

  CQZ_RectF box;
  box.left = 0;
  box.top = KWE_DEFAULT_PAGE_TOP;
  read.PageNumber("MediaboxX", -KWE_MAX_PAGE_POINTS, &box.left);
  read.PageNumber("MediaboxY", -KWE_MAX_PAGE_POINTS, &box.top);
  float width = 0, height = 0;
  box.right = read.PageNumber("MediaboxW", 1, &width) ? box.left + width : KWE_DEFAULT_PAGE_RIGHT;
  box.bottom = read.PageNumber("MediaboxH", 1, &height) ? box.top - height : 0;
  s->m_rcNewMediaBox = box;
  s->m_bInsertBefore = read.Integer("InsertBefore", kIntMin, kIntMax, 0) > 0;
  s->m_rcNewCropBox = s->m_rcNewMediaBox;
}
