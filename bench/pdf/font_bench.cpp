// What text extraction and layout ask of fonts per character: widths of a
// simple font, the text of a string, the CID of a code in a built-in CMap,
// and reading a ToUnicode map.
#include <benchmark/benchmark.h>

#include <string>

#include "pdf/cmap/cpdf_cmap.h"
#include "pdf/cmap/cpdf_cmapmanager.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_fontglobals.h"
#include "pdf/font/cpdf_tounicodemap.h"

namespace {

// The engine root with its page module and the built-in Japanese CMaps.
void StartEngine() {
  if (CPDF_ModuleManager::Get()) return;
  CPDF_ModuleManager* manager = CPDF_ModuleManager::Create();
  manager->InitPageModule();
  manager->LoadEmbeddedCMaps_Japan1();
}

void BM_SimpleFontWidths(benchmark::State& state) {
  StartEngine();
  CPDF_Font* font = CPDF_Font::GetStockFont("Helvetica");
  for (auto _ : state) {
    int32_t total = 0;
    for (uint32_t code = 0; code < 256; ++code) total += font->GetCharWidthF(code);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_SimpleFontWidths);

void BM_DecodeString(benchmark::State& state) {
  StartEngine();
  CPDF_Font* font = CPDF_Font::GetStockFont("Times-Roman");
  std::string text;
  while (text.size() < 1024)
    text += "The quick brown fox jumps over the lazy dog. \x93\xE9\x80\x94 ";
  const CQZ_String8View bytes(text.data(), static_cast<int32_t>(text.size()));
  for (auto _ : state) benchmark::DoNotOptimize(font->DecodeString(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeString);

void BM_BuiltInCMapLookup(benchmark::State& state) {
  StartEngine();
  CPDF_CMap* cmap = PDF_GetCMapManager()->GetPredefinedCMap("90ms-RKSJ-H", false);
  for (auto _ : state) {
    uint32_t total = 0;
    for (uint32_t code = 0x8140; code < 0x9FFC; code += 7) total += cmap->CIDFromCharCode(code);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * ((0x9FFC - 0x8140) / 7));
}
BENCHMARK(BM_BuiltInCMapLookup);

void BM_ToUnicodeLoad(benchmark::State& state) {
  std::string text = "beginbfchar\n";
  for (int code = 5000; code > 0; --code) {
    char entry[32];
    snprintf(entry, sizeof(entry), "<%04X> <%04X>\n", code, 0x4E00 + code);
    text += entry;
  }
  text += "endbfchar\n";
  const CQZ_String8View view(text.data(), static_cast<int32_t>(text.size()));
  for (auto _ : state) {
    CPDF_ToUnicodeMap map;
    map.LoadText(view);
    benchmark::DoNotOptimize(map.Lookup(2500));
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_ToUnicodeLoad);

}  // namespace
