// The annotations of one page in "Annots" order, drawn on a device for the
// screen or added to a render context for printing. Widgets get generated
// appearances first when the document's form asks for them.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"

class CPDF_Annot;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Page;
class CPDF_RenderContext;
class CQZ_OutputDevice;
struct CPDF_RenderOptions;

// Annotations a list takes from one page: far more than any real page has;
// an "Annots" array beyond it is damaged or hostile.
constexpr int32_t PDF_MAX_PAGE_ANNOTS = 1 << 16;

class CPDF_AnnotList : public CQZ_Allocated {
 public:
  // Direct annotation dictionaries of the page become indirect objects
  // referenced from "Annots".
  explicit CPDF_AnnotList(CPDF_Page* page);
  ~CPDF_AnnotList();
  CPDF_AnnotList(const CPDF_AnnotList&) = delete;
  CPDF_AnnotList& operator=(const CPDF_AnnotList&) = delete;

  int32_t Count() const { return annots_.GetSize(); }
  CPDF_Annot* GetAt(int32_t index) const;  // null outside the range
  CPDF_Document* GetDocument() const { return document_; }
  CPDF_Dictionary* GetPageDict() const { return page_dict_; }

  // Draws the visible annotations; with draw_widgets the widgets follow in
  // a second pass. Printing when the device is a printer or the options
  // carry PDF_RENDER_PRINTING.
  void DisplayAnnots(CPDF_Page* page, CQZ_OutputDevice* device,
                     const CQZ_AffineMatrix* display_matrix, bool draw_widgets,
                     const CPDF_RenderOptions* options);
  // One layer per visible annotation that has an appearance. In both, an
  // annotation whose /OC the options' checker turns off is left out.
  void AddToRenderContext(CPDF_Page* page, CPDF_RenderContext* context, bool printing,
                          const CQZ_AffineMatrix* display_matrix, bool draw_widgets,
                          const CPDF_RenderOptions* options);

 private:
  void DisplayPass(CPDF_Page* page, CQZ_OutputDevice* device, const CQZ_AffineMatrix& matrix,
                   bool printing, bool widgets, const CPDF_RenderOptions* options);
  void AddPass(CPDF_Page* page, CPDF_RenderContext* context, const CQZ_AffineMatrix& matrix,
               bool printing, bool widgets, const CPDF_RenderOptions* options);

  CQZ_TypedArray<CPDF_Annot*> annots_;  // owned
  CPDF_Dictionary* page_dict_ = nullptr;
  CPDF_Document* document_ = nullptr;
};
