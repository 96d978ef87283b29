// The value-changed callback of the object layers: a row's name and text
// become a change of the selected objects, one undo step per accepted edit.
#include <cmath>
#include <cstring>
#include <vector>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

constexpr float kPercent = 0.01f;
// Results of an applier.
constexpr int kNotMine = 0;
// The objects changed, so OnPropertyChanged hands the copies taken beforehand to the owner as an
// undo step.
constexpr int kApplied = 1;
// The edit counts as accepted and the page is repainted, but OnPropertyChanged destroys the copies
// and records no undo step.
constexpr int kAppliedAndRecorded = 2;

// Accepts a null name, which matches nothing, but the row text must not be null.
bool Is(const char* name, const char* row) { return name && std::strcmp(name, row) == 0; }

// The row's text, "" when the layer lacks it.
CQZ_String8 RowText(CKWE_PropertyRows* rows, const char* name) {
  CQZ_String8 value;
  if (rows) rows->GetItemValue(name, &value);
  return value;
}

// Puts a relative row back to its neutral value after use. Rotate, shear and scale act on the
// objects as they are now, so a left-over 90 would read as a state the objects do not keep.
void ResetRow(CKWE_PropertyRows* rows, const char* name, const char* value) {
  if (rows)
    rows->SetEditItem(KWE_PROPERTY_TEXT, name, value, 1, nullptr, kKWE_KeepButtons, nullptr,
                      kKWE_KeepPane);
}

// The copies are owned by whoever holds the vector. Clearing it afterwards keeps the dead pointers
// from being used or destroyed again.
void DestroyCopies(std::vector<CPDF_PageObject*>* copies) {
  for (CPDF_PageObject* copy : *copies) CPDF_PageObject::Destroy(copy);
  copies->clear();
}

// The index of a text among the choices; -1 when it is none of them.
int ChoiceIndex(const char* value, std::initializer_list<const char*> choices) {
  int index = 0;
  for (const char* choice : choices) {
    if (Is(value, choice)) return index;
    ++index;
  }
  return -1;
}

// The type test makes the cast valid, and items without an object are passed over. The callback
// therefore gets a real path.
template <typename Apply>
void ForEachPath(CKWE_Selection* selection, Apply apply) {
  for (int i = 0; i < selection->GetCount(); ++i) {
    CPDF_PageObject* object = selection->GetItem(i)->m_pObject;
    if (object && object->GetType() == PDF_PAGEOBJ_PATH) apply(static_cast<CPDF_PathObject*>(object));
  }
}

// An alpha percentage typed into "Alpha(%)": whole percents from 0 to 100;
// text that is no number is refused.
bool AlphaOfRow(const char* text, float* alpha) {
  float percent = 0;
  if (!KWE_ParseRowNumber(text, &percent) || !std::isfinite(percent)) return false;
  // Clamps before scaling and does not round: "150" becomes 1, "-5" becomes 0 and "37.5" becomes
  // 0.375.
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  *alpha = percent * kPercent;
  return true;
}

// The "Path" layer's "Transform Path" row reads exactly "Yes".
// The first selected path's item holds the Path layer's "Transform Path".
CKWE_SelectionItem* FirstPathItem(const CKWE_Selection& selection) {
  for (int i = 0; i < selection.GetCount(); ++i) {
    if (selection.GetItem(i)->GetObjectType() == PDF_PAGEOBJ_PATH) return selection.GetItem(i);
  }
  return nullptr;
}

// The switch counts only for an edit made on the Path layer; a scale typed on another layer gets
// false even when a selected path has it on.
bool IsTransformPathOn(const CKWE_Selection& selection, int type) {
  const CKWE_SelectionItem* item = type == KWE_LAYER_PATH ? FirstPathItem(selection) : nullptr;
  return item && item->m_nTransformPath == 1;
}

}  // namespace

