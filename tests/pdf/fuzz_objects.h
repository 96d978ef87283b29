// Inputs of the fuzz targets over single objects: a text of "n 0 obj ...
// endobj" sections (object 1 is the one under test, the others what it
// refers to), served to a document as the file parser serves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/page/cpdf_document.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/support/fuzz_engine.h"

namespace pdf_fuzz {

class ObjectsDocument {
 public:
  ObjectsDocument(const uint8_t* data, size_t size)
      : parser_((test_support::StartFuzzEngine(),
                 std::string(reinterpret_cast<const char*>(data), size))),
        document_(&parser_) {}
  CPDF_Document* get() { return &document_; }
  CPDF_Object* Get(uint32_t objnum) { return document_.GetStore()->GetIndirectObject(objnum); }

 private:
  pdf_test::TextParser parser_;
  CPDF_Document document_;
};

}  // namespace pdf_fuzz
