/*
 * Formats, parses and changes the dash patterns of a selection of paths. The first path serves as
 * the reference when the dash count changes, and the result is then written to every path whose
 * stroke data can be made writable. Typed text is parsed into a KWE_TypedDash first and applied in
 * a separate call, so bad text never reaches a path. Requests are checked in full before the first
 * write, which keeps a refused change from being applied to only some paths.
 */
#include "editor/pathshade/kwe_dashpattern.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pdf/page/cpdf_pageobject.h"

namespace {

// The first path's dashes, copied: the pattern every path receives.
std::vector<float> ReferenceDashes(const std::vector<CPDF_PathObject*>& paths) {
  std::vector<float> values;
  if (paths.empty() || !paths[0]->graph_state) return values;
  const CQZ_StrokeStyle& style = paths[0]->graph_state->style;
  values.assign(style.dash_array, style.dash_array + style.dash_count);
  return values;
}

// Every write to a style goes through here, so that GetWritable runs before the change. The result
// is null when no writable data is to be had, and callers then skip that path.
CQZ_StrokeStyle* WritableStyle(CPDF_PathObject* path) {
  CPDF_GraphStateData* data = path->graph_state.GetWritable();
  return data ? &data->style : nullptr;
}

// A reader of the typed text: blanks are skipped before every token.
class DashText {
 public:
  explicit DashText(const char* text) : m_p(text) {}
  bool Word(const char* word) {
    Blanks();
    const size_t n = std::strlen(word);
    // On a mismatch only blanks have been consumed, so the caller can try another kind of token at
    // the same place. ParsePattern relies on this when it looks for "]" before each number.
    if (std::strncmp(m_p, word, n) != 0) return false;
    m_p += n;
    return true;
  }
  bool Number(double* value) {
    Blanks();
    char* end = nullptr;
    *value = std::strtod(m_p, &end);
    // strtod leaves end at the start when it finds no number. It also accepts "inf" and "nan",
    // which the finite test turns away.
    if (end == m_p || !std::isfinite(*value)) return false;
    m_p = end;
    return true;
  }
  bool AtEnd() {
    Blanks();
    return *m_p == 0;
  }

 private:
  void Blanks() {
    while (*m_p == ' ' || *m_p == '\t') ++m_p;
  }
  const char* m_p;
};

bool ParseCount(const char* text, KWE_TypedDash* out) {
  DashText reader(text);
  double value = 0;
  if (!reader.Number(&value) || !reader.AtEnd()) return false;
  // The range is tested before the conversion to int, so the cast cannot overflow. With a maximum
  // of 200, 200.9 passes and becomes 200, while 201 and -0.5 are refused.
  if (value < 0 || value >= KWE_MAX_DASH_COUNT + 1) return false;
  out->countOnly = true;
  out->count = int(value);
  return true;
}

bool ParsePattern(const char* text, KWE_TypedDash* out) {
  DashText reader(text);
  double count = 0, value = 0, phase = 0;
  if (!reader.Word("Count:") || !reader.Number(&count) || !reader.Word(";") ||
      !reader.Word("Array:") || !reader.Word("["))
    return false;
  std::vector<float> values;
  while (!reader.Word("]")) {
    // The limit is tested before the value is stored, so a 201st entry fails the whole pattern and
    // the vector stays bounded however long the text is.
    if (!reader.Number(&value) || values.size() >= size_t(KWE_MAX_DASH_COUNT)) return false;
    values.push_back(float(value));
  }
  if (!reader.Word("Offset:") || !reader.Number(&phase) || !reader.AtEnd()) return false;
  // The count is compared as a double, so "Count:2.5" matches no number of entries. An empty array
  // is refused here, since a bare 0 is the way to type a row without dashes.
  if (count != double(values.size()) || values.empty() || phase < 0 ||
      !KWE_IsValidDashArray(values.data(), int(values.size())))
    return false;
  // The output is written only after every check has passed, so a failed parse leaves it
  // untouched.
  out->countOnly = false;
  out->count = int(values.size());
  out->values = std::move(values);
  out->phase = float(phase);
  return true;
}

}  // namespace

