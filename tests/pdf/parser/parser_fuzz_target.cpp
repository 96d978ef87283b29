// libFuzzer entry of the file parser: the input is a whole file, opened from
// memory (header, cross-reference chain or its rebuild, trailer, catalog),
// then browsed.
#include <cstddef>
#include <cstdint>

#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/ipdf_fileread.h"
#include "tests/pdf/fuzz_document.h"
#include "tests/support/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  test_support::StartFuzzEngine();
  CPDF_Parser parser;
  if (parser.StartParseFile(new CPDF_MemoryFileRead(data, uint32_t(size))) == PDF_PARSE_SUCCESS)
    pdf_fuzz::BrowseDocument(parser);
  return 0;
}
