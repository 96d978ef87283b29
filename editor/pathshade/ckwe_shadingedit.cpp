/*
 * Edits one shading object of a page in place and records each change as an undo step. A step
 * first takes the core's figure snapshot and a copy of the current dictionary, if there is one,
 * then changes what the object shows; PushStep re-reads the geometry, rebuilds the clip and
 * records the states before and after. Undo entries come back through RestoreDictionary, which
 * shows a fresh copy or takes a newly made object off the page. Dictionaries added on the way stay
 * in the store, tracked in m_created, until the destructor. Open or OpenNew comes first and End
 * last.
 */
#include "editor/pathshade/ckwe_shadingedit.h"

#include <algorithm>
#include <cmath>

#include "editor/pathshade/ckwe_figureeditor.h"
#include "editor/pathshade/ckwe_shadingundoentry.h"
#include "editor/pathshade/ikwe_gradientsource.h"
#include "editor/pathshade/kwe_pathwriteback.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_pattern.h"

namespace {

CPDF_ShadingPattern* ShadingPatternOf(const CPDF_ShadingObject* object) {
  CPDF_Pattern* pattern = object ? object->shading : nullptr;
  if (!pattern || pattern->GetKind() != PDF_PATTERN_SHADING) return nullptr;
  auto* shading = static_cast<CPDF_ShadingPattern*>(pattern);
  return shading->IsShadingObject() ? shading : nullptr;
}

// A deep copy with references resolved into copies; null for anything but
// a dictionary.
CPDF_Dictionary* DeepCopy(const CPDF_Dictionary* dictionary) {
  CPDF_Object* copy = dictionary ? dictionary->Clone(true) : nullptr;
  if (copy && copy->GetType() != PDF_OBJECT_DICTIONARY) {
    copy->Destroy();
    return nullptr;
  }
  return static_cast<CPDF_Dictionary*>(copy);
}

CPDF_Array* NumberArray(std::initializer_list<float> values) {
  auto* array = new CPDF_Array;
  if (!array) return nullptr;
  for (float value : values) array->AddNumber(value);
  return array;
}

// Four points are enough: the close flag on the last one adds the edge from (width, 0) back to (0,
// 0).
CKWE_EditableSubpath* PageRectangleFigure(float width, float height, int tag) {
  auto* figure = new CKWE_EditableSubpath;
  if (!figure) return nullptr;
  figure->AppendPoint(QZ_PT_MOVETO, 0, 0);
  figure->AppendPoint(QZ_PT_LINETO, 0, height);
  figure->AppendPoint(QZ_PT_LINETO, width, height);
  figure->AppendPoint(QZ_PT_LINETO | QZ_PT_CLOSEFIGURE, width, 0);
  figure->m_nTag = tag;
  return figure;
}

CPDF_PageObjectHolder::Position NodeOf(const CPDF_PageObjectHolder* holder,
                                       const CPDF_PageObject* object) {
  return holder && object ? holder->GetObjectList().Find(object) : nullptr;
}

int IndexOf(const CPDF_PageObjectHolder* holder, const CPDF_PageObject* object) {
  int index = 0;
  for (CPDF_PageObjectHolder::Position pos = holder ? holder->GetObjectList().GetHead() : nullptr;
       pos; pos = pos->next, ++index) {
    if (pos->data == object) return index;
  }
  return -1;
}

}  // namespace

CKWE_ShadingEdit::CKWE_ShadingEdit(CPDF_Document* document, CPDF_PageObjectHolder* holder,
                                   CKWE_FigureEditor* core, IKWE_GradientSource* gradient)
    : m_pDocument(document), m_pHolder(holder), m_pCore(core), m_pGradient(gradient) {}

// The order matters: the alpha is restored while m_pOpened can still be read, and the undo stack
// is emptied while the edit its entries point to still exists.
CKWE_ShadingEdit::~CKWE_ShadingEdit() {
  // Torn down without an end (the window closed): the object keeps what
  // it shows, with its own alpha.
  if (!m_bEnded && m_pObject && m_pOpened) SetFillAlpha(OpeningAlpha());
  // Steps on the core's stack point back here.
  if (m_pCore) m_pCore->UndoStack().Clear();
  // This clone may show a tracked dictionary, so it goes before those are deleted.
  delete m_pRemoved;
  m_pRemoved = nullptr;
  DeleteUnusedDictionaries();
  delete m_pOpened;
}

