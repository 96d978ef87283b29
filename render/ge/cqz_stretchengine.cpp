/*
 * Stretches a bitmap into a clipped destination in two weighted passes and hands finished rows to
 * the sink. Init turns the clip into source ranges, builds a weight table per axis and sizes the
 * buffers. Continue then takes one source row after another through HorizontalPass, which leaves
 * bytes at destination width, and Accumulate, which adds them with 16.16 weights to the rows in
 * progress until Emit sends them. Destination rows are tracked by order, their sequence down the
 * source, and LineOf gives the line. Init must have succeeded, and the sink have its row format,
 * before Continue.
 */
#include "render/ge/cqz_stretchengine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codec/iqz_pause.h"
#include "render/ge/cqz_bitmapsource.h"
#include "render/ge/cqz_imagestretcher.h"
#include "render/ge/cqz_rowsink.h"

namespace {

constexpr int kOne = 65536;  // 1.0 in 16.16

// Dividing the limit instead of comparing the product keeps count * size from wrapping. A zero
// count gives null too, which callers treat as a failed allocation.
void* AllocBounded(size_t count, size_t size) {
  if (count == 0 || count > QZ_STRETCH_MAX_BUFFER_BYTES / size) return nullptr;
  return QZ_AllocEx(count * size, QZ_ALLOC_MAYFAIL);
}

int Clamp(int64_t v, int low, int high) {
  return int(std::min<int64_t>(std::max<int64_t>(v, low), high));
}

}  // namespace

CQZ_StretchWeights::~CQZ_StretchWeights() {
  QZ_Free(table_);
  QZ_Free(totals_);
}

// Needs a successful Calc first. A run of n weights takes n + 1 entries, which fit because the
// stride is the largest run plus two. Weights 26215, 26214, 13107 give 0, 26215, 52429, 65536.
bool CQZ_StretchWeights::CalcRunningTotals() {
  QZ_Free(totals_);
  totals_ =
      static_cast<uint32_t*>(AllocBounded(size_t(count_) * size_t(stride_), sizeof(uint32_t)));
  if (!totals_) return false;
  for (int index = 0; index < count_; ++index) {
    const int* w = Weights(index);
    uint32_t* total = totals_ + size_t(index) * size_t(stride_);
    total[0] = 0;
    for (int k = 0; k <= Last(index) - First(index); ++k) total[k + 1] = total[k] + uint32_t(w[k]);
  }
  return true;
}

