#include "codec/jbig2/cqz_jbig2genericregion.h"

#include <algorithm>

#include "codec/fax/cqz_faxmodule.h"
#include "codec/jbig2/cqz_jbig2context.h"
#include "codec/jbig2/cqz_jbig2segment.h"

namespace {

const uint32_t kTpContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

const int32_t kNominalAt[4][8] = {{3, -1, -3, -1, 2, -2, -2, -2}, {3, -1}, {2, -1}, {2, -1}};

inline uint32_t RowPixel(const uint8_t* row, int32_t width, int32_t x) {
  return row && x >= 0 && x < width ? (row[x >> 3] >> (7 - (x & 7))) & 1 : 0;
}

// Three bytes of a row, the byte of the pixels being decoded in the middle:
// bit 15 - i is pixel i of that byte, bits 23 to 16 the byte before and 7 to
// 0 the byte after. Byte j holds the row's pixels from start + 8j on, so a
// row may lie shifted against the pixels decoded (a reference image moved
// by its offset). Pixels outside the row read 0.
class RowRegister {
 public:
  RowRegister(const uint8_t* row, int32_t width, int64_t start = 0)
      : row_(row), width_(width), start_(start) {
    bits_ = ByteAt(-1) << 8 | ByteAt(0);
  }
  // Makes the byte the middle one; called for each byte in turn from 0.
  void Feed(int64_t byte) { bits_ = (bits_ << 8 | ByteAt(byte + 1)) & 0xFFFFFF; }
  // n pixels ending at pixel i + offset of the middle byte, that one in bit 0.
  template <int n, int offset>
  uint32_t Window(int i) const {
    return (bits_ >> (15 - i - offset)) & ((1u << n) - 1);
  }

 private:
  uint32_t ByteAt(int64_t byte) const {
    const int64_t first = start_ + byte * 8;
    if (!row_ || first >= width_ || first + 8 <= 0) return 0;
    uint32_t value;
    if ((first & 7) == 0) {
      value = row_[first >> 3];
    } else {
      // Across two bytes of the row; one before its start reads 0.
      const int64_t high = first < 0 ? -1 : first >> 3;
      const int shift = int(first - high * 8);
      const uint32_t pair = (high >= 0 ? uint32_t(row_[high]) << 8 : 0) |
                            ((high + 1) * 8 < width_ ? row_[high + 1] : 0);
      value = (pair << shift >> 8) & 0xFF;
    }
    return first + 8 > width_ ? value & (0xFF00u >> (width_ - first)) : value;
  }
  const uint8_t* row_;
  int64_t width_;
  int64_t start_;
  uint32_t bits_;
};

// Decoder for the nominal adaptive pixels: the context is three windows, N0
// decoded pixels of this row (bit 0 at x - 1), N1 pixels of the row above
// (bit 0 at x + L1) and N2 of the row above that (bit 0 at x + L2). The rows
// above are read a byte at a time and each output byte is written whole.
template <int N0, int N1, int L1, int N2, int L2>
void DecodeFast(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts,
                CQZ_Jbig2Image* image, int tpgdon, uint32_t tp_context) {
  static_assert(L1 <= 8 && L2 <= 8 && N1 - L1 <= 9 && N2 - L2 <= 9,
                "the windows lie in the three bytes of a register");
  const int32_t width = image->width;
  int ltp = 0;
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* row = image->Row(y);
    if (tpgdon) ltp ^= decoder->Decode(&contexts[tp_context]);
    if (ltp) {
      image->CopyRow(y, y - 1);
      continue;
    }
    memset(row, 0, image->stride);
    RowRegister above(y >= 1 ? image->Row(y - 1) : nullptr, width);
    RowRegister above2(y >= 2 ? image->Row(y - 2) : nullptr, width);
    uint32_t w0 = 0;
    for (int32_t byte_x = 0; byte_x < width; byte_x += 8) {
      const int64_t byte = byte_x >> 3;
      above.Feed(byte);
      if (N2) above2.Feed(byte);
      const int count = std::min(8, width - byte_x);
      uint32_t out = 0;
      for (int i = 0; i < count; ++i) {
        uint32_t context = above.Window<N1, L1>(i) << N0 | w0;
        if (N2) context |= above2.Window<N2, L2>(i) << (N0 + N1);
        const uint32_t pixel = uint32_t(decoder->Decode(&contexts[context]));
        out |= pixel << (7 - i);
        w0 = ((w0 << 1) | pixel) & ((1u << N0) - 1);
      }
      row[byte] = uint8_t(out);
    }
  }
}

