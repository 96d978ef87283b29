// The built-in CMaps and CID-to-Unicode table of the Adobe-GB1 collection.
#include <iterator>

#include "pdf/cmap/cpdf_embeddedcmap.h"
#include "pdf/cpdf_modulemanager.h"

namespace {

#include "pdf_embeddedcmaps_gb1.inc"

// CIDs of the collection's first supplement.
constexpr int32_t kFirstSupplementCIDs = 7717;

void Register(int32_t table_count) {
  PDF_RegisterEmbeddedCMaps(PDF_CHARSET_GB1, kEmbeddedCMaps_GB1,
                            static_cast<int32_t>(std::size(kEmbeddedCMaps_GB1)), kCID2Unicode_GB1,
                            table_count);
}

}  // namespace

void CPDF_ModuleManager::LoadEmbeddedCMaps_GB1() {
  Register(static_cast<int32_t>(std::size(kCID2Unicode_GB1)));
}

void CPDF_ModuleManager::LoadEmbeddedCMaps_GB1Alt() { Register(kFirstSupplementCIDs); }