// The vector arrives by value and brings ownership of the copies with it, so this default has to
// destroy them. An override takes on the same duty.
void IKWE_SelectionOwner::RecordModifyUndo(std::vector<int>, std::vector<CPDF_PageObject*> copies) {
  DestroyCopies(&copies);
}

// Tries the shared transform rows first and then the appliers of the object kinds, until one
// returns non-zero. That result decides about repainting and undo. Help, clip buttons and the Page
// layer leave before any copies are made.
int32_t CKWE_Selection::OnPropertyChanged(KWE_PropertyChange* change, void* userData, int32_t*) {
  // The pointer is the selection that was given to BindLayer along with this callback.
  auto* selection = static_cast<CKWE_Selection*>(userData);
  if (!change || !selection) return 0;
  IKWE_SelectionOwner* owner = selection->m_pOwner;
  if (change->action == KWE_PROPERTY_BUTTON_HELP) {
    if (owner) owner->ShowTextHelp();
    return 1;
  }
  // Entry 0 of the clip list is the total and the layers count from 1, so one is subtracted: "Clip
  // Layer 2" becomes index 1, and the total becomes -1, which ClearClip takes as the whole clip.
  if (Is(change->name, kKWE_RowClipping)) {
    if (change->action == KWE_PROPERTY_BUTTON_EDIT)
      selection->EditClip(change->option - 1);
    else if (change->action == KWE_PROPERTY_BUTTON_REMOVE)
      selection->ClearClip(change->option - 1);
    // A button press is not a value: nothing further is applied or recorded.
    if (change->action != KWE_PROPERTY_ACTION_COMMIT) return 0;
  }
  IKWE_PropertyLayers* layers = owner ? owner->GetPropertyLayers() : nullptr;
  if (change->pane && layers) layers->GivePaneSelection(change->pane, selection);
  CQZ_String8 layerName;
  CKWE_PropertyRows* rows = layers ? layers->RowsOfGrid(change->grid, &layerName) : nullptr;
  if (Is(layerName.c_str(), kKWE_LayerPage)) return 0;
  const int type = KWE_LayerTypeOf(layerName.c_str());

  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  // Must run before any row is applied, since the copies are the undo step's record of the old
  // state. Without an owner both vectors stay empty.
  if (owner) owner->CollectSelection(&positions, &copies);
  const CQZ_RectF before = selection->m_bounds;

  // Rotate, shear, scale and position are common to the kinds, so they are handled here once and
  // the appliers see just the rows left over.
  int result = selection->ApplyTransformRow(*change, rows, layerName.c_str(), type,
                                            IsTransformPathOn(*selection, type));
  // Each applier is given the type of the edited layer and turns down rows of other kinds. The
  // loop can therefore ask them in turn without sorting the change first.
  for (int kind = KWE_LAYER_TEXT; !result && kind <= KWE_LAYER_SHADING; ++kind) {
    if (KWE_LayerRowApplier applier = KWE_GetLayerRowApplier(kind))
      result = applier(*change, type, selection, layers);
  }
  if (result) {
    // The old area must be repainted as well as the new one, or a moved or shrunk object would
    // leave its former image behind. That is why the bounds were saved before the edit.
    selection->InvalidatePageRect(before, true, true);
    selection->RecalcBounds();
    selection->InvalidatePageRect(selection->m_bounds, true, true);
  }
  // The copies go to exactly one place: to the owner for a plain applied edit, or to DestroyCopies
  // for a refused edit, one that needs no undo, or a selection without an owner.
  if (result == kApplied && owner)
    owner->RecordModifyUndo(std::move(positions), std::move(copies));
  else
    DestroyCopies(&copies);
  return result;
}

