/*
 * Turns a pattern dictionary segment into an array of equally sized images.
 * ProcessPatternDictSegment reads the header into a CQZ_Jbig2PatternDictProc and takes the MMR or
 * the arithmetic route; both end in Decode, which decodes one wide bitmap as a generic region and
 * slices it from left to right. The finished dictionary passes to the segment, which then owns it.
 */
#include "codec/jbig2/cqz_jbig2patterndict.h"

#include "codec/jbig2/cqz_jbig2context.h"
#include "codec/jbig2/cqz_jbig2genericregion.h"

CQZ_Jbig2PatternDict::~CQZ_Jbig2PatternDict() {
  // Decode also deletes a partly filled dictionary, so slots not yet filled must be null.
  for (uint32_t i = 0; patterns && i < count; ++i) QZ_Jbig2Delete(patterns[i]);
  allocator->Free(patterns);
}

CQZ_Jbig2PatternDict* CQZ_Jbig2PatternDictProc::DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                                            CQZ_Jbig2ArithContext* contexts) {
  return Decode(decoder, contexts, nullptr);
}

CQZ_Jbig2PatternDict* CQZ_Jbig2PatternDictProc::DecodeMmr(CQZ_Jbig2Stream* stream) {
  return Decode(nullptr, nullptr, stream);
}

CQZ_Jbig2PatternDict* CQZ_Jbig2PatternDictProc::Decode(CQZ_Jbig2ArithDecoder* decoder,
                                                       CQZ_Jbig2ArithContext* contexts,
                                                       CQZ_Jbig2Stream* stream) {
  uint32_t count = graymax + 1;
  int64_t collective_width = int64_t(hdpw) * count;
  // Once graymax passes, the width is at most 255 * 65536 = 16711680, so narrowing it to int32_t
  // below loses nothing.
  if (graymax > kJbig2MaxGrayMax || !CQZ_Jbig2Image::SizeAllowed(collective_width, hdph))
    return nullptr;
  CQZ_Jbig2PatternDict* dict = QZ_Jbig2New<CQZ_Jbig2PatternDict>(allocator);
  if (!dict) return nullptr;
  dict->patterns = QZ_Jbig2AllocArray<CQZ_Jbig2Image*>(allocator, count);
  if (!dict->patterns) {
    QZ_Jbig2Delete(dict);
    return nullptr;
  }
  dict->count = count;
  CQZ_Jbig2GenericRegionProc generic(allocator);
  generic.mmr = hdmmr;
  generic.gbw = int32_t(collective_width);
  generic.gbh = hdph;
  generic.gbtemplate = hdtemplate;
  generic.SetNominalAt();
  // Replaces the first nominal offset, so it must follow SetNominalAt: the pixel lies one pattern
  // width to the left, at the same place in the previous pattern.
  generic.gbat[0] = -int32_t(hdpw);
  generic.gbat[1] = 0;
  generic.budget = budget;
  CQZ_Jbig2Image* collective =
      hdmmr ? generic.DecodeMmr(stream) : generic.DecodeArith(decoder, contexts);
  if (!collective) {
    QZ_Jbig2Delete(dict);
    return nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // With hdpw 8, pattern 3 covers columns 24 to 31.
    dict->patterns[i] = collective->SubImage(int32_t(i * hdpw), 0, hdpw, hdph);
    if (!dict->patterns[i]) {
      QZ_Jbig2Delete(dict);
      dict = nullptr;
      // Leaves by break, not return, so that the collective bitmap is still deleted.
      break;
    }
  }
  QZ_Jbig2Delete(collective);
  return dict;
}

int CQZ_Jbig2Context::ProcessPatternDictSegment(CQZ_Jbig2Segment* segment) {
  CQZ_Jbig2PatternDictProc proc(allocator);
  uint8_t flags;
  if (!stream->ReadByte(flags) || !stream->ReadByte(proc.hdpw) || !stream->ReadByte(proc.hdph) ||
      !stream->ReadInteger(proc.graymax))
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT,
                        "pattern dictionary segment : data header too short.");
  if (proc.graymax > kJbig2MaxGrayMax)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_LIMIT,
                        "pattern dictionary segment : too max gray max.");
  proc.hdmmr = flags & 1;
  proc.hdtemplate = (flags >> 1) & 3;
  proc.budget = budget;
  CQZ_Jbig2PatternDict* dict;
  if (proc.hdmmr) {
    dict = proc.DecodeMmr(stream);
    stream->Align();
  } else {
    CQZ_Jbig2ArithContext* contexts =
        QZ_Jbig2NewContexts(allocator, kJbig2GenericContexts[proc.hdtemplate]);
    if (!contexts) return QZ_JBIG2_ERR_LIMIT;
    CQZ_Jbig2ArithDecoder decoder(allocator, stream);
    dict = proc.DecodeArith(&decoder, contexts);
    allocator->Free(contexts);
    EndArithData();
  }
  if (!dict) return QZ_JBIG2_ERR_SYNTAX;
  segment->SetResult(QZ_Jbig2ResultKind::kPatternDict, dict);
  return QZ_JBIG2_OK;
}
