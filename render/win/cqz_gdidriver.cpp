// Paths, clips and state of the GDI drivers, and the driver factory.
#include "render/win/cqz_gdidriver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/qz_round.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_imagestretcher.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/win/cqz_gdidisplaydriver.h"
#include "render/win/cqz_gdiprinterdriver.h"
#include "render/win/cqz_psprinterdriver.h"
#include "render/win/cqz_winplatformdata.h"
#include "render/win/qz_dibinterop.h"

namespace {

// ExtCreatePen refuses user styles of more entries.
constexpr int kMaxGdiDashes = 16;
// Printer escapes and their arguments.
constexpr int kPostScriptData = 37;
constexpr int kPostScriptIdentify = 4117;
constexpr int kGetPSFeatureSetting = 4121;
constexpr int kFeatureSettingPSLevel = 2;
constexpr int kPSIdentGdiCentric = 0;

// COLORREF keeps red in the lowest byte, so the order is reversed and alpha is dropped: 0xFF102030
// becomes 0x00302010.
COLORREF ToColorRef(uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Rounds and then limits a coordinate to the range this driver gives to GDI, so far-off points end
// up on the limit.
int ToDevice(float v) {
  const int rounded = QZ_Round(v);
  return rounded > QZ_GDI_MAX_COORD    ? QZ_GDI_MAX_COORD
         : rounded < -QZ_GDI_MAX_COORD ? -QZ_GDI_MAX_COORD
                                       : rounded;
}

// Rounding comes after the transformation, so a scaling matrix does not magnify the rounding
// error.
POINT DevicePoint(const QZ_PathPoint& p, const CQZ_AffineMatrix* matrix) {
  float x = p.x, y = p.y;
  if (matrix) matrix->TransformPoint(x, y);
  return POINT{ToDevice(x), ToDevice(y)};
}

bool EscapeSupported(HDC hdc, int escape) {
  return ExtEscape(hdc, QUERYESCSUPPORT, sizeof(escape), reinterpret_cast<LPCSTR>(&escape), 0,
                   nullptr) > 0;
}

// Asks the printer driver for its PostScript level. 0 means that the query is not supported,
// failed or gave no positive level.
int FeatureLevel(HDC hdc) {
  if (!EscapeSupported(hdc, kGetPSFeatureSetting)) return 0;
  int feature = kFeatureSettingPSLevel;
  int level = 0;
  if (ExtEscape(hdc, kGetPSFeatureSetting, sizeof(feature), reinterpret_cast<LPCSTR>(&feature),
                sizeof(level), reinterpret_cast<LPSTR>(&level)) > 0 &&
      level > 0) {
    return level;
  }
  return 0;
}

}  // namespace

CQZ_GdiDriver::CQZ_GdiDriver(HDC hdc, int device_class) : m_hDC(hdc), m_nDeviceClass(device_class) {
  const CQZ_WinPlatformData* platform = QZ_GetWinPlatformData();
  SetStretchBltMode(hdc, !platform || platform->m_bWin2000 ? HALFTONE : COLORONCOLOR);
  BITMAP selected = {};
  // For a memory context GetDeviceCaps describes the device it is compatible with, so the size and
  // depth come from the selected bitmap.
  if (GetObjectType(hdc) == OBJ_MEMDC &&
      GetObjectA(GetCurrentObject(hdc, OBJ_BITMAP), sizeof(selected), &selected)) {
    m_nWidth = selected.bmWidth;
    m_nHeight = selected.bmHeight < 0 ? -selected.bmHeight : selected.bmHeight;
    m_nBitsPerPixel = selected.bmBitsPixel;
  } else {
    m_nWidth = ::GetDeviceCaps(hdc, HORZRES);
    m_nHeight = ::GetDeviceCaps(hdc, VERTRES);
    m_nBitsPerPixel = ::GetDeviceCaps(hdc, BITSPIXEL);
  }
  m_nRenderCaps =
      device_class == QZ_DEVICE_DISPLAY ? QZ_RC_GET_BITS | QZ_RC_WINDOWS : QZ_RC_WINDOWS;
}

int CQZ_GdiDriver::GetDeviceCaps(int id) const {
  switch (id) {
    case QZ_CAPS_DEVICE_CLASS:
      return m_nDeviceClass;
    case QZ_CAPS_WIDTH:
      return m_nWidth;
    case QZ_CAPS_HEIGHT:
      return m_nHeight;
    case QZ_CAPS_BPP:
      return m_nBitsPerPixel;
    case QZ_CAPS_RENDER_CAPS:
      return m_nRenderCaps;
  }
  return 0;
}

void CQZ_GdiDriver::SaveState() { SaveDC(m_hDC); }

// RestoreDC with -1 takes the latest saved state off the stack. Saving again at once keeps the
// state available for the next restore.
void CQZ_GdiDriver::RestoreState(bool keep_saved) {
  RestoreDC(m_hDC, -1);
  if (keep_saved) SaveDC(m_hDC);
}

// Builds a geometric pen in device units, which the caller must delete. Without a style it is one
// pixel wide and solid.
HPEN QZ_CreateGdiPen(const CQZ_StrokeStyle* style, const CQZ_AffineMatrix* matrix, uint32_t argb) {
  float width = 1.0f;
  if (style) width = matrix ? matrix->TransformDistance(style->line_width) : style->line_width;
  // Written as a negated test so that a width that is not a number also becomes 1.
  if (!(width >= 1.0f)) width = 1.0f;
  if (width > QZ_GDI_MAX_COORD) width = QZ_GDI_MAX_COORD;
  DWORD pen_style = PS_GEOMETRIC;
  DWORD dashes[kMaxGdiDashes];
  DWORD dash_count = 0;
  if (style) {
    static const DWORD kCaps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE};
    static const DWORD kJoins[] = {PS_JOIN_MITER, PS_JOIN_ROUND, PS_JOIN_BEVEL};
    // A cap or join outside 0 to 2 falls back to the first entry, flat or miter.
    pen_style |= kCaps[style->line_cap >= 0 && style->line_cap <= 2 ? style->line_cap : 0];
    pen_style |= kJoins[style->line_join >= 0 && style->line_join <= 2 ? style->line_join : 0];
    dash_count = DWORD(std::min(style->dash_count, kMaxGdiDashes));
    for (DWORD i = 0; i < dash_count; ++i) {
      const float dash =
          matrix ? matrix->TransformDistance(style->dash_array[i]) : style->dash_array[i];
      const int rounded = ToDevice(dash);
      // Each dash and gap is at least one pixel long: 0.3 rounds to 0 and becomes 1.
      dashes[i] = DWORD(rounded < 1 ? 1 : rounded);
    }
  }
  if (dash_count) pen_style |= PS_USERSTYLE;
  LOGBRUSH brush = {BS_SOLID, ToColorRef(argb), 0};
  // Widths are rounded up, so 1.2 gives a pen of 2 pixels.
  HPEN pen = ExtCreatePen(pen_style, DWORD(std::ceil(width)), &brush, dash_count,
                          dash_count ? dashes : nullptr);
  // If GDI refuses the dash pattern, the line is still drawn, but solid.
  if (!pen && dash_count) {
    pen =
        ExtCreatePen(pen_style & ~DWORD(PS_USERSTYLE), DWORD(std::ceil(width)), &brush, 0, nullptr);
  }
  return pen;
}

