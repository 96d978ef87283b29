// The text part of the rendering pass.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/cqz_lock.h"
#include "base/qz_round.h"
#include "pdf/font/cpdf_type3font.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/font/cqz_glyphcache.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_imagerenderer.h"
#include "render/pdfrender/cpdf_imagesource.h"
#include "render/pdfrender/cpdf_renderstatus.h"
#include "render/pdfrender/cpdf_textrenderer.h"
#include "render/pdfrender/cpdf_type3cache.h"

namespace {

// Text render modes.
enum : int32_t {
  // Modes 4 to 7 are modes 0 to 3 with clipping added: 6 is fill and stroke (2) plus clip, and 7
  // is invisible (3) plus clip, so it paints nothing. ProcessText paints 4 to 6 like 0 to 2;
  // outlines for clipping are gathered only in calls that pass an accumulator.
  kFill = 0,
  kStroke = 1,
  kFillStroke = 2,
  kInvisible = 3,
  kFillClip = 4,
  kStrokeClip = 5,
  kFillStrokeClip = 6,
  kClip = 7,
};

bool IsPattern(const CPDF_StateColor& color) { return color.pattern != nullptr; }


// The bitmap glyphs of one Type 3 text on a display, drawn as one mask:
// where smoothed glyph edges overlap, their coverage is taken once (the
// larger of the two), not laid on twice.
class GlyphRun {
 public:
  // The position is the glyph's origin in device pixels. The top offset counts upwards while
  // device y grows downwards, hence the subtraction: origin (100, 200) with left 2 and top 10
  // places the bitmap at (102, 190). The sums are made in 64 bits and then saturated, so extreme
  // positions cannot wrap round.
  void Add(const CQZ_GlyphBitmapRef& glyph, int32_t x, int32_t y) {
    placed_.push_back({glyph, Saturated(int64_t(x) + glyph->left),
                       Saturated(int64_t(y) - glyph->top)});
  }
  // Draws and forgets the glyphs gathered so far.
  void Draw(CQZ_OutputDevice* device, uint32_t argb);

 private:
  static int32_t Saturated(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
  struct Placed {
    CQZ_GlyphBitmapRef glyph;
    int32_t left, top;
    // Right and bottom are exclusive and saturate as well, so a glyph placed near INT32_MAX keeps
    // right at or above left.
    CQZ_RectI Rect() const {
      return {left, top, int32_t(std::min<int64_t>(int64_t(left) + glyph->bitmap.GetWidth(),
                                                    INT32_MAX)),
              int32_t(std::min<int64_t>(int64_t(top) + glyph->bitmap.GetHeight(), INT32_MAX))};
    }
  };
  std::vector<Placed> placed_;
};

// One-bit rows hold the leftmost pixel in the highest bit: x = 10 reads byte 1, shifted right by
// 5. Other depths are read as one coverage byte per pixel. There is no range check; Draw keeps x
// and y inside the glyph.
uint8_t CoverageAt(const CQZ_Bitmap& glyph, int32_t x, int32_t y) {
  const uint8_t* row = glyph.GetScanline(y);
  if (glyph.GetBPP() == 1) return (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFF : 0;
  return row[x];
}

// Joins the glyphs' boxes, clips the union, merges the coverage into one mask and paints that mask
// once. A translucent colour is therefore applied a single time to each pixel, even where glyphs
// overlap.
void GlyphRun::Draw(CQZ_OutputDevice* device, uint32_t argb) {
  if (placed_.empty()) return;
  CQZ_RectI box = placed_[0].Rect();
  for (const Placed& p : placed_) {
    const CQZ_RectI r = p.Rect();
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
           std::max(box.bottom, r.bottom)};
  }
  // Clipping before the mask is created bounds its size by the visible area, however far apart the
  // glyphs lie.
  box.Intersect(device->GetClipBox());
  CQZ_Bitmap mask;
  if (box.right > box.left && box.bottom > box.top &&
      mask.Create(box.right - box.left, box.bottom - box.top, QZ_FMT_MASK8)) {
    mask.Clear(0);
    for (const Placed& p : placed_) {
      CQZ_RectI area = p.Rect();
      // Cutting each glyph to the mask's box keeps both the mask index and the glyph coordinates
      // below in range.
      area.Intersect(box);
      for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* dest = mask.GetWritableScanline(y - box.top);
        for (int32_t x = area.left; x < area.right; ++x) {
          uint8_t& d = dest[x - box.left];
          // Coverages of 90 and 128 on one pixel give 128, not a darker blend of both.
          d = std::max(d, CoverageAt(p.glyph->bitmap, x - p.left, y - p.top));
        }
      }
    }
    device->SetBitMask(&mask, box.left, box.top, argb);
  }
  // The list is emptied even when nothing was visible or the mask could not be made, so the next
  // run starts afresh.
  placed_.clear();
}
}  // namespace

