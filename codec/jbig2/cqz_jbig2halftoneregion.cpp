/*
 * Turns a halftone region segment into a bitmap by decoding a grid of numbers and drawing the
 * pattern each one selects. The segment handler reads the header, borrows the patterns of the one
 * dictionary referred to, and runs the region decoder on the shared stream. That decoder has the
 * grid decoded as a stack of bit planes by the generic region decoder, then composes one pattern
 * per cell onto the region. Arithmetic and MMR data take the same path and differ in how a plane
 * is read and where the stream is left. The finished image goes to PlaceRegion.
 */
#include "codec/jbig2/cqz_jbig2halftoneregion.h"

#include "codec/jbig2/cqz_jbig2context.h"
#include "codec/jbig2/cqz_jbig2genericregion.h"
#include "codec/jbig2/cqz_jbig2patterndict.h"

namespace {

// Bytes of the end-of-block code after each MMR-coded bit plane.
constexpr uint32_t kMmrPlaneTrailer = 3;

}  // namespace

// The branch in Decode depends on gsmmr alone, so gsmmr must be 0 here: the stream handed on is
// null.
uint32_t* CQZ_Jbig2GrayScaleProc::DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                              CQZ_Jbig2ArithContext* contexts) {
  return Decode(decoder, contexts, nullptr);
}

// Needs gsmmr set, since no decoder or contexts are handed on.
uint32_t* CQZ_Jbig2GrayScaleProc::DecodeMmr(CQZ_Jbig2Stream* stream) {
  return Decode(nullptr, nullptr, stream);
}

// Returns gsw x gsh values in row order, which the caller releases through the allocator, or null
// on failure.
uint32_t* CQZ_Jbig2GrayScaleProc::Decode(CQZ_Jbig2ArithDecoder* decoder,
                                         CQZ_Jbig2ArithContext* contexts, CQZ_Jbig2Stream* stream) {
  if (gsbpp == 0 || gsbpp > 32 || int64_t(gsw) * gsh > kJbig2MaxGridCells) return nullptr;
  CQZ_Jbig2Image** planes = QZ_Jbig2AllocArray<CQZ_Jbig2Image*>(allocator, gsbpp);
  if (!planes) return nullptr;
  CQZ_Jbig2GenericRegionProc generic(allocator);
  generic.mmr = gsmmr;
  generic.gbw = gsw;
  generic.gbh = gsh;
  generic.gbtemplate = gstemplate;
  generic.useskip = gsuseskip;
  generic.skip = gskip;
  // Reads gbtemplate, so it has to follow that assignment.
  generic.SetNominalAt();
  generic.budget = budget;
  bool ok = true;
  // Planes are coded from the highest bit down and share one set of contexts, so the adaptive
  // state carries over from plane to plane.
  for (int j = gsbpp - 1; ok && j >= 0; --j) {
    if (gsmmr) {
      planes[j] = generic.DecodeMmr(stream);
      stream->Align();
      stream->Skip(kMmrPlaneTrailer);
    } else {
      planes[j] = generic.DecodeArith(decoder, contexts);
    }
    ok = planes[j] != nullptr;
    // Planes are Gray coded: each one below the top is XORed with the plane above, which is
    // already restored. With two planes, coded bits 1 and 1 become 1 and 1 ^ 1 = 0, giving the
    // value 2.
    if (ok && j < gsbpp - 1) planes[j + 1]->ComposeTo(planes[j], 0, 0, QZ_JBIG2_COMPOSE_XOR);
  }
  uint32_t* values = ok ? QZ_Jbig2AllocArray<uint32_t>(allocator, uint64_t(gsw) * gsh) : nullptr;
  for (int32_t y = 0; values && y < gsh; ++y)
    for (int32_t x = 0; x < gsw; ++x) {
      uint32_t value = 0;
      for (int j = 0; j < gsbpp; ++j) value |= uint32_t(planes[j]->GetPixel(x, y)) << j;
      values[int64_t(y) * gsw + x] = value;
    }
  // After a failure the lower entries were never assigned, so this loop relies on the array
  // starting out null.
  for (int j = 0; j < gsbpp; ++j) QZ_Jbig2Delete(planes[j]);
  allocator->Free(planes);
  return values;
}

CQZ_Jbig2Image* CQZ_Jbig2HalftoneRegionProc::DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                                         CQZ_Jbig2ArithContext* contexts) {
  return Decode(decoder, contexts, nullptr);
}

CQZ_Jbig2Image* CQZ_Jbig2HalftoneRegionProc::DecodeMmr(CQZ_Jbig2Stream* stream) {
  return Decode(nullptr, nullptr, stream);
}

