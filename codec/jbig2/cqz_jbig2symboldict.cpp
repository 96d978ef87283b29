/*
 * Decodes symbol dictionary segments into sets of small images. ProcessSymbolDictSegment reads the
 * header, gathers the symbols of the referred dictionaries, prepares tables and contexts, and runs
 * DecodeArith or DecodeHuffman. Both go through height classes and add new symbols to a
 * SymbolTable, where later symbols can refine or combine earlier ones; the export runs read last
 * tell BuildResult what to keep. Huffman coding without refinement stores a class as one bitmap,
 * cut up by DecodeCollective. The fields follow each other in one stream, so the order of reads
 * must not change.
 */
#include "codec/jbig2/cqz_jbig2symboldict.h"

#include <algorithm>

#include "codec/jbig2/cqz_jbig2context.h"
#include "codec/jbig2/cqz_jbig2genericregion.h"
#include "codec/jbig2/cqz_jbig2textregion.h"

namespace {

// Largest width or height of a symbol. Values that pass InRange narrow from int64_t to int32_t
// without loss.
constexpr int32_t kMaxSymbolSide = 65535;

// The symbols of one decoding: the input symbols (borrowed) followed by the
// new ones (owned until they move into the result).
struct SymbolTable {
  IQZ_Jbig2Allocator* allocator;
  uint32_t inputs;
  // New symbols added so far, empty ones included.
  uint32_t decoded = 0;
  // Indexed by symbol id. A null entry is an empty symbol, or one that BuildResult has moved out.
  CQZ_Jbig2Image** all;

