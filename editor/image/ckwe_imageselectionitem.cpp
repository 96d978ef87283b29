/*
 * Moves an image object's pixels into the editor and back. LoadImageBitmap decodes the picture and
 * notes in m_stored how it was coded. WriteBack sets that record against a scan of the edited
 * pixels to choose a format, converts the bitmap, hands it to the image and carries over the old
 * dictionary entries that still fit. Loading has to come first, since until then m_stored holds
 * only defaults, and the alpha returns only if SaveAlphaMask has kept it.
 */
#include "editor/image/ckwe_imageselectionitem.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/kwe_imagelimits.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "editor/shell/widgets/ckwe_propertyrows.h"
#include "editor/shell/document/ckwe_page.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/pdfrender/cpdf_imagesource.h"

namespace {

bool IsGrey(const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; }
bool IsBlackOrWhite(const uint8_t* p) { return IsGrey(p) && (p[0] == 0 || p[0] == 255); }

// Whether every pixel of a 24-bit bitmap passes the test.
template <typename Test>
bool EveryPixel(const CQZ_Bitmap& bitmap, Test test) {
  // The step is 3 bytes for 24-bit and 4 for 32-bit pixels, so a test that reads p[0] to p[2] sees
  // the colour and passes over a fourth byte. The first failing pixel ends the scan.
  const int step = bitmap.GetBPP() / 8;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* p = bitmap.GetScanline(y);
    for (int x = 0; x < bitmap.GetWidth(); ++x, p += step) {
      if (!test(p)) return false;
    }
  }
  return true;
}

// An ICC profile counts as grey by its single component; an unknown family (0) is not grey, so
// such an image is written as RGB.
bool IsGreyFamily(const KWE_StoredImage& stored) {
  switch (stored.family) {
    case PDF_CS_DEVICEGRAY:
    case PDF_CS_CALGRAY:
      return true;
    case PDF_CS_ICCBASED:
      return stored.components == 1;
    default:
      return false;
  }
}

// Entries of the stored dictionary that the rebuilt one keeps: masks only
// while the picture keeps its size (they lie over the same pixels).
void KeepEntries(const CPDF_Dictionary* old_dict, CPDF_Dictionary* new_dict, bool same_size) {
  if (!old_dict || !new_dict) return;
  // A soft mask already in the new dictionary wins over the stored one.
  if (same_size && !new_dict->KeyExist("SMask")) {
    if (const CPDF_Object* smask = old_dict->GetElement("SMask")) new_dict->SetAt("SMask", smask->Clone());
  }
  // Mask can also be an array of colour key values. Only the stream form is carried over, because
  // key values name samples that the edit may have changed. The SMask test comes after the copy
  // above, so a picture with a soft mask does not get a second mask.
  const CPDF_Object* mask = old_dict->GetElementValue("Mask");
  if (same_size && mask && mask->GetType() == PDF_OBJECT_STREAM && !new_dict->KeyExist("SMask"))
    new_dict->SetAt("Mask", old_dict->GetElement("Mask")->Clone());
  if (old_dict->GetBoolean("Interpolate", false)) new_dict->SetAt("Interpolate", new CPDF_Boolean(true));
}

std::string Format2(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

// The order of the tests matters: alpha outranks the stored form, and a stencil outranks the
// colour space. A 1-bit grey image stays 1-bit while all pixels are black or white, becomes 8-bit
// grey once a pixel of 128 appears, and RGB once a red one does.
int KWE_ChooseWriteFormat(const KWE_StoredImage& stored, const CQZ_Bitmap& bitmap) {
  if (bitmap.HasAlpha()) return KWE_WRITE_ARGB;
  if (stored.stencil && EveryPixel(bitmap, IsBlackOrWhite)) return KWE_WRITE_STENCIL;
  if (!IsGreyFamily(stored)) return KWE_WRITE_RGB;
  if (stored.bpc == 1 && EveryPixel(bitmap, IsBlackOrWhite)) return KWE_WRITE_GRAY1;
  return EveryPixel(bitmap, IsGrey) ? KWE_WRITE_GRAY : KWE_WRITE_RGB;
}

// The caller owns the result. The grey formats read only the first byte of a pixel, which is
// enough because KWE_ChooseWriteFormat picks them only when the three bytes are equal.
CQZ_Bitmap* KWE_ConvertForWrite(const CQZ_Bitmap& bitmap, int format) {
  if (format == KWE_WRITE_RGB || format == KWE_WRITE_ARGB) return bitmap.Clone();
  const bool one_bit = format != KWE_WRITE_GRAY;
  std::unique_ptr<CQZ_Bitmap> out =
      KWE_CreateImageBitmap(bitmap.GetWidth(), bitmap.GetHeight(), one_bit ? QZ_FMT_1BPP : QZ_FMT_8BPP);
  if (!out || !out->BuildPalette()) return nullptr;
  if (format == KWE_WRITE_STENCIL) {
    // Index 0 paints (opaque black), index 1 leaves the page showing.
    out->SetPaletteEntry(0, 0xFF000000);
    out->SetPaletteEntry(1, 0x00FFFFFF);
  }
  const int step = bitmap.GetBPP() / 8;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* s = bitmap.GetScanline(y);
    uint8_t* d = out->GetWritableScanline(y);
    // Bits are only ever set below, so the row must start at zero.
    if (one_bit) std::memset(d, 0, size_t(out->GetPitch()));
    for (int x = 0; x < bitmap.GetWidth(); ++x, s += step) {
      if (!one_bit) {
        d[x] = s[0];
      } else if (s[0]) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        d[x / 8] |= uint8_t(0x80 >> (x % 8));
      }
    }
  }
  return out.release();
}

