// The built-in CMaps and CID-to-Unicode table of the Adobe-CNS1 collection.
#include <iterator>

#include "pdf/cmap/cpdf_embeddedcmap.h"
#include "pdf/cpdf_modulemanager.h"

namespace {

#include "pdf_embeddedcmaps_cns1.inc"

void Register(int32_t table_count) {
  PDF_RegisterEmbeddedCMaps(PDF_CHARSET_CNS1, kEmbeddedCMaps_CNS1,
                            static_cast<int32_t>(std::size(kEmbeddedCMaps_CNS1)), kCID2Unicode_CNS1,
                            table_count);
}

}  // namespace

void CPDF_ModuleManager::LoadEmbeddedCMaps_CNS1() {
  Register(static_cast<int32_t>(std::size(kCID2Unicode_CNS1)));
}
