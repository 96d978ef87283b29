// The selection's side of the property layers: which layers show, the
// shared rows and their "Mixed" and "NULL" texts, and the hooks through
// which each object kind fills and applies its own rows.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_colortext.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/page/cpdf_pageobject.h"

// These texts are labels and lookup keys at once: OnPropertyChanged and the fillers find layers
// and rows by comparing them. The units in brackets belong to the key, so the constants must be
// used in place of retyped text.
const char kKWE_LayerGeneral[] = "General";
const char kKWE_LayerPage[] = "Page";
const char kKWE_RowPositionX[] = "Position X(points)";
const char kKWE_RowPositionY[] = "Position Y(points)";
const char kKWE_RowRotate[] = "Rotate(degrees)";
const char kKWE_RowShear[] = "Shear(degrees)";
const char kKWE_RowScaleX[] = "Scale X(%)";
const char kKWE_RowScaleY[] = "Scale Y(%)";
const char kKWE_RowFillColor[] = "Fill Color";
const char kKWE_RowStrokeColor[] = "Stroke Color";
const char kKWE_RowAlpha[] = "Alpha(%)";
const char kKWE_RowClipping[] = "Clipping";
const char kKWE_RowObjectsSelected[] = "Objects selected";
const char kKWE_RowObjectsType[] = "Objects type";
const char kKWE_RowTransformPath[] = "Transform Path";
const char kKWE_Mixed[] = "Mixed";
const char kKWE_Null[] = "NULL";

namespace {

// The index is the layer kind, so the order must match the KWE_LAYER_ values, and slot 0 is null
// because no object kind uses it. The filler and applier tables below share this index.
const char* const kKindLayers[] = {nullptr, "Text", "Path", "Image", "Shading"};
constexpr int kKindCount = 5;

// Empty at first: a kind has rows of its own filled only after KWE_SetLayerRowsFiller has been
// called. The tables serve all selections in the program.
KWE_LayerRowsFiller g_fillers[kKindCount] = {};
// The Text slot has no built-in applier, so edits of text rows are refused until one is
// registered.
KWE_LayerRowApplier g_appliers[kKindCount] = {nullptr, nullptr, KWE_ApplyPathRow,
                                              KWE_ApplyImageRow, KWE_ApplyShadingRow};

bool IsKind(int kind) { return kind >= KWE_LAYER_TEXT && kind <= KWE_LAYER_SHADING; }

// Row attributes the fill writes.
constexpr int32_t kEditable = 1;
constexpr int32_t kColorRowState = 0;
constexpr int32_t kReadOnly = -1;
constexpr uint32_t kEditButton = 0x1;
// The edit and remove bits together, 0x1 and 0x10.
constexpr uint32_t kClipButtons = 0x11;
constexpr uint32_t kRemoveButton = 0x10;
// The "Alpha(%)" row's numeric data {2, 100.0, 0}: the grid takes unsigned
// whole numbers there and checks no range (its maximum is not above its
// minimum); the row's applier keeps the value within 0 to 100.
const KWE_PropertyLimits kAlphaLimits{KWE_LIMIT_UNSIGNED_INTEGER, 100.0, 0};

void SetText(CKWE_PropertyRows* rows, const char* name, const char* value, int32_t state,
             const char* tip, uint32_t buttons, CKWE_PaneDlg* pane) {
  rows->SetEditItem(KWE_PROPERTY_TEXT, name, value, state, tip, buttons, nullptr, pane);
}

// Keeps the row's state, tip, buttons and popup.
void SetValueOnly(CKWE_PropertyRows* rows, const char* name, const char* value) {
  // SetEditItem writes the state along with the value, so the present state is read and passed
  // back to keep it unchanged.
  SetText(rows, name, value, rows->IsItemEnabled(name), nullptr, kKWE_KeepButtons, kKWE_KeepPane);
}

CQZ_String8 Decimal(int value) {
  CQZ_String8 text;
  text.Format("%d", value);
  return text;
}

const CPDF_StateColor* ColorOf(const CPDF_PageObject* object, bool fill) {
  const CPDF_ColorStateData* data = object ? object->color_state.GetObject() : nullptr;
  if (!data) return nullptr;
  return fill ? &data->fill : &data->stroke;
}

}  // namespace