bool CKWE_ShadingEdit::Open(CPDF_ShadingObject* object) {
  CPDF_ShadingPattern* pattern = ShadingPatternOf(object);
  if (!pattern || !pattern->Load()) return false;
  const int type = pattern->GetShadingType();
  if (type != KWE_SHADING_AXIAL && type != KWE_SHADING_RADIAL) return false;
  const CPDF_Object* shading = pattern->GetShadingObject();
  if (!shading || shading->GetType() != PDF_OBJECT_DICTIONARY) return false;
  // Cloned before the alpha is raised, so the copy keeps the object's own alpha and clip for
  // OpeningAlpha, RebuildClip and End.
  m_pOpened = object->Clone();
  if (!m_pOpened) return false;
  m_pObject = object;
  m_bNew = false;
  SetFillAlpha(1);
  const CPDF_ClipPath& clip = object->clip_path;
  for (int i = 0; i < clip.GetPathCount(); ++i) {
    if (const CQZ_VectorPath* path = clip.GetPath(i).GetPath())
      KWE_LoadFigures(*path, i, &m_pCore->GetFigureList());
  }
  m_pCore->SetClipPathIndex(-1, clip.GetPathCount());
  ReadGeometry();
  return true;
}

void CKWE_ShadingEdit::OpenNew() {
  m_bNew = true;
  m_pCore->SetClipPathIndex(-1, 0);
  ReadGeometry();
}

// The const is cast away for the writers, but the result can be a dictionary that other objects
// share: change only what WritableDictionary returns.
CPDF_Dictionary* CKWE_ShadingEdit::GetDictionary() const {
  CPDF_ShadingPattern* pattern = ShadingPatternOf(m_pObject);
  const CPDF_Object* shading = pattern ? pattern->GetShadingObject() : nullptr;
  if (!shading || shading->GetType() != PDF_OBJECT_DICTIONARY) return nullptr;
  return const_cast<CPDF_Dictionary*>(static_cast<const CPDF_Dictionary*>(shading));
}

void CKWE_ShadingEdit::ReadGeometry() { m_geometry = KWE_ReadShadingGeometry(GetDictionary()); }

CQZ_AffineMatrix CKWE_ShadingEdit::ShadingToPage() const {
  return m_pObject ? m_pObject->matrix : CQZ_AffineMatrix();
}

bool CKWE_ShadingEdit::HasGradient() const { return m_pGradient != nullptr; }

// The caller owns the result. A gradient that writes no entries counts as a failure, like a
// missing gradient.
CPDF_Dictionary* CKWE_ShadingEdit::NewFunction() const {
  if (!HasGradient()) return nullptr;
  auto* function = new CPDF_Dictionary;
  if (!function) return nullptr;
  if (!m_pGradient->WriteGradientFunction(function) || function->GetCount() == 0) {
    function->Destroy();
    return nullptr;
  }
  return function;
}

bool CKWE_ShadingEdit::IsCreated(const CPDF_Dictionary* dictionary) const {
  return dictionary && dictionary->GetObjNum() != 0 &&
         std::find(m_created.begin(), m_created.end(), dictionary->GetObjNum()) != m_created.end();
}

// The store takes the dictionary under a new number. The one shown before is not deleted here,
// even if the edit made it.
void CKWE_ShadingEdit::ShowDictionary(CPDF_Dictionary* dictionary) {
  const uint32_t number = m_pDocument->GetStore()->AddIndirectObject(dictionary);
  m_created.push_back(number);
  auto* pattern = static_cast<CPDF_ShadingPattern*>(m_pDocument->LoadPattern(dictionary, true));
  if (pattern) pattern->Load();
  if (m_pObject) m_pObject->shading = pattern;
}

// The first write copies the opening dictionary and shows the copy; later writes find its number
// in m_created and go straight into it. Recorded steps are not affected, because they hold deep
// copies from Snapshot.
CPDF_Dictionary* CKWE_ShadingEdit::WritableDictionary() {
  CPDF_Dictionary* current = GetDictionary();
  if (!current || IsCreated(current)) return current;
  CPDF_Dictionary* copy = DeepCopy(current);
  if (copy) ShowDictionary(copy);
  return copy;
}

