/*
 * Finds, parses and draws the appearance of an annotation, and strokes a plain border for callers
 * that found none. A mode and the appearance state select a stream, the stream is parsed once into
 * a form kept in forms_, and a matrix fits that form into the annotation's rectangle. The form is
 * then either drawn at once on a device or appended to a render context as a layer. The dictionary
 * and its streams are borrowed, while the forms belong to the annotation and die with it.
 */
#include "pdfwrite/annot/cpdf_annot.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_page.h"
#include "pdfwrite/annot/cpdf_annotlist.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/iqz_devicedriver.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderoptions.h"

namespace {

const char* AppearanceKey(int32_t mode) {
  switch (mode) {
    case PDF_APPEARANCE_ROLLOVER:
      return "R";
    case PDF_APPEARANCE_DOWN:
      return "D";
    default:
      return "N";
  }
}

// The state whose stream a dictionary of states shows: "AS"; without it the
// field value of the annotation or its parent when the states hold it;
// otherwise "Off".
CQZ_String8 AppearanceState(const CPDF_Dictionary* annot, const CPDF_Dictionary* states) {
  // "AS" wins even when the states lack it; only the field value is checked against them. With
  // states "Yes" and "Off" and no "AS", a value "Yes" gives "Yes" and a value "Maybe" gives "Off".
  if (annot->KeyExist("AS")) return annot->GetString("AS");
  CQZ_String8 value = annot->GetString("V");
  if (value.IsEmpty()) {
    if (const CPDF_Dictionary* parent = annot->GetDict("Parent")) value = parent->GetString("V");
  }
  if (!value.IsEmpty() && states->KeyExist(value.AsView())) return value;
  return CQZ_String8("Off");
}

// Opaque ARGB of a colour array: its first three numbers as red, green and
// blue; black without an array.
uint32_t BorderColor(const CPDF_Array* color) {
  if (!color) return 0xFF000000;
  uint32_t argb = 0xFF000000;
  for (int i = 0; i < 3; ++i) {
    float value = color->GetNumber(i);
    // Clamping keeps a channel within its eight bits, so it cannot spill into its neighbour. The
    // numbers 1, 0.5, 0 become 255, 127, 0, which the shifts of 16, 8 and 0 assemble to
    // 0xFFFF7F00.
    int channel = value <= 0 ? 0 : value >= 1 ? 255 : static_cast<int>(value * 255);
    argb |= static_cast<uint32_t>(channel) << (16 - 8 * i);
  }
  return argb;
}

// The dash lengths of an array, padded to an even count with its last one;
// false when the array holds none.
bool SetDashes(CQZ_StrokeStyle& style, const CPDF_Array* dashes) {
  int count = dashes ? dashes->GetCount() : 0;
  // A count equal to the maximum is refused too, so adding one to an odd count cannot exceed the
  // maximum.
  if (count <= 0 || count >= QZ_STROKE_MAX_DASHES) return false;
  int padded = count + count % 2;
  if (!style.SetDashCount(padded)) return false;
  for (int i = 0; i < count; ++i) style.dash_array[i] = dashes->GetNumber(i);
  // The lengths 3 2 1 become 3 2 1 1, which keeps dashes and gaps in pairs.
  if (padded > count) style.dash_array[count] = style.dash_array[count - 1];
  return true;
}

// Width and dashes of the border from "BS", else "Border", else 1 and
// solid. False when nothing is to be drawn.
bool BorderStyle(const CPDF_Dictionary* annot, CQZ_StrokeStyle& style) {
  // "BS" hides "Border" completely, even when it lacks a width. A dashed style without usable
  // lengths falls back to 3 on, 3 off.
  if (const CPDF_Dictionary* bs = annot->GetDict("BS")) {
    style.line_width = bs->KeyExist("W") ? bs->GetNumber("W") : 1;
    CQZ_String8 kind = bs->GetString("S");
    if (!kind.IsEmpty() && kind[0] == 'D' && !SetDashes(style, bs->GetArray("D"))) {
      if (!style.SetDashCount(2)) return false;
      style.dash_array[0] = style.dash_array[1] = 3;
    }
  } else if (const CPDF_Array* border = annot->GetArray("Border")) {
    // The third element is the width and an optional fourth the dashes: [0 0 2 [4 2]] gives width
    // 2, dashes of 4 and gaps of 2. A fourth element that yields no dashes suppresses the border.
    style.line_width = border->GetNumber(2);
    if (border->GetCount() == 4 && !SetDashes(style, border->GetArray(3))) return false;
  }
  return style.line_width > 0;
}

// The map holds untyped pointers, so the cast back is needed for the form's destructor to run.
void DeleteForm(void* form) { delete static_cast<CPDF_Form*>(form); }

}  // namespace

// Flags of 36 (Print and NoView) show on paper but not on screen; flags of 0 do the reverse.
bool PDF_IsAnnotVisible(uint32_t flags, bool printing) {
  if (flags & PDF_ANNOT_FLAG_HIDDEN) return false;
  if (printing) return (flags & PDF_ANNOT_FLAG_PRINT) != 0;
  return (flags & PDF_ANNOT_FLAG_NOVIEW) == 0;
}

bool PDF_IsPrinting(const CQZ_OutputDevice* device, const CPDF_RenderOptions* options) {
  if (device && device->GetDeviceClass() == QZ_DEVICE_PRINTER) return true;
  return options && (options->flags & PDF_RENDER_PRINTING);
}

CPDF_Annot::CPDF_Annot(CPDF_Dictionary* dict, CPDF_AnnotList* owner) : dict_(dict), owner_(owner) {}

