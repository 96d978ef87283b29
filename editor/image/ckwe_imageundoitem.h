// The undo record of the image editor: the working bitmap as it was before
// an edit. Undo and redo both swap it with the editor's working bitmap, so
// one record serves both directions.
#pragma once

#include <memory>

#include "editor/shell/document/ckwe_undoitem.h"
#include "render/ge/cqz_bitmap.h"

class CKWE_ImageEditModel;

class CKWE_ImageUndoItem : public CKWE_UndoItem {
 public:
  // Copies the editor's working bitmap; IsValid tells whether it could.
  explicit CKWE_ImageUndoItem(CKWE_ImageEditModel* editor);
  ~CKWE_ImageUndoItem() override;

  bool IsValid() const { return saved_ != nullptr; }
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }
  // Image records are not cloned.
  CKWE_UndoItem* Clone() override { return nullptr; }
  // A quarter of the working bitmap's bytes plus 10, as the account counts
  // image copies.
  uint32_t GetSize() override;

 private:
  void Swap();

  std::unique_ptr<CQZ_Bitmap> saved_;
  CKWE_ImageEditModel* editor_;
};
