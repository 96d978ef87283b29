// One annotation of a page: its dictionary, its appearance streams parsed
// into forms on first use, and the bordered rectangle drawn when it has no
// appearance.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_keyeddatalist.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_rect.h"
#include "base/cqz_string8.h"

class CPDF_AnnotList;
class CPDF_Dictionary;
class CPDF_Form;
class CPDF_Page;
class CPDF_RenderContext;
class CPDF_Stream;
class CQZ_OutputDevice;
struct CPDF_RenderOptions;

// Annotation flags ("F").
enum : uint32_t {
  PDF_ANNOT_FLAG_HIDDEN = 2,
  PDF_ANNOT_FLAG_PRINT = 4,
  PDF_ANNOT_FLAG_NOVIEW = 32,
};

// Appearance modes; drawing always uses the normal appearance.
enum : int32_t {
  PDF_APPEARANCE_NORMAL = 0,
  PDF_APPEARANCE_ROLLOVER = 1,
  PDF_APPEARANCE_DOWN = 2,
};

// Whether an annotation with the flags shows: never when hidden; on paper
// only with the Print flag, on screen only without NoView.
bool PDF_IsAnnotVisible(uint32_t flags, bool printing);
// Drawing counts as printing on a printer device or with PDF_RENDER_PRINTING.
bool PDF_IsPrinting(const CQZ_OutputDevice* device, const CPDF_RenderOptions* options);

class CPDF_Annot : public CQZ_Allocated {
 public:
  // The dictionary is an indirect object of the owner's document.
  CPDF_Annot(CPDF_Dictionary* dict, CPDF_AnnotList* owner);
  ~CPDF_Annot();
  CPDF_Annot(const CPDF_Annot&) = delete;
  CPDF_Annot& operator=(const CPDF_Annot&) = delete;

  CQZ_KeyedDataList* GetAttachedData() { return &attached_data_; }
  CPDF_Dictionary* GetAnnotDict() const { return dict_; }
  CPDF_AnnotList* GetList() const { return owner_; }
  CQZ_String8 GetSubtype() const;
  CQZ_RectF GetRect() const;  // normalised "Rect"
  uint32_t GetFlags() const;

  // The stream of the mode (the normal one when the mode has none), chosen
  // by the appearance state where the entry is a dictionary of states.
  // Borrowed from the document; null when there is none.
  CPDF_Stream* GetAppearanceStream(int32_t mode) const;
  // The parsed form of that stream, cached by stream; null without one.
  CPDF_Form* GetAppearanceForm(CPDF_Page* page, int32_t mode);
  // 1 when the appearance was drawn on the device through the display matrix.
  int32_t DrawAppearance(CPDF_Page* page, CQZ_OutputDevice* device,
                         const CQZ_AffineMatrix& display_matrix, int32_t mode,
                         const CPDF_RenderOptions* options);
  // 1 when the appearance was added to the context as a layer.
  int32_t AddToContext(CPDF_Page* page, CPDF_RenderContext* context,
                       const CQZ_AffineMatrix& display_matrix, int32_t mode);
  // The rectangle of an annotation without appearance, stroked with its
  // border width, dashes and colour.
  void DrawBorder(CQZ_OutputDevice* device, const CQZ_AffineMatrix* display_matrix,
                  const CPDF_RenderOptions* options);

 private:
  // The form's box mapped onto Rect, then the display matrix.
  CQZ_AffineMatrix AppearanceMatrix(const CPDF_Form* form,
                                    const CQZ_AffineMatrix& display_matrix) const;

  CQZ_KeyedDataList attached_data_;
  CPDF_Dictionary* dict_;
  CQZ_PtrMap forms_;  // CPDF_Stream* -> CPDF_Form* (owned)
  CPDF_AnnotList* owner_;
};
