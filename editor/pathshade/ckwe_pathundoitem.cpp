#include "editor/pathshade/ckwe_pathundoitem.h"

namespace {

// Bytes counted for each point of the after list.
constexpr uint32_t kBytesPerPoint = 24;

}  // namespace

CKWE_PathUndoItem::CKWE_PathUndoItem(const KWE_FigureList& source, IKWE_FigureOwner* editor)
    : m_pEditor(editor) {
  m_bGroupStart = true;
  KWE_CopyFigures(source, &m_stored);
}

CKWE_PathUndoItem::~CKWE_PathUndoItem() {
  KWE_FreeFigures(&m_stored);
  KWE_FreeFigures(&m_after);
}

uint32_t CKWE_PathUndoItem::GetSize() {
  return static_cast<uint32_t>(KWE_CountPoints(m_after)) * kBytesPerPoint;
}

// The editor's figures become the stored ones; the stored ones become the
// editor's snapshot, which holds the figures just replaced.
void CKWE_PathUndoItem::Exchange() {
  if (!m_pEditor) return;
  KWE_CopyFigures(m_stored, &m_pEditor->GetFigureList());
  KWE_CopyFigures(m_pEditor->GetSnapshotList(), &m_stored);
}
