/*
 * Paints a list of page objects on an output device, one at a time and in order. An object goes
 * through the optional-content check, the clip step and the transparency step, which either
 * finishes it through an offscreen bitmap or buffer, or leaves it to the renderer for its kind. A
 * renderer that reports failure has its object drawn again over a backdrop. Forms and groups run
 * in nested passes that carry the options and nesting depths along, so Initialize has to succeed
 * before a pass draws. The device's clip and the last clip path applied to it are state shared by
 * successive objects.
 */
#include "render/pdfrender/cpdf_renderstatus.h"

#include <algorithm>

#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/page/ipdf_resourceloader.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/pdfrender/cpdf_devicebuffer.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_imagerenderer.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_softmask.h"
#include "render/pdfrender/cpdf_textrenderer.h"

namespace {

CPDF_ColorSpace* StockGray() {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  return root ? root->GetPageModule()->GetStockCS(PDF_CS_DEVICEGRAY) : nullptr;
}

// A colour counts as set once it has a colour space, whatever its components are; inheritance and
// the fallback to the initial states both rest on this test.
bool HasValue(const CPDF_StateColor& color) { return color.space != nullptr; }

// An image with a soft mask of its own ignores the graphic state's.
bool HasOwnSoftMask(const CPDF_PageObject* object) {
  if (object->GetType() != PDF_PAGEOBJ_IMAGE) return false;
  const CPDF_Image* image = static_cast<const CPDF_ImageObject*>(object)->image;
  const CPDF_Stream* stream = image ? image->GetStream() : nullptr;
  const CPDF_Dictionary* dict = stream ? stream->GetStreamDict() : nullptr;
  return dict && dict->KeyExist("SMask");
}

// Whether an object of the list, or of the forms it draws, blends with
// what lies under it. The holder's own blend flag leaves Multiply out, so
// the objects are looked at.
bool BlendsInside(const CPDF_PageObjectHolder* holder, int depth) {
  // Bounds the recursion for a form that contains itself, directly or through others; content
  // below the limit counts as not blending.
  if (depth >= PDF_MAX_FORM_DEPTH) return false;
  for (CPDF_PageObjectHolder::Position node = holder->GetObjectList().GetHead(); node;
       node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    const CPDF_GeneralStateData* general = object->general_state.GetObject();
    if (general && general->blend_type != 0) return true;
    if (object->GetType() != PDF_PAGEOBJ_FORM) continue;
    const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
    if (form && BlendsInside(form, depth + 1)) return true;
  }
  return false;
}

// An isolated group whose content blends: its objects blend with the
// group's own transparent start, never with what lies under the form, so
// it is drawn offscreen even when the form itself needs no transparency.
// The answer is remembered by the context: a form drawn many times (nested
// forms included) is looked through once.
bool IsolatesBlending(const CPDF_PageObject* object, int form_depth,
                      CPDF_RenderContext* context) {
  if (object->GetType() != PDF_PAGEOBJ_FORM) return false;
  const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
  if (!form || !(form->GetTransparency() & PDF_TRANS_ISOLATED)) return false;
  bool blends = false;
  // The lookup writes the remembered answer into blends, so a false here means "not asked yet" and
  // not "does not blend".
  if (context && context->FindBlendsInside(form, blends)) return blends;
  blends = BlendsInside(form, form_depth + 1);
  if (context) context->KeepBlendsInside(form, blends);
  return blends;
}

}  // namespace

// The device's clip box in the space the matrix maps to the device.
bool PDF_BoxMeetsClip(const CQZ_RectF& box, const CQZ_RectF& clip) {
  // The comparisons include equality, so a box with no height, such as that of a horizontal line,
  // still meets the clip, and so does a box that only touches its edge.
  return box.left <= clip.right && box.right >= clip.left && box.bottom <= clip.top &&
         box.top >= clip.bottom;
}

// Mapping the clip back once lets a whole list be tested against the objects' own boxes without
// transforming each of them. Under a rotation the resulting box is larger than the real clip, so
// the test may keep an object that is out of sight but does not drop a visible one.
CQZ_RectF PDF_ClipBoxInObjectSpace(const CQZ_OutputDevice* device, const CQZ_AffineMatrix& matrix) {
  CQZ_RectF clip = CQZ_RectF::FromRectI(device->GetClipBox());
  CQZ_AffineMatrix inverse;
  inverse.SetReverse(matrix);
  clip.Transform(inverse);
  return clip;
}