// Maps destination pixels back to the source as base + scale * d; a negative length starts at the
// source's end with a negative scale, which mirrors. Shrinking weighs source pixels by coverage,
// enlarging blends two neighbours or takes the nearest. A failed call leaves a count of zero.
bool CQZ_StretchWeights::Calc(int dest_length, int dest_min, int dest_max, int src_length,
                              int src_min, int src_max, bool interpolate) {
  QZ_Free(table_);
  QZ_Free(totals_);
  table_ = nullptr;
  totals_ = nullptr;
  count_ = 0;
  if (dest_length == 0 || dest_max <= dest_min || src_max <= src_min) return false;
  const double scale = double(src_length) / dest_length;
  const double base = dest_length < 0 ? src_length : 0;
  const double magnitude = std::fabs(scale);
  // A span of this length can touch one pixel more than its rounded-up size, and the loop may look
  // at one beyond that. The limit is checked before the double becomes an int.
  const double weights = magnitude >= 1 ? std::ceil(magnitude) + 2 : 2;
  if (weights > double(QZ_STRETCH_MAX_BUFFER_BYTES / sizeof(int))) return false;
  max_weights_ = int(weights);
  stride_ = max_weights_ + 2;
  table_ =
      static_cast<int*>(AllocBounded(size_t(dest_max - dest_min) * size_t(stride_), sizeof(int)));
  if (!table_) return false;
  count_ = dest_max - dest_min;
  for (int index = 0; index < count_; ++index) {
    const int d = dest_min + index;
    int* item = Item(index);
    int* w = item + 2;
    int64_t first, last;
    if (magnitude >= 1) {
      double a = base + scale * d, b = base + scale * (d + 1.0);
      if (a > b) std::swap(a, b);
      first = std::max<int64_t>(int64_t(std::floor(a)), src_min);
      last = std::min<int64_t>(int64_t(std::ceil(b)), src_max - 1);
      int n = 0;
      for (int64_t i = first; i <= last && n < max_weights_; ++i) {
        // The source pixel's edges in destination units; its overlap with d to d + 1 is its share.
        // Ten pixels shrunk to four have scale 2.5, and d = 0 gets 0.4, 0.4 and 0.2, or 26214,
        // 26214 and 13107; pixel 3 starts at 1.2 and ends the loop. These total 65535, so the
        // missing 1 goes to the first weight.
        double l = (i - base) / scale, r = (i + 1 - base) / scale;
        if (l > r) std::swap(l, r);
        const double overlap = std::min(r, d + 1.0) - std::max(l, double(d));
        if (i == last && overlap <= 0 && n > 0) break;  // the last pixel lies outside
        w[n++] = int(std::lround(std::max(overlap, 0.0) * kOne));
      }
      if (n == 0) {  // maps outside the clamped range: the nearest edge pixel
        first = Clamp(first, src_min, src_max - 1);
        w[n++] = kOne;
      }
      // Every destination pixel is fully covered: the rounding residue goes to
      // the heaviest weight, so that the weights total exactly 1.0 and a
      // constant image stays constant.
      int total = 0, heaviest = 0;
      for (int k = 0; k < n; ++k) {
        total += w[k];
        if (w[k] > w[heaviest]) heaviest = k;
      }
      w[heaviest] += kOne - total;
      // The loop may stop before the planned last pixel, and readers use every weight up to last,
      // so the run must end at the last one written.
      last = first + n - 1;
    } else {
      // The destination pixel's centre in the source, where pixel i is centred at i + 0.5.
      // Enlarging two pixels to four, d = 1 has p = 0.75, so pixels 0 and 1 get 49152 and 16384.
      // At d = 0 the left neighbour would be -1; clamping leaves pixel 0 alone with the full
      // weight.
      const double p = base + scale * (d + 0.5);
      first = interpolate ? int64_t(std::floor(p - 0.5)) : int64_t(std::floor(p));
      last = interpolate ? int64_t(std::floor(p + 0.5)) : first;
      first = Clamp(first, src_min, src_max - 1);
      last = Clamp(last, int(first), src_max - 1);
      if (first == last) {
        w[0] = kOne;
      } else {
        w[1] = int(std::lround((p - first - 0.5) * kOne));
        // Taken as the remainder, not rounded separately, so the pair totals exactly 65536.
        w[0] = kOne - w[1];
      }
    }
    item[0] = int(first);
    item[1] = int(last);
  }
  return true;
}

CQZ_StretchEngine::CQZ_StretchEngine(IQZ_RowSink* sink, const CQZ_BitmapSource* source,
                                     int dest_format, int dest_width, int dest_height,
                                     const CQZ_RectI& clip, int flags)
    : sink_(sink),
      source_(source),
      dest_format_(dest_format),
      dest_width_(dest_width),
      dest_height_(dest_height),
      clip_(clip),
      flags_(flags) {}

CQZ_StretchEngine::~CQZ_StretchEngine() {
  QZ_Free(hrow_buffers_[0]);
  QZ_Free(hrow_buffers_[1]);
  QZ_Free(sums_);
  QZ_Free(out_row_);
  QZ_Free(last_row_bytes_);
}

