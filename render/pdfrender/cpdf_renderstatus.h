// One rendering pass: draws the objects of one object list (a page layer, a
// form's content, an offscreen group) onto one output device, applying
// optional content, clip paths and transparency, and handing each object to
// the renderer of its kind.
#pragma once

#include <cstdint>
#include <memory>

#include "base/cqz_affinematrix.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "pdf/page/cpdf_graphicstates.h"
#include "render/pdfrender/cpdf_renderoptions.h"

class CPDF_Form;
class CPDF_Font;
class CPDF_FormObject;
class CPDF_Type3Cache;
class CPDF_Type3Char;
class CPDF_ImageObject;
class CPDF_ImageRenderer;
class CPDF_Object;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_PathObject;
class CPDF_RenderContext;
class CPDF_ShadingObject;
class CPDF_ShadingPattern;
class CPDF_TextObject;
class CPDF_TilingPattern;
class CQZ_Bitmap;
class CQZ_BitmapDevice;
class CQZ_OutputDevice;
class CQZ_VectorPath;
class IQZ_Pause;
struct CPDF_TransferFunc;

// Forms nested in forms one pass follows. Real content nests a few levels;
// a form that draws itself (directly or through others) would recurse
// without end.
constexpr int32_t PDF_MAX_FORM_DEPTH = 32;

// The device's clip box mapped into the space that the matrix takes to the
// device (the box of the mapped corners).
CQZ_RectF PDF_ClipBoxInObjectSpace(const CQZ_OutputDevice* device, const CQZ_AffineMatrix& matrix);
// An object box meets a clip box of the same space, edges included.
bool PDF_BoxMeetsClip(const CQZ_RectF& box, const CQZ_RectF& clip);

// Type 3 glyph procedures drawn inside one another. Glyphs that show glyphs
// (accents, composites) nest a level or two; a glyph that shows its own
// font would nest without end.
constexpr int32_t PDF_MAX_TYPE3_RENDER_DEPTH = 4;
// Glyph procedures one Type 3 text object may run, nested ones included:
// every level multiplies the work by the glyphs it shows, and real text
// runs far fewer.
constexpr int32_t PDF_MAX_TYPE3_GLYPH_DRAWS = 1 << 16;
// Pixels of a stencil image a Type 3 glyph keeps as its bitmap: glyphs are
// small; a larger image stays a procedure, drawn at the size it is shown.
constexpr int64_t PDF_MAX_TYPE3_IMAGE_PIXELS = int64_t(1) << 22;

class CPDF_RenderStatus : public CQZ_Allocated {
 public:
  CPDF_RenderStatus();
  ~CPDF_RenderStatus();
  CPDF_RenderStatus(const CPDF_RenderStatus&) = delete;
  CPDF_RenderStatus& operator=(const CPDF_RenderStatus&) = delete;

  // Null pass matrix: identity. Null options: the defaults. Without initial
  // states, black fill and stroke; with a parent, colours the given states
  // lack come from the parent's. group_flags are the holder's transparency
  // flags. False when memory runs out.
  bool Initialize(CPDF_RenderContext* context, CQZ_OutputDevice* device,
                  const CQZ_AffineMatrix* pass_matrix, const CPDF_PageObject* stop_object,
                  const CPDF_RenderStatus* parent, const CPDF_GraphicStates* initial_states,
                  const CPDF_RenderOptions* options, int32_t group_flags);

  // The holder's objects in order, skipping those outside the device's clip
  // box; ends at the stop object.
  void RenderObjectList(const CPDF_PageObjectHolder* holder, const CQZ_AffineMatrix& matrix);
  void RenderSingleObject(const CPDF_PageObject* object, const CQZ_AffineMatrix& matrix);
  // The progressive renderer's step: 1 when paused inside the object, 0
  // when it is finished.
  int32_t ContinueSingleObject(const CPDF_PageObject* object, const CQZ_AffineMatrix& matrix,
                               IQZ_Pause* pause);