  // Members initialise in declaration order, so allocator has to stay declared before all, whose
  // initialiser uses it. The sum of the counts is widened first so that it cannot wrap.
  SymbolTable(const CQZ_Jbig2SymbolDictProc& proc)
      : allocator(proc.allocator),
        inputs(proc.sdnuminsyms),
        all(QZ_Jbig2AllocArray<CQZ_Jbig2Image*>(allocator,
                                                uint64_t(proc.sdnuminsyms) + proc.sdnumnewsyms)) {
    if (all && inputs) memcpy(all, proc.sdinsyms, sizeof(CQZ_Jbig2Image*) * inputs);
  }
  ~SymbolTable() {
    if (!all) return;
    // Starts after the inputs, which belong to the referred dictionaries. Symbols moved into a
    // result are null by now.
    for (uint32_t i = 0; i < decoded; ++i) QZ_Jbig2Delete(all[inputs + i]);
    allocator->Free(all);
  }
  uint32_t Known() const { return inputs + decoded; }
  // Does not check for room: callers compare decoded with sdnumnewsyms first. A null symbol still
  // takes up an id.
  void Add(CQZ_Jbig2Image* symbol) { all[inputs + decoded++] = symbol; }
};

bool Fail(IQZ_Jbig2Allocator* allocator, const char* message) {
  allocator->ReportError("%s", message);
  return false;
}

// Export runs (flags filled for every symbol); false on an invalid run.
template <class ReadRun>
bool ReadExportFlags(uint32_t total, uint8_t* flags, ReadRun read_run) {
  // Runs alternate between skipped and exported symbols, starting with skipped. For a total of 5,
  // the runs 2 and 3 give the flags 0 0 1 1 1; if the first symbol is exported, the first run is
  // 0.
  uint32_t index = 0;
  uint8_t current = 0;
  // Runs of 0 are valid, so the number of runs is bounded, not only the
  // symbols they cover.
  for (uint64_t runs = 0; index < total; ++runs) {
    int32_t run;
    // Comparing the run with what is left, instead of adding it to index, avoids overflow; the
    // test for a negative run comes first so that the cast keeps its value. With a total of 5, at
    // most 13 runs are read.
    if (runs > 2 * uint64_t(total) + 2 || !read_run(run) || run < 0 ||
        uint32_t(run) > total - index)
      return false;
    memset(flags + index, current, uint32_t(run));
    index += uint32_t(run);
    current ^= 1;
  }
  return true;
}

// Moves exported new symbols and copies of exported input symbols into a new
// dictionary; null when memory or the budget runs out.
CQZ_Jbig2SymbolDict* BuildResult(const CQZ_Jbig2SymbolDictProc& proc, SymbolTable& table,
                                 const uint8_t* flags) {
  CQZ_Jbig2SymbolDict* dict = QZ_Jbig2New<CQZ_Jbig2SymbolDict>(proc.allocator);
  if (!dict) return nullptr;
  dict->symbols = QZ_Jbig2AllocArray<CQZ_Jbig2Image*>(proc.allocator, proc.sdnumexsyms);
  if (!dict->symbols) {
    QZ_Jbig2Delete(dict);
    return nullptr;
  }
  // Set only once the array exists, as the destructor goes by count.
  dict->count = proc.sdnumexsyms;
  uint32_t filled = 0;
  // Exported symbols keep their table order, which gives them their ids in the new dictionary.
  // Flags set after the first sdnumexsyms exported symbols have no effect.
  for (uint32_t i = 0; i < table.Known() && filled < dict->count; ++i) {
    if (!flags[i]) continue;
    CQZ_Jbig2Image* symbol = table.all[i];
    if (i >= table.inputs) {
      // Without this the table's destructor would delete an image that the dictionary now owns.
      table.all[i] = nullptr;  // moved
    } else if (symbol) {
      int64_t pixels = int64_t(symbol->width) * symbol->height;
      // An input symbol belongs to another segment's dictionary, so the result needs its own copy,
      // charged to the budget before it is made. An empty input symbol skips this and is exported
      // as null.
      symbol = proc.budget && !proc.budget->ChargeObject(pixels) ? nullptr : symbol->Copy();
      if (!symbol) {
        QZ_Jbig2Delete(dict);
        return nullptr;
      }
    }
    dict->symbols[filled++] = symbol;
  }
  return dict;
}

CQZ_Jbig2Image* DecodeGenericSymbol(const CQZ_Jbig2SymbolDictProc& proc, int32_t width,
                                    int32_t height, CQZ_Jbig2ArithDecoder* decoder,
                                    CQZ_Jbig2ArithContext* contexts) {
  // The contexts come from the caller and are shared by the dictionary's symbols, so what one
  // symbol teaches them carries over to the next.
  CQZ_Jbig2GenericRegionProc generic(proc.allocator);
  generic.gbw = width;
  generic.gbh = height;
  generic.gbtemplate = proc.sdtemplate;
  for (int i = 0; i < 8; ++i) generic.gbat[i] = proc.sdat[i];
  generic.budget = proc.budget;
  return generic.DecodeArith(decoder, contexts);
}

CQZ_Jbig2Image* RefineSymbol(const CQZ_Jbig2SymbolDictProc& proc, const CQZ_Jbig2Image* ref,
                             int32_t width, int32_t height, int32_t rdx, int32_t rdy,
                             CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts) {
  // Serves both coding forms: the arithmetic one passes its running decoder, the Huffman one a
  // decoder started for this symbol alone. The contexts carry on from symbol to symbol in either
  // case.
  CQZ_Jbig2RefinementRegionProc refine(proc.allocator);
  refine.grw = width;
  refine.grh = height;
  refine.grtemplate = uint8_t(proc.sdrtemplate);
  refine.grreference = ref;
  refine.grreferencedx = rdx;
  refine.grreferencedy = rdy;
  memcpy(refine.grat, proc.sdrat, sizeof(refine.grat));
  refine.budget = proc.budget;
  return refine.Decode(decoder, contexts);
}

// Aggregation parameters of a text region making one symbol.
void SetAggregation(const CQZ_Jbig2SymbolDictProc& proc, const SymbolTable& table, int32_t width,
                    int32_t height, uint32_t instances, CQZ_Jbig2TextRegionProc& text) {
  text.sbhuff = proc.sdhuff;
  text.sbrefine = 1;
  text.sbw = width;
  text.sbh = height;
  text.sbnuminstances = instances;
  text.logsbstrips = 0;
  // Instances may use the inputs and the new symbols finished so far, but not the symbol being
  // made. The array is borrowed, so the table must outlive the text region.
  text.sbnumsyms = table.Known();
  text.sbsyms = table.all;
  text.sbcombop = QZ_JBIG2_COMPOSE_OR;
  text.refcorner = 1;
  text.sbrtemplate = proc.sdrtemplate;
  memcpy(text.sbrat, proc.sdrat, sizeof(text.sbrat));
  text.budget = proc.budget;
}

// Takes 64 bits so that a running sum of 32-bit differences is tested before it is narrowed. Zero
// passes and leads to an empty symbol.
bool InRange(int64_t value) { return value >= 0 && value <= kMaxSymbolSide; }

// A class's collective bitmap, stored uncompressed (bmsize 0) or MMR-coded
// in bmsize bytes.
CQZ_Jbig2Image* ReadCollective(const CQZ_Jbig2SymbolDictProc& proc, CQZ_Jbig2Stream* stream,
                               int32_t bmsize, int32_t width, int32_t height) {
  // A negative size would turn into a huge count when cast for the window below.
  if (bmsize < 0) return nullptr;
  if (bmsize == 0) {
    // Rows in the stream are padded to whole bytes only, so a width of 13 takes 2 bytes. Image
    // rows have a wider stride, which is why they are copied one at a time.
    uint64_t row_bytes = (uint64_t(width) + 7) / 8;
    // Checking the whole bitmap before allocating means the copy loop needs no test of its own.
    if (row_bytes * height > stream->Remaining()) {
      proc.allocator->ReportError("%s",
                                  "symbol dictionary decoding procedure (huffman): too short.");
      return nullptr;
    }
    CQZ_Jbig2Image* image = CQZ_Jbig2Image::New(proc.allocator, width, height);
    if (!image) return nullptr;
    for (int32_t y = 0; image->data && y < height; ++y) {
      memcpy(image->Row(y), stream->data + stream->byte_position, size_t(row_bytes));
      stream->byte_position += uint32_t(row_bytes);
    }
    return image;
  }
  // The coded bitmap is bmsize bytes: decode within them, then go past them.
  CQZ_Jbig2Image* image;
  uint32_t end;
  {
    // From position 100 with bmsize 20, the decoder sees the data end at 120. If the data really
    // ends at 110, that is the end used.
    CQZ_Jbig2StreamWindow window(stream, uint32_t(bmsize));
    end = window.End();
    CQZ_Jbig2GenericRegionProc mmr(proc.allocator);
    mmr.mmr = 1;
    mmr.gbw = width;
    mmr.gbh = height;
    image = mmr.DecodeMmr(stream);
  }
  // Set after the window has restored the stream's size, and wherever the decoder stopped, so that
  // the next field is read from the byte after the coded bitmap.
  stream->byte_position = end;
  stream->bit_position = 0;
  return image;
}

// Reads a height class's collective bitmap and cuts the class's symbols
// (from first on) out of it by their widths.
bool DecodeCollective(const CQZ_Jbig2SymbolDictProc& proc, CQZ_Jbig2HuffmanDecoder& huffman,
                      SymbolTable& table, uint32_t first, const int32_t* widths, int64_t totwidth,
                      int64_t hcheight) {
  int32_t bmsize;
  if (huffman.DecodeValue(proc.sdhuffbmsize, bmsize) != 0)
    return Fail(proc.allocator, "symbol dictionary decoding procedure (huffman): too short.");
  // The size is a bit-level code, but the bitmap after it starts on a byte boundary.
  huffman.stream->Align();
  // totwidth adds up a whole class and can far exceed kMaxSymbolSide, so the size and the budget
  // are checked before the bitmap is allocated.
  if (!CQZ_Jbig2Image::SizeAllowed(totwidth, hcheight) ||
      (proc.budget && !proc.budget->Charge(totwidth * hcheight)))
    return false;
  CQZ_Jbig2Image* collective =
      ReadCollective(proc, huffman.stream, bmsize, int32_t(totwidth), int32_t(hcheight));
  if (!collective) return false;
  int32_t x = 0;
  bool ok = true;
  for (uint32_t i = first; ok && i < table.decoded; ++i) {
    // An empty symbol keeps its null entry and uses no columns: widths of 5, 0 and 7 give slices
    // at x 0 and x 5, with null between them.
    if (widths[i] && hcheight) {
      table.all[table.inputs + i] = collective->SubImage(x, 0, widths[i], int32_t(hcheight));
      ok = table.all[table.inputs + i] != nullptr;
    }
    x += widths[i];
  }
  // The slices are images of their own, so the collective bitmap can go whether or not the cutting
  // succeeded.
  QZ_Jbig2Delete(collective);
  return ok;
}

}  // namespace

