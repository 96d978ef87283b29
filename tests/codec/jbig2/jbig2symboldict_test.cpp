// Huffman-coded symbol dictionaries of refined and aggregate symbols,
// written bit by bit through the standard tables the decoder builds.
#include "codec/jbig2/cqz_jbig2symboldict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/jbig2/cqz_jbig2arithdecoder.h"
#include "codec/jbig2/cqz_jbig2huffman.h"
#include "codec/jbig2/cqz_jbig2image.h"
#include "codec/jbig2/cqz_jbig2stream.h"
#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

constexpr int32_t kOob = INT32_MIN;

// A number as that many bits, most significant first.
std::string Plain(uint32_t value, int32_t bits) {
  std::string out;
  for (int32_t b = bits - 1; b >= 0; --b) out += char('0' + ((value >> b) & 1));
  return out;
}

// The bits of a value (kOob: the out-of-band code) in a standard table.
class TableWriter {
 public:
  TableWriter(TestJbig2Allocator* allocator, QZ_Jbig2StandardTable which) : table_(allocator) {
    table_.InitStandard(which);
  }
  std::string Bits(int32_t value) const {
    for (uint32_t i = 0; i < table_.ntemp; ++i) {
      if (table_.preflen[i] == 0) continue;
      const bool oob_line = table_.htoob && i == table_.ntemp - 1;
      if (oob_line != (value == kOob)) continue;
      if (oob_line) return Code(i, 0, 0);
      const int64_t low = table_.rangelow[i];
      if (i == table_.LowerRangeLine() || table_.rangelen[i] >= 32) continue;
      if (value >= low && value < low + (int64_t(1) << table_.rangelen[i]))
        return Code(i, uint32_t(value - low), table_.rangelen[i]);
    }
    ADD_FAILURE() << "no line for " << value;
    return "";
  }

 private:
  std::string Code(uint32_t line, uint32_t offset, int32_t offset_bits) const {
    return Plain(table_.codes[line], table_.preflen[line]) + Plain(offset, offset_bits);
  }
  CQZ_Jbig2HuffmanTable table_;
};

// One 2 x 2 black input symbol and two new symbols of height 2 decoded
// from the bits, by the standard tables.
class HuffmanRefAggDict : public ::testing::Test {
 protected:
  HuffmanRefAggDict()
      : b1(&allocator, QZ_JBIG2_TABLE_B1), b2(&allocator, QZ_JBIG2_TABLE_B2),
        b4(&allocator, QZ_JBIG2_TABLE_B4), b6(&allocator, QZ_JBIG2_TABLE_B6),
        b8(&allocator, QZ_JBIG2_TABLE_B8), b11(&allocator, QZ_JBIG2_TABLE_B11),
        b15(&allocator, QZ_JBIG2_TABLE_B15) {}
  ~HuffmanRefAggDict() override {
    QZ_Jbig2Delete(dict);
    QZ_Jbig2Delete(square);
  }

  // Symbol IDs: 2 bits, counting the input symbol and both new ones.
  static std::string Id(uint32_t value) { return Plain(value, 2); }
  // An aggregate of two instances in one strip at T 0 (STRIPT -1, then a
  // strip 1 further): the first at S 0, the next ds further than the
  // first's right edge; then the strip's end.
  std::string Aggregate(uint32_t first, int32_t ds, uint32_t second) const {
    return b1.Bits(2) + b11.Bits(1) + b11.Bits(1) + b6.Bits(0) + Id(first) + "0" + b8.Bits(ds) +
           Id(second) + "0" + b8.Bits(kOob);
  }
  // The class's end and the export flags: the input symbol not exported,
  // both new ones exported.
  std::string End() const { return b2.Bits(kOob) + b1.Bits(1) + b1.Bits(2); }

