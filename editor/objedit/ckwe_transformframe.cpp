/*
 * Keeps a four-point outline and changes it while the mouse drags one of its handles or its
 * centre. Button down picks the handle, each move erases the drawn outline, transforms the points
 * and draws them again, and button up reports what kind of change took place. The owner then asks
 * for the matching factors, which compare the state after the drag with the rectangle saved before
 * it and save the new one. Hit tests work on the upright bounds of the outline, also when the
 * outline itself is turned or sheared.
 */
#include "editor/objedit/ckwe_transformframe.h"

#include <cmath>

#include "base/qz_round.h"

namespace {

// A rectangle narrower than the minimum is widened about its centre so that
// its handles stay apart: scale handles need 5 pixels, rotate handles 8.
struct HandleRect {
  // The centre is that of the rectangle as given; widening moves the edges around it.
  int left, top, right, bottom, cx, cy;
};

// With a minimum of 5 and a half of 4, edges at 100 and 102 have their centre at 101 and move to
// 97 and 105. The height is looked at only when the width is large enough.
HandleRect Widened(int left, int top, int right, int bottom, int minimum, int half) {
  HandleRect r{left, top, right, bottom, (left + right) / 2, (top + bottom) / 2};
  if (right - left < minimum) {
    r.left = r.cx - half;
    r.right = r.cx + half;
  } else if (bottom - top < minimum) {
    r.top = r.cy - half;
    r.bottom = r.cy + half;
  }
  return r;
}

// Left and top belong to the area, right and bottom do not, so areas that share an edge never both
// claim a point.
bool InArea(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// A zero extent leaves the factor neutral.
float Ratio(float part, float whole, float neutral) { return whole != 0 ? part / whole : neutral; }

// Whether a scale handle holds the right edge and the bottom edge still (the
// ones opposite it); the others hold the left and the top edge.
bool HoldsRight(int handle) { return handle == 1 || handle == 4 || handle == 6; }
// Handle 4 scales in x alone, with a y factor of 1, so the y edge chosen for it has no effect on
// the outline.
bool HoldsBottom(int handle) { return handle >= 1 && handle <= 4; }

}  // namespace

// Leaves the outline, the saved rectangle and the shown flag as they are, but drops the surface.
void CKWE_TransformFrame::ResetState() {
  m_nMode = KWE_FRAME_SCALE;
  m_bDrawn = false;
  m_bHandleDrag = false;
  m_bBodyDrag = false;
  m_pSurface = nullptr;
}

void CKWE_TransformFrame::SetRect(IKWE_FrameSurface* surface, int left, int top, int right,
                                  int bottom, bool reset) {
  if (reset) ResetState();
  m_bShown = true;
  const float l = float(left), t = float(top), r = float(right), b = float(bottom);
  const float points[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  for (int i = 0; i < 4; ++i) {
    // The points run top-left, top-right, bottom-right, bottom-left, so that consecutive ones are
    // joined by an edge.
    m_points[i][0] = points[i][0];
    m_points[i][1] = points[i][1];
  }
  m_bHasOutline = true;
  // This rectangle is the baseline the factors of the next drag are measured against.
  SaveRect();
  // Set last, because a reset above clears the surface.
  m_pSurface = surface;
}

void CKWE_TransformFrame::GetBounds(float* minX, float* minY, float* maxX, float* maxY) const {
  // Without an outline the outputs are not written, so callers set them beforehand.
  if (!m_bHasOutline) return;
  *minX = *maxX = m_points[0][0];
  *minY = *maxY = m_points[0][1];
  for (int i = 1; i < 4; ++i) {
    *minX = std::fmin(*minX, m_points[i][0]);
    *maxX = std::fmax(*maxX, m_points[i][0]);
    *minY = std::fmin(*minY, m_points[i][1]);
    *maxY = std::fmax(*maxY, m_points[i][1]);
  }
}

CQZ_RectI CKWE_TransformFrame::GetDeviceRect() const {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  GetBounds(&minX, &minY, &maxX, &maxY);
  return CQZ_RectI{QZ_Truncate(minX), QZ_Truncate(minY), QZ_Truncate(maxX), QZ_Truncate(maxY)};
}

int CKWE_TransformFrame::HitTestScaleHandle(int x, int y, int left, int top, int right,
                                            int bottom) {
  // At the minimum width of 5 with left at 0, the handles lie at x = -6, 2 and 11. They are at
  // least 8 apart, so their 8-pixel zones just fail to overlap.
  const HandleRect r = Widened(left, top, right, bottom, 5, 4);
  const int points[9][3] = {
      {1, r.left - 6, r.top - 6}, {3, r.right + 6, r.top - 6},    {2, r.cx, r.top - 6},
      {4, r.left - 6, r.cy},      {5, r.right + 6, r.cy},         {6, r.left - 6, r.bottom + 6},
      {7, r.cx, r.bottom + 6},    {8, r.right + 6, r.bottom + 6}, {KWE_HANDLE_CENTRE, r.cx, r.cy}};
  for (const auto& p : points) {
    // A handle at 94 is hit from x = 91 to x = 98: the test excludes a distance of 4 on the low
    // side and includes it on the high side.
    if (x - 4 <= p[1] && p[1] < x + 4 && y - 4 <= p[2] && p[2] < y + 4) return p[0];
  }
  return KWE_HANDLE_NONE;
}

int CKWE_TransformFrame::HitTestRotateHandle(int x, int y, int left, int top, int right,
                                             int bottom) {
  const HandleRect r = Widened(left, top, right, bottom, 8, 7);
  // The first match wins, so order matters on short edges. With left 0 and right 8, the shear area
  // of handle 2 spans x from -4 to 12 and overlaps the corner area of handle 1, which ends at 0;
  // the shear handle is listed first and takes the shared part.
  const int areas[9][5] = {
      {2, r.cx - 8, r.top - 8, r.cx + 8, r.top - 3},
      {7, r.cx - 8, r.bottom + 3, r.cx + 8, r.bottom + 8},
      {4, r.left - 8, r.cy - 8, r.left - 3, r.cy + 8},
      {5, r.right + 3, r.cy - 8, r.right + 8, r.cy + 8},
      {1, r.left - 14, r.top - 14, r.left, r.top},
      {3, r.right, r.top - 14, r.right + 14, r.top},
      {6, r.left - 14, r.bottom, r.left, r.bottom + 14},
      {8, r.right, r.bottom, r.right + 14, r.bottom + 14},
      {KWE_HANDLE_CENTRE, r.cx - 4, r.cy - 4, r.cx + 4, r.cy + 4},
  };
  for (const auto& a : areas) {
    if (InArea(x, y, a[1], a[2], a[3], a[4])) return a[0];
  }
  return KWE_HANDLE_NONE;
}

int CKWE_TransformFrame::HitTest(int x, int y) const {
  const CQZ_RectI r = GetDeviceRect();
  return m_nMode == KWE_FRAME_SCALE ? HitTestScaleHandle(x, y, r.left, r.top, r.right, r.bottom)
                                    : HitTestRotateHandle(x, y, r.left, r.top, r.right, r.bottom);
}

// The centre has the same cursor in both modes. KWE_HANDLE_NONE matches no case and gives 0, which
// SetHandleCursor reads as no handle.
int CKWE_TransformFrame::CursorForHandle(int mode, int handle) {
  if (handle == KWE_HANDLE_CENTRE) return KWE_CURSOR_CENTRE;
  if (mode == KWE_FRAME_SCALE) {
    switch (handle) {
      case 2:
      case 7:
        return KWE_CURSOR_SIZE_NS;
      case 3:
      case 6:
        return KWE_CURSOR_SIZE_NESW;
      case 4:
      case 5:
        return KWE_CURSOR_SIZE_WE;
      case 1:
      case 8:
        return KWE_CURSOR_SIZE_NWSE;
      default:
        return 0;
    }
  }
  switch (handle) {
    case 2:
    case 7:
      return KWE_CURSOR_SHEAR_H;
    case 4:
    case 5:
      return KWE_CURSOR_SHEAR_V;
    case 1:
    case 3:
    case 6:
    case 8:
      return KWE_CURSOR_ROTATE;
    default:
      return 0;
  }
}

bool CKWE_TransformFrame::SetHandleCursor(int x, int y) {
  const int cursor = CursorForHandle(m_nMode, HitTest(x, y));
  // The answer depends on the handle alone; it is true over one even when no surface is there to
  // show the cursor.
  if (!cursor) return false;
  if (m_pSurface) m_pSurface->SetCursor(cursor);
  return true;
}

void CKWE_TransformFrame::Draw() {
  // Drawing is XOR, so a second call with unchanged points erases the first. Every change of the
  // points during a drag therefore sits between two calls.
  if (m_pSurface) m_pSurface->DrawOutline(m_points);
}

int CKWE_TransformFrame::OnButtonDown(int x, int y) {
  if (!m_bShown) return 0;
  m_downX = m_lastX = x;
  m_downY = m_lastY = y;
  // Cleared on each press but not on release, since GetHeldCorner and GetShearFactors still need
  // the handle after the drag.
  m_nHandle = KWE_HANDLE_NONE;
  const int handle = HitTest(x, y);
  SetHandleCursor(x, y);
  if (handle >= 1 && handle <= 8) {
    m_nHandle = handle;
    m_bHandleDrag = true;
    return 1;
  }
  if (handle == KWE_HANDLE_CENTRE) {
    m_bodyStartX = x;
    m_bodyStartY = y;
    m_bBodyDrag = true;
    return 1;
  }
  return 0;
}

int CKWE_TransformFrame::OnMouseMove(int x, int y) {
  if (!m_bShown) return 0;
  if (!m_bHandleDrag && !m_bBodyDrag) return SetHandleCursor(x, y) ? 1 : 0;
  if (m_bBodyDrag) {
    if (m_pSurface) m_pSurface->SetCursor(KWE_CURSOR_MOVE);
    // Nothing is on screen before the first move of the drag, so there is nothing to erase then.
    if (m_bDrawn) Draw();
    // Moves by the step since the last event, which is why the last position is updated below.
    OffsetPoints(x - m_lastX, y - m_lastY);
    Draw();
    m_bDrawn = true;
    m_lastX = x;
    m_lastY = y;
    return 0;
  }
  if (m_pSurface) m_pSurface->SetCursor(CursorForHandle(m_nMode, m_nHandle));
  return m_nMode == KWE_FRAME_SCALE ? MoveScaleHandle(x, y) : MoveRotateHandle(x, y);
}

// Works from the pointer's position rather than its steps. With bounds 0 to 100 and handle 5 at x
// = 150 the factor is 1.5 and the right edge lands on 150; a next move to 120 gives 120 / 150 =
// 0.8 and the edge lands on 120. Errors do not add up over a drag.
int CKWE_TransformFrame::MoveScaleHandle(int x, int y) {
  int sx = x, sy = y;
  if (m_pSurface) m_pSurface->SnapPoint(&sx, &sy);
  const float px = float(sx), py = float(sy);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  GetBounds(&x0, &y0, &x1, &y1);
  const float w = x1 - x0, h = y1 - y0;
  const float left = Ratio(x1 - px, w, 1), right = Ratio(px - x0, w, 1);
  const float up = Ratio(y1 - py, h, 1), down = Ratio(py - y0, h, 1);
  // The pointer must stay more than 2 pixels on its own side of the held edge, which keeps the
  // outline from collapsing or turning over.
  const bool xLeft = px<x1 - 2, xRight = px> x0 + 2, yUp = py<y1 - 2, yDown = py> y0 + 2;
  float fx = 1, fy = 1;
  bool accepted = false;
  switch (m_nHandle) {
    case 1:
      fx = left;
      fy = up;
      accepted = xLeft && yUp;
      break;
    case 2:
      fy = up;
      accepted = yUp;
      break;
    case 3:
      fx = right;
      fy = up;
      accepted = xRight && yUp;
      break;
    case 4:
      fx = left;
      accepted = xLeft;
      break;
    case 5:
      fx = right;
      accepted = xRight;
      break;
    case 6:
      fx = left;
      fy = down;
      accepted = xLeft && yDown;
      break;
    case 7:
      fy = down;
      accepted = yDown;
      break;
    case 8:
      fx = right;
      fy = down;
      accepted = xRight && yDown;
      break;
    default:
      break;
  }
  const float fixX = HoldsRight(m_nHandle) ? x1 : x0, fixY = HoldsBottom(m_nHandle) ? y1 : y0;
  // A refused move leaves the outline, on screen and in memory, as the last accepted one made it.
  if (!accepted) return 0;
  // The first accepted move only draws the outline where it stands; scaling starts with the next
  // one.
  if (m_bDrawn) {
    Draw();
    ScaleAbout(fx, fy, fixX, fixY);
  }
  Draw();
  m_bDrawn = true;
  return 1;
}

int CKWE_TransformFrame::MoveRotateHandle(int x, int y) {
  if (m_nHandle < 1 || m_nHandle > 8) return 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  GetBounds(&x0, &y0, &x1, &y1);
  const bool corner = m_nHandle == 1 || m_nHandle == 3 || m_nHandle == 6 || m_nHandle == 8;
  // The first move draws the outline unchanged and, for a corner, fixes the centre that the whole
  // rotation uses.
  if (!m_bDrawn) {
    if (corner) {
      m_centreX = (x0 + x1) / 2;
      m_centreY = (y0 + y1) / 2;
    }
    Draw();
    m_bDrawn = true;
  } else {
    Draw();
    const float w = x1 - x0, h = y1 - y0;
    switch (m_nHandle) {
      case 2:
        // The edge opposite the handle is held. With height 100 and a step of 10 to the right, the
        // top edge lies at -100 from the held bottom and shifts by tan(-0.1) * -100, about 10, so
        // it follows the pointer.
        ShearAbout(0, -Ratio(float(x - m_lastX), h, 0), x0, y1);
        break;
      case 7:
        ShearAbout(0, Ratio(float(x - m_lastX), h, 0), x0, y0);
        break;
      case 4:
        ShearAbout(-Ratio(float(y - m_lastY), w, 0), 0, x1, y1);
        break;
      case 5:
        ShearAbout(Ratio(float(y - m_lastY), w, 0), 0, x0, y0);
        break;
      default: {
        // A jump of a full turn where atan2 wraps does no harm, as the sine and cosine of the step
        // stay the same.
        const double step = std::atan2(double(m_lastY) - m_centreY, double(m_lastX) - m_centreX) -
                            std::atan2(double(y) - m_centreY, double(x) - m_centreX);
        RotateAbout(float(-step), m_centreX, m_centreY);
        break;
      }
    }
    Draw();
  }
  m_lastX = x;
  m_lastY = y;
  return 1;
}

int CKWE_TransformFrame::OnButtonUp(int x, int y) {
  if (!m_bShown) return KWE_FRAME_NOTHING;
  if (m_bHandleDrag) {
    Draw();
    m_bHandleDrag = false;
    // The drawn flag also tells whether a move took effect, so it is read before it is cleared.
    if (!m_bDrawn) return KWE_FRAME_CLICKED;
    m_bDrawn = false;
    if (m_nMode == KWE_FRAME_SCALE) return KWE_FRAME_SCALED;
    const bool edge = m_nHandle == 2 || m_nHandle == 4 || m_nHandle == 5 || m_nHandle == 7;
    return edge ? KWE_FRAME_SHEARED : KWE_FRAME_ROTATED;
  }
  if (m_bBodyDrag) {
    m_bBodyDrag = false;
    m_bDrawn = false;
    // Only the end points count: a drag that returns exactly to its start is a click and switches
    // the mode.
    if (x != m_bodyStartX || y != m_bodyStartY) return KWE_FRAME_MOVED;
    m_nMode = m_nMode == KWE_FRAME_SCALE ? KWE_FRAME_ROTATE : KWE_FRAME_SCALE;
    return KWE_FRAME_CLICKED;
  }
  return KWE_FRAME_NOTHING;
}

void CKWE_TransformFrame::Transform(float a, float b, float c, float d, float x, float y) {
  for (auto& p : m_points) {
    // Both offsets are taken before either coordinate is overwritten, as each result needs both.
    const float px = p[0] - x, py = p[1] - y;
    p[0] = a * px + c * py + x;
    p[1] = b * px + d * py + y;
  }
}

void CKWE_TransformFrame::ScaleAbout(float sx, float sy, float x, float y) {
  Transform(sx, 0, 0, sy, x, y);
}

// With y pointing down, a positive angle turns the outline clockwise on screen.
void CKWE_TransformFrame::RotateAbout(float angle, float x, float y) {
  const float c = std::cos(angle), s = std::sin(angle);
  Transform(c, s, -s, c, x, y);
}

// The arguments are angles: a slants y along x, b slants x along y. For the small steps of a drag
// the tangent is close to the angle itself.
void CKWE_TransformFrame::ShearAbout(float a, float b, float x, float y) {
  Transform(1, std::tan(a), std::tan(b), 1, x, y);
}

void CKWE_TransformFrame::OffsetPoints(int dx, int dy) {
  for (auto& p : m_points) {
    p[0] += float(dx);
    p[1] += float(dy);
  }
}

void CKWE_TransformFrame::GetHeldCorner(int* x, int* y) const {
  *x = HoldsRight(m_nHandle) ? m_saved.right : m_saved.left;
  *y = HoldsBottom(m_nHandle) ? m_saved.bottom : m_saved.top;
}

// Compares whole-pixel bounds: 100 wide before and 150 after gives 1.5. A second call without a
// drag gives 1, because the new bounds have been saved.
void CKWE_TransformFrame::GetScaleFactors(float* fx, float* fy) {
  const CQZ_RectI now = GetDeviceRect();
  *fx = Ratio(float(now.right - now.left), float(m_saved.right - m_saved.left), 1);
  *fy = Ratio(float(now.bottom - now.top), float(m_saved.bottom - m_saved.top), 1);
  SaveRect();
}

// Measured from press to last move about the centre of the saved rectangle, so it must run before
// that is saved again. The sign is opposite to RotateAbout: a press right of the centre dragged to
// below it gives minus a quarter turn. The difference is not brought back into one half turn
// either way.
float CKWE_TransformFrame::GetRotationAngle() {
  const double cx = (m_saved.left + m_saved.right) / 2.0;
  const double cy = (m_saved.top + m_saved.bottom) / 2.0;
  const double angle =
      std::atan2(m_downY - cy, m_downX - cx) - std::atan2(m_lastY - cy, m_lastX - cx);
  SaveRect();
  return float(angle);
}

// Total movement over the saved size, with the opposite sign to the steps given to ShearAbout.
// Handle 2 dragged 10 to the right at height 100 gives ky = 0.1 and kx = 0; for other handles than
// the edge middles both stay 0.
void CKWE_TransformFrame::GetShearFactors(float* kx, float* ky) {
  *kx = 0;
  *ky = 0;
  const float w = float(m_saved.right - m_saved.left), h = float(m_saved.bottom - m_saved.top);
  switch (m_nHandle) {
    case 2:
      *ky = Ratio(float(m_lastX - m_downX), h, 0);
      break;
    case 7:
      *ky = -Ratio(float(m_lastX - m_downX), h, 0);
      break;
    case 4:
      *kx = Ratio(float(m_lastY - m_downY), w, 0);
      break;
    case 5:
      *kx = -Ratio(float(m_lastY - m_downY), w, 0);
      break;
    default:
      break;
  }
  SaveRect();
}
