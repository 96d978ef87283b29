// The figure-editing core of the in-place path, clip-path and shading
// editors: the figure list with its current figure, the private clipboard,
// the tags of new figures, and the editor's own undo stack on which every
// step is one record of whole figure lists. The window editors add the
// mouse, the painting and the writing back around it.
#pragma once

#include "editor/pathshade/ckwe_pathundoitem.h"
#include "editor/shell/document/ckwe_undomanager.h"

class CKWE_FigureEditor : public IKWE_FigureOwner {
 public:
  CKWE_FigureEditor() = default;
  ~CKWE_FigureEditor() override;
  CKWE_FigureEditor(const CKWE_FigureEditor&) = delete;
  CKWE_FigureEditor& operator=(const CKWE_FigureEditor&) = delete;

  // IKWE_FigureOwner.
  KWE_FigureList& GetSnapshotList() override { return m_snapshot; }
  KWE_FigureList& GetFigureList() override { return m_figures; }
  const KWE_FigureList& Figures() const { return m_figures; }

  // Frees the figures, the snapshot and the clipboard and empties the
  // undo stack.
  void ResetFigures();

  CKWE_EditableSubpath* GetCurrent() const { return m_pCurrent; }
  // Makes the figure (one of the list, or null) current and the only
  // selected one.
  void SelectFigure(CKWE_EditableSubpath* figure);
  // Deselects the current figure and clears it.
  void DeselectCurrent();
  // The last selected figure of the list becomes current (after undo and
  // redo exchanged the list).
  void FindCurrent();

  // Tags: -1 edits every clip path (new figures get tags beyond the clip
  // paths the object has), an index edits that clip path alone.
  void SetClipPathIndex(int index, int clipPathCount);
  bool IsSingleClip() const { return m_bSingleClip; }
  int GetTagCounter() const { return m_nTagCounter; }
  // The tag of a new figure; the counter moves on unless one clip path is
  // edited.
  int TakeTag();

  // One undo step: TakeSnapshot just before the change, PushStep once the
  // figure list holds what the record's after list should show.
  void TakeSnapshot();
  void PushStep();
  bool CanUndo() const { return m_undo.CanUndo(); }
  bool CanRedo() const { return m_undo.CanRedo(); }
  // Something was changed and not undone.
  bool HasChanges() const { return m_undo.m_nPos != 0; }
  void Undo();
  void Redo();

  // The steps. Each records one undo step and answers whether it changed
  // anything.
  // A new figure (owned from here) is appended, current and selected; the
  // snapshot was taken before it was started.
  bool AddDrawnFigure(CKWE_EditableSubpath* figure);
  // The current figure is replaced by the preview (owned from here), which
  // moves to the end of the list, selected.
  bool ReplaceCurrent(CKWE_EditableSubpath* preview);
  // The current figure's point at index takes the position.
  bool MovePoint(int index, float x, float y);
  bool DeleteCurrent();
  bool CloseCurrent();
  bool InsertPoint(float x, float y, int kind, int index);
  // A split appends the split-off figure with the same tag; a figure with
  // no segment left is removed.
  bool DeleteSegment(int kind, int index);
  // The private clipboard: a copy of the current figure; Cut also removes
  // it; Paste appends a copy at the same place.
  bool Copy();
  bool Cut();
  bool Paste();
  bool HasClipboard() const { return m_pClipboard != nullptr; }

  // The bounds of the current figure, else of all figures; false (and all
  // -1) without a figure.
  bool GetAllBounds(float* minX, float* minY, float* maxX, float* maxY) const;

  CKWE_UndoManager& UndoStack() { return m_undo; }

 private:
  KWE_FigureList m_figures;   // owned
  KWE_FigureList m_snapshot;  // owned
  CKWE_EditableSubpath* m_pCurrent = nullptr;
  CKWE_EditableSubpath* m_pClipboard = nullptr;  // owned
  CKWE_UndoManager m_undo;
  bool m_bSingleClip = false;
  int m_nTagCounter = -1;
};