HBRUSH QZ_CreateGdiBrush(uint32_t argb) { return CreateSolidBrush(ToColorRef(argb)); }

// Records the path in the device context and leaves it there for the next GDI call that fills,
// strokes, widens or clips with it. That call uses the path up, so each use needs a new build.
void QZ_BuildGdiPath(HDC hdc, const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix) {
  BeginPath(hdc);
  const int count = path->GetPointCount();
  const QZ_PathPoint* points = path->GetPoints();
  for (int i = 0; i < count; ++i) {
    const int type = points[i].flag & QZ_PT_TYPE;
    POINT p = DevicePoint(points[i], matrix);
    int last = i;
    // The first point starts a figure whatever its type, so a path without a leading move does not
    // continue from the context's old position.
    if (type == QZ_PT_MOVETO || i == 0) {
      MoveToEx(hdc, p.x, p.y, nullptr);
    } else if (type == QZ_PT_LINETO) {
      // A zero-length segment stays visible.
      if (points[i].x == points[i - 1].x && points[i].y == points[i - 1].y) ++p.x;
      LineTo(hdc, p.x, p.y);
    } else {
      // A curve needs this point and two more; a triple cut short ends the path here.
      if (i + 2 >= count) break;
      const POINT bezier[3] = {p, DevicePoint(points[i + 1], matrix),
                               DevicePoint(points[i + 2], matrix)};
      PolyBezierTo(hdc, bezier, 3);
      // The close flag of a curve is read from its end point, so last has to move along with i.
      last = i += 2;
    }
    if (points[last].flag & QZ_PT_CLOSEFIGURE) CloseFigure(hdc);
  }
  EndPath(hdc);
}

