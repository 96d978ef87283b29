// The capability queries of selection items and the colour and alpha
// setters that the colour panes and property rows use.
#include "editor/objedit/ckwe_selection.h"

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// The colours of the stock spaces need no document.
IPDF_ResourceLoader* StockLoader() {
  // The static local is built on the first call and then shared by later callers, so its null
  // document must stay enough for what the setters ask of a loader.
  static CPDF_DocumentResourceLoader stock(nullptr);
  return &stock;
}

// Returns a pointer into the object's own colour state, so it is good only while that state lives.
// A null result means there is no object or no colour state; a colour without a space still gives
// a non-null result.
const CPDF_StateColor* ColorOf(const CPDF_PageObject* object, bool fill) {
  if (!object || object->color_state.IsNull()) return nullptr;
  return fill ? &object->color_state->fill : &object->color_state->stroke;
}

bool IsShading(const CPDF_PageObject* object) {
  return object && object->GetType() == PDF_PAGEOBJ_SHADING;
}

}  // namespace

// Zero means no, any other number yes, so callers may test the answer as a truth value. The clip
// query is the exception: with an object present it answers 1 for unclipped and 2 for clipped, so
// it must be compared with 2, as AnyClipped does.
int CKWE_SelectionItem::Query(int query) const {
  const CPDF_PageObject* object = m_pObject;
  if (!object) return 0;
  const int type = object->GetType();
  switch (query) {
    case KWE_QUERY_FILL_COLOR:
      return object->color_state.IsNull() ? 0 : 2;
    case KWE_QUERY_STROKE_COLOR:
      // An image has no stroke colour to edit even when it carries a colour state, while the fill
      // query above accepts it.
      return object->color_state.IsNull() || type == PDF_PAGEOBJ_IMAGE ? 0 : 2;
    case KWE_QUERY_CLIP:
      return type != PDF_PAGEOBJ_SHADING && type != PDF_PAGEOBJ_IMAGE && object->clip_path ? 2 : 1;
    case KWE_QUERY_NOT_IMAGE:
      return type == PDF_PAGEOBJ_IMAGE ? 0 : 2;
    case KWE_QUERY_TEXT:
    case KWE_QUERY_TEXT_ALSO:
      return type == PDF_PAGEOBJ_TEXT ? 2 : 0;
    case KWE_QUERY_PATH:
    case KWE_QUERY_PATH_ALSO:
      return type == PDF_PAGEOBJ_PATH ? 1 : 0;
    case KWE_QUERY_IMAGE:
      return type == PDF_PAGEOBJ_IMAGE ? 1 : 0;
    case KWE_QUERY_GENERAL_STATE:
      // A shading answers 2 even without a general state, so a caller that then reads its alpha
      // must still expect -1.
      return type == PDF_PAGEOBJ_SHADING || !object->general_state.IsNull() ? 2 : 0;
    default:
      return 0;
  }
}

// Three cases look alike to a caller: a shading gives 0, a colour without a space gives 0, but an
// object with no colour state gives device RGB. Only the last one makes IsRGBSpace true.
int CKWE_SelectionItem::GetColorFamily(bool fill) const {
  if (IsShading(m_pObject)) return 0;
  const CPDF_StateColor* color = ColorOf(m_pObject, fill);
  if (!color) return PDF_CS_DEVICERGB;
  return color->space ? color->space->GetFamily() : 0;
}

int CKWE_SelectionItem::GetColorComponents(bool fill) const {
  if (IsShading(m_pObject)) return 0;
  const CPDF_StateColor* color = ColorOf(m_pObject, fill);
  return color && color->space ? color->space->CountComponents() : 0;
}

// The family must come from the same side, fill or stroke, as the flag, because an ICC profile
// counts as RGB only by that side's component number. An ICC space with 3 components passes here,
// one with 4 passes IsCMYKSpace, and one with 1 passes neither.
bool CKWE_SelectionItem::IsRGBSpace(bool fill, int family) const {
  return family == PDF_CS_DEVICERGB ||
         (family == PDF_CS_ICCBASED && GetColorComponents(fill) == 3);
}

