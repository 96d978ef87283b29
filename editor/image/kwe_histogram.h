// The Histogram panel's numbers: the red, green and blue counts of a
// 24-bit image (bytes blue, green, red), the plot's vertical positions,
// and the three channel percentages waiting for OK.
#pragma once

#include <cstdint>
#include <vector>

class KWE_Histogram {
 public:
  // Counts every pixel of the rows (each pitch bytes apart); a null buffer
  // or an empty size leaves the histogram empty.
  void Compute(const uint8_t* pixels, int width, int height, int pitch);
  void Clear();

  bool IsEmpty() const { return max_all_ < 0; }
  // Counts can pass 32 bits on large images.
  int64_t Count(int channel, int value) const { return counts_[channel][value]; }
  int64_t Max(int channel) const { return max_[channel]; }
  int64_t MaxAll() const { return max_all_; }

 private:
  int64_t counts_[3][256] = {};
  int64_t max_[3] = {-1, -1, -1};
  int64_t max_all_ = -1;
};

// The plot's y for a count, in a client area of height h: the base line
// lies at h - 36 and the overall maximum reaches h - 45 pixels above it.
int KWE_HistogramY(int64_t count, int64_t max, int h);
// The plot's x for a value: two successive values share one column.
inline int KWE_HistogramX(int value) { return value / 2 + 11; }

// The three percentage boxes (red, green, blue): a committed value other
// than the box's current one marks its channel (a box reports its value
// again when it is only redrawn); Take hands the marked channels in the
// order red, green, blue and resets each box to 100.
struct KWE_ChannelChange {
  int channel;
  int percent;
};

class KWE_ChannelPercents {
 public:
  static constexpr int kMax = 3000;
  static constexpr int kUnchanged = 100;

  void Commit(int channel, int percent);
  bool AnyChanged() const { return changed_[0] || changed_[1] || changed_[2]; }
  int Percent(int channel) const { return percent_[channel]; }
  std::vector<KWE_ChannelChange> Take();

 private:
  int percent_[3] = {kUnchanged, kUnchanged, kUnchanged};
  bool changed_[3] = {};
};
