/*
 * Moves outlines between an engine path and a list of heap-allocated figures, and copies or frees
 * such lists. Loading gathers points into a buffer, cuts it at each move or close flag, mends its
 * bezier runs and appends the result as a tagged figure. Writing goes the other way: it sizes the
 * path to the total and fills it figure by figure. The list holds raw pointers, so whoever clears
 * or replaces it must free the figures.
 */
#include "editor/pathshade/kwe_figurelist.h"

#include <algorithm>

#include "render/ge/cqz_vectorpath.h"

namespace {

int TypeOf(int flag) { return flag & QZ_PT_TYPE; }

// Bezier runs that are not whole triples end with straight points, so that
// every type-4 point belongs to a triple whose end alone may close.
void MendBezierRuns(std::vector<QZ_PathPoint>* points) {
  std::vector<QZ_PathPoint>& p = *points;
  size_t i = 1;
  while (i < p.size()) {
    if (TypeOf(p[i].flag) != QZ_PT_BEZIERTO) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < p.size() && TypeOf(p[end].flag) == QZ_PT_BEZIERTO) ++end;
    // A run of five bezier points starting at index 1 has one whole triple, so whole is 1 + 3 = 4
    // and points 4 and 5 become straight. They keep their close flag, so the figure stays closed.
    const size_t whole = i + (end - i) / 3 * 3;
    for (size_t k = whole; k < end; ++k) p[k].flag = QZ_PT_LINETO | (p[k].flag & QZ_PT_CLOSEFIGURE);
    for (size_t k = i; k < whole; ++k) {
      if ((k - i) % 3 != 2) p[k].flag = QZ_PT_BEZIERTO;  // control points never close
    }
    i = end;
  }
}

void AppendFigure(std::vector<QZ_PathPoint>* points, int tag, KWE_FigureList* list) {
  // An empty buffer adds nothing, so the loader can call this at every move and at the end without
  // checking.
  if (points->empty()) return;
  MendBezierRuns(points);
  auto* figure = new CKWE_EditableSubpath;
  if (!figure) return;
  for (const QZ_PathPoint& p : *points) figure->AppendPoint(p.flag, p.x, p.y);
  figure->m_nTag = tag;
  list->push_back(figure);
  points->clear();
}

}  // namespace

void KWE_FreeFigures(KWE_FigureList* list) {
  for (CKWE_EditableSubpath* figure : *list) delete figure;
  list->clear();
}

bool KWE_CopyFigures(const KWE_FigureList& source, KWE_FigureList* destination) {
  // The destination is emptied before the source is read, so the two must be different lists;
  // copying a list onto itself would lose its figures.
  KWE_FreeFigures(destination);
  for (const CKWE_EditableSubpath* figure : source) {
    CKWE_EditableSubpath* copy = figure->Copy();
    if (!copy) return false;
    destination->push_back(copy);
  }
  return true;
}

bool KWE_RemoveFigure(KWE_FigureList* list, const CKWE_EditableSubpath* figure) {
  // The search compares pointers, not points. After the removal the caller is responsible for
  // freeing the figure.
  auto it = std::find(list->begin(), list->end(), figure);
  if (it == list->end()) return false;
  list->erase(it);
  return true;
}

int KWE_CountPoints(const KWE_FigureList& list) {
  int total = 0;
  for (const CKWE_EditableSubpath* figure : list) total += figure->GetCount();
  return total;
}

void KWE_LoadFigures(const CQZ_VectorPath& path, int tag, KWE_FigureList* list) {
  std::vector<QZ_PathPoint> figure;
  bool closed = false;
  QZ_PathPoint start{0, 0, QZ_PT_MOVETO};
  for (int i = 0; i < path.GetPointCount(); ++i) {
    QZ_PathPoint p = path.GetPoints()[i];
    const int type = TypeOf(p.flag);
    if (type == QZ_PT_MOVETO) {
      AppendFigure(&figure, tag, list);
      p.flag = QZ_PT_MOVETO;
      start = p;
      closed = false;
    } else if (type != QZ_PT_LINETO && type != QZ_PT_BEZIERTO) {
      continue;  // no such point type
    } else if (figure.empty()) {
      // A point with no figure to join: after a closed figure drawing goes
      // on from its start; before any move the point starts a figure.
      if (closed) {
        // Move A, line B with close, line C gives two figures: A B closed, then A C, because the
        // saved start is put in front of C.
        figure.push_back(start);
      } else {
        p.flag = QZ_PT_MOVETO;
        start = p;
      }
    }
    figure.push_back(p);
    if (type != QZ_PT_MOVETO && (p.flag & QZ_PT_CLOSEFIGURE)) {
      AppendFigure(&figure, tag, list);
      closed = true;
    }
  }
  // The last figure has no move after it, so an open one is still in the buffer here.
  AppendFigure(&figure, tag, list);
}

namespace {

// Both passes must select the same figures, because the path is sized by the first and filled by
// the second without a further bounds check.
bool WriteMatching(const KWE_FigureList& list, bool all, int tag, CQZ_VectorPath* path) {
  int total = 0;
  for (const CKWE_EditableSubpath* figure : list) {
    if (all || figure->m_nTag == tag) total += figure->GetCount();
  }
  if (!path->SetPointCount(total)) return false;
  QZ_PathPoint* out = path->GetPoints();
  for (const CKWE_EditableSubpath* figure : list) {
    if (!all && figure->m_nTag != tag) continue;
    figure->WriteTo(out);
    out += figure->GetCount();
  }
  return true;
}

}  // namespace

bool KWE_WriteFigures(const KWE_FigureList& list, CQZ_VectorPath* path) {
  return WriteMatching(list, true, 0, path);
}

bool KWE_WriteTaggedFigures(const KWE_FigureList& list, int tag, CQZ_VectorPath* path) {
  return WriteMatching(list, false, tag, path);
}