bool CKWE_SelectionItem::IsCMYKSpace(bool fill, int family) const {
  return family == PDF_CS_DEVICECMYK ||
         (family == PDF_CS_ICCBASED && GetColorComponents(fill) == 4);
}

// Hands the numbers over without naming a space, so they must suit the one the object has;
// ApplyRGB and ApplyCMYK check this first. The result is 0 on success as well, so it tells the
// caller nothing.
int CKWE_SelectionItem::SetColor(bool fill, const float* components, int count, float alpha,
                                 IPDF_ResourceLoader* loader) {
  if (!m_pObject || IsShading(m_pObject)) return 0;
  if (!loader) loader = StockLoader();
  if (fill)
    m_pObject->color_state.SetFillColor(loader, nullptr, components, count);
  else
    m_pObject->color_state.SetStrokeColor(loader, nullptr, components, count);
  SetAlpha(fill, alpha);
  return 0;
}

namespace {

// Names the device space along with the numbers, which is what lets SetRGB and SetCMYK recolour an
// object whose present space has another number of components.
void SetInStockSpace(CPDF_PageObject* object, bool fill, int family, const float* components,
                     int count, IPDF_ResourceLoader* loader) {
  CPDF_ColorSpace* space = CPDF_ColorSpace::GetStockCS(family);
  // Leaves the colour alone when the stock space or a writable state cannot be had; the caller
  // goes on to set the alpha all the same.
  if (!space || !object->color_state.GetWritable()) return;
  if (fill)
    object->color_state.SetFillColor(loader, space, components, count);
  else
    object->color_state.SetStrokeColor(loader, space, components, count);
}

}  // namespace

void CKWE_SelectionItem::SetRGB(bool fill, const float* components, float alpha,
                                IPDF_ResourceLoader* loader) {
  if (!m_pObject || IsShading(m_pObject)) return;
  // The count is fixed at 3, so the caller's array must hold at least three floats; SetCMYK reads
  // four.
  SetInStockSpace(m_pObject, fill, PDF_CS_DEVICERGB, components, 3, loader ? loader : StockLoader());
  SetAlpha(fill, alpha);
}

void CKWE_SelectionItem::SetCMYK(bool fill, const float* components, float alpha,
                                 IPDF_ResourceLoader* loader) {
  if (!m_pObject || IsShading(m_pObject)) return;
  SetInStockSpace(m_pObject, fill, PDF_CS_DEVICECMYK, components, 4,
                  loader ? loader : StockLoader());
  SetAlpha(fill, alpha);
}

// Picks the setter by the space in use. A fill in a 3-component ICC space goes through SetColor,
// while a CMYK fill goes through SetRGB and is given device RGB. The result is 1 when the object
// takes the colour and 0 when it is skipped.
int CKWE_SelectionItem::ApplyRGB(bool fill, const float* components, float alpha,
                                 IPDF_ResourceLoader* loader) {
  // Query also answers 0 for an item without an object, so the calls below work on a real object
  // that has a colour state.
  if (IsShading(m_pObject) || !Query(fill ? KWE_QUERY_FILL_COLOR : KWE_QUERY_STROKE_COLOR))
    return 0;
  if (IsRGBSpace(fill, GetColorFamily(fill)))
    SetColor(fill, components, 3, alpha, loader);
  else
    SetRGB(fill, components, alpha, loader);
  return 1;
}