// Each case puts the image in the page corner that the clockwise turn brings to the top left. On a
// 600 x 800 page a 200 x 100 image gets (0, 700) for rotation 0 and (400, 0) for rotation 2.
bool KWE_NewImageOrigin(int rotation, int pw, int ph, int w, int h, float* e, float* f) {
  switch (rotation) {
    case 0: *e = 0; *f = float(ph - h); return true;
    case 1: *e = 0; *f = 0; return true;
    case 2: *e = float(pw - w); *f = 0; return true;
    case 3: *e = float(pw - w); *f = float(ph - h); return true;
    default: return false;
  }
}

CKWE_ImageSelectionItem::~CKWE_ImageSelectionItem() {
  // Deselected or deleted while its image is open: the edit ends first,
  // while the object is still there to take the pixels.
  KWE_EndObjectEdit(this, false);
  // Once in a page's list (the item then has its position) the object is
  // the page's.
  if (m_bOwnsNewObject && !m_pos) {
    CPDF_PageObject::Destroy(m_pObject);
    m_pObject = nullptr;
  }
}

CPDF_ImageObject* CKWE_ImageSelectionItem::ImageObject() const {
  return m_pObject && m_pObject->GetType() == PDF_PAGEOBJ_IMAGE
             ? static_cast<CPDF_ImageObject*>(m_pObject)
             : nullptr;
}

CQZ_Bitmap* CKWE_ImageSelectionItem::LoadImageBitmap(CKWE_Page* page) {
  CPDF_ImageObject* object = ImageObject();
  if (!page || !object || !object->image || !object->image->GetStream()) return nullptr;
  const CPDF_Stream* stream = object->image->GetStream();
  const CPDF_Dictionary* dict = stream->GetStreamDict();
  // An image the editor cannot take is refused before it is decoded.
  if (!dict || !KWE_IsImageSizeAllowed(dict->GetInteger("Width"), dict->GetInteger("Height")))
    return nullptr;
  CPDF_ImageSource source;
  if (!source.Load(object->image->GetDocument(), stream, nullptr, nullptr)) return nullptr;
  // The record is reset only after a successful load, so a failed one keeps the earlier values.
  // Without a colour space the family stays 0.
  m_stored = KWE_StoredImage();
  m_stored.stencil = source.IsStencilMask();
  m_stored.bpc = dict->GetInteger("BitsPerComponent", m_stored.stencil ? 1 : 8);
  if (const CPDF_ColorSpace* space = source.GetColorSpace()) {
    m_stored.family = space->GetFamily();
    m_stored.components = space->CountComponents();
  }
  m_stored.width = source.GetWidth();
  m_stored.height = source.GetHeight();
  // The source is local to this call, so the caller gets and owns a copy.
  return source.Clone();
}

void CKWE_ImageSelectionItem::SaveAlphaMask(const CQZ_Bitmap& bitmap) {
  if (bitmap.GetFormat() != QZ_FMT_ARGB) return;
  // The flag is set even when no mask can be made; WriteBack therefore tests the flag and the
  // mask.
  m_bHasAlpha = 1;
  if (m_pAlphaMask) return;
  std::unique_ptr<CQZ_Bitmap> mask =
      KWE_CreateImageBitmap(bitmap.GetWidth(), bitmap.GetHeight(), QZ_FMT_8BPP);
  if (!mask) return;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* s = bitmap.GetScanline(y);
    uint8_t* d = mask->GetWritableScanline(y);
    for (int x = 0; x < bitmap.GetWidth(); ++x) d[x] = s[4 * x + 3];
  }
  m_pAlphaMask = std::move(mask);
}