CQZ_Jbig2SymbolDict::~CQZ_Jbig2SymbolDict() {
  for (uint32_t i = 0; i < count; ++i) QZ_Jbig2Delete(symbols ? symbols[i] : nullptr);
  allocator->Free(symbols);
  // The two context arrays are owned here once ProcessSymbolDictSegment hands them over for a
  // later dictionary to start from.
  allocator->Free(generic_contexts);
  allocator->Free(refinement_contexts);
}

CQZ_Jbig2SymbolDict* CQZ_Jbig2SymbolDictProc::DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                                          CQZ_Jbig2ArithContext* gbcontexts,
                                                          CQZ_Jbig2ArithContext* grcontexts) {
  SymbolTable table(*this);
  uint32_t total = sdnuminsyms + sdnumnewsyms;
  CQZ_Jbig2ArithIntDecoder iadh(allocator), iadw(allocator), iaai(allocator), iaex(allocator);
  // The id code length is based on the final total, not on the symbols known so far, so it stays
  // fixed throughout. An id may therefore name a symbol not yet decoded, which is why it is
  // checked below.
  CQZ_Jbig2TextDecoders text_decoders(allocator, QZ_Jbig2CodeLength(total));
  uint8_t* flags = QZ_Jbig2AllocArray<uint8_t>(allocator, total);
  // Every exit from here on goes through done, since flags is a raw array; the table and the
  // decoders clean up in their destructors.
  auto done = [&](CQZ_Jbig2SymbolDict* result) {
    allocator->Free(flags);
    return result;
  };
  if (!table.all || !flags || !iadh.contexts || !iadw.contexts || !iaai.contexts ||
      !iaex.contexts || (sdrefagg && !text_decoders.Ready()))
    return done(nullptr);
  auto fail = [&](const char* message) {
    if (message) allocator->ReportError("%s", message);
    return done(nullptr);
  };
  int64_t hcheight = 0;
  // Each height class holds a new symbol in a dictionary that is not
  // damaged: more classes than new symbols are empty ones, which data at
  // its end (read as 0xFF) could go on giving for ever.
  for (uint32_t classes = 0; table.decoded < sdnumnewsyms; ++classes) {
    int32_t dh;
    if (classes >= sdnumnewsyms || iadh.Decode(decoder, dh)) return fail(nullptr);
    // Heights are coded as differences from the previous class: 10 followed by a dh of -3 gives 7.
    hcheight += dh;
    if (!InRange(hcheight))
      return fail("symbol dictionary decoding procedure (arith): invalid HCHEIGHT value.");
    // Widths start again from 0 in each class, so dw values of 5 and 2 give widths 5 and 7.
    int64_t symwidth = 0;
    for (;;) {
      int32_t dw;
      // A nonzero return carries no width and ends the height class.
      if (iadw.Decode(decoder, dw)) break;
      // Tested only after dw has been read, because the last symbol is still followed by the code
      // that ends its class.
      if (table.decoded >= sdnumnewsyms)
        return fail("symbol dictionary decoding procedure (arith): NSYMSDECODED >= SDNUMNEWSYMS.");
      symwidth += dw;
      if (!InRange(symwidth))
        return fail("symbol dictionary decoding procedure (arith): invalid SYMWIDTH value.");
      CQZ_Jbig2Image* symbol = nullptr;
      int32_t w = int32_t(symwidth), h = int32_t(hcheight);
      // A symbol with a zero side has no bitmap data in the stream; reading any would put the
      // decoder out of step.
      if (w && h) {
        if (!sdrefagg) {
          symbol = DecodeGenericSymbol(*this, w, h, decoder, gbcontexts);
        } else {
          int32_t instances;
          if (iaai.Decode(decoder, instances) || instances < 1) return fail(nullptr);
          // A single instance is coded in short form, as an id and an offset. Two or more are
          // decoded as a small text region.
          if (instances == 1) {
            uint32_t id = text_decoders.iaid.Decode(decoder);
            int32_t rdx = 0, rdy = 0;
            text_decoders.iardx.Decode(decoder, rdx);
            text_decoders.iardy.Decode(decoder, rdy);
            if (id >= table.Known()) {
              allocator->ReportError(
                  "symbol dictionary decoding procedure (arith): refinement references unknown "
                  "symbol %d",
                  int(id));
              return fail(nullptr);
            }
            // The id is valid but its entry is null, so there is no image to refine.
            if (!table.all[id])
              return fail(
                  "symbol dictionary decoding procedure (arith): refinement of an empty "
                  "symbol.");
            symbol = RefineSymbol(*this, table.all[id], w, h, rdx, rdy, decoder, grcontexts);
          } else {
            CQZ_Jbig2TextRegionProc text(allocator);
            SetAggregation(*this, table, w, h, uint32_t(instances), text);
            text.sbsymcodelen = text_decoders.iaid.code_length;
            // Passes the same integer and id decoders as the single-instance branch, so that their
            // adaptive state continues across both.
            symbol = text.DecodeArith(decoder, grcontexts, &text_decoders);
          }
        }
        // Empty symbols never get here, so null can only mean that decoding failed.
        if (!symbol) return fail(nullptr);
      }
      table.Add(symbol);
    }
  }
  CQZ_Jbig2SymbolDict* result = nullptr;
  // The integer decoder returns nonzero when it has no value, the reverse of what ReadExportFlags
  // expects.
  if (ReadExportFlags(total, flags, [&](int32_t& run) { return !iaex.Decode(decoder, run); }))
    result = BuildResult(*this, table, flags);
  else
    allocator->ReportError(
        "%s", "symbol dictionary decoding procedure (arith): Invalid EXRUNLENGTH value.");
  return done(result);
}

