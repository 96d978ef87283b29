// Pages for the text extraction and finder tests: a one-page document made
// from content text with the fonts F1 (Helvetica), F2 (Courier, every glyph
// 600 wide) and F3 (Courier whose ToUnicode gives code 1 the two units "fi",
// code 2 a CJK character, codes A0-BA the Hebrew letters and C0-FF the
// Russian capitals and small letters, and whose code 65 has a glyph name
// without text), opened through the file parser with the document's real
// fonts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/objedit/ckwe_textfinder.h"
#include "editor/objedit/ckwe_textpage.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_textobject.h"
#include "tests/pdf/font/font_test_support.h"
#include "tests/pdfwrite/writer_test_support.h"

namespace textpage_test {

// An uncompressed stream object of the data with extra dictionary entries.
inline std::string StreamObject(const std::string& data, const std::string& entries = "") {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// A form XObject of the content, using the page's fonts.
inline std::string FormObject(const std::string& content) {
  return StreamObject(content,
                      "/Type /XObject /Subtype /Form /BBox [-1000 -1000 2000 2000] "
                      "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >>");
}

// UTF-8 of the text, for readable expectations.
inline std::string Utf8(const CQZ_String16& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | unit >> 6);
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | unit >> 12);
      out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

inline CQZ_String16 Wide(const std::u16string& text) {
  return CQZ_String16(text.c_str(), static_cast<int32_t>(text.size()));
}

// One opened page; form objects given are numbers 9 onwards and are named
// /X0, /X1 ... in the page's resources.
class TestPage {
 public:
  TestPage(const std::string& content, const std::vector<std::string>& forms) {
    std::string xobjects;
    for (size_t i = 0; i < forms.size(); ++i)
      xobjects += " /X" + std::to_string(i) + " " + std::to_string(9 + i) + " 0 R";
    const std::string to_unicode =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "1 begincodespacerange <00> <FF> endcodespacerange\n"
        "2 beginbfchar <01> <00660069> <02> <4E2D> endbfchar\n"
        "2 beginbfrange <A0> <BA> <05D0> <C0> <FF> <0410> endbfrange\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> /XObject <<" +
            xobjects + " >> >> >>",
        StreamObject(content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding << /Differences "
        "[1 /f_i /uni4E2D 65 /gA] >> /ToUnicode 8 0 R >>",
        StreamObject(to_unicode)};
    objects.insert(objects.end(), forms.begin(), forms.end());
    pdf_.reset(new writer_test::OpenedPdf(writer_test::BuildPdf(objects, "/Root 1 0 R")));
    CPDF_Document* document = pdf_->document();
    if (!document || document->GetPageCount() < 1) return;
    loader_.reset(new CPDF_DocumentResourceLoader(document));
    page_.Load(document, document->GetPage(0), false, loader_.get());
    page_.ParseContent(nullptr);
  }
  CPDF_Page& page() { return page_; }

 private:
  std::unique_ptr<writer_test::OpenedPdf> pdf_;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  CPDF_Page page_;
};

struct DeleteTextPage {
  void operator()(IKWE_TextPage* page) const { delete page; }
};
using TextPagePtr = std::unique_ptr<IKWE_TextPage, DeleteTextPage>;
struct DeleteFinder {
  void operator()(IKWE_TextFinder* finder) const { delete finder; }
};
using FinderPtr = std::unique_ptr<IKWE_TextFinder, DeleteFinder>;

class TextPageTest : public font_test::FontTest {
 protected:
  // The parsed text page of the content (and forms), kept with its page.
  IKWE_TextPage& Extract(const std::string& content, const std::vector<std::string>& forms = {}) {
    text_page_.reset();
    page_.reset(new TestPage(content, forms));
    text_page_.reset(KWE_CreateTextPage(&page_->page(), 1));
    EXPECT_EQ(text_page_->ParseText(), 1);
    return *text_page_;
  }
  std::string Text() { return Utf8(text_page_->GetText(0, -1)); }
  KWE_CharInfo Info(int32_t index) {
    KWE_CharInfo info;
    text_page_->GetCharInfo(index, info);
    return info;
  }
  void TearDown() override {
    text_page_.reset();
    page_.reset();
    font_test::FontTest::TearDown();
  }

  std::unique_ptr<TestPage> page_;
  TextPagePtr text_page_;
};

}  // namespace textpage_test
