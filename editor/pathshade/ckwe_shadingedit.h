// One in-place edit of a shading object: an existing axial or radial
// shading, or a new one made from a drag. Every change is written into the
// object at once (its dictionary, its Coords, its clip rebuilt from the
// outline figures) and is one step of the figure core's undo stack; the
// end of the edit says which page undo step the caller records.
//
// The dictionary the object had when the edit began is never written: the
// first change gives the object a copy of its own, so objects sharing a
// shading keep theirs. Every dictionary the edit adds to the document is
// tracked; when the edit is destroyed all but the one in use are dropped
// from the pattern cache and then deleted from the store.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_affinematrix.h"
#include "editor/pathshade/kwe_shadinggeometry.h"

class CKWE_FigureEditor;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_ShadingObject;
struct CPDF_GraphicStates;
class IKWE_GradientSource;

// The page undo step the end of an edit asks for.
enum : int {
  KWE_SHADING_STEP_NONE = 0,
  KWE_SHADING_STEP_INSERT = 1,  // a new shading stays
  KWE_SHADING_STEP_MODIFY = 2,  // before: the object as it was opened
  KWE_SHADING_STEP_DELETE = 3,  // the object is back as it was opened and is to be deleted
};

struct KWE_ShadingEndResult {
  int step = KWE_SHADING_STEP_NONE;
  // The object's list index (insert, modify, delete); -1 otherwise.
  int position = -1;
  // Modify: the object as it was opened, owned by the caller from now on.
  CPDF_PageObject* before = nullptr;
  // Something changed in the document.
  bool modified = false;
};

// An object whose clip leaves less than this area (square points) shows
// nothing: ending with save removes it.
constexpr float KWE_LEAST_SHADING_AREA = 1;

class CKWE_ShadingEdit {
 public:
  // All borrowed: the document (store and pattern cache), the object list
  // of the page, the figure core whose figures are the outline and whose
  // undo stack takes the steps, and the gradient of new functions.
  CKWE_ShadingEdit(CPDF_Document* document, CPDF_PageObjectHolder* holder, CKWE_FigureEditor* core,
                   IKWE_GradientSource* gradient);
  ~CKWE_ShadingEdit();
  CKWE_ShadingEdit(const CKWE_ShadingEdit&) = delete;
  CKWE_ShadingEdit& operator=(const CKWE_ShadingEdit&) = delete;

  // An existing shading object of the holder: its clip paths become the
  // outline (tagged by clip index) and it is shown fully opaque while
  // edited. False, with nothing changed, for anything but an axial or
  // radial shading.
  bool Open(CPDF_ShadingObject* object);
  // A new shading: the outline starts empty; the shading is made by
  // CreateShading.
  void OpenNew();

  // Null before a new shading is made and after its creation was undone.
  CPDF_ShadingObject* GetShadingObject() const { return m_pObject; }
  bool IsNew() const { return m_bNew; }
  // The dictionary the object shows now; null without an object.
  CPDF_Dictionary* GetDictionary() const;
  // The live geometry; type -1 without an object.
  const KWE_ShadingGeometry& Geometry() const { return m_geometry; }
  // During a handle drag: the geometry shown, not written.
  void ShowGeometry(const KWE_ShadingGeometry& geometry) { m_geometry = geometry; }
  // Re-reads the live geometry from the dictionary.
  void ReadGeometry();
  // Shading space to page space: the object's matrix, the identity
  // without an object.
  CQZ_AffineMatrix ShadingToPage() const;

  // The steps; each records one undo step and answers whether it changed
  // anything.
  // The geometry (a handle released) is written into Coords.
  bool WriteGeometry(const KWE_ShadingGeometry& geometry);
  // A new shading object of the type from the drag (page space) with the
  // gradient's function, on top of the holder, the states copied from the
  // defaults. Without outline figures the page rectangle becomes the one
  // figure. False without a gradient function.
  bool CreateShading(int type, float x0, float y0, float x1, float y1, float pageWidth,
                     float pageHeight, const CPDF_GraphicStates& defaults);
  // A new axis for the existing shading from the drag (shading space), with
  // the gradient's function: an axial shading from start to end, or two
  // circles around the start reaching the end. False without a function.
  bool Redefine(int type, float x0, float y0, float x1, float y1);
  // The gradient's function replaces the shading's (only where it has one).
  bool ApplyStyle();
  // The outline changed (a figure step of the core, or its undo or redo):
  // the clip of the object is rebuilt from the figures.
  void RebuildClip();
  // Undo and redo through the core, then the clip rebuilt.
  void Undo();
  void Redo();

  // The state an undo entry brings back: a copy of the dictionary becomes
  // the object's; null is the state before a new shading was made, so the
  // object it made leaves the list (and comes back with a dictionary).
  void RestoreDictionary(const CPDF_Dictionary* snapshot);

  // Ends the edit with the decision (1 save, 0 discard; -1 counts as save)
  // and says which page step to record. A change and an area of at least
  // KWE_LEAST_SHADING_AREA keep the object; an edit without a change marks
  // nothing modified.
  KWE_ShadingEndResult End(int decision);
  // The caller removed the object from the page (a delete step): the edit
  // no longer refers to it.
  void ForgetObject() { m_pObject = nullptr; }
  // The object was freed elsewhere (a delete step of another view of the
  // page, whose copy of it may show a dictionary this edit made): the edit
  // ends without reading it and every dictionary it made stays.
  void LoseObject();
  // Around a document save: the object's alpha is its own during the save.
  void Suspend();
  void Resume();

  // Tracked dictionaries (for tests): object numbers, oldest first.
  const std::vector<uint32_t>& CreatedNumbers() const { return m_created; }

 private:
  bool HasGradient() const;
  CPDF_Dictionary* NewFunction() const;
  // Adds the dictionary to the store, tracks it and shows it on the object.
  void ShowDictionary(CPDF_Dictionary* dictionary);
  // The object's dictionary, copied first unless the edit made it.
  CPDF_Dictionary* WritableDictionary();
  bool IsCreated(const CPDF_Dictionary* dictionary) const;
  // Snapshot copy of the current dictionary (null without an object).
  CPDF_Dictionary* Snapshot() const;
  // A new colour function and a copy of the current dictionary to write it
  // into, with the figures' snapshot taken and the state before kept for the
  // step; false (nothing made) when either cannot be made.
  bool StartRestyle(CPDF_Dictionary** function, CPDF_Dictionary** dictionary,
                    CPDF_Dictionary** before);
  // Records the step: before (owned from here) and the core's snapshot of
  // the figures against the state now.
  void PushStep(CPDF_Dictionary* before);
  void RemoveObject();
  void ReinsertObject();
  void SetFillAlpha(float alpha);
  float OpeningAlpha() const;
  bool HasArea() const;
  void DeleteUnusedDictionaries();

  CPDF_Document* m_pDocument;
  CPDF_PageObjectHolder* m_pHolder;
  CKWE_FigureEditor* m_pCore;
  IKWE_GradientSource* m_pGradient;
  CPDF_ShadingObject* m_pObject = nullptr;  // the holder's
  CPDF_PageObject* m_pOpened = nullptr;     // owned: the object as opened
  CPDF_PageObject* m_pRemoved = nullptr;    // owned: a new object while its creation is undone
  bool m_bNew = false;
  bool m_bEnded = false;
  bool m_bSuspended = false;
  KWE_ShadingGeometry m_geometry;
  std::vector<uint32_t> m_created;
};
