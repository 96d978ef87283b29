/*
 * Checks the figure editor and the way figures travel between it and a page object. The editor
 * tests draw, delete, close, split, cut and paste figures, and look at the list, the current
 * figure and the undo stack after each step. The loading test turns a vector path into figures,
 * and the write-back tests put figures into the path or the clip paths of an object. A figure's
 * tag ties it to a clip path, so it has to survive the edits in between.
 */
#include "editor/pathshade/ckwe_figureeditor.h"

#include <gtest/gtest.h>

#include <memory>

#include "editor/pathshade/kwe_pathwriteback.h"
#include "figure_test_support.h"
#include "pdf/page/cpdf_pageobject.h"

using namespace pathshade_test;  // the tables' point types and helpers

namespace {

// Four points are enough, since the close flag on the last one stands for the fourth side. The
// figure is allocated here and belongs to whoever receives it.
CKWE_EditableSubpath* Square(float x) {
  return Figure({{M, x, 0}, {L, x + 10, 0}, {L, x + 10, 10}, {LC, x, 10}});
}

// The snapshot comes before the figure is added, so that undo has the earlier list to return to.
// The editor takes over the figure; the tests do not free it.
void Draw(CKWE_FigureEditor& editor, CKWE_EditableSubpath* figure) {
  editor.TakeSnapshot();
  editor.AddDrawnFigure(figure);
}

TEST(FigureEditor, UndoRemovesADrawnFigureAndRedoBringsItBackSelected) {
  CKWE_FigureEditor editor;
  Draw(editor, Square(0));
  ASSERT_EQ(editor.Figures().size(), 1u);
  editor.Undo();
  EXPECT_TRUE(editor.Figures().empty());
  EXPECT_EQ(editor.GetCurrent(), nullptr);
  EXPECT_TRUE(editor.CanRedo());
  editor.Redo();
  ASSERT_EQ(editor.Figures().size(), 1u);
  EXPECT_EQ(editor.Figures()[0]->m_bSelected, 1);
  // The pointer is fetched from the list again after redo instead of being kept from before the
  // undo.
  EXPECT_EQ(editor.GetCurrent(), editor.Figures()[0]);
}

TEST(FigureEditor, ANewStepDropsTheUndoneOnes) {
  CKWE_FigureEditor editor;
  Draw(editor, Square(0));
  Draw(editor, Square(20));
  Draw(editor, Square(40));
  editor.Undo();
  editor.Undo();
  Draw(editor, Square(60));
  // Two undos leave the square at 0, and the new square adds one step: two records, not four. One
  // more undo then leaves the square at 0 alone.
  EXPECT_EQ(editor.UndoStack().GetCount(), 2);
  EXPECT_FALSE(editor.CanRedo());
  editor.Undo();
  ASSERT_EQ(editor.Figures().size(), 1u);
  EXPECT_EQ(editor.Figures()[0]->GetPoint(0)->x, 0);
}

TEST(FigureEditor, RecordSizeCountsTheListAfterTheStep) {
  CKWE_FigureEditor editor;
  Draw(editor, Square(0));
  // The list was empty before drawing, so a size of four points at 24 each can only come from the
  // list after the step.
  EXPECT_EQ(editor.UndoStack().GetAt(0)->GetSize(), 4u * 24);
  // A deletion's record holds the list from just before the removal.
  editor.DeleteCurrent();
  EXPECT_EQ(editor.UndoStack().GetAt(1)->GetSize(), 4u * 24);
  EXPECT_TRUE(editor.Figures().empty());
  CKWE_PathUndoItem empty(KWE_FigureList{}, &editor);
  EXPECT_EQ(empty.GetSize(), 0u);
}

TEST(FigureEditor, ClosingIsAnUndoableChange) {
  CKWE_FigureEditor editor;
  Draw(editor, Figure({{M, 0, 0}, {L, 10, 0}, {L, 10, 10}}));
  editor.UndoStack().Clear();  // as if the figure had been loaded
  ASSERT_FALSE(editor.HasChanges());
  // Closing acts on the current figure, so one is selected first.
  editor.SelectFigure(editor.Figures()[0]);
  EXPECT_TRUE(editor.CloseCurrent());
  EXPECT_TRUE(editor.HasChanges());
  EXPECT_TRUE(editor.Figures()[0]->IsClosed());
  editor.Undo();
  EXPECT_FALSE(editor.Figures()[0]->IsClosed());
  // Undoing the single step returns the editor to the state it counts as unchanged.
  EXPECT_FALSE(editor.HasChanges());
}

TEST(FigureEditor, SplitKeepsTheTagAndTheOnlySegmentRemovesTheFigure) {
  CKWE_FigureEditor editor;
  Draw(editor, Figure({{M, 0, 0}, {L, 1, 0}, {L, 2, 0}, {L, 3, 0}}));
  editor.Figures()[0]->m_nTag = 4;
  // Segment 2 runs from (1, 0) to (2, 0). The listed figure keeps the two points before it, and
  // the two after it become a second figure that must carry the same tag to be written back to the
  // same clip path.
  editor.DeleteSegment(KWE_SEGMENT_LINE, 2);
  ASSERT_EQ(editor.Figures().size(), 2u);
  EXPECT_EQ(editor.Figures()[1]->m_nTag, 4);
  EXPECT_EQ(Dump(Points(*editor.Figures()[1])), Dump({{M, 2, 0}, {L, 3, 0}}));
  editor.SelectFigure(editor.Figures()[0]);
  // Only the segment from (0, 0) to (1, 0) is left here, so the figure itself goes and nothing
  // stays current.
  editor.DeleteSegment(KWE_SEGMENT_LINE, 1);
  EXPECT_EQ(editor.Figures().size(), 1u);
  EXPECT_EQ(editor.GetCurrent(), nullptr);
}

TEST(FigureEditor, CutAndPasteGiveTheFigureBackInPlace) {
  CKWE_FigureEditor editor;
  Draw(editor, Square(5));
  EXPECT_TRUE(editor.Cut());
  EXPECT_TRUE(editor.Figures().empty());
  EXPECT_TRUE(editor.Paste());
  // The second paste shows that the first one does not use up what was cut. Both land on the
  // original coordinates, and the latest is current.
  EXPECT_TRUE(editor.Paste());
  ASSERT_EQ(editor.Figures().size(), 2u);
  EXPECT_EQ(Dump(Points(*editor.Figures()[1])), Dump(Points(*editor.Figures()[0])));
  EXPECT_EQ(editor.GetCurrent(), editor.Figures()[1]);
}

TEST(FigureEditor, TagsOfNewFiguresFollowTheEditedClip) {
  CKWE_FigureEditor editor;
  // The arguments are the clip index and the number of clip paths. With -1 every clip is edited,
  // so a new figure gets the next free number, 2 and then 3; with a single clip chosen, each new
  // figure belongs to that one.
  editor.SetClipPathIndex(-1, 2);
  EXPECT_EQ(editor.TakeTag(), 2);
  EXPECT_EQ(editor.TakeTag(), 3);
  editor.SetClipPathIndex(1, 2);
  EXPECT_EQ(editor.TakeTag(), 1);
  EXPECT_EQ(editor.TakeTag(), 1);
  editor.SetClipPathIndex(-3, 2);  // other negative indexes change nothing
  EXPECT_TRUE(editor.IsSingleClip());
}

// Loading keeps well-formed paths as they are and mends the rest.
TEST(FigureList, LoadMendsBrokenPaths) {
  struct Case {
    const char* what;
    // These points are written x, y, flag, while the point tables elsewhere put the type first.
    std::vector<QZ_PathPoint> path;
    // In the dumped text 6 is a move, 2 a line and 4 a bezier point, and the close flag adds 1, so
    // 3(5,5) is a line point that closes its figure.
    std::vector<std::string> figures;
  };
  // Each resulting figure must start with a move and hold beziers in threes. In the last case five
  // bezier points leave two over: they become line points, and the closing one goes from type 5 to
  // 3.
  const Case cases[] = {
      {"a well-formed path stays as it is",
       {{0, 0, M}, {5, 0, L}, {5, 5, LC}, {9, 9, M}, {1, 1, B}, {2, 2, B}, {3, 3, B}},
       {"6(0,0) 2(5,0) 3(5,5) ", "6(9,9) 4(1,1) 4(2,2) 4(3,3) "}},
      {"points before the first move start a figure",
       {{1, 1, L}, {2, 2, L}, {4, 4, M}, {5, 5, L}},
       {"6(1,1) 2(2,2) ", "6(4,4) 2(5,5) "}},
      {"a close in the middle ends the figure; drawing goes on from its start",
       {{0, 0, M}, {5, 0, LC}, {5, 5, L}},
       {"6(0,0) 3(5,0) ", "6(0,0) 2(5,5) "}},
      {"a broken bezier triple ends with straight points",
       {{0, 0, M}, {1, 1, B}, {2, 2, B}, {3, 3, B}, {4, 4, B}, {5, 5, B | QZ_PT_CLOSEFIGURE}},
       {"6(0,0) 4(1,1) 4(2,2) 4(3,3) 2(4,4) 3(5,5) "}},
  };
  for (const Case& c : cases) {
    CQZ_VectorPath path;
    path.SetPointCount(int(c.path.size()));
    for (size_t i = 0; i < c.path.size(); ++i)
      path.SetPoint(int(i), c.path[i].x, c.path[i].y, c.path[i].flag);
    KWE_FigureList figures;
    KWE_LoadFigures(path, 7, &figures);
    std::vector<std::string> got;
    for (const CKWE_EditableSubpath* f : figures) {
      got.push_back(Dump(Points(*f)));
      EXPECT_EQ(f->m_nTag, 7);
    }
    EXPECT_EQ(got, c.figures) << c.what;
    // The loaded figures belong to the caller, and the list holds plain pointers that do not free
    // them.
    KWE_FreeFigures(&figures);
  }
}

// The figure is destroyed on return, so the path has to hold its own copy of the points.
CPDF_Path PathOf(std::initializer_list<P> points) {
  CPDF_Path path;
  std::unique_ptr<CKWE_EditableSubpath> figure(Figure(points));
  KWE_WriteFigures(KWE_FigureList{figure.get()}, path.GetWritablePath());
  return path;
}

TEST(WriteBack, PathTakesTheFiguresInOrder) {
  CPDF_PathObject object;
  object.matrix.Set(1, 0, 0, 1, 100, 0);
  KWE_FigureList figures{Square(0), Figure({{M, 50, 50}, {L, 60, 50}})};
  EXPECT_EQ(KWE_WritePathFigures(&object, figures), 6);
  EXPECT_EQ(object.path.GetPath()->GetPointCount(), 6);
  EXPECT_EQ(object.path.GetPath()->GetPoints()[4].flag, M);
  // The figures reach x = 60 and the matrix moves them by 100, which gives 160.
  EXPECT_NEAR(object.bbox.right, 160, 1);  // the box follows the matrix
  // An empty list is reported as 0 and leaves the earlier six points, so a caller has to handle
  // the removal of the whole path itself.
  EXPECT_EQ(KWE_WritePathFigures(&object, KWE_FigureList{}), 0);
  EXPECT_EQ(object.path.GetPath()->GetPointCount(), 6);  // nothing written
  KWE_FreeFigures(&figures);
}

TEST(WriteBack, SingleClipWithEveryFigureDeletedRemovesTheClip) {
  CPDF_PathObject object;
  object.clip_path.AppendPath(PathOf({{M, 0, 0}, {L, 10, 0}, {LC, 10, 10}}), PDF_FILL_WINDING, false);
  KWE_FigureList figures;
  // The flag selects single-clip editing and the last argument names the clip. No figures for it
  // means no clip path, not an empty one.
  KWE_WriteClipFigures(&object, &figures, true, 0);
  EXPECT_TRUE(object.clip_path.IsNull());
}

TEST(WriteBack, EveryClipDropsEmptiedPathsAndAddsNewFiguresWithTheWindingRule) {
  CPDF_PathObject object;
  object.clip_path.AppendPath(PathOf({{M, 0, 0}, {L, 10, 0}, {LC, 10, 10}}), PDF_FILL_ALTERNATE, false);
  object.clip_path.AppendPath(PathOf({{M, 5, 5}, {L, 8, 5}, {LC, 8, 8}}), PDF_FILL_ALTERNATE, false);
  KWE_FigureList figures{Figure({{M, 1, 1}, {L, 9, 1}, {LC, 9, 9}}),
                         Figure({{M, 20, 20}, {L, 30, 20}, {LC, 30, 30}})};
  // Tags are matched to clip indexes. Tag 0 rewrites path 0 and keeps its fill rule; no figure has
  // tag 1, so that path is dropped; tag 2 is past the two existing paths and is appended, ending
  // up at index 1 after the removal.
  figures[0]->m_nTag = 0;  // clip path 1 lost all its figures
  figures[1]->m_nTag = 2;  // drawn while every clip path was edited
  KWE_WriteClipFigures(&object, &figures, false, -1);
  // The call empties the list, so unlike the path test above there is nothing left to free.
  EXPECT_TRUE(figures.empty());
  ASSERT_EQ(object.clip_path.GetPathCount(), 2);
  EXPECT_EQ(object.clip_path.GetPath(0).GetPath()->GetPoints()[0].x, 1);
  EXPECT_EQ(object.clip_path.GetFillType(0), PDF_FILL_ALTERNATE);
  EXPECT_EQ(object.clip_path.GetPath(1).GetPath()->GetPoints()[0].x, 20);
  EXPECT_EQ(object.clip_path.GetFillType(1), PDF_FILL_WINDING);
}

TEST(WriteBack, RestoreAppendsTheDetachedClipPathsBack) {
  CPDF_PathObject original;
  original.clip_path.AppendPath(PathOf({{M, 0, 0}, {L, 10, 0}, {LC, 10, 10}}), PDF_FILL_ALTERNATE, false);
  // The clone is made before the clip path is deleted, and it must still hold that path afterwards
  // for the restore to have a source.
  std::unique_ptr<CPDF_PageObject> copy(original.Clone());
  original.clip_path.DeletePath(0);
  KWE_RestoreClipPaths(&original, *copy);
  ASSERT_EQ(original.clip_path.GetPathCount(), 1);
  EXPECT_EQ(original.clip_path.GetFillType(0), PDF_FILL_ALTERNATE);
}

}  // namespace
