/*
 * Decodes a text region, a bitmap built by placing many small symbol images, and hands the result
 * to the page. The segment handler at the end parses the header, gathers the referred symbols,
 * prepares either Huffman tables or arithmetic decoding, and runs the decoding. Both coding forms
 * share one placement loop, a template over a reader that supplies the next coded value, so the
 * loop holds the geometry and the readers hold the bit-level differences. Values must be read in
 * exactly the order of the loop, because each read moves the shared stream or decoder state.
 */
#include "codec/jbig2/cqz_jbig2textregion.h"

#include "codec/jbig2/cqz_jbig2context.h"
#include "codec/jbig2/cqz_jbig2genericregion.h"
#include "codec/jbig2/cqz_jbig2symboldict.h"

namespace {

// Status of one coded read. An out-of-band value is a regular signal, not an error in itself.
// HuffmanReader passes on the codes of DecodeValue and ReadSymbol untranslated, so these numbers
// must agree with theirs.
constexpr int kOk = 0, kOob = 1, kFailed = -1;

// Adds in 64 bits and tells whether the sum is still strictly inside the coordinate limit. The
// value is changed even when the answer is false, so a caller must give up then.
bool AddCoordinate(int64_t& value, int64_t delta) {
  value += delta;
  return value > -kJbig2MaxCoordinate && value < kJbig2MaxCoordinate;
}

// Parameters of one instance refinement, as decoded.
struct RefinementDeltas {
  // The first two change the symbol's width and height; the last two shift the reference bitmap,
  // on top of half the size change.
  int32_t rdw, rdh, rdx, rdy;
};

// Refines the symbol with the deltas; null when the sizes are invalid
// (reported as the coding form's message) or the refinement fails.
CQZ_Jbig2Image* RefineSymbol(const CQZ_Jbig2TextRegionProc& proc, const CQZ_Jbig2Image* symbol,
                             const RefinementDeltas& d, CQZ_Jbig2ArithDecoder* decoder,
                             CQZ_Jbig2ArithContext* contexts, const char* invalid_message) {
  // The sums are made in 64 bits, since a 32-bit width plus a decoded delta can leave the int32
  // range. For a symbol 10 wide with rdw -3 and rdx 1, the new width is 7 and dx is (-3 >> 1) + 1
  // = -2 + 1 = -1: the shift rounds down, not toward zero.
  int64_t grw = int64_t(symbol->width) + d.rdw;
  int64_t grh = int64_t(symbol->height) + d.rdh;
  int64_t dx = (int64_t(d.rdw) >> 1) + d.rdx;
  int64_t dy = (int64_t(d.rdh) >> 1) + d.rdy;
  if (grw < 0 || grh < 0) {
    proc.allocator->ReportError("%s", invalid_message);
    return nullptr;
  }
  // Values too large for the narrowing casts below end in null without a message, unlike negative
  // sizes.
  if (grw > INT32_MAX || grh > INT32_MAX || dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN ||
      dy > INT32_MAX)
    return nullptr;
  CQZ_Jbig2RefinementRegionProc refine(proc.allocator);
  refine.grw = int32_t(grw);
  refine.grh = int32_t(grh);
  refine.grtemplate = uint8_t(proc.sbrtemplate);
  refine.grreference = symbol;
  refine.grreferencedx = int32_t(dx);
  refine.grreferencedy = int32_t(dy);
  refine.tpgron = 0;
  memcpy(refine.grat, proc.sbrat, sizeof(refine.grat));
  refine.budget = proc.budget;
  return refine.Decode(decoder, contexts);
}

// Reader for the arithmetic form. Each kind of value has its own adaptive integer decoder in d, so
// using the wrong one would both misread the value and spoil the statistics for later reads.
struct ArithReader {
  const CQZ_Jbig2TextRegionProc& proc;
  CQZ_Jbig2ArithDecoder* decoder;
  CQZ_Jbig2ArithContext* grcontexts;
  CQZ_Jbig2TextDecoders& d;

