// CPDF_Image::SetImage: an image XObject written from an in-memory bitmap.
#include <cstring>
#include <memory>

#include "codec/cqz_codecbitmap.h"
#include "codec/jpeg/cqz_jpegmodule.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_image.h"
#include "render/ge/cqz_bitmap.h"

namespace {

// Encoded or packed sample bytes from QZ_AllocEx, freed unless handed on.
struct Samples {
  uint8_t* data = nullptr;
  uint32_t size = 0;

  Samples() = default;
  Samples(const Samples&) = delete;
  Samples& operator=(const Samples&) = delete;
  ~Samples() { QZ_FreeEx(data, 0); }
  uint8_t* Release() {
    uint8_t* taken = data;
    data = nullptr;
    return taken;
  }
  bool Allocate(uint64_t bytes) {
    if (bytes == 0 || bytes > UINT32_MAX) return false;
    data = static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(bytes), QZ_ALLOC_MAYFAIL));
    size = data ? static_cast<uint32_t>(bytes) : 0;
    return data != nullptr;
  }
};

// Baseline JPEG of an 8-bit gray (no palette), 24-bit or 32-bit bitmap;
// false when there is no encoder or it refuses.
bool EncodeJpeg(const CQZ_Bitmap& bitmap, Samples& out) {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  CQZ_JpegModule* jpeg = root ? root->GetJpegModule() : nullptr;
  if (!jpeg) return false;
  CQZ_CodecBitmap view;
  view.buffer = bitmap.GetBuffer();
  view.width = bitmap.GetWidth();
  view.height = bitmap.GetHeight();
  view.pitch = bitmap.GetPitch();
  view.bitsPerPixel = bitmap.GetBPP();
  return jpeg->Encode(view, out.data, out.size);
}

// Rows without padding: bytes_per_row bytes of each row as they are.
bool CopyRows(const CQZ_Bitmap& bitmap, uint32_t bytes_per_row, Samples& out) {
  const int height = bitmap.GetHeight();
  if (!out.Allocate(uint64_t(bytes_per_row) * uint64_t(height))) return false;
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data + size_t(y) * bytes_per_row, bitmap.GetScanline(y), bytes_per_row);
  return true;
}

// R, G, B of each B, G, R (, A) pixel; with alpha_only the fourth byte alone.
bool PackPixels(const CQZ_Bitmap& bitmap, bool alpha_only, Samples& out) {
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  const int step = bitmap.GetBPP() / 8;
  const int components = alpha_only ? 1 : 3;
  if (!out.Allocate(uint64_t(width) * uint64_t(height) * components)) return false;
  uint8_t* dest = out.data;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = bitmap.GetScanline(y);
    for (int x = 0; x < width; ++x, src += step) {
      if (alpha_only) {
        *dest++ = src[3];
        continue;
      }
      *dest++ = src[2];
      *dest++ = src[1];
      *dest++ = src[0];
    }
  }
  return true;
}

// [/Indexed /DeviceRGB hival <lookup>] over the bitmap's palette entries.
CPDF_Array* IndexedSpace(const CQZ_Bitmap& bitmap, int entries) {
  CQZ_String8 lookup;
  for (int i = 0; i < entries; ++i) {
    const uint32_t argb = bitmap.GetPaletteEntry(i);
    lookup += static_cast<char>(QZ_ARGBRed(argb));
    lookup += static_cast<char>(QZ_ARGBGreen(argb));
    lookup += static_cast<char>(QZ_ARGBBlue(argb));
  }
  auto* space = new CPDF_Array;
  if (!space) return nullptr;
  space->AddName("Indexed");
  space->AddName("DeviceRGB");
  space->AddInteger(entries - 1);
  space->Add(new CPDF_String(lookup, false));
  return space;
}

CPDF_Dictionary* ImageDict(int width, int height) {
  auto* dict = new CPDF_Dictionary;
  if (!dict) return nullptr;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Image");
  dict->SetAtInteger("Width", width);
  dict->SetAtInteger("Height", height);
  dict->SetAtInteger("BitsPerComponent", 8);
  return dict;
}

// The samples and dictionary entries of the picture itself.
bool BuildPicture(const CQZ_Bitmap& bitmap, bool jpeg, CPDF_Dictionary* dict, Samples& samples) {
  const int width = bitmap.GetWidth();
  switch (bitmap.GetBPP()) {
    case 1: {
      const uint32_t entry0 = bitmap.GetPaletteEntry(0);
      const uint32_t entry1 = bitmap.GetPaletteEntry(1);
      dict->SetAtInteger("BitsPerComponent", 1);
      if (QZ_ARGBAlpha(entry0) && QZ_ARGBAlpha(entry1)) {
        dict->SetAt("ColorSpace", IndexedSpace(bitmap, 2));
      } else {
        dict->SetAt("ImageMask", new CPDF_Boolean(true));
        if (!QZ_ARGBAlpha(entry0)) {  // set bits paint
          auto* decode = new CPDF_Array;
          decode->AddInteger(1);
          decode->AddInteger(0);
          dict->SetAt("Decode", decode);
        }
      }
      return CopyRows(bitmap, static_cast<uint32_t>((int64_t(width) + 7) / 8), samples);
    }
    case 8: {
      // A DCT image cannot be indexed: the palette is expanded to RGB first.
      std::unique_ptr<CQZ_Bitmap> rgb(jpeg ? bitmap.CloneConvert(QZ_FMT_RGB) : nullptr);
      if (rgb && EncodeJpeg(*rgb, samples)) {
        dict->SetAtName("ColorSpace", "DeviceRGB");
        dict->SetAtName("Filter", "DCTDecode");
        return true;
      }
      dict->SetAt("ColorSpace", IndexedSpace(bitmap, 256));
      return CopyRows(bitmap, static_cast<uint32_t>(width), samples);
    }
    case 24:
    case 32:
      dict->SetAtName("ColorSpace", "DeviceRGB");
      if (jpeg && EncodeJpeg(bitmap, samples)) {
        dict->SetAtName("Filter", "DCTDecode");
        return true;
      }
      return PackPixels(bitmap, false, samples);
  }
  return false;
}

