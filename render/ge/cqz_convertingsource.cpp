#include "render/ge/cqz_convertingsource.h"

#include <cstring>

#include "render/ge/cqz_bitmap.h"

CQZ_ConvertingSource::~CQZ_ConvertingSource() {
  QZ_Free(line_);
  if (owns_source_) delete source_;
}

bool CQZ_ConvertingSource::Reserve(size_t bytes) const {
  if (bytes <= line_size_) return true;
  uint8_t* line = static_cast<uint8_t*>(QZ_AllocEx(bytes, QZ_ALLOC_MAYFAIL));
  if (!line) return false;
  QZ_Free(line_);
  line_ = line;
  line_size_ = bytes;
  return true;
}

bool CQZ_ConvertingSource::Load(const CQZ_BitmapSource* source, bool owns_source) {
  if (owns_source_ && source_ != source) delete source_;
  source_ = source;
  owns_source_ = owns_source;
  const int format = GetDestFormat();
  if (!source || !QZ_IsKnownFormat(format)) return false;
  const int64_t pitch = QZ_BitmapPitch(source->GetWidth(), QZ_FormatBpp(format));
  if (pitch <= 0) return false;
  width_ = source->GetWidth();
  height_ = source->GetHeight();
  bpp_ = QZ_FormatBpp(format);
  kind_ = QZ_FormatKind(format);
  pitch_ = int(pitch);
  return CopyPalette(GetDestPalette()) && Reserve(size_t(pitch_));
}

const uint8_t* CQZ_ConvertingSource::GetScanline(int row) const {
  TranslateScanline(line_, source_->GetScanline(row));
  return line_;
}

void CQZ_ConvertingSource::DownSampleScanline(int row, uint8_t* dest, int dest_bpp, int dest_width,
                                              bool flip_x, int clip_left, int clip_width) const {
  // The source writes up to 4 bytes per pixel, and an enlarging clip may hold
  // more pixels than a row of the source.
  if (clip_width <= 0) return;
  if (!Reserve(size_t(clip_width) * 4)) {
    std::memset(dest, 0, size_t(clip_width) * size_t(dest_bpp > 8 ? dest_bpp / 8 : 1));
    return;
  }
  source_->DownSampleScanline(row, line_, dest_bpp, dest_width, flip_x, clip_left, clip_width);
  TranslateDownSamples(dest, line_, clip_width, dest_bpp);
}

bool CQZ_ConvertingSource::SkipToScanline(int row, IQZ_Pause* pause) const {
  return source_->SkipToScanline(row, pause);
}

void CQZ_ConvertingSource::SetDownSampleSize(int width, int height) const {
  source_->SetDownSampleSize(width, height);
  if (source_->GetWidth() == width_ && source_->GetHeight() == height_) return;
  // The rows follow the source's new size (sources are never const objects).
  // Without the room for a row it has no rows (its users stop there).
  auto* self = const_cast<CQZ_ConvertingSource*>(this);
  const int64_t pitch = QZ_BitmapPitch(source_->GetWidth(), bpp_);
  const bool room = pitch > 0 && Reserve(size_t(pitch));
  self->width_ = room ? source_->GetWidth() : 0;
  self->height_ = room ? source_->GetHeight() : 0;
  self->pitch_ = room ? int(pitch) : 0;
}