CQZ_Jbig2SymbolDict* CQZ_Jbig2SymbolDictProc::DecodeHuffman(CQZ_Jbig2Stream* stream,
                                                            CQZ_Jbig2ArithContext*,
                                                            CQZ_Jbig2ArithContext* grcontexts) {
  SymbolTable table(*this);
  uint32_t total = sdnuminsyms + sdnumnewsyms;
  CQZ_Jbig2HuffmanDecoder huffman(allocator, stream);
  CQZ_Jbig2TableSet aggregation_tables(allocator);
  // b1 also codes the export runs, so it is needed even when no symbol is refined.
  const CQZ_Jbig2HuffmanTable* b1 = aggregation_tables.Standard(QZ_JBIG2_TABLE_B1);
  const CQZ_Jbig2HuffmanTable* b15 = aggregation_tables.Standard(QZ_JBIG2_TABLE_B15);
  const CQZ_Jbig2HuffmanTable* b6 = aggregation_tables.Standard(QZ_JBIG2_TABLE_B6);
  const CQZ_Jbig2HuffmanTable* b8 = aggregation_tables.Standard(QZ_JBIG2_TABLE_B8);
  const CQZ_Jbig2HuffmanTable* b11 = aggregation_tables.Standard(QZ_JBIG2_TABLE_B11);
  uint8_t* flags = QZ_Jbig2AllocArray<uint8_t>(allocator, total);
  // Filled only without sdrefagg, by new symbol number, for DecodeCollective to cut by.
  int32_t* widths = QZ_Jbig2AllocArray<int32_t>(allocator, sdnumnewsyms);
  auto done = [&](CQZ_Jbig2SymbolDict* result) {
    allocator->Free(flags);
    allocator->Free(widths);
    return result;
  };
  if (!table.all || !flags || !widths || !b1 || !b15 || !b6 || !b8 || !b11) return done(nullptr);
  const char* too_short = "symbol dictionary decoding procedure (huffman): too short.";
  auto fail = [&](const char* message) {
    if (message) allocator->ReportError("%s", message);
    return done(nullptr);
  };
  // Passes on the decoder's status: 0 for a value, 1 for the out-of-band code, negative when the
  // data fails. Only the symbol width loop accepts 1; other callers treat any nonzero status as an
  // error.
  auto value = [&](const CQZ_Jbig2HuffmanTable* t, int32_t& v) {
    int status = huffman.DecodeValue(t, v);
    if (status < 0) allocator->ReportError("%s", too_short);
    return status;
  };
  // Ids take at least one bit, even where the code length comes out as 0.
  const uint32_t id_bits = std::max<uint32_t>(1, QZ_Jbig2CodeLength(total));
  int64_t hcheight = 0;
  // At most as many height classes as new symbols, as in the arithmetic form.
  for (uint32_t classes = 0; table.decoded < sdnumnewsyms; ++classes) {
    int32_t dh;
    if (classes >= sdnumnewsyms || value(sdhuffdh, dh) != 0) return fail(nullptr);
    hcheight += dh;
    if (!InRange(hcheight))
      return fail("symbol dictionary decoding procedure (huffman): invalid HCHEIGHT value.");
    int64_t symwidth = 0, totwidth = 0;
    // Marks where this class begins, so that DecodeCollective fills only its own symbols.
    uint32_t first = table.decoded;
    for (;;) {
      int32_t dw;
      int status = value(sdhuffdw, dw);
      if (status < 0) return fail(nullptr);
      if (status == 1) break;
      if (table.decoded >= sdnumnewsyms)
        return fail(
            "symbol dictionary decoding procedure (huffman): NSYMSDECODED >= SDNUMNEWSYMS.");
      symwidth += dw;
      if (!InRange(symwidth))
        return fail("symbol dictionary decoding procedure (huffman): invalid SYMWIDTH value.");
      // Widths of 5, 7 and 7 make a collective bitmap 19 pixels wide.
      totwidth += symwidth;
      int32_t w = int32_t(symwidth), h = int32_t(hcheight);
      CQZ_Jbig2Image* symbol = nullptr;
      if (!sdrefagg) {
        // Only the width is known at this point. The symbol is added as null and gets its image
        // from DecodeCollective once the class has ended.
        widths[table.decoded] = w;
      } else if (w && h) {
        int32_t instances;
        if (value(sdhuffagginst, instances) != 0 || instances < 1) return fail(nullptr);
        if (instances == 1) {
          uint32_t id;
          int32_t rdx, rdy, bmsize;
          if (!stream->ReadBits(id_bits, id)) return fail(too_short);
          if (value(b15, rdx) != 0 || value(b15, rdy) != 0 || value(b1, bmsize) != 0)
            return fail(nullptr);
          // The refinement is coded in the next bmsize bytes.
          stream->Align();
          // Rejects both an id not yet decoded and one that names an empty symbol.
          if (id >= table.Known() || !table.all[id]) return fail(nullptr);
          // The window would silently cut an oversized count down to the data left, so it is
          // refused here instead.
          if (bmsize < 0 || uint32_t(bmsize) > stream->Remaining())
            return fail(
                "symbol dictionary decoding procedure (huffman):bytes processed by generic "
                "refinement region decoding procedure doesn't equal SBHUFFRSIZE.");
          uint32_t end;
          {
            CQZ_Jbig2StreamWindow window(stream, uint32_t(bmsize));
            end = window.End();
            // Each refinement starts a new arithmetic decoder at the aligned position, while
            // grcontexts keeps its state between symbols.
            CQZ_Jbig2ArithDecoder decoder(allocator, stream);
            symbol = RefineSymbol(*this, table.all[id], w, h, rdx, rdy, &decoder, grcontexts);
          }
          // The arithmetic decoder need not stop exactly at the end of its data, so the position
          // is set from the declared size.
          stream->byte_position = end;
          stream->bit_position = 0;
        } else {
          CQZ_Jbig2TextRegionProc text(allocator);
          SetAggregation(*this, table, w, h, uint32_t(instances), text);
          CQZ_Jbig2SymbolCodes codes(allocator);
          // Gives the known symbols fixed-length codes of id_bits, the same length the
          // single-instance branch reads.
          if (!codes.InitFixed(table.Known(), int32_t(id_bits))) return fail(nullptr);
          text.sbsymcodes = &codes;
          text.sbhufffs = b6;
          text.sbhuffds = b8;
          text.sbhuffdt = b11;
          text.sbhuffrdw = text.sbhuffrdh = text.sbhuffrdx = text.sbhuffrdy = b15;
          text.sbhuffrsize = b1;
          symbol = text.DecodeHuffman(stream, grcontexts);
        }
        if (!symbol) return fail(nullptr);
      }
      table.Add(symbol);
    }
    // The collective bitmap follows its class's widths in the stream, so it is read before the
    // next height. A class without symbols gets here too, as its size field still has to be read.
    if (!sdrefagg && !DecodeCollective(*this, huffman, table, first, widths, totwidth, hcheight))
      return fail(nullptr);
  }
  CQZ_Jbig2SymbolDict* result = nullptr;
  // An out-of-band code is no valid run length, so only status 0 counts as success.
  if (ReadExportFlags(total, flags, [&](int32_t& run) { return value(b1, run) == 0; }))
    result = BuildResult(*this, table, flags);
  else
    allocator->ReportError(
        "%s", "symbol dictionary decoding procedure (huffman): Invalid EXRUNLENGTH value.");
  return done(result);
}

