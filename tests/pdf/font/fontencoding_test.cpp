/*
 * Checks how a font encoding is written back as a PDF object, searched by Unicode value, and read
 * from an Encoding entry. Realized and Load flatten their results into short strings, so that one
 * comparison covers the whole list of differences. The tests need no engine root: the tables are
 * loaded by id and the dictionaries parsed from text.
 */
#include "pdf/font/cpdf_fontencoding.h"

#include <gtest/gtest.h>

#include <memory>

#include "pdf/font/pdf_encodings.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/pdf_test_support.h"

namespace {

using pdf_test::ObjectPtr;
using pdf_test::Parse;

// "/Name", "null", or the base encoding and the Differences as "Base: code/name ...".
std::string Realized(const CPDF_FontEncoding& encoding) {
  // The ObjectPtr takes over the object that Realize returns, so it is released on each return
  // path.
  ObjectPtr object(encoding.Realize());
  if (!object) return "null";
  if (object->GetType() == PDF_OBJECT_NAME) return "/" + pdf_test::ToStd(object->GetString());
  const CPDF_Dictionary* dict = object->GetDict();
  std::string text = pdf_test::ToStd(dict->GetString("BaseEncoding")) + ":";
  const CPDF_Array* differences = dict->GetArray("Differences");
  // Without a Differences array the text ends at the colon. A number starts a new group after a
  // space and a name follows a slash, so [128 /A] reads " 128/A".
  for (int i = 0; differences && i < differences->GetCount(); ++i) {
    const CPDF_Object* element = differences->GetElementValue(i);
    text += element->GetType() == PDF_OBJECT_NUMBER ? " " + std::to_string(element->GetInteger())
                                                    : "/" + pdf_test::ToStd(element->GetString());
  }
  return text;
}

TEST(FontEncoding, RealizeNamesWhatItCanAndListsTheRest) {
  CPDF_FontEncoding encoding;
  encoding.LoadPredefined(PDF_ENCODING_WINANSI);
  EXPECT_EQ(Realized(encoding), "/WinAnsiEncoding");
  encoding.LoadPredefined(PDF_ENCODING_MACEXPERT);
  EXPECT_EQ(Realized(encoding), "/MacExpertEncoding");
  // Neither of the next two encodings is realized by name, and no dictionary is made for them
  // either, so the result is null.
  encoding.LoadPredefined(PDF_ENCODING_STANDARD);
  EXPECT_EQ(Realized(encoding), "null");
  encoding.LoadPredefined(PDF_ENCODING_ADOBE_SYMBOL);
  EXPECT_EQ(Realized(encoding), "null");

  encoding.LoadPredefined(PDF_ENCODING_WINANSI);
  // One code that departs from the predefined table turns the plain name into a dictionary with
  // that table as its base.
  encoding.SetUnicode(0x80, 0x0041);
  EXPECT_EQ(Realized(encoding), "WinAnsiEncoding: 128/A");
  // One number per code; values without a list name get their uni form.
  encoding.SetUnicode(0x81, 0x0042);
  encoding.SetUnicode(0x82, 0xE000);
  // This code is set last but listed first, since Differences follow code order and not the order
  // of the calls. A value of 0 is written as .notdef.
  encoding.SetUnicode(0x41, 0);
  EXPECT_EQ(Realized(encoding), "WinAnsiEncoding: 65/.notdef 128/A 129/B 130/uniE000");
}

TEST(FontEncoding, ComparisonAndReverseLookup) {
  CPDF_FontEncoding a;
  CPDF_FontEncoding b;
  EXPECT_TRUE(a.IsIdentical(b));
  EXPECT_EQ(a.CharCodeFromUnicode(0x41), -1);
  a.LoadPredefined(PDF_ENCODING_WINANSI);
  EXPECT_FALSE(a.IsIdentical(b));
  EXPECT_EQ(a.CharCodeFromUnicode(0x41), 0x41);
  EXPECT_EQ(a.CharCodeFromUnicode(0x20AC), 0x80);
  EXPECT_EQ(a.CharCodeFromUnicode(0x0020), 0x20);  // the first of 0x20 and 0xA0 would be found
  // Loading the built-in encoding clears the WinAnsi values, which makes the table equal to a
  // fresh one again.
  a.LoadPredefined(PDF_ENCODING_BUILTIN);
  EXPECT_TRUE(a.IsIdentical(b));
}

// The names tell two empty outcomes apart: "none" when no list was made, and "" when a list was
// made but holds no name.
struct LoadResult {
  int32_t id;
  std::string names;  // "code:name" of the Differences, in code order
};

LoadResult Load(const char* encoding, const char* base_font, uint32_t flags, bool embedded,
                bool truetype, int32_t id) {
  ObjectPtr object = encoding ? Parse(encoding) : nullptr;
  CPDF_GlyphNames* differences = nullptr;
  // The id goes in and out through the local copy. The list stays null unless the call makes one,
  // and then it belongs to this function, which deletes it after copying the names.
  PDF_LoadFontEncoding(object.get(), base_font, flags, embedded, truetype, &id, &differences);
  LoadResult result{id, differences ? "" : "none"};
  for (int code = 0; differences && code < 256; ++code) {
    if (differences->names[code].IsEmpty()) continue;
    result.names += std::to_string(code) + ":" + differences->names[code].c_str() + " ";
  }
  delete differences;
  return result;
}

// Names take consecutive codes from the last number. In [-3/a/b/c/d 5(x)/e 300/f], a to c fall on
// -3 to -1 and are dropped, d lands on 0, the string (x) uses up no code, so e gets 5, and f at
// 300 is out of range. A name before the first number is dropped too.
TEST(FontEncoding, ReadingTheEncodingEntry) {
  struct Case {
    const char* encoding;
    const char* base_font;
    uint32_t flags;
    bool embedded;
    bool truetype;
    // The id passed in, which can come back unchanged: an entry of the wrong type, such as the
    // number 12, leaves 3 as it was.
    int32_t id;
    int32_t expected_id;
    const char* expected_names;
  } const cases[] = {
      {nullptr, "Symbol", 4, false, true, 0, 8, "none"},
      {nullptr, "Symbol", 4, false, false, 0, 0, "none"},
      {"/MacRomanEncoding", "Arial", 32, false, true, 4, 2, "none"},
      {"/StandardEncoding", "Arial", 32, false, true, 1, 1, "none"},
      {"/WinAnsiEncoding", "Symbol", 4, false, false, 5, 5, "none"},  // the standard Symbol
      {"/WinAnsiEncoding", "Symbol", 4, false, true, 0, 0, "none"},
      {"/WinAnsiEncoding", "Symbol", 32, false, true, 0, 1, "none"},
      {"<</Differences[32/space/A]>>", "Foo", 32, false, false, 0, 4, "32:space 33:A "},
      {"<</Differences[/A 65/B]>>", "Foo", 32, false, false, 0, 4, "65:B "},
      {"<</Differences[254/a/b/c]>>", "Foo", 32, false, false, 0, 4, "254:a 255:b "},
      {"<</Differences[-3/a/b/c/d 5(x)/e 300/f]>>", "Foo", 32, false, false, 0, 4, "0:d 5:e "},
      {"<</BaseEncoding/MacRomanEncoding>>", "Foo", 32, true, false, 0, 2, "none"},
      {"<</Differences[]>>", "Foo", 32, true, false, 0, 0, ""},  // embedded Type 1
      {"<</Differences[]>>", "Foo", 32, true, true, 0, 4, ""},
      {"<</BaseEncoding/WinAnsiEncoding/Differences[1/x]>>", "Foo", 4, false, false, 6, 6, "1:x "},
      {"12", "Foo", 32, false, false, 3, 3, "none"},
  };
  for (const Case& c : cases) {
    const LoadResult result = Load(c.encoding, c.base_font, c.flags, c.embedded, c.truetype, c.id);
    const char* label = c.encoding ? c.encoding : "(none)";
    EXPECT_EQ(result.id, c.expected_id) << label;
    EXPECT_EQ(result.names, c.expected_names) << label;
  }
}

}  // namespace
