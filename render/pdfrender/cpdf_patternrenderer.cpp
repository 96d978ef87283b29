// The pattern part of the rendering pass: pattern-coloured fills and
// strokes of paths, tiling patterns drawn cell by cell or tile by tile.
#include "render/pdfrender/cpdf_patternrenderer.h"

#include <cmath>
#include <memory>

#include "base/qz_round.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderstatus.h"

namespace {

// Patterns being drawn on this thread, nested through cells, tiles and the
// passes of new render contexts alike.
thread_local int32_t t_pattern_depth = 0;

class PatternDepth {
 public:
  PatternDepth() : entered_(t_pattern_depth < PDF_MAX_PATTERN_DEPTH) {
    if (entered_) ++t_pattern_depth;
  }
  ~PatternDepth() {
    if (entered_) --t_pattern_depth;
  }
  PatternDepth(const PatternDepth&) = delete;
  PatternDepth& operator=(const PatternDepth&) = delete;
  bool Entered() const { return entered_; }

 private:
  bool entered_;
};

// Cell sizes in pixels are kept below this: a mapped box beyond it is far
// larger than any device, so such cells are drawn as vectors anyway.
constexpr double kMaxCellPixels = double(1 << 30);
// Cells smaller than this in area are rendered at kSmallTile x kSmallTile
// and scaled down, so that their content is not lost.
constexpr int64_t kMinTileArea = 16;
constexpr int32_t kSmallTile = 8;

// Lengths within this of a whole pixel count as whole: cell sizes that are
// whole in exact arithmetic come out a little above or below in floats.
constexpr double kWholePixelSlack = 1.0 / 64;

// Whole pixels covering a length, at least 1.
int64_t CellPixels(double length) {
  double pixels = std::ceil(length - kWholePixelSlack);
  if (!(pixels >= 1)) return 1;
  return int64_t(pixels < kMaxCellPixels ? pixels : kMaxCellPixels);
}

// The cell indices from ceil(low / step) to floor(high / step); a step of 0
// repeats nothing, so only cell 0 is drawn. False when the range is empty
// or not finite.
bool CellRange(double low, double high, double step, int64_t& first, int64_t& last) {
  if (step == 0) {
    first = last = 0;
    return true;
  }
  double from = std::ceil(low / step), to = std::floor(high / step);
  const double limit = double(int64_t(1) << 60);
  if (!(from <= to) || !(from > -limit) || !(to < limit)) return false;
  first = int64_t(from);
  last = int64_t(to);
  return true;
}

// Floor division on the pixel grid as the aligned tiles step it: truncating
// toward zero, lowered by 1 when the value lies before the origin (or, for
// an end, on it).
int64_t GridIndex(int64_t value, int64_t origin, int64_t size, bool end) {
  int64_t index = (value - origin) / size;
  if (end ? value <= origin : value < origin) --index;
  return index;
}

bool IsEmpty(const CQZ_RectI& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// One tile into the area with its top left at (x, y): a single pixel is
// written directly, a larger tile composited. An uncoloured tile is
// coverage painted with the paint colour, its alpha included.
void PutTile(CQZ_Bitmap& area, const CQZ_Bitmap& tile, int64_t x, int64_t y, bool colored,
             uint32_t paint) {
  int32_t width = tile.GetWidth(), height = tile.GetHeight();
  if (x >= area.GetWidth() || y >= area.GetHeight() || x + width <= 0 || y + height <= 0) return;
  if (width == 1 && height == 1) {
    uint32_t alpha = uint32_t(tile.GetScanline(0)[0]) * uint32_t(QZ_ARGBAlpha(paint)) / 255;
    area.SetPixel(int(x), int(y), colored ? tile.GetPixel(0, 0) : (paint & 0xFFFFFF) | alpha << 24);
    return;
  }
  if (colored)
    area.CompositeFrom(int(x), int(y), width, height, &tile, 0, 0, 0, nullptr);
  else
    area.CompositeMaskFrom(int(x), int(y), width, height, &tile, paint, 0, 0, 0, nullptr);
}

}  // namespace

// Where the cells of one pattern go on the device.
struct CPDF_RenderStatus::TileGrid {
  CQZ_AffineMatrix pattern_to_device;  // D: the pattern matrix, then the object matrix
  CQZ_RectF cell_box;                  // E: the BBox through D
  CQZ_RectI clip;                      // the device clip box
  int64_t width = 1, height = 1;       // F x H
  int64_t first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  bool aligned = false;

