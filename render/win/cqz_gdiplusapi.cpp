// GDI+ through its flat API: loading, paths, bitmaps and image files.
#include "render/win/cqz_gdiplusapi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/qz_round.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/win/qz_dibinterop.h"

using namespace Gdiplus;

namespace {

// Path point types of GDI+.
constexpr BYTE kTypeStart = 0;
constexpr BYTE kTypeLine = 1;
constexpr BYTE kTypeBezier = 3;
// The close bit is OR-ed onto a point's type, so code that compares types masks with 0x7F first.
constexpr BYTE kTypeClose = 0x80;

// The device range through the matrix: a point beyond it is clamped in
// device space and mapped back, so that the world transform still carries
// pens and dashes and no content under a small matrix is distorted.
void ClampPoint(QZ_GdipPoint& p, const CQZ_AffineMatrix* matrix, const CQZ_AffineMatrix* inverse) {
  auto clamp = [](float v) {
    return v > QZ_GDIPLUS_MAX_COORD    ? QZ_GDIPLUS_MAX_COORD
           : v < -QZ_GDIPLUS_MAX_COORD ? -QZ_GDIPLUS_MAX_COORD
                                       : v;
  };
  float x = p.X, y = p.Y;
  if (matrix) matrix->TransformPoint(x, y);
  const float cx = clamp(x), cy = clamp(y);
  // A point already in range keeps its exact path coordinates; a round trip through the inverse
  // would add rounding error to it.
  if (cx == x && cy == y) return;
  x = cx;
  y = cy;
  // Without a matrix, path space is device space and the clamped values are stored as they are.
  if (inverse) inverse->TransformPoint(x, y);
  p.X = x;
  p.Y = y;
}

// The points and types of a path; the count of subpaths goes to subpaths.
bool ConvertPath(const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix,
                 const CQZ_AffineMatrix* inverse, CQZ_TypedArray<QZ_GdipPoint>* points,
                 CQZ_TypedArray<BYTE>* types, int* subpaths) {
  const int count = path.GetPointCount();
  if (!points->SetSize(count) || !types->SetSize(count)) return false;
  const QZ_PathPoint* in = path.GetPoints();
  *subpaths = 0;
  for (int i = 0; i < count; ++i) {
    QZ_GdipPoint& p = (*points)[i];
    p = QZ_GdipPoint{in[i].x, in[i].y};
    ClampPoint(p, matrix, inverse);
    const int kind = in[i].flag & QZ_PT_TYPE;
    // The first point becomes a start whatever its flag says. So a line or Bezier type implies i >
    // 0, and the reads of index i - 1 below stay in bounds.
    BYTE type = kind == QZ_PT_MOVETO || i == 0 ? kTypeStart
                : kind == QZ_PT_LINETO         ? kTypeLine
                                               : kTypeBezier;
    if (type == kTypeStart) ++*subpaths;
    // A line counts as lone when it follows an open move and is followed by the end of the path or
    // by another open move.
    const bool lone_line = type == kTypeLine && (in[i - 1].flag & QZ_PT_TYPE) == QZ_PT_MOVETO &&
                           !(in[i - 1].flag & QZ_PT_CLOSEFIGURE) &&
                           (i + 1 == count || ((in[i + 1].flag & QZ_PT_TYPE) == QZ_PT_MOVETO &&
                                               !(in[i + 1].flag & QZ_PT_CLOSEFIGURE)));
    if (lone_line && p.X == (*points)[i - 1].X && p.Y == (*points)[i - 1].Y) {
      // A move to (5, 5) and a line to (5, 5) end up as a line to (5.01, 5). The nudge is in path
      // units, before the world transform. The close flag is not carried over in this branch: a
      // closed figure would have no caps.
      p.X += 0.01f;  // a zero-length line still gets its caps
    } else if (in[i].flag & QZ_PT_CLOSEFIGURE) {
      type |= kTypeClose;
    }
    (*types)[i] = type;
  }
  // A Bezier run cut short at the end would make GDI+ refuse the path.
  int tail = count;
  while (tail > 0 && ((*types)[tail - 1] & 0x7F) == kTypeBezier) --tail;
  // Bezier points come in threes, so only the remainder goes: a trailing run of 5 loses 2 points,
  // a run of 6 loses none. No start point is cut, so the subpath count still holds.
  int run = count - tail;
  if (run % 3) {
    points->SetSize(count - run % 3);
    types->SetSize(count - run % 3);
  }
  return true;
}

// The result aliases the array instead of copying it, so it is valid only while the array is
// neither resized nor freed.
const PointF* AsPointF(const QZ_GdipPoint* points) {
  static_assert(sizeof(QZ_GdipPoint) == sizeof(PointF), "same layout");
  return reinterpret_cast<const PointF*>(points);
}

// A graphics object on the device context in pixel units.
GpGraphics* CreateGraphics(const CQZ_GdiplusApi& api, HDC hdc) {
  // The caller deletes the returned object. With pixel units, coordinates that have passed the
  // world transform are device pixels.
  GpGraphics* graphics = nullptr;
  if (api.m_GdipCreateFromHDC(hdc, &graphics) != Ok) return nullptr;
  api.m_GdipSetPageUnit(graphics, UnitPixel);
  return graphics;
}

}  // namespace

