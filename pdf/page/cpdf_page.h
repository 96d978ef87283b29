// A page of a document: its content as page objects, its boxes, rotation
// and the matrices that place it on a device.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_keyeddatalist.h"
#include "base/cqz_lock.h"
#include "pdf/page/cpdf_pageobjectholder.h"

class CPDF_Object;
class CPDF_PageRenderCache;
struct CPDF_ParseOptions;

// Parent levels GetPageAttr climbs for an inherited attribute: page trees
// are a handful of levels deep; a longer chain is a loop.
constexpr int32_t PDF_MAX_PAGE_ATTR_DEPTH = 64;

class CPDF_Page : public CPDF_PageObjectHolder {
 public:
  CPDF_Page();
  ~CPDF_Page() override;

  // A null dictionary gives an empty 100 x 100 page. The loader stays the
  // caller's and must outlive the page's parsing.
  void Load(CPDF_Document* document, CPDF_Dictionary* page_dict, bool create_render_cache,
            IPDF_ResourceLoader* loader = nullptr);
  // The key's value in the page dictionary or the nearest Parent holding it.
  CPDF_Object* GetPageAttr(CQZ_String8View key) const;

  void StartParse(const CPDF_ParseOptions* options);
  // The whole content at once.
  void ParseContent(const CPDF_ParseOptions* options);

  float GetPageWidth() const { return page_width_; }
  float GetPageHeight() const { return page_height_; }
  int32_t GetRotation() const { return rotation_; }
  const CQZ_AffineMatrix& GetPageMatrix() const { return page_matrix_; }
  // Page space onto the device rectangle (y downward), turned by rotation
  // quarter turns. A page without area maps every point to the rectangle's
  // corner, so it renders as nothing.
  CQZ_AffineMatrix GetDisplayMatrix(int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t rotation) const;

  CQZ_KeyedDataList* GetAttachedData() { return &attached_data_; }
  // Held by threads that use the page besides its owner (the print worker).
  CQZ_Lock* GetLock() { return &lock_; }
  CPDF_PageRenderCache* GetRenderCache() const { return render_cache_; }

 private:
  CQZ_KeyedDataList attached_data_;
  CQZ_Lock lock_;
  float page_width_ = 0;
  float page_height_ = 0;
  int32_t rotation_ = 0;
  CQZ_AffineMatrix page_matrix_;
  CPDF_PageRenderCache* render_cache_ = nullptr;
};
