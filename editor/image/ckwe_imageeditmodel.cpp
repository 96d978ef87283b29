/*
 * Holds the layers of one image being edited and keeps them in step. Edits change working_, and
 * CommitStroke then copies it to stroke_base_ and stroke_buffer_, while RevertToStrokeBase goes
 * the other way. While a floating layer exists, stroke_base_ stays the picture without it and
 * ComposeFloating puts the two together in working_. Commands that change pixels call PushUndo
 * first, so that the record is made from the state before the change. Replacement layers are
 * copied in full before the old ones are let go, so a failed copy does not leave half a set.
 */
#include "editor/image/ckwe_imageeditmodel.h"

#include "editor/image/ckwe_imageundoitem.h"
#include "editor/image/kwe_imagelimits.h"

namespace {

// A copy of a layer, or null when memory is short.
std::unique_ptr<CKWE_ImageLayer> CopyLayer(const CKWE_ImageLayer* layer) {
  // A null layer also gives null, so callers handle a missing layer and a failed copy with one
  // test.
  return std::unique_ptr<CKWE_ImageLayer>(layer ? layer->Clone() : nullptr);
}

}  // namespace

void KWE_CopiedSelection::Clear() {
  kind = KWE_SEL_NONE;
  rect = KWE_Rect();
  path.reset();
  pixels.reset();
  mask.reset();
}

// The result only borrows path and pixels; they stay owned here and are gone after Clear.
KWE_SavedRegion KWE_CopiedSelection::Saved() const {
  KWE_SavedRegion saved;
  saved.rect = rect;
  saved.path = path.get();
  saved.pixels = pixels.get();
  return saved;
}

CKWE_ImageEditModel::CKWE_ImageEditModel() = default;

CKWE_ImageEditModel::~CKWE_ImageEditModel() {
  // Records refer to this model; they go before the layers.
  undo_.Clear();
  // floating_ is a raw owning pointer, so destroying the members would not free it.
  DropFloating();
}

// Everything is prepared in locals and moved into the members only at the end, so a failed load
// leaves the current image, its selection and its undo records untouched. A null bitmap and a
// failed conversion or copy also report KWE_LOAD_TOO_BIG.
int CKWE_ImageEditModel::LoadLayers(std::unique_ptr<CQZ_Bitmap> bitmap) {
  std::unique_ptr<CKWE_ImageLayer> working(new CKWE_ImageLayer);
  if (!working) return KWE_LOAD_NO_MEMORY;
  if (!bitmap || !KWE_IsImageSizeAllowed(bitmap->GetWidth(), bitmap->GetHeight()))
    return KWE_LOAD_TOO_BIG;
  working->bitmap = bitmap.release();
  const int format = working->bitmap->GetFormat();
  // The layer has to end up as QZ_FMT_RGB: the wand and bucket fills refuse other formats.
  if (format == QZ_FMT_MASK1 || format == QZ_FMT_MASK8 || format == QZ_FMT_ARGB) {
    if (!KWE_ConvertLayerTo24Bit(working.get())) return KWE_LOAD_TOO_BIG;
  } else if (format != QZ_FMT_RGB && !working->bitmap->ConvertFormat(QZ_FMT_RGB)) {
    return KWE_LOAD_TOO_BIG;
  }
  std::unique_ptr<CKWE_ImageLayer> base = CopyLayer(working.get());
  std::unique_ptr<CKWE_ImageLayer> loaded = CopyLayer(working.get());
  std::unique_ptr<CKWE_ImageLayer> buffer = CopyLayer(working.get());
  std::unique_ptr<CKWE_RasterSelection> selection(new CKWE_RasterSelection);
  if (!base || !loaded || !buffer || !selection || !selection->CreateParts() ||
      !selection->CreateMask(working->Width(), working->Height()))
    return KWE_LOAD_TOO_BIG;
  // Nothing can fail from here on. The records belong to the old image, so they go before its
  // layers are replaced.
  undo_.Clear();
  DropFloating();
  working_ = std::move(working);
  stroke_base_ = std::move(base);
  as_loaded_ = std::move(loaded);
  stroke_buffer_ = std::move(buffer);
  selection_ = std::move(selection);
  modified_ = 0;
  return KWE_LOAD_OK;
}