  bool Decode(const std::string& bits) {
    data = Bits(bits);
    square = CQZ_Jbig2Image::New(&allocator, 2, 2);
    if (!square) return false;
    square->Fill(1);
    CQZ_Jbig2HuffmanTable dh(&allocator), dw(&allocator), bmsize(&allocator),
        agginst(&allocator);
    dh.InitStandard(QZ_JBIG2_TABLE_B4);
    dw.InitStandard(QZ_JBIG2_TABLE_B2);
    bmsize.InitStandard(QZ_JBIG2_TABLE_B1);
    agginst.InitStandard(QZ_JBIG2_TABLE_B1);
    CQZ_Jbig2SymbolDictProc proc(&allocator);
    proc.sdhuff = 1;
    proc.sdrefagg = 1;
    proc.sdnuminsyms = 1;
    proc.sdinsyms = &square;
    proc.sdnumnewsyms = 2;
    proc.sdnumexsyms = 2;
    proc.sdhuffdh = &dh;
    proc.sdhuffdw = &dw;
    proc.sdhuffbmsize = &bmsize;
    proc.sdhuffagginst = &agginst;
    for (int8_t& at : proc.sdrat) at = -1;
    std::vector<CQZ_Jbig2ArithContext> refinement(1 << 13);
    CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
    dict = proc.DecodeHuffman(&stream, nullptr, refinement.data());
    return dict != nullptr;
  }
  // Whether new symbol s is a black 4 x 2 rectangle.
  bool IsBlackBar(uint32_t s) const {
    const CQZ_Jbig2Image* symbol = dict && s < dict->count ? dict->symbols[s] : nullptr;
    if (!symbol || symbol->width != 4 || symbol->height != 2) return false;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        if (symbol->GetPixel(x, y) != 1) return false;
    return true;
  }

  TestJbig2Allocator allocator;
  const TableWriter b1, b2, b4, b6, b8, b11, b15;
  std::vector<uint8_t> data;
  CQZ_Jbig2Image* square = nullptr;
  CQZ_Jbig2SymbolDict* dict = nullptr;
};

// The code of a symbol ID counts input plus all new symbols (T.88
// 6.5.8.2.3, as for a single refinement's ID), though only one or two
// symbols exist when the aggregates are read.
TEST_F(HuffmanRefAggDict, AggregateSymbolIdsCountEveryNewSymbol) {
  // Height class 2; widths 4 and 4 (a difference of 0).
  ASSERT_TRUE(Decode(b4.Bits(2) + b2.Bits(4) + Aggregate(0, 1, 0) + b2.Bits(0) +
                     Aggregate(1, -3, 0) + End()))
      << (allocator.errors.empty() ? "" : allocator.errors[0]);
  ASSERT_EQ(dict->count, 2u);
  EXPECT_TRUE(IsBlackBar(0));
  EXPECT_TRUE(IsBlackBar(1));
}

// A single refinement's data takes BMSIZE bytes, whatever its arithmetic
// decoder reads of them: the next symbol is read after them. BMSIZE beyond
// the data left fails with the format's message.
TEST_F(HuffmanRefAggDict, RefinementDataTakesItsDeclaredSize) {
  auto refinement = [&](int32_t bytes) {
    std::string bits = b4.Bits(2) + b2.Bits(4) + b1.Bits(1) + Id(0) + b15.Bits(0) + b15.Bits(0) +
                       b1.Bits(bytes);
    bits += std::string((8 - bits.size() % 8) % 8, '0');
    return bits;
  };
  // 16 bytes of refinement data: its coder's end marker early, then padding.
  std::string padded = refinement(16) + Plain(0x00, 8) + Plain(0x00, 8) + Plain(0xFF, 8) +
                       Plain(0xAC, 8) + std::string(12 * 8, '1');
  ASSERT_TRUE(Decode(padded + b2.Bits(0) + Aggregate(0, 1, 0) + End()))
      << (allocator.errors.empty() ? "" : allocator.errors[0]);
  ASSERT_EQ(dict->count, 2u);
  EXPECT_TRUE(IsBlackBar(1));

  QZ_Jbig2Delete(dict);
  dict = nullptr;
  QZ_Jbig2Delete(square);
  square = nullptr;
  EXPECT_FALSE(Decode(refinement(4000) + std::string(64, '0')));
  EXPECT_TRUE(allocator.HasError(
      "symbol dictionary decoding procedure (huffman):bytes processed by generic refinement "
      "region decoding procedure doesn't equal SBHUFFRSIZE."));
}

}  // namespace
