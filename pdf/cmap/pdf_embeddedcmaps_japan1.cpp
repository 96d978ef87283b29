// The built-in CMaps and CID-to-Unicode table of the Adobe-Japan1 collection.
#include <iterator>

#include "pdf/cmap/cpdf_embeddedcmap.h"
#include "pdf/cpdf_modulemanager.h"

namespace {

#include "pdf_embeddedcmaps_japan1.inc"

// CIDs of the collection's first supplement.
constexpr int32_t kFirstSupplementCIDs = 8284;

void Register(int32_t table_count) {
  PDF_RegisterEmbeddedCMaps(PDF_CHARSET_JAPAN1, kEmbeddedCMaps_Japan1,
                            static_cast<int32_t>(std::size(kEmbeddedCMaps_Japan1)),
                            kCID2Unicode_Japan1, table_count);
}

}  // namespace

void CPDF_ModuleManager::LoadEmbeddedCMaps_Japan1() {
  Register(static_cast<int32_t>(std::size(kCID2Unicode_Japan1)));
}

void CPDF_ModuleManager::LoadEmbeddedCMaps_Japan1Alt() { Register(kFirstSupplementCIDs); }
