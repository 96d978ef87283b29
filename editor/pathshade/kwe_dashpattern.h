// Dash patterns of path objects as the dash dialog and the Path layer edit
// them: the one-line summary, and the changes of count, values and phase
// applied to every selected path (each path's stroke data made its own
// first).
#pragma once

#include <string>
#include <vector>

struct CQZ_StrokeStyle;
class CPDF_PathObject;

// The longest dash array the dialog edits: far beyond any pattern a user
// draws, and small enough for one row per entry.
constexpr int KWE_MAX_DASH_COUNT = 200;

// "0" without dashes; else "Count:n;Array: [ v1  v2 ] Offset:p".
std::string KWE_FormatDashSummary(const CQZ_StrokeStyle* style);

// A dash array a path may carry: at most KWE_MAX_DASH_COUNT entries, none
// negative, not all zero (such an array draws nothing at all).
bool KWE_IsValidDashArray(const float* values, int count);

// Gives every path count dashes: entries the first path had keep its
// values, new ones are 1.0; phases stay. False, with nothing changed, for a
// count outside 0 .. KWE_MAX_DASH_COUNT or when the result would not be a
// valid dash array.
bool KWE_SetDashCount(const std::vector<CPDF_PathObject*>& paths, int count);
// The count of the first path's dashes (0 without paths).
int KWE_GetDashCount(const std::vector<CPDF_PathObject*>& paths);

// Row 0 sets the phase of every path; row r >= 1 sets dash r - 1 of every
// path whose pattern has at least r entries. False, with nothing changed,
// for a negative value or one that leaves a path's dashes all zero.
bool KWE_SetDashValue(const std::vector<CPDF_PathObject*>& paths, int row, float value);

// What a typed "Dash" row holds: a dash count alone (a number, its whole
// part taken), or a whole pattern written as the row shows it,
// "Count:n;Array: [ v1 v2 ] Offset:p".
struct KWE_TypedDash {
  bool countOnly = true;
  int count = 0;
  std::vector<float> values;
  float phase = 0;
};
// False for any other text, a count outside 0 .. KWE_MAX_DASH_COUNT, a
// pattern whose count is not its number of entries or whose entries are no
// valid dash array, and a negative offset.
bool KWE_ParseDashRow(const char* text, KWE_TypedDash* out);
// A count as KWE_SetDashCount does; a pattern, phase included, on every
// path. False, with nothing changed, when there are no paths or a count is
// refused.
bool KWE_ApplyTypedDash(const std::vector<CPDF_PathObject*>& paths, const KWE_TypedDash& dash);