// Decoder for any adaptive pixels and skipping: the template's fixed pixels
// come from sliding windows as above (row above shifted to bit S1, the one
// above that to bit S2), the adaptive pixels are read one by one and placed
// at their bits.
template <int N0, int S1, int N1, int L1, int S2, int N2, int L2, int kAtCount>
void DecodeGeneral(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts,
                   CQZ_Jbig2Image* image, const CQZ_Jbig2GenericRegionProc& proc,
                   const int (&at_bits)[kAtCount]) {
  const int32_t width = image->width;
  const uint32_t tp_context = kTpContexts[proc.gbtemplate];
  int ltp = 0;
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* row = image->Row(y);
    if (proc.tpgdon) ltp ^= decoder->Decode(&contexts[tp_context]);
    if (ltp) {
      image->CopyRow(y, y - 1);
      continue;
    }
    memset(row, 0, image->stride);
    const uint8_t* above = y >= 1 ? image->Row(y - 1) : nullptr;
    const uint8_t* above2 = y >= 2 ? image->Row(y - 2) : nullptr;
    uint32_t w0 = 0, w1 = 0, w2 = 0;
    for (int k = 0; k < N1; ++k) w1 |= RowPixel(above, width, L1 - k) << k;
    for (int k = 0; k < N2; ++k) w2 |= RowPixel(above2, width, L2 - k) << k;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      if (!proc.useskip || !proc.skip->GetPixel(x, y)) {
        uint32_t context = w2 << S2 | w1 << S1 | w0;
        for (int i = 0; i < kAtCount; ++i)
          context |= uint32_t(image->GetPixel(int64_t(x) + proc.gbat[2 * i],
                                              int64_t(y) + proc.gbat[2 * i + 1]))
                     << at_bits[i];
        pixel = uint32_t(decoder->Decode(&contexts[context]));
        if (pixel) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
      }
      w0 = ((w0 << 1) | pixel) & ((1u << N0) - 1);
      w1 = ((w1 << 1) | RowPixel(above, width, x + 1 + L1)) & ((1u << N1) - 1);
      if (N2) w2 = ((w2 << 1) | RowPixel(above2, width, x + 1 + L2)) & ((1u << N2) - 1);
    }
  }
}

}  // namespace

void CQZ_Jbig2GenericRegionProc::SetNominalAt() {
  for (int i = 0; i < 8; ++i) gbat[i] = kNominalAt[gbtemplate & 3][i];
}

bool CQZ_Jbig2GenericRegionProc::IsNominalAt() const {
  int count = gbtemplate == 0 ? 8 : 2;
  for (int i = 0; i < count; ++i)
    if (gbat[i] != kNominalAt[gbtemplate][i]) return false;
  return true;
}

CQZ_Jbig2Image* CQZ_Jbig2GenericRegionProc::NewRegion() {
  if (!CQZ_Jbig2Image::SizeAllowed(gbw, gbh)) return nullptr;
  if (budget && !budget->ChargeObject(int64_t(gbw) * gbh)) return nullptr;
  return CQZ_Jbig2Image::New(allocator, gbw, gbh);
}

CQZ_Jbig2Image* CQZ_Jbig2GenericRegionProc::DecodeArith(CQZ_Jbig2ArithDecoder* decoder,
                                                        CQZ_Jbig2ArithContext* contexts) {
  if (gbtemplate > 3) return nullptr;
  CQZ_Jbig2Image* image = NewRegion();
  if (!image || !image->data) return image;
  uint32_t tp = kTpContexts[gbtemplate];
  if (useskip || !IsNominalAt()) {
    static const int kAt0[4] = {4, 10, 11, 15}, kAt1[1] = {3}, kAt2[1] = {2}, kAt3[1] = {4};
    switch (gbtemplate) {
      case 0:
        DecodeGeneral<4, 5, 5, 2, 12, 3, 1>(decoder, contexts, image, *this, kAt0);
        break;
      case 1:
        DecodeGeneral<3, 4, 5, 2, 9, 4, 2>(decoder, contexts, image, *this, kAt1);
        break;
      case 2:
        DecodeGeneral<2, 3, 4, 1, 7, 3, 1>(decoder, contexts, image, *this, kAt2);
        break;
      default:
        DecodeGeneral<4, 5, 5, 1, 0, 0, 0>(decoder, contexts, image, *this, kAt3);
        break;
    }
    return image;
  }
  switch (gbtemplate) {
    case 0:
      DecodeFast<4, 7, 3, 5, 2>(decoder, contexts, image, tpgdon, tp);
      break;
    case 1:
      DecodeFast<3, 6, 3, 4, 2>(decoder, contexts, image, tpgdon, tp);
      break;
    case 2:
      DecodeFast<2, 5, 2, 3, 1>(decoder, contexts, image, tpgdon, tp);
      break;
    default:
      DecodeFast<4, 6, 2, 0, 0>(decoder, contexts, image, tpgdon, tp);
      break;
  }
  return image;
}