// Null for a form or any other type outside the four layers; ClearClip relies on this to fall back
// to the General layer.
const char* KWE_KindLayerName(int kind) { return IsKind(kind) ? kKindLayers[kind] : nullptr; }

// A null or unknown name counts as General, which the built-in appliers turn down, so a strange
// layer gets at most the shared transform rows.
int KWE_LayerTypeOf(const char* layerName) {
  if (!layerName) return KWE_LAYER_GENERAL;
  for (int kind = KWE_LAYER_TEXT; kind <= KWE_LAYER_SHADING; ++kind) {
    if (std::strcmp(layerName, kKindLayers[kind]) == 0) return kind;
  }
  return KWE_LAYER_GENERAL;
}

void KWE_SetLayerRowsFiller(int kind, KWE_LayerRowsFiller filler) {
  // A kind out of range is ignored. A null filler is allowed and switches the kind's own rows off,
  // since the caller tests for it.
  if (IsKind(kind)) g_fillers[kind] = filler;
}

void KWE_SetLayerRowApplier(int kind, KWE_LayerRowApplier applier) {
  static const KWE_LayerRowApplier kBuiltIn[kKindCount] = {
      nullptr, nullptr, KWE_ApplyPathRow, KWE_ApplyImageRow, KWE_ApplyShadingRow};
  // Null does not clear the slot but brings back the built-in applier. For Text that built-in is
  // itself null.
  if (IsKind(kind)) g_appliers[kind] = applier ? applier : kBuiltIn[kind];
}

KWE_LayerRowsFiller KWE_GetLayerRowsFiller(int kind) {
  return IsKind(kind) ? g_fillers[kind] : nullptr;
}

KWE_LayerRowApplier KWE_GetLayerRowApplier(int kind) {
  return IsKind(kind) ? g_appliers[kind] : nullptr;
}

// For callers with no use for an error: unreadable text gives 0, because the parser clears the
// value before it reads.
float KWE_RowNumber(const char* text) {
  float value = 0;
  KWE_ParseRowNumber(text, &value);
  return value;
}

// On failure the value is 0 and not left as it was. The range test is written as "not at most
// FLT_MAX" so that it also refuses "nan", for which any such comparison is false.
bool KWE_ParseRowNumber(const char* text, float* value) {
  *value = 0;
  if (!text) return false;
  char* end = nullptr;
  // Reads a leading number and ignores what follows, so "12 pt" gives 12. Text that does not start
  // with a number leaves the end pointer at the start, which is how it is recognised.
  const double number = std::strtod(text, &end);
  // A typed number beyond what a float holds (310 digits read as infinity)
  // is no value.
  if (end == text || !(std::fabs(number) <= FLT_MAX)) return false;
  *value = static_cast<float>(number);
  return true;
}

// Adds either the two colour rows or the alpha row. FillGeneralLayer looks for "Fill Color" to
// tell which set a layer has, so the two sets must not be mixed.
void KWE_AddTransformRows(CKWE_PropertyRows* rows, bool withColors) {
  const struct {
    const char* name;
    const char* value;
  } kTransforms[] = {{kKWE_RowPositionX, "0"}, {kKWE_RowPositionY, "0"}, {kKWE_RowRotate, "0"},
                     {kKWE_RowShear, "0"},     {kKWE_RowScaleX, "100"},  {kKWE_RowScaleY, "100"}};
  for (const auto& row : kTransforms)
    rows->AddEditItem(KWE_PROPERTY_TEXT, row.name, row.value, kEditable, nullptr, 0, nullptr,
                      nullptr);
  if (withColors) {
    for (const char* name : {kKWE_RowFillColor, kKWE_RowStrokeColor})
      rows->AddEditItem(KWE_PROPERTY_TEXT, name, "", kColorRowState, "more", 0, nullptr, nullptr);
  } else {
    rows->AddEditItem(KWE_PROPERTY_TEXT, kKWE_RowAlpha, "0", kEditable, nullptr, 0, &kAlphaLimits,
                      nullptr);
  }
  rows->AddListItem(KWE_PROPERTY_CHOICE, kKWE_RowClipping, "0", 0, kColorRowState, "clipping",
                    kClipButtons, nullptr);
}

// Layers.