// Cuts a segment to the device area before GDI draws it with the selected pen. The coordinates are
// already in device space.
void CQZ_GdiDriver::DrawClippedLine(float x1, float y1, float x2, float y2) {
  // One bit for each edge the point lies beyond. A bit common to both ends means the whole segment
  // is outside that edge, and no bits at all mean that no cutting is needed.
  auto outcode = [this](float x, float y) {
    return (x < 0 ? 1 : 0) | (x > m_nWidth ? 2 : 0) | (y < 0 ? 4 : 0) | (y > m_nHeight ? 8 : 0);
  };
  const int code1 = outcode(x1, y1), code2 = outcode(x2, y2);
  if (code1 & code2) return;
  if (code1 | code2) {
    // Liang-Barsky: the parameter range of the segment inside the device.
    float dx = x2 - x1, dy = y2 - y1;
    // The tiny value avoids a division by zero. For a vertical line inside the device the limits
    // in x become hugely negative and positive, so they do not restrict the range.
    if (dx == 0) dx = 1e-30f;
    if (dy == 0) dy = 1e-30f;
    const float tx1 = (0 - x1) / dx, tx2 = (m_nWidth - x1) / dx;
    const float ty1 = (0 - y1) / dy, ty2 = (m_nHeight - y1) / dy;
    // On a device 100 wide, a line from x -50 to 150 has dx 200, tx1 0.25 and tx2 0.75. It is
    // drawn from 0 to 100.
    const float t0 = std::max({0.0f, std::min(tx1, tx2), std::min(ty1, ty2)});
    const float t1 = std::min({1.0f, std::max(tx1, tx2), std::max(ty1, ty2)});
    if (t0 > t1) return;
    // The end point is computed first because both results need the old start point.
    x2 = x1 + dx * t1;
    y2 = y1 + dy * t1;
    x1 = x1 + dx * t0;
    y1 = y1 + dy * t0;
  }
  MoveToEx(m_hDC, ToDevice(x1), ToDevice(y1), nullptr);
  LineTo(m_hDC, ToDevice(x2), ToDevice(y2));
}