CQZ_Jbig2Image* CQZ_Jbig2GenericRegionProc::DecodeMmr(CQZ_Jbig2Stream* stream) {
  CQZ_Jbig2Image* image = NewRegion();
  if (!image || !image->data) return image;
  // Bit positions are 32-bit: data beyond 256 MB cannot be MMR-coded.
  uint64_t start = uint64_t(stream->byte_position) * 8 + stream->bit_position;
  int32_t bit = int32_t(start);
  if (start > INT32_MAX ||
      !QZ_FaxG4Decode(stream->data, stream->size, &bit, image->data, gbw, gbh, image->stride)) {
    QZ_Jbig2Delete(image);
    return nullptr;
  }
  size_t bytes = size_t(int64_t(image->stride) * image->height);
  for (size_t i = 0; i < bytes; ++i) image->data[i] = uint8_t(~image->data[i]);
  uint64_t end =
      std::min<uint64_t>(uint64_t(std::max(bit, int32_t(start))), uint64_t(stream->size) * 8);
  stream->byte_position = uint32_t(end / 8);
  stream->bit_position = uint32_t(end % 8);
  return image;
}

namespace {

// The row's bytes; null for a row outside the image, whose pixels read 0.
const uint8_t* RowOf(const CQZ_Jbig2Image* image, int64_t y) {
  return y < 0 || y >= image->height ? nullptr : image->Row(int32_t(y));
}

// Refinement with the nominal adaptive pixels: the reference's three rows
// around the pixel and the row above it give three-pixel windows (bit 0 the
// rightmost) read a byte at a time, the reference rows shifted by its
// offset, and the context is put together from them by the template's bit
// layout; each output byte is written whole.
template <int kTemplate>
void DecodeRefinementNominal(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts,
                             const CQZ_Jbig2RefinementRegionProc& proc, CQZ_Jbig2Image* image) {
  const CQZ_Jbig2Image* ref = proc.grreference;
  const uint32_t tp_context = kTemplate ? 0x0008 : 0x0010;
  const int64_t rx0 = -int64_t(proc.grreferencedx);
  const int32_t width = proc.grw;
  int ltp = 0;
  for (int32_t y = 0; y < proc.grh; ++y) {
    if (proc.tpgron) ltp ^= decoder->Decode(&contexts[tp_context]);
    const int64_t ry = int64_t(y) - proc.grreferencedy;
    RowRegister refs[3] = {{RowOf(ref, ry - 1), ref->width, rx0},
                           {RowOf(ref, ry), ref->width, rx0},
                           {RowOf(ref, ry + 1), ref->width, rx0}};
    RowRegister above(RowOf(image, int64_t(y) - 1), width);
    uint8_t* row = image->Row(y);
    uint32_t left = 0;
    for (int32_t byte_x = 0; byte_x < width; byte_x += 8) {
      const int64_t byte = byte_x >> 3;
      for (RowRegister& r : refs) r.Feed(byte);
      above.Feed(byte);
      const int count = std::min(8, width - byte_x);
      uint32_t out = 0;
      for (int i = 0; i < count; ++i) {
        const uint32_t w0 = refs[0].Window<3, 1>(i), w1 = refs[1].Window<3, 1>(i),
                       w2 = refs[2].Window<3, 1>(i), wa = above.Window<3, 1>(i);
        uint32_t pixel;
        if (ltp && ((w0 | w1 | w2) == 0 || (w0 & w1 & w2) == 7)) {
          pixel = w1 & 1;
        } else {
          const uint32_t context =
              kTemplate == 0 ? w2 | w1 << 3 | w0 << 6 | left << 9 | wa << 10
                             : (w2 & 3) | w1 << 2 | ((w0 >> 1) & 1) << 5 | left << 6 | wa << 7;
          pixel = uint32_t(decoder->Decode(&contexts[context]));
        }
        out |= pixel << (7 - i);
        left = pixel;
      }
      row[byte] = uint8_t(out);
    }
  }
}

// Refinement with any adaptive pixels, every pixel of the context read by
// its place.
void DecodeRefinementGeneral(CQZ_Jbig2ArithDecoder* decoder, CQZ_Jbig2ArithContext* contexts,
                             const CQZ_Jbig2RefinementRegionProc& proc, CQZ_Jbig2Image* image) {
  const CQZ_Jbig2Image* ref = proc.grreference;
  const int8_t* grat = proc.grat;
  const uint32_t tp_context = proc.grtemplate ? 0x0008 : 0x0010;
  int ltp = 0;
  for (int32_t y = 0; y < proc.grh; ++y) {
    if (proc.tpgron) ltp ^= decoder->Decode(&contexts[tp_context]);
    int64_t ry = int64_t(y) - proc.grreferencedy;
    for (int32_t x = 0; x < proc.grw; ++x) {
      int64_t rx = int64_t(x) - proc.grreferencedx;
      auto rf = [&](int64_t dx, int64_t dy) { return uint32_t(ref->GetPixel(rx + dx, ry + dy)); };
      auto cu = [&](int64_t dx, int64_t dy) { return uint32_t(image->GetPixel(x + dx, y + dy)); };
      if (ltp) {
        uint32_t sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += rf(dx, dy);
        if (sum == 0 || sum == 9) {
          if (sum) image->SetPixel(x, y, 1);
          continue;
        }
      }
      const uint32_t context =
          rf(1, 1) | rf(0, 1) << 1 | rf(-1, 1) << 2 | rf(1, 0) << 3 | rf(0, 0) << 4 |
          rf(-1, 0) << 5 | rf(1, -1) << 6 | rf(0, -1) << 7 | rf(grat[2], grat[3]) << 8 |
          cu(-1, 0) << 9 | cu(1, -1) << 10 | cu(0, -1) << 11 | cu(grat[0], grat[1]) << 12;
      if (decoder->Decode(&contexts[context])) image->SetPixel(x, y, 1);
    }
  }
}

}  // namespace

