/*
 * Applies edits to a list of owned figures and records them as undo steps. m_pCurrent only points
 * into that list, so it is moved or cleared when its figure leaves, while the clipboard figure is
 * owned separately. TakeSnapshot copies the list, and PushStep builds a record from that snapshot
 * and the list as it stands at the call. After undo or redo the current figure is found again by
 * its selected flag.
 */
#include "editor/pathshade/ckwe_figureeditor.h"

#include <algorithm>

CKWE_FigureEditor::~CKWE_FigureEditor() { ResetFigures(); }

void CKWE_FigureEditor::ResetFigures() {
  m_pCurrent = nullptr;
  KWE_FreeFigures(&m_figures);
  KWE_FreeFigures(&m_snapshot);
  delete m_pClipboard;
  m_pClipboard = nullptr;
  m_undo.Clear();
}

void CKWE_FigureEditor::SelectFigure(CKWE_EditableSubpath* figure) {
  for (CKWE_EditableSubpath* f : m_figures) f->m_bSelected = f == figure ? 1 : 0;
  m_pCurrent = figure;
}

void CKWE_FigureEditor::DeselectCurrent() {
  if (m_pCurrent) m_pCurrent->m_bSelected = 0;
  m_pCurrent = nullptr;
}

void CKWE_FigureEditor::FindCurrent() {
  m_pCurrent = nullptr;
  for (CKWE_EditableSubpath* f : m_figures) {
    if (f->m_bSelected) m_pCurrent = f;
  }
}

// With -1 and 3 existing clip paths, new figures get tags 3, 4 and so on; with index 2 each gets
// 2. An index below -1 changes nothing.
void CKWE_FigureEditor::SetClipPathIndex(int index, int clipPathCount) {
  if (index == -1) {
    m_bSingleClip = false;
    m_nTagCounter = clipPathCount;
  } else if (index >= 0) {
    m_bSingleClip = true;
    m_nTagCounter = index;
  }
}

int CKWE_FigureEditor::TakeTag() { return m_bSingleClip ? m_nTagCounter : m_nTagCounter++; }

void CKWE_FigureEditor::TakeSnapshot() { KWE_CopyFigures(m_figures, &m_snapshot); }

void CKWE_FigureEditor::PushStep() {
  auto* record = new CKWE_PathUndoItem(m_snapshot, this);
  if (!record) return;
  record->SetAfterList(m_figures);
  m_undo.Push(record, 1);
}

void CKWE_FigureEditor::Undo() {
  if (!m_undo.CanUndo()) return;
  // The step can exchange the figures behind this pointer, so it is dropped first and looked up
  // again afterwards.
  m_pCurrent = nullptr;
  TakeSnapshot();
  m_undo.Undo();
  FindCurrent();
}

void CKWE_FigureEditor::Redo() {
  if (!m_undo.CanRedo()) return;
  m_pCurrent = nullptr;
  TakeSnapshot();
  m_undo.Redo();
  FindCurrent();
}

bool CKWE_FigureEditor::AddDrawnFigure(CKWE_EditableSubpath* figure) {
  if (!figure) return false;
  m_figures.push_back(figure);
  SelectFigure(figure);
  PushStep();
  return true;
}

bool CKWE_FigureEditor::ReplaceCurrent(CKWE_EditableSubpath* preview) {
  if (!preview) return false;
  if (!m_pCurrent) {
    delete preview;
    return false;
  }
  TakeSnapshot();
  // The tag must be read before the old figure is deleted; it keeps the replacement in the same
  // clip path.
  preview->m_nTag = m_pCurrent->m_nTag;
  KWE_RemoveFigure(&m_figures, m_pCurrent);
  delete m_pCurrent;
  m_figures.push_back(preview);
  SelectFigure(preview);
  PushStep();
  return true;
}

bool CKWE_FigureEditor::MovePoint(int index, float x, float y) {
  // An index outside the figure yields null here, so it is refused before a step is recorded.
  KWE_EditPoint* point = m_pCurrent ? m_pCurrent->GetPoint(index) : nullptr;
  if (!point) return false;
  TakeSnapshot();
  point->x = x;
  point->y = y;
  SelectFigure(m_pCurrent);
  PushStep();
  return true;
}