// A colour of 0 paints nothing, also without GDI+ (GDI would draw it
// opaque black).
int CQZ_GdiDriver::DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                            const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
                            int fill_mode) {
  // A rule of 0 stands for no fill from here on, so a fill colour of 0 switches filling off
  // whatever the mode says.
  const int rule = fill_argb ? fill_mode & QZ_FILL_RULE_MASK : 0;
  const bool stroked = style && stroke_argb;
  if (!rule && !stroked) return 1;
  const CQZ_GdiplusApi* gdiplus = QZ_GetGdiplus();
  if (!stroked && !gdiplus) {
    // Thin fills stay visible as lines.
    CQZ_RectF box = path->GetBoundingBox();
    if (matrix) box.Transform(*matrix);
    const CQZ_RectI inner = box.GetInnerRect();
    if (inner.right - inner.left <= 0) {
      // LineTo leaves out its end point, so the line is given an end one pixel further.
      return DrawCosmeticLine(float(inner.left), float(inner.top), float(inner.left),
                              float(inner.bottom + 1), fill_argb);
    }
    if (inner.bottom - inner.top <= 0) {
      return DrawCosmeticLine(float(inner.left), float(inner.top), float(inner.right + 1),
                              float(inner.top), fill_argb);
    }
  }
  // GDI+ gets the first try; if it declines, the same path is drawn with plain GDI below.
  if (gdiplus && gdiplus->DrawPath(m_hDC, path, matrix, style, fill_argb, stroke_argb, rule,
                                   m_nBitsPerPixel > 4)) {
    return 1;
  }
  HPEN pen = nullptr;
  HGDIOBJ old_pen = nullptr;
  if (stroked) {
    SetMiterLimit(m_hDC, style->miter_limit, nullptr);
    pen = QZ_CreateGdiPen(style, matrix, stroke_argb);
    old_pen = SelectObject(m_hDC, pen);
  }
  HBRUSH brush = nullptr;
  HGDIOBJ old_brush = nullptr;
  if (rule) {
    // Any rule other than alternate is filled as winding.
    SetPolyFillMode(m_hDC, rule == QZ_FILL_ALTERNATE ? ALTERNATE : WINDING);
    brush = QZ_CreateGdiBrush(fill_argb);
    old_brush = SelectObject(m_hDC, brush);
  }
  // A dashed line of two points is cut to the device first, so GDI does not have to work out
  // dashes far outside it.
  if (path->GetPointCount() == 2 && stroked && style->dash_count > 0) {
    float x1 = path->GetPoints()[0].x, y1 = path->GetPoints()[0].y;
    float x2 = path->GetPoints()[1].x, y2 = path->GetPoints()[1].y;
    if (matrix) {
      matrix->TransformPoint(x1, y1);
      matrix->TransformPoint(x2, y2);
    }
    DrawClippedLine(x1, y1, x2, y2);
  } else {
    QZ_BuildGdiPath(m_hDC, path, matrix);
    // StrokePath and FillPath each discard the path when done, so drawing both takes the one
    // combined call.
    if (stroked && rule) {
      StrokeAndFillPath(m_hDC);
    } else if (stroked) {
      StrokePath(m_hDC);
    } else {
      FillPath(m_hDC);
    }
  }
  if (pen) {
    // The old object goes back before the deletion, because GDI does not delete a pen that is
    // still selected. The brush below follows the same order.
    SelectObject(m_hDC, old_pen);
    DeleteObject(pen);
  }
  if (brush) {
    SelectObject(m_hDC, old_brush);
    DeleteObject(brush);
  }
  return 1;
}

int CQZ_GdiDriver::SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                   int fill_mode) {
  CQZ_RectF rect;
  // A path that is still an upright rectangle after the matrix clips without building a GDI path.
  // The outer rectangle is used, so edge pixels that are partly covered stay inside the clip.
  if (path->GetPointCount() == 5 && path->IsRectAfterTransform(matrix, &rect)) {
    const CQZ_RectI outer = rect.GetOuterRect();
    IntersectClipRect(m_hDC, outer.left, outer.top, outer.right, outer.bottom);
    return 1;
  }
  QZ_BuildGdiPath(m_hDC, path, matrix);
  // SelectClipPath turns the path into a region by the current fill mode, so the mode must be set
  // first. RGN_AND can only shrink the existing clip.
  SetPolyFillMode(m_hDC,
                  (fill_mode & QZ_FILL_RULE_MASK) == QZ_FILL_ALTERNATE ? ALTERNATE : WINDING);
  SelectClipPath(m_hDC, RGN_AND);
  return 1;
}

