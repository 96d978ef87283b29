/*
 * Counts the colour levels of an image, turns a count into a plot position and collects percentage
 * edits until they are taken.
 */
#include "editor/image/kwe_histogram.h"

#include <algorithm>

void KWE_Histogram::Clear() {
  for (auto& channel : counts_) std::fill(std::begin(channel), std::end(channel), 0);
  std::fill(std::begin(max_), std::end(max_), -1);
  max_all_ = -1;
}

void KWE_Histogram::Compute(const uint8_t* pixels, int width, int height, int pitch) {
  Clear();
  if (!pixels || width <= 0 || height <= 0 || pitch < width * 3) return;
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = pixels + int64_t(y) * pitch;
    for (int x = 0; x < width; ++x, p += 3) {
      // Pixels store blue first, so byte 0 counts into channel 2.
      ++counts_[2][p[0]];
      ++counts_[1][p[1]];
      ++counts_[0][p[2]];
    }
  }
  for (int c = 0; c < 3; ++c) {
    max_[c] = *std::max_element(std::begin(counts_[c]), std::end(counts_[c]));
    max_all_ = std::max(max_all_, max_[c]);
  }
}

int KWE_HistogramY(int64_t count, int64_t max, int h) {
  // An empty histogram has a maximum of -1 and lands on the base line. With h 245, count 0 gives
  // 209 and the maximum gives 9.
  if (max <= 0) return h - 36;
  return int(h - count * (h - 45) / max - 36);
}

void KWE_ChannelPercents::Commit(int channel, int percent) {
  if (channel < 0 || channel > 2) return;
  // Clamped before the comparison, so 3500 on a box already at 3000 marks nothing.
  percent = std::clamp(percent, 0, kMax);
  if (percent == percent_[channel]) return;
  percent_[channel] = percent;
  changed_[channel] = true;
}

std::vector<KWE_ChannelChange> KWE_ChannelPercents::Take() {
  std::vector<KWE_ChannelChange> changes;
  for (int c = 0; c < 3; ++c) {
    if (!changed_[c]) continue;
    changes.push_back({c, percent_[c]});
    // Back at 100, so committing 100 afterwards marks nothing.
    percent_[c] = kUnchanged;
    changed_[c] = false;
  }
  return changes;
}
