// The full stretch behind CQZ_ImageStretcher: area-averaging or interpolating
// weight tables per axis and a horizontal pass per source row whose results
// are summed into the destination rows that need them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"

class CQZ_BitmapSource;
class IQZ_Pause;
class IQZ_RowSink;

// The weights of one axis: for each destination pixel of the clipped range,
// the run of source pixels it takes and one 16.16 weight per source pixel.
class CQZ_StretchWeights {
 public:
  CQZ_StretchWeights() = default;
  ~CQZ_StretchWeights();
  CQZ_StretchWeights(const CQZ_StretchWeights&) = delete;
  CQZ_StretchWeights& operator=(const CQZ_StretchWeights&) = delete;

  // dest_length is signed (negative mirrors); destination pixels [dest_min,
  // dest_max) take source pixels within [src_min, src_max). False when the
  // ranges are empty or the table would exceed its byte limit or memory.
  bool Calc(int dest_length, int dest_min, int dest_max, int src_length, int src_min, int src_max,
            bool interpolate);

  int First(int index) const { return Item(index)[0]; }
  int Last(int index) const { return Item(index)[1]; }
  const int* Weights(int index) const { return Item(index) + 2; }
  // The items in one table, Stride() ints apart: first, last, weights. For
  // loops that write bytes, which the compiler must otherwise expect to
  // change the table's pointer.
  const int* Items() const { return table_; }
  size_t Stride() const { return size_t(stride_); }
  int GetCount() const { return count_; }
  // Running totals of each item's weights, after CalcRunningTotals: entry k
  // of Totals(index) is the sum of its first k weights.
  bool CalcRunningTotals();
  const uint32_t* Totals(int index) const { return totals_ + size_t(index) * size_t(stride_); }

 private:
  const int* Item(int index) const { return table_ + size_t(index) * size_t(stride_); }
  int* Item(int index) { return table_ + size_t(index) * size_t(stride_); }

  int* table_ = nullptr;        // items of stride ints: first, last, weights
  uint32_t* totals_ = nullptr;  // items of stride running totals
  int stride_ = 0;
  int max_weights_ = 0;
  int count_ = 0;
};

class CQZ_StretchEngine : public CQZ_Allocated {
 public:
  CQZ_StretchEngine(IQZ_RowSink* sink, const CQZ_BitmapSource* source, int dest_format,
                    int dest_width, int dest_height, const CQZ_RectI& clip, int flags);
  ~CQZ_StretchEngine();
  CQZ_StretchEngine(const CQZ_StretchEngine&) = delete;
  CQZ_StretchEngine& operator=(const CQZ_StretchEngine&) = delete;

  // Builds the tables and buffers; false when they cannot be made.
  bool Init();
  // Works through the source rows, delivering each destination row as soon as
  // its source rows are in; true when it stopped for the pause object.
  bool Continue(IQZ_Pause* pause);
  bool IsFinished() const { return finished_; }

 private:
  bool RepeatsLastRow(const uint8_t* src);
  void HorizontalPass(int row);
  void Accumulate(int row);
  void EmitTwoRowLines(int row);
  void Emit(int order);
  int LineOf(int order) const { return ascending_ ? order : lines_ - 1 - order; }

  IQZ_RowSink* sink_;
  const CQZ_BitmapSource* source_;
  int dest_format_;
  int dest_width_;
  int dest_height_;
  CQZ_RectI clip_;
  int flags_;
  int kind_ = 0;      // 1: 1 bit to 8, 3: 8 to 8, 4: palette to RGB, 5: RGB(32), 6: ARGB
  int channels_ = 0;  // bytes per pixel of the horizontal pass
  int dest_bytes_ = 0;
  uint32_t palette_[256];
  CQZ_StretchWeights horizontal_;
  CQZ_StretchWeights vertical_;
  CQZ_RectI src_rect_;
  bool ascending_ = true;                          // destination rows in source order
  int lines_ = 0;                                  // clip rows
  int slots_ = 0;                                  // destination rows summed at the same time
  uint8_t* hrow_buffers_[2] = {nullptr, nullptr};  // owned
  uint8_t* hrow_ = nullptr;                        // the last source row's result
  const uint8_t* previous_hrow_ = nullptr;         // the row's before it
  bool two_row_lines_ = false;                     // no destination row takes three
  uint32_t* sums_ = nullptr;                       // slots x clip width x channels
  uint8_t* out_row_ = nullptr;
  uint8_t* last_row_bytes_ = nullptr;  // the source bytes hrow_ was made from
  size_t row_offset_ = 0;
  size_t row_bytes_ = 0;
  bool has_last_row_ = false;
  int current_row_ = 0;
  int last_row_ = 0;
  int next_open_ = 0;  // orders of destination rows: [next_done_, next_open_) are summing
  int next_done_ = 0;
  bool finished_ = false;
};