bool CQZ_StretchEngine::Init() {
  const int sw = source_->GetWidth(), sh = source_->GetHeight();
  const int src_bpp = source_->GetBPP();
  if (source_->GetFormat() == QZ_FMT_ARGB) {
    kind_ = 6;
  } else if (src_bpp == 1) {
    kind_ = 1;
  } else if (src_bpp == 8) {
    kind_ = QZ_FormatBpp(dest_format_) == 8 ? 3 : 4;
  } else {
    kind_ = 5;
  }
  channels_ = kind_ == 6 ? 4 : kind_ >= 4 ? 3 : 1;
  dest_bytes_ = QZ_FormatBpp(dest_format_) / 8;
  for (int i = 0; i < 256; ++i) palette_[i] = source_->GetPaletteEntry(i);

  // The source pixels the clip needs, on each axis.
  auto span = [](int dest_length, int src_length, int low, int high, int& from, int& to) {
    // Widens the clip outwards to whole source pixels. A negative length serves as its own base,
    // since scale * dest_length is src_length: 10 pixels stretched to -4 with clip 0 to 2 have
    // scale -2.5 and give 10 and 5, so the range is 5 to 10.
    const double scale = double(src_length) / dest_length;
    const double base = dest_length < 0 ? dest_length : 0;
    double a = scale * (base + low), b = scale * (base + high);
    if (a > b) std::swap(a, b);
    from = int(std::clamp(std::floor(a), 0.0, double(src_length)));
    to = int(std::clamp(std::ceil(b), 0.0, double(src_length)));
  };
  span(dest_width_, sw, clip_.left, clip_.right, src_rect_.left, src_rect_.right);
  span(dest_height_, sh, clip_.top, clip_.bottom, src_rect_.top, src_rect_.bottom);
  if (src_rect_.right <= src_rect_.left || src_rect_.bottom <= src_rect_.top) return false;

  const int64_t dest_area = std::llabs(int64_t(dest_width_) * dest_height_);
  // Below eight times the source's area, enlarging blends neighbours even without the flag: 100 x
  // 100 to 200 x 200 is 40000 against 80000 and blends, while 300 x 300 takes the nearest pixel
  // unless the flag is set. A shrinking axis ignores this.
  const bool interpolate = (flags_ & QZ_STRETCH_INTERPOLATE) || dest_area < 8 * int64_t(sw) * sh;
  if (!horizontal_.Calc(dest_width_, clip_.left, clip_.right, sw, src_rect_.left, src_rect_.right,
                        interpolate) ||
      !vertical_.Calc(dest_height_, clip_.top, clip_.bottom, sh, src_rect_.top, src_rect_.bottom,
                      interpolate)) {
    return false;
  }
  if (kind_ == 1 && !horizontal_.CalcRunningTotals()) return false;
  lines_ = vertical_.GetCount();
  // With a mirrored height, later lines take earlier source rows. Source rows are still read
  // downwards, so LineOf reverses the lines.
  ascending_ = vertical_.First(0) <= vertical_.First(lines_ - 1);
  current_row_ = vertical_.First(LineOf(0));
  last_row_ = vertical_.Last(LineOf(lines_ - 1));
  // The most destination rows whose source runs hold one source row.
  int open = 0, done = 0;
  // Replays the opening and closing in Accumulate without pixels. Three rows shrunk to two give
  // the runs 0-1 and 1-2; both are open at row 1, so two slots are needed. With fewer, order %
  // slots_ would give two open rows the same sums.
  slots_ = 1;
  for (int row = current_row_; row <= last_row_; ++row) {
    while (open < lines_ && vertical_.First(LineOf(open)) <= row) ++open;
    slots_ = std::max(slots_, open - done);
    while (done < open && vertical_.Last(LineOf(done)) <= row) ++done;
  }
  // Rows of one or two source rows, each complete when its last row comes.
  two_row_lines_ = true;
  // Last rows must not step back between orders: EmitTwoRowLines has only the two latest results,
  // so a line must be finished on exactly the row where its run ends.
  for (int order = 0; order < lines_ && two_row_lines_; ++order) {
    const int line = LineOf(order);
    two_row_lines_ = vertical_.Last(line) - vertical_.First(line) <= 1 &&
                     (order == 0 || vertical_.Last(line) >= vertical_.Last(LineOf(order - 1)));
  }
  const size_t width = size_t(clip_.right - clip_.left);
  for (uint8_t*& buffer : hrow_buffers_)
    buffer = static_cast<uint8_t*>(AllocBounded(width, size_t(channels_)));
  sums_ = static_cast<uint32_t*>(
      AllocBounded(width * size_t(channels_) * size_t(std::max(slots_, 1)), sizeof(uint32_t)));
  out_row_ = static_cast<uint8_t*>(AllocBounded(width, size_t(dest_bytes_)));
  // The bytes of a source row that the horizontal pass reads.
  row_offset_ = size_t(src_rect_.left) * size_t(src_bpp) / 8;
  // The start is rounded down and the end up to whole bytes: 1-bit pixels 10 up to 20 begin in
  // byte 1 and end before byte 3, so 2 bytes count.
  row_bytes_ = (size_t(src_rect_.right) * size_t(src_bpp) + 7) / 8 - row_offset_;
  last_row_bytes_ = static_cast<uint8_t*>(AllocBounded(row_bytes_, 1));
  return hrow_buffers_[0] && hrow_buffers_[1] && sums_ && out_row_ && last_row_bytes_;
}