  // INT64_MAX when the product does not fit.
  int64_t CountCells() const {
    int64_t columns = last_column - first_column + 1, rows = last_row - first_row + 1;
    if (columns <= 0 || rows <= 0) return 0;
    return columns > INT64_MAX / rows ? INT64_MAX : columns * rows;
  }
  // The device offset of cell (column, row) from cell (0, 0), in doubles so
  // that cells far from the pattern's origin keep their places.
  void CellOffset(int64_t column, int64_t row, float x_step, float y_step, float& dx,
                  float& dy) const {
    double x = double(column) * x_step, y = double(row) * y_step;
    const CQZ_AffineMatrix& d = pattern_to_device;
    dx = float(d.a * x + d.c * y);
    dy = float(d.b * x + d.d * y);
  }
  // Fills in everything from the pattern and the device clip box; false
  // when the cell ranges are empty or not finite.
  bool Compute(const CPDF_TilingPattern* pattern, const CQZ_AffineMatrix& matrix,
               const CQZ_OutputDevice* device);
  // A cell does not fit into the visible area.
  bool NeedsVectorCells() const {
    int64_t clip_width = clip.right - clip.left, clip_height = clip.bottom - clip.top;
    return clip_width < width || clip_height < height || clip_width * clip_height < width * height;
  }
};

bool CPDF_RenderStatus::TileGrid::Compute(const CPDF_TilingPattern* pattern,
                                          const CQZ_AffineMatrix& matrix,
                                          const CQZ_OutputDevice* device) {
  clip = device->GetClipBox();
  pattern_to_device = pattern->GetMatrix();
  pattern_to_device.Concat(matrix);
  const CQZ_RectF& bbox = pattern->GetBBox();
  cell_box = bbox;
  cell_box.Transform(pattern_to_device);
  double cell_width = double(cell_box.right) - cell_box.left;
  double cell_height = double(cell_box.top) - cell_box.bottom;
  width = CellPixels(cell_width);
  height = CellPixels(cell_height);
  float x_step = pattern->GetXStep(), y_step = pattern->GetYStep();
  const CQZ_AffineMatrix& d = pattern_to_device;
  // Cells abut on the pixel grid only when their size in pixels is whole;
  // others stepped by the rounded-up size would drift from their places.
  aligned = bbox.left == 0 && bbox.bottom == 0 && bbox.right == x_step && bbox.top == y_step &&
            (d.IsScaled() || d.Is90Rotated()) &&
            std::fabs(cell_width - double(width)) <= kWholePixelSlack &&
            std::fabs(cell_height - double(height)) <= kWholePixelSlack;
  CQZ_RectF visible = PDF_ClipBoxInObjectSpace(device, pattern_to_device);
  return CellRange(double(visible.left) - bbox.right, double(visible.right) - bbox.left, x_step,
                   first_column, last_column) &&
         CellRange(double(visible.bottom) - bbox.top, double(visible.top) - bbox.bottom, y_step,
                   first_row, last_row);
}

CQZ_Bitmap* PDF_DrawPatternBitmap(CPDF_Document* document, CPDF_PageRenderCache* cache,
                                  CPDF_TilingPattern* pattern, const CQZ_AffineMatrix& matrix,
                                  int32_t width, int32_t height) {
  const CPDF_Form* form = pattern->GetForm();
  if (!form) return nullptr;
  bool colored = pattern->IsColored();
  std::unique_ptr<CQZ_Bitmap> tile(new CQZ_Bitmap);
  if (!tile || !tile->Create(width, height, colored ? QZ_FMT_ARGB : QZ_FMT_MASK8)) return nullptr;
  tile->Clear(0);
  CQZ_BitmapDevice device;
  if (!device.Attach(tile.get())) return nullptr;
  CQZ_RectF cell = pattern->GetBBox();
  cell.Transform(pattern->GetMatrix());
  cell.Transform(matrix);
  CQZ_RectF target;
  target.right = float(width);
  target.top = float(height);
  CQZ_AffineMatrix fit;
  fit.MatchRect(target, cell);
  CQZ_AffineMatrix cell_matrix = matrix;
  cell_matrix.Concat(fit);
  CPDF_RenderOptions options;
  options.color_mode = colored ? PDF_RENDER_COLOR_NORMAL : PDF_RENDER_COLOR_WHITE;
  options.flags = PDF_RENDER_CELL_QUALITY;
  CPDF_RenderContext context;
  context.Create(document, cache, nullptr);
  context.DrawObjectList(&device, const_cast<CPDF_Form*>(form), &cell_matrix, &options);
  return tile.release();
}

void CPDF_RenderStatus::ProcessPathPattern(const CPDF_PathObject* path,
                                           const CQZ_AffineMatrix& matrix, int32_t& fill_type,
                                           bool& stroke) {
  const CPDF_ColorStateData* colors = path->color_state.GetObject();
  if (!colors) return;
  if (fill_type != PDF_FILL_NONE && colors->fill.pattern) {
    DrawPathWithPattern(path, matrix, colors->fill, false);
    fill_type = PDF_FILL_NONE;
  }
  if (stroke && colors->stroke.pattern) {
    DrawPathWithPattern(path, matrix, colors->stroke, true);
    stroke = false;
  }
}

void CPDF_RenderStatus::DrawPathWithPattern(const CPDF_PathObject* path,
                                            const CQZ_AffineMatrix& matrix,
                                            const CPDF_StateColor& color, bool stroke) {
  CPDF_Pattern* pattern = color.pattern;
  if (!pattern) return;
  if (pattern->GetKind() == PDF_PATTERN_TILING)
    DrawTilingPattern(static_cast<CPDF_TilingPattern*>(pattern), path, matrix, stroke);
  else
    DrawShadingPattern(static_cast<CPDF_ShadingPattern*>(pattern), path, matrix, stroke);
}

void CPDF_RenderStatus::DrawTilingPattern(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                                          const CQZ_AffineMatrix& matrix, bool stroke) {
  if (!pattern->Load() || !pattern->GetForm()) return;
  PatternDepth depth;
  if (!depth.Entered()) return;
  device_->SaveState();
  if (SelectClipPath(path, matrix, stroke) && !IsEmpty(device_->GetClipBox())) {
    TileGrid grid;
    bool ranges = grid.Compute(pattern, matrix, device_);
    // Aligned tiles find their places on the pixel grid instead.
    if (grid.NeedsVectorCells()) {
      if (ranges) DrawVectorCells(pattern, path, matrix, stroke, grid);
    } else if (ranges || grid.aligned) {
      DrawTileCells(pattern, path, matrix, stroke, grid);
    }
  }
  device_->RestoreState(false);
}

void CPDF_RenderStatus::DrawVectorCells(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                                        const CQZ_AffineMatrix& matrix, bool stroke,
                                        const TileGrid& grid) {
  // Beyond the bound the steps are far below the cell: the pattern part is
  // left undrawn rather than drawn for ever.
  if (grid.CountCells() > PDF_MAX_VECTOR_CELLS) return;
  // Cell content paints with its own alpha (uncoloured content with the
  // path's colour but not its alpha), so the state's alpha comes on top.
  int32_t alpha = GetPaintAlpha(path, stroke);
  if (alpha >= 255 || printing_) {
    DrawCellsOnDevice(pattern, path, matrix, stroke, grid);
    return;
  }
  // Translucent paint: the cells go into a bitmap of the area, clipped to
  // the path there too, which is put on the device with the alpha.
  const CQZ_RectI& clip = grid.clip;
  CQZ_BitmapDevice offscreen;
  if (!offscreen.Create(clip.right - clip.left, clip.bottom - clip.top, QZ_FMT_ARGB)) return;
  offscreen.GetBitmap()->Clear(0);
  CQZ_AffineMatrix shifted = matrix;
  shifted.Translate(-clip.left, -clip.top);
  CPDF_RenderStatus layer;
  if (!InitNested(layer, &offscreen, nullptr, nullptr, group_flags_)) return;
  if (!layer.SelectClipPath(path, shifted, stroke)) return;
  layer.DrawCellsOnDevice(pattern, path, shifted, stroke, grid);
  CompositeDIBitmap(offscreen.GetBitmap(), clip.left, clip.top, 0, alpha, 0, false);
}

void CPDF_RenderStatus::DrawCellsOnDevice(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                                          const CQZ_AffineMatrix& matrix, bool stroke,
                                          const TileGrid& grid) {
  const CPDF_Form* form = pattern->GetForm();
  // Content of an uncoloured cell without colours of its own takes the
  // path's paint.
  CPDF_GraphicStates states;
  if (!pattern->IsColored()) CloneObjStates(path, stroke, states);
  const CPDF_GraphicStates* initial = pattern->IsColored() ? nullptr : &states;
  for (int64_t column = grid.first_column; column <= grid.last_column; ++column) {
    for (int64_t row = grid.first_row; row <= grid.last_row; ++row) {
      float dx, dy;
      grid.CellOffset(column, row, pattern->GetXStep(), pattern->GetYStep(), dx, dy);
      CQZ_AffineMatrix cell_matrix = matrix;
      cell_matrix.Concat(1, 0, 0, 1, dx, dy);
      CPDF_RenderStatus cell;
      device_->SaveState();
      if (cell.Initialize(context_, device_, nullptr, nullptr, this, initial, &options_,
                          form->GetTransparency())) {
        cell.form_depth_ = form_depth_ + 1;
        cell.RenderObjectList(form, cell_matrix);
      }
      device_->RestoreState(false);
    }
  }
}

void CPDF_RenderStatus::DrawTileCells(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                                      const CQZ_AffineMatrix& matrix, bool stroke,
                                      const TileGrid& grid_in) {
  TileGrid grid = grid_in;
  const CQZ_RectI& clip = grid.clip;
  int64_t origin_x = 0, origin_y = 0;
  if (grid.aligned) {
    origin_x = QZ_Round(grid.pattern_to_device.e);
    origin_y = QZ_Round(grid.pattern_to_device.f);
    grid.first_column = GridIndex(clip.left, origin_x, grid.width, false);
    grid.last_column = GridIndex(clip.right, origin_x, grid.width, true);
    grid.first_row = GridIndex(clip.top, origin_y, grid.height, false);
    grid.last_row = GridIndex(clip.bottom, origin_y, grid.height, true);
  }
  int64_t cells = grid.CountCells();
  int64_t area = int64_t(clip.right - clip.left) * (clip.bottom - clip.top);
  // Tiles are never larger than the area here; a count beyond the bounds
  // means steps far below a pixel, and the pattern part is left undrawn.
  if (cells <= 0 || cells > PDF_MAX_TILE_CELLS ||
      cells * grid.width * grid.height > PDF_MAX_TILE_OVERDRAW * area + (int64_t(1) << 20))
    return;
  int32_t width = int32_t(grid.width), height = int32_t(grid.height);
  std::unique_ptr<CQZ_Bitmap> tile;
  CPDF_Document* document = context_->GetDocument();
  CPDF_PageRenderCache* cache = context_->GetPageCache();
  if (grid.width * grid.height >= kMinTileArea) {
    tile.reset(PDF_DrawPatternBitmap(document, cache, pattern, matrix, width, height));
  } else {
    std::unique_ptr<CQZ_Bitmap> small(
        PDF_DrawPatternBitmap(document, cache, pattern, matrix, kSmallTile, kSmallTile));
    if (small) tile.reset(small->StretchTo(width, height, 0, nullptr));
  }
  if (!tile) return;
  if (options_.color_mode == PDF_RENDER_COLOR_GRAY)
    tile->ConvertColorScale(options_.fore_color, options_.back_color);
  bool colored = pattern->IsColored();
  uint32_t paint = colored ? 0 : stroke ? GetStrokeArgb(path) : GetFillArgb(path);
  CQZ_Bitmap area_bitmap;
  if (!area_bitmap.Create(clip.right - clip.left, clip.bottom - clip.top, QZ_FMT_ARGB)) return;
  area_bitmap.Clear(0);
  for (int64_t column = grid.first_column; column <= grid.last_column; ++column) {
    for (int64_t row = grid.first_row; row <= grid.last_row; ++row) {
      int64_t x, y;
      if (grid.aligned) {
        x = origin_x + column * grid.width - clip.left;
        y = origin_y + row * grid.height - clip.top;
      } else {
        float dx, dy;
        grid.CellOffset(column, row, pattern->GetXStep(), pattern->GetYStep(), dx, dy);
        x = QZ_Round(grid.cell_box.left + dx) - clip.left;
        y = QZ_Round(grid.cell_box.bottom + dy) - clip.top;
      }
      PutTile(area_bitmap, *tile, x, y, colored, paint);
    }
  }
  // A coloured pattern is painted with the state's alpha; an uncoloured
  // one carries it in its paint colour.
  int32_t alpha = colored ? GetPaintAlpha(path, stroke) : 255;
  CompositeDIBitmap(&area_bitmap, clip.left, clip.top, 0, alpha, 0, false);
}