namespace {

// The object's device box inside the device's clip box (empty when none).
CQZ_RectI VisibleDeviceBox(const CPDF_PageObject* object, const CQZ_AffineMatrix& matrix,
                           const CQZ_OutputDevice* device) {
  CQZ_RectI rect = object->GetDeviceBBox(&matrix);
  rect.Intersect(device->GetClipBox());
  return rect;
}

// Crossed edges count as empty just like touching ones, so a width or height computed after this
// test is at least 1.
bool IsEmpty(const CQZ_RectI& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Whether every pixel of the 8-bit mask is zero.
bool HidesEverything(const CQZ_Bitmap& mask) {
  const int32_t width = mask.GetWidth();
  for (int32_t y = 0; y < mask.GetHeight(); ++y) {
    // Only the first width bytes of a row are looked at, so row padding cannot make a blank mask
    // seem to show something.
    const uint8_t* row = mask.GetScanline(y);
    if (std::any_of(row, row + width, [](uint8_t value) { return value != 0; })) return false;
  }
  return true;
}

// The path from (-1, -1) to (0, 0) in device space: clips everything away.
void ClipEverything(CQZ_OutputDevice* device) {
  CQZ_VectorPath outside;
  if (outside.AppendRect(-1, -1, 0, 0))
    device->SetClipPathFill(&outside, nullptr, QZ_FILL_WINDING);
  else
    device->SetClipRect(CQZ_RectI{0, 0, 0, 0});
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// CPDF_ImageRenderer, and the unique_ptr member needs the complete type to delete it.
CPDF_RenderStatus::CPDF_RenderStatus() = default;
CPDF_RenderStatus::~CPDF_RenderStatus() = default;

bool CPDF_RenderStatus::Initialize(CPDF_RenderContext* context, CQZ_OutputDevice* device,
                                   const CQZ_AffineMatrix* pass_matrix,
                                   const CPDF_PageObject* stop_object,
                                   const CPDF_RenderStatus* parent,
                                   const CPDF_GraphicStates* initial_states,
                                   const CPDF_RenderOptions* options, int32_t group_flags) {
  context_ = context;
  device_ = device;
  // The options are copied, so later changes by the caller do not reach this pass. The
  // optional-content checker inside them stays a plain pointer and must outlive the pass.
  if (options) options_ = *options;
  if (pass_matrix) pass_matrix_ = *pass_matrix;
  printing_ = device->GetDeviceClass() != QZ_DEVICE_DISPLAY;
  group_flags_ = group_flags;
  stop_object_ = stop_object;
  // The depths are taken over unchanged; ProcessForm adds its own level afterwards. The budget is
  // a shared pointer, so glyph draws in nested passes count against the same total.
  if (parent) {
    form_depth_ = parent->form_depth_;
    type3_depth_ = parent->type3_depth_;
    type3_budget_ = parent->type3_budget_;
  }
  // This branch returns before InheritColors, so a parent's colours are taken only when initial
  // states are given as well.
  if (!initial_states) {
    initial_states_.ResetColorState(StockGray());
    return !initial_states_.color_state.IsNull();
  }
  initial_states_.CopyStates(*initial_states);
  if (parent) InheritColors(*parent);
  return true;
}

void CPDF_RenderStatus::InheritColors(const CPDF_RenderStatus& parent) {
  const CPDF_ColorStateData* own = initial_states_.color_state.GetObject();
  const CPDF_ColorStateData* from = parent.initial_states_.color_state.GetObject();
  if (!from) return;
  // Fill and stroke are judged separately: states that set only a fill keep it and take just the
  // parent's stroke. The rgb value moves along with its colour because GetColorArgb paints from
  // the rgb value.
  bool need_fill = !own || !HasValue(own->fill);
  bool need_stroke = !own || !HasValue(own->stroke);
  if (!need_fill && !need_stroke) return;
  CPDF_ColorStateData* data = initial_states_.color_state.GetWritable();
  if (!data) return;
  if (need_fill) {
    data->fill = from->fill;
    data->fill_rgb = from->fill_rgb;
  }
  if (need_stroke) {
    data->stroke = from->stroke;
    data->stroke_rgb = from->stroke_rgb;
  }
}

bool CPDF_RenderStatus::InitNested(CPDF_RenderStatus& nested, CQZ_OutputDevice* device,
                                   const CQZ_AffineMatrix* pass_matrix,
                                   const CPDF_GraphicStates* states, int32_t group_flags) const {
  // No parent and no stop object are passed, so the nested pass inherits no colours and runs to
  // the end of its content. The depths and the glyph budget are therefore copied by hand below;
  // without them the nesting limits would start again from zero.
  if (!nested.Initialize(context_, device, pass_matrix, nullptr, nullptr, states, &options_,
                         group_flags))
    return false;
  nested.form_depth_ = form_depth_;
  nested.type3_depth_ = type3_depth_;
  nested.type3_budget_ = type3_budget_;
  return true;
}

void CPDF_RenderStatus::RenderObjectList(const CPDF_PageObjectHolder* holder,
                                         const CQZ_AffineMatrix& matrix) {
  // Computed once, before any object narrows the device's clip with its own clip path, so the test
  // below uses the clip the list started with.
  CQZ_RectF clip = PDF_ClipBoxInObjectSpace(device_, matrix);
  for (CPDF_PageObjectHolder::Position node = holder->GetObjectList().GetHead(); node;
       node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    // Tested before the box check, so that the pass also ends at a stop object lying outside the
    // clip. A null stop object matches nothing and the list runs through.
    if (object == stop_object_) {
      stopped_ = 1;
      return;
    }
    if (!PDF_BoxMeetsClip(object->bbox, clip)) continue;
    RenderSingleObject(object, matrix);
    // The stop object may have been found inside a nested form. Without this return, the objects
    // after that form would still be drawn.
    if (stopped_) return;
  }
}

void CPDF_RenderStatus::RenderSingleObject(const CPDF_PageObject* object,
                                           const CQZ_AffineMatrix& matrix) {
  // Remembered because CompositeDIBitmap asks for the backdrop of the current object when it
  // cannot put a bitmap on the device directly.
  current_object_ = object;
  if (options_.oc_checker && !object->content_mark.IsNull() &&
      !options_.oc_checker->CheckObjectVisible(object))
    return;
  // The visibility check comes first, so a hidden object leaves the device's clip as it is. The
  // clip has to be set before the transparency step, which sizes its offscreen bitmap by the
  // device's clip box.
  ProcessClipPath(object->clip_path, matrix);
  if (ProcessTransparency(object, matrix)) return;
  ProcessObjectNoClip(object, matrix);
}

int32_t CPDF_RenderStatus::ProcessImage(const CPDF_ImageObject* image,
                                        const CQZ_AffineMatrix& matrix) {
  CPDF_ImageRenderer renderer;
  if (renderer.Start(this, image, matrix)) renderer.Continue(nullptr);
  return renderer.GetResult();
}

int32_t CPDF_RenderStatus::ContinueSingleObject(const CPDF_PageObject* object,
                                                const CQZ_AffineMatrix& matrix, IQZ_Pause* pause) {
  // An image in progress marks a resumed call: the checks, the clip and the transparency step were
  // done the first time and are skipped. The caller must therefore pass the same object and matrix
  // until 0 comes back. Only images can pause; other kinds are drawn in one call.
  if (!image_in_progress_) {
    current_object_ = object;
    if (options_.oc_checker && !object->content_mark.IsNull() &&
        !options_.oc_checker->CheckObjectVisible(object))
      return 0;
    ProcessClipPath(object->clip_path, matrix);
    if (ProcessTransparency(object, matrix)) return 0;
    if (object->GetType() != PDF_PAGEOBJ_IMAGE) {
      ProcessObjectNoClip(object, matrix);
      return 0;
    }
    image_in_progress_.reset(new CPDF_ImageRenderer);
    if (!image_in_progress_) return 0;
    // When Start returns false there is nothing to continue, and FinishImage reads from the result
    // whether the image was drawn.
    if (!image_in_progress_->Start(this, static_cast<const CPDF_ImageObject*>(object), matrix))
      return FinishImage(object, matrix);
  }
  if (image_in_progress_->Continue(pause)) return 1;
  return FinishImage(object, matrix);
}

int32_t CPDF_RenderStatus::FinishImage(const CPDF_PageObject* object,
                                       const CQZ_AffineMatrix& matrix) {
  // The result has to be read before the renderer is destroyed on the next line.
  bool drawn = image_in_progress_->GetResult() != 0;
  image_in_progress_.reset();
  if (!drawn && !in_fallback_) DrawObjWithBackground(object, matrix);
  return 0;
}

void CPDF_RenderStatus::ProcessObjectNoClip(const CPDF_PageObject* object,
                                            const CQZ_AffineMatrix& matrix) {
  // Starts as drawn, so an object of an unlisted type is passed over without setting off the
  // backdrop fallback.
  int32_t drawn = 1;
  switch (object->GetType()) {
    case PDF_PAGEOBJ_PATH:
      drawn = ProcessPath(static_cast<const CPDF_PathObject*>(object), matrix);
      break;
    case PDF_PAGEOBJ_TEXT:
      drawn = ProcessText(static_cast<const CPDF_TextObject*>(object), matrix, nullptr);
      break;
    case PDF_PAGEOBJ_IMAGE:
      drawn = ProcessImage(static_cast<const CPDF_ImageObject*>(object), matrix);
      break;
    case PDF_PAGEOBJ_FORM:
      drawn = ProcessForm(static_cast<const CPDF_FormObject*>(object), matrix);
      break;
    case PDF_PAGEOBJ_SHADING:
      drawn = ProcessShading(static_cast<const CPDF_ShadingObject*>(object), matrix);
      break;
    default:
      break;
  }
  if (!drawn && !in_fallback_) DrawObjWithBackground(object, matrix);
}

void CPDF_RenderStatus::DrawObjWithBackground(const CPDF_PageObject* object,
                                              const CQZ_AffineMatrix& matrix) {
  CQZ_RectI rect = VisibleDeviceBox(object, matrix, device_);
  if (IsEmpty(rect)) return;
  CPDF_DeviceBuffer buffer;
  if (!buffer.Initialize(context_, device_, rect, object, PDF_BACKDROP_MAX_DPI, &options_)) return;
  // When the buffer offers no device of its own, the object is drawn straight on this pass's
  // device, under the buffer's matrix all the same.
  CQZ_OutputDevice* target = buffer.GetDevice() ? buffer.GetDevice() : device_;
  CPDF_RenderStatus nested;
  if (!nested.Initialize(context_, target, &buffer.GetMatrix(), nullptr, nullptr, nullptr,
                         &options_, group_flags_))
    return;
  nested.form_depth_ = form_depth_;
  nested.type3_depth_ = type3_depth_;
  nested.type3_budget_ = type3_budget_;
  nested.in_fallback_ = 1;
  // Object space goes to this device first and from there into the buffer; Concat appends, so the
  // order of the two matrices matters.
  CQZ_AffineMatrix object_matrix = matrix;
  object_matrix.Concat(buffer.GetMatrix());
  nested.RenderSingleObject(object, object_matrix);
  buffer.OutputToDevice();
}

void CPDF_RenderStatus::ProcessClipPath(const CPDF_ClipPath& clip, const CQZ_AffineMatrix& matrix) {
  if (clip.IsNull()) {
    // With no clip before and none now, the device is left alone. In a nested pass this keeps the
    // clip that was in force around the form, since last_clip_path_ starts out null there.
    if (last_clip_path_.IsNull()) return;
    device_->RestoreState(true);
    last_clip_path_.Release();
    return;
  }
  // Neighbouring objects often share a clip, and then no device call is needed. This holds only
  // while last_clip_path_ describes what is set on the device.
  if (clip == last_clip_path_) return;
  last_clip_path_.Assign(clip);
  // Each added path narrows the clip further, so a different clip cannot be built on the old one:
  // the device first goes back to its saved state, then all paths are applied anew.
  device_->RestoreState(true);
  for (int32_t i = 0; i < clip.GetPathCount(); ++i) {
    CPDF_Path path = clip.GetPath(i);
    const CQZ_VectorPath* points = path.GetPath();
    // An empty path encloses nothing, so as a clip it hides everything; skipping it would show the
    // object unclipped.
    if (!points || points->GetPointCount() == 0) {
      ClipEverything(device_);
      continue;
    }
    device_->SetClipPathFill(points, &matrix, clip.GetFillType(i));
  }
  // Displays that cannot clip by coverage get text clips as masks in the
  // transparency step.
  if (clip.GetTextCount() && ClipsBySoftMasks()) ClipByTexts(clip, matrix);
}

void CPDF_RenderStatus::ClipByTexts(const CPDF_ClipPath& clip, const CQZ_AffineMatrix& matrix) {
  CQZ_VectorPath* outlines = nullptr;
  // A null entry closes a group. Texts within a group are gathered into one outline and so unite,
  // while successive groups intersect. For the entries A, B, null, C, null the visible area is
  // what lies in A or B and also in C.
  for (int32_t i = 0; i < clip.GetTextCount(); ++i) {
    const CPDF_TextObject* text = clip.GetText(i);
    if (text) {
      if (!outlines) outlines = new CQZ_VectorPath;
      if (outlines) ProcessText(text, matrix, outlines);
      continue;
    }
    if (!outlines) continue;
    device_->SetClipPathFill(outlines, nullptr, QZ_FILL_WINDING);
    delete outlines;
    outlines = nullptr;
  }
  // A group without its closing entry clips nothing.
  delete outlines;
}

int32_t CPDF_RenderStatus::SelectClipPath(const CPDF_PathObject* path,
                                          const CQZ_AffineMatrix& matrix, bool stroke) {
  // The clip set here is not recorded in last_clip_path_, so the caller has to undo it before
  // ProcessClipPath next compares clips.
  CQZ_AffineMatrix path_matrix = path->matrix;
  path_matrix.Concat(matrix);
  const CQZ_VectorPath* points = path->path.GetPath();
  if (!points) return 0;
  if (stroke) {
    const CQZ_StrokeStyle* style = path->graph_state ? &path->graph_state->style : nullptr;
    return device_->SetClipPathStroke(points, &path_matrix, style);
  }
  return device_->SetClipPathFill(points, &path_matrix, path->fill_type);
}

int32_t CPDF_RenderStatus::ProcessPath(const CPDF_PathObject* path,
                                       const CQZ_AffineMatrix& matrix) {
  int32_t fill_type = path->fill_type;
  bool stroke = path->stroke != 0;
  // Pattern-coloured parts are painted first and struck from fill_type and stroke. If both are
  // gone, nothing is left to draw, and the 1 returned below keeps the fallback from running.
  ProcessPathPattern(path, matrix, fill_type, stroke);
  if (fill_type == PDF_FILL_NONE && !stroke) return 1;
  const CQZ_VectorPath* points = path->path.GetPath();
  if (!points) return 1;
  // A part that is not painted gets colour 0, whose alpha is zero.
  uint32_t fill_argb = fill_type != PDF_FILL_NONE ? GetFillArgb(path) : 0;
  uint32_t stroke_argb = stroke ? GetStrokeArgb(path) : 0;
  CQZ_AffineMatrix path_matrix = path->matrix;
  path_matrix.Concat(matrix);
  if (fill_type != PDF_FILL_NONE && (options_.flags & PDF_RENDER_NO_RECT_SHORTCUT))
    fill_type |= QZ_FILL_NO_RECT_SHORTCUT;
  const CQZ_StrokeStyle* style = stroke && path->graph_state ? &path->graph_state->style : nullptr;
  // Declared at this level so that it is still alive when DrawPath reads it through style.
  CQZ_StrokeStyle default_style;
  if (stroke && !style) style = &default_style;
  return device_->DrawPath(points, &path_matrix, style, fill_argb, stroke_argb, fill_type);
}

int32_t CPDF_RenderStatus::ProcessForm(const CPDF_FormObject* object,
                                       const CQZ_AffineMatrix& matrix) {
  const CPDF_Form* form = object->form;
  // A missing form or one nested too deeply reports 1, as drawn; a 0 would send it through the
  // backdrop fallback for nothing.
  if (!form || form_depth_ >= PDF_MAX_FORM_DEPTH) return 1;
  if (const CPDF_Dictionary* dict = form->GetDict()) {
    const CPDF_Dictionary* oc = dict->GetDict("OC");
    if (oc && options_.oc_checker && !options_.oc_checker->CheckOCG(oc)) return 1;
  }
  CPDF_RenderStatus nested;
  // The form object serves as the initial states and this pass as the parent, so content without
  // colours paints with the form object's colours, and with this pass's where the form object has
  // none.
  if (!nested.Initialize(context_, device_, nullptr, stop_object_, this, object, &options_,
                         group_flags_))
    return 1;
  nested.form_depth_ = form_depth_ + 1;
  nested.in_fallback_ = in_fallback_;
  CQZ_AffineMatrix form_matrix = object->matrix;
  form_matrix.Concat(matrix);
  // Clip changes inside the form go back to this saved state, and the final restore gives the
  // surrounding objects their clip back.
  device_->SaveState();
  nested.RenderObjectList(form, form_matrix);
  // Hands a stop found in the form up to this pass, so that its own list ends too.
  stopped_ = nested.stopped_;
  device_->RestoreState(false);
  return 1;
}

bool CPDF_RenderStatus::ClipsBySoftMasks() const {
  return device_->GetDeviceClass() != QZ_DEVICE_DISPLAY ||
         (device_->GetRenderCaps() & QZ_RC_SOFT_CLIP);
}

int32_t CPDF_RenderStatus::ProcessTransparency(const CPDF_PageObject* object,
                                               const CQZ_AffineMatrix& matrix) {
  const CPDF_GeneralStateData* general = object->general_state.GetObject();
  int32_t blend_type = general ? general->blend_type : 0;
  const CPDF_Dictionary* soft_mask = general ? general->soft_mask : nullptr;
  if (soft_mask && HasOwnSoftMask(object)) soft_mask = nullptr;
  float group_alpha = 1;
  // Only a form takes its fill alpha as the opacity of a whole group. For a path the alpha goes
  // into the colour through GetColorArgb, and counting it here as well would apply it twice.
  if (object->GetType() == PDF_PAGEOBJ_FORM && general) group_alpha = general->fill_alpha;
  bool text_mask = object->clip_path.GetTextCount() > 0 && !ClipsBySoftMasks();
  if (!soft_mask && group_alpha == 1 && blend_type == 0 && !text_mask &&
      !IsolatesBlending(object, form_depth_, context_))
    return 0;
  if (printing_) {
    DrawObjWithBackground(object, matrix);
    return 1;
  }
  CQZ_RectI rect = VisibleDeviceBox(object, matrix, device_);
  if (IsEmpty(rect)) return 1;
  // The mask first: a group it hides everywhere is neither drawn nor
  // composited.
  std::unique_ptr<CQZ_Bitmap> coverage;
  if (soft_mask) {
    CQZ_AffineMatrix mask_matrix = general->smask_matrix;
    mask_matrix.Concat(matrix);
    // A mask that cannot be loaded leaves coverage null, and the object is then composited without
    // it.
    coverage.reset(PDF_LoadSMask(context_->GetDocument(), context_->GetPageResources(),
                                 context_->GetPageCache(), soft_mask, rect, mask_matrix));
  }
  if (coverage && HidesEverything(*coverage)) return 1;
  int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  CQZ_BitmapDevice offscreen;
  if (!offscreen.Create(width, height, QZ_FMT_ARGB)) return 1;
  offscreen.GetBitmap()->Clear(0);
  // With another blend mode the finished group is blended with the page at the end, so a copy of
  // the page inside the bitmap would count the backdrop twice.
  if (blend_type == 0 && StartsFromBackdrop(object)) CopyBackdrop(object, rect, offscreen.GetBitmap());
  CQZ_AffineMatrix offscreen_matrix = matrix;
  // Moves the visible box to the bitmap's origin: with the box at (100, 40), the device point
  // (130, 50) lands on pixel (30, 10).
  offscreen_matrix.Translate(-rect.left, -rect.top);
  CQZ_BitmapDevice mask;
  if (text_mask && !DrawTextMask(object->clip_path, offscreen_matrix, width, height, mask))
    return 1;
  CPDF_RenderStatus nested;
  if (!InitNested(nested, &offscreen, nullptr, nullptr, 0)) return 1;
  // The object is drawn without its clip or transparency step. The clip already set on the device
  // acts when the bitmap is put back, and running the transparency step again would recurse
  // without end.
  nested.ProcessObjectNoClip(object, offscreen_matrix);
  CQZ_Bitmap* bitmap = offscreen.GetBitmap();
  if (coverage) bitmap->MultiplyAlphaMask(coverage.get());
  if (text_mask) bitmap->MultiplyAlphaMask(mask.GetBitmap());
  // Truncates: an opacity of 0.5 gives 127. The opacity is in the bitmap from here on, which is
  // why 255 is passed as alpha below.
  if (group_alpha != 1) bitmap->MultiplyAlpha(int32_t(group_alpha * 255));
  CompositeDIBitmap(bitmap, rect.left, rect.top, 0, 255, blend_type,
                    (group_flags_ & PDF_TRANS_ISOLATED) != 0);
  return 1;
}

// A non-isolated, non-knockout group drawn on an opaque page: its objects
// blend with what lies under it. Drawn on a copy of that backdrop and laid
// back with the group's opacity (its alpha and soft mask), the page becomes
// backdrop + opacity x (result - backdrop), which is the group's compositing
// over an opaque backdrop.
bool CPDF_RenderStatus::StartsFromBackdrop(const CPDF_PageObject* object) const {
  if (object->GetType() != PDF_PAGEOBJ_FORM) return false;
  const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
  const int32_t group = form ? form->GetTransparency() : 0;
  if (!(group & PDF_TRANS_GROUP) || (group & (PDF_TRANS_ISOLATED | PDF_TRANS_KNOCKOUT)))
    return false;
  const int32_t caps = device_->GetRenderCaps();
  // The pixels must be readable to be copied, and a device without alpha output holds opaque ones,
  // as the formula above requires.
  return (caps & QZ_RC_GET_BITS) && !(caps & QZ_RC_ALPHA_OUTPUT);
}

void CPDF_RenderStatus::CopyBackdrop(const CPDF_PageObject* object, const CQZ_RectI& rect,
                                     CQZ_Bitmap* target) {
  int32_t left = 0, top = 0;
  std::unique_ptr<CQZ_Bitmap> backdrop(GetBackdrop(object, rect, left, top, false));
  if (!backdrop) return;
  // The backdrop may cover less than rect, so its own device position decides where it goes in the
  // target. If none can be made, the group starts out transparent.
  target->CompositeFrom(left - rect.left, top - rect.top, backdrop->GetWidth(),
                        backdrop->GetHeight(), backdrop.get(), 0, 0, 0, nullptr);
}

bool CPDF_RenderStatus::DrawTextMask(const CPDF_ClipPath& clip, const CQZ_AffineMatrix& matrix,
                                     int32_t width, int32_t height, CQZ_BitmapDevice& mask) {
  if (!mask.Create(width, height, QZ_FMT_MASK8)) return false;
  mask.GetBitmap()->Clear(0);
  for (int32_t i = 0; i < clip.GetTextCount(); ++i) {
    const CPDF_TextObject* text = clip.GetText(i);
    // A null entry ends the first text group, and later groups are left out of the mask.
    if (!text) break;
    const CPDF_TextStateData* state = text->text_state.GetObject();
    if (!state || !state->font) continue;
    const CQZ_StrokeStyle* style = text->graph_state ? &text->graph_state->style : nullptr;
    CPDF_TextRenderer::DrawTextPath(&mask, text, state->font, state->font_size,
                                    text->GetTextMatrix(), &matrix, style, 0xFFFFFFFF, 0, nullptr);
  }
  return true;
}

CQZ_Bitmap* CPDF_RenderStatus::GetBackdrop(const CPDF_PageObject* object, const CQZ_RectI& rect,
                                           int32_t& left, int32_t& top, bool transparent) {
  CQZ_RectI box = rect;
  // The result can be smaller than the requested rectangle, so callers must place it by left and
  // top and not by rect. The caller owns the returned bitmap.
  box.Intersect(device_->GetClipBox());
  left = box.left;
  top = box.top;
  if (IsEmpty(box)) return nullptr;
  int32_t width = box.right - box.left, height = box.bottom - box.top;
  CQZ_Bitmap* backdrop = new CQZ_Bitmap;
  if (!backdrop) return nullptr;
  bool created = transparent ? backdrop->Create(width, height, QZ_FMT_ARGB)
                             : device_->CreateCompatibleBitmap(backdrop, width, height);
  if (!created) {
    delete backdrop;
    return nullptr;
  }
  int32_t caps = device_->GetRenderCaps();
  // Reading the device is the short way; which capability it needs depends on whether alpha is
  // wanted. If reading is impossible or fails, the layers are drawn again into the bitmap, with
  // the object passed along as the point to stop at.
  bool readable = transparent ? (caps & QZ_RC_ALPHA_OUTPUT) != 0 : (caps & QZ_RC_GET_BITS) != 0;
  if (readable && device_->GetBitmap(backdrop, left, top)) return backdrop;
  // Starts from nothing for a transparent backdrop and from opaque white otherwise.
  backdrop->Clear(transparent ? 0 : 0xFFFFFFFF);
  CQZ_BitmapDevice device;
  if (!device.Attach(backdrop)) return backdrop;
  CQZ_AffineMatrix matrix = pass_matrix_;
  // Shifts the pass matrix so that the device point (left, top) becomes the bitmap's first pixel.
  matrix.Translate(-left, -top);
  context_->RenderLayers(&device, object, &options_, &matrix);
  return backdrop;
}

void CPDF_RenderStatus::CompositeDIBitmap(CQZ_Bitmap* bitmap, int32_t left, int32_t top,
                                          uint32_t mask_argb, int32_t alpha, int32_t blend_mode,
                                          bool isolated) {
  if (!bitmap) return;
  bool is_mask = QZ_FormatKind(bitmap->GetFormat()) == QZ_KIND_MASK;
  bool can_blend = (device_->GetRenderCaps() & QZ_RC_BLEND_MODE) != 0;
  if (blend_mode == 0 || can_blend) {
    if (is_mask) {
      uint32_t argb = options_.TranslateColor(mask_argb);
      // The mask's opacity is folded into the colour's alpha: a colour alpha of 128 with alpha 100
      // gives 12800 / 255, truncated to 50.
      if (alpha < 255) argb = (argb & 0xFFFFFF) | uint32_t(QZ_ARGBAlpha(argb) * alpha / 255) << 24;
      // A mask with a blend mode is not offered to the device even if the device can blend; it
      // goes on to the backdrop way below, as does a call the device refuses.
      if (blend_mode == 0 && device_->SetBitMask(bitmap, left, top, argb)) return;
    } else {
      if (alpha < 255) bitmap->MultiplyAlpha(alpha);
      if (device_->SetBitmap(bitmap, left, top, blend_mode)) return;
    }
  }
  CQZ_RectI rect{left, top, left + bitmap->GetWidth(), top + bitmap->GetHeight()};
  int32_t back_left = 0, back_top = 0;
  CQZ_Bitmap* backdrop =
      GetBackdrop(current_object_, rect, back_left, back_top, blend_mode != 0 && isolated);
  if (!backdrop) return;
  // The backdrop may begin inside the bitmap, so the source offset is the distance between their
  // corners: a bitmap at left -10 over a backdrop at 0 is read from its column 10.
  int32_t width = backdrop->GetWidth(), height = backdrop->GetHeight();
  if (is_mask)
    backdrop->CompositeMaskFrom(0, 0, width, height, bitmap, mask_argb, back_left - left,
                                back_top - top, blend_mode, nullptr);
  else
    backdrop->CompositeFrom(0, 0, width, height, bitmap, back_left - left, back_top - top,
                            blend_mode, nullptr);
  // A device whose pixels cannot be read gets an opaque picture: the ARGB result is laid over
  // white first. If that bitmap cannot be made, the ARGB one is sent as it is.
  if (backdrop->GetFormat() == QZ_FMT_ARGB && !(device_->GetRenderCaps() & QZ_RC_GET_BITS)) {
    CQZ_Bitmap flat;
    if (flat.Create(width, height, QZ_FMT_RGB32)) {
      flat.Clear(0xFFFFFFFF);
      flat.CompositeFrom(0, 0, width, height, backdrop, 0, 0, 0, nullptr);
      backdrop->TakeOver(&flat);
    }
  }
  // Blend mode 0, because the blending has already been done within the backdrop.
  device_->SetBitmap(backdrop, back_left, back_top, 0);
  delete backdrop;
}

uint32_t CPDF_RenderStatus::GetFillArgb(const CPDF_PageObject* object) const {
  return GetColorArgb(object, false);
}

uint32_t CPDF_RenderStatus::GetStrokeArgb(const CPDF_PageObject* object) const {
  return GetColorArgb(object, true);
}

uint32_t CPDF_RenderStatus::GetColorArgb(const CPDF_PageObject* object, bool stroke) const {
  const CPDF_ColorStateData* colors = object->color_state.GetObject();
  // Looks at the needed side only: an object with a fill but no stroke colour strokes with the
  // pass's initial stroke.
  if (!colors || !HasValue(stroke ? colors->stroke : colors->fill))
    colors = initial_states_.color_state.GetObject();
  if (!colors) return 0;
  int32_t colorref = stroke ? colors->stroke_rgb : colors->fill_rgb;
  // A stored value of -1 yields colour 0, which has zero alpha.
  if (colorref == -1) return 0;
  const CPDF_GeneralStateData* general = object->general_state.GetObject();
  int32_t alpha = GetPaintAlpha(object, stroke);
  uint32_t rgb = uint32_t(colorref);
  if (general && general->transfer) {
    // The transfer function acts on the document's colour before the colour mode replaces or ramps
    // it; the other order would alter the substitution colours. Without a function the colour
    // stays unchanged.
    if (const CPDF_TransferFunc* transfer = GetTransferFunc(general->transfer))
      rgb = transfer->TranslateColorRef(rgb);
  }
  return options_.TranslateColor(QZ_ColorRefToARGB(alpha, rgb));
}

int32_t CPDF_RenderStatus::GetPaintAlpha(const CPDF_PageObject* object, bool stroke) {
  const CPDF_GeneralStateData* general = object->general_state.GetObject();
  // An object without a general state is opaque.
  if (!general) return 255;
  return int32_t((stroke ? general->stroke_alpha : general->fill_alpha) * 255);
}

CPDF_TransferFunc* CPDF_RenderStatus::GetTransferFunc(CPDF_Object* object) const {
  CPDF_DocRenderData* data = context_ ? context_->GetDocRenderData() : nullptr;
  return data ? data->GetTransferFunc(object) : nullptr;
}

void CPDF_RenderStatus::CloneObjStates(const CPDF_GraphicStates* states, bool stroke,
                                       CPDF_GraphicStates& copy) {
  if (!states) return;
  copy.CopyStates(*states);
  const CPDF_ColorStateData* colors = states->color_state.GetObject();
  if (!colors) return;
  const CPDF_StateColor& chosen = stroke ? colors->stroke : colors->fill;
  if (!HasValue(chosen)) return;
  int32_t colorref = stroke ? colors->stroke_rgb : colors->fill_rgb;
  // Colour and rgb value are read out before the writes, so these do not depend on state data the
  // copy shares with its source. For a blue fill and a red stroke, with stroke set, the copy ends
  // up red in both.
  CPDF_StateColor color = chosen;
  if (CPDF_ColorStateData* data = copy.color_state.GetWritable()) {
    data->fill = data->stroke = color;
    data->fill_rgb = data->stroke_rgb = colorref;
  }
}