  int Int(CQZ_Jbig2ArithIntDecoder& integer, int32_t& value) {
    return integer.Decode(decoder, value) ? kOob : kOk;
  }
  int Dt(int32_t& v) { return Int(d.iadt, v); }
  int Fs(int32_t& v) { return Int(d.iafs, v); }
  int Ds(int32_t& v) { return Int(d.iads, v); }
  // With strips one row high there is no offset to code: nothing is decoded and the offset is 0.
  int Curt(int32_t& v) {
    v = 0;
    return proc.logsbstrips ? Int(d.iait, v) : kOk;
  }
  // The id indexes sbsyms directly in the placement loop, so an id equal to or above the symbol
  // count is refused here.
  int SymbolId(uint32_t& id) {
    id = d.iaid.Decode(decoder);
    if (id < proc.sbnumsyms) return kOk;
    proc.allocator->ReportError(
        "text region decoding procedure (arith): symbol id out of range.(%d/%d)", int(id),
        int(proc.sbnumsyms));
    return kFailed;
  }
  int Ri(int32_t& v) { return Int(d.iari, v); }
  CQZ_Jbig2Image* Refine(const CQZ_Jbig2Image* symbol) {
    RefinementDeltas deltas = {};
    Int(d.iardw, deltas.rdw);
    Int(d.iardh, deltas.rdh);
    Int(d.iardx, deltas.rdx);
    Int(d.iardy, deltas.rdy);
    return RefineSymbol(proc, symbol, deltas, decoder, grcontexts,
                        "text region decoding procedure (arith): Invalid RDWI or RDHI value.");
  }
  // Empty because integer reads in this form give only a value or out-of-band; the one failure, a
  // bad symbol id, has already been reported.
  void TooShort() {}
};

// Reader for the Huffman form. Values come straight from the stream, but a refinement bitmap
// inside it is still arithmetic-coded, which is why this reader carries refinement contexts as
// well.
struct HuffmanReader {
  const CQZ_Jbig2TextRegionProc& proc;
  CQZ_Jbig2Stream* stream;
  CQZ_Jbig2ArithContext* grcontexts;
  CQZ_Jbig2HuffmanDecoder huffman;

  int Value(const CQZ_Jbig2HuffmanTable* table, int32_t& v) {
    return huffman.DecodeValue(table, v);
  }
  int Dt(int32_t& v) { return Value(proc.sbhuffdt, v); }
  int Fs(int32_t& v) { return Value(proc.sbhufffs, v); }
  int Ds(int32_t& v) { return Value(proc.sbhuffds, v); }
  int Curt(int32_t& v) {
    uint32_t bits = 0;
    if (!stream->ReadBits(proc.logsbstrips, bits)) return kFailed;
    v = int32_t(bits);
    return kOk;
  }
  int SymbolId(uint32_t& id) { return proc.sbsymcodes->ReadSymbol(stream, id); }
  int Ri(int32_t& v) {
    uint32_t bit;
    if (!stream->ReadBit(bit)) return kFailed;
    v = int32_t(bit);
    return kOk;
  }
  // Reads the four deltas and the byte size of the refinement data, then decodes that data with an
  // arithmetic decoder of its own. The decoder is new for each instance, while the contexts are
  // the same array throughout the region. Failures are reported in here, since the placement loop
  // does not pass this result through its status check.
  CQZ_Jbig2Image* Refine(const CQZ_Jbig2Image* symbol) {
    RefinementDeltas deltas;
    int32_t bmsize;
    if (Value(proc.sbhuffrdw, deltas.rdw) != kOk || Value(proc.sbhuffrdh, deltas.rdh) != kOk ||
        Value(proc.sbhuffrdx, deltas.rdx) != kOk || Value(proc.sbhuffrdy, deltas.rdy) != kOk ||
        Value(proc.sbhuffrsize, bmsize) != kOk) {
      TooShort();
      return nullptr;
    }
    // The refinement is coded in the next bmsize bytes.
    stream->Align();
    // The sign is tested first, as a negative size would turn into a huge unsigned one in the
    // comparison.
    if (bmsize < 0 || uint32_t(bmsize) > stream->Remaining()) {
      proc.allocator->ReportError(
          "%s",
          "text region decoding procedure (huffman):bytes processed by generic refinement region "
          "decoding procedure doesn't equal SBHUFFRSIZE.");
      return nullptr;
    }
    CQZ_Jbig2Image* image;
    uint32_t end;
    {
      CQZ_Jbig2StreamWindow window(stream, uint32_t(bmsize));
      end = window.End();
      CQZ_Jbig2ArithDecoder decoder(proc.allocator, stream);
      image = RefineSymbol(proc, symbol, deltas, &decoder, grcontexts,
                           "text region decoding procedure (huffman): Invalid RDWI or RDHI value.");
    }
    // Reading resumes at the end of the declared bytes, on a byte boundary, however far the
    // arithmetic decoder got. This has to follow the inner block, after the decoder and the window
    // are gone.
    stream->byte_position = end;
    stream->bit_position = 0;
    return image;
  }
  void TooShort() {
    proc.allocator->ReportError("%s", "text region decoding procedure (huffman): too short.");
  }
};

}  // namespace

