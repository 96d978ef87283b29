/*
 * Builds the annotation objects of a page from its "Annots" array and shows them in two passes,
 * widgets last. The constructor turns direct dictionaries into indirect objects, wraps each usable
 * one and, where the form asks for it, generates widget appearances before anything is drawn.
 * Display draws straight to a device and falls back to a border; the render context route only
 * appends appearance layers. Both routes apply the same tests for widget type, flags and optional
 * content. The list owns its annotations.
 */
#include "pdfwrite/annot/cpdf_annotlist.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdfwrite/annot/cpdf_annot.h"
#include "pdfwrite/form/cpdf_appearanceholders.h"
#include "pdfwrite/form/pdf_widgetappearance.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_renderoptions.h"

namespace {

bool NeedsAppearances(CPDF_Document* document) {
  const CPDF_Dictionary* root = document ? document->GetRoot() : nullptr;
  const CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  return form && form->GetBoolean("NeedAppearances", false);
}

bool IsWidget(const CPDF_Annot* annot) { return annot->GetSubtype().Equal("Widget"); }

// An annotation whose /OC the options' checker turns off.
bool IsHiddenContent(const CPDF_Annot* annot, const CPDF_RenderOptions* options) {
  // Without options or a checker, optional content counts as shown.
  if (!options || !options->oc_checker || !annot->GetAnnotDict()) return false;
  const CPDF_Dictionary* oc = annot->GetAnnotDict()->GetDict("OC");
  return oc && !options->oc_checker->CheckOCG(oc);
}

}  // namespace

namespace {

// A direct annotation dictionary becomes an object of its own, and the
// array refers to it: annotations are objects that the file, other
// annotations (a Popup's Parent) and forms refer to.
void MakeIndirect(CPDF_Document* document, CPDF_Array* annots, int32_t index) {
  CPDF_Object* element = annots->GetElement(index);
  // References are not of dictionary type, so they are left alone, as is a dictionary that already
  // has an object number. A second list built for the same page therefore does not add the objects
  // again.
  if (!document || !element || element->GetType() != PDF_OBJECT_DICTIONARY ||
      element->GetObjNum())
    return;
  CPDF_ObjectStore* store = document->GetStore();
  const uint32_t objnum = store->AddIndirectObject(element);
  // An object number of 0 means the store did not take the dictionary; the array then keeps its
  // direct element.
  if (objnum) annots->SetAt(index, new CPDF_Reference(store, objnum));
}

}  // namespace

CPDF_AnnotList::CPDF_AnnotList(CPDF_Page* page) {
  page_dict_ = page->GetDict();
  document_ = page->GetDocument();
  CPDF_Array* annots = page_dict_ ? page_dict_->GetArray("Annots") : nullptr;
  if (!annots) return;
  // Both conditions hold for the whole page, so they are evaluated once. When either fails,
  // widgets keep the appearances found in the file.
  const bool generate = NeedsAppearances(document_) && PDF_IsWidgetAppearanceEnabled();
  // One holder object serves all widgets of the page, so it is created outside the loop.
  CPDF_AppearanceHolders holders(document_);
  const int32_t count =
      annots->GetCount() < PDF_MAX_PAGE_ANNOTS ? annots->GetCount() : PDF_MAX_PAGE_ANNOTS;
  for (int32_t i = 0; i < count; ++i) {
    // Must come before the element is read, so that the annotation wraps the dictionary as reached
    // through its new reference.
    MakeIndirect(document_, annots, i);
    CPDF_Object* element = const_cast<CPDF_Object*>(PDF_FollowReferences(annots->GetElement(i)));
    // Skipped elements leave no gap, so positions in the list can differ from those in "Annots".
    // With a dictionary, a null and a dictionary, index 1 is the third element.
    if (!element || element->GetType() != PDF_OBJECT_DICTIONARY) continue;
    CPDF_Dictionary* dict = static_cast<CPDF_Dictionary*>(element);
    CPDF_Annot* annot = new CPDF_Annot(dict, this);
    if (!annot) return;
    if (!annots_.Add(annot)) {
      // The list did not take the annotation, so its destructor would not free it. Those added
      // earlier stay usable.
      delete annot;
      return;
    }
    if (generate && IsWidget(annot)) PDF_GenerateWidgetAppearance(document_, dict, &holders);
  }
}

