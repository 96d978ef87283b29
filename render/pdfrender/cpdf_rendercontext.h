// What is to be drawn: layers of page objects (a page, forms) each with the
// matrix to device space, and the document, resources and page cache they
// need; drawn all at once or, by the progressive renderer, step by step.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_rect.h"
#include "pdf/page/cpdf_pageobjectholder.h"

class CPDF_Dictionary;
class CPDF_DocRenderData;
class CPDF_Document;
class CPDF_Page;
class CPDF_PageObject;
class CPDF_PageRenderCache;
class CPDF_RenderStatus;
class CQZ_Bitmap;
class CQZ_OutputDevice;
class IQZ_Pause;
struct CPDF_RenderOptions;

class CPDF_RenderContext : public CQZ_Allocated {
 public:
  struct Layer {
    CPDF_PageObjectHolder* holder;  // not owned
    CQZ_AffineMatrix matrix;        // holder space to device space
  };

  CPDF_RenderContext() = default;
  CPDF_RenderContext(const CPDF_RenderContext&) = delete;
  CPDF_RenderContext& operator=(const CPDF_RenderContext&) = delete;

  // Any of the three may be null (loose object lists).
  void Create(CPDF_Document* document, CPDF_PageRenderCache* page_cache,
              CPDF_Dictionary* page_resources);
  void CreateForPage(CPDF_Page* page);
  // A null matrix is the identity. The holder must outlive the context's
  // use. Null when memory runs out.
  Layer* AppendLayer(CPDF_PageObjectHolder* holder, const CQZ_AffineMatrix* matrix);

  // Every layer in order, each inside its own saved device state, with the
  // extra matrix after each layer's. Defaults apply without options.
  void Render(CQZ_OutputDevice* device, const CPDF_RenderOptions* options,
              const CQZ_AffineMatrix* extra_matrix);
  void DrawObjectList(CQZ_OutputDevice* device, CPDF_PageObjectHolder* holder,
                      const CQZ_AffineMatrix* matrix, const CPDF_RenderOptions* options);
  // Opaque white, then everything of every layer drawn before the stop
  // object, with the matrix after each layer's.
  void GetBackground(CQZ_Bitmap* bitmap, const CPDF_PageObject* stop_object,
                     const CPDF_RenderOptions* options, const CQZ_AffineMatrix* matrix);

  CPDF_Document* GetDocument() const { return document_; }
  CPDF_Dictionary* GetPageResources() const { return page_resources_; }
  CPDF_PageRenderCache* GetPageCache() const { return page_cache_; }
  // The document's render data, null without a document or render module.
  CPDF_DocRenderData* GetDocRenderData() const;
  int32_t CountLayers() const { return layers_.GetSize(); }
  Layer* GetLayer(int32_t index) { return &layers_[index]; }

  // Whether an isolated form's content blends, remembered per form for the
  // context's life, so that a form drawn many times is looked through once.
  bool FindBlendsInside(const CPDF_PageObjectHolder* form, bool& blends) const;
  void KeepBlendsInside(const CPDF_PageObjectHolder* form, bool blends);

  // Render with a stop object: drawing ends for good at that object.
  void RenderLayers(CQZ_OutputDevice* device, const CPDF_PageObject* stop_object,
                    const CPDF_RenderOptions* options, const CQZ_AffineMatrix* extra_matrix);

 private:
  CPDF_Document* document_ = nullptr;
  CPDF_Dictionary* page_resources_ = nullptr;
  CPDF_PageRenderCache* page_cache_ = nullptr;
  CQZ_TypedArray<Layer> layers_;
  CQZ_PtrMap blends_inside_;  // form -> its answer, as kBlends or kBlendsNot
};

// Objects drawn between two questions to the pause object.
constexpr int32_t PDF_PROGRESSIVE_BATCH = 100;

class CPDF_ProgressiveRenderer : public CQZ_Allocated {
 public:
  enum Status : int32_t { kReady = 0, kToBeContinued = 1, kDone = 2, kFailed = 3 };

  CPDF_ProgressiveRenderer() = default;
  ~CPDF_ProgressiveRenderer() { Clear(); }
  CPDF_ProgressiveRenderer(const CPDF_ProgressiveRenderer&) = delete;
  CPDF_ProgressiveRenderer& operator=(const CPDF_ProgressiveRenderer&) = delete;

  // From kReady with a context and a device: starts and goes on until done
  // or paused. Otherwise kFailed and nothing drawn. The three stay the
  // caller's and must outlive the rendering.
  void Start(CPDF_RenderContext* context, CQZ_OutputDevice* device,
             const CPDF_RenderOptions* options, IQZ_Pause* pause);
  // Draws on until done (kDone) or until the pause object asks to stop.
  void Continue(IQZ_Pause* pause);
  // Ends a layer in progress (its device state restored); back to kReady.
  void Clear();
  int32_t GetStatus() const { return status_; }

 private:
  // False when the holder's objects are all drawn for now but its parsing
  // goes on (return to the caller).
  bool AdvanceToNewObjects(CPDF_PageObjectHolder* holder, IQZ_Pause* pause, bool& layer_done);
  bool BeginLayer(const CPDF_RenderContext::Layer& layer);
  // False when the caller must return (paused).
  bool DrawBatch(const CPDF_RenderContext::Layer& layer, IQZ_Pause* pause);
  void FinishLayer();

  int32_t status_ = kReady;
  CPDF_RenderContext* context_ = nullptr;
  CQZ_OutputDevice* device_ = nullptr;
  const CPDF_RenderOptions* options_ = nullptr;
  CPDF_RenderStatus* pass_ = nullptr;  // owned
  CQZ_RectF clip_box_;
  int32_t layer_index_ = 0;
  CPDF_PageObjectHolder::Position position_ = nullptr;
  CPDF_PageObjectHolder::Position last_tail_ = nullptr;
};