// Makes the current picture the state that RevertToStrokeBase returns to. On failure both old
// copies stay.
bool CKWE_ImageEditModel::CommitStroke() {
  std::unique_ptr<CKWE_ImageLayer> base = CopyLayer(working_.get());
  std::unique_ptr<CKWE_ImageLayer> buffer = CopyLayer(working_.get());
  if (!base || !buffer) return false;
  stroke_base_ = std::move(base);
  stroke_buffer_ = std::move(buffer);
  return true;
}

// Replaces the working_ object itself, so a raw pointer to the earlier working layer dangles
// afterwards. stroke_base_ is unchanged and can be reverted to again.
bool CKWE_ImageEditModel::RevertToStrokeBase() {
  std::unique_ptr<CKWE_ImageLayer> working = CopyLayer(stroke_base_.get());
  std::unique_ptr<CKWE_ImageLayer> buffer = CopyLayer(stroke_base_.get());
  if (!working || !buffer) return false;
  working_ = std::move(working);
  stroke_buffer_ = std::move(buffer);
  return true;
}

// Must run before the pixels change. An invalid record is deleted here; once passed to Push it is
// no longer touched.
bool CKWE_ImageEditModel::PushUndo() {
  if (!working_ || !working_->bitmap) return false;
  auto* record = new CKWE_ImageUndoItem(this);
  if (!record) return false;
  if (!record->IsValid()) {
    delete record;
    return false;
  }
  record->m_bGroupStart = true;
  return undo_.Push(record, 1);
}

bool CKWE_ImageEditModel::UndoStep() {
  if (!undo_.CanUndo()) return false;
  undo_.Undo();
  DropFloating();
  // Brings base and buffer in line with working_ as the undo left it; a stale base would come back
  // at the next RevertToStrokeBase.
  CommitStroke();
  return true;
}

bool CKWE_ImageEditModel::RedoStep() {
  if (!undo_.CanRedo()) return false;
  undo_.Redo();
  CommitStroke();
  return true;
}

// Exchanges ownership of the two bitmaps without copying pixels. Base and buffer are not touched,
// so a CommitStroke has to follow before they match again.
bool CKWE_ImageEditModel::SwapWorkingBitmap(std::unique_ptr<CQZ_Bitmap>& other) {
  if (!working_ || !working_->bitmap || !other) return false;
  std::unique_ptr<CQZ_Bitmap> current(working_->bitmap);
  working_->bitmap = other.release();
  other = std::move(current);
  return true;
}

void CKWE_ImageEditModel::DropFloating() {
  delete floating_;
  floating_ = nullptr;
}

// Makes the composed picture in working_ permanent by committing it, whereas DropFloating alone
// leaves stroke_base_ without the floating part.
void CKWE_ImageEditModel::FixFloating() {
  if (!floating_) return;
  DropFloating();
  CommitStroke();
}

// The floating layer is placed at the selection's position, so the selection must be moved or
// flipped before this call.
void CKWE_ImageEditModel::ComposeFloating(const KWE_LayerBlend& blend) {
  if (!floating_ || !working_ || !selection_) return;
  working_->ComposeFloating(0, 0, ImageWidth(), ImageHeight(), stroke_base_.get(), floating_,
                            selection_->X(), selection_->Y(), blend.opacity, blend.fill, blend.mode,
                            selection_.get());
}

// Starts again from a copy of stroke_base_, so earlier compositions with another blend leave no
// trace. Base and buffer are not updated: until CommitStroke, a revert takes the merged part out
// again. Without a floating layer, working_ simply falls back to the base.
bool CKWE_ImageEditModel::MergeFloating(const KWE_LayerBlend& blend) {
  std::unique_ptr<CKWE_ImageLayer> working = CopyLayer(stroke_base_.get());
  if (!working) return false;
  working_ = std::move(working);
  ComposeFloating(blend);
  DropFloating();
  return true;
}