CQZ_Jbig2Image* CQZ_Jbig2RefinementRegionProc::Decode(CQZ_Jbig2ArithDecoder* decoder,
                                                      CQZ_Jbig2ArithContext* contexts) {
  if (!CQZ_Jbig2Image::SizeAllowed(grw, grh)) return nullptr;
  if (budget && !budget->ChargeObject(int64_t(grw) * grh)) return nullptr;
  CQZ_Jbig2Image* image = CQZ_Jbig2Image::New(allocator, grw, grh);
  if (!image || !image->data) return image;
  image->Fill(0);
  if (grtemplate) {
    DecodeRefinementNominal<1>(decoder, contexts, *this, image);
  } else if (grat[0] == -1 && grat[1] == -1 && grat[2] == -1 && grat[3] == -1) {
    DecodeRefinementNominal<0>(decoder, contexts, *this, image);
  } else {
    DecodeRefinementGeneral(decoder, contexts, *this, image);
  }
  return image;
}

namespace {

// Which image refines: the first referred-to segment's intermediate region,
// or else the page area the region covers (owned by the caller then).
int FindReference(CQZ_Jbig2Context* context, CQZ_Jbig2Segment* segment,
                  const CQZ_Jbig2RegionInfo& region, const CQZ_Jbig2Image*& reference,
                  CQZ_Jbig2Image*& owned) {
  IQZ_Jbig2Allocator* allocator = context->allocator;
  if (segment->referred_count) {
    CQZ_Jbig2Segment* found = context->FindSegment(segment->referred_numbers[0]);
    if (!found)
      return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_SYNTAX,
                          "generic refinement region segment : can't find refered to segments");
    uint8_t type = found->Type();
    bool intermediate = type == 4 || type == 20 || type == 36 || type == 40;
    if (!intermediate || !found->Image())
      return QZ_Jbig2Fail(
          allocator, QZ_JBIG2_ERR_SYNTAX,
          "generic refinement region segment : can't find refered to intermediate region");
    reference = found->Image();
    return QZ_JBIG2_OK;
  }
  if (!CQZ_Jbig2Image::SizeAllowed(region.width, region.height)) return QZ_JBIG2_ERR_LIMIT;
  owned = context->page_image->SubImage(int32_t(std::min<uint32_t>(region.x, INT32_MAX)),
                                        int32_t(std::min<uint32_t>(region.y, INT32_MAX)),
                                        int32_t(region.width), int32_t(region.height));
  if (!owned) return QZ_JBIG2_ERR_LIMIT;
  reference = owned;
  return QZ_JBIG2_OK;
}

}  // namespace

