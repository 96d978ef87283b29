/*
 * Keeps an ordered list of colour stops, drawn as markers under a strip, and turns mouse input
 * into changes to that list. A stop's position is not stored: it is worked out from its marker's
 * centre column and the strip, so SetRect has to come before stops are made. A press selects or
 * adds a stop, each move takes the dragged stop out and inserts it again, and the release reports
 * once whether anything changed. No method here calls FillStrip, so the owner repaints the bitmap
 * after a change.
 */
#include "editor/pathshade/ckwe_gradientstopbar.h"

#include <algorithm>
#include <cstdlib>

#include "render/ge/cqz_bitmap.h"

namespace {

// Marker geometry below the strip: a stop at column x has the marker
// {x - 5, bottom + 4, x + 4, bottom + 13}; the marker row reaches 5 pixels
// beyond the strip's ends and 20 below it.
constexpr int kMarkerLeft = 5;
constexpr int kMarkerRight = 4;
constexpr int kMarkerTop = 4;
constexpr int kMarkerBottom = 13;
constexpr int kRowOverhang = 5;
constexpr int kRowHeight = 20;

bool Contains(const CQZ_RectI& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

CKWE_GradientStopBar::CKWE_GradientStopBar() = default;
CKWE_GradientStopBar::~CKWE_GradientStopBar() = default;

// Existing stops keep their pixel columns, so a new rectangle changes their positions. If the
// bitmap cannot be created the pointer goes back to null, which FillStrip tests.
void CKWE_GradientStopBar::SetRect(const CQZ_RectI& strip) {
  m_strip = strip;
  m_markerRow = {strip.left - kRowOverhang, strip.bottom, strip.right + kRowOverhang,
                 strip.bottom + kRowHeight};
  m_pStrip = std::make_unique<CQZ_Bitmap>();
  if (m_pStrip->Create(strip.right - strip.left, strip.bottom - strip.top, QZ_FMT_RGB))
    m_pStrip->Clear(0xFF000000);
  else
    m_pStrip.reset();
}

// The uneven offsets make the centre come back exactly: x = 100 gives left 95 and right 104, and
// GetStopCentre computes (95 + 104 + 1) / 2 = 100.
KWE_GradientStop CKWE_GradientStopBar::StopAtColumn(int x, KWE_ColorRef color) const {
  KWE_GradientStop stop;
  stop.marker = {x - kMarkerLeft, m_strip.bottom + kMarkerTop, x + kMarkerRight,
                 m_strip.bottom + kMarkerBottom};
  stop.color = color;
  return stop;
}

void CKWE_GradientStopBar::SetDefaultStops() {
  m_stops.push_back(StopAtColumn(m_strip.left, KWE_RGB(0, 255, 0)));
  m_stops.push_back(StopAtColumn(m_strip.right, KWE_RGB(0, 0, 255)));
}

// The segments have to ascend, since their order becomes the order of the stops. Columns are cut
// to whole pixels, so a position can read back lower than given: 0.333 on a strip 200 wide
// starting at 0 lands on column 66 and reads 0.33.
void CKWE_GradientStopBar::SetStopsFromSegments(const KWE_GradientSegments& segments) {
  RemoveAllStops();
  const float width = static_cast<float>(m_strip.right - m_strip.left);
  auto add = [&](float position, KWE_ColorRef color) {
    const float x = width * position + static_cast<float>(m_strip.left);
    KWE_GradientStop stop = StopAtColumn(0, color);
    stop.marker.left = static_cast<int>(x - kMarkerLeft);
    stop.marker.right = static_cast<int>(x + kMarkerRight);
    m_stops.push_back(stop);
  };
  for (const KWE_GradientSegment& segment : segments) add(segment.start, segment.startColor);
  if (!segments.empty()) add(segments.back().end, segments.back().endColor);
  m_nSelected = -1;
}

void CKWE_GradientStopBar::RemoveAllStops() {
  m_stops.clear();
  m_nSelected = -1;
}

// The loop looks for the gap that holds t. With stops at 0, 0.5 and 1, t = 0.5 fails the strict
// test of the first gap and fits the second, giving index 2, after its equal; t = 1 reaches the
// last branch and gives 3.
bool CKWE_GradientStopBar::InsertStop(float t, const KWE_GradientStop& stop) {
  const int count = GetCount();
  int at = -1;
  // A single stop leaves no gap to search; this happens while OnMouseMove has taken one of two
  // stops out.
  if (count == 1) {
    at = t < GetStopPosition(0) ? 0 : 1;
  } else {
    for (int i = 0; at < 0 && i + 1 < count; ++i) {
      if (i == 0 && t < GetStopPosition(0) && t >= 0)
        at = 0;
      else if (GetStopPosition(i) <= t && t < GetStopPosition(i + 1))
        at = i + 1;
      else if (i == count - 2 && t >= GetStopPosition(count - 1) && t >= 0)
        at = count;
    }
  }
  if (at < 0) return false;
  m_stops.insert(m_stops.begin() + at, stop);
  m_nSelected = at;
  return true;
}

bool CKWE_GradientStopBar::DeleteSelectedStop() {
  if (GetCount() <= 2 || m_nSelected < 0 || m_nSelected >= GetCount()) return false;
  m_stops.erase(m_stops.begin() + m_nSelected);
  m_nSelected = std::max(m_nSelected - 1, 0);
  return true;
}

// The pointer goes into m_stops, so adding or removing a stop can invalidate it.
const KWE_GradientStop* CKWE_GradientStopBar::GetStop(int index) const {
  return index >= 0 && index < GetCount() ? &m_stops[index] : nullptr;
}

int CKWE_GradientStopBar::GetStopCentre(const KWE_GradientStop& stop) {
  return (stop.marker.left + stop.marker.right + 1) / 2;
}

float CKWE_GradientStopBar::PositionFromX(int x) const {
  const int width = m_strip.right - m_strip.left;
  if (width <= 0) return 0;
  const float t = static_cast<float>(x - m_strip.left) / static_cast<float>(width);
  return std::clamp(t, 0.0f, 1.0f);
}

float CKWE_GradientStopBar::GetStopPosition(int index) const {
  const KWE_GradientStop* stop = GetStop(index);
  return stop ? PositionFromX(GetStopCentre(*stop)) : 0;
}

float CKWE_GradientStopBar::GetSelectedPosition() const {
  return m_nSelected >= 0 ? GetStopPosition(m_nSelected) : 0;
}

KWE_ColorRef CKWE_GradientStopBar::GetStopColor(int index) const {
  const KWE_GradientStop* stop = GetStop(index);
  return stop ? stop->color : 0;
}

KWE_ColorRef CKWE_GradientStopBar::GetSelectedColor() const { return GetStopColor(m_nSelected); }

std::vector<KWE_GradientStopValue> CKWE_GradientStopBar::GetStopValues() const {
  std::vector<KWE_GradientStopValue> values;
  for (int i = 0; i < GetCount(); ++i) values.push_back({GetStopPosition(i), m_stops[i].color});
  return values;
}

int CKWE_GradientStopBar::HitStop(int x, int y) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (Contains(m_stops[i].marker, x, y)) return i;
  }
  return -1;
}

