#include "render/pdfrender/cpdf_softmask.h"

#include <memory>

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/function/cpdf_function.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_pagerendercache.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderoptions.h"

namespace {

// The masks being rendered on this thread, outermost first.
thread_local const CPDF_Dictionary* t_masks_in_progress[PDF_MAX_SOFT_MASK_DEPTH];
thread_local int32_t t_mask_depth = 0;

// Holds the mask as in progress for its lifetime; refused (Entered false)
// when the mask is already in progress or the nesting is full.
class MaskInProgress {
 public:
  explicit MaskInProgress(const CPDF_Dictionary* mask) {
    for (int32_t i = 0; i < t_mask_depth; ++i)
      if (t_masks_in_progress[i] == mask) return;
    if (t_mask_depth >= PDF_MAX_SOFT_MASK_DEPTH) return;
    t_masks_in_progress[t_mask_depth++] = mask;
    entered_ = true;
  }
  ~MaskInProgress() {
    if (entered_) --t_mask_depth;
  }
  MaskInProgress(const MaskInProgress&) = delete;
  MaskInProgress& operator=(const MaskInProgress&) = delete;
  bool Entered() const { return entered_; }

 private:
  bool entered_ = false;
};

// Components of a backdrop colour the mask's BC array may give.
constexpr int32_t kMaxBackdropComponents = 8;

uint8_t UnitToByte(float value) {
  if (!(value > 0)) return 0;
  return value >= 1 ? 255 : uint8_t(value * 255);
}

// Opaque black, or the BC colour in the group's colour space.
uint32_t LuminosityBackdrop(CPDF_Document* document, const CPDF_Dictionary* mask,
                            const CPDF_Dictionary* group) {
  const uint32_t black = 0xFF000000;
  const CPDF_Array* colour = mask->GetArray("BC");
  const CPDF_Object* space_object = group ? group->GetElementValue("CS") : nullptr;
  if (!colour || !space_object || !document) return black;
  CPDF_ColorSpace* space = document->LoadColorSpace(space_object);
  if (!space) return black;
  float values[kMaxBackdropComponents] = {};
  int32_t count = colour->GetCount();
  if (count > kMaxBackdropComponents) count = kMaxBackdropComponents;
  for (int32_t i = 0; i < count; ++i) values[i] = colour->GetNumber(i);
  // A space of more components than BC gives reads the rest as 0.
  if (space->CountComponents() > kMaxBackdropComponents) return black;
  float r = 0, g = 0, b = 0;
  if (!space->GetRGB(values, r, g, b)) return black;
  return QZ_ARGB(255, UnitToByte(r), UnitToByte(g), UnitToByte(b));
}

// The transfer table: the identity, or TR sampled when it is a function.
void LoadTransferTable(const CPDF_Dictionary* mask, uint8_t table[256]) {
  const CPDF_Object* transfer = mask->GetElementValue("TR");
  int type = transfer ? transfer->GetType() : 0;
  std::unique_ptr<CPDF_Function> function;
  if (type == PDF_OBJECT_DICTIONARY || type == PDF_OBJECT_STREAM)
    function.reset(CPDF_Function::Load(transfer));
  if (function) {
    PDF_SampleTransferTable(function.get(), table);
    return;
  }
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
}

// The rendered group as coverage: gray levels of a luminosity rendering,
// bytes of an alpha rendering, each through the table.
void ConvertToMask(const CQZ_Bitmap& rendered, bool luminosity, const uint8_t table[256],
                   CQZ_Bitmap& mask) {
  int32_t width = rendered.GetWidth(), height = rendered.GetHeight();
  int32_t step = luminosity ? QZ_FormatBpp(rendered.GetFormat()) / 8 : 1;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* source = rendered.GetScanline(y);
    uint8_t* dest = mask.GetWritableScanline(y);
    for (int32_t x = 0; x < width; ++x, source += step) {
      int level = luminosity ? QZ_Gray(source[2], source[1], source[0]) : source[0];
      dest[x] = table[level];
    }
  }
}

}  // namespace

CQZ_Bitmap* PDF_LoadSMask(CPDF_Document* document, CPDF_Dictionary* page_resources,
                          CPDF_PageRenderCache* cache, const CPDF_Dictionary* mask,
                          const CQZ_RectI& rect, const CQZ_AffineMatrix& matrix) {
  if (!mask) return nullptr;
  bool luminosity = !(mask->GetString("S") == "Alpha");
  CPDF_Stream* group_stream = mask->GetStream("G");
  int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!group_stream || width <= 0 || height <= 0) return nullptr;
  MaskInProgress in_progress(mask);
  if (!in_progress.Entered()) return nullptr;

  CQZ_AffineMatrix mask_matrix = matrix;
  mask_matrix.Translate(-rect.left, -rect.top);
  // Without a page cache the group is parsed for this mask alone.
  CPDF_MaskFormCache own_forms;
  CPDF_MaskFormCache& forms = cache ? cache->GetMaskForms() : own_forms;
  std::unique_ptr<CPDF_Form> uncached;
  CPDF_Form* form = forms.GetForm(document, page_resources, group_stream, uncached);
  if (!form) return nullptr;

  CQZ_BitmapDevice target;
  if (!target.Create(width, height, luminosity ? QZ_FMT_RGB : QZ_FMT_MASK8)) return nullptr;
  CQZ_Bitmap* rendered = target.GetBitmap();
  const CPDF_Dictionary* stream_dict = group_stream->GetStreamDict();
  const CPDF_Dictionary* group = stream_dict ? stream_dict->GetDict("Group") : nullptr;
  rendered->Clear(luminosity ? LuminosityBackdrop(document, mask, group) : 0);

  CPDF_RenderOptions options;
  // Only coverage and alpha reach an alpha mask.
  options.color_mode = luminosity ? PDF_RENDER_COLOR_NORMAL : PDF_RENDER_COLOR_WHITE;
  CPDF_RenderContext context;
  context.Create(document, cache, page_resources);
  context.DrawObjectList(&target, form, &mask_matrix, &options);

  uint8_t table[256];
  LoadTransferTable(mask, table);
  std::unique_ptr<CQZ_Bitmap> result(new CQZ_Bitmap);
  if (!result) return nullptr;
  if (luminosity) {
    if (!result->Create(width, height, QZ_FMT_MASK8)) return nullptr;
    ConvertToMask(*rendered, luminosity, table, *result);
  } else {
    // An alpha rendering is a mask already: it goes through the table in place.
    ConvertToMask(*rendered, luminosity, table, *rendered);
    result->TakeOver(rendered);
  }
  return result.release();
}
