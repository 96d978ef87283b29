/*
 * Builds whole JBIG2 streams segment by segment, decodes them and checks the result code, the
 * recorded messages and the page pixels. Functions such as GenericRegion, SymbolDict and
 * TextRegion return the data part of a segment; TestStream::Segment takes it with the segment
 * number, type and referred numbers. The types used with these builders are 0 for symbol
 * dictionaries, 6 for text, 16 for pattern dictionaries, 22 for halftone and 38 for generic
 * regions. Segments must come in order, page information before regions and dictionaries before
 * their users, and several fault tests break just that order.
 */
#include "codec/jbig2/cqz_jbig2context.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/codec/jbig2/jbig2_test_encoder.h"
#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

// Four x, y pairs; the coded header bytes and the encoder must use the same ones.
const int kNominalAt0[8] = {3, -1, -3, -1, 2, -2, -2, -2};

TestBitmap Letter() {
  return TestBitmap::FromRows({".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"});
}

// Generic region segment data: template 0, nominal adaptive pixels.
std::vector<uint8_t> GenericRegion(const TestBitmap& b, uint32_t x, uint32_t y, uint8_t op) {
  TestStream s = RegionInfo(b.width, b.height, x, y, op);
  // Flags of 0 mean arithmetic coding, template 0 and no typical prediction, matching the
  // arguments to EncodeGenericRegion below.
  s.U8(0);
  // Negative offsets are stored as two's complement bytes: -3 becomes 0xFD.
  for (int v : kNominalAt0) s.U8(uint8_t(v));
  TestMqEncoder encoder;
  // Template 0 has 16 context pixels, hence 65536 contexts.
  std::vector<CQZ_Jbig2ArithContext> cx(65536);
  EncodeGenericRegion(encoder, cx.data(), b, 0, kNominalAt0, false);
  return s.Append(encoder.Finish()).bytes;
}

// Rows of the page as '.' and '#' strings.
std::string Rows(const std::vector<std::string>& rows) {
  std::string out;
  // The last row ends in a newline too, as in TestPage::Picture.
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

TEST(Jbig2Context, PageDataEdgeCases) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int stream_type;
    int result;
    // Null where no message is checked.
    const char* message;
  };
  TestStream page_only;
  // Bit 2 of the page flags sets the default pixel to black, so even a page with no regions gives
  // a picture that can be told from the zeroed buffer.
  page_only.PageInfo(0, 8, 2, 0x04);
  TestStream region_first;
  region_first.Segment(0, 38, {}, GenericRegion(Letter(), 0, 0, 0)).PageInfo(1, 8, 2);
  TestStream no_page;
  // An end-of-stripe segment is valid by itself but does not open a page.
  no_page.Segment(0, 50, {}, {0, 0, 0, 1});
  TestStream too_many_referred;
  // The top three bits set to 7 choose the long form of the count, and the other 29 bits hold
  // 0x41, which is 65.
  too_many_referred.U32(70).U8(0).U32(0xE0000041);
  // The rest of this header needs 9 retention bytes, 65 one-byte numbers, a page byte and a 4-byte
  // length, 79 bytes in all. With 80 present, the count is the reason for the failure and not the
  // end of the data.
  too_many_referred.bytes.resize(too_many_referred.bytes.size() + 80, 0);
  TestStream referred_too_high;
  // Segment 3 refers to itself: 1 << 5 puts a count of 1 in the top three bits, and the next byte
  // is the referred number. Equal numbers are refused just like greater ones.
  referred_too_high.U32(3).U8(0).U8(1 << 5).U8(3).U8(1).U32(0);
  const Case cases[] = {
      {"empty", {}, QZ_JBIG2_STREAM_EMBEDDED, QZ_JBIG2_END_OF_FILE, nullptr},
      {"ten bytes", std::vector<uint8_t>(10, 0), QZ_JBIG2_STREAM_EMBEDDED, QZ_JBIG2_ERR_SYNTAX,
       "page information segment missing."},
      {"no page information", no_page.bytes, QZ_JBIG2_STREAM_EMBEDDED, QZ_JBIG2_ERR_SYNTAX,
       "page information segment missing."},
      {"page information only", page_only.bytes, QZ_JBIG2_STREAM_EMBEDDED, QZ_JBIG2_OK, nullptr},
      {"region before the page", region_first.bytes, QZ_JBIG2_STREAM_EMBEDDED, QZ_JBIG2_ERR_SYNTAX,
       "segment syntax error."},
      {"not a file", page_only.bytes, QZ_JBIG2_STREAM_FILE, QZ_JBIG2_ERR_NOT_JBIG2,
       "not jbig2 file"},
      {"short file header",
       {0x97, 0x4A},
       QZ_JBIG2_STREAM_FILE,
       QZ_JBIG2_ERR_TOO_SHORT,
       "file header too short."},
      {"65 referred segments", too_many_referred.bytes, QZ_JBIG2_STREAM_EMBEDDED,
       QZ_JBIG2_ERR_LIMIT, "Too many referred segments."},
      {"referred number not below", referred_too_high.bytes, QZ_JBIG2_STREAM_EMBEDDED,
       QZ_JBIG2_ERR_TOO_SHORT, "The referred segment number is greater than this segment number."},
      {"unknown stream type", page_only.bytes, 9, QZ_JBIG2_ERR_STREAM_TYPE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new allocator for each case keeps a message of one case from satisfying the check of
    // another.
    TestJbig2Allocator allocator;
    TestPage page = DecodeTestPage(allocator, c.data, 8, 2, {}, c.stream_type);
    EXPECT_EQ(page.result, c.result);
    if (c.message) {
      EXPECT_TRUE(allocator.HasError(c.message));
    }
    if (c.result == QZ_JBIG2_OK) {
      EXPECT_EQ(page.Picture(), Rows({"########", "########"}));
    }
  }
}