int CQZ_GdiDriver::SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                     const CQZ_StrokeStyle* style) {
  // Only the shape of the pen matters here, so the colour is arbitrary.
  HPEN pen = QZ_CreateGdiPen(style, matrix, 0xFF000000);
  HGDIOBJ old_pen = SelectObject(m_hDC, pen);
  QZ_BuildGdiPath(m_hDC, path, matrix);
  // Replaces the path by the outline that the selected pen would cover, so the pen has to be
  // selected by now.
  WidenPath(m_hDC);
  // The widened outline can overlap itself, and the alternate rule would leave holes there.
  SetPolyFillMode(m_hDC, WINDING);
  const int result = SelectClipPath(m_hDC, RGN_AND);
  SelectObject(m_hDC, old_pen);
  DeleteObject(pen);
  return result;
}

int CQZ_GdiDriver::FillRect(const CQZ_RectI& rect, uint32_t argb) {
  // A solid brush has no alpha, so translucent colours are refused and left to the caller.
  if ((argb >> 24) < 255) return 0;
  HBRUSH brush = QZ_CreateGdiBrush(argb);
  RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  ::FillRect(m_hDC, &r, brush);
  DeleteObject(brush);
  return 1;
}

// GDI pens are opaque: a colour of 0 draws nothing, a translucent one is
// left to the device, which strokes it as a path.
int CQZ_GdiDriver::DrawCosmeticLine(float x1, float y1, float x2, float y2, uint32_t argb) {
  const int alpha = int(argb >> 24);
  if (alpha == 0) return 1;
  if (alpha < 255) return 0;
  HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(argb));
  HGDIOBJ old_pen = SelectObject(m_hDC, pen);
  MoveToEx(m_hDC, ToDevice(x1), ToDevice(y1), nullptr);
  LineTo(m_hDC, ToDevice(x2), ToDevice(y2));
  SelectObject(m_hDC, old_pen);
  DeleteObject(pen);
  return 1;
}

int CQZ_GdiDriver::GetClipBox(CQZ_RectI* rect) {
  RECT r;
  // Only ERROR counts as failure; an empty clip region succeeds and gives an empty box.
  if (::GetClipBox(m_hDC, &r) == ERROR) return 0;
  *rect = CQZ_RectI{r.left, r.top, r.right, r.bottom};
  return 1;
}

// GDI fills an existing region, so a small one is created first. An answer of 1 means that a clip
// is set; with no clip or an error the region is deleted and null returned. The caller owns the
// result and can pass it to DeleteGdiObject.
HRGN CQZ_GdiDriver::GetClipRgn() {
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  if (region && ::GetClipRgn(m_hDC, region) == 1) return region;
  if (region) DeleteObject(region);
  return nullptr;
}

// GDI works with a copy, so the region stays the caller's. A null region removes the clip.
int CQZ_GdiDriver::SelectClipRgn(HRGN region) {
  ::SelectClipRgn(m_hDC, region);
  return 1;
}

int CQZ_GdiDriver::DeleteGdiObject(HGDIOBJ object) {
  DeleteObject(object);
  return 1;
}

