/*
 * Checks the stream decoders at three levels: single filter functions on literal bytes, whole
 * filter chains run by CPDF_StreamReader, and the conversion between text strings and Unicode. The
 * helpers build a stream object from dictionary text and data, load it and copy the result out.
 * Tests that use flate, LZW or fax data belong to a fixture that starts the engine before the test
 * and stops it afterwards, while the others call the filters directly. Buffers the filters
 * allocate are freed with QZ_Free.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/cqz_codecregistry.h"
#include "codec/cqz_scanlinedecoder.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/object/pdf_streamfilters.h"
#include "pdf/object/pdf_textstring.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/support/engine_root.h"

namespace {

using pdf_test::ObjectPtr;
using pdf_test::Parse;
using pdf_test::ToStd;

using Decoder = int32_t (*)(const uint8_t*, uint32_t, uint8_t*&, uint32_t&);

struct DecodeCase {
  // Held as std::string, with an explicit length where needed, because the data may contain zero
  // bytes.
  std::string input;
  std::string output;
  // The number of input bytes used, including the end marker but not what follows it.
  int32_t consumed;
};

// The decoder reports its buffer and size through references, and the buffer is then the caller's
// to free.
void ExpectDecodes(Decoder decode, const DecodeCase& c) {
  uint8_t* out = nullptr;
  uint32_t size = 0;
  int32_t consumed = decode(reinterpret_cast<const uint8_t*>(c.input.data()),
                            static_cast<uint32_t>(c.input.size()), out, size);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), c.output) << c.input;
  EXPECT_EQ(consumed, c.consumed) << c.input;
  QZ_Free(out);
}

TEST(PdfStreamFilters, Ascii85) {
  // A short final group is padded with the highest digit, 84, and gives one byte less than it has
  // digits. For "5l" the digits are 20 and 75, the padded value is 1090685999, and its top byte is
  // 65, the letter A. Whitespace is skipped but counted as consumed, and data without "~>" is
  // still flushed.
  const DecodeCase cases[] = {
      {"87cURD]i,\"Ebo7~>", "Hello World", 16},
      {"87cUR D]i,\n\"Ebo7~>rest", "Hello World", 18},
      {"z~>", std::string(4, '\0'), 3},
      {"5l~>", "A", 4},  // a final group of two digits gives one byte
      {"5sb~>", "AB", 5},
      {"5~>", "", 3},                       // a single digit gives nothing
      {"5sbz~>", std::string(4, '\0'), 6},  // "z" drops the partial group before it
      {"87cUR", "Hell", 5},
      {"", "", 0},
  };
  for (const DecodeCase& c : cases) ExpectDecodes(PDF_ASCII85Decode, c);
}

TEST(PdfStreamFilters, AsciiHexAndRunLength) {
  // An odd last digit is completed with 0, so "414>" ends in 0x40, which is "@". Characters that
  // are not hex digits are skipped but counted.
  const DecodeCase hex[] = {
      {"41 42\n4a>zz", "ABJ", 9}, {"414>", "A@", 4}, {"", "", 0}, {"4x1", "A", 3}};
  for (const DecodeCase& c : hex) ExpectDecodes(PDF_ASCIIHexDecode, c);
  // A length byte below 128 copies that many bytes plus one, and one above 128 repeats the next
  // byte 257 minus itself times: 0xFE gives 257 - 254 = 3. The byte 0x80 ends the data, so the
  // tail is not consumed. Where input runs out, zeros fill the promised length.
  const DecodeCase runs[] = {
      {std::string("\x02"
                   "abc"
                   "\xFE"
                   "x"
                   "\x80"
                   "tail",
                   10),
       "abcxxx", 7},
      {std::string("\x04"
                   "ab",
                   3),
       std::string("ab\0\0\0", 5), 3},                      // short literal run
      {std::string("\xFF", 1), std::string("\0\0", 2), 1},  // run without its byte
      {"", "", 0},
  };
  for (const DecodeCase& c : runs) ExpectDecodes(PDF_RunLengthDecode, c);
}

// A stream read from text, for the chain tests.
struct ChainResult {
  std::string data;
  std::string image_decoder;
  // Not owned, so it may be used only while the loaded stream is alive.
  const CPDF_Dictionary* params;
};

// The reader ends with this function, so data and decoder name are copied out first. With image
// set, a final filter that image code can run itself is left undone.
ChainResult LoadStream(const CPDF_Object* stream, bool image = false) {
  CPDF_StreamReader reader;
  reader.LoadStream(stream, false, 0, image);
  return {std::string(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize()),
          ToStd(reader.GetImageDecoder()), reader.GetImageParams()};
}

ObjectPtr StreamOf(const std::string& dict, const std::string& data) {
  return Parse(dict + " stream\n" + data + "\nendstream");
}

// Decoding runs from left to right and stops at the first image or unknown filter, whose full name
// is reported: /DCT comes back as DCTDecode. In the fourth row "3431" becomes "41" and the second
// /AHx never runs. /Crypt is passed over, and a Filter that is empty or of the wrong kind leaves
// the data as it is.
TEST(PdfStreamFilters, ChainStopsAtImageFilters) {
  struct Case {
    const char* dict;
    const char* data;
    const char* decoded;
    const char* image_decoder;
  } cases[] = {
      {"<</Filter [/ASCII85Decode /DCTDecode] /DecodeParms [null <</Q 1>>]>>", "5sb~>", "AB",
       "DCTDecode"},
      {"<</Filter /DCT>>", "raw", "raw", "DCTDecode"},
      {"<</Filter /CCF>>", "raw", "raw", "CCITTFaxDecode"},
      {"<</Filter [/AHx /NoSuchFilter /AHx]>>", "3431", "41", "NoSuchFilter"},
      {"<</Filter [/Crypt /AHx /A85]>>", "3573627e3e", "AB", ""},
      {"<</Filter [/AHx /RL]>>", "01616280", "ab", ""},
      {"<</Filter []>>", "same", "same", ""},
      {"<</Filter 5>>", "same", "same", ""},
  };
  for (const Case& c : cases) {
    ObjectPtr stream = StreamOf(c.dict, c.data);
    ChainResult result = LoadStream(stream.get());
    EXPECT_EQ(result.data, c.decoded) << c.dict;
    EXPECT_EQ(result.image_decoder, c.image_decoder) << c.dict;
  }
  // Parameters pair with filters by position, so the null belongs to ASCII85Decode and Q to
  // DCTDecode. The stream is a named variable because the returned params point into its
  // dictionary.
  ObjectPtr stream =
      StreamOf("<</Filter [/ASCII85Decode /DCTDecode] /DecodeParms [null <</Q 1>>]>>", "5sb~>");
  EXPECT_EQ(LoadStream(stream.get()).params->GetInteger("Q"), 1);
}

TEST(PdfStreamFilters, ReaderOwnsDecodedDataOnly) {
  ObjectPtr plain = StreamOf("<</Length 3>>", "abc");
  CPDF_StreamReader reader;
  reader.LoadStream(plain.get(), false, 0, false);
  // Unfiltered data is not copied: the reader points straight at the stream's bytes. Detaching
  // must therefore produce a separate buffer, since the caller will free it.
  EXPECT_EQ(reader.GetData(), static_cast<CPDF_Stream*>(plain.get())->GetData());
  uint8_t* copy = reader.DetachData();
  EXPECT_NE(copy, reader.GetData());
  QZ_Free(copy);
  ObjectPtr encoded = StreamOf("<</Filter /AHx>>", "6162");
  // The second argument asks for the raw bytes, with the filter left unapplied.
  reader.LoadStream(encoded.get(), true, 0, false);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize()), "6162");
  reader.LoadStream(encoded.get(), false, 0, false);
  // Decoded data belongs to the reader, so detaching hands over that very buffer and leaves the
  // reader with none.
  uint8_t* owned = reader.DetachData();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(owned), 2), "ab");
  EXPECT_EQ(reader.GetData(), nullptr);
  QZ_Free(owned);
  reader.LoadStream(Parse("(not a stream)").get(), false, 0, false);
  EXPECT_EQ(reader.GetSize(), 0u);
}

TEST(PdfTextString, DecodeMarksEscapesAndPdfDocEncoding) {
  // FE FF marks big-endian and FF FE little-endian text; without a mark the bytes are
  // PDFDocEncoding. A pair of 001B units encloses a language code, which is left out. Byte AD has
  // no character in that encoding and decodes to 0.
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {std::string("\xFE\xFF\x00\x1B"
                   "en"
                   "\x00\x1B\x00\x41",
                   10),
       u"A"},
      {std::string("\xFF\xFE\x41\x00", 4), u"A"},
      {std::string("\xFE\xFF\x00\x1B\x00\x41", 6), u""},    // an unclosed escape drops the rest
      {std::string("\xFE\xFF\x04\x10\x00", 5), u"\x0410"},  // the odd last byte is dropped
      {"\x80\x18\xA0\xE9\xAD", std::u16string(u"\x2022\x02D8\x20AC\x00E9\x0000", 5)},
      {"plain", u"plain"},
  };
  for (const Case& c : cases) {
    CQZ_String16 text = PDF_DecodeText(CQZ_String8(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(ToStd(text), c.text) << c.bytes;
  }
}

TEST(PdfTextString, EncodePrefersPdfDocEncoding) {
  // Both characters have a one-byte code, so no mark is written. A single character without one,
  // as in the next case, turns the whole string into marked UTF-16, "b" included.
  EXPECT_EQ(ToStd(PDF_EncodeText(u"\x00E9\x2022", -1, false)), "\xE9\x80");
  EXPECT_EQ(ToStd(PDF_EncodeText(u"\x05D0"
                                 "b",
                                 -1, false)),
            std::string("\xFE\xFF\x05\xD0\x00\x62", 6));
  EXPECT_EQ(ToStd(PDF_EncodeText(u"a", -1, true)), std::string("\xFE\xFF\x00\x61", 4));
  // U+00AD has the value of byte AD, but that byte is undefined in PDFDocEncoding, so the wide
  // form is needed.
  EXPECT_EQ(ToStd(PDF_EncodeText(u"\x00AD", -1, false)), std::string("\xFE\xFF\x00\xAD", 4));
  CPDF_String string(
      PDF_DecodeText(CQZ_String8("\x93"
                                 "x")));
  EXPECT_EQ(ToStd(string.GetBytes()), "\x93x");
  EXPECT_EQ(ToStd(Parse("<FEFF00410042>")->GetUnicodeText()), u"AB");
}

}  // namespace

namespace {

// The flate and fax filters reach their codec modules through the engine root.
class PdfCodecFilters : public ::testing::Test {
 protected:
  void SetUp() override { engine_.Start(); }
  void TearDown() override { engine_.Stop(); }

  // Copies the encoder's buffer into a string and frees it, so callers have nothing to release.
  static std::string Deflated(const std::string& data) {
    uint8_t* out = nullptr;
    uint32_t size = 0;
    PDF_FlateEncode(reinterpret_cast<const uint8_t*>(data.data()),
                    static_cast<uint32_t>(data.size()), out, size);
    std::string encoded(reinterpret_cast<char*>(out), size);
    QZ_Free(out);
    return encoded;
  }

  // Cuts the closing ">>" off to append Length, so the dictionary text must end in exactly these
  // two characters. Compressed bytes can hold anything, so their end should not depend on a search
  // for the keyword.
  static ObjectPtr StreamWith(const std::string& dict, const std::string& data) {
    return StreamOf(
        dict.substr(0, dict.size() - 2) + " /Length " + std::to_string(data.size()) + ">>", data);
  }

  test_support::EngineRoot engine_;
};

TEST_F(PdfCodecFilters, FlateWithAbbreviationsPredictorsAndTheImageFlag) {
  std::string text = "flate data, flate data, flate data";
  for (const char* dict : {"<</Filter /FlateDecode>>", "<</Filter [/Fl]>>"})
    EXPECT_EQ(LoadStream(StreamWith(dict, Deflated(text)).get()).data, text) << dict;

  // PNG "Up" rows of 3 bytes: the second row adds the first.
  std::string rows("\x02\x01\x02\x03\x02\x01\x01\x01", 8);
  ObjectPtr predicted = StreamWith(
      "<</Filter /FlateDecode /DecodeParms <</Predictor 12 /Columns 3>>>>", Deflated(rows));
  EXPECT_EQ(LoadStream(predicted.get()).data, "\x01\x02\x03\x02\x03\x04");

  ObjectPtr image = StreamWith("<</Filter /FlateDecode>>", Deflated(text));
  ChainResult left = LoadStream(image.get(), true);
  EXPECT_EQ(left.image_decoder, "FlateDecode");
  // Compressing the same text again gives the same bytes, so this shows that the data was left
  // compressed.
  EXPECT_EQ(left.data, Deflated(text));
}

// A broken filter keeps what it decoded; consumers never get bytes that are
// still compressed.
TEST_F(PdfCodecFilters, FailingFiltersKeepTheirPartialOutput) {
  std::string text;
  // Scattered numbers compress poorly, so half of the result still decodes to a good part of the
  // text.
  for (int i = 0; i < 4000; ++i) text += std::to_string(i * 7919 % 10007) + " ";
  std::string deflated = Deflated(text);
  ChainResult truncated = LoadStream(
      StreamWith("<</Filter /FlateDecode>>", deflated.substr(0, deflated.size() / 2)).get());
  EXPECT_GT(truncated.data.size(), 0u);
  EXPECT_LT(truncated.data.size(), text.size());
  EXPECT_EQ(text.compare(0, truncated.data.size(), truncated.data), 0);

  // LZW data that starts with a string code cannot be decoded at all.
  std::string bad_lzw("\x81\x00\x00", 3);
  EXPECT_EQ(LoadStream(StreamWith("<</Filter /LZWDecode>>", bad_lzw).get()).data, "");
  EXPECT_EQ(LoadStream(StreamWith("<</Filter [/AHx /LZW]>>", "810000>").get()).data, "");

  // Run lengths that would decode past the size limit are refused before
  // anything is allocated.
  std::string bomb;
  // Each pair of bytes stands for 257 - 129 = 128 bytes of output, so one pair more than limit /
  // 128 goes past the limit.
  for (uint32_t i = 0; i < PDF_MAX_DECODED_STREAM_SIZE / 128 + 1; ++i) bomb += "\x81x";
  uint8_t* out = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(PDF_RunLengthDecode(reinterpret_cast<const uint8_t*>(bomb.data()),
                                static_cast<uint32_t>(bomb.size()), out, size),
            -1);
  EXPECT_EQ(out, nullptr);
}

TEST_F(PdfCodecFilters, RowDecodersAndTextOfCompressedStreams) {
  std::string image(4, '\xF0');
  std::string deflated = Deflated(image);
  // The four bytes form a 2 by 2 image of one 8-bit component, so a row is two bytes long.
  CQZ_ScanlineDecoder* decoder =
      PDF_CreateFlateDecoder(reinterpret_cast<const uint8_t*>(deflated.data()),
                             static_cast<uint32_t>(deflated.size()), 2, 2, 1, 8, nullptr);
  ASSERT_TRUE(decoder);
  // Asks for the second row straight away; the decoder has to get through the first by itself.
  ASSERT_TRUE(decoder->GetScanline(1));
  EXPECT_EQ(decoder->GetScanline(1)[1], 0xF0);
  delete decoder;
  ObjectPtr fax_params = Parse("<</K -1 /Columns 16 /Rows 2>>");
  // The bytes are not fax data. This checks just that a decoder is created and reports the width,
  // and no row is read.
  CQZ_ScanlineDecoder* fax = PDF_CreateFaxDecoder(reinterpret_cast<const uint8_t*>(deflated.data()),
                                                  4, 16, 2, fax_params->GetDict());
  ASSERT_TRUE(fax);
  EXPECT_EQ(fax->GetWidth(), 16);
  delete fax;

  // The filter has to run before the byte order mark can be seen.
  ObjectPtr text = StreamWith("<</Filter /FlateDecode>>", Deflated("\xFE\xFF\x05\xD0"));
  EXPECT_EQ(ToStd(text->GetUnicodeText()), u"\x05D0");
}

}  // namespace
