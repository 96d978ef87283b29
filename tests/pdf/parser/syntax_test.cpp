/*
 * Checks the PDF text syntax in both directions: names and strings are escaped and unescaped,
 * objects are serialized and parsed again, and text is split into words. The object tests go
 * through Parse and Serialized from the shared support code, so a round trip covers reader and
 * writer together. The word parser tests depend on the parser's position: each call goes on where
 * the one before it stopped, unless the position is set or sought.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/parser/cpdf_wordparser.h"
#include "pdf/parser/pdf_syntax.h"
#include "tests/pdf/pdf_test_support.h"

namespace {

using pdf_test::ObjectPtr;
using pdf_test::Parse;
using pdf_test::Serialized;
using pdf_test::ToStd;

// The explicit length keeps zero bytes, at which a plain C string would end.
CQZ_String8 Bytes(const std::string& text) {
  return CQZ_String8(text.data(), static_cast<int32_t>(text.size()));
}

// A # with fewer than two characters after it stays as it is. With two, a character that is no hex
// digit counts as 0: "#4g" gives 4 * 16 + 0 = 64, the @ sign, and "#zz" gives one zero byte.
TEST(PdfSyntax, NameEscapes) {
  struct Case {
    const char* encoded;
    std::string decoded;
  } decodes[] = {
      {"A#20B", "A B"},
      {"A#4", "A#4"},
      {"A#", "A#"},
      {"#4g", "@"},
      {"#2f#2F", "//"},
      {"plain", "plain"},
      {"#zz", std::string(1, '\0')},
  };
  for (const auto& c : decodes)
    EXPECT_EQ(ToStd(PDF_NameDecode(CQZ_String8(c.encoded))), c.decoded) << c.encoded;

  // A zero byte has no written form and is dropped, so the three bytes a, 0, b come out as "ab".
  struct EncodeCase {
    std::string name;
    const char* encoded;
  } encodes[] = {
      {"A B", "A#20B"},
      {"a#b", "a#23b"},
      {"x(y)", "x#28y#29"},
      {"\x01\x7f\x80\xff", "#01#7F#80#FF"},
      {std::string("a\0b", 3), "ab"},
      {"Type", "Type"},
  };
  for (const auto& c : encodes)
    EXPECT_EQ(ToStd(PDF_NameEncode(Bytes(c.name))), c.encoded) << c.encoded;
}

// Every name we write reads back as the same name.
TEST(PdfSyntax, EncodedNamesReadBackUnchanged) {
  std::string all;
  // Starts at 1 because encoding drops zero bytes, and such a name could not read back unchanged.
  // The 255 bytes are then tested as four names of 60 and one of 15.
  for (int ch = 1; ch < 256; ++ch) all += static_cast<char>(ch);
  for (size_t start = 0; start < all.size(); start += 60) {
    std::string name = all.substr(start, 60);
    CQZ_String8 encoded = PDF_NameEncode(Bytes(name));
    EXPECT_EQ(ToStd(encoded).find("#00"), std::string::npos);
    // The space after the name gives the reader a delimiter to end it at.
    ObjectPtr object = Parse("/" + ToStd(encoded) + " ");
    ASSERT_TRUE(object);
    EXPECT_EQ(ToStd(object->GetString()), name);
  }
}

TEST(PdfSyntax, StringSyntax) {
  EXPECT_EQ(ToStd(PDF_EncodeString(CQZ_String8("a(b)\\"), false)), "(a\\(b\\)\\\\)");
  // Line breaks become two-character escapes but the zero byte is written raw, so the expected
  // text needs its length: 1 + 2 + 2 + 1 + 1 + 1 = 8 bytes.
  EXPECT_EQ(ToStd(PDF_EncodeString(Bytes(std::string("\n\r\0x", 4)), false)),
            std::string("(\\n\\r\0x)", 8));
  EXPECT_EQ(ToStd(PDF_EncodeString(Bytes("\x01\xAB"), true)), "<01AB>");
  EXPECT_EQ(ToStd(PDF_EncodeString(CQZ_String8(), true)), "<>");
}

TEST(PdfSyntax, SerializedFormOfContainersAndIndirectMembers) {
  CPDF_ObjectStore store(nullptr);
  auto* seven = new CPDF_Number(1);
  ASSERT_EQ(store.AddIndirectObject(seven), 1u);
  for (int i = 0; i < 6; ++i) store.AddIndirectObject(new CPDF_Null);
  store.InsertIndirectObject(7, seven->Clone(false));
  CPDF_Object* indirect = store.GetIndirectObject(7);

  CPDF_Array array;
  // The member has an object number of its own, so it is written as the reference 7 0 R and not as
  // its value 1. The 3 has none and is written in place.
  array.Add(indirect);
  array.AddInteger(3);
  EXPECT_EQ(Serialized(&array), "[ 7 0 R 3]");
  CPDF_Dictionary dict;
  dict.SetAt("K", indirect);
  // Nothing is stored under 12: a reference is written from its number alone.
  dict.SetAtReference("R", &store, 12);
  dict.SetAtString("S", CQZ_String8("("));
  EXPECT_EQ(Serialized(&dict), "<</K 7 0 R /R 12 0 R /S(\\()>>");
  EXPECT_EQ(Serialized(nullptr), " null");
  // The writer sets its own CR LF around the data, whatever line ends the source had.
  EXPECT_EQ(Serialized(Parse("<</Length 2>> stream\nab\nendstream").get()),
            "<</Length 2>>stream\r\nab\r\nendstream");
}

TEST(PdfSyntax, ReadWriteReadRoundTrips) {
  const char* texts[] = {
      "<</Type /Page /MediaBox [0 0 612 792.5] /Contents 4 0 R /Name /A#20B#23>>",
      "[(a\\)b\\\\c) <00FF10> true false null -17 .25 [[]] <<>>]",
      "<</Str (line\\nbreak\\r\\(x\\)) /Bin <DEADBEEF> /Nested <</A [1 2 3 R]>>>>",
      "<</Length 5 /Filter /FlateDecode>> stream\r\nab\ncd\r\nendstream",
  };
  for (const char* text : texts) {
    ObjectPtr first = Parse(text);
    ASSERT_TRUE(first) << text;
    std::string written = Serialized(first.get());
    ObjectPtr second = Parse(written);
    ASSERT_TRUE(second) << written;
    // The written text may differ from the source in spacing and escapes, so the objects are
    // compared. Writing the second object must then repeat the first output exactly.
    EXPECT_TRUE(first->IsIdentical(second.get())) << text << "\n" << written;
    EXPECT_EQ(Serialized(second.get()), written);
  }
}

TEST(PdfWordParser, WordsTypesAndStrings) {
  CPDF_WordParser parser("/Name[12 -3 % note\n(a\\)b) <41 42> << >> def");
  struct Expected {
    const char* word;
    int type;
  } expected[] = {{"/Name", PDF_WORD_NAME},
                  {"[", PDF_WORD_DELIMITER},
                  {"12", PDF_WORD_NUMBER},
                  {"-3", PDF_WORD_NUMBER},
                  {"(", PDF_WORD_DELIMITER}};
  // ParseWord reports only the opening parenthesis of a string, as a delimiter, while GetWord
  // below returns the whole string. The start it gives is an offset into the parsed text, which is
  // why the same literal is cut here. The % comment between -3 and the string yields no word.
  for (const Expected& e : expected) {
    uint32_t start = 0;
    uint32_t length = 0;
    int type = 0;
    parser.ParseWord(start, length, type);
    EXPECT_EQ(std::string("/Name[12 -3 % note\n(a\\)b) <41 42> << >> def").substr(start, length),
              e.word);
    EXPECT_EQ(type, e.type) << e.word;
  }
  parser.SetPosition(0);
  // Strings come back raw, with their delimiters, escapes and inner spaces. The empty word marks
  // the end of the text.
  const char* words[] = {"/Name", "[", "12", "-3", "(a\\)b)", "<41 42>", "<<", ">>", "def", ""};
  for (const char* word : words) {
    CQZ_String8View got = parser.GetWord();
    EXPECT_EQ(std::string(got.GetPtr(), got.GetLength()), word);
  }
}

TEST(PdfWordParser, SeekTokenParamsStepsBackOverOperands) {
  CPDF_WordParser parser("/Old 1 def /Key 42 def");
  // The seek finds "def" and moves back two words, so the next word read is the name in front of
  // the value.
  ASSERT_TRUE(parser.SeekTokenParams("def", 2));
  CQZ_String8View name = parser.GetWord();
  EXPECT_EQ(std::string(name.GetPtr(), name.GetLength()), "/Old");
  // These two reads pass the 1 and the first "def"; without them the next seek would meet the same
  // "def" again.
  parser.GetWord();
  parser.GetWord();
  ASSERT_TRUE(parser.SeekTokenParams("def", 2));
  name = parser.GetWord();
  EXPECT_EQ(std::string(name.GetPtr(), name.GetLength()), "/Key");
  EXPECT_FALSE(parser.SeekTokenParams("missing", 1));
  CPDF_WordParser short_parser("def");
  EXPECT_FALSE(short_parser.SeekTokenParams("def", 2));  // too few words before it
}

}  // namespace