int CQZ_Jbig2SymbolList::Collect(const CQZ_Jbig2Context* context, const CQZ_Jbig2Segment* segment,
                                 const char* missing_message) {
  uint64_t total = 0;
  for (uint32_t i = 0; i < segment->referred_count; ++i) {
    CQZ_Jbig2Segment* found = context->FindSegment(segment->referred_numbers[i]);
    // A reference to an unknown segment is an error, whereas a segment with another kind of
    // result, such as a Huffman table, is passed over.
    if (!found) return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX, missing_message);
    if (found->SymbolDict()) total += found->SymbolDict()->count;
  }
  // The sum is kept in 64 bits and limited before it sizes the array.
  if (total > kJbig2MaxTextSymbols) return QZ_JBIG2_ERR_LIMIT;
  symbols = QZ_Jbig2AllocArray<CQZ_Jbig2Image*>(allocator, total);
  if (!symbols) return QZ_JBIG2_ERR_LIMIT;
  for (uint32_t i = 0; i < segment->referred_count; ++i) {
    // Needs no null check, as the first pass found every one of these segments.
    const CQZ_Jbig2SymbolDict* dict =
        context->FindSegment(segment->referred_numbers[i])->SymbolDict();
    if (!dict) continue;
    // Copies pointers only; the images stay with their dictionaries. Ids follow the order of
    // reference: after a dictionary of 3 symbols, one of 4 gets the ids 3 to 6.
    if (dict->count) memcpy(symbols + count, dict->symbols, sizeof(CQZ_Jbig2Image*) * dict->count);
    count += dict->count;
    // Ends up as the last dictionary referred to, the one whose kept contexts may be reused.
    last = dict;
  }
  return QZ_JBIG2_OK;
}