bool CKWE_ImageEditModel::Lift(uint32_t colorref, const KWE_ViewState& view) {
  if (!working_ || !selection_) return false;
  const int s = view.magnified ? 4 : 1;
  // The magnified view shows each image pixel as 4 x 4, so a 200 x 100 image is clipped as 800 x
  // 400.
  selection_->ClipToImage(ImageWidth() * s, ImageHeight() * s, view.sx, view.sy, view.magnified);
  if (!working_->LiftSelection(&floating_, selection_.get(), colorref, 1)) return false;
  std::unique_ptr<CKWE_ImageLayer> base = CopyLayer(working_.get());
  // The base is taken after the lift because MergeFloating and Flip rebuild the picture from it.
  if (base) stroke_base_ = std::move(base);
  return true;
}

void CKWE_ImageEditModel::MoveSelection(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y,
                                        bool magnified) {
  if (!selection_) return;
  int32_t dx = to_x - from_x, dy = to_y - from_y;
  if (magnified) {
    // Dividing each end before subtracting keeps the move on whole image pixels: from 3 to 5 gives
    // (1 - 0) * 4 = 4, and from 4 to 7 gives 0.
    dx = (to_x / 4 - from_x / 4) * 4;
    dy = (to_y / 4 - from_y / 4) * 4;
  }
  selection_->Move(dx, dy, magnified);
}

bool CKWE_ImageEditModel::ClearSelection(uint32_t colorref, bool silent) {
  modified_ = 1;
  if (!PushUndo()) return true;
  const bool active = selection_ && selection_->IsActive();
  if (!active && !silent) return false;
  if (floating_) {
    DropFloating();
    // working_ still contains the composed floating pixels after the drop; the base does not.
    RevertToStrokeBase();
  }
  if (working_) working_->FillSelection(active ? selection_.get() : nullptr, colorref);
  CommitStroke();
  return true;
}

bool CKWE_ImageEditModel::ApplyPixelCommand(
    const std::function<void(CKWE_ImageLayer*, CKWE_RasterSelection*)>& op,
    const KWE_LayerBlend& blend) {
  if (!working_ || !PushUndo()) return false;
  if (floating_) {
    // The floating layer is changed as a whole, hence the null selection. There is no commit in
    // this branch, because it would write the floating part into stroke_base_.
    op(floating_, nullptr);
    ComposeFloating(blend);
  } else {
    op(working_.get(), selection_.get());
    CommitStroke();
  }
  modified_ = 1;
  return true;
}

bool CKWE_ImageEditModel::Flip(bool vertical, const KWE_LayerBlend& blend) {
  if (!working_ || !PushUndo()) return false;
  if (floating_) {
    // Removes the floating part in its old orientation from working_ before the flipped one is
    // composed.
    RevertToStrokeBase();
    if (vertical) {
      floating_->FlipVertical(nullptr);
      selection_->FlipVertical();
    } else {
      floating_->FlipHorizontal(nullptr);
      selection_->FlipHorizontal();
    }
    ComposeFloating(blend);
  } else {
    if (vertical) {
      working_->FlipVertical(selection_.get());
    } else {
      working_->FlipHorizontal(selection_.get());
    }
    CommitStroke();
  }
  modified_ = 1;
  return true;
}

