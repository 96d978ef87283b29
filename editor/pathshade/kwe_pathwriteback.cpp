/*
 * Puts edited figures back into a page object, as its path or as its clip paths. A figure's tag is
 * the index of the clip path it belongs to, so points are counted, written and freed by tag. The
 * clip writer deletes the figures it has dealt with from the caller's list. When it handles the
 * whole clip, it rewrites and appends first and deletes paths last, because the tags refer to the
 * indexes before any deletion.
 */
#include "editor/pathshade/kwe_pathwriteback.h"

#include <vector>

#include "pdf/page/cpdf_pageobject.h"

namespace {

void FreeTagged(KWE_FigureList* figures, int tag) {
  KWE_FigureList kept;
  for (CKWE_EditableSubpath* figure : *figures) {
    if (figure->m_nTag == tag)
      delete figure;
    else
      kept.push_back(figure);
  }
  *figures = kept;
}

int PointsTagged(const KWE_FigureList& figures, int tag) {
  int total = 0;
  for (const CKWE_EditableSubpath* figure : figures) {
    if (figure->m_nTag == tag) total += figure->GetCount();
  }
  return total;
}

// Writes the figures with the tag into clip path index; false when the
// clip data cannot be made writable.
bool WriteClipPath(CPDF_ClipPath* clip, int index, const KWE_FigureList& figures, int tag) {
  CPDF_ClipPathData* data = clip->GetWritable();
  CQZ_VectorPath* path = data ? data->PathAt(index).GetWritablePath() : nullptr;
  return path && KWE_WriteTaggedFigures(figures, tag, path);
}

// The one-figure list made here borrows the figure; the caller's list keeps it and frees it later.
void AppendNewClipPath(CPDF_ClipPath* clip, const CKWE_EditableSubpath* figure) {
  CPDF_Path path;
  CQZ_VectorPath* data = path.GetWritablePath();
  if (!data || !KWE_WriteFigures(KWE_FigureList{const_cast<CKWE_EditableSubpath*>(figure)}, data))
    return;
  clip->AppendPath(path, PDF_FILL_WINDING, false);
}

void ReleaseEmptyClip(CPDF_PageObject* object) {
  if (object->clip_path.GetPathCount() == 0 && object->clip_path.GetTextCount() == 0)
    object->RemoveClipPath();
}

}  // namespace

int KWE_WritePathFigures(CPDF_PathObject* object, const KWE_FigureList& figures) {
  const int total = KWE_CountPoints(figures);
  if (total == 0) return 0;
  CQZ_VectorPath* path = object->path.GetWritablePath();
  if (!path || !KWE_WriteFigures(figures, path)) return 0;
  object->CalcBoundingBox();
  return total;
}

// Paths already in the object's clip stay, so a clip that still holds them would get them twice.
void KWE_RestoreClipPaths(CPDF_PageObject* object, const CPDF_PageObject& copy) {
  const CPDF_ClipPath& clip = copy.clip_path;
  for (int i = 0; i < clip.GetPathCount(); ++i)
    object->clip_path.AppendPath(clip.GetPath(i), clip.GetFillType(i), false);
}

void KWE_WriteClipFigures(CPDF_PageObject* object, KWE_FigureList* figures, bool single,
                          int index) {
  CPDF_ClipPath& clip = object->clip_path;
  const int count = clip.GetPathCount();
  if (single) {
    if (index < 0) return;
    if (index >= count) {
      for (const CKWE_EditableSubpath* figure : *figures) {
        if (figure->m_nTag == index && figure->GetCount() > 0) AppendNewClipPath(&clip, figure);
      }
    } else if (PointsTagged(*figures, index) == 0) {
      clip.DeletePath(index);
    } else {
      WriteClipPath(&clip, index, *figures, index);
    }
    FreeTagged(figures, index);
    ReleaseEmptyClip(object);
    return;
  }
  std::vector<int> emptied;
  for (int i = 0; i < count; ++i) {
    // A path whose write fails counts as emptied too: its figures stay in the list and come back
    // as new clip paths below.
    if (PointsTagged(*figures, i) > 0 && WriteClipPath(&clip, i, *figures, i))
      FreeTagged(figures, i);
    else
      emptied.push_back(i);
  }
  for (const CKWE_EditableSubpath* figure : *figures) {
    if (figure->GetCount() > 0) AppendNewClipPath(&clip, figure);
  }
  KWE_FreeFigures(figures);
  int removed = 0;
  // Each deletion moves the later paths down by one: for emptied paths 1 and 3 the calls are
  // DeletePath(1) and DeletePath(2).
  for (int i : emptied) clip.DeletePath(i - removed++);
  ReleaseEmptyClip(object);
}
