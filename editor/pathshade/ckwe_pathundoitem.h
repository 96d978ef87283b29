// The record of one step of in-place figure editing (a drawn figure, a
// transform, a point drag, an inserted point, a deleted segment or figure,
// a cut or a paste): whole figure lists, not differences. Undo and redo are
// the same exchange of the stored list with the editor's figure list.
#pragma once

#include "editor/pathshade/kwe_figurelist.h"
#include "editor/shell/document/ckwe_undoitem.h"

// The editor whose figures the records exchange: its snapshot list (a copy
// of the figures taken just before an undo or a redo) and its figure list.
class IKWE_FigureOwner {
 public:
  virtual ~IKWE_FigureOwner() = default;
  virtual KWE_FigureList& GetSnapshotList() = 0;
  virtual KWE_FigureList& GetFigureList() = 0;
};

class CKWE_PathUndoItem : public CKWE_UndoItem {
 public:
  // The stored list becomes a deep copy of the source (the editor's
  // snapshot of the figures before the step).
  CKWE_PathUndoItem(const KWE_FigureList& source, IKWE_FigureOwner* editor);
  ~CKWE_PathUndoItem() override;

  // The figures after the step; read only for the size.
  void SetAfterList(const KWE_FigureList& figures) { KWE_CopyFigures(figures, &m_after); }

  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }
  CKWE_UndoItem* Clone() override { return nullptr; }
  // 24 bytes for every point of the after list: the record and the editor
  // each keep a copy of the 12-byte point records.
  uint32_t GetSize() override;

 private:
  void Exchange();

  KWE_FigureList m_stored;
  KWE_FigureList m_after;
  IKWE_FigureOwner* m_pEditor;  // not owned
};