CPDF_Annot::~CPDF_Annot() {
  void* position = forms_.GetStartPosition();
  while (position) {
    void* stream = nullptr;
    void* form = nullptr;
    forms_.GetNextAssoc(position, stream, form);
    DeleteForm(form);
  }
}

CQZ_String8 CPDF_Annot::GetSubtype() const { return dict_->GetString("Subtype"); }

// Normalising puts the corners in order however the file lists them; the matrix and the border
// inset depend on that.
CQZ_RectF CPDF_Annot::GetRect() const {
  CQZ_RectF rect = dict_->GetRect("Rect");
  rect.Normalize();
  return rect;
}

uint32_t CPDF_Annot::GetFlags() const { return static_cast<uint32_t>(dict_->GetInteger("F")); }

CPDF_Stream* CPDF_Annot::GetAppearanceStream(int32_t mode) const {
  const CPDF_Dictionary* ap = dict_->GetDict("AP");
  if (!ap) return nullptr;
  CPDF_Object* entry = ap->GetElementValue(AppearanceKey(mode));
  // The fallback applies only when the mode has no entry. A mode whose states lack the chosen one
  // does not go on to the normal appearance.
  if (!entry) entry = ap->GetElementValue("N");
  if (!entry) return nullptr;
  if (entry->GetType() == PDF_OBJECT_STREAM) return static_cast<CPDF_Stream*>(entry);
  if (entry->GetType() != PDF_OBJECT_DICTIONARY) return nullptr;
  const CPDF_Dictionary* states = static_cast<CPDF_Dictionary*>(entry);
  return states->GetStream(AppearanceState(dict_, states).AsView());
}

CPDF_Form* CPDF_Annot::GetAppearanceForm(CPDF_Page* page, int32_t mode) {
  CPDF_Stream* stream = GetAppearanceStream(mode);
  if (!stream) return nullptr;
  void* cached = nullptr;
  // The key is the stream, not the mode, so modes that resolve to the same stream share one form,
  // and a new state gets its own. A stream whose content changes later keeps its old form as long
  // as this annotation lives.
  if (forms_.Lookup(stream, cached)) return static_cast<CPDF_Form*>(cached);
  CPDF_Document* document = page->GetDocument();
  IPDF_ResourceLoader* loader = page->GetLoader();
  if (!loader && document) loader = document->GetGlyphLoader();
  CPDF_Form* form = new CPDF_Form(document, page->GetResources(), stream, loader);
  if (!form) return nullptr;
  form->ParseContent(nullptr, nullptr, nullptr, nullptr);
  if (!forms_.SetAt(stream, form)) {
    // Only forms in the map are freed by the destructor, so one that could not be stored must be
    // deleted here.
    delete form;
    return nullptr;
  }
  return form;
}

CQZ_AffineMatrix CPDF_Annot::AppearanceMatrix(const CPDF_Form* form,
                                              const CQZ_AffineMatrix& display_matrix) const {
  const CPDF_Dictionary* form_dict = form->GetDict();
  CQZ_RectF box;
  if (form_dict) {
    box = form_dict->GetRect("BBox");
    // The box is compared with Rect after the form's own matrix, since that is the space its
    // content ends up in.
    box.Transform(form_dict->GetMatrix("Matrix"));
  }
  CQZ_AffineMatrix matrix;
  // With a box of 0 0 100 50 and a Rect of 10 10 60 35, this scales by 0.5 and moves by 10. The
  // display matrix has to follow, because Rect is in page coordinates.
  matrix.MatchRect(GetRect(), box);
  matrix.Concat(display_matrix);
  return matrix;
}

int32_t CPDF_Annot::DrawAppearance(CPDF_Page* page, CQZ_OutputDevice* device,
                                   const CQZ_AffineMatrix& display_matrix, int32_t mode,
                                   const CPDF_RenderOptions* options) {
  CPDF_Form* form = GetAppearanceForm(page, mode);
  // A result of 0 tells the caller that there is no form, which is its cue to draw the border
  // instead.
  if (!form) return 0;
  CQZ_AffineMatrix matrix = AppearanceMatrix(form, display_matrix);
  CPDF_RenderContext context;
  context.CreateForPage(page);
  context.DrawObjectList(device, form, &matrix, options);
  return 1;
}

int32_t CPDF_Annot::AddToContext(CPDF_Page* page, CPDF_RenderContext* context,
                                 const CQZ_AffineMatrix& display_matrix, int32_t mode) {
  CPDF_Form* form = GetAppearanceForm(page, mode);
  if (!form) return 0;
  CQZ_AffineMatrix matrix = AppearanceMatrix(form, display_matrix);
  return context->AppendLayer(form, &matrix) ? 1 : 0;
}

void CPDF_Annot::DrawBorder(CQZ_OutputDevice* device, const CQZ_AffineMatrix* display_matrix,
                            const CPDF_RenderOptions* options) {
  if (GetSubtype().Equal("Popup")) return;
  // Tested here as well as in the list's drawing pass, so a direct call also respects the flags.
  if (!PDF_IsAnnotVisible(GetFlags(), PDF_IsPrinting(device, options))) return;
  CQZ_StrokeStyle style;
  if (!BorderStyle(dict_, style)) return;
  CQZ_RectF rect = GetRect();
  float half = style.line_width / 2;
  CQZ_VectorPath path;
  // A stroke is centred on its path, so the path is inset by half the width. For width 2 and edges
  // at 10 and 60 it runs from 11 to 59, and the line covers 10 to 60.
  if (!path.AppendRect(rect.left + half, rect.bottom + half, rect.right - half, rect.top - half))
    return;
  device->DrawPath(&path, display_matrix, &style, 0, BorderColor(dict_->GetArray("C")), 0);
}
