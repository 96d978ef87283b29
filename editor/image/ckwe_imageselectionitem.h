// The selection item of image objects: besides the object it remembers how
// the picture was stored (colour space, depth, masks), whether a new image
// is JPEG-coded, the alpha kept at the first load and where a new image's
// pixels come from. It loads the object's pixels for the image editor and
// writes the edited pixels back into the object's image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/objedit/ckwe_selection.h"
#include "render/ge/cqz_bitmap.h"

class CKWE_Page;
class CKWE_PropertyRows;
class CPDF_ImageObject;

// Where a new image's pixels come from.
enum : int {
  KWE_IMAGE_EXISTING = 0,
  KWE_IMAGE_BLANK = 1,
  KWE_IMAGE_FROM_FILE = 2,
};

// What the written picture becomes, chosen from how the image was stored
// and what the edited pixels allow.
enum : int {
  KWE_WRITE_RGB = 0,      // 8-bit DeviceRGB
  KWE_WRITE_ARGB = 1,     // DeviceRGB with a soft mask of the alpha
  KWE_WRITE_GRAY = 2,     // 8-bit DeviceGray: every pixel grey
  KWE_WRITE_GRAY1 = 3,    // 1-bit DeviceGray: every pixel black or white
  KWE_WRITE_STENCIL = 4,  // 1-bit image mask: black paints, white is clear
};

// How the image was stored, read at load time.
struct KWE_StoredImage {
  int family = 0;      // colour space family (PDF_CS_*), 0 unknown
  int components = 3;  // of the colour space
  int bpc = 8;
  bool stencil = false;
  int width = 0;
  int height = 0;
};

// The picture to write for a bitmap of the editor (24-bit or ARGB).
int KWE_ChooseWriteFormat(const KWE_StoredImage& stored, const CQZ_Bitmap& bitmap);
// The bitmap converted for the format; null when memory is short.
CQZ_Bitmap* KWE_ConvertForWrite(const CQZ_Bitmap& bitmap, int format);

// The translation of a new image of w x h pixels (one point per pixel) on a
// page of pw x ph points turned by rotation quarter turns; false for a
// rotation outside 0..3.
bool KWE_NewImageOrigin(int rotation, int pw, int ph, int w, int h, float* e, float* f);

class CKWE_ImageSelectionItem : public CKWE_SelectionItem {
 public:
  CKWE_ImageSelectionItem() = default;
  ~CKWE_ImageSelectionItem() override;

  CPDF_ImageObject* ImageObject() const;
  // The image's pixels (the mask of a soft mask or stencil mask is not
  // loaded; a colour key gives alpha), or null. Remembers how the image was
  // stored.
  CQZ_Bitmap* LoadImageBitmap(CKWE_Page* page);
  // Keeps the alpha of an ARGB bitmap; the first load's alpha wins.
  void SaveAlphaMask(const CQZ_Bitmap& bitmap);
  // Writes the bitmap into the image object: a new image record for this
  // object alone when the stream is shared, the soft mask, stencil mask
  // and Interpolate of the stored image kept while the size is the same,
  // grey pixels of a grey image kept grey. The page's content is written
  // anew to show it. False for a null bitmap or a failed write (the object
  // is then unchanged).
  bool WriteBack(CQZ_Bitmap* bitmap, CKWE_Page* page);
  // The "Image" layer of the editor's window: the image's size and
  // resolution rows (read-only), then the shared transform rows, with the
  // colour rows when the object carries colours, else the alpha row.
  void FillPropertyLayer(CKWE_PropertyRows* rows) const;

  int m_nCompress = 0;
  int m_bHasAlpha = 0;
  std::unique_ptr<CQZ_Bitmap> m_pAlphaMask;
  int m_nNewImageSource = KWE_IMAGE_EXISTING;
  KWE_StoredImage m_stored;
  // A new image's object until the page takes it: from then on the item
  // has a list position and leaves the object to the page.
  bool m_bOwnsNewObject = false;
};
