// The per-page cache of decoded images, made and destroyed by the render
// module with its page.
#pragma once

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"

class CPDF_Page;

class CPDF_PageRenderCache : public CQZ_Allocated {
 public:
  explicit CPDF_PageRenderCache(CPDF_Page* page) : page_(page) {}
  CPDF_PageRenderCache(const CPDF_PageRenderCache&) = delete;
  CPDF_PageRenderCache& operator=(const CPDF_PageRenderCache&) = delete;

  CPDF_Page* GetPage() const { return page_; }
  int32_t CountEntries() const { return entries_.GetCount(); }

 private:
  CPDF_Page* page_;
  CQZ_PtrMap entries_;  // image stream -> decoded entry
};
