/*
 * Feeds short texts to the lexer and checks what it makes of them, from single words through
 * strings, containers and streams to searches by keyword. Parse reads one object from a text,
 * while a TextLexer keeps its position between calls, so reads there follow on from one another
 * unless SetPosition intervenes. Malformed input has settled outcomes: some is repaired, some is
 * cut at a limit and some gives a null object. ShiftCrypto takes the place of a cipher to show
 * which bytes pass through decryption.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/security/cpdf_cryptohandler.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/support/peak_memory.h"

namespace {

using pdf_test::ObjectPtr;
using pdf_test::Parse;
using pdf_test::Serialized;
using pdf_test::TextLexer;
using pdf_test::ToStd;

// The cast is unchecked, so the object must be a stream. The size is passed along because stream
// data may hold zero bytes.
std::string StreamText(const CPDF_Object* object) {
  auto* stream = static_cast<const CPDF_Stream*>(object);
  return std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize());
}

TEST(PdfLexer, WordsAndTheirNumberFlag) {
  TextLexer lexer("  %comment\r\n/Na#20me<<>>[12 -3.5 abc+1 +.5]{}<a> \x80 R");
  std::vector<std::string> words;
  std::string numbers;
  for (;;) {
    bool is_number = false;
    CQZ_String8View word = lexer->ReadWordEx(is_number);
    // An empty word means the end of the input. The byte 0x80 before the R must not produce one,
    // or the R would be missing from the list.
    if (word.IsEmpty()) break;
    words.emplace_back(word.GetPtr(), word.GetLength());
    numbers += is_number ? 'N' : '-';
  }
  // Names keep their slash and their #20 undecoded at word level, and a lone < is a word of its
  // own, unlike the pair <<.
  std::vector<std::string> expected = {"/Na#20me", "<<", ">>", "[", "12", "-3.5", "abc+1", "+.5",
                                       "]",        "{",  "}",  "<", "a",  ">",    "R"};
  EXPECT_EQ(words, expected);
  // One letter per word: 12, -3.5 and +.5 count as numbers, while abc+1 does not, although it ends
  // in a sign and a digit.
  EXPECT_EQ(numbers, "----NN-N-------");
}

TEST(PdfLexer, LiteralAndHexStrings) {
  struct Case {
    const char* text;
    // A std::string rather than a char pointer, because the result of \0 is a single zero byte
    // that a C string would lose.
    std::string bytes;
  } cases[] = {
      {"(a(b)c)", "a(b)c"},
      {"(\\101)", "A"},
      {"(\\1012)", "A2"},
      {"(\\0)", std::string(1, '\0')},
      {"(\\501)", "A"},  // the low 8 bits of octal 501
      {"(a\\\nb)", "ab"},
      {"(a\\\r\nb)", "ab"},
      {"(\\n\\r\\t\\b\\f\\q\\\\)", "\n\r\t\b\fq\\"},
      {"(open", "open"},
      {"<41 4\n2>", "AB"},
      {"<4>", "@"},
      {"<4G1>", "A"},
      {"<41", "A"},
  };
  // An octal escape takes at most three digits, so \1012 is A followed by 2. In hex strings white
  // space and the G are skipped, and an odd last digit is the high half of its byte: <4> gives
  // 0x40, which is @.
  for (const Case& c : cases) {
    ObjectPtr object = Parse(c.text);
    ASSERT_TRUE(object) << c.text;
    EXPECT_EQ(ToStd(object->GetString()), c.bytes) << c.text;
  }
  // The hex spelling is remembered beside the bytes. The parsed object is a temporary that lives
  // until the end of this statement.
  EXPECT_TRUE(static_cast<CPDF_String*>(Parse("<41>").get())->IsHex());
}

TEST(PdfLexer, ObjectsFromTheirSyntax) {
  struct Case {
    const char* text;
    const char* serialized;
  } cases[] = {
      {"12 0 R", " 12 0 R "},
      {"12 0 obj", " 12"},
      {"[1 2 R 3]", "[ 1 0 R  3]"},
      {"/A#20B", "/A#20B"},
      {"<</A 1 /B>> /C 2 >>", "<</A 1/C 2>>"},  // the missing value swallows ">>"
      {"<</A 1 junk /B 2>>", "<</A 1/B 2>>"},
      {"<</ 1 /K 2>>", "<</K 2>>"},
      {"[true false null]", "[ true false null]"},
      {"<</A [1 [2 <</B (x)>>]]>>", "<</A[ 1[ 2<</B(x)>>]]>>"},
  };
  // The texts are compared in their serialized form, which also shows what was dropped: the word
  // junk between entries, and the empty key together with its value 1. In [1 2 R 3] the two
  // numbers before R become a reference, written back with generation 0.
  for (const Case& c : cases) {
    ObjectPtr object = Parse(c.text);
    ASSERT_TRUE(object) << c.text;
    EXPECT_EQ(Serialized(object.get()), c.serialized) << c.text;
  }
  // A stray closing word, an unfinished dictionary and a text without any object all give null
  // rather than a partial object.
  for (const char* broken : {"", "]", ">>", "endobj", "<</A 1", "%only a comment"})
    EXPECT_FALSE(Parse(broken)) << broken;
  EXPECT_EQ(ToStd(Parse("/A#20B")->GetString()), "A B");

  // Telling a number from a reference means reading ahead for a second number and an R. When that
  // fails the lexer must go back, or the caller would lose the words 0 and obj.
  TextLexer lexer("12 0 obj");
  ObjectPtr number(lexer->ReadObject(nullptr, 0, 0, nullptr));
  EXPECT_EQ(lexer->GetPosition(), 2u);  // back after the 12
}

TEST(PdfLexer, LongNamesKeepTheirFirstBytes) {
  std::string name(300, 'n');
  ObjectPtr object = Parse("/" + name + " 5");
  // GetString leaves the slash out, and the expected length is one below the word limit.
  EXPECT_EQ(object->GetString().GetLength(), static_cast<int32_t>(PDF_MAX_WORD_LENGTH - 1));
  TextLexer lexer("/" + name + " 5");
  lexer->ReadWord();
  EXPECT_EQ(lexer->ReadInteger(), 5);  // the rest of the long word was consumed
}

// A real word read where an integer is meant (an object number, a count)
// truncates and saturates at the 32-bit range.
TEST(PdfLexer, IntegersReadFromRealsSaturate) {
  TextLexer lexer("8410000000. -8410000000. 7.9");
  EXPECT_EQ(lexer->ReadInteger(), INT32_MAX);
  EXPECT_EQ(lexer->ReadInteger(), INT32_MIN);
  EXPECT_EQ(lexer->ReadInteger(), 7);
  // The object number saturates in the same way inside a reference: 8410000000 becomes 2147483647
  // instead of wrapping to some other object's number.
  TextLexer reference("8410000000. 0 R");
  ObjectPtr object(reference->ReadObject(nullptr, 0, 0, nullptr));
  ASSERT_TRUE(object);
  ASSERT_EQ(object->GetType(), PDF_OBJECT_REFERENCE);
  EXPECT_EQ(static_cast<const CPDF_Reference*>(object.get())->GetRefObjNum(), uint32_t{INT32_MAX});
}

TEST(PdfLexer, TypeOnlyReadsTheFirstWords) {
  // With this option the result carries a type number for PDF_TypeOfReadResult to take out, so it
  // is not put into an ObjectPtr, which would release it as an object. The unfinished <</A already
  // answers 6 because its entries are not needed, and 0 means that no object starts here.
  CPDF_ReadOptions type_only = {PDF_READ_TYPE_ONLY};
  struct Case {
    const char* text;
    int kind;
  } cases[] = {{"true", 1}, {"12", 2},    {"12 0 R", 9}, {"(s)", 3},  {"<41>", 3},
               {"/N", 4},   {"[1 2]", 5}, {"<</A", 6},   {"null", 8}, {"endobj", 0}};
  for (const Case& c : cases) {
    TextLexer lexer(c.text);
    EXPECT_EQ(PDF_TypeOfReadResult(lexer->ReadObject(nullptr, 0, 0, &type_only)), c.kind) << c.text;
  }
}

TEST(PdfLexer, PositionsCountFromTheHeader) {
  std::string junk(100, 'j');
  // The second argument is the offset of the header. Position 9 therefore means byte 109 of the
  // text, just past the 9 bytes of the header line, and the length checked below leaves out the
  // 100 bytes of junk.
  TextLexer lexer(junk + "%PDF-1.4\n1 0 obj (x) endobj", 100);
  lexer->SetPosition(9);
  EXPECT_EQ(lexer->ReadInteger(), 1);
  lexer->ReadWord();
  lexer->ReadWord();
  ObjectPtr object(lexer->ReadObject(nullptr, 1, 0, nullptr));
  EXPECT_EQ(ToStd(object->GetString()), "x");
  EXPECT_EQ(lexer->GetLength(), 9u + 18u);
}

// Deep nesting from a file ends the containers at the depth limit instead
// of overflowing the stack.
TEST(PdfLexer, HostileNestingIsBounded) {
  for (const char* opener : {"[", "<</K "}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += opener;
    ObjectPtr object = Parse(text);
    int depth = 0;
    // Goes down through the first element or the K entry of each level and counts the levels.
    // Anything that is neither an array nor has a dictionary ends the walk.
    for (const CPDF_Object* inner = object.get(); inner; ++depth) {
      if (inner->AsArray())
        inner = inner->AsArray()->GetElement(0);
      else
        inner = inner->GetDict() ? inner->GetDict()->GetElement("K") : nullptr;
    }
    EXPECT_LE(depth, PDF_MAX_OBJECT_DEPTH + 1) << opener;
  }
}

TEST(PdfLexer, StreamLengthsAreCheckedAgainstEndstream) {
  struct Case {
    const char* length;
    const char* data;
    const char* expected;
    int written_length;  // -1: Length left as it was
  } cases[] = {
      {"3", "abc", "abc", -1},
      {"1", "abc", "abc", 3},         // too short: found from the keyword
      {"-5", "abc", "abc", 3},        // negative
      {"99999999", "abc", "abc", 3},  // past the end of the file
      {"4 0 R", "ab\r", "ab\r", 3},   // no store: unknown, searched
      {"0", "", "", -1},
  };
  for (const Case& c : cases) {
    // A single line end before endstream belongs to the syntax and not to the data: of
    // ab\r\r\nendstream only the \r\n is taken off, which leaves 3 bytes.
    std::string text =
        std::string("<</Length ") + c.length + ">> stream\r\n" + c.data + "\r\nendstream";
    ObjectPtr object = Parse(text);
    ASSERT_TRUE(object && object->GetType() == PDF_OBJECT_STREAM) << c.length;
    EXPECT_EQ(StreamText(object.get()), c.expected) << c.length;
    if (c.written_length >= 0) {
      // A corrected length is written back as a plain number, even where the dictionary held a
      // reference, so that the dictionary agrees with the data.
      EXPECT_EQ(object->GetDict()->GetInteger("Length"), c.written_length) << c.length;
    }
  }
  // Without the keyword the data runs to the end of the file, and a Length
  // that fits is kept.
  EXPECT_EQ(StreamText(Parse("<</Length 99>> stream\nabcdef").get()), "abcdef");
  // Without endstream to check against, a Length of 2 lies within the file and is believed,
  // whereas 99 is cut to the 6 bytes there are.
  EXPECT_EQ(StreamText(Parse("<</Length 2>> stream\nabcdef").get()), "ab");
  // With this option the reader stops at the dictionary, although the keyword stream follows it.
  CPDF_ReadOptions dict_only = {PDF_READ_DICT_ONLY};
  TextLexer lexer("<</Length 3>> stream\nabc\nendstream");
  ObjectPtr dict(lexer->ReadObject(nullptr, 0, 0, &dict_only));
  EXPECT_EQ(dict->GetType(), PDF_OBJECT_DICTIONARY);
}

TEST(PdfLexer, StreamsWithoutEndstreamTakeABoundedTotal) {
  // 1000 streams without Length or keyword before 100 KB of other bytes:
  // each would run to the end of the file.
  std::string text;
  std::vector<uint32_t> starts;
  for (int i = 0; i < 1000; ++i) {
    starts.push_back(uint32_t(text.size()));
    text += "<< >> stream\nabc\n";
  }
  text += std::string(100000, 'x');
  // One lexer reads all the streams, so that a limit on their sum can carry over from one to the
  // next.
  TextLexer lexer(text);
  // The streams stay alive until the end, so the peak covers all their data together and not just
  // the largest.
  std::vector<ObjectPtr> streams;
  uint64_t total = 0;
  ScopedPeakMemory peak;
  for (uint32_t start : starts) {
    lexer->SetPosition(start);
    streams.emplace_back(lexer->ReadObject(nullptr, 0, 0, nullptr));
    ASSERT_TRUE(streams.back() && streams.back()->GetType() == PDF_OBJECT_STREAM);
    total += static_cast<CPDF_Stream*>(streams.back().get())->GetSize();
  }
  EXPECT_EQ(StreamText(streams.front().get()).substr(0, 4), "abc\n");
  // The text has 1000 * 17 + 100000 = 117000 bytes. Streams that each ran to the end would add up
  // to about 108 MB, against an allowance of 468000 bytes plus the base.
  EXPECT_LE(total, 4 * text.size() + PDF_STREAM_SEARCH_BASE);
  EXPECT_LT(peak.peak(), size_t(8) << 20);
}

// Adds 1 to every byte: enough to see where decryption applies.
class ShiftCrypto : public CPDF_CryptoHandler {
 public:
  bool Init(CPDF_Dictionary*, CPDF_SecurityHandler*) override { return true; }
  uint32_t DecryptGetSize(uint32_t size) override { return size; }
  // The shift keeps nothing between calls, so the handler itself serves as a non-null state and
  // DecryptFinish has nothing left to write.
  void* DecryptStart(uint32_t, uint32_t) override { return this; }
  bool DecryptStream(void*, const uint8_t* data, uint32_t size, CQZ_ByteBuffer& out) override {
    for (uint32_t i = 0; i < size; ++i) {
      // The cast wraps 255 to 0, so the output is always as long as the input, as DecryptGetSize
      // states.
      uint8_t shifted = static_cast<uint8_t>(data[i] + 1);
      out.AppendBlock(&shifted, 1);
    }
    return true;
  }
  bool DecryptFinish(void*, CQZ_ByteBuffer&) override { return true; }
  uint32_t EncryptGetSize(uint32_t, uint32_t, const uint8_t*, uint32_t size) override {
    return size;
  }
  bool EncryptContent(uint32_t, uint32_t, const uint8_t*, uint32_t, uint8_t*, uint32_t&) override {
    return false;
  }
};

TEST(PdfLexer, EncryptedFilesDecryptStringsAndStreamsAsStated) {
  ShiftCrypto crypto;
  const char* text = "<</S (abc) /H <4142>/Length 1>> stream\nabc\nendstream";
  TextLexer lexer(text);
  lexer->SetCryptoHandler(&crypto);
  // The 7 is the number of the object being read. The same number is named as the metadata object
  // further down, which is what switches decryption off there.
  ObjectPtr object(lexer->ReadObject(nullptr, 7, 0, nullptr));
  EXPECT_EQ(ToStd(object->GetDict()->GetString("S")), "bcd");
  EXPECT_EQ(ToStd(object->GetDict()->GetString("H")), "BC");
  EXPECT_EQ(StreamText(object.get()), "b");  // the stated Length is trusted

  lexer->SetPosition(0);
  lexer->SetMetadataObjNum(7);
  object.reset(lexer->ReadObject(nullptr, 7, 0, nullptr));
  EXPECT_EQ(StreamText(object.get()), "abc");  // not decrypted: the Length is checked
}

TEST(PdfLexer, SearchesForwardAndBackward) {
  std::string text = "xstartxref 1\nstartxref\n99\n%%EOF";  // shorter than the buffer
  TextLexer lexer(text);
  // A backward search starts 9 bytes before the end, the length of the keyword. It leaves the
  // position on the first letter of the match, offset 13.
  lexer->SetPosition(static_cast<uint32_t>(text.size() - 9));
  ASSERT_TRUE(lexer->FindWord("startxref", true, false, 4096));
  EXPECT_EQ(lexer->GetPosition(), 13u);
  lexer->SetPosition(0);
  ASSERT_TRUE(lexer->FindWord("startxref", true, true, 0));
  EXPECT_EQ(lexer->GetPosition(), 13u);  // the one glued to "x" is not a whole word
  lexer->SetPosition(0);
  EXPECT_TRUE(lexer->FindWord("startxref", false, true, 0));
  EXPECT_EQ(lexer->GetPosition(), 1u);
  lexer->SetPosition(0);
  // The limit of 5 bytes ends the search before the 9 letters of the keyword can be matched.
  EXPECT_FALSE(lexer->FindWord("startxref", false, true, 5));

  CQZ_String8View words[] = {"EOF", "99"};
  lexer->SetPosition(0);
  // The result is the index of the word that comes first in the text, not first in the list: 99
  // stands before EOF. The position is left as it was, unlike after FindWord.
  EXPECT_EQ(lexer->FindAnyWord(words, 2, true, 0), 1);
  EXPECT_EQ(lexer->GetPosition(), 0u);
  EXPECT_EQ(lexer->FindText("99", 0), 23);
  // FindText returns where the match begins, 23, but moves the position past its two characters.
  EXPECT_EQ(lexer->GetPosition(), 25u);
  EXPECT_EQ(lexer->FindText("nowhere", 0), -1);

  std::string big(3000, ' ');
  TextLexer long_lexer(big + "startxref 5" + big);
  // The search starts at 6011 - 9 = 6002 and has to go back 3002 bytes to the keyword, which is
  // within the limit of 4096.
  long_lexer->SetPosition(static_cast<uint32_t>(long_lexer->GetLength() - 9));
  ASSERT_TRUE(long_lexer->FindWord("startxref", true, false, 4096));
  EXPECT_EQ(long_lexer->GetPosition(), 3000u);
}

TEST(PdfLexer, LinesAndWhitespace) {
  // The three line ends differ on purpose: \r\n must be skipped as one, and a lone \r must end a
  // line without swallowing the c after it.
  TextLexer lexer("a\r\nb\rc\nd");
  lexer->SkipLine();
  uint8_t ch = 0;
  ASSERT_TRUE(lexer->ReadChar(ch));
  EXPECT_EQ(ch, 'b');
  lexer->SkipLine();
  lexer->ReadChar(ch);
  EXPECT_EQ(ch, 'c');
  lexer->SkipWhitespace();
  lexer->ReadChar(ch);
  EXPECT_EQ(ch, 'd');
}

}  // namespace
