// The scale of a ruler beside the page view: which unit value one minor tick
// stands for at a zoom, how many ticks lie between two labels, and where
// the ticks of a ruler of some length fall for a page origin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Unit commands of the rulers' menu.
constexpr int32_t KWE_RULER_POINTS = 32921;
constexpr int32_t KWE_RULER_PICAS = 32922;
constexpr int32_t KWE_RULER_MILLIMETRES = 32923;
constexpr int32_t KWE_RULER_CENTIMETRES = 32924;
constexpr int32_t KWE_RULER_INCHES = 32925;

// Closest ticks a ruler draws, in pixels. The spacing adaptation keeps ticks
// several points apart; only a zoom far below the zoom table's smallest gets
// here, and such a ruler draws no ticks rather than thousands per pixel.
constexpr double KWE_RULER_MIN_TICK_PIXELS = 1.0;

struct KWE_RulerSpacing {
  double minor_step = 0;        // unit value of one minor tick
  int32_t ticks_per_label = 0;  // minor ticks from one label to the next
  double points = 0;            // points per minor tick at the zoom
  double interval() const { return minor_step * ticks_per_label; }
};

// The spacing of a unit at a zoom, adapted so that minor ticks stay a
// readable distance apart. False for a value that names no unit.
bool KWE_AdaptRulerSpacing(int32_t unit, double zoom, KWE_RulerSpacing* spacing);

enum KWE_RulerTickKind : int32_t {
  KWE_TICK_LABEL = 0,  // full thickness, with a label
  KWE_TICK_HALF = 1,   // midway between two labels
  KWE_TICK_MINOR = 2,
};

struct KWE_RulerTick {
  int32_t position;  // ruler pixel
  int32_t kind;
  double value;      // |tick index x minor step|, the label of a label tick
};

// The first tick at or right of the ruler's start: its pixel and its signed
// index counted from the page's zero.
void KWE_FirstRulerTick(int32_t origin, double pixel_spacing, int32_t* start, int64_t* index);

// The ticks along a ruler of length pixels whose page zero lies at origin;
// pixels_per_point is the device's pixels per inch / 72. Empty when the ticks
// would lie closer than KWE_RULER_MIN_TICK_PIXELS.
std::vector<KWE_RulerTick> KWE_RulerTicks(const KWE_RulerSpacing& spacing,
                                          double pixels_per_point, int32_t origin,
                                          int32_t length);

// The text of a label ("%g").
std::string KWE_RulerLabel(double value);