bool CKWE_FigureEditor::DeleteCurrent() {
  if (!m_pCurrent) return false;
  TakeSnapshot();
  PushStep();  // the after list holds the figure just before its removal
  KWE_RemoveFigure(&m_figures, m_pCurrent);
  delete m_pCurrent;
  m_pCurrent = nullptr;
  return true;
}

// Closing is a step of its own, so that a close-only edit counts as a
// change when the editor ends.
bool CKWE_FigureEditor::CloseCurrent() {
  if (!m_pCurrent || m_pCurrent->GetCount() < 2 || m_pCurrent->IsClosed()) return false;
  TakeSnapshot();
  m_pCurrent->Close();
  PushStep();
  return true;
}

bool CKWE_FigureEditor::InsertPoint(float x, float y, int kind, int index) {
  if (!m_pCurrent) return false;
  TakeSnapshot();
  PushStep();
  m_pCurrent->InsertPoint(x, y, kind, index);
  return true;
}

bool CKWE_FigureEditor::DeleteSegment(int kind, int index) {
  if (!m_pCurrent) return false;
  TakeSnapshot();
  PushStep();
  KWE_EditPointArray split;
  const int result = m_pCurrent->DeleteSegment(&split, kind, index);
  if (result == KWE_DELETE_SPLIT) {
    auto* figure = new CKWE_EditableSubpath(&split);
    if (figure) {
      figure->m_nTag = m_pCurrent->m_nTag;
      m_figures.push_back(figure);
    } else {
      // The records have already left the current figure, so without a new owner they would leak.
      KWE_FreeEditPoints(&split);
    }
  } else if (result == KWE_DELETE_EMPTY) {
    KWE_RemoveFigure(&m_figures, m_pCurrent);
    delete m_pCurrent;
    m_pCurrent = nullptr;
  }
  return true;
}

bool CKWE_FigureEditor::Copy() {
  if (!m_pCurrent) return false;
  // Copied before the old clipboard is freed, so a failed copy keeps the former contents.
  CKWE_EditableSubpath* copy = m_pCurrent->Copy();
  if (!copy) return false;
  delete m_pClipboard;
  m_pClipboard = copy;
  return true;
}

bool CKWE_FigureEditor::Cut() {
  if (!m_pCurrent) return false;
  delete m_pClipboard;
  // Ownership passes to the clipboard, so the figure is taken out of the list below but not
  // deleted.
  m_pClipboard = m_pCurrent;
  m_pClipboard->m_bSelected = 0;
  TakeSnapshot();
  KWE_RemoveFigure(&m_figures, m_pCurrent);
  m_pCurrent = nullptr;
  PushStep();
  return true;
}

bool CKWE_FigureEditor::Paste() {
  if (!m_pClipboard) return false;
  // The clipboard keeps its figure for further pastes, and the copy carries the original's tag
  // instead of taking a new one.
  CKWE_EditableSubpath* copy = m_pClipboard->Copy();
  if (!copy) return false;
  TakeSnapshot();
  m_figures.push_back(copy);
  SelectFigure(copy);
  PushStep();
  return true;
}

bool CKWE_FigureEditor::GetAllBounds(float* minX, float* minY, float* maxX, float* maxY) const {
  *minX = *minY = *maxX = *maxY = -1.0f;
  // A current figure without points falls through to the bounds of the whole list.
  if (m_pCurrent && m_pCurrent->GetCount() > 0) {
    m_pCurrent->GetBounds(minX, minY, maxX, maxY);
    return true;
  }
  bool any = false;
  for (const CKWE_EditableSubpath* f : m_figures) {
    // GetBounds leaves its outputs untouched for an empty figure, so the zeros below would stretch
    // the box to the origin.
    if (f->GetCount() == 0) continue;
    float a = 0, b = 0, c = 0, d = 0;
    f->GetBounds(&a, &b, &c, &d);
    // The first figure overwrites the -1 defaults; merging with them would turn a minimum of 10
    // into -1.
    if (!any) {
      *minX = a, *minY = b, *maxX = c, *maxY = d;
      any = true;
      continue;
    }
    *minX = std::min(*minX, a), *minY = std::min(*minY, b);
    *maxX = std::max(*maxX, c), *maxY = std::max(*maxY, d);
  }
  return any;
}
