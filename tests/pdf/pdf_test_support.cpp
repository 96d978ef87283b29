/*
 * Turns engine strings and objects into standard strings for comparison, and serves indirect
 * objects out of plain text. The text parser scans for headers once, when it is built, and later
 * requests seek to the stored offsets in its lexer.
 */
#include "tests/pdf/pdf_test_support.h"

#include <cctype>
#include <cstdlib>

#include "base/cqz_textbuilder.h"
#include "pdf/parser/pdf_syntax.h"

namespace pdf_test {

std::string ToStd(const CQZ_String8& bytes) {
  return std::string(bytes.c_str(), static_cast<size_t>(bytes.GetLength()));
}

std::u16string ToStd(const CQZ_String16& text) {
  return std::u16string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

std::string Serialized(const CPDF_Object* object) {
  CQZ_TextBuilder text;
  PDF_SerializeObject(text, object);
  return ToStd(text.GetByteString());
}

// Headers are found as "n 0 obj" after whitespace (or at the start); the
// first occurrence of a number wins.
TextParser::TextParser(std::string text) : lexer_(text) {
  // Only generation 0 is matched. From the match the scan walks back over the digits, so "14 0
  // obj" gives 14 and not 4.
  static const std::string kHeader = " 0 obj";
  for (size_t at = text.find(kHeader); at != std::string::npos; at = text.find(kHeader, at + 1)) {
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    if (start == at || (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1]))))
      continue;
    uint32_t objnum = static_cast<uint32_t>(std::strtoul(text.c_str() + start, nullptr, 10));
    offsets_.emplace(objnum, static_cast<uint32_t>(start));
    if (objnum > last_objnum_) last_objnum_ = objnum;
  }
}

TextParser::~TextParser() = default;

CPDF_Object* TextParser::ParseIndirectObject(CPDF_ObjectStore* store, uint32_t objnum,
                                             const CPDF_ReadOptions* options) {
  auto found = offsets_.find(objnum);
  if (found == offsets_.end()) return nullptr;
  // Reading one object can ask for another, so the position is put back afterwards.
  uint32_t saved = lexer_->GetPosition();
  lexer_->SetPosition(found->second);
  // Skips the number, the generation and "obj".
  lexer_->ReadWord();
  lexer_->ReadWord();
  lexer_->ReadWord();
  CPDF_Object* object = lexer_->ReadObject(store, objnum, 0, options);
  lexer_->SetPosition(saved);
  // Reads that ask for the type alone are not counted.
  if (!(options && (options->flags & PDF_READ_TYPE_ONLY)) && object) ++built_;
  return object;
}

}  // namespace pdf_test