// Works in two ways: with an accumulator it only adds the glyph outlines to that path, leaving
// fill and stroke false; without one it paints by render mode. Text with nothing to show returns
// 1, and otherwise the result is that of the drawing routine chosen.
int32_t CPDF_RenderStatus::ProcessText(const CPDF_TextObject* text, const CQZ_AffineMatrix& matrix,
                                       CQZ_VectorPath* clip_accumulator) {
  const CPDF_TextStateData* state = text->text_state.GetObject();
  if (text->CountChars() == 0 || !state || !state->font) return 1;
  CPDF_Font* font = state->font;
  if (font->IsType3Font()) {
    // Glyph procedures paint; they have no outlines to clip by, and text
    // shown invisibly (scanned pages' text layers) must not paint.
    if (clip_accumulator || state->render_mode == kInvisible || state->render_mode == kClip)
      return 1;
    return ProcessType3Text(text, matrix);
  }
  bool fill = false, stroke = false;
  if (!clip_accumulator) {
    switch (state->render_mode) {
      case kInvisible:
      case kClip:
        return 1;
      case kStroke:
      case kStrokeClip:
        stroke = true;
        break;
      case kFillStroke:
      case kFillStrokeClip:
        fill = stroke = true;
        break;
      // Takes modes 0 and 4, and also any value outside the known range, which is thus filled.
      default:
        fill = true;
    }
    // Stroking needs outlines: without a face the text is filled instead.
    if (stroke && !font->GetFont()->GetFace()) {
      stroke = false;
      fill = true;
    }
  }
  // A pattern on either side sends the whole text through the path route, fill and stroke
  // together. Clipping calls never get there, since both flags are false.
  const CPDF_ColorStateData* colors = text->color_state.GetObject();
  if (colors && ((fill && IsPattern(colors->fill)) || (stroke && IsPattern(colors->stroke))))
    return ProcessTextAsPaths(text, matrix, fill, stroke);
  if (!clip_accumulator && !fill && !stroke) return 1;
  uint32_t fill_argb = fill ? GetFillArgb(text) : 0;
  uint32_t stroke_argb = stroke ? GetStrokeArgb(text) : 0;
  CQZ_AffineMatrix text_matrix = text->GetTextMatrix();
  // Fill alone needs no outlines from here, so it goes to DrawNormalText with one combined matrix.
  // Stroking and clipping continue to DrawTextPath, which takes the text and device matrices
  // apart.
  if (!stroke && !clip_accumulator) {
    CQZ_AffineMatrix text_to_device = text_matrix;
    text_to_device.Concat(matrix);
    return CPDF_TextRenderer::DrawNormalText(device_, text, font, state->font_size, text_to_device,
                                             fill_argb, this);
  }
  CQZ_AffineMatrix device_matrix = matrix;
  if (stroke) {
    // The line width follows the transformation the text was shown under.
    const float* ctm = state->ctm;  // a, c, b, d
    CQZ_AffineMatrix shown;
    shown.Set(ctm[0], ctm[2], ctm[1], ctm[3], 0, 0);
    // The transformation is taken out of the text matrix and put in front of the device matrix, so
    // the glyphs stay where they were while the pen is scaled by it. With a scale of 2, a line
    // width of 1 is stroked as 2 before the pass's matrix applies. If it cannot be inverted, the
    // device matrix stays as it was.
    if ((shown.a != 1 || shown.d != 1) && text_matrix.ConcatInverse(shown)) {
      device_matrix = shown;
      device_matrix.Concat(matrix);
    }
  }
  const CQZ_StrokeStyle* style = text->graph_state ? &text->graph_state->style : nullptr;
  CQZ_StrokeStyle default_style;
  // Stroking without a graphics state of its own uses the default style; a clipping call may pass
  // a null style.
  if (stroke && !style) style = &default_style;
  return CPDF_TextRenderer::DrawTextPath(device_, text, font, state->font_size, text_matrix,
                                         &device_matrix, style, fill_argb, stroke_argb,
                                         clip_accumulator);
}

