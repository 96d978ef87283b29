// The image XObject record shared by image objects and the renderer. An
// image whose stream is indirect belongs to the document's image cache; an
// inline image belongs to the one image object that holds it.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Page;
class CPDF_Stream;
class CQZ_Bitmap;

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

  // Fills the image from a bitmap of 1, 8, 24 or 32 bits: a new dictionary
  // (no old key survives), the samples raw or, with jpeg, DCT-encoded, a
  // palette as an Indexed space, a 1-bit bitmap with a transparent entry as
  // an image mask, and the alpha of an ARGB bitmap as a soft-mask image
  // added to the document. An indirect stream may be shown by other image
  // objects and pages, so it is left as it is: the result is then a new
  // inline record over a new stream, which the caller puts in its image
  // object in place of this one. Otherwise the result is this record, whose
  // own soft mask of an earlier call is reused (or removed when the new
  // picture has none). Null, with nothing changed, for other depths or when
  // memory runs out. The caller drops cached decoded pictures first
  // (ResetCache). Built with the PDF writer (pw_pdfwrite).
  CPDF_Image* SetImage(const CQZ_Bitmap* bitmap, int32_t jpeg);
  // Makes the bitmap the page's cached decoded picture of this image, or
  // drops the cached one for null. Built with the page renderer
  // (pw_render_pdf).
  void ResetCache(CPDF_Page* page, const CQZ_Bitmap* bitmap);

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
  // The soft mask an earlier SetImage made for this record alone, while
  // the stream refers to it; null otherwise.
  CPDF_Stream* OwnSoftMask() const;

  // The soft-mask object SetImage made for this record alone, 0 when none.
  uint32_t own_smask_ = 0;
};