TEST(Jbig2Context, GlobalSegmentsHaveNoPage) {
  TestStream page;
  page.PageInfo(0, 8, 2);
  TestStream globals;
  // The region follows page information inside the globals and still has to fail: that segment
  // does not give global data a page to draw on.
  globals.PageInfo(0, 8, 2).Segment(1, 38, {}, GenericRegion(Letter(), 0, 0, 0));
  TestJbig2Allocator allocator;
  EXPECT_EQ(DecodeTestPage(allocator, page.bytes, 8, 2, globals.bytes).result, QZ_JBIG2_ERR_SYNTAX);
  EXPECT_TRUE(allocator.HasError("segment syntax error."));
}

TEST(Jbig2Context, ImmediateRegionsComposeOntoThePage) {
  // A 5 x 7 letter at (3, 1) on a black 8 x 9 page, its last column cut off.
  for (uint8_t op : {QZ_JBIG2_COMPOSE_OR, QZ_JBIG2_COMPOSE_REPLACE, QZ_JBIG2_COMPOSE_XOR}) {
    SCOPED_TRACE(int(op));
    TestStream s;
    s.PageInfo(0, 8, 9, 0x04).Segment(1, 38, {}, GenericRegion(Letter(), 3, 1, op));
    TestJbig2Allocator allocator;
    TestPage page = DecodeTestPage(allocator, s.bytes, 8, 9);
    ASSERT_EQ(page.result, 0);
    TestBitmap letter = Letter();
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 8; ++x) {
        // The letter takes columns 3 to 7 and rows 1 to 7. No upper bound for x is needed, as 3 +
        // 5 is the page width.
        bool covered = x >= 3 && y >= 1 && y < 8;
        int source = letter.At(x - 3, y - 1);
        int expected = !covered                         ? 1
                       : op == QZ_JBIG2_COMPOSE_OR      ? 1
                       : op == QZ_JBIG2_COMPOSE_REPLACE ? source
                                                        : 1 ^ source;
        ASSERT_EQ(page.Pixel(x, y), expected) << x << "," << y;
      }
  }
}