// Returns kApplied for a shared row it handled. For any other row it returns kNotMine, after
// refreshing the other layers, so that the caller goes on to the kind's applier.
int CKWE_Selection::ApplyTransformRow(const KWE_PropertyChange& change, CKWE_PropertyRows* rows,
                                      const char* layerName, int type, bool transformPath) {
  const char* name = change.name;
  const float value = KWE_RowNumber(change.value);
  // "inf" and "nan" read as numbers but would ruin the objects.
  if (!std::isfinite(value)) return kNotMine;
  if (Is(name, kKWE_RowRotate)) {
    ResetRow(rows, kKWE_RowRotate, "0");
    RotateDegrees(value, false, type);
    return kApplied;
  }
  if (Is(name, kKWE_RowShear)) {
    ShearDegrees(value, type);
    ResetRow(rows, kKWE_RowShear, "0");
    return kApplied;
  }
  if (Is(name, kKWE_RowScaleX) || Is(name, kKWE_RowScaleY)) {
    const bool isX = Is(name, kKWE_RowScaleX);
    const float x = isX ? value : KWE_RowNumber(RowText(rows, kKWE_RowScaleX).c_str());
    const float y = isX ? 100.0f : value;
    // A scale of zero would flatten the objects so that no later scale could bring them back, so
    // it is refused before anything changes.
    if (value == 0) return kNotMine;
    ScalePercent(x, y, transformPath, type);
    ResetRow(rows, name, "100");
    return kApplied;
  }
  // A position is absolute, so these rows are not reset as the relative ones are. MoveTo needs
  // both coordinates: typing 72 into X takes Y from the text its row shows.
  if (Is(name, kKWE_RowPositionX) || Is(name, kKWE_RowPositionY)) {
    const bool isX = Is(name, kKWE_RowPositionX);
    const float x = isX ? value : KWE_RowNumber(RowText(rows, kKWE_RowPositionX).c_str());
    const float y = isX ? KWE_RowNumber(RowText(rows, kKWE_RowPositionY).c_str()) : value;
    MoveTo(x, y, type);
    return kApplied;
  }
  // Not a shared row: the other layers follow what the kind's rows show.
  Invalidate(true, 1);
  RecalcBounds();
  Invalidate(true, 1);
  IKWE_PropertyLayers* layers = m_pOwner ? m_pOwner->GetPropertyLayers() : nullptr;
  if (layers) {
    for (const char* other : {"Text", "Path", "Image", "Shading", kKWE_LayerGeneral}) {
      // The layer being edited is left out, so its rows are not rewritten while the edit is still
      // being handled; layers that do not exist are skipped.
      if (!Is(layerName, other) && layers->FindLayer(other)) FillSelectionRows(other, layers);
    }
  }
  return kNotMine;
}

// A type of 0 takes in all kinds. The alpha is a fraction, not the percentage shown in the row.
int CKWE_Selection::SetAlpha(int fill, float alpha, int type) {
  for (CKWE_SelectionItem* item : m_items) {
    if (type && item->GetObjectType() != type) continue;
    item->SetAlpha(fill != 0, alpha);
  }
  InvalidateBounds(true, true);
  return 1;
}

int CKWE_Selection::EditClip(int clipIndex) {
  // The clip editor works on one object, so a multiple selection is refused; FillClippingRow
  // offers no edit button for it.
  if (GetCount() != 1 || !m_pOwner) return 0;
  CKWE_SelectionItem* item = m_items[0];
  const int n = item->m_pObject ? item->m_pObject->clip_path.GetPathCount() : 0;
  // An object without clip paths has nothing to index, so a chosen index falls back to -1.
  if (clipIndex >= 0 && n == 0) clipIndex = -1;
  return m_pOwner->EditClipPaths(item, clipIndex);
}

