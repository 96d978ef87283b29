// Helpers of the PDF engine tests: objects read from text, their text form,
// and a parser double that serves "n 0 obj ... endobj" sections of a text.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/parser/cpdf_lexer.h"
#include "pdf/parser/ipdf_fileread.h"
#include "pdf/parser/ipdf_parser.h"

namespace pdf_test {

struct ReleaseObject {
  void operator()(CPDF_Object* object) const {
    if (object) object->Release();
  }
};
using ObjectPtr = std::unique_ptr<CPDF_Object, ReleaseObject>;

// A lexer over a copy of the text.
class TextLexer {
 public:
  explicit TextLexer(std::string text, uint32_t header_offset = 0)
      : text_(std::move(text)),
        file_(new CPDF_MemoryFileRead(reinterpret_cast<const uint8_t*>(text_.data()),
                                      static_cast<uint32_t>(text_.size()))) {
    lexer_.Attach(file_, header_offset);
  }
  ~TextLexer() { file_->Release(); }
  CPDF_Lexer& operator*() { return lexer_; }
  CPDF_Lexer* operator->() { return &lexer_; }

 private:
  std::string text_;
  CPDF_MemoryFileRead* file_;
  CPDF_Lexer lexer_;
};

// The first object of the text.
inline ObjectPtr Parse(const std::string& text, CPDF_ObjectStore* store = nullptr) {
  TextLexer lexer(text);
  return ObjectPtr(lexer->ReadObject(store, 0, 0, nullptr));
}

std::string Serialized(const CPDF_Object* object);
std::string ToStd(const CQZ_String8& bytes);
std::u16string ToStd(const CQZ_String16& text);

// Serves the objects of a text made of "n 0 obj ... endobj" sections, as the
// file parser does, and counts the objects it builds.
class TextParser : public IPDF_Parser {
 public:
  explicit TextParser(std::string text);
  ~TextParser();

  uint32_t GetRootObjNum() override { return 0; }
  uint32_t GetInfoObjNum() override { return 0; }
  CPDF_Object* ParseIndirectObject(CPDF_ObjectStore* store, uint32_t objnum,
                                   const CPDF_ReadOptions* options) override;
  uint32_t GetLastObjNum() override { return last_objnum_; }
  CPDF_Array* GetIDArray() override { return nullptr; }
  CPDF_Dictionary* GetEncryptDict() override { return nullptr; }
  uint32_t GetPermissions() override { return 0xFFFFFFFF; }
  bool IsOwner() override { return true; }
  bool IsFormStream(uint32_t, bool& is_form) override {
    is_form = false;
    return false;
  }
  void SetObjectFree(uint32_t objnum) override { offsets_.erase(objnum); }

  int built() const { return built_; }
  CPDF_Lexer& lexer() { return *lexer_; }

 private:
  TextLexer lexer_;
  std::map<uint32_t, uint32_t> offsets_;
  uint32_t last_objnum_ = 0;
  int built_ = 0;
};

}  // namespace pdf_test