// Places the instances strip by strip and returns a new region owned by the caller, or null. A
// strip starts with a Dt and an Fs value; each further instance starts with a Ds value, and an
// out-of-band Ds ends the strip. Out-of-band anywhere else that it is checked makes the region
// fail.
template <class Reader>
CQZ_Jbig2Image* CQZ_Jbig2TextRegionProc::Decode(Reader& reader) {
  if (!CQZ_Jbig2Image::SizeAllowed(sbw, sbh) ||
      (budget && !budget->ChargeObject(int64_t(sbw) * sbh)))
    return nullptr;
  CQZ_Jbig2Image* region = CQZ_Jbig2Image::New(allocator, sbw, sbh);
  if (!region) return nullptr;
  region->Fill(sbdefpixel);
  const int64_t strips = int64_t(1) << logsbstrips;
  // Frees the region only; a refined symbol that is alive at that point must be deleted
  // separately.
  auto fail = [&]() {
    QZ_Jbig2Delete(region);
    return nullptr;
  };
  // Reports truncated data for failed reads and passes the status through. Out-of-band gets no
  // message, because at the end of a strip it is expected.
  auto read = [&](int status) {
    if (status == kFailed) reader.TooShort();
    return status;
  };
  int32_t dt;
  if (read(reader.Dt(dt)) != kOk) return fail();
  if (sbnuminstances == 0) return region;
  // The starting position is negated, and each strip's Dt is then added, all in units of the strip
  // height. With logsbstrips 2, a first value of 3 gives -12; a following Dt of 5 moves to 8, and
  // a curt of 2 puts the instance at t = 10.
  int64_t stript = -int64_t(dt) * strips;
  int64_t firsts = 0;
  uint32_t ninstances = 0;
  while (ninstances < sbnuminstances) {
    if (read(reader.Dt(dt)) != kOk || !AddCoordinate(stript, int64_t(dt) * strips)) return fail();
    int64_t curs = 0;
    for (bool first = true;; first = false) {
      int32_t delta;
      if (first) {
        // The first position in a strip is relative to the first position of the strip before, not
        // to its last instance, so firsts lives outside the strip loop.
        if (read(reader.Fs(delta)) != kOk || !AddCoordinate(firsts, delta)) return fail();
        curs = firsts;
      } else {
        int status = read(reader.Ds(delta));
        if (status == kOob) break;
        if (status != kOk || !AddCoordinate(curs, int64_t(delta) + sbdsoffset)) return fail();
      }
      int32_t curt;
      uint32_t id;
      if (read(reader.Curt(curt)) != kOk) return fail();
      int64_t t = stript + curt;
      if (read(reader.SymbolId(id)) == kFailed) return fail();
      const CQZ_Jbig2Image* symbol = sbsyms[id];
      // Empty symbols are kept as null entries in a dictionary, so a valid id can still have no
      // image.
      if (!symbol) {
        allocator->ReportError("text region decoding procedure: symbol %d is empty.", int(id));
        return fail();
      }
      // Stays 0 when the region does not use refinement, as the data then holds no refinement flag
      // to read.
      int32_t ri = 0;
      if (sbrefine && read(reader.Ri(ri)) != kOk) return fail();
      CQZ_Jbig2Image* refined = ri ? reader.Refine(symbol) : nullptr;
      if (ri && !refined) return fail();
      const CQZ_Jbig2Image* ib = refined ? refined : symbol;
      int64_t wi = ib->width, hi = ib->height;
      // Each placed instance is charged by its area, since many overlapping instances can cost far
      // more than the region's own size. For example, 1000 instances of 100 by 100 pixels charge
      // 10,000,000.
      if (budget && !budget->ChargeObject(wi * hi)) {
        QZ_Jbig2Delete(refined);
        return fail();
      }
      // The position advances by the instance's extent less one, either before or after drawing,
      // depending on whether the reference corner lies at the far or the near edge. With curs 10,
      // width 8 and corner 1, x is 10 and curs becomes 17 afterwards. With corner 3, curs becomes
      // 17 first and x is 17 - 8 + 1 = 10. The same pixels are covered, and the next Ds counts
      // from 17 in both cases.
      if (!transposed && refcorner >= 2) curs += wi - 1;
      if (transposed && (refcorner == 0 || refcorner == 2)) curs += hi - 1;
      int64_t s = curs;
      int64_t x, y;
      // Corners 2 and 3 are on the right, 0 and 2 at the bottom. Transposing swaps the roles of s
      // and t, so s then runs down the page and t across it, while the corner keeps its meaning.
      if (!transposed) {
        x = refcorner >= 2 ? s - wi + 1 : s;
        y = refcorner == 0 || refcorner == 2 ? t - hi + 1 : t;
      } else {
        x = refcorner >= 2 ? t - wi + 1 : t;
        y = refcorner == 0 || refcorner == 2 ? s - hi + 1 : s;
      }
      ib->ComposeTo(region, x, y, sbcombop);
      QZ_Jbig2Delete(refined);
      if (!transposed && refcorner <= 1) curs += wi - 1;
      if (transposed && (refcorner == 1 || refcorner == 3)) curs += hi - 1;
      ++ninstances;
    }
  }
  return region;
}

