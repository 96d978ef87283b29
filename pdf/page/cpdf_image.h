// The image XObject record shared by image objects and the renderer. An
// image whose stream is indirect belongs to the document's image cache; an
// inline image belongs to the one image object that holds it.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Stream;

class CPDF_Image : public CQZ_Allocated {
 public:
  explicit CPDF_Image(CPDF_Document* document) : document_(document) {}
  ~CPDF_Image();
  CPDF_Image(const CPDF_Image&) = delete;
  CPDF_Image& operator=(const CPDF_Image&) = delete;

  // Binds the stream and reads OC, the mask flag, Interpolate, Width and
  // Height. A direct stream becomes the record's own.
  void LoadImageInfo(CPDF_Stream* stream);
  // The same record for a cached image; a new record over a copy of the
  // stream for an inline one (null when memory runs out).
  CPDF_Image* Clone();
  // Deletes an inline image; a cached one stays with the cache.
  void Release();

  CPDF_Stream* GetStream() const { return stream_; }
  CPDF_Document* GetDocument() const { return document_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  bool IsMask() const { return is_mask_ != 0; }
  bool IsInterpolate() const { return interpolate_ != 0; }
  CPDF_Dictionary* GetOC() const { return oc_; }
  bool IsInline() const;

 private:
  CPDF_Stream* stream_ = nullptr;
  int32_t height_ = 0;
  int32_t width_ = 0;
  int32_t is_mask_ = 0;
  int32_t interpolate_ = 0;
  CPDF_Document* document_;
  CPDF_Dictionary* oc_ = nullptr;
};