CPDF_Dictionary* CKWE_ShadingEdit::Snapshot() const { return DeepCopy(GetDictionary()); }

// The caller must have called TakeSnapshot on the core before its change, since the snapshot list
// is recorded as the figures before the step. A null before stands for the state without an
// object, which undo restores by removing it.
void CKWE_ShadingEdit::PushStep(CPDF_Dictionary* before) {
  ReadGeometry();
  RebuildClip();
  auto* entry = new CKWE_ShadingUndoEntry(this, m_pCore, before, Snapshot(),
                                          m_pCore->GetSnapshotList(), m_pCore->Figures());
  if (!entry) {
    if (before) before->Destroy();
    return;
  }
  m_pCore->UndoStack().Push(entry, 1);
}

bool CKWE_ShadingEdit::WriteGeometry(const KWE_ShadingGeometry& geometry) {
  if (!m_pObject || geometry.type == -1) return false;
  m_pCore->TakeSnapshot();
  CPDF_Dictionary* before = Snapshot();
  CPDF_Dictionary* dictionary = WritableDictionary();
  if (!dictionary) {
    if (before) before->Destroy();
    return false;
  }
  KWE_WriteShadingGeometry(geometry, dictionary);
  // The dictionary may have been changed in place under a pattern that is already loaded, so the
  // pattern has to read it again.
  if (CPDF_ShadingPattern* pattern = ShadingPatternOf(m_pObject)) pattern->Reload();
  PushStep(before);
  return true;
}

// Works again after an undone creation, when m_pObject is null. An axial shading takes the drag's
// ends as they are. A radial one is centred on the middle of the drag and uses only its width for
// the radius: (100, 200) to (300, 260) gives centre (200, 230) and radii 0 and 100.
bool CKWE_ShadingEdit::CreateShading(int type, float x0, float y0, float x1, float y1,
                                     float pageWidth, float pageHeight,
                                     const CPDF_GraphicStates& defaults) {
  if (m_pObject || !m_bNew) return false;
  CPDF_Dictionary* function = NewFunction();
  if (!function) return false;
  auto* dictionary = new CPDF_Dictionary;
  auto* object = new CPDF_ShadingObject;
  if (!dictionary || !object || !m_pHolder) {
    function->Destroy();
    if (dictionary) dictionary->Destroy();
    delete object;
    return false;
  }
  const bool radial = type == KWE_SHADING_RADIAL;
  dictionary->SetAtInteger("ShadingType", radial ? KWE_SHADING_RADIAL : KWE_SHADING_AXIAL);
  if (radial) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    dictionary->SetAt("Coords", NumberArray({cx, cy, 0, cx, cy, std::fabs(x0 - x1) / 2}));
  } else {
    dictionary->SetAt("Coords", NumberArray({x0, y0, x1, y1}));
  }
  dictionary->SetAtName("ColorSpace", "DeviceRGB");
  dictionary->SetAt("Domain", NumberArray({0, 1}));
  auto* extend = new CPDF_Array;
  if (extend) {
    extend->Add(new CPDF_Boolean(true));
    extend->Add(new CPDF_Boolean(true));
  }
  dictionary->SetAt("Extend", extend);
  dictionary->SetAt("Function", function);
  dictionary->SetAt("BBox", NumberArray({0, 0, pageWidth, pageHeight}));

  // Taken before the page rectangle is added below, so undoing the creation also takes that figure
  // away.
  m_pCore->TakeSnapshot();
  object->graph_state = defaults.graph_state;
  object->general_state = defaults.general_state;
  if (!m_pHolder->AppendObject(object)) {
    dictionary->Destroy();
    return false;
  }
  // Set before ShowDictionary, which attaches the pattern only to an object the edit already
  // refers to.
  m_pObject = object;
  ShowDictionary(dictionary);
  if (m_pCore->Figures().empty()) {
    CKWE_EditableSubpath* page = PageRectangleFigure(pageWidth, pageHeight, m_pCore->TakeTag());
    if (page) {
      m_pCore->GetFigureList().push_back(page);
      m_pCore->SelectFigure(page);
    }
  }
  PushStep(nullptr);
  return true;
}