  // The kind renderers and the pass's building blocks.
  void ProcessObjectNoClip(const CPDF_PageObject* object, const CQZ_AffineMatrix& matrix);
  void DrawObjWithBackground(const CPDF_PageObject* object, const CQZ_AffineMatrix& matrix);
  int32_t ProcessPath(const CPDF_PathObject* path, const CQZ_AffineMatrix& matrix);
  // With a clip accumulator the glyph outlines are only appended to it (in
  // device space).
  int32_t ProcessText(const CPDF_TextObject* text, const CQZ_AffineMatrix& matrix,
                      CQZ_VectorPath* clip_accumulator);
  // Each glyph procedure drawn like a form under the glyph's matrix; 0 on a
  // printer for translucent text (drawn again over its backdrop).
  int32_t ProcessType3Text(const CPDF_TextObject* text, const CQZ_AffineMatrix& matrix);
  int32_t ProcessForm(const CPDF_FormObject* form, const CQZ_AffineMatrix& matrix);
  // 0 when the device could not draw the image.
  int32_t ProcessImage(const CPDF_ImageObject* image, const CQZ_AffineMatrix& matrix);
  // Always 1: a shading that does not load draws nothing.
  int32_t ProcessShading(const CPDF_ShadingObject* shading, const CQZ_AffineMatrix& matrix);
  // A pattern fill (or stroke) of the path with the pattern's shading,
  // clipped to the path's fill (or stroke).
  void DrawShadingPattern(CPDF_ShadingPattern* pattern, const CPDF_PathObject* path,
                          const CQZ_AffineMatrix& matrix, bool stroke);
  // Draws the pattern-coloured fill and stroke of the path and clears them
  // from fill_type and stroke, leaving the rest to be drawn as usual.
  void ProcessPathPattern(const CPDF_PathObject* path, const CQZ_AffineMatrix& matrix,
                          int32_t& fill_type, bool& stroke);
  // The path's fill (or stroke) painted with the colour's pattern.
  void DrawPathWithPattern(const CPDF_PathObject* path, const CQZ_AffineMatrix& matrix,
                           const CPDF_StateColor& color, bool stroke);
  // The cells that meet the path's fill (or stroke), as vector content when
  // a cell is larger than the visible area, else as copies of one tile.
  void DrawTilingPattern(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                         const CQZ_AffineMatrix& matrix, bool stroke);
  // Rasterises the loaded shading into the device rectangle: matrix maps
  // shading space to device space, alpha is 0 to 255; in alpha mode the
  // colour channels are replaced by the alpha.
  void DrawShading(CPDF_ShadingPattern* shading, const CQZ_AffineMatrix& matrix,
                   const CQZ_RectI& rect, int32_t alpha, bool alpha_mode);
  void ProcessClipPath(const CPDF_ClipPath& clip, const CQZ_AffineMatrix& matrix);
  int32_t SelectClipPath(const CPDF_PathObject* path, const CQZ_AffineMatrix& matrix, bool stroke);
  int32_t ProcessTransparency(const CPDF_PageObject* object, const CQZ_AffineMatrix& matrix);
  bool StartsFromBackdrop(const CPDF_PageObject* object) const;
  void CopyBackdrop(const CPDF_PageObject* object, const CQZ_RectI& rect, CQZ_Bitmap* target);
  // What lies under the rectangle (device space) before the current object:
  // ARGB when transparent, else in the device's format; its device left and
  // top are written. Null when nothing of it is visible or memory runs out.
  CQZ_Bitmap* GetBackdrop(const CPDF_PageObject* object, const CQZ_RectI& rect, int32_t& left,
                          int32_t& top, bool transparent);
  // Puts a finished bitmap on the device with the alpha and blend mode; a
  // mask is painted with the colour. The bitmap may be changed.
  void CompositeDIBitmap(CQZ_Bitmap* bitmap, int32_t left, int32_t top, uint32_t mask_argb,
                         int32_t alpha, int32_t blend_mode, bool isolated);

  uint32_t GetFillArgb(const CPDF_PageObject* object) const;
  // The fill (or stroke) alpha of the object's state as 0..255, truncated.
  static int32_t GetPaintAlpha(const CPDF_PageObject* object, bool stroke);
  uint32_t GetStrokeArgb(const CPDF_PageObject* object) const;
  // The context document's sampled transfer function, null without one.
  CPDF_TransferFunc* GetTransferFunc(CPDF_Object* object) const;
  // copy shares the given states (nothing for null); when the chosen colour
  // (stroke when stroke is set) has a value, both its fill and stroke take
  // it, so content without colours of its own paints with it.
  static void CloneObjStates(const CPDF_GraphicStates* states, bool stroke,
                             CPDF_GraphicStates& copy);