// Turns the text into one temporary path object and hands it to ProcessPath, so glyphs get pattern
// paint by the same route as ordinary paths.
int32_t CPDF_RenderStatus::ProcessTextAsPaths(const CPDF_TextObject* text,
                                              const CQZ_AffineMatrix& matrix, bool fill,
                                              bool stroke) {
  const CPDF_TextStateData* state = text->text_state.GetObject();
  // The outlines in the text's own page space: through the text matrix and
  // no device matrix.
  std::unique_ptr<CPDF_PathObject> glyphs(new CPDF_PathObject);
  CQZ_VectorPath* outlines = glyphs ? glyphs->path.GetWritablePath() : nullptr;
  if (!outlines) return 1;
  CQZ_AffineMatrix identity;
  // Passing the outlines as accumulator makes this call collect instead of paint, which is why the
  // style is null and both colours are 0.
  CPDF_TextRenderer::DrawTextPath(device_, text, state->font, state->font_size,
                                  text->GetTextMatrix(), &identity, nullptr, 0, 0, outlines);
  // Text made up of spaces, for example, has no outlines and is finished here.
  if (outlines->GetPointCount() == 0) return 1;
  glyphs->CopyStates(*text);
  // The winding rule keeps overlapping glyphs solid where they run in the same direction; even-odd
  // would leave holes there.
  glyphs->fill_type = fill ? PDF_FILL_WINDING : PDF_FILL_NONE;
  glyphs->stroke = stroke;
  // The box is computed from the finished path, so this must follow the gathering of the outlines.
  glyphs->CalcBoundingBox();
  return ProcessPath(glyphs.get(), matrix);
}