namespace {

// Compares names and order but not values, so a row edited by the user does not count as a
// difference.
bool SameRowNames(const CKWE_PropertyRows& a, const CKWE_PropertyRows& b) {
  if (a.GetCount() != b.GetCount()) return false;
  CQZ_String8 first, second;
  for (int32_t i = 0; i < a.GetCount(); ++i) {
    a.GetItemNameAt(i, &first);
    b.GetItemNameAt(i, &second);
    if (first != second) return false;
  }
  return true;
}

// The image editor's window fills the "Image" layer with rows of its own;
// back on a page the layer gets the page's rows again.
void KeepPageImageRows(CKWE_PropertyRows* rows) {
  CKWE_PropertyRows own;
  KWE_AddTransformRows(&own, false);
  // Rebuilds only when the names differ. The expected set comes from the same function that builds
  // the layer, so the two cannot drift apart.
  if (SameRowNames(*rows, own)) return;
  rows->RemoveAll();
  KWE_AddTransformRows(rows, false);
}

}  // namespace

void CKWE_Selection::HideObjectLayers(IKWE_PropertyLayers* layers) {
  if (!layers || !layers->HasWindow()) return;
  // The Page layer is left out, as it does not belong to the selected objects.
  for (const char* name : {"Text", "Path", "Image", kKWE_LayerGeneral, "Shading"})
    layers->HideLayer(name);
}

// Shows one layer for each kind in the selection, filled from the first item of that kind, and
// hides the rest. The kind's own rows come first, then the shared ones. The result is 0 in all
// cases.
int CKWE_Selection::UpdatePropertyLayers(IKWE_PropertyLayers* layers) {
  if (!layers || !layers->HasWindow()) return 0;
  if (m_items.empty()) {
    HideObjectLayers(layers);
    return 0;
  }
  const bool hasGeneral = layers->FindLayer(kKWE_LayerGeneral) != nullptr;
  bool filled[kKindCount] = {};
  for (CKWE_SelectionItem* item : m_items) {
    const int kind = item->GetObjectType();
    // Skips types without a layer, such as forms, and kinds already filled. With two paths and an
    // image, the Path layer is filled from the first path.
    if (!IsKind(kind) || filled[kind]) continue;
    filled[kind] = true;
    const char* name = kKindLayers[kind];
    layers->SelectLayer(name);
    CKWE_PropertyRows* rows = layers->FindLayer(name);
    if (!rows) continue;
    if (kind == KWE_LAYER_IMAGE) KeepPageImageRows(rows);
    // The layer keeps a plain pointer to this selection for its callback, so the selection must
    // outlive the binding or be replaced by another one first.
    layers->BindLayer(name, &CKWE_Selection::OnPropertyChanged, this);
    if (g_fillers[kind]) g_fillers[kind](rows, item, this, layers);
    // The row may be missing, so it is looked up before it is set. The options stand in the order
    // of the stored number, 0 for "No" and 1 for "Yes".
    if (kind == PDF_PAGEOBJ_PATH && rows->FindItem(kKWE_RowTransformPath))
      rows->SetListItem(KWE_PROPERTY_CHOICE, kKWE_RowTransformPath, "No]%%[Yes",
                        item->m_nTransformPath, rows->IsItemEnabled(kKWE_RowTransformPath),
                        "Transform path or not", kKWE_KeepButtons, kKWE_KeepPane);
    FillGeneralLayer(rows, layers);
    layers->RepaintLayer(name);
  }
  for (int kind = KWE_LAYER_TEXT; kind <= KWE_LAYER_SHADING; ++kind) {
    if (!filled[kind]) layers->HideLayer(kKindLayers[kind]);
  }
  if (hasGeneral) {
    FillSelectionRows(kKWE_LayerGeneral, layers);
    const int common = GetCommonObjectType();
    // A common type of 0 means the kinds are mixed. The General layer is shown then, and for
    // forms, which have no layer of their own; otherwise the kind's layer does the job.
    if (common == 0 || common == PDF_PAGEOBJ_FORM)
      layers->SelectLayer(kKWE_LayerGeneral);
    else
      layers->HideLayer(kKWE_LayerGeneral);
  }
  layers->FocusEditor();
  return 0;
}

