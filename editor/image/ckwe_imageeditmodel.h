// The image editor's model: the layers of one edited image (working, stroke
// base, stroke buffer, floating, as loaded), its selection and undo stack,
// and every edit outside the mouse stroke itself (commit, undo steps, lift,
// merge, delete and fill, the pixel commands, the paste placement). The
// editor window (CKWE_ImageEditor) derives from it and adds messages,
// drawing and the clipboard; all decisions here are plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_imagesettings.h"
#include "editor/shell/document/ckwe_undomanager.h"

// The selection remembered at the last copy, which shapes the next paste in
// any image editor: its kind (-1 nothing copied), the region it came from
// and its floating mask.
struct KWE_CopiedSelection {
  int kind = KWE_SEL_NONE;
  KWE_Rect rect;  // kind 1: the image rectangle
  std::unique_ptr<CKWE_PathRegion> path;     // kinds 0 and 5
  std::unique_ptr<CKWE_PixelRegion> pixels;  // kind 4
  std::unique_ptr<CQZ_Bitmap> mask;

  void Clear();
  KWE_SavedRegion Saved() const;
};

// Results of LoadLayers.
enum : int {
  KWE_LOAD_OK = 0,
  KWE_LOAD_NO_MEMORY = 1,  // "not enough memory!"
  KWE_LOAD_TOO_BIG = 2,    // "not enough memory,the image too big!"
};

// The client area and scroll state the commands need for window points.
struct KWE_ViewState {
  int32_t client_width = 0;
  int32_t client_height = 0;
  int32_t sx = 0;
  int32_t sy = 0;
  bool magnified = false;
};

class CKWE_ImageEditModel {
 public:
  CKWE_ImageEditModel();
  virtual ~CKWE_ImageEditModel();
  CKWE_ImageEditModel(const CKWE_ImageEditModel&) = delete;
  CKWE_ImageEditModel& operator=(const CKWE_ImageEditModel&) = delete;

  // Takes the loaded pixels (any format the loader gives; an ARGB bitmap's
  // alpha has been set aside by the caller) and makes the layers, the stroke
  // buffer and an empty selection of the image's size.
  int LoadLayers(std::unique_ptr<CQZ_Bitmap> bitmap);

  CKWE_ImageLayer* Working() const { return working_.get(); }
  CKWE_ImageLayer* StrokeBase() const { return stroke_base_.get(); }
  CKWE_ImageLayer* StrokeBuffer() const { return stroke_buffer_.get(); }
  CKWE_ImageLayer* AsLoaded() const { return as_loaded_.get(); }
  CKWE_ImageLayer* Floating() const { return floating_; }
  CKWE_RasterSelection* Selection() const { return selection_.get(); }
  CKWE_UndoManager& Undo() { return undo_; }
  int ImageWidth() const { return working_ ? working_->Width() : 0; }
  int ImageHeight() const { return working_ ? working_->Height() : 0; }

  // Stroke base and stroke buffer become copies of the working layer; false
  // (both kept) when a copy cannot be made.
  bool CommitStroke();
  // The working layer and stroke buffer become copies of the stroke base.
  bool RevertToStrokeBase();
  // Pushes a record of the working bitmap as it is now. False when the copy
  // cannot be made: the caller then refuses the edit, so that every step on
  // the stack can be undone.
  bool PushUndo();
  // One record back or forward; false when there is none.
  bool UndoStep();
  bool RedoStep();
  // The undo record swaps its bitmap with the working layer's through this.
  // False (nothing changed) when the copy cannot be made.
  bool SwapWorkingBitmap(std::unique_ptr<CQZ_Bitmap>& other);

  bool HasFloating() const { return floating_ != nullptr; }
  void DropFloating();
  // The floating pixels are already composed into the working layer: they
  // stay there, and the stroke copies follow.
  void FixFloating();
  // Composes the floating layer into the working layer over the stroke base
  // at the selection's floating position (the whole image).
  void ComposeFloating(const KWE_LayerBlend& blend);
  // Working layer := stroke base with the floating layer composed; the
  // floating layer is dropped.
  bool MergeFloating(const KWE_LayerBlend& blend);
  // The selected pixels become the floating layer; their place is painted
  // with the colour; the stroke base follows.
  bool Lift(uint32_t colorref, const KWE_ViewState& view);
  // Moves the selection by a window-pixel difference of two points.
  void MoveSelection(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y, bool magnified);

  // Delete, cut, Ctrl+Delete and Alt+Delete after the copy of a cut: the
  // selection (the whole image when none is active and silent is set) is
  // filled with the colour. False when nothing was selected and not silent:
  // the caller shows its message. The undo record is pushed first, as the
  // command does; a refused record refuses the command (true, nothing done).
  bool ClearSelection(uint32_t colorref, bool silent);
  // The common tail of the flips, channel scales and filters: the operation
  // runs on the floating layer (then composed) or on the working layer
  // within the selection (then committed). False when the undo record could
  // not be made and nothing was changed.
  bool ApplyPixelCommand(const std::function<void(CKWE_ImageLayer*, CKWE_RasterSelection*)>& op,
                         const KWE_LayerBlend& blend);
  bool Flip(bool vertical, const KWE_LayerBlend& blend);

  // Remembers the selection of a copy (the whole image without an active
  // selection) for the next paste.
  void RememberCopy(KWE_CopiedSelection* copied) const;
  // The pasted bitmap (32-bit ARGB) becomes the floating layer; false when
  // no layer can be made.
  bool SetFloatingBitmap(const CQZ_Bitmap& bitmap);
  // Places the pasted floating layer centred in the window with the copied
  // selection's shape (or a rectangle when the sizes differ) and composes
  // it; the tool number the tool box switches to.
  int PlacePastedFloating(KWE_CopiedSelection* copied, int current_tool, const KWE_ViewState& view,
                          const KWE_LayerBlend& blend);

  int modified_ = 0;

 protected:
  std::unique_ptr<CKWE_ImageLayer> working_;
  std::unique_ptr<CKWE_ImageLayer> stroke_base_;
  std::unique_ptr<CKWE_ImageLayer> stroke_buffer_;
  std::unique_ptr<CKWE_ImageLayer> as_loaded_;
  CKWE_ImageLayer* floating_ = nullptr;  // owned; a slot the layer operations fill
  std::unique_ptr<CKWE_RasterSelection> selection_;
  CKWE_UndoManager undo_;
};