bool CQZ_GdiDriver::GdiSetDIBits(const CQZ_Bitmap* bitmap, const CQZ_RectI& source, int left,
                                 int top) {
  std::unique_ptr<CQZ_Bitmap> flipped;
  const CQZ_Bitmap* rows = bitmap;
  // Printers get the rows in reversed order, with the sign of the height changed to match, so the
  // picture itself stays the same.
  if (m_nDeviceClass == QZ_DEVICE_PRINTER) {
    flipped.reset(bitmap->FlipImage(false, true));
    if (!flipped) return false;
    rows = flipped.get();
  }
  QZ_BitmapInfo info;
  QZ_BuildBitmapInfo(rows, &info);
  if (flipped) info.header.biHeight = -info.header.biHeight;
  // The source origin of this call is the lower left corner, so the top-down rectangle is
  // converted: in a bitmap of 100 rows, rows 10 to 30 give a source y of 70.
  SetDIBitsToDevice(m_hDC, left, top, DWORD(source.right - source.left),
                    DWORD(source.bottom - source.top), source.left,
                    bitmap->GetHeight() - source.bottom, 0, UINT(bitmap->GetHeight()),
                    rows->GetBuffer(), reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
  return true;
}

bool CQZ_GdiDriver::GdiStretchDIBits(const CQZ_Bitmap* bitmap, int left, int top, int width,
                                     int height, int flags) {
  std::unique_ptr<CQZ_Bitmap> flipped(bitmap->FlipImage(false, true));
  if (!flipped) return false;
  // The sizes can be negative for mirroring, so the area is taken from their absolute values in 64
  // bits.
  const int64_t area = int64_t(std::abs(int64_t(width))) * std::abs(int64_t(height));
  const int64_t source_area = int64_t(bitmap->GetWidth()) * bitmap->GetHeight();
  // Smooth scaling is used for reductions and moderate enlargements, below four times the source
  // area. A source of 100 by 100 is halftoned at 150 by 150, but at 300 by 300 only with the
  // interpolate flag.
  const bool halftone = area < 4 * source_area || (flags & QZ_STRETCH_INTERPOLATE);
  SetStretchBltMode(m_hDC, halftone ? HALFTONE : COLORONCOLOR);
  QZ_BitmapInfo info;
  QZ_BuildBitmapInfo(flipped.get(), &info);
  // The rows were flipped above, so the height changes its sign to describe their new order.
  info.header.biHeight = -info.header.biHeight;
  StretchDIBits(m_hDC, left, top, width, height, 0, 0, bitmap->GetWidth(), bitmap->GetHeight(),
                flipped->GetBuffer(), reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                SRCCOPY);
  return true;
}

// Answers the level for pass-through PostScript, or 0 when the printer should be driven through
// GDI.
int QZ_GetPostScriptLevel(HDC hdc) {
  if (::GetDeviceCaps(hdc, TECHNOLOGY) != DT_RASPRINTER) return 0;
  // The level is asked for directly at first, and the identify escape is sent only if that gives
  // no answer.
  if (int level = FeatureLevel(hdc)) return level;
  if (!EscapeSupported(hdc, kPostScriptIdentify)) {
    // The driver passes PostScript through but cannot tell its level, so 2 is assumed.
    return EscapeSupported(hdc, kPostScriptData) ? 2 : 0;
  }
  int mode = kPSIdentGdiCentric;
  if (ExtEscape(hdc, kPostScriptIdentify, sizeof(mode), reinterpret_cast<LPCSTR>(&mode), 0,
                nullptr) <= 0) {
    return 2;
  }
  // The query is repeated because it may be answered once the mode has been identified. Without an
  // answer the level is again taken as 2.
  const int level = FeatureLevel(hdc);
  return level ? level : 2;
}

// Picks the driver by device type; the caller owns the new object. Anything that is neither a
// raster printer nor a plotter, such as a screen or a memory context, gets the display driver.
IQZ_DeviceDriver* QZ_CreateHdcDriver(HDC hdc) {
  const int technology = ::GetDeviceCaps(hdc, TECHNOLOGY);
  if (technology != DT_RASPRINTER && technology != DT_PLOTTER) {
    return new CQZ_GdiDisplayDriver(hdc);
  }
  // Plotters answer 0 here, because the level is looked up for raster printers only, and so they
  // reach the GDI printer driver below.
  if (const int level = QZ_GetPostScriptLevel(hdc)) {
    auto* driver = new CQZ_PSPrinterDriver;
    if (driver) driver->Init(hdc, level);
    return driver;
  }
  return new CQZ_GdiPrinterDriver(hdc);
}
