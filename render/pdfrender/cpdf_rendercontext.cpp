/*
 * Draws a context's layers in index order through a render status object made for each layer,
 * either in one go or in resumable steps. RenderLayers is the one-go path behind Render,
 * DrawObjectList and GetBackground, and it can end at a stop object. The progressive renderer runs
 * by Start and then repeated Continue calls; in between, the layer index, list position and live
 * pass hold its place. On both paths the device state saved for a layer is restored before the
 * next layer begins.
 */
#include "render/pdfrender/cpdf_rendercontext.h"

#include "codec/iqz_pause.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_pagerendercache.h"
#include "render/pdfrender/cpdf_renderstatus.h"

namespace {

// The remembered answers as map values (a null value means none).
int kBlends, kBlendsNot;

}  // namespace

bool CPDF_RenderContext::FindBlendsInside(const CPDF_PageObjectHolder* form, bool& blends) const {
  // The stored value is the address of one of two static ints, so comparing pointers gives the
  // answer; on a miss blends is left untouched.
  void* value = nullptr;
  if (!blends_inside_.Lookup(form, value)) return false;
  blends = value == &kBlends;
  return true;
}

void CPDF_RenderContext::KeepBlendsInside(const CPDF_PageObjectHolder* form, bool blends) {
  blends_inside_.SetAt(form, blends ? &kBlends : &kBlendsNot);
}

void CPDF_RenderContext::Create(CPDF_Document* document, CPDF_PageRenderCache* page_cache,
                                CPDF_Dictionary* page_resources) {
  document_ = document;
  page_cache_ = page_cache;
  page_resources_ = page_resources;
}

void CPDF_RenderContext::CreateForPage(CPDF_Page* page) {
  Create(page->GetDocument(), page->GetRenderCache(), page->GetPageResources());
}

CPDF_RenderContext::Layer* CPDF_RenderContext::AppendLayer(CPDF_PageObjectHolder* holder,
                                                           const CQZ_AffineMatrix* matrix) {
  Layer layer{holder, matrix ? *matrix : CQZ_AffineMatrix()};
  if (!layers_.Add(layer)) return nullptr;
  return &layers_[layers_.GetSize() - 1];
}

CPDF_DocRenderData* CPDF_RenderContext::GetDocRenderData() const {
  return document_ ? document_->GetRenderData() : nullptr;
}

void CPDF_RenderContext::Render(CQZ_OutputDevice* device, const CPDF_RenderOptions* options,
                                const CQZ_AffineMatrix* extra_matrix) {
  RenderLayers(device, nullptr, options, extra_matrix);
}

void CPDF_RenderContext::RenderLayers(CQZ_OutputDevice* device, const CPDF_PageObject* stop_object,
                                      const CPDF_RenderOptions* options,
                                      const CQZ_AffineMatrix* extra_matrix) {
  // The page cache gets the output's size in bytes, with bits per pixel rounded up to whole bytes:
  // 1000 x 800 at 24 bits gives 2,400,000. Widening the width first makes the whole product
  // 64-bit.
  if (page_cache_)
    page_cache_->FollowOutput(int64_t(device->GetWidth()) * device->GetHeight() *
                              ((device->GetBPP() + 7) / 8));
  for (int32_t i = 0; i < layers_.GetSize(); ++i) {
    const Layer& layer = layers_[i];
    device->SaveState();
    CQZ_AffineMatrix matrix = layer.matrix;
    if (extra_matrix) matrix.Concat(*extra_matrix);
    CPDF_RenderStatus pass;
    bool stopped = false;
    if (pass.Initialize(this, device, extra_matrix, stop_object, nullptr, nullptr, options,
                        layer.holder->GetTransparency())) {
      pass.RenderObjectList(layer.holder, matrix);
      stopped = pass.IsStopped();
    }
    device->RestoreState(false);
    // Tested only after RestoreState, so that a stop still leaves the device's saved states
    // balanced; later layers are then skipped.
    if (stopped) return;
  }
}

void CPDF_RenderContext::DrawObjectList(CQZ_OutputDevice* device, CPDF_PageObjectHolder* holder,
                                        const CQZ_AffineMatrix* matrix,
                                        const CPDF_RenderOptions* options) {
  AppendLayer(holder, matrix);
  Render(device, options, nullptr);
}

void CPDF_RenderContext::GetBackground(CQZ_Bitmap* bitmap, const CPDF_PageObject* stop_object,
                                       const CPDF_RenderOptions* options,
                                       const CQZ_AffineMatrix* matrix) {
  CQZ_BitmapDevice device;
  if (!device.Attach(bitmap)) return;
  device.FillRect(CQZ_RectI{0, 0, bitmap->GetWidth(), bitmap->GetHeight()}, 0xFFFFFFFF);
  RenderLayers(&device, stop_object, options, matrix);
}

