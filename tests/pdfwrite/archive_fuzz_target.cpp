// libFuzzer entry of the object archive reader (the private clipboard
// format, which any process may write): the input is pasted onto the empty
// page of a new document, page object after page object until the first
// damaged record.
#include <cstddef>
#include <cstdint>

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdfwrite/cpdf_objectarchive.h"
#include "tests/support/fuzz_engine.h"

namespace {

// Page objects pasted per input; real clipboards hold a selection.
constexpr int kObjectsPasted = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  test_support::StartFuzzEngine();
  CPDF_Document document(nullptr);
  document.CreateNewDoc();
  CPDF_DocumentResourceLoader loader(&document);
  CPDF_Page page;
  page.Load(&document, document.CreateNewPage(0), false, &loader);
  CPDF_ObjectArchiveReader reader(&page, data, int32_t(size));
  for (int i = 0; i < kObjectsPasted; ++i) {
    CPDF_PageObject* object = nullptr;
    if (!reader.ReadPageObject(object)) break;
    page.AppendObject(object);
  }
  return 0;
}