int CKWE_SelectionItem::ApplyCMYK(bool fill, const float* components, float alpha,
                                  IPDF_ResourceLoader* loader) {
  if (IsShading(m_pObject) || !Query(fill ? KWE_QUERY_FILL_COLOR : KWE_QUERY_STROKE_COLOR))
    return 0;
  // The mirror of ApplyRGB: device CMYK and 4-component ICC spaces take the four numbers through
  // SetColor, and other spaces are replaced by device CMYK.
  if (IsCMYKSpace(fill, GetColorFamily(fill)))
    SetColor(fill, components, 4, alpha, loader);
  else
    SetCMYK(fill, components, alpha, loader);
  return 1;
}

// The value is a fraction, 1 for opaque, and is stored as given. Range checks belong to the
// caller, as in AlphaOfRow.
void CKWE_SelectionItem::SetAlpha(bool fill, float value) {
  if (!m_pObject || IsShading(m_pObject)) return;
  CPDF_GeneralStateData* state = m_pObject->general_state.GetWritable();
  if (!state) return;
  (fill ? state->fill_alpha : state->stroke_alpha) = value;
}

// -1 marks a missing general state and is no real alpha; FillGeneralLayer shows it as opaque in
// the colour rows.
float CKWE_SelectionItem::GetFillAlpha() const {
  if (!m_pObject || m_pObject->general_state.IsNull()) return -1;
  return m_pObject->general_state->fill_alpha;
}

float CKWE_SelectionItem::GetStrokeAlpha() const {
  if (!m_pObject || m_pObject->general_state.IsNull()) return -1;
  return m_pObject->general_state->stroke_alpha;
}

int CKWE_Selection::AnyItemHas(int query) const {
  for (const CKWE_SelectionItem* item : m_items) {
    // The answer is that of the first item that says yes, not the highest one in the selection.
    if (const int answer = item->Query(query)) return answer;
  }
  return 0;
}

CKWE_SelectionItem* CKWE_Selection::FirstItemWith(int query) const {
  for (CKWE_SelectionItem* item : m_items) {
    if (item->Query(query)) return item;
  }
  return nullptr;
}

// A filter of 0 takes in all object types. The result is 1 even when no item matched or took the
// colour.
int CKWE_Selection::SetRGBColor(bool fill, const float* components, float alpha, int filter) {
  for (CKWE_SelectionItem* item : m_items) {
    if (!filter || item->GetObjectType() == filter)
      item->ApplyRGB(fill, components, alpha, Loader());
  }
  InvalidateBounds(true, true);
  return 1;
}

int CKWE_Selection::SetCMYKColor(bool fill, const float* components, float alpha, int filter) {
  for (CKWE_SelectionItem* item : m_items) {
    if (!filter || item->GetObjectType() == filter)
      item->ApplyCMYK(fill, components, alpha, Loader());
  }
  InvalidateBounds(true, true);
  return 1;
}

int CKWE_Selection::SetColorInSpace(bool fill, const float* components, int count, float alpha,
                                    int filter) {
  const int query = fill ? KWE_QUERY_FILL_COLOR : KWE_QUERY_STROKE_COLOR;
  for (CKWE_SelectionItem* item : m_items) {
    if (filter && item->GetObjectType() != filter) continue;
    // The numbers fit only a space of the same size: with a count of 4, an item in a 3-component
    // space is passed over and keeps its colour.
    if (item->GetColorComponents(fill) != count || !item->Query(query)) continue;
    item->SetColor(fill, components, count, alpha, Loader());
  }
  InvalidateBounds(true, true);
  return 1;
}

float CKWE_Selection::GetAlpha(bool fill) const {
  if (fill) {
    // Fill and stroke ask different queries, so they may read different items. The fill side
    // accepts an image with a general state, while the stroke side skips images. Either way one
    // item speaks for the whole selection.
    const CKWE_SelectionItem* item = FirstItemWith(KWE_QUERY_GENERAL_STATE);
    return item ? item->GetFillAlpha() : -1;
  }
  const CKWE_SelectionItem* item = FirstItemWith(KWE_QUERY_STROKE_COLOR);
  return item ? item->GetStrokeAlpha() : -1;
}