// Segment 4 lies after the end-of-page segment (type 49) and would alter the picture if it were
// drawn. Skipping segment 1 by a wrong length would misread the headers after it, so the letter of
// segment 2 checks that step.
TEST(Jbig2Context, SkipsUnknownSegmentsAndStopsAtEndOfPage) {
  TestStream s;
  s.PageInfo(0, 8, 9)
      .Segment(1, 5, {}, {1, 2, 3, 4, 5, 6, 7})  // unknown type, skipped by its length
      .Segment(2, 38, {}, GenericRegion(Letter(), 0, 0, 0))
      .Segment(3, 49, {}, {})
      .Segment(4, 38, {}, GenericRegion(Letter(), 3, 1, 2));
  TestJbig2Allocator allocator;
  TestPage page = DecodeTestPage(allocator, s.bytes, 8, 9);
  ASSERT_EQ(page.result, 0);
  EXPECT_EQ(page.Picture(), Rows({".###....", "#...#...", "#...#...", "#####...", "#...#...",
                                  "#...#...", "#...#...", "........", "........"}));
}

TEST(Jbig2Context, SegmentLengthsThatWrapOrOverrunEndCleanly) {
  // The first length wraps when added to a 32-bit position: p + 0xFFFFFFF0 comes out as p - 16,
  // before the data. The other two do not wrap but point past the end.
  for (uint32_t length : {0xFFFFFFF0u, 0x7FFFFFFFu, 1000u}) {
    TestStream s;
    // The header is written by hand because the stated length must differ from the size of the
    // data: number 1, type 38, no referred segments, page 1, then the length.
    s.PageInfo(0, 8, 2).U32(1).U8(38).U8(0).U8(1).U32(length);
    s.Append(GenericRegion(Letter(), 0, 0, 0));
    TestJbig2Allocator allocator;
    TestPage page = DecodeTestPage(allocator, s.bytes, 8, 2);
    // Both success and an error are accepted; what matters is that decoding returns.
    EXPECT_LE(page.result, 0) << length;
  }
}

// Pattern dictionary data: template 0, patterns of width w and height h.
std::vector<uint8_t> PatternDict(const std::vector<TestBitmap>& patterns) {
  // The list must not be empty, and all patterns must have the size of the first. Width and height
  // are stored in one byte each.
  int32_t w = patterns[0].width, h = patterns[0].height;
  // The patterns are coded as one wide bitmap, side by side: pattern i starts at column i * w, so
  // four patterns of 4 x 4 make a bitmap of 16 x 4.
  TestBitmap collective;
  collective.width = w * int32_t(patterns.size());
  collective.height = h;
  collective.pixels.assign(size_t(collective.width) * h, 0);
  for (size_t i = 0; i < patterns.size(); ++i)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        collective.pixels[y * collective.width + int(i) * w + x] = uint8_t(patterns[i].At(x, y));
  TestStream s;
  // The header stores the largest gray value and not the number of patterns: 3 for four patterns.
  s.U8(0).U8(uint8_t(w)).U8(uint8_t(h)).U32(uint32_t(patterns.size() - 1));
  // The first adaptive pixel looks one pattern width to the left, at the same spot of the previous
  // pattern. The format fixes this position, so the decoder derives it from the width and the
  // header does not carry it.
  const int at[8] = {-w, 0, -3, -1, 2, -2, -2, -2};
  TestMqEncoder encoder;
  std::vector<CQZ_Jbig2ArithContext> cx(65536);
  EncodeGenericRegion(encoder, cx.data(), collective, 0, at, false);
  return s.Append(encoder.Finish()).bytes;
}