// Used for the General layer and, after an edit, for the other layers. The result is 1 even when
// the layer does not exist.
int CKWE_Selection::FillSelectionRows(const char* layerName, IKWE_PropertyLayers* layers) {
  CKWE_PropertyRows* rows = layers ? layers->FindLayer(layerName) : nullptr;
  if (!rows) return 1;
  SetText(rows, kKWE_RowObjectsSelected, Decimal(GetCount()).c_str(), kReadOnly, nullptr,
          kKWE_KeepButtons, kKWE_KeepPane);
  SetText(rows, kKWE_RowObjectsType, GetTypeName(), kReadOnly, nullptr, kKWE_KeepButtons,
          kKWE_KeepPane);
  FillGeneralLayer(rows, layers);
  layers->BindLayer(layerName, &CKWE_Selection::OnPropertyChanged, this);
  layers->RepaintLayer(layerName);
  return 1;
}

namespace {

// The family a colour row shows: the colour's own with OriginalCS, else the
// display family.
int RowFamily(const CPDF_StateColor* color, int originalCS, int display) {
  return originalCS && color && color->space ? color->space->GetFamily() : display;
}

bool AnyClipped(const CKWE_Selection& selection) {
  for (int i = 0; i < selection.GetCount(); ++i) {
    // An unclipped object answers 1 to this query, so a plain truth test would report a clip on
    // any object.
    if (selection.GetItem(i)->Query(KWE_QUERY_CLIP) == 2) return true;
  }
  return false;
}

// Needs at least one item, since it reads the first; FillGeneralLayer returns before this call
// when the selection is empty.
void FillClippingRow(CKWE_PropertyRows* rows, const CKWE_Selection& selection) {
  CQZ_String8 options;
  uint32_t buttons = 0;
  const CPDF_PageObject* first = selection.GetItem(0)->m_pObject;
  if (selection.GetCount() == 1) {
    const int n = first ? first->clip_path.GetPathCount() : 0;
    if (n >= 1) {
      // Builds a total followed by one entry per path: two paths give "2 Layers in Total", "Clip
      // Layer 1" and "Clip Layer 2". The total takes option 0, which is why OnPropertyChanged
      // subtracts one from the option.
      options.Format(n == 1 ? "%d Layer in Total" : "%d Layers in Total", n);
      for (int i = 1; i <= n; ++i) {
        CQZ_String8 option;
        option.Format("%sClip Layer %d", kKWE_OptionSeparator, i);
        options += option;
      }
      buttons = kClipButtons;
    } else {
      options = kKWE_Null;
      // Without a clip there is nothing to remove, so only the edit button is offered.
      buttons = kEditButton;
    }
  } else if (AnyClipped(selection)) {
    options = kKWE_Mixed;
    // Several objects can lose their clips together but not be edited together, since EditClip
    // takes a single item.
    buttons = kRemoveButton;
  } else {
    options = kKWE_Null;
  }
  rows->SetListItem(KWE_PROPERTY_CHOICE, kKWE_RowClipping, options.c_str(), 0, kColorRowState,
                    "clipping", buttons, kKWE_KeepPane);
}

}  // namespace