// On success the caller has three separate objects to pass on: dictionary is there to be changed,
// while before stays as the undo state. On false the output pointers must not be used, as the
// function may already be destroyed.
bool CKWE_ShadingEdit::StartRestyle(CPDF_Dictionary** function, CPDF_Dictionary** dictionary,
                                    CPDF_Dictionary** before) {
  if (!m_pObject) return false;
  *function = NewFunction();
  if (!*function) return false;
  *dictionary = Snapshot();
  if (!*dictionary) {
    (*function)->Destroy();
    return false;
  }
  m_pCore->TakeSnapshot();
  *before = Snapshot();
  return true;
}

// Unlike CreateShading, the radial form is centred on the start of the drag, and its outer radius
// is the drag's length: (0, 0) to (30, 40) gives 50. The new dictionary is shown only once it is
// complete, so no reload is needed.
bool CKWE_ShadingEdit::Redefine(int type, float x0, float y0, float x1, float y1) {
  CPDF_Dictionary *function, *dictionary, *before;
  if (!StartRestyle(&function, &dictionary, &before)) return false;
  dictionary->SetAtName("ColorSpace", "DeviceRGB");
  dictionary->SetAt("Function", function);
  KWE_ShadingGeometry g;
  g.x0 = x0;
  g.y0 = y0;
  if (type == KWE_SHADING_RADIAL) {
    g.type = KWE_SHADING_RADIAL;
    g.x1 = x0;
    g.y1 = y0;
    g.r1 = std::hypot(x1 - x0, y1 - y0);
  } else {
    g.type = KWE_SHADING_AXIAL;
    g.x1 = x1;
    g.y1 = y1;
  }
  KWE_WriteShadingGeometry(g, dictionary);
  ShowDictionary(dictionary);
  PushStep(before);
  return true;
}

bool CKWE_ShadingEdit::ApplyStyle() {
  CPDF_Dictionary *function, *dictionary, *before;
  if (!StartRestyle(&function, &dictionary, &before)) return false;
  // Without a Function entry nothing takes over the new function, so it is freed here; the step is
  // still recorded.
  if (dictionary->KeyExist("Function"))
    dictionary->SetAt("Function", function);
  else
    function->Destroy();
  dictionary->SetAtName("ColorSpace", "DeviceRGB");
  ShowDictionary(dictionary);
  PushStep(before);
  return true;
}

// Each rebuild starts from the opening clip, or from none for a new shading, so nothing of an
// earlier rebuild remains. Selection flags are cleared on a copy, which leaves the editor's
// selection alone. The bounding box comes last because it depends on the new clip, and HasArea
// reads it.
void CKWE_ShadingEdit::RebuildClip() {
  if (!m_pObject) return;
  if (m_pOpened)
    m_pObject->clip_path = m_pOpened->clip_path;
  else
    m_pObject->RemoveClipPath();
  KWE_FigureList figures;
  KWE_CopyFigures(m_pCore->Figures(), &figures);
  for (CKWE_EditableSubpath* figure : figures) figure->m_bSelected = 0;
  KWE_WriteClipFigures(m_pObject, &figures, false, 0);
  m_pObject->CalcBoundingBox();
}

void CKWE_ShadingEdit::Undo() {
  m_pCore->Undo();
  RebuildClip();
  ReadGeometry();
}

void CKWE_ShadingEdit::Redo() {
  m_pCore->Redo();
  RebuildClip();
  ReadGeometry();
}

// The object has to be back in the list before a dictionary can be shown on it. A copy is shown
// because the store takes over what it is given, while the snapshot is needed again for the next
// undo or redo.
void CKWE_ShadingEdit::RestoreDictionary(const CPDF_Dictionary* snapshot) {
  if (!snapshot) {
    RemoveObject();
  } else {
    if (!m_pObject) ReinsertObject();
    CPDF_Dictionary* copy = DeepCopy(snapshot);
    if (m_pObject && copy)
      ShowDictionary(copy);
    else if (copy)
      copy->Destroy();
  }
  ReadGeometry();
}

// Only a clone survives the removal, and a later redo puts that clone into the list. A pointer
// from GetShadingObject must therefore be fetched again after an undo or redo.
void CKWE_ShadingEdit::RemoveObject() {
  CPDF_PageObjectHolder::Position node = NodeOf(m_pHolder, m_pObject);
  if (!node) return;
  delete m_pRemoved;
  m_pRemoved = m_pObject->Clone();
  m_pHolder->RemoveObject(node);
  m_pObject = nullptr;
}