int CKWE_Selection::ClearClip(int clipIndex) {
  bool changed = false;
  for (const CKWE_SelectionItem* item : m_items) {
    const CPDF_PageObject* object = item->m_pObject;
    if (object && object->clip_path.GetPathCount() > 0) changed = true;
  }
  // Leaves before any copy is made when there is nothing to clear, so no empty undo step appears.
  // An empty selection also ends here, which keeps the m_items[0] below in range.
  if (!changed) return 0;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  if (m_pOwner) m_pOwner->CollectSelection(&positions, &copies);
  const CQZ_RectF before = m_bounds;
  // With several objects the index has no common meaning, so it is ignored and each object loses
  // its whole clip.
  if (GetCount() > 1) {
    // Indexed directly by object type 1 to 5, with slot 0 unused. Collecting the kinds first means
    // each layer is refreshed once, however many objects share it.
    bool present[6] = {};
    for (CKWE_SelectionItem* item : m_items) {
      item->m_pObject->RemoveClipPath();
      const int kind = item->GetObjectType();
      if (kind >= 1 && kind <= 5) present[kind] = true;
    }
    for (int kind = KWE_LAYER_TEXT; kind <= KWE_LAYER_SHADING; ++kind) {
      if (present[kind]) RefreshLayer(KWE_KindLayerName(kind));
    }
    if (GetCommonObjectType() == 0) RefreshLayer(kKWE_LayerGeneral);
  } else {
    CPDF_PageObject* object = m_items[0]->m_pObject;
    const int n = object->clip_path.GetPathCount();
    // A negative index, or a clip with a single path, removes the clip as a whole. With three
    // paths, index 1 deletes just the middle one.
    if (clipIndex < 0 || n == 1)
      object->RemoveClipPath();
    else if (clipIndex < n)
      object->clip_path.DeletePath(clipIndex);
    // A kind without a layer of its own gives a null name, and its rows are then those of the
    // General layer.
    const char* layer = KWE_KindLayerName(object->GetType());
    RefreshLayer(layer ? layer : kKWE_LayerGeneral);
  }
  InvalidatePageRect(before, true, true);
  RecalcBounds();
  InvalidatePageRect(m_bounds, true, true);
  // The undo step is recorded here because OnPropertyChanged returns straight after a button press
  // and does not reach its own recording.
  if (m_pOwner)
    m_pOwner->RecordModifyUndo(std::move(positions), std::move(copies));
  else
    DestroyCopies(&copies);
  return 1;
}

int CKWE_Selection::SetPositions(const std::vector<int>& positions) {
  // Stops at the shorter of the two lists; items beyond it keep their old index. The result is the
  // size of the selection, not the number of positions set.
  for (size_t i = 0; i < m_items.size() && i < positions.size(); ++i)
    m_items[i]->m_nIndex = positions[i];
  return GetCount();
}

// Path style.

void CKWE_Selection::SetFillType(int fillType) {
  ForEachPath(this, [&](CPDF_PathObject* path) { path->fill_type = fillType; });
}

void CKWE_Selection::SetStroke(int stroke) {
  ForEachPath(this, [&](CPDF_PathObject* path) { path->stroke = stroke; });
}

void CKWE_Selection::SetLineCap(int cap) {
  ForEachPath(this, [&](CPDF_PathObject* path) {
    if (CPDF_GraphStateData* state = path->graph_state.GetWritable()) state->style.line_cap = cap;
  });
}

void CKWE_Selection::SetLineJoin(int join) {
  ForEachPath(this, [&](CPDF_PathObject* path) {
    if (CPDF_GraphStateData* state = path->graph_state.GetWritable()) state->style.line_join = join;
  });
}

void CKWE_Selection::SetLineWidth(float width) {
  ForEachPath(this, [&](CPDF_PathObject* path) {
    if (CPDF_GraphStateData* state = path->graph_state.GetWritable()) state->style.line_width = width;
    // The stroke width is part of the area a path paints, so its box must follow, or the
    // selection's bounds and repaints would use the old extent. The mitre limit needs the same, as
    // it governs how far sharp corners reach.
    path->CalcBoundingBox();
  });
}

void CKWE_Selection::SetMiterLimit(float limit) {
  ForEachPath(this, [&](CPDF_PathObject* path) {
    if (CPDF_GraphStateData* state = path->graph_state.GetWritable())
      state->style.miter_limit = limit;
    path->CalcBoundingBox();
  });
}