namespace {

// Contexts of one dictionary: copies of the kept ones of the last referred
// dictionary when asked and present, else zero-filled. -3 when the kept ones
// are missing or smaller than this dictionary's templates need.
int PrepareContexts(IQZ_Jbig2Allocator* allocator, uint32_t count, bool reuse,
                    const CQZ_Jbig2ArithContext* kept, uint32_t kept_count,
                    CQZ_Jbig2ArithContext*& contexts) {
  if (!count) return QZ_JBIG2_OK;
  // Fewer kept contexts than needed would make the copy read past their end. Surplus ones do no
  // harm, as only the first count are copied.
  if (reuse && (!kept || kept_count < count))
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                        "symbol dictionary segment : retained contexts do not fit.");
  contexts = QZ_Jbig2NewContexts(allocator, count);
  if (!contexts) return QZ_JBIG2_ERR_LIMIT;
  // Decoding changes the contexts, so it works on a copy and leaves the kept ones intact for other
  // dictionaries.
  if (reuse) memcpy(contexts, kept, sizeof(CQZ_Jbig2ArithContext) * count);
  return QZ_JBIG2_OK;
}

// Chooses the four Huffman tables; a result code.
int ChooseDictTables(CQZ_Jbig2Context* context, const CQZ_Jbig2Segment* segment, uint16_t flags,
                     CQZ_Jbig2TableSet& tables, CQZ_Jbig2SymbolDictProc& proc) {
  IQZ_Jbig2Allocator* allocator = context->allocator;
  // Flags of 0x5D give dh 3, dw 1, bmsize 1 and agginst 0: a user table for the heights, B3 for
  // the widths and a user table for the bitmap size. agginst goes unused there because the
  // sdrefagg bit is 0.
  int dh = (flags >> 2) & 3, dw = (flags >> 4) & 3, bmsize = (flags >> 6) & 1,
      agginst = (flags >> 7) & 1;
  // A selector of 2 names no table and would index past the two entries of standard.
  if (dh == 2 || dw == 2)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                        "symbol dictionary segment : SDHUFFDH=2 or SDHUFFDW=2 is not permitted.");
  struct Choice {
    int selector;
    QZ_Jbig2StandardTable standard[2];
    int user_selector;
    const CQZ_Jbig2HuffmanTable** out;
    const char* missing;
  };
  const Choice choices[4] = {
      {dh,
       {QZ_JBIG2_TABLE_B4, QZ_JBIG2_TABLE_B5},
       3,
       &proc.sdhuffdh,
       "symbol dictionary segment : SDHUFFDH can't find user supplied table."},
      {dw,
       {QZ_JBIG2_TABLE_B2, QZ_JBIG2_TABLE_B3},
       3,
       &proc.sdhuffdw,
       "symbol dictionary segment : SDHUFFDW can't find user supplied table."},
      {bmsize,
       {QZ_JBIG2_TABLE_B1},
       1,
       &proc.sdhuffbmsize,
       "symbol dictionary segment : SDHUFFBMSIZE can't find user supplied table."},
      {agginst,
       {QZ_JBIG2_TABLE_B1},
       1,
       &proc.sdhuffagginst,
       "symbol dictionary segment : SDHUFFAGGINST can't find user supplied table."},
  };
  // The aggregation table comes last so that the loop can leave it out when sdrefagg is off.
  for (int i = 0; i < (proc.sdrefagg ? 4 : 3); ++i) {
    const Choice& choice = choices[i];
    // For the one-bit selectors 1 already means a user table, so their unset second standard entry
    // is never read.
    if (choice.selector == choice.user_selector) {
      *choice.out = tables.User(context, segment);
      if (!*choice.out) return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX, choice.missing);
    } else {
      *choice.out = tables.Standard(choice.standard[choice.selector]);
      if (!*choice.out) return QZ_JBIG2_ERR_LIMIT;
    }
  }
  return QZ_JBIG2_OK;
}

}  // namespace

