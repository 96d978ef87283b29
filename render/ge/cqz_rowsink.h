// The consumer of finished image rows: the stretcher and the transformer hand
// their output to one.
#pragma once

#include <cstdint>

class IQZ_RowSink {
 public:
  // One row of the announced width in the announced format; line counts from
  // the first row of the area. Rows may arrive in any order.
  virtual void ReceiveRow(int line, const uint8_t* row) = 0;
  // Announces the area's size, the row format and, for 8-bit rows, an optional
  // 256-entry ARGB palette; called once before the first row. False when the
  // sink cannot take such rows.
  virtual bool SetInfo(int width, int height, int format, const uint32_t* palette) = 0;

 protected:
  ~IQZ_RowSink() = default;
};