int32_t CPDF_RenderStatus::ProcessType3Text(const CPDF_TextObject* text,
                                            const CQZ_AffineMatrix& matrix) {
  CPDF_Type3Font* font = static_cast<CPDF_Type3Font*>(text->text_state->font);
  // A glyph procedure may itself show Type 3 text, even in its own font, so nesting has to end
  // somewhere. DrawType3Glyph raises the depth by one for each nested pass.
  if (type3_depth_ >= PDF_MAX_TYPE3_RENDER_DEPTH) return 1;
  int32_t own_budget = PDF_MAX_TYPE3_GLYPH_DRAWS;
  // The outermost text owns the budget and nested passes draw on the same counter. Depth alone
  // would not bound the work: ten glyphs that each show ten more make 100 draws at the second
  // level and 1000 at the third. The pointer stays valid because nested passes end before this
  // call returns.
  int32_t* budget = type3_budget_ ? type3_budget_ : &own_budget;
  uint32_t fill_argb = GetFillArgb(text);
  int32_t fill_alpha = QZ_ARGBAlpha(fill_argb);
  // Translucent text on a device other than a display is given up with 0 before anything has been
  // painted.
  if (device_->GetDeviceClass() != QZ_DEVICE_DISPLAY && fill_alpha < 255) return 0;
  CQZ_AffineMatrix glyph_base = font->GetFontMatrix();
  float size = text->text_state->font_size;
  // Glyph space to text space: with a font matrix of 0.001 and size 12, 1000 glyph units become 12
  // text units.
  glyph_base.Scale(size, size);
  CQZ_AffineMatrix text_to_device = text->GetTextMatrix();
  text_to_device.Concat(matrix);
  // Procedures without colours of their own paint with the text's fill.
  CPDF_GraphicStates states;
  CloneObjStates(text, false, states);
  // On a display the bitmap glyphs between glyph procedures are gathered
  // into one mask, drawn before the next procedure and at the end.
  CPDF_Type3Cache* cache =
      device_->GetDeviceClass() == QZ_DEVICE_DISPLAY ? Type3CacheOf(font) : nullptr;
  GlyphRun run;
  for (int32_t i = 0; i < text->CountItems(); ++i) {
    uint32_t code;
    float x, y;
    text->GetItemInfo(i, code, x, y);
    if (code == PDF_KERNING_CODE) continue;
    CPDF_Type3Char* glyph = font->LoadChar(code);
    if (!glyph) continue;
    CQZ_AffineMatrix char_matrix = glyph_base;
    // The item's offset is in text space, so it is added after the font size has been applied and
    // before the text matrix is.
    char_matrix.e += x;
    char_matrix.Concat(text_to_device);
    // This may replace the form by a bitmap, so the form is tested again afterwards. The first
    // drawing of such a glyph can then already use the cache.
    if (glyph->form) ConvertImageGlyph(glyph, font);
    if (!glyph->form) {
      if (!glyph->bitmap) continue;
      CQZ_AffineMatrix image_matrix = glyph->matrix;
      image_matrix.Concat(char_matrix);
      // The size test needs the image's own matrix included, while the cache is given the
      // character matrix alone.
      if (cache && CPDF_Type3Cache::IsCachedSize(image_matrix)) {
        if (CQZ_GlyphBitmapRef bitmap = cache->LoadGlyph(code, char_matrix))
          run.Add(bitmap, QZ_Round(char_matrix.e), QZ_Round(char_matrix.f));
      } else if (!DrawBitmapGlyph(glyph, char_matrix, fill_argb)) {
        return 0;
      }
      continue;
    }
    // Only glyph procedures use up the budget. Breaking out, not returning, lets the bitmap glyphs
    // already gathered be drawn after the loop.
    if (*budget <= 0) break;
    --*budget;
    run.Draw(device_, fill_argb);
    DrawType3Glyph(glyph->form, char_matrix, states, fill_alpha, budget);
  }
  run.Draw(device_, fill_argb);
  return 1;
}

// Replaces a glyph procedure that consists of one mask image by that image's bitmap and matrix,
// for good. If any condition or the decoding fails, the form is left and goes on being drawn as a
// procedure.
void CPDF_RenderStatus::ConvertImageGlyph(CPDF_Type3Char* glyph, const CPDF_Font* font) {
  CPDF_Document* document = font->GetDocument();
  CPDF_DocRenderData* data = document ? document->GetRenderData() : nullptr;
  // Fonts are shared by the threads that render the document.
  CQZ_Lock* lock = data ? data->GetLock() : nullptr;
  if (lock) lock->Lock();
  // The form is read under the lock: another thread may have converted the glyph since the caller
  // looked, and then it is null here.
  const CPDF_Form* form = glyph->form;
  // A coloured glyph brings its own colours, which a mask painted in the text's fill would lose.
  if (form && !glyph->colored && form->CountObjects() == 1) {
    const CPDF_PageObject* object =
        CPDF_PageObjectHolder::GetObjectAt(form->GetObjectList().GetHead());
    const CPDF_Image* image = object->GetType() == PDF_PAGEOBJ_IMAGE
                                  ? static_cast<const CPDF_ImageObject*>(object)->image
                                  : nullptr;
    CPDF_ImageSource source;
    if (image && image->IsMask() &&
        int64_t(image->GetWidth()) * image->GetHeight() <= PDF_MAX_TYPE3_IMAGE_PIXELS &&
        source.Load(image->GetDocument(), image->GetStream(), nullptr, nullptr)) {
      if (CQZ_Bitmap* bitmap = source.Clone()) {
        // The image object belongs to the form, so its matrix is copied before the form is
        // deleted.
        glyph->matrix = static_cast<const CPDF_ImageObject*>(object)->matrix;
        delete glyph->bitmap;
        glyph->bitmap = bitmap;
        delete glyph->form;
        glyph->form = nullptr;
      }
    }
  }
  if (lock) lock->Unlock();
}