// Sets m_hModule last, after all entry points are bound and GDI+ has started; every early return
// leaves it untouched. With a null path the DLL is named by its full path in the system directory,
// so the loader does not search for it.
void CQZ_GdiplusApi::Load(const WCHAR* path) {
  WCHAR system_path[MAX_PATH];
  if (!path) {
    const UINT length = GetSystemDirectoryW(system_path, MAX_PATH);
    static const WCHAR kName[] = L"\\GDIPLUS.DLL";
    // The returned length leaves out the terminator while sizeof(kName) counts it: 19 characters
    // of directory plus 13 make 32, well within MAX_PATH. If the buffer is too small, the call
    // returns the size it needs, which this test rejects as well.
    if (length == 0 || length + sizeof(kName) / sizeof(WCHAR) > MAX_PATH) return;
    std::memcpy(system_path + length, kName, sizeof(kName));
    path = system_path;
  }
  HMODULE module = LoadLibraryW(path);
  if (!module) return;
// One name yields both the member and the export string, so the two must match. The return inside
// the macro leaves Load at the first entry point that is not found.
#define QZ_GDIPLUS_BIND(name)                                  \
  m_##name = reinterpret_cast<decltype(m_##name)>(             \
      reinterpret_cast<void*>(GetProcAddress(module, #name))); \
  if (!m_##name) return;
  QZ_GDIPLUS_ENTRY_POINTS(QZ_GDIPLUS_BIND)
#undef QZ_GDIPLUS_BIND
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // The output argument may be null because the default input does not suppress the GDI+
  // background thread.
  if (m_GdiplusStartup(&token, &input, nullptr) != Ok) return;
  m_hModule = module;
}

// Looks for two of the first three points that nearly coincide in device space, and reports the
// line to the remaining corner. Distances are measured through the matrix, but from and to are
// given in path space. For (0, 0), (100, 0), (100, 0) the first pair matches and the line is (0,
// 0) to (100, 0). Needs at least three points; from and to stay unset when it returns false.
bool QZ_GdipFindThinLine(const QZ_GdipPoint* points, const CQZ_AffineMatrix* matrix,
                         QZ_GdipPoint* from, QZ_GdipPoint* to) {
  // Pairs in test order, and the line each reports.
  static const int kPairs[3][4] = {{1, 2, 0, 1}, {0, 2, 1, 0}, {0, 1, 2, 0}};
  for (const auto& pair : kPairs) {
    float x1 = points[pair[0]].X, y1 = points[pair[0]].Y;
    float x2 = points[pair[1]].X, y2 = points[pair[1]].Y;
    if (matrix) {
      matrix->TransformPoint(x1, y1);
      matrix->TransformPoint(x2, y2);
    }
    if ((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) < QZ_GDIPLUS_THIN_SQUARED) {
      *from = points[pair[2]];
      *to = points[pair[3]];
      return true;
    }
  }
  return false;
}

// Writes dash and gap pairs in units of the pen width, as GDI+ expects, and returns how many
// floats were written. Needs a positive dash_count and a nonzero pen_width; out must hold twice
// dash_count, as an odd list is doubled. With flat caps, {6, 4} at width 2 gives {3, 2}.
int QZ_GdipDashPattern(const CQZ_StrokeStyle& style, float pen_width, float* out) {
  const bool extended_caps = style.line_cap != 0;
  // An odd count repeats as a whole, dashes becoming gaps the second time.
  const int count = style.dash_count % 2 ? style.dash_count * 2 : style.dash_count;
  // The index wraps for odd lists: {3, 1, 2} at width 1 is read as the pairs (3, 1), (2, 3), (1,
  // 2).
  auto length = [&](int i) { return style.dash_array[i % style.dash_count] / pen_width; };
  int emitted = 0;
  float carry_dash = 0, carry_gap = 0;
  for (int i = 0; i < count; i += 2) {
    float dash = length(i);
    float gap = length(i + 1);
    // Round and square caps take one pen width from the gap and give it to the dash: (2, 2)
    // becomes (3, 1). A gap left shorter than one width is dropped, so 1.5 becomes 0 and the dash
    // merges with a neighbour.
    if (extended_caps) {
      dash += 1;
      gap -= 1;
      if (gap < 1) gap = 0;
    }
    // GDI+ refuses a dash array with entries that are not positive, so only pairs with both parts
    // positive are written.
    if (dash > 0 && gap > 0) {
      out[emitted++] = dash + carry_dash;
      out[emitted++] = gap + carry_gap;
      carry_dash = carry_gap = 0;
    } else if (emitted) {
      // An incomplete pair is added to the previous one, which keeps its length in the pattern.
      out[emitted - 2] += dash;
      out[emitted - 1] += gap;
    } else {
      // With no pair written yet, the lengths wait for the first complete one: {2, 0, 3, 1} at
      // width 1 with flat caps gives {5, 1}, still a period of 6.
      carry_dash += dash;
      carry_gap += gap;
    }
  }
  // Zero means no complete pair was found; CreatePen then sets no dash array and the pen stays
  // solid.
  return emitted;
}

// The pen is in world units, so the world transform set by DrawPath scales its width and dashes.
// The caller deletes it. A null style gives a plain pen of width 1, raised to the minimum if need
// be.
GpPen* CQZ_GdiplusApi::CreatePen(const CQZ_StrokeStyle* style, const CQZ_AffineMatrix* matrix,
                                 uint32_t argb) const {
  float width = style ? style->line_width : 1.0f;
  // The path-space width that covers about one device pixel, from the mean of the two axis scales:
  // scales of 2 and 2 give 0.5.
  const float minimum = matrix ? 1 / ((matrix->GetXUnit() + matrix->GetYUnit()) * 0.5f) : 1.0f;
  // The negated comparison also replaces a NaN width, which a plain less-than would let through.
  if (!(width >= minimum)) width = minimum;
  GpPen* pen = nullptr;
  if (m_GdipCreatePen1(argb, width, UnitWorld, &pen) != Ok) return nullptr;
  if (!style) return pen;
  static const LineCap kCaps[] = {LineCapFlat, LineCapRound, LineCapSquare};
  // GDI+ has no square dash cap. Square caps use the flat one, and the longer dashes from
  // QZ_GdipDashPattern make up for it.
  static const DashCap kDashCaps[] = {DashCapFlat, DashCapRound, DashCapFlat};
  static const LineJoin kJoins[] = {LineJoinMiterClipped, LineJoinRound, LineJoinBevel};
  const int cap = style->line_cap >= 0 && style->line_cap <= 2 ? style->line_cap : 0;
  const int join = style->line_join >= 0 && style->line_join <= 2 ? style->line_join : 0;
  m_GdipSetPenLineCap197819(pen, kCaps[cap], kCaps[cap], kDashCaps[cap]);
  m_GdipSetPenLineJoin(pen, kJoins[join]);
  if (style->dash_count > 0) {
    CQZ_TypedArray<float> pattern;
    if (pattern.SetSize(style->dash_count * 2)) {
      const int n = QZ_GdipDashPattern(*style, width, pattern.GetData());
      if (n) m_GdipSetPenDashArray(pen, pattern.GetData(), n);
      float offset = style->dash_phase;
      if (cap != 0) offset = offset - 0.5f < 0 ? 0 : offset - 0.5f;
      m_GdipSetPenDashOffset(pen, offset);
    }
  }
  m_GdipSetPenMiterLimit(pen, style->miter_limit);
  return pen;
}

// Returns 0 only when the points cannot be converted or no graphics object can be made. A
// fill_mode of 0 means no fill, 1 alternate and any other value winding; a colour of 0 skips its
// fill or stroke.
int CQZ_GdiplusApi::DrawPath(HDC hdc, const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                             const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
                             int fill_mode, bool anti_alias) const {
  CQZ_AffineMatrix inverse;
  if (matrix && !inverse.SetReverse(*matrix)) return 1;  // flattened to a line: nothing shows
  CQZ_TypedArray<QZ_GdipPoint> points;
  CQZ_TypedArray<BYTE> types;
  int subpaths = 0;
  if (!ConvertPath(*path, matrix, matrix ? &inverse : nullptr, &points, &types, &subpaths)) {
    return 0;
  }
  const int count = points.GetSize();
  if (count == 0) return 1;
  GpGraphics* graphics = CreateGraphics(*this, hdc);
  if (!graphics) return 0;
  if (anti_alias) m_GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
  // Puts pixel centres at half coordinates, so that whole coordinates fall on pixel edges.
  m_GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
  GpMatrix* world = nullptr;
  if (matrix && m_GdipCreateMatrix2(matrix->a, matrix->b, matrix->c, matrix->d, matrix->e,
                                    matrix->f, &world) == Ok) {
    m_GdipSetWorldTransform(graphics, world);
  }
  QZ_GdipPoint from, to;
  // Applies only to a four-point path that is filled and not stroked. Filled as an area, a
  // triangle this thin could miss pixels or vanish.
  if (path->GetPointCount() == 4 && !style && fill_mode &&
      QZ_GdipFindThinLine(points.GetData(), matrix, &from, &to)) {
    // A one-pixel line between the corners rounded in device space: rounded
    // in path space they could move by many pixels under a large matrix.
    if (matrix) {
      matrix->TransformPoint(from.X, from.Y);
      matrix->TransformPoint(to.X, to.Y);
      // The end points are now in device space; with the world transform still set, the matrix
      // would be applied twice.
      m_GdipResetWorldTransform(graphics);
    }
    GpPen* pen = nullptr;
    if (m_GdipCreatePen1(fill_argb, 1.0f, UnitPixel, &pen) == Ok) {
      m_GdipDrawLineI(graphics, pen, QZ_Round(from.X), QZ_Round(from.Y), QZ_Round(to.X),
                      QZ_Round(to.Y));
      m_GdipDeletePen(pen);
    }
  } else {
    const FillMode rule = fill_mode == 1 ? FillModeAlternate : FillModeWinding;
    GpPath* gp_path = nullptr;
    // On failure gp_path stays null, and both the fill and the stroke below are skipped.
    m_GdipCreatePath2(AsPointF(points.GetData()), types.GetData(), count, rule, &gp_path);
    if (gp_path && fill_mode && fill_argb) {
      GpSolidFill* brush = nullptr;
      if (m_GdipCreateSolidFill(fill_argb, &brush) == Ok) {
        m_GdipSetPathFillMode(gp_path, rule);
        m_GdipFillPath(graphics, brush, gp_path);
        m_GdipDeleteBrush(brush);
      }
    }
    // The stroke comes after the fill so that it lies on top of it.
    if (gp_path && style && stroke_argb) {
      if (GpPen* pen = CreatePen(style, matrix, stroke_argb)) {
        if (subpaths <= 1) {
          m_GdipDrawPath(graphics, pen, gp_path);
        } else {
          // Each subpath on its own, so that dashes restart at every figure.
          for (int start = 0; start < count;) {
            // Starting one past the current start guarantees progress. Each piece opens with a
            // start type, as ConvertPath forces one on the first point.
            int end = start + 1;
            while (end < count && (types[end] & 0x7F) != kTypeStart) ++end;
            GpPath* piece = nullptr;
            if (m_GdipCreatePath2(AsPointF(points.GetData() + start), types.GetData() + start,
                                  end - start, rule, &piece) == Ok) {
              m_GdipDrawPath(graphics, pen, piece);
              m_GdipDeletePath(piece);
            }
            start = end;
          }
        }
        m_GdipDeletePen(pen);
      }
    }
    if (gp_path) m_GdipDeletePath(gp_path);
  }
  if (world) m_GdipDeleteMatrix(world);
  m_GdipDeleteGraphics(graphics);
  return 1;
}

// Wraps the bitmap's own memory in a GDI+ image without copying pixels, so the image is disposed
// of before returning. The source rectangle must lie inside the bitmap.
void CQZ_GdiplusApi::DrawBitmap(GpGraphics* graphics, const CQZ_Bitmap* bitmap,
                                const CQZ_RectI& source, int left, int top, int width,
                                int height) const {
  // The scan pointer can only address whole bytes: a left of 8 works directly, a left of 10 needs
  // a copy. The copy is drawn from left 0, so this recurses only once.
  if (bitmap->GetBPP() == 1 && source.left % 8 != 0) {
    CQZ_Bitmap* copy = bitmap->Clone(&source);
    if (!copy) return;
    DrawBitmap(graphics, copy, CQZ_RectI{0, 0, copy->GetWidth(), copy->GetHeight()}, left, top,
               width, height);
    delete copy;
    return;
  }
  PixelFormat format;
  switch (bitmap->GetFormat()) {
    case QZ_FMT_1BPP:
      format = PixelFormat1bppIndexed;
      break;
    case QZ_FMT_8BPP:
      format = PixelFormat8bppIndexed;
      break;
    case QZ_FMT_RGB:
      format = PixelFormat24bppRGB;
      break;
    case QZ_FMT_RGB32:
      format = PixelFormat32bppRGB;
      break;
    case QZ_FMT_ARGB:
      format = PixelFormat32bppARGB;
      break;
    default:
      return;  // masks are not images
  }
  // The address of the first source pixel: a left of 5 at 24 bits is 15 bytes into the row. The
  // pitch stays that of the whole bitmap, so each step still lands on the next row.
  BYTE* first = bitmap->GetBuffer() + size_t(source.left) * bitmap->GetBPP() / 8 +
                size_t(source.top) * bitmap->GetPitch();
  GpBitmap* image = nullptr;
  if (m_GdipCreateBitmapFromScan0(source.right - source.left, source.bottom - source.top,
                                  bitmap->GetPitch(), format, first, &image) != Ok) {
    return;
  }
  if (format == PixelFormat8bppIndexed || format == PixelFormat1bppIndexed) {
    // Laid out like ColorPalette, which declares a single entry, but with room for the 256 that 8
    // bits can index.
    struct {
      UINT flags;
      UINT count;
      ARGB entries[256];
    } palette;
    palette.flags = 0;
    palette.count = bitmap->PaletteSize();
    for (UINT i = 0; i < palette.count; ++i) palette.entries[i] = bitmap->GetPaletteEntry(int(i));
    m_GdipSetImagePalette(image, reinterpret_cast<ColorPalette*>(&palette));
  }
  // A negative extent reaches one pixel further: -10 becomes -11.
  const int w = width < 0 ? width - 1 : width;
  const int h = height < 0 ? height - 1 : height;
  // Top left, top right and bottom left of the image; GDI+ derives the fourth corner. Negative
  // extents put a corner on the other side, which mirrors the image.
  const GpPoint corners[3] = {{left, top}, {left + w, top}, {left, top + h}};
  m_GdipDrawImagePointsI(graphics, image, corners, 3);
  m_GdipDisposeImage(image);
}

int CQZ_GdiplusApi::StretchBitmap(HDC hdc, const CQZ_Bitmap* bitmap, int left, int top, int width,
                                  int height) const {
  GpGraphics* graphics = CreateGraphics(*this, hdc);
  if (!graphics) return 0;
  const int abs_width = width < 0 ? -width : width;
  const int abs_height = height < 0 ? -height : height;
  // Bilinear is used only when the bitmap is at most half the target on both axes: 100 pixels onto
  // 200 is bilinear, 100 onto 199 is high quality.
  if (bitmap->GetWidth() > abs_width / 2 || bitmap->GetHeight() > abs_height / 2) {
    m_GdipSetInterpolationMode(graphics, InterpolationModeHighQuality);
  } else {
    m_GdipSetInterpolationMode(graphics, InterpolationModeBilinear);
  }
  DrawBitmap(graphics, bitmap, CQZ_RectI{0, 0, bitmap->GetWidth(), bitmap->GetHeight()}, left, top,
             width, height);
  m_GdipDeleteGraphics(graphics);
  return 1;
}

// Decodes the file with GDI+, locks its pixels, copies them into top-down rows and hands these to
// QZ_DIBToBitmap with a matching header. The caller owns the result; null when the file cannot be
// opened or a later step fails.
CQZ_Bitmap* CQZ_GdiplusApi::LoadBitmapFile(const WCHAR* path) const {
  GpBitmap* image = nullptr;
  if (m_GdipCreateBitmapFromFileICM(path, &image) != Ok || !image) return nullptr;
  UINT width = 0, height = 0;
  PixelFormat format = 0;
  m_GdipGetImageWidth(image, &width);
  m_GdipGetImageHeight(image, &height);
  m_GdipGetImagePixelFormat(image, &format);
  // The file as one of four lockable forms.
  PixelFormat lock_format = PixelFormat24bppRGB;
  int bits = 24;
  if (format == PixelFormat1bppIndexed || format == PixelFormat8bppIndexed ||
      format == PixelFormat32bppARGB) {
    // These formats are locked as they are. For any other, LockBits converts to 24-bit RGB, which
    // drops alpha.
    lock_format = format;
    bits = format == PixelFormat1bppIndexed ? 1 : format == PixelFormat8bppIndexed ? 8 : 32;
  }
  const int64_t pitch = QZ_BitmapPitch(int64_t(width), bits);
  CQZ_Bitmap* result = nullptr;
  BitmapData data = {};
  GpRect whole = {0, 0, INT(width), INT(height)};
  // The size limit is checked in 64 bits before locking, so an oversized image is turned away
  // before its rows are allocated. pitch > 0 must come first, as the cast would turn a negative
  // value into a huge one.
  if (width > 0 && height > 0 && pitch > 0 && uint64_t(pitch) * height <= QZ_BITMAP_MAX_BYTES &&
      m_GdipBitmapLockBits(image, &whole, ImageLockModeRead, lock_format, &data) == Ok) {
    QZ_BitmapInfo info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = LONG(width);
    // A negative height marks the DIB as top-down, matching the order in which the rows are copied
    // below.
    info.header.biHeight = -LONG(height);
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bits);
    info.header.biCompression = BI_RGB;
    if (bits <= 8) {
      INT palette_size = 0;
      m_GdipGetImagePaletteSize(image, &palette_size);
      CQZ_TypedArray<BYTE> palette_bytes;
      // The minimum size makes sure the header fields can be read before Count is used.
      if (palette_size >= INT(sizeof(ColorPalette)) && palette_bytes.SetSize(palette_size) &&
          m_GdipGetImagePalette(image, reinterpret_cast<ColorPalette*>(palette_bytes.GetData()),
                                palette_size) == Ok) {
        const auto* palette = reinterpret_cast<const ColorPalette*>(palette_bytes.GetData());
        // The entries that really fit after the two UINT fields: 1032 bytes give (1032 - 8) / 4 =
        // 256. Together with the 2 or 256 colours of the depth, this bounds the loop whatever
        // Count says.
        const UINT room = UINT((palette_size - sizeof(UINT) * 2) / sizeof(ARGB));
        const UINT n = std::min<UINT>(std::min<UINT>(palette->Count, room), 1u << bits);
        for (UINT i = 0; i < n; ++i) {
          const ARGB c = palette->Entries[i];
          // ARGB holds blue in its lowest byte and RGBQUAD begins with blue, so the bytes go in
          // from low to high and alpha is left out.
          info.colors[i] = RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
        }
      }
    }
    const size_t size = size_t(pitch) * height;
    auto* rows = static_cast<uint8_t*>(QZ_AllocEx(size, QZ_ALLOC_MAYFAIL));
    if (rows) {
      const auto* src = static_cast<const uint8_t*>(data.Scan0);
      if (data.Stride == pitch) {
        std::memcpy(rows, src, size);
      } else {
        // The stride may be negative when rows are stored bottom-up; its magnitude limits the
        // bytes per row, while the signed value steps from row to row. Taking the smaller of pitch
        // and stride keeps each copy inside both buffers.
        const int64_t stride = data.Stride < 0 ? -int64_t(data.Stride) : data.Stride;
        const size_t row_bytes = size_t(std::min<int64_t>(pitch, stride));
        for (UINT y = 0; y < height; ++y) {
          std::memcpy(rows + size_t(pitch) * y, src + ptrdiff_t(data.Stride) * INT(y), row_bytes);
        }
      }
      result = QZ_DIBToBitmap(reinterpret_cast<const BITMAPINFO*>(&info), sizeof(info), rows, size);
      QZ_FreeEx(rows, 0);
    }
    // Runs after every successful lock, also when the row buffer could not be allocated, and
    // before the image is disposed of.
    m_GdipBitmapUnlockBits(image, &data);
  }
  m_GdipDisposeImage(image);
  return result;
}
