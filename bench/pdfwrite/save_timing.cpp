// A full save of the corpus's largest files by our writer against
// "qpdf in.pdf out.pdf" on the same files: best wall time of three runs and
// peak resident memory, each run a fresh process; and our save after every
// page's content has been regenerated from its page objects.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/corpus_files.h"
#include "bench/support/process_timing.h"
#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdfwrite/cpdf_contentgenerator.h"
#include "pdfwrite/cpdf_filewriter.h"

namespace {

constexpr int kLargestFiles = 5;
constexpr int kRuns = 3;
const char kOutput[] = "/tmp/pw_save_timing_out.pdf";

void RegenerateAllPages(CPDF_Document* document) {
  CPDF_DocumentResourceLoader loader(document);
  CPDF_ParseOptions options;
  for (int index = 0; index < document->GetPageCount(); ++index) {
    CPDF_Dictionary* dict = document->GetPage(index);
    if (!dict) continue;
    CPDF_Page page;
    page.Load(document, dict, false, &loader);
    page.ParseContent(&options);
    CPDF_ContentGenerator(&page).GenerateContent();
  }
}

// The child: open, optionally regenerate, save in full; the exit status
// tells success.
int Save(const char* path, bool regenerate) {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  CPDF_ModuleManager::Create()->SetCodecRegistry(registry);
  if (regenerate) CPDF_ModuleManager::Get()->InitPageModule();
  int result = 0;
  {
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(path)) == PDF_PARSE_SUCCESS) {
      if (regenerate) RegenerateAllPages(parser.GetDocument());
      CPDF_FileWriter writer(parser.GetDocument());
      result = writer.WriteToFile(CQZ_String8(kOutput), 0);
    }
  }
  CPDF_ModuleManager::Destroy();
  CQZ_CodecRegistry::Destroy(registry);
  return result == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--save") == 0) return Save(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--regenerate") == 0) return Save(argv[2], true);
  std::vector<std::string> files = bench_support::CorpusFilesBySize(PW_CORPUS_DIR);
  if (files.size() > kLargestFiles) files.resize(kLargestFiles);
  std::printf("%-44s %9s %9s %7s %9s %9s %12s %9s\n", "file", "ours s", "qpdf s", "q/ours",
              "ours KB", "qpdf KB", "regen+save s", "regen KB");
  for (const std::string& path : files) {
    bench_support::Measure ours = bench_support::RunProcess({"self", "--save", path}, kRuns);
    bench_support::Measure qpdf = bench_support::RunProcess({"qpdf", path, kOutput}, kRuns);
    bench_support::Measure regenerated =
        bench_support::RunProcess({"self", "--regenerate", path}, kRuns);
    std::string name = path.substr(path.rfind('/') + 1);
    std::printf("%-44.44s %9.4f %9.4f %7.2f %9ld %9ld %12.4f %9ld%s%s\n", name.c_str(),
                ours.seconds, qpdf.seconds, qpdf.seconds / ours.seconds, ours.peak_kb,
                qpdf.peak_kb, regenerated.seconds, regenerated.peak_kb,
                ours.status == 0 ? "" : "  (save failed)",
                regenerated.status == 0 ? "" : "  (regeneration failed)");
  }
  std::remove(kOutput);
  return 0;
}