// Halftone region data over a square grid of cells the size of the
// patterns; gray values given row by row.
std::vector<uint8_t> Halftone(int32_t cell, uint32_t grid_w, uint32_t grid_h, int bpp,
                              const std::vector<uint32_t>& gray, uint8_t flags) {
  TestStream s = RegionInfo(grid_w * cell, grid_h * cell, 0, 0, 0);
  // After the grid size come the grid offset (0, 0) and the grid vector in units of 1/256 pixel: a
  // cell of 4 gives 0x0400 and 0, an upright grid with no rotation.
  s.U8(flags).U32(grid_w).U32(grid_h).U32(0).U32(0).U16(uint32_t(cell) << 8).U16(0);
  TestMqEncoder encoder;
  // The planes share one context table and one encoder run, so each plane continues from the state
  // the one above left behind.
  std::vector<CQZ_Jbig2ArithContext> cx(65536);
  // Planes from the most significant, each coded as its XOR with the plane
  // above.
  for (int j = bpp - 1; j >= 0; --j) {
    TestBitmap plane;
    plane.width = int32_t(grid_w);
    plane.height = int32_t(grid_h);
    // The list must hold grid_w * grid_h values, since the pushes alone give the plane its size.
    for (uint32_t v : gray) {
      int bit = (v >> j) & 1;
      // This is Gray coding: with 2 bits, value 2 gives plane bits 1 and 0 ^ 1 = 1, value 3 gives
      // 1 and 1 ^ 1 = 0.
      if (j < bpp - 1) bit ^= (v >> (j + 1)) & 1;
      plane.pixels.push_back(uint8_t(bit));
    }
    EncodeGenericRegion(encoder, cx.data(), plane, 0, kNominalAt0, false);
  }
  return s.Append(encoder.Finish()).bytes;
}

TEST(Jbig2Context, HalftoneDrawsPatternsOfAGlobalDictionary) {
  std::vector<TestBitmap> patterns = {TestBitmap::FromRows({"....", "....", "....", "...."}),
                                      TestBitmap::FromRows({"#...", "....", "....", "...."}),
                                      TestBitmap::FromRows({"##..", "##..", "....", "...."}),
                                      TestBitmap::FromRows({"####", "####", "####", "####"})};
  TestStream globals;
  globals.Segment(7, 16, {}, PatternDict(patterns));
  TestStream s;
  // Segment 8 on the page finds dictionary 7 in the globals. Four patterns need 2 bits per value,
  // and the values 0 to 3 fill the 2 x 2 grid row by row, so each pattern shows up once in its own
  // quarter of the page.
  s.PageInfo(0, 8, 8).Segment(8, 22, {7}, Halftone(4, 2, 2, 2, {0, 1, 2, 3}, 0));
  TestJbig2Allocator allocator;
  TestPage page = DecodeTestPage(allocator, s.bytes, 8, 8, globals.bytes);
  ASSERT_EQ(page.result, 0) << (allocator.errors.empty() ? "" : allocator.errors[0]);
  EXPECT_EQ(page.Picture(), Rows({"....#...", "........", "........", "........", "##..####",
                                  "##..####", "....####", "....####"}));
}

