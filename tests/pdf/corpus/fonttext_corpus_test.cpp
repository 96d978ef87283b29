// The text of real pages through our fonts against poppler's pdftotext: for
// sampled first pages whose fonts are all simple (Type1 or TrueType), the
// characters of every shown code (its Unicode through ToUnicode, the
// encoding and the glyph names) must be the characters pdftotext extracts,
// counted without order and white space.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_type3font.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/pdf/font/font_test_support.h"
#include "tests/pdf/page/content_test_support.h"

namespace {

// Files sampled and the share of pdftotext's characters ours must find,
// over the whole sample (single pages differ where pdftotext drops text
// outside the page or joins accents).
constexpr size_t kSampledFiles = 240;
constexpr double kMatchedShare = 0.99;

std::string RunProgram(const std::vector<std::string>& arguments) {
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

// Characters of UTF-8 text without white space, by count.
std::map<char32_t, int> CountUtf8(const std::string& text) {
  std::map<char32_t, int> counts;
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) ch = ch << 6 | (text[i + k] & 0x3F);
    i += length;
    if (ch > 0x20 && ch != 0xA0 && ch != 0x0C) ++counts[ch];
  }
  return counts;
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

// pdftotext writes the Latin ligatures as their letters.
void AddCharacter(char32_t ch, std::map<char32_t, int>& counts) {
  static const char* const kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  if (ch >= 0xFB00 && ch <= 0xFB06) {
    for (const char* letter = kLigatures[ch - 0xFB00]; *letter; ++letter) ++counts[*letter];
  } else if (ch > 0x20 && ch != 0xA0) {
    ++counts[ch];
  }
}

// Our characters of the objects, forms included; false when a font is not
// a simple one.
bool CollectText(const CPDF_PageObjectHolder& holder, std::map<char32_t, int>& counts) {
  for (CQZ_PtrList::Node* node = holder.GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() == PDF_PAGEOBJ_FORM) {
      const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
      if (form && !CollectText(*form, counts)) return false;
      continue;
    }
    if (object->GetType() != PDF_PAGEOBJ_TEXT) continue;
    const CPDF_TextStateData* state = object->text_state.GetObject();
    CPDF_Font* font = state ? state->font : nullptr;
    if (!font) continue;
    if (font->IsType3Font() || font->IsCIDFont()) return false;
    const auto* text = static_cast<const CPDF_TextObject*>(object);
    for (int32_t i = 0; i < text->CountItems(); ++i) {
      uint32_t code;
      float x, y;
      text->GetItemInfo(i, code, x, y);
      if (code == static_cast<uint32_t>(-1)) continue;
      const CQZ_String16 unicode = font->UnicodeFromCharCode(code);
      for (int32_t k = 0; k < unicode.GetLength(); ++k) {
        char32_t ch = unicode[k];
        if (ch >= 0xD800 && ch < 0xDC00 && k + 1 < unicode.GetLength()) {
          ch = 0x10000 + ((ch - 0xD800) << 10) + (unicode[++k] - 0xDC00);
        }
        AddCharacter(ch, counts);
      }
    }
  }
  return true;
}

std::vector<std::string> SampledFiles(const std::string& corpus) {
  std::vector<std::string> files;
  std::ifstream manifest(corpus + "/manifest.tsv");
  std::string line;
  std::getline(manifest, line);
  std::vector<std::string> all;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string file, qpdf_pages, mutool_pages, check, encryption;
    fields >> file >> qpdf_pages >> mutool_pages >> check >> encryption;
    if (encryption == "no" && check == "0" && qpdf_pages != "-") all.push_back(file);
  }
  const size_t step = std::max<size_t>(1, all.size() / kSampledFiles);
  for (size_t i = 0; i < all.size() && files.size() < kSampledFiles; i += step) {
    files.push_back(all[i]);
  }
  return files;
}

class FontTextCorpus : public font_test::FontTest {
 protected:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    font_test::FontTest::SetUp();
    CPDF_ModuleManager::Get()->SetCodecRegistry(registry_);
  }
  void TearDown() override {
    font_test::FontTest::TearDown();
    CQZ_CodecRegistry::Destroy(registry_);
  }
  CQZ_CodecRegistry* registry_ = nullptr;
};

TEST_F(FontTextCorpus, FirstPagesMatchPdftotext) {
  const char* corpus = std::getenv("PW_CORPUS_DIR");
  if (!corpus) GTEST_SKIP() << "PW_CORPUS_DIR is not set";
  long expected_total = 0;
  long matched_total = 0;
  int pages = 0;
  for (const std::string& file : SampledFiles(corpus)) {
    const std::string path = std::string(corpus) + "/pdf/" + file;
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(path.c_str())) != 0) continue;
    CPDF_Document* document = parser.GetDocument();
    CPDF_Dictionary* dict = document->GetPageCount() > 0 ? document->GetPage(0) : nullptr;
    // pdftotext also extracts the text of annotation appearances.
    if (!dict || dict->KeyExist("Annots")) continue;
    FontLoader loader(document);
    CPDF_Page page;
    page.Load(document, dict, false, &loader);
    page.ParseContent(nullptr);
    std::map<char32_t, int> ours;
    if (!CollectText(page, ours) || ours.empty()) continue;
    const std::map<char32_t, int> theirs =
        CountUtf8(RunProgram({"pdftotext", "-f", "1", "-l", "1", "-enc", "UTF-8", path, "-"}));
    long expected = 0;
    long matched = 0;
    for (const auto& [ch, count] : theirs) {
      expected += count;
      const auto found = ours.find(ch);
      matched += found == ours.end() ? 0 : std::min(count, found->second);
    }
    if (expected == 0) continue;
    ++pages;
    expected_total += expected;
    matched_total += matched;
    if (matched < expected * kMatchedShare) {
      std::printf("  %s: %ld of %ld characters\n", file.c_str(), matched, expected);
    }
  }
  std::printf("font text corpus: %d pages, %ld of %ld characters found\n", pages, matched_total,
              expected_total);
  EXPECT_GT(pages, 20);
  EXPECT_GE(matched_total, expected_total * kMatchedShare);
}

}  // namespace
