// The built-in CMaps and CID-to-Unicode table of the Adobe-Korea1 collection.
#include <iterator>

#include "pdf/cmap/cpdf_embeddedcmap.h"
#include "pdf/cpdf_modulemanager.h"

namespace {

#include "pdf_embeddedcmaps_korea1.inc"

// Only a pointer to the CID table is passed, so table_count tells the receiver where it ends and
// must not exceed the size of kCID2Unicode_Korea1.
void Register(int32_t table_count) {
  PDF_RegisterEmbeddedCMaps(PDF_CHARSET_KOREA1, kEmbeddedCMaps_Korea1,
                            static_cast<int32_t>(std::size(kEmbeddedCMaps_Korea1)),
                            kCID2Unicode_Korea1, table_count);
}

}  // namespace

void CPDF_ModuleManager::LoadEmbeddedCMaps_Korea1() {
  Register(static_cast<int32_t>(std::size(kCID2Unicode_Korea1)));
}