void CPDF_ProgressiveRenderer::Start(CPDF_RenderContext* context, CQZ_OutputDevice* device,
                                     const CPDF_RenderOptions* options, IQZ_Pause* pause) {
  // Only Clear leads back to kReady, so a second Start without it fails, even after kDone.
  if (status_ != kReady || !context || !device) {
    status_ = kFailed;
    return;
  }
  context_ = context;
  device_ = device;
  options_ = options;
  status_ = kToBeContinued;
  layer_index_ = 0;
  position_ = last_tail_ = nullptr;
  Continue(pause);
}

void CPDF_ProgressiveRenderer::Clear() {
  // A live pass means that BeginLayer has also saved the device state, so both are ended together.
  if (pass_) {
    delete pass_;
    pass_ = nullptr;
    device_->RestoreState(false);
  }
  status_ = kReady;
}

void CPDF_ProgressiveRenderer::Continue(IQZ_Pause* pause) {
  if (status_ != kToBeContinued) return;
  while (layer_index_ < context_->CountLayers()) {
    const CPDF_RenderContext::Layer& layer = *context_->GetLayer(layer_index_);
    CPDF_PageObjectHolder* holder = layer.holder;
    if (!position_) {
      bool layer_done = false;
      if (!AdvanceToNewObjects(holder, pause, layer_done)) return;
      if (layer_done) {
        FinishLayer();
        continue;
      }
    }
    if (!pass_ && !BeginLayer(layer)) {
      FinishLayer();
      continue;
    }
    if (!DrawBatch(layer, pause)) return;
    // All objects parsed so far are drawn but the holder is still parsing: the pass stays alive,
    // and the next Continue looks for new objects.
    if (!position_ && holder->GetParseState() != PDF_CONTENT_PARSED) return;
    if (!position_) FinishLayer();
  }
  status_ = kDone;
}

// Looks for objects added behind last_tail_, the end of the stretch already handed out for
// drawing. With 40 drawn and 25 more parsed, position_ becomes the 41st and last_tail_ the 65th.
// Parsing goes on only when nothing new is waiting; a tail still unchanged once parsing is over
// means the layer is done.
bool CPDF_ProgressiveRenderer::AdvanceToNewObjects(CPDF_PageObjectHolder* holder, IQZ_Pause* pause,
                                                   bool& layer_done) {
  const CQZ_PtrList& list = holder->GetObjectList();
  if (list.GetTail() == last_tail_ && holder->GetParseState() != PDF_CONTENT_PARSED) {
    holder->ContinueParse(pause);
    if (holder->GetParseState() != PDF_CONTENT_PARSED) return false;
  }
  if (list.GetTail() == last_tail_) {
    layer_done = true;
    return true;
  }
  position_ = last_tail_ ? last_tail_->next : list.GetHead();
  last_tail_ = list.GetTail();
  return true;
}

bool CPDF_ProgressiveRenderer::BeginLayer(const CPDF_RenderContext::Layer& layer) {
  position_ = layer.holder->GetObjectList().GetHead();
  pass_ = new CPDF_RenderStatus;
  if (!pass_) return false;
  // A failure here comes before SaveState, so FinishLayer, finding no pass, restores nothing and
  // just moves to the next layer.
  if (!pass_->Initialize(context_, device_, nullptr, nullptr, nullptr, nullptr, options_,
                         layer.holder->GetTransparency())) {
    delete pass_;
    pass_ = nullptr;
    return false;
  }
  device_->SaveState();
  clip_box_ = PDF_ClipBoxInObjectSpace(device_, layer.matrix);
  return true;
}

bool CPDF_ProgressiveRenderer::DrawBatch(const CPDF_RenderContext::Layer& layer, IQZ_Pause* pause) {
  int32_t budget = PDF_PROGRESSIVE_BATCH;
  while (position_) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(position_);
    if (PDF_BoxMeetsClip(object->bbox, clip_box_)) {
      // An object that needs more time keeps position_ on it, so the next Continue resumes it with
      // the same pass.
      if (pass_->ContinueSingleObject(object, layer.matrix, pause)) return false;
      int32_t type = object->GetType();
      // A form or shading uses up the whole budget, so the pause object is asked right after it;
      // other drawn objects cost 1 of the 100, and those outside the clip box cost nothing.
      budget = type == PDF_PAGEOBJ_FORM || type == PDF_PAGEOBJ_SHADING ? 0 : budget - 1;
    }
    position_ = position_->next;
    if (budget > 0) continue;
    if (pause && pause->NeedToPauseNow()) return false;
    budget = PDF_PROGRESSIVE_BATCH;
  }
  return true;
}

void CPDF_ProgressiveRenderer::FinishLayer() {
  if (pass_) {
    delete pass_;
    pass_ = nullptr;
    device_->RestoreState(false);
  }
  position_ = last_tail_ = nullptr;
  ++layer_index_;
}