// The holder takes the object over, so m_pRemoved is cleared first. If the append fails, m_pObject
// stays null and RestoreDictionary destroys its copy.
void CKWE_ShadingEdit::ReinsertObject() {
  CPDF_PageObject* object = m_pRemoved;
  m_pRemoved = nullptr;
  if (!object || !m_pHolder || !m_pHolder->AppendObject(object)) return;
  m_pObject = static_cast<CPDF_ShadingObject*>(object);
}

void CKWE_ShadingEdit::SetFillAlpha(float alpha) {
  if (!m_pObject) return;
  if (CPDF_GeneralStateData* state = m_pObject->general_state.GetWritable())
    state->fill_alpha = alpha;
}

float CKWE_ShadingEdit::OpeningAlpha() const {
  return m_pOpened && m_pOpened->general_state ? m_pOpened->general_state->fill_alpha : 1;
}

bool CKWE_ShadingEdit::HasArea() const {
  if (!m_pObject) return true;
  const CQZ_RectF& box = m_pObject->bbox;
  return std::fabs(box.right - box.left) * std::fabs(box.top - box.bottom) >=
         KWE_LEAST_SHADING_AREA;
}

KWE_ShadingEndResult CKWE_ShadingEdit::End(int decision) {
  KWE_ShadingEndResult result;
  if (m_bEnded) return result;
  m_bEnded = true;
  const bool save = decision != 0;
  const CKWE_UndoManager& steps = m_pCore->UndoStack();
  // An edit undone back to position 0 counts as unchanged unless m_bTrimmed is set.
  const bool changed = steps.m_nPos != 0 || steps.m_bTrimmed;
  if (m_bNew) {
    if (!m_pObject) return result;
    if (save && HasArea()) {
      result.step = KWE_SHADING_STEP_INSERT;
      result.position = IndexOf(m_pHolder, m_pObject);
      result.modified = true;
    } else {
      RemoveObject();
    }
    return result;
  }
  if (!m_pObject || !m_pOpened) return result;
  if (!save || !changed) {
    // Nothing the user keeps: the object as it was opened.
    m_pObject->CopyFrom(m_pOpened);
    return result;
  }
  SetFillAlpha(OpeningAlpha());
  result.position = IndexOf(m_pHolder, m_pObject);
  result.modified = true;
  // Tested before CopyFrom below, which replaces the edited state. A box of 0.5 by 1.5 has an area
  // of 0.75 and leads to the delete step.
  if (HasArea()) {
    result.step = KWE_SHADING_STEP_MODIFY;
    result.before = m_pOpened;
    // The caller owns the opened object now; clearing the pointer keeps the destructor from
    // deleting it.
    m_pOpened = nullptr;
  } else {
    m_pObject->CopyFrom(m_pOpened);
    result.step = KWE_SHADING_STEP_DELETE;
  }
  return result;
}

// The tracked numbers have to be cleared too: without an object the destructor would find no
// dictionary in use and delete them all.
void CKWE_ShadingEdit::LoseObject() {
  m_pObject = nullptr;
  m_bEnded = true;
  m_created.clear();
}

// Needs an opened object, since only Open raises the alpha; a new shading has nothing to put back.
void CKWE_ShadingEdit::Suspend() {
  if (m_bSuspended || !m_pOpened) return;
  m_bSuspended = true;
  SetFillAlpha(OpeningAlpha());
}

void CKWE_ShadingEdit::Resume() {
  if (!m_bSuspended) return;
  m_bSuspended = false;
  SetFillAlpha(1);
}

// Each dictionary the edit made and the object does not show leaves the
// pattern cache before the store destroys it.
void CKWE_ShadingEdit::DeleteUnusedDictionaries() {
  const CPDF_Dictionary* kept = GetDictionary();
  // Stays 0 when no object is shown, and then each tracked dictionary still loaded is deleted.
  const uint32_t keptNumber = kept ? kept->GetObjNum() : 0;
  CPDF_ObjectStore* store = m_pDocument ? m_pDocument->GetStore() : nullptr;
  if (!store) return;
  for (uint32_t number : m_created) {
    if (number == keptNumber || !store->IsLoaded(number)) continue;
    m_pDocument->DropPattern(store->GetIndirectObject(number));
    store->DeleteIndirectObject(number);
  }
  m_created.clear();
}
