// The image record's door to the page's cache of decoded pictures: it lives
// with the renderer, which owns that cache.
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "render/pdfrender/cpdf_pagerendercache.h"

void CPDF_Image::ResetCache(CPDF_Page* page, const CQZ_Bitmap* bitmap) {
  CPDF_PageRenderCache* cache = page ? page->GetRenderCache() : nullptr;
  if (cache && stream_) cache->ResetBitmap(stream_, bitmap);
}