int CKWE_GradientStopBar::OnLButtonDown(int x, int y) {
  m_lastX = x;
  m_lastY = y;
  m_nSelected = -1;
  const int hit = HitStop(x, y);
  if (hit >= 0) {
    m_nSelected = hit;
    m_pressX = x;
    m_pressY = y;
    m_bDragging = true;
    return KWE_STOPBAR_SELECTED;
  }
  // The row reaches 5 pixels past the strip on both sides, but a stop is added only at a column on
  // the strip; the right edge counts, as position 1.
  if (!Contains(m_markerRow, x, y) || x < m_strip.left || x > m_strip.right)
    return KWE_STOPBAR_NOTHING;
  if (!InsertStop(PositionFromX(x), StopAtColumn(x, m_defaultColor))) return KWE_STOPBAR_NOTHING;
  // An addition starts no drag; the flag makes the coming release report the change.
  m_bChanged = true;
  return KWE_STOPBAR_ADDED;
}

int CKWE_GradientStopBar::OnMouseMove(int x, int y) {
  if (!m_bDragging || m_nSelected < 0 || m_nSelected >= GetCount()) return KWE_STOPBAR_NOTHING;
  // Measured from the press, not from the last move: 25 pixels still drags, 26 ends the drag.
  if (std::abs(y - m_pressY) > KWE_STOPBAR_DRAG_OFF) {
    DeleteSelectedStop();
    m_bDragging = false;
    m_bChanged = true;
    return KWE_STOPBAR_DRAGGED_OFF;
  }
  // The stop is taken out first so that InsertStop compares it only with the others; it can pass a
  // neighbour, and the selected index follows it.
  const int from = m_nSelected;
  KWE_GradientStop stop = m_stops[from];
  m_stops.erase(m_stops.begin() + from);
  stop.marker.left += x - m_lastX;
  stop.marker.right += x - m_lastX;
  const int centre = GetStopCentre(stop);
  // The pointer is tested as well as the centre, so a stop stays pinned while the pointer is
  // outside: with the left edge at 100 and the pointer going from 90 to 95, the shift alone would
  // move the centre to 105.
  if (centre < m_strip.left || x < m_strip.left) {
    stop.marker.left = m_strip.left - kMarkerLeft;
    stop.marker.right = m_strip.left + kMarkerRight;
  } else if (centre > m_strip.right || x > m_strip.right) {
    stop.marker.left = m_strip.right - kMarkerLeft;
    stop.marker.right = m_strip.right + kMarkerRight;
  }
  m_lastX = x;
  m_lastY = y;
  if (InsertStop(PositionFromX(GetStopCentre(stop)), stop)) {
    m_bChanged = true;
  } else {
    // Never lose a stop to a failed placement: it goes back where it was.
    m_stops.insert(m_stops.begin() + from, stop);
    m_nSelected = from;
  }
  return KWE_STOPBAR_MOVED;
}