CQZ_Jbig2Image* CQZ_Jbig2TextRegionProc::DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                                     CQZ_Jbig2ArithContext* grcontexts,
                                                     CQZ_Jbig2TextDecoders* shared) {
  // Decoders passed in by the caller keep their adapted state from one call to the next. Without
  // them a fresh set is made for this region alone, and sbsymcodelen must be set beforehand.
  if (shared) {
    ArithReader reader{*this, decoder, grcontexts, *shared};
    return Decode(reader);
  }
  CQZ_Jbig2TextDecoders own(allocator, sbsymcodelen);
  if (!own.Ready()) return nullptr;
  ArithReader reader{*this, decoder, grcontexts, own};
  return Decode(reader);
}

CQZ_Jbig2Image* CQZ_Jbig2TextRegionProc::DecodeHuffman(CQZ_Jbig2Stream* stream,
                                                       CQZ_Jbig2ArithContext* grcontexts) {
  HuffmanReader reader{*this, stream, grcontexts, CQZ_Jbig2HuffmanDecoder(allocator, stream)};
  return Decode(reader);
}

namespace {

// The zero defaults matter: when the region information cannot be read, the flags are still
// unpacked before the error is returned.
struct TextHeader {
  CQZ_Jbig2RegionInfo region;
  uint16_t flags = 0;
  uint16_t huffman_flags = 0;
};

// Chooses the eight Huffman tables; a result code.
int ChooseTextTables(CQZ_Jbig2Context* context, const CQZ_Jbig2Segment* segment, uint16_t flags,
                     CQZ_Jbig2TableSet& tables, CQZ_Jbig2TextRegionProc& proc) {
  IQZ_Jbig2Allocator* allocator = context->allocator;
  // Two bits select each table, except for the last, which has one. Flags of 0x35 give fs 1, ds 1
  // and dt 3, meaning B7, B9 and a user-supplied table.
  int fs = flags & 3, ds = (flags >> 2) & 3, dt = (flags >> 4) & 3, rdw = (flags >> 6) & 3,
      rdh = (flags >> 8) & 3, rdx = (flags >> 10) & 3, rdy = (flags >> 12) & 3,
      rsize = (flags >> 14) & 1;
  // These fields have only two standard tables, so a selector of 2 would index an unset entry in
  // the list below.
  if (fs == 2 || rdw == 2 || rdh == 2 || rdx == 2 || rdy == 2)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                        "text region segment : SBHUFFFS=2 or SBHUFFRDW=2 or SBHUFFRDH=2 or "
                        "SBHUFFRDX=2 or SBHUFFRDY=2 is not permitted");
  struct Choice {
    int selector;
    QZ_Jbig2StandardTable standard[3];
    int user_selector;
    const CQZ_Jbig2HuffmanTable** out;
    const char* missing;
  };
  const Choice choices[8] = {
      {fs,
       {QZ_JBIG2_TABLE_B6, QZ_JBIG2_TABLE_B7},
       3,
       &proc.sbhufffs,
       "text region segment : SBHUFFFS can't find user supplied table"},
      {ds,
       {QZ_JBIG2_TABLE_B8, QZ_JBIG2_TABLE_B9, QZ_JBIG2_TABLE_B10},
       3,
       &proc.sbhuffds,
       "text region segment : SBHUFFDS can't find user supplied table"},
      {dt,
       {QZ_JBIG2_TABLE_B11, QZ_JBIG2_TABLE_B12, QZ_JBIG2_TABLE_B13},
       3,
       &proc.sbhuffdt,
       "text region segment : SBHUFFDT can't find user supplied table"},
      {rdw,
       {QZ_JBIG2_TABLE_B14, QZ_JBIG2_TABLE_B15},
       3,
       &proc.sbhuffrdw,
       "text region segment : SBHUFFRDW can't find user supplied table"},
      {rdh,
       {QZ_JBIG2_TABLE_B14, QZ_JBIG2_TABLE_B15},
       3,
       &proc.sbhuffrdh,
       "text region segment : SBHUFFRDH can't find user supplied table"},
      {rdx,
       {QZ_JBIG2_TABLE_B14, QZ_JBIG2_TABLE_B15},
       3,
       &proc.sbhuffrdx,
       "text region segment : SBHUFFRDX can't find user supplied table"},
      {rdy,
       {QZ_JBIG2_TABLE_B14, QZ_JBIG2_TABLE_B15},
       3,
       &proc.sbhuffrdy,
       "text region segment : SBHUFFRDY can't find user supplied table"},
      {rsize,
       {QZ_JBIG2_TABLE_B1},
       1,
       &proc.sbhuffrsize,
       "text region segment : SBHUFFRSIZE can't find user supplied table"},
  };
  // User is not told which field it serves, so only the order of the calls distinguishes one
  // custom table from the next. The entries above must therefore keep their order. The chosen
  // tables are borrowed from the table set, which must outlive the decoding.
  for (const Choice& choice : choices) {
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

// Handles a whole text region segment and returns a result code. The header parts are read in
// stream order: region information, flags, Huffman flags, refinement template pixels, instance
// count. Optional parts are read only when the flags call for them, and once one read fails the
// later ones are skipped.
int CQZ_Jbig2Context::ProcessTextRegionSegment(CQZ_Jbig2Segment* segment) {
  TextHeader h;
  CQZ_Jbig2TextRegionProc proc(allocator);
  bool header = ParseRegionInfo(h.region) == QZ_JBIG2_OK && stream->ReadShort(h.flags);
  proc.sbhuff = h.flags & 1;
  proc.sbrefine = (h.flags >> 1) & 1;
  proc.logsbstrips = (h.flags >> 2) & 3;
  proc.refcorner = (h.flags >> 4) & 3;
  proc.transposed = (h.flags >> 6) & 1;
  proc.sbcombop = (h.flags >> 7) & 3;
  proc.sbdefpixel = (h.flags >> 9) & 1;
  proc.sbdsoffset = int32_t((h.flags >> 10) & 0x1F);
  // The offset is a signed five-bit field: 15 stays 15, 16 becomes -16 and 31 becomes -1.
  if (proc.sbdsoffset >= 16) proc.sbdsoffset -= 32;
  proc.sbrtemplate = (h.flags >> 15) & 1;
  if (header && proc.sbhuff) header = stream->ReadShort(h.huffman_flags);
  for (int i = 0; header && proc.sbrefine && proc.sbrtemplate == 0 && i < 4; ++i)
    header = stream->ReadSignedByte(proc.sbrat[i]);
  if (header) header = stream->ReadInteger(proc.sbnuminstances);
  if (!header)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT,
                        "text region segment : data header too short.");
  // Checked before the dimensions are narrowed to signed 32-bit values.
  if (!CQZ_Jbig2Image::SizeAllowed(h.region.width, h.region.height)) return QZ_JBIG2_ERR_LIMIT;
  proc.sbw = int32_t(h.region.width);
  proc.sbh = int32_t(h.region.height);
  proc.budget = budget;

  // The region procedure borrows this array, so the list has to live until decoding is done.
  CQZ_Jbig2SymbolList symbols(allocator);
  int result =
      symbols.Collect(this, segment, "text region segment : can't find refered to segments");
  if (result != QZ_JBIG2_OK) return result;
  proc.sbnumsyms = symbols.count;
  proc.sbsyms = symbols.symbols;

  // Declared outside the branch because the procedure keeps pointers into both during decoding.
  CQZ_Jbig2SymbolCodes codes(allocator);
  CQZ_Jbig2TableSet tables(allocator);
  if (proc.sbhuff) {
    // The symbol id codes precede the instance data in the stream and are padded to a byte
    // boundary, so they must be read, and the stream aligned, before decoding starts.
    if (!codes.Decode(stream, proc.sbnumsyms))
      return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                          "text region segment: symbol ID huffman table decode failure!");
    stream->Align();
    proc.sbsymcodes = &codes;
    result = ChooseTextTables(this, segment, h.huffman_flags, tables, proc);
    if (result != QZ_JBIG2_OK) return result;
  } else {
    proc.sbsymcodelen = QZ_Jbig2CodeLength(proc.sbnumsyms);
  }
  // Stays null without refinement. Otherwise the number of contexts depends on the refinement
  // template, and the array is freed below whether or not decoding succeeds.
  CQZ_Jbig2ArithContext* grcontexts = nullptr;
  if (proc.sbrefine) {
    grcontexts = QZ_Jbig2NewContexts(allocator, kJbig2RefinementContexts[proc.sbrtemplate]);
    if (!grcontexts) return QZ_JBIG2_ERR_LIMIT;
  }
  CQZ_Jbig2Image* image;
  if (proc.sbhuff) {
    image = proc.DecodeHuffman(stream, grcontexts);
    stream->Align();
  } else {
    CQZ_Jbig2ArithDecoder decoder(allocator, stream);
    image = proc.DecodeArith(&decoder, grcontexts, nullptr);
    EndArithData();
  }
  allocator->Free(grcontexts);
  // A null image becomes a syntax error whatever its cause, including an exhausted budget.
  if (!image) return QZ_JBIG2_ERR_SYNTAX;
  return PlaceRegion(segment, h.region, image);
}