int CQZ_Jbig2Context::ProcessGenericRegionSegment(CQZ_Jbig2Segment* segment) {
  CQZ_Jbig2RegionInfo region;
  CQZ_Jbig2GenericRegionProc proc(allocator);
  uint8_t flags = 0;
  bool header = ParseRegionInfo(region) == QZ_JBIG2_OK && stream->ReadByte(flags);
  proc.mmr = flags & 1;
  proc.gbtemplate = (flags >> 1) & 3;
  proc.tpgdon = (flags >> 3) & 1;
  int at_count = proc.mmr ? 0 : proc.gbtemplate == 0 ? 8 : 2;
  for (int i = 0; header && i < at_count; ++i) {
    int8_t value = 0;
    header = stream->ReadSignedByte(value);
    proc.gbat[i] = value;
  }
  if (!header)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT,
                        "generic region segment : data header too short.");
  if (!CQZ_Jbig2Image::SizeAllowed(region.width, region.height)) return QZ_JBIG2_ERR_LIMIT;
  proc.gbw = int32_t(region.width);
  proc.gbh = int32_t(region.height);
  proc.budget = budget;
  CQZ_Jbig2Image* image = nullptr;
  if (proc.mmr) {
    image = proc.DecodeMmr(stream);
    stream->Align();
  } else {
    CQZ_Jbig2ArithContext* contexts =
        QZ_Jbig2NewContexts(allocator, kJbig2GenericContexts[proc.gbtemplate]);
    if (!contexts) return QZ_JBIG2_ERR_LIMIT;
    CQZ_Jbig2ArithDecoder decoder(allocator, stream);
    image = proc.DecodeArith(&decoder, contexts);
    allocator->Free(contexts);
    EndArithData();
  }
  if (!image) return QZ_JBIG2_ERR_SYNTAX;
  return PlaceRegion(segment, region, image);
}

int CQZ_Jbig2Context::ProcessRefinementRegionSegment(CQZ_Jbig2Segment* segment) {
  CQZ_Jbig2RegionInfo region;
  CQZ_Jbig2RefinementRegionProc proc(allocator);
  uint8_t flags = 0;
  bool header = ParseRegionInfo(region) == QZ_JBIG2_OK && stream->ReadByte(flags);
  proc.grtemplate = flags & 1;
  proc.tpgron = (flags >> 1) & 1;
  for (int i = 0; header && proc.grtemplate == 0 && i < 4; ++i)
    header = stream->ReadSignedByte(proc.grat[i]);
  if (!header)
    return QZ_Jbig2Fail(allocator, QZ_JBIG2_ERR_TOO_SHORT,
                        "generic refinement region segment : data header too short.");
  CQZ_Jbig2Image* owned = nullptr;
  int result = FindReference(this, segment, region, proc.grreference, owned);
  if (result != QZ_JBIG2_OK) return result;
  proc.grw = int32_t(region.width);
  proc.grh = int32_t(region.height);
  proc.budget = budget;
  CQZ_Jbig2ArithContext* contexts =
      QZ_Jbig2NewContexts(allocator, kJbig2RefinementContexts[proc.grtemplate]);
  CQZ_Jbig2Image* image = nullptr;
  if (contexts) {
    CQZ_Jbig2ArithDecoder decoder(allocator, stream);
    image = proc.Decode(&decoder, contexts);
    allocator->Free(contexts);
    EndArithData();
  }
  QZ_Jbig2Delete(owned);
  if (!image) return QZ_JBIG2_ERR_SYNTAX;
  return PlaceRegion(segment, region, image);
}