int CQZ_Jbig2Context::ProcessSymbolDictSegment(CQZ_Jbig2Segment* segment) {
  CQZ_Jbig2SymbolDictProc proc(allocator);
  uint16_t flags = 0;
  // Holds whether all reads so far succeeded. Later reads are skipped after a failure, and one
  // test below reports it.
  bool header = stream->ReadShort(flags);
  proc.sdhuff = flags & 1;
  proc.sdrefagg = (flags >> 1) & 1;
  bool reuse_contexts = (flags >> 8) & 1;
  bool retain_contexts = (flags >> 9) & 1;
  proc.sdtemplate = (flags >> 10) & 3;
  proc.sdrtemplate = (flags >> 12) & 3 ? 1 : 0;
  // Offsets come as x and y bytes: four pairs for template 0, one pair for the others, and none
  // with Huffman coding.
  int at_count = proc.sdhuff ? 0 : proc.sdtemplate == 0 ? 8 : 2;
  for (int i = 0; header && i < at_count; ++i) header = stream->ReadSignedByte(proc.sdat[i]);
  for (int i = 0; header && proc.sdrefagg && proc.sdrtemplate == 0 && i < 4; ++i)
    header = stream->ReadSignedByte(proc.sdrat[i]);
  if (header)
    header = stream->ReadInteger(proc.sdnumexsyms) && stream->ReadInteger(proc.sdnumnewsyms);
  if (!header)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT,
                        "symbol dictionary segment : data header too short.");
  // These counts size the arrays of the decoding, so they are limited before anything is
  // allocated.
  if (proc.sdnumexsyms > kJbig2MaxDictSymbols || proc.sdnumnewsyms > kJbig2MaxDictSymbols)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_LIMIT,
                        "symbol dictionary segment : too many export/new symbols.");
  proc.budget = budget;

  // Owns the array that proc.sdinsyms borrows, so it must live until decoding is done.
  CQZ_Jbig2SymbolList inputs(allocator);
  int result =
      inputs.Collect(this, segment, "symbol dictionary segment : can't find refered to segments");
  if (result != QZ_JBIG2_OK) return result;
  proc.sdnuminsyms = inputs.count;
  proc.sdinsyms = inputs.symbols;

  // Declared at this level because proc keeps pointers to the chosen tables during decoding.
  CQZ_Jbig2TableSet tables(allocator);
  if (proc.sdhuff) {
    result = ChooseDictTables(this, segment, flags, tables, proc);
    if (result != QZ_JBIG2_OK) return result;
  }
  const CQZ_Jbig2SymbolDict* last = inputs.last;
  // If the last dictionary kept no contexts, the reuse flag is ignored and decoding starts from
  // zeroed ones.
  bool reuse = reuse_contexts && last && last->contexts_kept;
  // A count of 0 means this dictionary needs no such contexts, and PrepareContexts then leaves the
  // pointer null.
  uint32_t gb_count = proc.sdhuff ? 0 : kJbig2GenericContexts[proc.sdtemplate];
  uint32_t gr_count = proc.sdrefagg ? kJbig2RefinementContexts[proc.sdrtemplate] : 0;
  CQZ_Jbig2ArithContext* gbcontexts = nullptr;
  CQZ_Jbig2ArithContext* grcontexts = nullptr;
  result = PrepareContexts(allocator, gb_count, reuse, reuse ? last->generic_contexts : nullptr,
                           reuse ? last->generic_context_count : 0, gbcontexts);
  if (result == QZ_JBIG2_OK)
    result =
        PrepareContexts(allocator, gr_count, reuse, reuse ? last->refinement_contexts : nullptr,
                        reuse ? last->refinement_context_count : 0, grcontexts);
  CQZ_Jbig2SymbolDict* dict = nullptr;
  if (result == QZ_JBIG2_OK) {
    if (proc.sdhuff) {
      dict = proc.DecodeHuffman(stream, gbcontexts, grcontexts);
      stream->Align();
    } else {
      CQZ_Jbig2ArithDecoder decoder(allocator, stream);
      dict = proc.DecodeArith(&decoder, gbcontexts, grcontexts);
      EndArithData();
    }
    if (!dict) result = QZ_JBIG2_ERR_SYNTAX;
  }
  // Retained contexts go to the dictionary in the state decoding left them. In every other case,
  // failures included, they are freed here, so each array has exactly one owner.
  if (dict && retain_contexts) {
    dict->contexts_kept = 1;
    dict->generic_contexts = gbcontexts;
    dict->generic_context_count = gb_count;
    dict->refinement_contexts = grcontexts;
    dict->refinement_context_count = gr_count;
  } else {
    allocator->Free(gbcontexts);
    allocator->Free(grcontexts);
  }
  if (dict) segment->SetResult(QZ_Jbig2ResultKind::kSymbolDict, dict);
  return result;
}
