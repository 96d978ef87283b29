// libFuzzer entry of the security handlers' password paths: the first byte
// is the password's length, the password follows, then a whole file (an
// encrypted one in the seeds), opened with that password and browsed so
// that strings and streams are decrypted.
#include <cstddef>
#include <cstdint>

#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/ipdf_fileread.h"
#include "tests/pdf/fuzz_document.h"
#include "tests/support/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > UINT32_MAX) return 0;
  const size_t password_size = data[0];
  if (size < 1 + password_size) return 0;
  test_support::StartFuzzEngine();
  CPDF_Parser parser;
  parser.SetPassword(CQZ_String8(data + 1, int32_t(password_size)));
  const uint8_t* file = data + 1 + password_size;
  const uint32_t file_size = uint32_t(size - 1 - password_size);
  if (parser.StartParseFile(new CPDF_MemoryFileRead(file, file_size)) == PDF_PARSE_SUCCESS)
    pdf_fuzz::BrowseDocument(parser);
  return 0;
}