CPDF_AnnotList::~CPDF_AnnotList() {
  for (int32_t i = 0; i < annots_.GetSize(); ++i) delete annots_[i];
}

CPDF_Annot* CPDF_AnnotList::GetAt(int32_t index) const {
  return index >= 0 && index < annots_.GetSize() ? annots_[index] : nullptr;
}

void CPDF_AnnotList::DisplayAnnots(CPDF_Page* page, CQZ_OutputDevice* device,
                                   const CQZ_AffineMatrix* display_matrix, bool draw_widgets,
                                   const CPDF_RenderOptions* options) {
  const CQZ_AffineMatrix matrix = display_matrix ? *display_matrix : CQZ_AffineMatrix();
  const bool printing = PDF_IsPrinting(device, options);
  // Widgets come in a second pass so that they lie above the other annotations, whatever their
  // order in the array. Within a pass the array order holds.
  DisplayPass(page, device, matrix, printing, false, options);
  if (draw_widgets) DisplayPass(page, device, matrix, printing, true, options);
}

void CPDF_AnnotList::DisplayPass(CPDF_Page* page, CQZ_OutputDevice* device,
                                 const CQZ_AffineMatrix& matrix, bool printing, bool widgets,
                                 const CPDF_RenderOptions* options) {
  for (int32_t i = 0; i < annots_.GetSize(); ++i) {
    CPDF_Annot* annot = annots_[i];
    if (IsWidget(annot) != widgets || !PDF_IsAnnotVisible(annot->GetFlags(), printing) ||
        IsHiddenContent(annot, options))
      continue;
    CQZ_RectF rect = annot->GetRect();
    rect.Transform(matrix);
    // Rounding outwards keeps partly covered pixels: edges at 10.2 and 20.7 become 10 and 21. An
    // annotation wholly outside the clip box is skipped before its appearance is parsed, which
    // saves work on partial redraws.
    CQZ_RectI pixels = rect.GetOuterRect();
    pixels.Intersect(device->GetClipBox());
    if (pixels.right <= pixels.left || pixels.bottom <= pixels.top) continue;
    // The border is only for annotations without a form; DrawBorder itself leaves out popups.
    if (!annot->DrawAppearance(page, device, matrix, PDF_APPEARANCE_NORMAL, options))
      annot->DrawBorder(device, &matrix, options);
  }
}

void CPDF_AnnotList::AddToRenderContext(CPDF_Page* page, CPDF_RenderContext* context, bool printing,
                                        const CQZ_AffineMatrix* display_matrix, bool draw_widgets,
                                        const CPDF_RenderOptions* options) {
  // A null display matrix means identity, as in DisplayAnnots. Printing is given by the caller
  // here, as there is no device to derive it from.
  const CQZ_AffineMatrix matrix = display_matrix ? *display_matrix : CQZ_AffineMatrix();
  AddPass(page, context, matrix, printing, false, options);
  if (draw_widgets) AddPass(page, context, matrix, printing, true, options);
}

void CPDF_AnnotList::AddPass(CPDF_Page* page, CPDF_RenderContext* context,
                             const CQZ_AffineMatrix& matrix, bool printing, bool widgets,
                             const CPDF_RenderOptions* options) {
  for (int32_t i = 0; i < annots_.GetSize(); ++i) {
    CPDF_Annot* annot = annots_[i];
    if (IsWidget(annot) != widgets || !PDF_IsAnnotVisible(annot->GetFlags(), printing) ||
        IsHiddenContent(annot, options))
      continue;
    // The result is ignored: an annotation without an appearance adds nothing and gets no border
    // on this route. There is no clip test either, since no device is known yet.
    annot->AddToContext(page, context, matrix, PDF_APPEARANCE_NORMAL);
  }
}
