// Helpers of the CMap tests: the engine root with the font globals and the
// flate codec, the built-in lists registered, and the Adobe resources read
// by an independent script as oracle.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "codec/cqz_codecregistry.h"
#include "pdf/cmap/cpdf_cmapmanager.h"
#include "tests/pdf/font/font_test_support.h"

namespace cmap_test {

constexpr const char* kPopplerData = "/usr/share/poppler";

inline std::string SourceDir() {
  const char* dir = std::getenv("PW_SOURCE_DIR");
  return dir ? dir : ".";
}

// code -> CID of a poppler CMap with the CMaps it uses beneath it; every
// step-th of its codes.
inline std::map<uint32_t, uint32_t> AdobeMappings(const std::string& charset,
                                                  const std::string& name, int step = 1) {
  const std::string output = test_support::RunSystemPython(
      "import sys\nsys.path.insert(0, '" + SourceDir() + "/tools/cmap')\nimport cmap_reader\n" +
          R"(
charset, name, step = sys.argv[1].split(':')
chain = []
while name:
    cmap = cmap_reader.read_cmap(cmap_reader.cmap_path(')" +
          kPopplerData + R"(', charset, name))
    chain.insert(0, cmap)
    name = cmap.usecmap
codes = {}
for cmap in chain:
    for first, last, cid in cmap_reader.code_runs(cmap):
        for code in range(first, last + 1):
            codes[code] = cid + code - first
for code in sorted(codes)[::int(step)]:
    print(code, codes[code])
)",
      charset + ":" + name + ":" + std::to_string(step));
  std::map<uint32_t, uint32_t> mappings;
  std::istringstream in(output);
  uint32_t code, cid;
  while (in >> code >> cid) mappings[code] = cid;
  return mappings;
}

// The engine root with the font globals and the codec registry; the
// built-in lists registered unless a test asks not to.
class CMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager* manager = CPDF_ModuleManager::Create();
    manager->SetCodecRegistry(registry_);
    manager->InitPageModule();
    if (RegisterBuiltins()) {
      manager->LoadEmbeddedCMaps_CNS1();
      manager->LoadEmbeddedCMaps_GB1Alt();
      manager->LoadEmbeddedCMaps_GB1();
      manager->LoadEmbeddedCMaps_Japan1Alt();
      manager->LoadEmbeddedCMaps_Japan1();
      manager->LoadEmbeddedCMaps_Korea1();
    }
  }
  void TearDown() override {
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
  }
  virtual bool RegisterBuiltins() const { return true; }

  CPDF_FontGlobals* Globals() {
    return CPDF_ModuleManager::Get()->GetPageModule()->GetFontGlobals();
  }
  CPDF_CMapManager* Manager() { return Globals()->GetCMapManager(); }

  CQZ_CodecRegistry* registry_ = nullptr;
};

}  // namespace cmap_test