// Takes clones, so the copy stays valid when the selection changes later. With no active selection
// the whole image counts as a rectangle, with a mask filled with 1.
void CKWE_ImageEditModel::RememberCopy(KWE_CopiedSelection* copied) const {
  if (!copied || !selection_) return;
  copied->Clear();
  if (!selection_->IsActive()) {
    const CQZ_Bitmap* mask = selection_->Mask();
    copied->mask.reset(mask ? mask->Clone() : nullptr);
    if (copied->mask) CKWE_RasterSelection::FillMask(copied->mask.get(), 1);
    copied->kind = KWE_SEL_RECT;
    copied->rect = {0, ImageWidth(), ImageHeight(), 0};
    return;
  }
  copied->kind = selection_->Kind();
  switch (copied->kind) {
    case KWE_SEL_LASSO:
      copied->path.reset(selection_->LassoRegion()->Clone());
      break;
    case KWE_SEL_POLYGON:
      copied->path.reset(selection_->PolygonRegion()->Clone());
      break;
    case KWE_SEL_WAND:
      copied->pixels.reset(selection_->WandRegion()->Clone());
      break;
    default:
      copied->rect = selection_->RectRegion()->ImageRect();
      break;
  }
  const CQZ_Bitmap* floating_mask = selection_->FloatingMask();
  copied->mask.reset(floating_mask ? floating_mask->Clone() : nullptr);
}

// The clone is made before the old floating layer is dropped, so a failure keeps the old one.
// working_ does not show the new layer until ComposeFloating runs.
bool CKWE_ImageEditModel::SetFloatingBitmap(const CQZ_Bitmap& bitmap) {
  std::unique_ptr<CKWE_ImageLayer> layer(new CKWE_ImageLayer);
  if (!layer) return false;
  layer->bitmap = bitmap.Clone();
  if (!layer->bitmap) return false;
  DropFloating();
  floating_ = layer.release();
  return true;
}

// Returns the kind of the placed selection, or current_tool unchanged when something needed is
// absent.
int CKWE_ImageEditModel::PlacePastedFloating(KWE_CopiedSelection* copied, int current_tool,
                                             const KWE_ViewState& view,
                                             const KWE_LayerBlend& blend) {
  if (!floating_ || !floating_->bitmap || !selection_ || !copied) return current_tool;
  const int s = view.magnified ? 4 : 1;
  const int w = floating_->Width(), h = floating_->Height();
  // Centres the layer in the window, in view pixels: 800 wide with a 100-pixel layer magnified
  // gives (800 - 400) / 2 = 200. A layer larger than the window gives a negative offset.
  const int32_t c = (view.client_width - w * s) / 2;
  const int32_t d = (view.client_height - h * s) / 2;
  // With the wand as current tool the mask must be one larger each way: a 50 x 30 layer needs 51 x
  // 31.
  const int extra = current_tool == KWE_ITOOL_WAND ? 1 : 0;
  const bool reuse = copied->mask && copied->mask->GetWidth() == w + extra &&
                     copied->mask->GetHeight() == h + extra;
  if (!reuse) {
    KWE_Rect image = selection_->RectRegion()->ImageRect();
    if (!copied->mask) {
      // Only without a remembered mask is the layer centred; a mask of the wrong size keeps the
      // corner of the current rectangle. With c = 200, sx = 40 and s = 4, left is 60.
      image.left = (c + view.sx) / s;
      image.top = (d + view.sy) / s;
    }
    image.right = image.left + w;
    image.bottom = image.top + h;
    // The rectangle is already in image pixels, hence no scroll offset and no magnification.
    selection_->RectRegion()->SetFromWindowRect(image, 0, 0, false);
    selection_->SetRectRegion(*selection_->RectRegion());
    selection_->BuildMask(true);
    // Must wait until here, since the choice of corner above still tests the old mask.
    copied->Clear();
    const CQZ_Bitmap* floating_mask = selection_->FloatingMask();
    copied->mask.reset(floating_mask ? floating_mask->Clone() : nullptr);
    copied->kind = KWE_SEL_RECT;
    copied->rect = image;
  }
  if (copied->mask) {
    selection_->PlaceFloatingMask(*copied->mask, copied->kind, c, d, view.sx, view.sy,
                                  copied->Saved(), view.magnified);
  }
  ComposeFloating(blend);
  return copied->kind;
}