// Fills the rows that the layers share, from one reference item and the bounds of the whole
// selection. It returns 0 without touching anything when there are no items or no rows.
int CKWE_Selection::FillGeneralLayer(CKWE_PropertyRows* rows, IKWE_PropertyLayers* layers) {
  if (m_items.empty() || !rows) return 0;
  // The first item with a fill colour is preferred, so that an uncoloured object at the front does
  // not hide the colour rows' values. If none has one, the first item serves.
  CKWE_SelectionItem* reference = FirstItemWith(KWE_QUERY_FILL_COLOR);
  if (!reference) reference = m_items[0];
  const CPDF_PageObject* object = reference->m_pObject;
  IKWE_ColorPanelHost* panel = layers ? layers->GetColorPanel() : nullptr;
  if (panel) panel->SetSelection(this);

  CQZ_String8 text;
  // Position is the left and bottom edge of the whole selection, in points with two decimals:
  // 12.346 shows as "12.35".
  text.Format("%.2f", m_bounds.left);
  SetValueOnly(rows, kKWE_RowPositionX, text.c_str());
  text.Format("%.2f", m_bounds.bottom);
  SetValueOnly(rows, kKWE_RowPositionY, text.c_str());

  const bool single = GetCount() == 1;
  // A layer without colour rows (images, shadings) shows the alpha row even
  // for an object that carries a colour state.
  const bool colorRows = rows->Find(kKWE_RowFillColor) >= 0;
  if (object && object->color_state.GetObject() && colorRows) {
    const int originalCS = layers ? layers->GetOriginalCS() : 0;
    const int defColorCS = layers ? layers->GetDefColorCS() : PDF_CS_DEVICERGB;
    // Any default other than device CMYK is shown as RGB, so the display family is one of two.
    const int display = defColorCS == PDF_CS_DEVICECMYK ? PDF_CS_DEVICECMYK : PDF_CS_DEVICERGB;
    const float fillAlpha = GetAlpha(true), strokeAlpha = GetAlpha(false);
    // An object without a general state is opaque: its texts show 100.
    const float fillShown = fillAlpha < 0 ? 1 : fillAlpha;
    // The adjusted values are for the row texts alone; the panel is given the raw alphas, where -1
    // still marks a missing general state.
    const float strokeShown = strokeAlpha < 0 ? 1 : strokeAlpha;
    CKWE_PaneDlg* popup = panel ? panel->GetPopup() : nullptr;
    if (AnyItemHas(KWE_QUERY_FILL_COLOR)) {
      const CPDF_StateColor* fill = ColorOf(object, true);
      int family = RowFamily(fill, originalCS, display);
      int ownSpace = originalCS;
      if (single) {
        KWE_FormatColor(&text, family, fill, fillShown, originalCS, defColorCS);
      } else {
        // Several objects read "Mixed" even when their colours are equal, since no comparison is
        // made. The panel then gets the default colour space and a cleared own-space flag.
        text = kKWE_Mixed;
        family = defColorCS;
        ownSpace = 0;
      }
      if (panel)
        panel->SetColorState(object->color_state, fillAlpha, strokeAlpha, family, ownSpace, 1);
      SetText(rows, kKWE_RowFillColor, text.c_str(), kColorRowState, "", kEditButton, popup);
    } else {
      // No selected object takes a fill colour, so the row is read-only and has no popup.
      SetText(rows, kKWE_RowFillColor, kKWE_Null, kReadOnly, "", kEditButton, nullptr);
    }
    // Asked separately from the fill, because an image has a fill colour but no stroke colour, and
    // its stroke row must then read "NULL".
    if (AnyItemHas(KWE_QUERY_STROKE_COLOR)) {
      const CPDF_StateColor* stroke = ColorOf(object, false);
      if (single)
        KWE_FormatColor(&text, RowFamily(stroke, originalCS, display), stroke, strokeShown,
                        originalCS, defColorCS);
      else
        text = kKWE_Mixed;
      SetText(rows, kKWE_RowStrokeColor, text.c_str(), kColorRowState, "", kEditButton, popup);
    } else {
      SetText(rows, kKWE_RowStrokeColor, kKWE_Null, kReadOnly, "", kEditButton, nullptr);
    }
  } else {
    // This layer has a single alpha row, and it stands for the fill alpha, the side that
    // ApplyAlphaRow writes.
    const int alpha = KWE_PercentOf(GetAlpha(true));
    text = single ? Decimal(alpha) : CQZ_String8(kKWE_Mixed);
    if (AnyItemHas(KWE_QUERY_GENERAL_STATE))
      SetText(rows, kKWE_RowAlpha, text.c_str(), kEditable, nullptr, kKWE_KeepButtons,
              kKWE_KeepPane);
    else
      SetText(rows, kKWE_RowAlpha, kKWE_Null, kReadOnly, "", kEditButton, nullptr);
  }
  // Runs after either branch, as the clip row is present with both sets of rows.
  FillClippingRow(rows, *this);
  return 1;
}

// Lighter than FillSelectionRows: it refills the shared rows and repaints, but leaves the object
// count, the type and the callback binding as they are. Without an owner or the layer it does
// nothing.
void CKWE_Selection::RefreshLayer(const char* name) {
  IKWE_PropertyLayers* layers = m_pOwner ? m_pOwner->GetPropertyLayers() : nullptr;
  CKWE_PropertyRows* rows = layers ? layers->FindLayer(name) : nullptr;
  if (!rows) return;
  FillGeneralLayer(rows, layers);
  layers->RepaintLayer(name);
}
