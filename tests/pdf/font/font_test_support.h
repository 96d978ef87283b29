// Helpers of the PDF font tests: the engine root with its page module (which
// holds the font globals), substitute faces from the Liberation folder, font
// dictionaries from text with embedded programs, and fonttools as oracle.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_fontglobals.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_winfontmapper.h"
#include "support/python_oracle.h"
#include "tests/pdf/pdf_test_support.h"

namespace font_test {

constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation";
constexpr const char* kLiberationSans =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr const char* kNimbusSansType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a fonttools snippet that gets the font path as FONT.
inline std::string RunFontTools(const std::string& path, const std::string& snippet) {
  return test_support::RunSystemPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nFONT = sys.argv[1]\n" + snippet, path);
}

// The engine root with the font globals, and substitutes from the
// Liberation faces only, so that the mapper's choices do not depend on the
// machine.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPDF_ModuleManager::Create()->InitPageModule();
    QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &lookup_));
  }
  void TearDown() override {
    CPDF_ModuleManager::Destroy();
    QZ_DestroyFontMgr();
  }

  CQZ_FontFolderLookup lookup_{CQZ_String8(kLiberationFolder)};
};

// A font with the dictionary it was made of, which the font only borrows
// (the font goes first).
struct LoadedFont {
  pdf_test::ObjectPtr dict;
  std::unique_ptr<CPDF_Font> font;
  CPDF_Font* operator->() const { return font.get(); }
};

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A direct stream of the bytes, owned by the caller.
inline CPDF_Stream* NewStream(const std::vector<uint8_t>& bytes) {
  uint8_t* data = static_cast<uint8_t*>(QZ_Alloc(bytes.size() ? bytes.size() : 1));
  if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  dict->SetAtInteger("Length", static_cast<int>(bytes.size()));
  return new CPDF_Stream(data, static_cast<uint32_t>(bytes.size()), dict);
}

// A font of the dictionary text; a program given is embedded under key in
// the FontDescriptor (made when the text has none).
inline LoadedFont MakeFont(const std::string& dict_text, const std::vector<uint8_t>& program = {},
                           const char* key = "FontFile2") {
  LoadedFont loaded{pdf_test::Parse(dict_text), nullptr};
  CPDF_Dictionary* dict = loaded.dict ? loaded.dict->GetDict() : nullptr;
  if (dict && !program.empty()) {
    CPDF_Dictionary* descriptor = dict->GetDict("FontDescriptor");
    if (!descriptor) {
      descriptor = new CPDF_Dictionary;
      dict->SetAt("FontDescriptor", descriptor);
    }
    descriptor->SetAt(key, NewStream(program));
  }
  loaded.font.reset(CPDF_Font::CreateFontFromDict(nullptr, dict));
  return loaded;
}

// A Type0 font of the Encoding and the descendant's entries; a program
// given is embedded into the descendant as FontFile2.
inline LoadedFont MakeType0Font(const std::string& encoding, const std::string& descendant,
                                const std::vector<uint8_t>& program = {}) {
  LoadedFont font = MakeFont("<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding " + encoding +
                             " /DescendantFonts [<< /Type /Font " + descendant + " >>] >>");
  if (!program.empty() && font.dict) {
    CPDF_Dictionary* child = font.dict->GetDict()->GetArray("DescendantFonts")->GetDict(0);
    CPDF_Dictionary* descriptor = new CPDF_Dictionary;
    descriptor->SetAt("FontFile2", NewStream(program));
    child->SetAt("FontDescriptor", descriptor);
    font.font.reset(CPDF_Font::CreateFontFromDict(nullptr, font.dict->GetDict()));
  }
  return font;
}

}  // namespace font_test