// Turns row text into the numbers the path setters store. Text that cannot be read returns
// kNotMine before any object is touched, so a refused edit leaves no undo step.
int KWE_ApplyPathRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                     IKWE_PropertyLayers*) {
  if (type != KWE_LAYER_PATH) return kNotMine;
  const char* name = change.name;
  const char* value = change.value;
  if (Is(name, "Fill Type") || Is(name, "Stroke")) {
    const bool fill = Is(name, "Fill Type");
    // The order of the choices is the stored value: "Alternate" gives 1 and "Winding" gives 2.
    // Reordering the list would change what is written to the paths.
    int index = fill ? ChoiceIndex(value, {"No Fill", "Alternate", "Winding"})
                     : ChoiceIndex(value, {"No", "Yes"});
    // When the text is none of the choices, the position of the chosen option is used instead; the
    // cap and join rows have no such fallback.
    if (index < 0) index = change.option;
    if (index < 0) return kNotMine;
    if (fill)
      selection->SetFillType(index);
    else
      selection->SetStroke(index);
    return kApplied;
  }
  if (Is(name, "Line Cap Style") || Is(name, "Line Join Style")) {
    const bool cap = Is(name, "Line Cap Style");
    const int index = cap ? ChoiceIndex(value, {"Butt end", "Round end", "Projecting square end"})
                          : ChoiceIndex(value, {"Miter", "Round", "Bevel"});
    if (index < 0) return kNotMine;
    if (cap)
      selection->SetLineCap(index);
    else
      selection->SetLineJoin(index);
    return kApplied;
  }
  if (Is(name, "Line Width")) {
    float width = 0;
    if (!KWE_ParseRowNumber(value, &width)) return kNotMine;
    // The sign is dropped, so "-2" sets a width of 2. Zero is accepted here, unlike for the mitre
    // limit.
    selection->SetLineWidth(std::fabs(width));
    return kApplied;
  }
  if (Is(name, kKWE_RowTransformPath)) {
    // The choice is the first path's item's, which every scale edit reads;
    // the objects do not change, so no undo step is recorded.
    int index = ChoiceIndex(value, {"No", "Yes"});
    if (index < 0) index = change.option;
    CKWE_SelectionItem* item = FirstPathItem(*selection);
    // The option used as fallback may be out of range, so it is limited to 0 and 1 before it is
    // stored on the item.
    if (index < 0 || index > 1 || !item) return kNotMine;
    item->m_nTransformPath = index;
    return kAppliedAndRecorded;
  }
  if (Is(name, "Miter Limit")) {
    float limit = 0;
    if (!KWE_ParseRowNumber(value, &limit) || limit == 0) return kNotMine;
    selection->SetMiterLimit(limit);
    return kApplied;
  }
  return kNotMine;
}

namespace {

// "Alpha(%)" of the layer of an object kind without colour rows.
int ApplyAlphaRow(const KWE_PropertyChange& change, int type, int kind,
                  CKWE_Selection* selection) {
  if (type != kind || !Is(change.name, kKWE_RowAlpha)) return kNotMine;
  float alpha = 0;
  if (!AlphaOfRow(change.value, &alpha)) return kNotMine;
  // Writes the fill side, the same one FillGeneralLayer reads for this row. The kind is passed on
  // as the filter, so other objects in a mixed selection keep their alpha.
  selection->SetAlpha(1, alpha, kind);
  return kApplied;
}

}  // namespace

int KWE_ApplyImageRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                      IKWE_PropertyLayers*) {
  return ApplyAlphaRow(change, type, KWE_LAYER_IMAGE, selection);
}

int KWE_ApplyShadingRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                        IKWE_PropertyLayers*) {
  return ApplyAlphaRow(change, type, KWE_LAYER_SHADING, selection);
}