// Null when the font has no document or the document no render data; the caller then draws bitmap
// glyphs one at a time without a cache.
CPDF_Type3Cache* CPDF_RenderStatus::Type3CacheOf(CPDF_Font* font) {
  CPDF_Document* document = font->GetDocument();
  CPDF_DocRenderData* data = document ? document->GetRenderData() : nullptr;
  return data ? data->GetFontEntry(font) : nullptr;
}

int32_t CPDF_RenderStatus::DrawBitmapGlyph(const CPDF_Type3Char* glyph,
                                           const CQZ_AffineMatrix& char_matrix,
                                           uint32_t fill_argb) {
  CQZ_AffineMatrix image_matrix = glyph->matrix;
  image_matrix.Concat(char_matrix);
  CPDF_ImageRenderer renderer;
  // The alpha argument is 255 because the fill colour already carries the text's alpha. The loop
  // runs the renderer to its end, so the glyph is complete before the next one starts.
  if (renderer.StartWithSource(this, glyph->bitmap, fill_argb, 255, image_matrix, 0))
    while (renderer.Continue(nullptr)) {
    }
  return renderer.GetResult();
}

void CPDF_RenderStatus::DrawType3Glyph(const CPDF_Form* glyph, const CQZ_AffineMatrix& char_matrix,
                                       const CPDF_GraphicStates& states, int32_t fill_alpha,
                                       int32_t* budget) {
  // A copy, so the flags changed for the glyph do not reach the rest of this pass.
  CPDF_RenderOptions options = options_;
  options.flags &= ~PDF_RENDER_IMAGE_QUALITY;
  options.flags |= PDF_RENDER_CELL_QUALITY | PDF_RENDER_NO_RECT_SHORTCUT;
  CQZ_OutputDevice* target = device_;
  CQZ_AffineMatrix glyph_matrix = char_matrix;
  CQZ_BitmapDevice offscreen;
  CQZ_RectI rect;
  if (fill_alpha < 255) {
    // Translucent glyphs fade as a whole, drawn offscreen first over the box
    // of what they paint (glyph procedures carry no BBox of their own).
    CQZ_RectF box = glyph->CalcBoundingBox();
    box.Transform(char_matrix);
    rect = box.GetOuterRect();
    rect.Intersect(device_->GetClipBox());
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (!offscreen.Create(rect.right - rect.left, rect.bottom - rect.top, QZ_FMT_ARGB)) return;
    // Pixels the glyph does not touch must be transparent, or the whole rectangle would show when
    // composited.
    offscreen.GetBitmap()->Clear(0);
    // Moves the rectangle's corner to the bitmap's origin: with left 300 and top 40, device point
    // (310, 45) lands on (10, 5).
    glyph_matrix.Translate(-rect.left, -rect.top);
    target = &offscreen;
  }
  CPDF_RenderStatus nested;
  if (!nested.Initialize(context_, target, nullptr, stop_object_, this, &states, &options,
                         glyph->GetTransparency()))
    return;
  // Set before the objects are rendered, since Type 3 text inside the glyph checks both values.
  nested.type3_depth_ = type3_depth_ + 1;
  nested.type3_budget_ = budget;
  // Clips set by the glyph procedure end with it and do not affect the glyphs that follow.
  target->SaveState();
  nested.RenderObjectList(glyph, glyph_matrix);
  target->RestoreState(false);
  if (target == &offscreen)
    CompositeDIBitmap(offscreen.GetBitmap(), rect.left, rect.top, 0, fill_alpha, 0, false);
}