std::string KWE_FormatDashSummary(const CQZ_StrokeStyle* style) {
  if (!style || style->dash_count == 0) return "0";
  char part[64];
  // Dashes 3 and 2 with phase 0 give "Count:2;Array: [ 3.00  2.00 ] Offset:0.00", a form
  // ParsePattern reads back.
  std::snprintf(part, sizeof part, "Count:%d;Array: [", style->dash_count);
  std::string text = part;
  for (int i = 0; i < style->dash_count; ++i) {
    std::snprintf(part, sizeof part, " %.2f ", double(style->dash_array[i]));
    text += part;
  }
  std::snprintf(part, sizeof part, "] Offset:%.2f", double(style->dash_phase));
  return text + part;
}

bool KWE_IsValidDashArray(const float* values, int count) {
  if (count < 0 || count > KWE_MAX_DASH_COUNT) return false;
  // An empty array is valid because it means a solid line; any other needs at least one entry
  // above zero.
  bool anyLength = count == 0;
  for (int i = 0; i < count; ++i) {
    if (!(values[i] >= 0)) return false;  // negative or not a number
    if (values[i] > 0) anyLength = true;
  }
  return anyLength;
}

int KWE_GetDashCount(const std::vector<CPDF_PathObject*>& paths) {
  return static_cast<int>(ReferenceDashes(paths).size());
}

bool KWE_SetDashCount(const std::vector<CPDF_PathObject*>& paths, int count) {
  if (count < 0 || count > KWE_MAX_DASH_COUNT) return false;
  const std::vector<float> reference = ReferenceDashes(paths);
  std::vector<float> values(size_t(count), 1.0f);
  // With first-path dashes 3 and 2, a count of 3 gives 3, 2, 1 and a count of 1 gives just 3.
  for (size_t i = 0; i < values.size() && i < reference.size(); ++i) values[i] = reference[i];
  // Shortening can leave only zeros: dashes 0 and 4 cut to one entry become a single 0, which is
  // refused before any path is touched.
  if (!KWE_IsValidDashArray(values.data(), count)) return false;
  for (CPDF_PathObject* path : paths) {
    CQZ_StrokeStyle* style = WritableStyle(path);
    if (!style || !style->SetDashCount(count)) continue;
    for (int i = 0; i < count; ++i) style->dash_array[i] = values[size_t(i)];
  }
  return true;
}

bool KWE_SetDashValue(const std::vector<CPDF_PathObject*>& paths, int row, float value) {
  // Written as a negated comparison so that a value that is not a number is refused too.
  if (!(value >= 0) || row < 0) return false;
  if (row > 0) {
    // Refused as a whole when it would leave any path's dashes all zero.
    for (CPDF_PathObject* path : paths) {
      if (!path->graph_state) continue;
      const CQZ_StrokeStyle& style = path->graph_state->style;
      // A path with fewer entries than the row is not changed by the second loop, so it has no say
      // in whether the value is accepted.
      if (style.dash_count < row) continue;
      std::vector<float> after(style.dash_array, style.dash_array + style.dash_count);
      after[size_t(row - 1)] = value;
      if (!KWE_IsValidDashArray(after.data(), style.dash_count)) return false;
    }
  }
  for (CPDF_PathObject* path : paths) {
    CQZ_StrokeStyle* style = WritableStyle(path);
    if (!style) continue;
    if (row == 0)
      style->dash_phase = value;
    else if (style->dash_count >= row)
      style->dash_array[row - 1] = value;
  }
  return true;
}

bool KWE_ParseDashRow(const char* text, KWE_TypedDash* out) {
  // The count is tried first. Pattern text starts with a word, so the number reader fails on it at
  // once and the pattern reader starts again from the beginning.
  return text && out && (ParseCount(text, out) || ParsePattern(text, out));
}

bool KWE_ApplyTypedDash(const std::vector<CPDF_PathObject*>& paths, const KWE_TypedDash& dash) {
  if (paths.empty()) return false;
  if (dash.countOnly) return KWE_SetDashCount(paths, dash.count);
  for (CPDF_PathObject* path : paths) {
    CQZ_StrokeStyle* style = WritableStyle(path);
    if (!style || !style->SetDashCount(dash.count)) continue;
    for (int i = 0; i < dash.count; ++i) style->dash_array[i] = dash.values[size_t(i)];
    style->dash_phase = dash.phase;
  }
  return true;
}
