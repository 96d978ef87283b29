// libFuzzer entry of the lexer and object reader: the input is read object
// after object, as the parser reads them at cross-reference offsets and in
// object streams, references made in a store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/object/cpdf_objectstore.h"
#include "tests/pdf/pdf_test_support.h"

namespace {

// Objects read per input.
constexpr int kMaxObjects = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  pdf_test::TextLexer lexer(std::string(reinterpret_cast<const char*>(data), size));
  CPDF_ObjectStore store(nullptr);
  for (int i = 0; i < kMaxObjects; ++i) {
    const uint32_t before = lexer->GetPosition();
    CPDF_Object* object = lexer->ReadObject(&store, 0, 0, nullptr);
    if (object) object->Release();
    if (lexer->GetPosition() <= before) break;
  }
  return 0;
}
