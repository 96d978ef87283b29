/*
 * Binds an image stream to a record and decides ownership by object number: a missing stream or
 * number 0 means inline, so destructor, Clone and Release treat the record as its holder's own,
 * while a numbered stream leaves them nothing to free or copy.
 */
#include "pdf/page/cpdf_image.h"

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"

CPDF_Image::~CPDF_Image() {
  // IsInline is also true without a stream, hence the second test.
  if (IsInline() && stream_) stream_->Release();
}

bool CPDF_Image::IsInline() const { return !stream_ || stream_->GetObjNum() == 0; }

void CPDF_Image::LoadImageInfo(CPDF_Stream* stream) {
  stream_ = stream;
  CPDF_Dictionary* dict = stream ? stream->GetStreamDict() : nullptr;
  if (!dict) return;
  oc_ = dict->GetDict("OC");
  CPDF_Object* mask = dict->GetElementValue("ImageMask");
  is_mask_ = !dict->KeyExist("ColorSpace") || (mask && mask->GetInteger() != 0);
  CPDF_Object* interpolate = dict->GetElementValue("Interpolate");
  interpolate_ = interpolate && interpolate->GetInteger() != 0;
  height_ = dict->GetInteger("Height");
  width_ = dict->GetInteger("Width");
}

CPDF_Image* CPDF_Image::Clone() {
  if (!IsInline()) return this;
  // The copy refers to the same soft mask, so neither may change it later.
  own_smask_ = 0;
  CPDF_Image* copy = new CPDF_Image(document_);
  if (!copy) return nullptr;
  if (stream_) {
    CPDF_Object* stream = stream_->Clone();
    if (!stream) {
      // No stream is bound yet, so the destructor releases nothing.
      delete copy;
      return nullptr;
    }
    copy->LoadImageInfo(static_cast<CPDF_Stream*>(stream));
  }
  return copy;
}

void CPDF_Image::Release() {
  if (IsInline()) delete this;
}
