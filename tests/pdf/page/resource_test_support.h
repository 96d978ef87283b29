// Helpers of the resource tests: objects written as "n 0 obj" sections
// (streams get their Length), served from a store over the text.
#pragma once

#include <memory>
#include <string>

#include "pdf/object/cpdf_objectstore.h"
#include "tests/pdf/pdf_test_support.h"

namespace resource_test {

// "n 0 obj << dict /Length size >> stream ... endstream endobj".
inline std::string StreamObject(int number, const std::string& dict, const std::string& data) {
  return std::to_string(number) + " 0 obj <<" + dict + " /Length " + std::to_string(data.size()) +
         ">>stream\n" + data + "\nendstream endobj\n";
}

inline std::string Object(int number, const std::string& body) {
  return std::to_string(number) + " 0 obj " + body + " endobj\n";
}

// A store over a text of indirect objects.
class Objects {
 public:
  explicit Objects(const std::string& text) : parser_(text), store_(&parser_) {}
  CPDF_Object* Get(uint32_t number) { return store_.GetIndirectObject(number); }
  CPDF_ObjectStore* store() { return &store_; }

 private:
  pdf_test::TextParser parser_;
  CPDF_ObjectStore store_;
};

}  // namespace resource_test
