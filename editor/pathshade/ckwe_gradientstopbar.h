// The colour-stop bar of the gradient style dialog: a strip showing the
// gradient with one marker per stop below it. A click on a marker selects
// the stop and starts a drag (sideways moves it, more than 25 pixels up or
// down deletes it), a click in the row below the strip adds a stop, and a
// double click chooses a stop's colour. It is no window: the dialog gives
// it a rectangle in its client coordinates, hands it the mouse and acts on
// the result codes; the colour dialog is the virtual ChooseColor.
#pragma once

#include <memory>
#include <vector>

#include "base/cqz_rect.h"
#include "editor/pathshade/kwe_gradient.h"

class CQZ_Bitmap;

// One stop: its marker below the strip (its column is the marker's centre)
// and its colour.
struct KWE_GradientStop {
  CQZ_RectI marker;
  KWE_ColorRef color = 0;
};

// What a mouse message did, for the owner to act on.
enum : int {
  KWE_STOPBAR_NOTHING = 0,
  KWE_STOPBAR_SELECTED = 1,     // a stop was hit and selected; a drag starts
  KWE_STOPBAR_ADDED = 2,        // a stop was added
  KWE_STOPBAR_DRAGGED_OFF = 3,  // the drag left the bar vertically
  KWE_STOPBAR_MOVED = 4,        // the dragged stop moved
  KWE_STOPBAR_RECOLORED = 5,    // a stop got a different colour
  KWE_STOPBAR_CHANGED = 6,      // the stops changed since the press
};

// Distance from the press, in pixels, beyond which a vertical drag deletes.
constexpr int KWE_STOPBAR_DRAG_OFF = 25;
constexpr KWE_ColorRef KWE_STOPBAR_DEFAULT_COLOR = KWE_RGB(128, 0, 255);

class CKWE_GradientStopBar {
 public:
  CKWE_GradientStopBar();
  virtual ~CKWE_GradientStopBar();
  CKWE_GradientStopBar(const CKWE_GradientStopBar&) = delete;
  CKWE_GradientStopBar& operator=(const CKWE_GradientStopBar&) = delete;

  // The strip rectangle; makes the strip bitmap of its size, black.
  void SetRect(const CQZ_RectI& strip);
  const CQZ_RectI& GetRect() const { return m_strip; }
  // The row below the strip where a click adds a stop.
  const CQZ_RectI& GetMarkerRow() const { return m_markerRow; }
  // Green at the left edge, blue at the right.
  void SetDefaultStops();
  // A stop at each segment's start and one at the last segment's end; no
  // stop is selected afterwards.
  void SetStopsFromSegments(const KWE_GradientSegments& segments);
  void RemoveAllStops();
  // Places the stop by position t (after any stop at the same place) and
  // selects it; false when no place fits (t negative, or no stops).
  bool InsertStop(float t, const KWE_GradientStop& stop);
  // Refused with two stops or fewer or nothing selected; then the stop
  // before the deleted one is selected (stop 0 after the first).
  bool DeleteSelectedStop();

  int GetCount() const { return static_cast<int>(m_stops.size()); }
  const KWE_GradientStop* GetStop(int index) const;
  static int GetStopCentre(const KWE_GradientStop& stop);
  // Clamped to [0, 1]; 0 for a strip of no width.
  float PositionFromX(int x) const;
  float GetStopPosition(int index) const;
  int GetSelected() const { return m_nSelected; }
  float GetSelectedPosition() const;
  KWE_ColorRef GetStopColor(int index) const;
  KWE_ColorRef GetSelectedColor() const;
  std::vector<KWE_GradientStopValue> GetStopValues() const;
  KWE_ColorRef GetDefaultColor() const { return m_defaultColor; }
  void SetDefaultColor(KWE_ColorRef color) { m_defaultColor = color; }

  int OnLButtonDown(int x, int y);
  // Called only while exactly the left button is down.
  int OnMouseMove(int x, int y);
  int OnLButtonUp();
  int OnLButtonDblClk(int x, int y);

  // Paints the gradient of the stops into the strip bitmap; with fewer
  // than two stops it keeps its pixels.
  void FillStrip();
  const CQZ_Bitmap* GetStrip() const { return m_pStrip.get(); }

 protected:
  // The colour dialog: true with the chosen colour.
  virtual bool ChooseColor(KWE_ColorRef initial, KWE_ColorRef* chosen);

 private:
  KWE_GradientStop StopAtColumn(int x, KWE_ColorRef color) const;
  int HitStop(int x, int y) const;
  void FillBand(float t0, float t1, KWE_ColorRef from, KWE_ColorRef to);

  KWE_ColorRef m_defaultColor = KWE_STOPBAR_DEFAULT_COLOR;
  std::vector<KWE_GradientStop> m_stops;  // ordered by position
  std::unique_ptr<CQZ_Bitmap> m_pStrip;
  int m_nSelected = -1;
  CQZ_RectI m_strip;
  CQZ_RectI m_markerRow;
  int m_lastX = 0, m_lastY = 0;
  bool m_bDragging = false;
  int m_pressX = 0, m_pressY = 0;
  bool m_bChanged = false;
};
