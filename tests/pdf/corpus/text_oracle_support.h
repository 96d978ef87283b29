// Helpers of the tests that hold the text of our fonts against other
// readers' (pdftotext, mutool): running a program for its output, counting
// UTF-8 characters, a resource loader with the document's real fonts, the
// shown codes of a page and the engine set up with codecs and fonts.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_type3font.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/pdf/font/font_test_support.h"
#include "tests/pdf/page/content_test_support.h"

namespace text_oracle {

// What the program wrote to its standard output (its errors are dropped).
inline std::string RunProgram(const std::vector<std::string>& arguments) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], 1);
    close(ends[0]);
    freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(ends[1]);
  std::string output;
  char buffer[4096];
  ssize_t n;
  while ((n = read(ends[0], buffer, sizeof(buffer))) > 0) output.append(buffer, n);
  close(ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return output;
}

// Characters of UTF-8 text in order.
inline std::vector<char32_t> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> characters;
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) ch = ch << 6 | (text[i + k] & 0x3F);
    i += length;
    characters.push_back(ch);
  }
  return characters;
}

// pdftotext writes the Latin ligatures as their letters and drops white
// space from the counts.
inline void AddCharacter(char32_t ch, std::map<char32_t, int>& counts) {
  static const char* const kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  if (ch >= 0xFB00 && ch <= 0xFB06) {
    for (const char* letter = kLigatures[ch - 0xFB00]; *letter; ++letter) ++counts[*letter];
  } else if (ch > 0x20 && ch != 0xA0) {
    ++counts[ch];
  }
}

// Characters of UTF-8 text without white space, by count.
inline std::map<char32_t, int> CountUtf8(const std::string& text) {
  std::map<char32_t, int> counts;
  for (char32_t ch : DecodeUtf8(text)) {
    if (ch > 0x20 && ch != 0xA0 && ch != 0x0C) ++counts[ch];
  }
  return counts;
}

// How many of the expected characters the found ones hold, and how many
// were expected.
inline std::pair<long, long> MatchedCount(const std::map<char32_t, int>& expected,
                                          const std::map<char32_t, int>& found) {
  long total = 0;
  long matched = 0;
  for (const auto& [ch, count] : expected) {
    total += count;
    const auto it = found.find(ch);
    matched += it == found.end() ? 0 : std::min(count, it->second);
  }
  return {matched, total};
}

// The characters of a font's Unicode text of a code, surrogate pairs joined.
inline std::vector<char32_t> Characters(const CQZ_String16& unicode) {
  std::vector<char32_t> characters;
  for (int32_t k = 0; k < unicode.GetLength(); ++k) {
    char32_t ch = unicode[k];
    if (ch >= 0xD800 && ch < 0xDC00 && k + 1 < unicode.GetLength()) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (unicode[++k] - 0xDC00);
    }
    characters.push_back(ch);
  }
  return characters;
}

// Real fonts from the document's cache; everything else stands in.
class FontLoader : public content_test::StandInLoader {
 public:
  explicit FontLoader(CPDF_Document* document) : document_(document) {}
  CPDF_Font* LoadFont(CPDF_Dictionary* dict) override { return document_->LoadFont(dict); }
  CPDF_Font* GetStockFont(CQZ_String8View name) override {
    return CPDF_Font::GetStockFont(CQZ_String8(name));
  }
  void SetType3Resources(CPDF_Font* font, CPDF_Dictionary* resources) override {
    static_cast<CPDF_Type3Font*>(font)->SetPageResources(resources);
  }

 private:
  CPDF_Document* document_;
};

// Calls visit(font, code) for every shown code of the text objects, forms
// included, in content order; a visit that answers false stops the walk,
// which then answers false.
template <typename Visit>
bool ForEachShownCode(const CPDF_PageObjectHolder& holder, Visit&& visit) {
  for (CQZ_PtrList::Node* node = holder.GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() == PDF_PAGEOBJ_FORM) {
      const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
      if (form && !ForEachShownCode(*form, visit)) return false;
      continue;
    }
    if (object->GetType() != PDF_PAGEOBJ_TEXT) continue;
    const CPDF_TextStateData* state = object->text_state.GetObject();
    CPDF_Font* font = state ? state->font : nullptr;
    if (!font) continue;
    const auto* text = static_cast<const CPDF_TextObject*>(object);
    for (int32_t i = 0; i < text->CountItems(); ++i) {
      uint32_t code;
      float x, y;
      text->GetItemInfo(i, code, x, y);
      if (code != static_cast<uint32_t>(-1) && !visit(font, code)) return false;
    }
  }
  return true;
}

// The first page of a file parsed with the document's fonts.
struct FirstPage {
  explicit FirstPage(const std::string& path) {
    if (parser.StartParse(CQZ_String8(path.c_str())) != 0) return;
    CPDF_Document* document = parser.GetDocument();
    dict = document->GetPageCount() > 0 ? document->GetPage(0) : nullptr;
    if (!dict) return;
    loader.reset(new FontLoader(document));
    page.Load(document, dict, false, loader.get());
    page.ParseContent(nullptr);
  }
  CPDF_Parser parser;
  CPDF_Dictionary* dict = nullptr;
  std::unique_ptr<FontLoader> loader;
  CPDF_Page page;
};

// The engine root with codecs, the font globals and the built-in CMaps.
class TextOracleTest : public font_test::FontTest {
 protected:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    font_test::FontTest::SetUp();
    CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
    root->SetCodecRegistry(registry_);
    root->LoadEmbeddedCMaps_CNS1();
    root->LoadEmbeddedCMaps_GB1();
    root->LoadEmbeddedCMaps_Japan1();
    root->LoadEmbeddedCMaps_Korea1();
  }
  void TearDown() override {
    font_test::FontTest::TearDown();
    CQZ_CodecRegistry::Destroy(registry_);
  }
  CQZ_CodecRegistry* registry_ = nullptr;
};

}  // namespace text_oracle