  const CPDF_RenderOptions& GetOptions() const { return options_; }
  CPDF_RenderContext* GetContext() const { return context_; }
  CQZ_OutputDevice* GetDevice() const { return device_; }
  bool IsStopped() const { return stopped_ != 0; }
  int32_t GetGroupFlags() const { return group_flags_; }

 private:
  // Ends the image in progress, drawing it over its backdrop when the
  // device failed; 0.
  int32_t FinishImage(const CPDF_PageObject* object, const CQZ_AffineMatrix& matrix);
  uint32_t GetColorArgb(const CPDF_PageObject* object, bool stroke) const;
  // A glyph whose procedure only paints a stencil image becomes that
  // image's bitmap (the procedure is dropped).
  static void ConvertImageGlyph(CPDF_Type3Char* glyph, const CPDF_Font* font);
  // The font's cache of bitmap glyphs in its document; null without one.
  static CPDF_Type3Cache* Type3CacheOf(CPDF_Font* font);
  // The glyph's bitmap as an image mask; 0 when the device failed to draw it.
  int32_t DrawBitmapGlyph(const CPDF_Type3Char* glyph, const CQZ_AffineMatrix& char_matrix,
                          uint32_t fill_argb);
  void DrawType3Glyph(const CPDF_Form* glyph, const CQZ_AffineMatrix& char_matrix,
                      const CPDF_GraphicStates& states, int32_t fill_alpha, int32_t* budget);
  // Whether the device takes text clips itself (else they become masks).
  bool ClipsBySoftMasks() const;
  // The first text group of the clip filled into a new 8-bit mask of the
  // size under the matrix. False when the mask cannot be made.
  bool DrawTextMask(const CPDF_ClipPath& clip, const CQZ_AffineMatrix& matrix, int32_t width,
                    int32_t height, CQZ_BitmapDevice& mask);
  // The text entries of the clip, group by group, as clips of the device.
  void ClipByTexts(const CPDF_ClipPath& clip, const CQZ_AffineMatrix& matrix);
  void InheritColors(const CPDF_RenderStatus& parent);
  // Glyph outlines of pattern-coloured text drawn as a path, so that the
  // pattern code paints them.
  int32_t ProcessTextAsPaths(const CPDF_TextObject* text, const CQZ_AffineMatrix& matrix, bool fill,
                             bool stroke);
  struct TileGrid;
  void DrawVectorCells(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                       const CQZ_AffineMatrix& matrix, bool stroke, const TileGrid& grid);
  void DrawCellsOnDevice(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                         const CQZ_AffineMatrix& matrix, bool stroke, const TileGrid& grid);
  void DrawTileCells(CPDF_TilingPattern* pattern, const CPDF_PathObject* path,
                     const CQZ_AffineMatrix& matrix, bool stroke, const TileGrid& grid);
  // A nested pass over this one's context and options; false when it cannot
  // be set up.
  bool InitNested(CPDF_RenderStatus& nested, CQZ_OutputDevice* device,
                  const CQZ_AffineMatrix* pass_matrix, const CPDF_GraphicStates* states,
                  int32_t group_flags) const;

  CPDF_RenderOptions options_;
  CPDF_RenderContext* context_ = nullptr;
  int32_t stopped_ = 0;
  CQZ_OutputDevice* device_ = nullptr;
  CQZ_AffineMatrix pass_matrix_;
  CPDF_ClipPath last_clip_path_;
  const CPDF_PageObject* current_object_ = nullptr;
  const CPDF_PageObject* stop_object_ = nullptr;
  CPDF_GraphicStates initial_states_;
  std::unique_ptr<CPDF_ImageRenderer> image_in_progress_;
  int32_t printing_ = 0;
  int32_t group_flags_ = 0;
  int32_t form_depth_ = 0;
  int32_t type3_depth_ = 0;
  // The glyph draws left to the outermost Type 3 text this pass is inside.
  int32_t* type3_budget_ = nullptr;
  // Set in the pass that draws an object again over its backdrop: a second
  // failure is not retried.
  int32_t in_fallback_ = 0;
};
