// One step of the shading editor's own undo stack: the shading dictionary
// and the outline figures before and after the step, as copies. Undo and
// redo hand the dictionary to the edit (which gives the object a copy of
// it, or removes the object it created when there was none) and put the
// figures back into the figure core.
#pragma once

#include "editor/pathshade/kwe_figurelist.h"
#include "editor/shell/document/ckwe_undoitem.h"

class CKWE_ShadingEdit;
class CPDF_Dictionary;
class CPDF_Object;
class IKWE_FigureOwner;

// Shading dictionaries hold a few dozen objects; counted this much each in
// the undo account (their stream data besides).
constexpr uint32_t KWE_SHADING_OBJECT_BYTES = 48;

class CKWE_ShadingUndoEntry : public CKWE_UndoItem {
 public:
  // Takes the two dictionary snapshots (direct copies or null); copies the
  // figure lists.
  CKWE_ShadingUndoEntry(CKWE_ShadingEdit* edit, IKWE_FigureOwner* figures, CPDF_Dictionary* before,
                        CPDF_Dictionary* after, const KWE_FigureList& beforeFigures,
                        const KWE_FigureList& afterFigures);
  ~CKWE_ShadingUndoEntry() override;

  void Undo() override;
  void Redo() override;
  CKWE_UndoItem* Clone() override { return nullptr; }
  // The two dictionaries' objects and stream bytes, and 24 bytes for each
  // point of the two figure lists.
  uint32_t GetSize() override;

 private:
  void Apply(const CPDF_Dictionary* dictionary, const KWE_FigureList& figures);

  CKWE_ShadingEdit* m_pEdit;       // not owned
  IKWE_FigureOwner* m_pFigures;    // not owned
  CPDF_Dictionary* m_pBefore;      // owned
  CPDF_Dictionary* m_pAfter;       // owned
  KWE_FigureList m_beforeFigures;  // owned
  KWE_FigureList m_afterFigures;   // owned
};

// The bytes the undo account counts for a direct object tree: each object
// KWE_SHADING_OBJECT_BYTES plus its string and stream bytes; references
// are not followed. Deep trees are counted to a bounded depth.
uint32_t KWE_ShadingObjectBytes(const CPDF_Object* object);