TEST(Jbig2Context, HalftoneFaults) {
  // Three patterns still need 2 bits per value, so a gray value of 3 can be coded although no
  // pattern belongs to it.
  std::vector<TestBitmap> three = {TestBitmap::FromRows({"..", ".."}),
                                   TestBitmap::FromRows({"#.", ".."}),
                                   TestBitmap::FromRows({"##", "##"})};
  struct Case {
    const char* name;
    std::vector<uint32_t> referred;
    uint32_t gray;
    int result;
    std::string message;
  };
  const Case cases[] = {
      {"gray value without pattern",
       {1},
       3,
       QZ_JBIG2_ERR_SYNTAX,
       "halftone region decoding procedure: gray value 3 out of range."},
      {"two referred segments",
       {1, 1},
       0,
       QZ_JBIG2_ERR_SYNTAX,
       "halftone region segment : refered to segment count not equals 1"},
      {"refers to the page",
       {0},
       0,
       QZ_JBIG2_ERR_SYNTAX,
       "halftone region segment : refered to segment is not pattern dict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestStream s;
    s.PageInfo(0, 8, 8).Segment(1, 16, {}, PatternDict(three));
    s.Segment(2, 22, c.referred, Halftone(2, 1, 1, 2, {c.gray}, 0));
    TestJbig2Allocator allocator;
    TestPage page = DecodeTestPage(allocator, s.bytes, 8, 8);
    EXPECT_EQ(page.result, c.result);
    EXPECT_TRUE(allocator.HasError(c.message));
  }
  TestStream too_many_grays;
  // The bytes are flags 0, a 2 x 2 pattern size and a largest gray value of 0x00010000, or 65536.
  // No bitmap data follows, so the limit has to be checked before decoding starts.
  too_many_grays.PageInfo(0, 8, 8).Segment(1, 16, {}, {0, 2, 2, 0, 1, 0, 0});
  TestJbig2Allocator allocator;
  EXPECT_EQ(DecodeTestPage(allocator, too_many_grays.bytes, 8, 8).result, QZ_JBIG2_ERR_LIMIT);
  EXPECT_TRUE(allocator.HasError("pattern dictionary segment : too max gray max."));
}

// A symbol dictionary of one height class holding the given symbols (equal
// heights; width 0 makes an empty symbol), all exported. The flags give the
// generic template (bits 10 and 11) and the context bits 8 and 9.
std::vector<uint8_t> SymbolDict(const std::vector<TestBitmap>& symbols, int32_t height,
                                uint16_t flags = 0) {
  // Flags of 0x0400 give template 1.
  const int gbtemplate = (flags >> 10) & 3;
  const int nominal[4][8] = {{3, -1, -3, -1, 2, -2, -2, -2}, {3, -1}, {2, -1}, {2, -1}};
  TestStream s;
  s.U16(flags);
  // Template 0 stores four adaptive pairs, the other templates one. A wrong number of bytes would
  // shift the symbol counts that follow.
  for (int i = 0; i < (gbtemplate == 0 ? 8 : 2); ++i) s.U8(uint8_t(nominal[gbtemplate][i]));
  // The number of exported symbols comes first, then the number of new ones; they are equal as all
  // new symbols are exported.
  s.U32(uint32_t(symbols.size())).U32(uint32_t(symbols.size()));
  TestMqEncoder encoder;
  // Each kind of integer has its own contexts, while all symbol bitmaps share gb.
  std::vector<CQZ_Jbig2ArithContext> iadh(512), iadw(512), iaex(512), gb(65536);
  encoder.EncodeInt(iadh.data(), height);
  int32_t width = 0;
  for (const TestBitmap& symbol : symbols) {
    // Widths are coded as differences within the height class: an empty symbol followed by a
    // letter 5 wide gives 0 and 5.
    encoder.EncodeInt(iadw.data(), symbol.width - width);
    width = symbol.width;
    // No bitmap is coded for a symbol of width 0, so encoding one here would put the data out of
    // step.
    if (symbol.width)
      EncodeGenericRegion(encoder, gb.data(), symbol, gbtemplate, nominal[gbtemplate], false);
  }
  // The out-of-band width closes the height class.
  encoder.EncodeInt(iadw.data(), 0, true);
  // Export flags are run lengths that begin with the symbols not exported: a run of 0, then a run
  // covering all of them.
  encoder.EncodeInt(iaex.data(), 0);
  encoder.EncodeInt(iaex.data(), int64_t(symbols.size()));
  return s.Append(encoder.Finish()).bytes;
}

TEST(Jbig2Context, SymbolDictionaryFaults) {
  struct Case {
    const char* name;
    TestStream stream;
    int result;
    const char* message;
  };
  std::vector<Case> cases;
  {
    TestStream s;
    // Bit 0 of the flags selects Huffman coding. Without refinement no adaptive pixels are stored
    // then, and the two counts follow the flags directly.
    s.PageInfo(0, 8, 8).Segment(1, 0, {}, TestStream().U16(0x0001).U32(70000).U32(1).bytes);
    cases.push_back({"70000 exported symbols", s, QZ_JBIG2_ERR_LIMIT,
                     "symbol dictionary segment : too many export/new symbols."});
  }
  {
    TestStream s;
    // Segment 3 does not occur in the stream.
    s.PageInfo(0, 8, 8).Segment(5, 0, {3}, SymbolDict({Letter()}, 7));
    cases.push_back({"missing referred segment", s, QZ_JBIG2_ERR_SYNTAX,
                     "symbol dictionary segment : can't find refered to segments"});
  }
  {
    // Retained contexts of template 1 (8192) cannot seed template 0 (65536).
    TestStream s;
    // Flag 0x0200 keeps the contexts after decoding, and 0x0100 in the next dictionary asks to
    // start from those of the one it refers to.
    s.PageInfo(0, 8, 8).Segment(1, 0, {}, SymbolDict({Letter()}, 7, 0x0400 | 0x0200));
    s.Segment(2, 0, {1}, SymbolDict({Letter()}, 7, 0x0100));
    cases.push_back({"kept contexts too small", s, QZ_JBIG2_ERR_SYNTAX,
                     "symbol dictionary segment : retained contexts do not fit."});
  }
  {
    TestStream s;
    // In 0x0009 bit 0 selects Huffman coding and bits 2 and 3 hold the height table selector, here
    // 2, a value the format reserves.
    s.PageInfo(0, 8, 8).Segment(1, 0, {}, TestStream().U16(0x0009).U32(1).U32(1).bytes);
    cases.push_back({"Huffman DH selector 2", s, QZ_JBIG2_ERR_SYNTAX,
                     "symbol dictionary segment : SDHUFFDH=2 or SDHUFFDW=2 is not permitted."});
  }
  {
    TestStream s;
    // In 0x000D the same selector is 3, a table supplied by the user, but the segment refers to no
    // table segment.
    s.PageInfo(0, 8, 8).Segment(1, 0, {}, TestStream().U16(0x000D).U32(1).U32(1).bytes);
    cases.push_back({"user table missing", s, QZ_JBIG2_ERR_SYNTAX,
                     "symbol dictionary segment : SDHUFFDH can't find user supplied table."});
  }
  {
    TestStream text = RegionInfo(8, 8, 0, 0, 0);
    // The first word turns Huffman coding on; the second holds the table selectors, with the one
    // for the first S in its low two bits.
    text.U16(0x0001).U16(0x0002).U32(1);
    TestStream s;
    s.PageInfo(0, 8, 8).Segment(1, 6, {}, text.bytes);
    cases.push_back({"text FS selector 2", s, QZ_JBIG2_ERR_SYNTAX,
                     "text region segment : SBHUFFFS=2 or SBHUFFRDW=2 or SBHUFFRDH=2 or "
                     "SBHUFFRDX=2 or SBHUFFRDY=2 is not permitted"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestJbig2Allocator allocator;
    EXPECT_EQ(DecodeTestPage(allocator, c.stream.bytes, 8, 8).result, c.result);
    EXPECT_TRUE(allocator.HasError(c.message));
  }
}

// Deltas count from the last column of the symbol before: one 5 wide placed at 10 ends at 14, so a
// delta of 2 puts the next at 16.
struct Instance {
  uint32_t id;
  int32_t s_delta;  // first S for the first instance, else the S delta
};

// A text region (arithmetic, one strip at T = t, bottom-left corner) of the
// given instances, or of announced instances when that is larger.
std::vector<uint8_t> TextRegion(uint32_t w, uint32_t h, int32_t t,
                                const std::vector<Instance>& instances, uint32_t code_length,
                                uint32_t announced = 0) {
  TestStream s = RegionInfo(w, h, 0, 0, 0);
  // Flags of 0 choose arithmetic coding, strips of one row, the bottom-left corner and OR.
  s.U16(0).U32(announced ? announced : uint32_t(instances.size()));
  TestMqEncoder encoder;
  // The ID contexts number two to the power of code_length, so a length of 0 still leaves one
  // entry.
  std::vector<CQZ_Jbig2ArithContext> iadt(512), iafs(512), iads(512),
      iaid(size_t(1) << code_length);
  // Two T values come before the instances: the initial strip position, here 0, and the step to
  // the first strip, which brings T to t.
  encoder.EncodeInt(iadt.data(), 0);
  encoder.EncodeInt(iadt.data(), t);
  for (size_t i = 0; i < instances.size(); ++i) {
    encoder.EncodeInt(i == 0 ? iafs.data() : iads.data(), instances[i].s_delta);
    encoder.EncodeIaid(iaid.data(), code_length, instances[i].id);
  }
  // The out-of-band value ends the strip. It is left out when more instances are announced, so
  // that the decoder goes on looking for them after the coded ones.
  if (!announced) encoder.EncodeInt(iads.data(), 0, true);
  return s.Append(encoder.Finish()).bytes;
}

TEST(Jbig2Context, TextRegionPlacesDictionarySymbols) {
  // The letter's bottom-left corner at (10, 20): top-left (10, 14); the next
  // instance 2 pixels after its right edge, at 16.
  TestStream s;
  s.PageInfo(0, 24, 22).Segment(300, 0, {}, SymbolDict({Letter()}, 7));
  // One symbol needs no ID bits, hence the code length of 0. Segment numbers above 256 make the
  // referred number two bytes wide in the header, which 300 and 301 exercise.
  s.Segment(301, 6, {300}, TextRegion(24, 22, 20, {{0, 10}, {0, 2}}, 0));
  TestJbig2Allocator allocator;
  TestPage page = DecodeTestPage(allocator, s.bytes, 24, 22);
  ASSERT_EQ(page.result, 0) << (allocator.errors.empty() ? "" : allocator.errors[0]);
  TestBitmap letter = Letter();
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 24; ++x) {
      int expected = letter.At(x - 10, y - 14) | letter.At(x - 16, y - 14);
      ASSERT_EQ(page.Pixel(x, y), expected) << x << "," << y;
    }
}

TEST(Jbig2Context, LongReferredFormJoinsDictionariesInOrder) {
  // Five references to dictionaries of one symbol each: 3-bit symbol IDs.
  TestBitmap bar = TestBitmap::FromRows({"##", "##", "##", "##", "##", "##", "##"});
  TestStream s;
  s.PageInfo(0, 24, 22).Segment(1, 0, {}, SymbolDict({Letter()}, 7));
  s.Segment(2, 0, {}, SymbolDict({bar}, 7));
  // The references 2, 1, 2, 1, 2 number the symbols bar, letter, bar, letter, bar, so ID 4 is a
  // bar and ID 1 the letter. The bar at 10 ends at column 11, and the delta of 2 puts the letter
  // at 13.
  std::vector<uint8_t> text = TextRegion(24, 22, 20, {{4, 10}, {1, 2}}, 3);
  // The top three bits set to 7 mark the long form and the low 29 bits give the count of 5. Its 5
  // + 1 retention bits fit in one byte.
  s.U32(3).U8(6).U32(0xE0000005).U8(0);  // count, then one retention byte
  for (uint8_t referred : {2, 1, 2, 1, 2}) s.U8(referred);
  s.U8(1).U32(uint32_t(text.size())).Append(text);
  TestJbig2Allocator allocator;
  TestPage page = DecodeTestPage(allocator, s.bytes, 24, 22);
  ASSERT_EQ(page.result, 0) << (allocator.errors.empty() ? "" : allocator.errors[0]);
  TestBitmap letter = Letter();
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 24; ++x) {
      int expected = bar.At(x - 10, y - 14) | letter.At(x - 13, y - 14);
      ASSERT_EQ(page.Pixel(x, y), expected) << x << "," << y;
    }
}

TEST(Jbig2Context, TextRegionFaults) {
  struct Case {
    const char* name;
    std::vector<TestBitmap> symbols;
    std::vector<Instance> instances;
    uint32_t code_length;
    uint32_t announced;
    std::string message;
  };
  TestBitmap empty;
  // Three symbols need 2-bit IDs, which can also express 3; that is how the second case gets an ID
  // one past the end.
  const Case cases[] = {
      {"empty symbol",
       {empty, Letter()},
       {{0, 10}},
       1,
       0,
       "text region decoding procedure: symbol 0 is empty."},
      {"symbol id out of range",
       {Letter(), Letter(), Letter()},
       {{3, 10}},
       2,
       0,
       "text region decoding procedure (arith): symbol id out of range.(3/3)"},
      // Billions of instances announced, two coded: decoding the rest from
      // the end of the data stops at the decoder's limits.
      {"instances beyond the data", {Letter()}, {{0, 10}, {0, 2}}, 0, 0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestStream s;
    s.PageInfo(0, 24, 22).Segment(1, 0, {}, SymbolDict(c.symbols, 7));
    s.Segment(2, 6, {1}, TextRegion(24, 22, 20, c.instances, c.code_length, c.announced));
    TestJbig2Allocator allocator;
    // The time limit catches a decoder that works through all of the 0xFFFFFFFF announced
    // instances, which could otherwise look like a hang.
    auto start = std::chrono::steady_clock::now();
    TestPage page = DecodeTestPage(allocator, s.bytes, 24, 22);
    EXPECT_LT(page.result, 0);
    // The last case leaves its message empty, as only a negative result is required there.
    if (!c.message.empty()) {
      EXPECT_TRUE(allocator.HasError(c.message));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
}

// A Huffman text region of no instances still holds its first DT: data that
// ends before it is too short. The symbol ID table gives the one symbol a
// one-bit code (run code 1 of length 1).
TEST(Jbig2Context, TextRegionsReadTheirFirstStripBeforeCountingInstances) {
  // Each of the 35 run codes gets a 4-bit length: 0 for run code 0, 1 for run code 1 and 0 for the
  // other 33. Run code 1 is then the single bit 0.
  std::string runs = "0000 0001";
  for (int i = 2; i < 35; ++i) runs += " 0000";
  TestStream text = RegionInfo(24, 22, 0, 0, 0);
  // The final 0 bit is run code 1, giving the only symbol a code length of 1. The 141 bits fill 18
  // bytes with padding, and nothing is left for the strip's first T value.
  text.U16(0x0001).U16(0).U32(0).Append(Bits(runs + " 0"));
  TestStream s;
  s.PageInfo(0, 24, 22).Segment(1, 0, {}, SymbolDict({Letter()}, 7));
  s.Segment(2, 6, {1}, text.bytes);
  TestJbig2Allocator allocator;
  EXPECT_LT(DecodeTestPage(allocator, s.bytes, 24, 22).result, 0);
  EXPECT_TRUE(allocator.HasError("text region decoding procedure (huffman): too short."));
}

TEST(Jbig2Context, KeptContextsContinueTheArithmeticState) {
  // Two letters coded as one context run: the second dictionary starts from
  // the first one's contexts, so it decodes only when they are carried over.
  TestMqEncoder first_encoder, second_encoder;
  // Both encode calls share this table, and it is not reset between them, so the first dictionary
  // must be encoded before the second.
  std::vector<CQZ_Jbig2ArithContext> gb(65536);
  auto encode = [&](TestMqEncoder& encoder, int skipped_inputs) {
    // The integer contexts start fresh in each dictionary; only the generic region contexts are
    // carried over.
    std::vector<CQZ_Jbig2ArithContext> iadh(512), iadw(512), iaex(512);
    encoder.EncodeInt(iadh.data(), 7);
    encoder.EncodeInt(iadw.data(), 5);
    EncodeGenericRegion(encoder, gb.data(), Letter(), 0, kNominalAt0, false);
    encoder.EncodeInt(iadw.data(), 0, true);
    // The second dictionary sees the first one's symbol as an input ahead of its own, so its first
    // export run is 1 instead of 0.
    encoder.EncodeInt(iaex.data(), skipped_inputs);  // export only the new symbol
    encoder.EncodeInt(iaex.data(), 1);
    return encoder.Finish();
  };
  auto header = [](uint16_t flags) {
    TestStream h;
    h.U16(flags);
    for (int v : kNominalAt0) h.U8(uint8_t(v));
    return h.U32(1).U32(1);
  };
  std::vector<uint8_t> first = encode(first_encoder, 0);
  std::vector<uint8_t> second = encode(second_encoder, 1);  // contexts as the first left
  TestStream s;
  s.PageInfo(0, 24, 22).Segment(1, 0, {}, header(0x0200).Append(first).bytes);
  s.Segment(2, 0, {1}, header(0x0100).Append(second).bytes);
  // The text region refers to segment 2 alone, so the letter on the page is the one decoded with
  // the carried contexts. It is the only exported symbol and has ID 0.
  s.Segment(3, 6, {2}, TextRegion(24, 22, 20, {{0, 10}}, 0));
  TestJbig2Allocator allocator;
  TestPage page = DecodeTestPage(allocator, s.bytes, 24, 22);
  ASSERT_EQ(page.result, 0) << (allocator.errors.empty() ? "" : allocator.errors[0]);
  TestBitmap letter = Letter();
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(page.Pixel(x, y), letter.At(x - 10, y - 14));
}

}  // namespace