// The soft mask of an ARGB bitmap's alpha: its dictionary and data.
bool BuildSoftMask(const CQZ_Bitmap& bitmap, bool jpeg, CPDF_Dictionary* dict, Samples& samples) {
  dict->SetAtName("ColorSpace", "DeviceGray");
  std::unique_ptr<CQZ_Bitmap> alpha(jpeg ? bitmap.CloneAlphaMask() : nullptr);
  if (alpha && EncodeJpeg(*alpha, samples)) {
    dict->SetAtName("Filter", "DCTDecode");
    return true;
  }
  return PackPixels(bitmap, true, samples);
}

// A stream over the adopted samples and dictionary; null (both freed) when
// memory runs out.
CPDF_Stream* NewStream(CPDF_Dictionary* dict, Samples& samples) {
  auto* stream = new CPDF_Stream(nullptr, 0, dict);
  if (!stream) {
    dict->Release();
    return nullptr;
  }
  stream->SetData(samples.Release(), samples.size, true, true);
  return stream;
}

// The stream takes the new dictionary and adopts the samples.
void Refill(CPDF_Stream* stream, CPDF_Dictionary* dict, Samples& samples) {
  stream->ReplaceData(nullptr, 0, dict);
  stream->SetData(samples.Release(), samples.size, true, true);
}

// The soft mask of an ARGB bitmap, written into the earlier mask to reuse
// when there is one, else into a new object; its number, 0 on failure.
uint32_t WriteSoftMask(CPDF_ObjectStore* store, CPDF_Stream* reuse, const CQZ_Bitmap& bitmap,
                       bool jpeg) {
  CPDF_Dictionary* dict = ImageDict(bitmap.GetWidth(), bitmap.GetHeight());
  Samples samples;
  if (!dict || !BuildSoftMask(bitmap, jpeg, dict, samples)) {
    if (dict) dict->Release();
    return 0;
  }
  if (reuse) {
    Refill(reuse, dict, samples);
    return reuse->GetObjNum();
  }
  CPDF_Stream* mask = NewStream(dict, samples);
  const uint32_t objnum = mask ? store->AddIndirectObject(mask) : 0;
  if (mask && !objnum) mask->Release();
  return objnum;
}

}  // namespace

CPDF_Stream* CPDF_Image::OwnSoftMask() const {
  if (!own_smask_ || !stream_ || !document_) return nullptr;
  // Only while the stream still refers to it: the record may have been
  // bound to another stream since.
  const CPDF_Dictionary* dict = stream_->GetStreamDict();
  const CPDF_Object* entry = dict ? dict->GetElement("SMask") : nullptr;
  if (!entry || entry->GetType() != PDF_OBJECT_REFERENCE ||
      static_cast<const CPDF_Reference*>(entry)->GetRefObjNum() != own_smask_)
    return nullptr;
  CPDF_Object* mask = document_->GetStore()->GetIndirectObject(own_smask_);
  return mask && mask->GetType() == PDF_OBJECT_STREAM ? static_cast<CPDF_Stream*>(mask) : nullptr;
}

CPDF_Image* CPDF_Image::SetImage(const CQZ_Bitmap* bitmap, int32_t jpeg) {
  if (!bitmap || !bitmap->GetBuffer()) return nullptr;
  const int bpp = bitmap->GetBPP();
  if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  const bool use_jpeg = jpeg != 0;
  std::unique_ptr<CPDF_Dictionary, void (*)(CPDF_Dictionary*)> dict(
      ImageDict(bitmap->GetWidth(), bitmap->GetHeight()), [](CPDF_Dictionary* d) { d->Release(); });
  Samples samples;
  if (!dict || !BuildPicture(*bitmap, use_jpeg, dict.get(), samples)) return nullptr;

  // An indirect stream is left to whoever else shows it; this call then
  // fills a new record of the caller's.
  CPDF_Image* target = IsInline() ? this : new CPDF_Image(document_);
  if (!target) return nullptr;
  CPDF_ObjectStore* store = document_ ? document_->GetStore() : nullptr;
  CPDF_Stream* old_mask = target->OwnSoftMask();

  // Only a bitmap with alpha has a soft mask: the fourth byte of a plain
  // 32-bit bitmap is unused (often 0), and as alpha it would hide the image.
  if (bitmap->HasAlpha() && store) {
    const uint32_t mask = WriteSoftMask(store, old_mask, *bitmap, use_jpeg);
    if (!mask) {
      if (target != this) delete target;
      return nullptr;
    }
    dict->SetAtReference("SMask", store, mask);
    target->own_smask_ = mask;
  } else if (old_mask) {
    store->DeleteIndirectObject(target->own_smask_);  // nothing else refers to it
    target->own_smask_ = 0;
  }

  CPDF_Dictionary* new_dict = dict.release();
  if (CPDF_Stream* stream = target->stream_) {
    Refill(stream, new_dict, samples);
  } else {
    target->stream_ = NewStream(new_dict, samples);
  }
  // The record's flags follow the dictionary just written: a 1-bit bitmap
  // with a transparent entry is an image mask, drawn in the fill colour.
  target->LoadImageInfo(target->stream_);
  return target;
}
