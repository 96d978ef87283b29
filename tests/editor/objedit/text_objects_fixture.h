// Text objects of a small opened page for the text form, merge, edit and
// conversion tests: the page of text_page_fixture.h (F1 Helvetica and F2
// Courier with WinAnsi encoding, F3 Courier with a ToUnicode map).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/editor/objedit/text_page_fixture.h"

// Failures show byte strings as text.
inline void PrintTo(const CQZ_String8& text, std::ostream* out) {
  *out << '"' << std::string(text.c_str(), static_cast<size_t>(text.GetLength())) << '"';
}

namespace textedit_test {

class TextObjectsTest : public font_test::FontTest {
 protected:
  // The text objects of the content's page, in content order.
  std::vector<CPDF_TextObject*> Load(const std::string& content) {
    page_.reset(new textpage_test::TestPage(content, {}));
    std::vector<CPDF_TextObject*> texts;
    for (auto* node = Page().GetObjectList().GetHead(); node; node = node->next) {
      CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
      if (object->GetType() == PDF_PAGEOBJ_TEXT) texts.push_back(static_cast<CPDF_TextObject*>(object));
    }
    return texts;
  }
  CPDF_Page& Page() { return page_->page(); }
  void TearDown() override {
    page_.reset();
    font_test::FontTest::TearDown();
  }

  std::unique_ptr<textpage_test::TestPage> page_;
};

inline CPDF_Font* FontOf(const CPDF_TextObject* text) { return text->text_state->font; }

}  // namespace textedit_test