// As with the gray-scale decoder, hmmr must match the entry point used.
CQZ_Jbig2Image* CQZ_Jbig2HalftoneRegionProc::Decode(CQZ_Jbig2ArithDecoder* decoder,
                                                    CQZ_Jbig2ArithContext* contexts,
                                                    CQZ_Jbig2Stream* stream) {
  if (!CQZ_Jbig2Image::SizeAllowed(hbw, hbh) || hgw > INT32_MAX || hgh > INT32_MAX ||
      int64_t(hgw) * hgh > kJbig2MaxGridCells)
    return nullptr;
  int64_t cells = int64_t(hgw) * hgh;
  uint32_t hbpp = QZ_Jbig2CodeLength(hnumpats);
  // The gray-scale decoder rejects zero planes, so at least one is read.
  if (hbpp == 0) hbpp = 1;
  // The region, then one pattern drawn per cell.
  if (budget && !budget->Charge(int64_t(hbw) * hbh + cells * (1 + int64_t(hpw) * hph)))
    return nullptr;
  CQZ_Jbig2Image* region = CQZ_Jbig2Image::New(allocator, hbw, hbh);
  if (!region) return nullptr;
  region->Fill(hdefpixel);
  CQZ_Jbig2Image* skip = nullptr;
  // The MMR path of the generic decoder does not consult a skip mask.
  bool use_skip = henableskip && !hmmr;
  if (use_skip) {
    skip = CQZ_Jbig2Image::New(allocator, int32_t(hgw), int32_t(hgh));
    if (!skip) {
      QZ_Jbig2Delete(region);
      return nullptr;
    }
    for (int64_t mg = 0; mg < hgh; ++mg)
      for (int64_t ng = 0; ng < hgw; ++ng) {
        int64_t x = CellX(mg, ng), y = CellY(mg, ng);
        // True when the pattern misses the region entirely: with hpw 8, x = -8 is outside, while x
        // = -7 still shows one column. Such cells take no coded bits and read 0 in each plane.
        bool outside = x + hpw <= 0 || x >= hbw || y + hph <= 0 || y >= hbh;
        skip->SetPixel(int32_t(ng), int32_t(mg), outside);
      }
  }
  CQZ_Jbig2GrayScaleProc gray(allocator);
  gray.gsmmr = hmmr;
  gray.gsbpp = uint8_t(hbpp);
  gray.gsw = int32_t(hgw);
  gray.gsh = int32_t(hgh);
  gray.gstemplate = htemplate;
  gray.gsuseskip = use_skip;
  gray.gskip = skip;
  // Each plane is charged as an object of its own, on top of the charge made above.
  gray.budget = budget;
  uint32_t* values = hmmr ? gray.DecodeMmr(stream) : gray.DecodeArith(decoder, contexts);
  QZ_Jbig2Delete(skip);
  if (!values) {
    QZ_Jbig2Delete(region);
    return nullptr;
  }
  for (int64_t mg = 0; region && mg < hgh; ++mg)
    for (int64_t ng = 0; ng < hgw; ++ng) {
      uint32_t value = values[mg * hgw + ng];
      // The planes can hold numbers beyond the dictionary: with 5 patterns, three bits can still
      // give 5 to 7.
      if (value >= hnumpats) {
        allocator->ReportError("halftone region decoding procedure: gray value %u out of range.",
                               value);
        QZ_Jbig2Delete(region);
        // The break leaves only the inner loop; the null region ends the outer one and becomes the
        // result.
        region = nullptr;
        break;
      }
      hpats[value]->ComposeTo(region, CellX(mg, ng), CellY(mg, ng), hcombop);
    }
  allocator->Free(values);
  return region;
}

int CQZ_Jbig2Context::ProcessHalftoneRegionSegment(CQZ_Jbig2Segment* segment) {
  CQZ_Jbig2RegionInfo region;
  CQZ_Jbig2HalftoneRegionProc proc(allocator);
  uint8_t flags = 0;
  if (ParseRegionInfo(region) != QZ_JBIG2_OK || !stream->ReadByte(flags) ||
      !stream->ReadInteger(proc.hgw) || !stream->ReadInteger(proc.hgh) ||
      !stream->ReadInteger(proc.hgx) || !stream->ReadInteger(proc.hgy) ||
      !stream->ReadShort(proc.hrx) || !stream->ReadShort(proc.hry))
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT,
                        "halftone region segment : data header too short.");
  // For example, flags 0x9A give hmmr 0, htemplate 1, henableskip 1, hcombop 1 and hdefpixel 1.
  proc.hmmr = flags & 1;
  proc.htemplate = (flags >> 1) & 3;
  proc.henableskip = (flags >> 3) & 1;
  proc.hcombop = (flags >> 4) & 7;
  proc.hdefpixel = (flags >> 7) & 1;
  if (segment->referred_count != 1)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                        "halftone region segment : refered to segment count not equals 1");
  CQZ_Jbig2Segment* found = FindSegment(segment->referred_numbers[0]);
  if (!found || found->Type() != kJbig2PatternDictionary)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                        "halftone region segment : refered to segment is not pattern dict");
  const CQZ_Jbig2PatternDict* dict = found->PatternDict();
  if (!dict || dict->count == 0)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                        "halftone region segment : has no patterns input");
  // Checked before the unsigned sizes are narrowed to int32_t below.
  if (!CQZ_Jbig2Image::SizeAllowed(region.width, region.height)) return QZ_JBIG2_ERR_LIMIT;
  proc.hnumpats = dict->count;
  // Borrowed from the dictionary segment, which keeps ownership.
  proc.hpats = dict->patterns;
  // The first pattern's size stands for all of them in the skip test and the budget charge.
  proc.hpw = uint8_t(dict->patterns[0]->width);
  proc.hph = uint8_t(dict->patterns[0]->height);
  proc.hbw = int32_t(region.width);
  proc.hbh = int32_t(region.height);
  proc.budget = budget;
  CQZ_Jbig2Image* image;
  if (proc.hmmr) {
    image = proc.DecodeMmr(stream);
    stream->Align();
  } else {
    CQZ_Jbig2ArithContext* contexts =
        QZ_Jbig2NewContexts(allocator, kJbig2GenericContexts[proc.htemplate]);
    if (!contexts) return QZ_JBIG2_ERR_LIMIT;
    CQZ_Jbig2ArithDecoder decoder(allocator, stream);
    image = proc.DecodeArith(&decoder, contexts);
    allocator->Free(contexts);
    // Runs even when decoding failed, and only once the decoder has finished with the stream.
    EndArithData();
  }
  if (!image) return QZ_JBIG2_ERR_SYNTAX;
  return PlaceRegion(segment, region, image);
}