namespace {

uint32_t BitAt(const uint8_t* src, int i) { return (src[i >> 3] >> (7 - (i & 7))) & 1; }

// Whether the count bytes all hold the value.
bool AllBytesAre(const uint8_t* bytes, size_t count, uint8_t value) {
  const uint64_t word = 0x0101010101010101ull * value;
  size_t i = 0;
  for (uint64_t chunk; i + 8 <= count; i += 8) {
    std::memcpy(&chunk, bytes + i, sizeof chunk);
    if (chunk != word) return false;
  }
  for (; i < count; ++i)
    if (bytes[i] != value) return false;
  return true;
}

// The sum of the weights of the set bits among source pixels [first, last]
// of a 1-bit row: bytes all clear or all set (the usual mask) are taken
// whole, through the running totals of the weights.
uint32_t SetBitWeights(const uint8_t* src, int first, int last, const int* w,
                       const uint32_t* totals) {
  const size_t bytes = size_t(last >> 3) - size_t(first >> 3) + 1;
  // The end bytes may hold bits from outside the run; a stray one only makes these tests fail and
  // leaves the work to the loop.
  if (AllBytesAre(src + (first >> 3), bytes, 0)) return 0;
  if (AllBytesAre(src + (first >> 3), bytes, 0xFF)) return totals[last - first + 1];
  uint32_t sum = 0;
  for (int i = first; i <= last;) {
    // Words and bytes are taken whole only from a byte boundary and when they end within the run.
    // With first = 3 and i = 8, a full byte adds totals[13] - totals[5], the weights of pixels 8
    // to 15. A mixed word is retried by bytes, a mixed byte by bits.
    if ((i & 7) == 0 && i + 63 <= last) {
      uint64_t word;
      std::memcpy(&word, src + (i >> 3), sizeof word);
      if (word == 0 || word == ~uint64_t(0)) {
        if (word) sum += totals[i + 64 - first] - totals[i - first];
        i += 64;
        continue;
      }
    }
    if ((i & 7) == 0 && i + 7 <= last) {
      const uint8_t byte = src[i >> 3];
      if (byte == 0 || byte == 0xFF) {
        if (byte) sum += totals[i + 8 - first] - totals[i - first];
        i += 8;
        continue;
      }
    }
    if (BitAt(src, i)) sum += uint32_t(w[i - first]);
    ++i;
  }
  return sum;
}

// Enlarging, a pixel takes one or two source pixels: their weights are
// added directly, as the running totals would add them.
void ResampleBitRow(const CQZ_StretchWeights& weights, const uint8_t* src, int width,
                    uint8_t* out) {
  const int* item = weights.Items();
  const size_t stride = weights.Stride();
  for (int x = 0; x < width; ++x, item += stride) {
    const int first = item[0], last = item[1];
    const int* w = item + 2;
    uint32_t set;
    if (last - first <= 1) {
      set = (BitAt(src, first) ? uint32_t(w[0]) : 0) +
            (last > first && BitAt(src, last) ? uint32_t(w[1]) : 0);
    } else {
      set = SetBitWeights(src, first, last, w, weights.Totals(x));
    }
    out[x] = uint8_t(std::min<uint32_t>((255 * set) >> 16, 255));
  }
}

// One source row resampled across the clip: sums of weight x value per
// channel, shifted back to bytes. The conversion kind is fixed per stretch.
template <int kKind>
void ResampleRow(const CQZ_StretchWeights& weights, const uint8_t* src, int step,
                 const uint32_t* palette, int width, uint8_t* out) {
  constexpr int kChannels = kKind == 6 ? 4 : kKind >= 4 ? 3 : 1;
  const int* item = weights.Items();
  const size_t stride = weights.Stride();
  for (int x = 0; x < width; ++x, out += kChannels, item += stride) {
    const int first = item[0], last = item[1];
    const int* w = item + 2 - first;
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = first; i <= last; ++i) {
      const uint32_t weight = uint32_t(w[i]);
      if (kKind == 3) {
        sum[0] += weight * src[i];
      } else if (kKind == 4) {
        const uint32_t c = palette[src[i]];
        sum[0] += weight * QZ_ARGBBlue(c);
        sum[1] += weight * QZ_ARGBGreen(c);
        sum[2] += weight * QZ_ARGBRed(c);
      } else if (kKind == 5) {
        const uint8_t* p = src + size_t(i) * step;
        sum[0] += weight * p[0];
        sum[1] += weight * p[1];
        sum[2] += weight * p[2];
      } else {
        const uint8_t* p = src + size_t(i) * 4;
        // Scaling the weight by alpha keeps transparent pixels from lending colour. At weights of
        // 32768 each, an opaque pixel of value 200 beside a transparent one gives 100 in colour
        // and, after the factor 255 below, 127 in alpha.
        const uint32_t e = p[3] * weight / 255;
        sum[0] += e * p[0];
        sum[1] += e * p[1];
        sum[2] += e * p[2];
        sum[3] += e;
      }
    }
    if (kKind == 6) sum[3] *= 255;
    for (int c = 0; c < kChannels; ++c) out[c] = uint8_t(std::min<uint32_t>(sum[c] >> 16, 255));
  }
}

}  // namespace

