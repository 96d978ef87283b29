/*
 * Picks a ruler's tick spacing and places its ticks. KWE_AdaptRulerSpacing starts from a unit's
 * spacing at zoom 1, applies the zoom and lets the unit's Adapt function rescale it towards a
 * readable width. KWE_RulerTicks turns the result into pixels, has KWE_FirstRulerTick find the
 * first tick and its signed index, then steps along the ruler and marks labels and half ticks by
 * phase.
 */
#include "editor/shell/canvas/kwe_ruler_scale.h"

#include <cmath>
#include <cstdio>

#include "base/qz_round.h"

namespace {

// Repeated scaling leaves rounding errors in the interval, so an exact comparison could miss the
// listed values.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fabs(b)); }

// Value and width scale together, so the value per point stays fixed; ticks_per_label is
// untouched.
void Scale(KWE_RulerSpacing* s, double factor) {
  s->minor_step *= factor;
  s->points *= factor;
}

// Points: 72 36 24 12 6 4 2 1 while too wide; doubling while too narrow.
void AdaptPoints(KWE_RulerSpacing* s) {
  // At zoom 4 the ticks are 24 points apart: interval 72 is halved to 36, and the ticks end 12
  // points apart.
  while (s->points > 15) {
    double interval = s->interval();
    if (Near(interval, 72) || Near(interval, 24) || Near(interval, 12) || Near(interval, 4) ||
        Near(interval, 2)) {
      Scale(s, 0.5);
    } else if (Near(interval, 36) || Near(interval, 6)) {
      Scale(s, 2.0 / 3.0);
    } else {
      break;
    }
  }
  while (s->points < 5 && s->interval() <= 1152) Scale(s, 2);
}

// Picas: 6 2 1 0.5 0.25 0.125.
void AdaptPicas(KWE_RulerSpacing* s) {
  while (s->points > 15 && s->interval() > 0.125 && !Near(s->interval(), 0.125))
    Scale(s, Near(s->interval(), 6) ? 1.0 / 3.0 : 0.5);
  while (s->points < 5 && s->interval() <= 96) Scale(s, 2);
}

// Alternately by 2 and by 5, starting with 2, while below the threshold.
void GrowAlternately(KWE_RulerSpacing* s, double below, double max_interval) {
  bool by_two = true;
  while (s->points < below && s->interval() <= max_interval) {
    Scale(s, by_two ? 2 : 5);
    by_two = !by_two;
  }
}

// Millimetres: 10 5 1 0.5 0.1.
void AdaptMillimetres(KWE_RulerSpacing* s) {
  while (s->points > 15 && s->interval() > 0.1 && !Near(s->interval(), 0.1)) {
    double interval = s->interval();
    Scale(s, Near(interval, 10) || Near(interval, 1) ? 0.5 : 0.2);
  }
  // At zoom 0.5 a tick is 1.42 points wide; factor 2 gives 2.83, still below 3, so factor 5
  // follows: 14.2 points, 10 mm each.
  if (s->points < 2.5) GrowAlternately(s, 3, 500);
}

void AdaptCentimetres(KWE_RulerSpacing* s) {
  while (s->points > 15 && s->interval() > 0.1 && !Near(s->interval(), 0.1)) Scale(s, 0.5);
  GrowAlternately(s, 2.5, 50);
}

void AdaptInches(KWE_RulerSpacing* s) {
  while (s->points > 20 && s->interval() > 0.0625 && !Near(s->interval(), 0.0625)) Scale(s, 0.5);
  while (s->points < 4 && s->interval() <= 16) Scale(s, 2);
}


}  // namespace

bool KWE_AdaptRulerSpacing(int32_t unit, double zoom, KWE_RulerSpacing* spacing) {
  KWE_RulerSpacing s;
  void (*adapt)(KWE_RulerSpacing*) = nullptr;
  switch (unit) {
    case KWE_RULER_POINTS:
      s = {6, 12, 6};
      adapt = AdaptPoints;
      break;
    case KWE_RULER_PICAS:
      s = {0.5, 12, 6};
      adapt = AdaptPicas;
      break;
    case KWE_RULER_MILLIMETRES:
      s = {1, 10, 2.8346456692913384};
      adapt = AdaptMillimetres;
      break;
    case KWE_RULER_CENTIMETRES:
      s = {0.1, 10, 2.834645669291339};
      adapt = AdaptCentimetres;
      break;
    case KWE_RULER_INCHES:
      s = {0.125, 8, 9};
      adapt = AdaptInches;
      break;
    default:
      return false;
  }
  s.points *= zoom;
  adapt(&s);
  *spacing = s;
  return true;
}

// For origin 25 and spacing 10 the search starts at k = 1 (pixel 15), then takes k = 2 (pixel 5)
// and returns index -2. For origin -25 it ends at k = 3, pixel 5, with index 3.
void KWE_FirstRulerTick(int32_t origin, double pixel_spacing, int32_t* start, int64_t* index) {
  double s = std::fabs(pixel_spacing);
  int32_t whole = QZ_Truncate(s);
  int64_t k = 0;
  int32_t position = origin;
  auto outside = [&](int32_t p) { return p < 0 || std::llabs(p) > whole; };
  if (outside(position) && s > 0) {
    // Jump close to the end, then step as the scale does.
    double steps = std::floor(std::fabs(static_cast<double>(origin)) / s) - 1;
    if (steps > 0) k = static_cast<int64_t>(steps);
    for (;;) {
      position = origin > 0 ? QZ_Truncate(origin - k * s) : QZ_Truncate(origin + k * s);
      if (!outside(position)) break;
      ++k;
    }
  }
  *start = position;
  *index = origin < 0 ? k : -k;
}

std::vector<KWE_RulerTick> KWE_RulerTicks(const KWE_RulerSpacing& spacing,
                                          double pixels_per_point, int32_t origin,
                                          int32_t length) {
  std::vector<KWE_RulerTick> ticks;
  double s = spacing.points * pixels_per_point;
  // Written as a negated test so that a NaN spacing also returns no ticks.
  if (!(s >= KWE_RULER_MIN_TICK_PIXELS) || spacing.ticks_per_label <= 0) return ticks;
  int32_t start = 0;
  int64_t counter = 0;
  KWE_FirstRulerTick(origin, s, &start, &counter);
  int64_t per_label = spacing.ticks_per_label;
  // The remainder of a negative counter is negative in C++: with 12 ticks per label, counter -2
  // becomes phase 10.
  int64_t phase = ((counter % per_label) + per_label) % per_label;
  double travelled = 0;
  while (travelled < static_cast<double>(length) - start) {
    int32_t kind = phase == 0                ? KWE_TICK_LABEL
                   : phase == per_label / 2 ? KWE_TICK_HALF
                                            : KWE_TICK_MINOR;
    double value = std::fabs(static_cast<double>(counter) * spacing.minor_step);
    // Truncating the running real position keeps rounding from adding up from tick to tick.
    ticks.push_back({QZ_Truncate(start + travelled), kind, value});
    travelled += s;
    ++counter;
    if (++phase == per_label) phase = 0;
  }
  return ticks;
}

std::string KWE_RulerLabel(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