bool CKWE_ImageSelectionItem::WriteBack(CQZ_Bitmap* bitmap, CKWE_Page* page) {
  CPDF_ImageObject* object = ImageObject();
  if (!bitmap || !bitmap->GetBuffer() || !object || !object->image) return false;
  object->general_state.GetWritable();
  // The alpha goes into a copy, so the caller's bitmap keeps its format.
  std::unique_ptr<CQZ_Bitmap> picture(bitmap->Clone());
  if (!picture) return false;
  if (m_bHasAlpha && m_pAlphaMask && picture->ConvertFormat(QZ_FMT_ARGB)) {
    // The picture may have been resized since the alpha was kept, so only the area common to both
    // is filled.
    const int rows = std::min(picture->GetHeight(), m_pAlphaMask->GetHeight());
    const int columns = std::min(picture->GetWidth(), m_pAlphaMask->GetWidth());
    for (int y = 0; y < rows; ++y) {
      uint8_t* d = picture->GetWritableScanline(y);
      const uint8_t* a = m_pAlphaMask->GetScanline(y);
      for (int x = 0; x < columns; ++x) d[4 * x + 3] = a[x];
    }
  }
  int format = KWE_ChooseWriteFormat(m_stored, *picture);
  // A JPEG-coded picture is RGB: grey samples could not be told apart.
  if (m_nCompress && (format == KWE_WRITE_GRAY || format == KWE_WRITE_GRAY1)) format = KWE_WRITE_RGB;
  std::unique_ptr<CQZ_Bitmap> written(KWE_ConvertForWrite(*picture, format));
  if (!written) return false;

  CPDF_Image* image = object->image;
  const CPDF_Stream* old_stream = image->GetStream();
  // The old entries are cloned before SetImage, which may replace the dictionary they come from.
  // The clone is released on both the failing and the normal path.
  CPDF_Dictionary* old_dict =
      old_stream && old_stream->GetStreamDict()
          ? static_cast<CPDF_Dictionary*>(old_stream->GetStreamDict()->Clone())
          : nullptr;
  if (page) image->ResetCache(page->GetPDFPage(), nullptr);
  CPDF_Image* result = image->SetImage(written.get(), m_nCompress);
  if (!result) {
    if (old_dict) old_dict->Release();
    return false;
  }
  CPDF_Dictionary* dict = result->GetStream() ? result->GetStream()->GetStreamDict() : nullptr;
  if (dict && (format == KWE_WRITE_GRAY || format == KWE_WRITE_GRAY1))
    dict->SetAtName("ColorSpace", "DeviceGray");
  // m_stored still has the size of the last load or write here and is updated only further down.
  // After a 300 x 200 image is written as 150 x 100 the masks are dropped; the next 150 x 100
  // write counts as the same size again.
  const bool same_size = m_stored.width == written->GetWidth() && m_stored.height == written->GetHeight();
  KeepEntries(old_dict, dict, same_size);
  if (old_dict) old_dict->Release();
  result->LoadImageInfo(result->GetStream());
  // SetImage may answer another image record; the object then gives up its old one and points to
  // the new one.
  if (result != image) {
    image->Release();
    object->image = result;
  }
  m_stored.width = written->GetWidth();
  m_stored.height = written->GetHeight();
  if (page) page->GenerateContent();
  return true;
}

// Resolution is pixels per point times 72, measured on the object's own box: 600 pixels over 144
// points give 300. A box without width or height gives 0 instead of a division by zero.
void CKWE_ImageSelectionItem::FillPropertyLayer(CKWE_PropertyRows* rows) const {
  const CQZ_RectF box = GetBBox();
  const CPDF_ImageObject* object = ImageObject();
  const float width = box.right - box.left, height = box.top - box.bottom;
  const CQZ_RectF own = object ? object->bbox : CQZ_RectF();
  const double w = object && object->image ? object->image->GetWidth() : 0;
  const double h = object && object->image ? object->image->GetHeight() : 0;
  const double ow = own.right - own.left, oh = own.top - own.bottom;
  const std::pair<const char*, std::string> image_rows[] = {
      {"Width(point)", Format2(width)},
      {"Height(point)", Format2(height)},
      {"Resolution X(point) ", Format2(ow != 0 ? w / ow * 72 : 0)},
      {"Resolution Y(point) ", Format2(oh != 0 ? h / oh * 72 : 0)},
  };
  rows->RemoveAll();
  for (const auto& row : image_rows)
    rows->AddEditItem(KWE_PROPERTY_TEXT, row.first, row.second.c_str(), -1, nullptr, 0, nullptr,
                      nullptr);
  KWE_AddTransformRows(rows, object && object->color_state.GetObject());
}