// A source row with the bytes of the one before it leaves the horizontal
// pass's result as it was: blank margins and flat areas resample once.
bool CQZ_StretchEngine::RepeatsLastRow(const uint8_t* src) {
  if (!src) return false;
  // Only bytes that the horizontal pass reads are compared. They are stored just when hrow_ is
  // about to be remade, so the two keep matching.
  src += row_offset_;
  if (has_last_row_ && std::memcmp(src, last_row_bytes_, row_bytes_) == 0) return true;
  std::memcpy(last_row_bytes_, src, row_bytes_);
  has_last_row_ = true;
  return false;
}

// The row's result goes to the buffer the previous row's result is not in.
void CQZ_StretchEngine::HorizontalPass(int row) {
  const uint8_t* src = source_->GetScanline(row);
  // Set before the comparison: after a repeat both pointers name one buffer, and the next new row
  // goes to the other, leaving this result intact for EmitTwoRowLines.
  previous_hrow_ = hrow_;
  if (RepeatsLastRow(src)) return;
  uint8_t* out = hrow_ == hrow_buffers_[0] ? hrow_buffers_[1] : hrow_buffers_[0];
  hrow_ = out;
  const int step = source_->GetBPP() / 8;
  const int width = clip_.right - clip_.left;
  switch (kind_) {
    case 1:
      return ResampleBitRow(horizontal_, src, width, out);
    case 3:
      return ResampleRow<3>(horizontal_, src, step, palette_, width, out);
    case 4:
      return ResampleRow<4>(horizontal_, src, step, palette_, width, out);
    case 5:
      return ResampleRow<5>(horizontal_, src, step, palette_, width, out);
    default:
      return ResampleRow<6>(horizontal_, src, step, palette_, width, out);
  }
}

// Every destination row takes one source row or two neighbours (enlarging,
// or nearly the source's height): when its last row arrives, its sums are
// made at once from the last two horizontal results, the same sums that
// adding row by row gives; plain channels go to bytes in the same step.
void CQZ_StretchEngine::EmitTwoRowLines(int row) {
  const size_t size = size_t(clip_.right - clip_.left) * channels_;
  while (next_done_ < lines_ && vertical_.Last(LineOf(next_done_)) <= row) {
    const int order = next_done_++;
    const int line = LineOf(order);
    const int* weights = vertical_.Weights(line);
    // The run ends on this row, so if it does not also start here it started on the row before,
    // whose result is previous_hrow_. A one-row line has a single weight, hence the zero for w1.
    const bool one_row = vertical_.First(line) == row;
    // Locals, so that the byte stores cannot be taken for changes of them.
    const uint8_t* earlier = one_row ? hrow_ : previous_hrow_;
    const uint8_t* later = hrow_;
    const uint32_t w0 = uint32_t(weights[0]), w1 = one_row ? 0 : uint32_t(weights[1]);
    if (kind_ != 6 && channels_ == dest_bytes_) {
      uint8_t* out = out_row_;
      for (size_t i = 0; i < size; ++i)
        out[i] = uint8_t(std::min<uint32_t>((w0 * earlier[i] + w1 * later[i]) >> 16, 255));
      sink_->ReceiveRow(line, out);
      continue;
    }
    uint32_t* sums = sums_ + size_t(order % slots_) * size;
    for (size_t i = 0; i < size; ++i) sums[i] = w0 * earlier[i] + w1 * later[i];
    Emit(order);
  }
}

