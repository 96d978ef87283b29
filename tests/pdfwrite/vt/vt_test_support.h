// A fixed-width font provider and text dumps for the variable-text tests.
#pragma once

#include <string>

#include "pdfwrite/vt/cpdf_variabletext.h"
#include "pdfwrite/vt/ipdf_variabletextprovider.h"

// Every character is 500/1000 wide except 'W' (3000/1000); ascent 800,
// descent -200. Letters form unbreakable words when letter_words is set.
class FixedWidthProvider : public IPDF_VariableTextProvider {
 public:
  explicit FixedWidthProvider(bool letter_words = false) : letter_words_(letter_words) {}
  int32_t GetCharWidth(int32_t, uint16_t character, int32_t) override {
    return character == 'W' ? 3000 : 500;
  }
  int32_t GetTypeAscent(int32_t) override { return 800; }
  int32_t GetTypeDescent(int32_t) override { return -200; }
  int32_t GetCharFontIndex(uint16_t, int32_t, int32_t preferred) override {
    return preferred < 0 ? 0 : preferred;
  }
  int32_t IsWordChar(uint16_t c) override {
    return letter_words_ && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  }
  int32_t GetDefaultFontIndex() override { return 0; }

 private:
  bool letter_words_;
};

inline CQZ_String16 Text16(const std::string& text) {
  std::u16string units;
  for (char c : text) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  return CQZ_String16(units.data(), static_cast<int32_t>(units.size()));
}

// The stored text, sections joined by '\n'.
inline std::string DumpText(const CPDF_VariableText& vt) {
  std::string out;
  for (int32_t s = 0; s < vt.GetSectionCount(); ++s) {
    if (s > 0) out += '\n';
    const CPDF_VTSection* section = vt.GetSection(s);
    for (int32_t w = 0; w < section->GetWordCount(); ++w)
      out += static_cast<char>(section->GetWord(w)->character);
  }
  return out;
}

// Lines of every section as "begin-end" separated by spaces, sections by '|'.
inline std::string DumpLines(const CPDF_VariableText& vt) {
  std::string out;
  for (int32_t s = 0; s < vt.GetSectionCount(); ++s) {
    if (s > 0) out += '|';
    const CPDF_VTSection* section = vt.GetSection(s);
    for (int32_t l = 0; l < section->lines.GetCount(); ++l) {
      const CPDF_VTLineInfo& info = section->lines.GetAt(l)->info;
      if (l > 0) out += ' ';
      out += std::to_string(info.begin_word) + "-" + std::to_string(info.end_word);
    }
  }
  return out;
}
