// The interactive frame around a single selected object, in client pixels
// (y downward). In scale mode it offers eight square handles, in
// rotate/shear mode four rotation arrows at the corners and four shear
// arrows at the edge middles; a click on the centre that does not move
// toggles the mode. A drag transforms the outline live (drawn in XOR by the
// surface) and ends with a result the selection applies to the objects.
// Factors stay finite for zero-width or zero-height outlines.
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"

// What the frame needs of the window that shows it.
class IKWE_FrameSurface {
 public:
  virtual ~IKWE_FrameSurface() = default;
  // Draws the outline through its four points in XOR (twice erases).
  virtual void DrawOutline(const float (*points)[2]) = 0;
  // Sets the cursor resource of that id.
  virtual void SetCursor(int cursorId) = 0;
  // Snaps a client point to the grid when the canvas snaps; false otherwise.
  virtual bool SnapPoint(int* x, int* y) = 0;
};

enum : int {
  KWE_FRAME_SCALE = 1,
  KWE_FRAME_ROTATE = 2,
};
// Handles: 1 top-left, 2 top middle, 3 top-right, 4 middle left, 5 middle
// right, 6 bottom-left, 7 bottom middle, 8 bottom-right, 0 the centre.
constexpr int KWE_HANDLE_NONE = -1;
constexpr int KWE_HANDLE_CENTRE = 0;
// Results of a drag.
enum : int {
  KWE_FRAME_NOTHING = 0,
  KWE_FRAME_SCALED = 1,
  KWE_FRAME_ROTATED = 2,
  KWE_FRAME_SHEARED = 3,
  KWE_FRAME_CLICKED = 4,  // a click, or a drag that never moved
  KWE_FRAME_MOVED = 5,
};
// Cursor resources of the frame.
enum : int {
  KWE_CURSOR_MOVE = 208,
  KWE_CURSOR_CENTRE = 7014,
  KWE_CURSOR_SHEAR_H = 7016,
  KWE_CURSOR_SHEAR_V = 7017,
  KWE_CURSOR_ROTATE = 7018,
  KWE_CURSOR_SIZE_WE = 7019,
  KWE_CURSOR_SIZE_NS = 7020,
  KWE_CURSOR_SIZE_NESW = 7021,
  KWE_CURSOR_SIZE_NWSE = 7022,
};

class CKWE_TransformFrame {
 public:
  CKWE_TransformFrame() { ResetState(); }

  void ResetState();
  // Shows the frame around the rectangle; reset first returns to scale mode.
  void SetRect(IKWE_FrameSurface* surface, int left, int top, int right, int bottom, bool reset);
  void SetSurface(IKWE_FrameSurface* surface) { m_pSurface = surface; }
  bool IsShown() const { return m_bShown; }
  void Hide() { m_bShown = false; }
  int GetMode() const { return m_nMode; }
  // Scale or rotate handles, for owners that keep the mode themselves.
  void SetMode(int mode) { m_nMode = mode == KWE_FRAME_ROTATE ? KWE_FRAME_ROTATE : KWE_FRAME_SCALE; }
  // The margin around the frame that its handles may cover.
  static int GetHandleMargin() { return 30; }

  // Float bounds of the outline: min x, min y, max x, max y.
  void GetBounds(float* minX, float* minY, float* maxX, float* maxY) const;
  CQZ_RectI GetDeviceRect() const;
  const float (*Outline() const)[2] { return m_points; }
  // The outline's bounds when the frame was placed or last queried.
  const CQZ_RectI& GetSavedRect() const { return m_saved; }

  static int HitTestScaleHandle(int x, int y, int left, int top, int right, int bottom);
  static int HitTestRotateHandle(int x, int y, int left, int top, int right, int bottom);
  int HitTest(int x, int y) const;
  // The cursor of a handle in the mode, 0 for none.
  static int CursorForHandle(int mode, int handle);
  // Sets the cursor for the handle under the point; true over a handle.
  bool SetHandleCursor(int x, int y);

  // The drag. Button down answers 1 when it hit a handle or the centre;
  // mouse move answers 1 while it follows a handle (or hovers one); button
  // up answers a result code.
  int OnButtonDown(int x, int y);
  int OnMouseMove(int x, int y);
  int OnButtonUp(int x, int y);
  bool IsDragging() const { return m_bHandleDrag || m_bBodyDrag; }

  // The outline transforms, in place, about a point.
  void ScaleAbout(float sx, float sy, float x, float y);
  void RotateAbout(float angle, float x, float y);
  void ShearAbout(float a, float b, float x, float y);
  void OffsetPoints(int dx, int dy);

  // The saved rectangle's corner that a scale drag holds still, the one
  // opposite its handle; read before GetScaleFactors re-saves the rectangle.
  void GetHeldCorner(int* x, int* y) const;
  // The change after a drag; each re-saves the outline's bounds.
  void GetScaleFactors(float* fx, float* fy);
  float GetRotationAngle();
  void GetShearFactors(float* kx, float* ky);

 private:
  void Draw();
  void Transform(float a, float b, float c, float d, float x, float y);
  int MoveScaleHandle(int x, int y);
  int MoveRotateHandle(int x, int y);
  void SaveRect() { m_saved = GetDeviceRect(); }

  float m_points[4][2] = {};
  bool m_bHasOutline = false;
  int m_nMode = KWE_FRAME_SCALE;
  int m_bodyStartX = 0, m_bodyStartY = 0;
  int m_lastX = 0, m_lastY = 0;
  int m_nHandle = KWE_HANDLE_NONE;
  bool m_bHandleDrag = false, m_bBodyDrag = false;
  float m_centreX = 0, m_centreY = 0;
  bool m_bDrawn = false;
  CQZ_RectI m_saved;
  int m_downX = 0, m_downY = 0;
  bool m_bShown = false;
  IKWE_FrameSurface* m_pSurface = nullptr;
};
