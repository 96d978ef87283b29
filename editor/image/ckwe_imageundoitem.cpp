#include "editor/image/ckwe_imageundoitem.h"

#include "editor/image/ckwe_imageeditmodel.h"

CKWE_ImageUndoItem::CKWE_ImageUndoItem(CKWE_ImageEditModel* editor) : editor_(editor) {
  const CKWE_ImageLayer* working = editor ? editor->Working() : nullptr;
  if (working && working->bitmap) saved_.reset(working->bitmap->Clone());
}

// The saved bitmap is owned here; the base's data block stays unused.
CKWE_ImageUndoItem::~CKWE_ImageUndoItem() = default;

uint32_t CKWE_ImageUndoItem::GetSize() {
  const CKWE_ImageLayer* working = editor_ ? editor_->Working() : nullptr;
  if (!working || !working->bitmap) return 0;
  const uint64_t bytes = uint64_t(working->bitmap->GetPitch()) * working->bitmap->GetHeight();
  return uint32_t((bytes + 40) / 4);
}

void CKWE_ImageUndoItem::Swap() {
  // A bitmap of another size can come back (a replaced image): the swap
  // takes it as it is. Nothing changes when there is nothing to swap.
  if (editor_) editor_->SwapWorkingBitmap(saved_);
}
