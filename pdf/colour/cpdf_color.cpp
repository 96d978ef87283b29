/*
 * Keeps one colour as a borrowed space and an owned float buffer whose layout the space decides:
 * plain components, or a PDF_PatternValue for the Pattern family. Choosing a space allocates the
 * buffer, the value setters overwrite it, and the getters let the space interpret it. Allocation
 * may fail, so a space can be set while the buffer is null, and the code that reads values checks
 * for both.
 */
#include "pdf/colour/cpdf_color.h"

#include <cstring>

void CPDF_Color::FreeBuffer() {
  QZ_Free(buffer_);
  // Cleared so that a later call, such as the destructor's, does not free the same block twice.
  buffer_ = nullptr;
}

void CPDF_Color::SetColorSpace(CPDF_ColorSpace* space) {
  if (space == space_) {
    if (!buffer_ && space_) buffer_ = space_->CreateBuffer();
    return;
  }
  FreeBuffer();
  space_ = space;
  if (!space_) return;
  buffer_ = space_->CreateBuffer();
  // For a Pattern space this writes nothing, so the buffer stays zeroed, with a null pattern and
  // count 0.
  space_->GetDefaultColor(buffer_);
}

void CPDF_Color::SetValue(const float* components) {
  // A Pattern buffer starts with a pointer, which a copy of plain floats would overwrite.
  if (!buffer_ || !components || space_->GetFamily() == PDF_CS_PATTERN) return;
  std::memcpy(buffer_, components, static_cast<size_t>(space_->CountComponents()) * sizeof(float));
}

void CPDF_Color::SetPatternValue(CPDF_Pattern* pattern, const float* components, int count) {
  // A Pattern space already in place is kept, because its underlying space gives the components
  // their meaning.
  if (!space_ || space_->GetFamily() != PDF_CS_PATTERN) {
    FreeBuffer();
    space_ = CPDF_ColorSpace::GetStockCS(PDF_CS_PATTERN);
    if (space_) buffer_ = space_->CreateBuffer();
  }
  if (!buffer_) return;
  auto* value = reinterpret_cast<PDF_PatternValue*>(buffer_);
  if (count < 0 || !components) count = 0;
  if (count > PDF_MAX_PATTERN_COMPONENTS) count = PDF_MAX_PATTERN_COMPONENTS;
  value->pattern = pattern;
  value->count = count;
  for (int i = 0; i < count; ++i) value->components[i] = components[i];
}

void CPDF_Color::Copy(const CPDF_Color& other) {
  if (&other == this) return;
  FreeBuffer();
  space_ = other.space_;
  if (!space_ || !other.buffer_) return;
  buffer_ = space_->CreateBuffer();
  // Both colours now share one space, so GetBufSize holds for both buffers.
  if (buffer_) std::memcpy(buffer_, other.buffer_, static_cast<size_t>(space_->GetBufSize()));
}

bool CPDF_Color::GetRGB(int& r, int& g, int& b) const {
  if (!space_ || !buffer_) return false;
  float fr = 0;
  float fg = 0;
  float fb = 0;
  // Converting into locals leaves r, g and b untouched on failure.
  if (!space_->GetRGB(buffer_, fr, fg, fb)) return false;
  r = PDF_ChannelToByte(fr);
  g = PDF_ChannelToByte(fg);
  b = PDF_ChannelToByte(fb);
  return true;
}

const PDF_PatternValue* CPDF_Color::GetPatternValue() const {
  if (!space_ || !buffer_ || space_->GetFamily() != PDF_CS_PATTERN) return nullptr;
  return reinterpret_cast<const PDF_PatternValue*>(buffer_);
}

CPDF_Pattern* CPDF_Color::GetPattern() const {
  const PDF_PatternValue* value = GetPatternValue();
  return value ? value->pattern : nullptr;
}

CPDF_ColorSpace* CPDF_Color::GetPatternCS() const {
  return GetPatternValue() ? space_->GetBaseCS() : nullptr;
}

const float* CPDF_Color::GetPatternColor() const {
  const PDF_PatternValue* value = GetPatternValue();
  return value && value->count ? value->components : nullptr;
}

bool CPDF_Color::IsEqual(const CPDF_Color& other) const {
  if (!space_ || space_ != other.space_) return false;
  // Without both buffers there is nothing to compare: two null ones are equal, one null and one
  // set are not.
  if (!buffer_ || !other.buffer_) return buffer_ == other.buffer_;
  return std::memcmp(buffer_, other.buffer_, static_cast<size_t>(space_->GetBufSize())) == 0;
}