int CKWE_GradientStopBar::OnLButtonUp() {
  m_bDragging = false;
  if (!m_bChanged) return KWE_STOPBAR_NOTHING;
  m_bChanged = false;
  return KWE_STOPBAR_CHANGED;
}

// Markers can overlap: when ChooseColor declines or gives the same colour, the search goes on to
// the next marker under the point.
int CKWE_GradientStopBar::OnLButtonDblClk(int x, int y) {
  for (KWE_GradientStop& stop : m_stops) {
    if (!Contains(stop.marker, x, y)) continue;
    KWE_ColorRef chosen = stop.color;
    if (!ChooseColor(stop.color, &chosen)) continue;
    const KWE_ColorRef old = stop.color;
    stop.color = chosen;
    if (chosen != old) return KWE_STOPBAR_RECOLORED;
  }
  return KWE_STOPBAR_NOTHING;
}

// The base class declines, so a double click recolours only in a class that overrides this.
bool CKWE_GradientStopBar::ChooseColor(KWE_ColorRef, KWE_ColorRef*) { return false; }

// Neighbouring bands compute their common edge in the same way and so meet at one column: on a
// strip 200 wide, 0.25 to 0.5 gives x0 = 50 and x1 = 100.
void CKWE_GradientStopBar::FillBand(float t0, float t1, KWE_ColorRef from, KWE_ColorRef to) {
  const int width = m_pStrip->GetWidth();
  const int x0 = std::max(static_cast<int>(static_cast<float>(width) * t0), 0);
  const int x1 = static_cast<int>(static_cast<float>(width) * t1);
  KWE_FillGradientSpan(m_pStrip->GetBuffer(), m_pStrip->GetPitch(), width, m_pStrip->GetHeight(),
                       x0, x1, from, to);
}

void CKWE_GradientStopBar::FillStrip() {
  if (!m_pStrip || GetCount() < 2) return;
  const int last = GetCount() - 1;
  if (GetStopCentre(m_stops[0]) > m_strip.left)
    FillBand(0, GetStopPosition(0), m_stops[0].color, m_stops[0].color);
  for (int i = 0; i < last; ++i)
    FillBand(GetStopPosition(i), GetStopPosition(i + 1), m_stops[i].color, m_stops[i + 1].color);
  if (GetStopCentre(m_stops[last]) < m_strip.right)
    FillBand(GetStopPosition(last), 1, m_stops[last].color, m_stops[last].color);
}
