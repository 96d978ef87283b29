// Helpers of the resource tests: objects written as "n 0 obj" sections
// (streams get their Length), served from a store or a document over the
// text, and an engine root with the codec registry and the page module.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"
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

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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

// A document over a text of indirect objects, with its resource cache.
class Document {
 public:
  explicit Document(const std::string& text) : parser_(text), document_(&parser_) {}
  CPDF_Object* Get(uint32_t number) { return document_.GetStore()->GetIndirectObject(number); }
  CPDF_Document* operator->() { return &document_; }
  CPDF_Document* get() { return &document_; }

 private:
  pdf_test::TextParser parser_;
  CPDF_Document document_;
};

// The engine root with the codecs and the page module for each test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
    root->SetCodecRegistry(registry_);
    root->InitPageModule();
  }
  void TearDown() override {
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
  }

 private:
  CQZ_CodecRegistry* registry_ = nullptr;
};

}  // namespace resource_test