void CQZ_StretchEngine::Accumulate(int row) {
  if (two_row_lines_) return EmitTwoRowLines(row);
  while (next_open_ < lines_ && vertical_.First(LineOf(next_open_)) <= row) {
    const size_t slot = size_t(next_open_ % slots_);
    const size_t size = size_t(clip_.right - clip_.left) * channels_;
    // The slot may still hold the sums of a line already sent.
    std::memset(sums_ + slot * size, 0, size * sizeof(uint32_t));
    ++next_open_;
  }
  const size_t size = size_t(clip_.right - clip_.left) * channels_;
  for (int order = next_done_; order < next_open_; ++order) {
    const int line = LineOf(order);
    const int first = vertical_.First(line);
    if (row < first || row > vertical_.Last(line)) continue;
    const uint32_t weight = uint32_t(vertical_.Weights(line)[row - first]);
    uint32_t* sums = sums_ + size_t(order % slots_) * size;
    for (size_t i = 0; i < size; ++i) sums[i] += weight * hrow_[i];
  }
  while (next_done_ < next_open_ && vertical_.Last(LineOf(next_done_)) <= row) Emit(next_done_++);
}

// Takes an order because the slots follow it, but reports the line; with a mirrored height the
// sink gets the highest line first.
void CQZ_StretchEngine::Emit(int order) {
  const int width = clip_.right - clip_.left;
  const uint32_t* sums = sums_ + size_t(order % slots_) * size_t(width) * channels_;
  uint8_t* out = out_row_;
  if (kind_ != 6 && channels_ == dest_bytes_) {
    const size_t count = size_t(width) * size_t(channels_);  // not reread after each byte
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t(std::min<uint32_t>(sums[i] >> 16, 255));
    sink_->ReceiveRow(LineOf(order), out_row_);
    return;
  }
  for (int x = 0; x < width; ++x, sums += channels_, out += dest_bytes_) {
    if (kind_ == 6) {
      // The colours carry alpha as a factor, so they are divided by its sum: 100 against 127 gives
      // 100 * 255 / 127 = 200. Where alpha sums to zero the colour becomes 0 and nothing is
      // divided.
      const uint64_t o = sums[3];
      for (int c = 0; c < 3; ++c)
        out[c] = o ? uint8_t(std::min<uint64_t>(uint64_t(sums[c]) * 255 / o, 255)) : 0;
      out[3] = uint8_t(std::min<uint64_t>(o >> 16, 255));
      continue;
    }
    for (int c = 0; c < channels_; ++c) out[c] = uint8_t(std::min<uint32_t>(sums[c] >> 16, 255));
    if (dest_bytes_ == 4) out[3] = 0xFF;
  }
  sink_->ReceiveRow(LineOf(order), out_row_);
}

// True means call again: current_row_ and the sums keep the state between calls. False comes both
// on finishing and on calls after that.
bool CQZ_StretchEngine::Continue(IQZ_Pause* pause) {
  if (finished_) return false;
  if (source_->SkipToScanline(current_row_, pause)) return true;
  for (int rows = 0; current_row_ <= last_row_; ++current_row_, ++rows) {
    // The pause is asked before the row is touched, so the next call starts with this same row and
    // none is added twice.
    if (rows == QZ_STRETCH_ROWS_PER_PAUSE_CHECK) {
      rows = 0;
      if (pause && pause->NeedToPauseNow()) return true;
    }
    HorizontalPass(current_row_);
    Accumulate(current_row_);
  }
  finished_ = true;
  return false;
}
