// The page editor's object editing on a page of 200,000 small squares:
// Select All, an arrow key (the selection's copies, the move and its undo
// record), Undo of that move, and a rubber band over the whole page, each
// through the functions the editor calls for them.
#include <benchmark/benchmark.h>

#include <vector>

#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_hittest.h"
#include "editor/shell/document/ckwe_undomanager.h"
#include "tests/editor/objedit/objedit_fixture.h"

namespace {

constexpr int kObjects = 200000;
constexpr int kPerRow = 400;  // squares of 1 point, 2 points apart

struct LargePage {
  LargePage() {
    for (int i = 0; i < kObjects; ++i) {
      const float x = 2.0f * float(i % kPerRow), y = 2.0f * float(i / kPerRow);
      owner.Add(objedit_test::MakeRect(x, y, x + 1, y + 1));
    }
    selection.SetOwner(&owner);
  }
  // What an arrow key records: copies before, the move, copies after.
  void ArrowKey(CKWE_UndoManager& undo) {
    std::vector<int> positions = selection.GetPositions();
    std::vector<CPDF_PageObject*> before, after;
    for (int i = 0; i < selection.GetCount(); ++i)
      before.push_back(selection.GetItem(i)->m_pObject->Clone());
    selection.Move(1, 0, KWE_CLIP_TRANSFORM, 0);
    for (KWE_POSITION node : KWE_GetListNodesAt(owner.holder, positions))
      after.push_back(CPDF_PageObjectHolder::GetObjectAt(node)->Clone());
    undo.Push(new CKWE_ObjectUndo(KWE_UNDO_MODIFY, true, positions, positions, std::move(before),
                                  std::move(after), &owner.holder, &selection));
  }
  objedit_test::FakeOwner owner;
  CKWE_Selection selection;
};

LargePage& Page() {
  static LargePage page;
  return page;
}

void BM_SelectAll(benchmark::State& state) {
  for (auto _ : state) {
    Page().selection.SelectAll(KWE_SELECT_ALL);
    benchmark::DoNotOptimize(Page().selection.GetCount());
  }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_ArrowKeyOnAll(benchmark::State& state) {
  Page().selection.SelectAll(KWE_SELECT_ALL);
  for (auto _ : state) {
    CKWE_UndoManager undo;
    Page().ArrowKey(undo);
  }
}
BENCHMARK(BM_ArrowKeyOnAll)->Unit(benchmark::kMillisecond);

void BM_UndoOfTheMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CKWE_UndoManager undo;
    Page().selection.SelectAll(KWE_SELECT_ALL);
    Page().ArrowKey(undo);
    Page().selection.Clear(false, true);
    state.ResumeTiming();
    undo.Undo();
  }
}
BENCHMARK(BM_UndoOfTheMove)->Unit(benchmark::kMillisecond);

void BM_RubberBandOverThePage(benchmark::State& state) {
  const CQZ_RectI band{-10, -10, 2 * kPerRow + 10, int(objedit_test::kPageHeight) + 10};
  for (auto _ : state) {
    const std::vector<int> found = KWE_CollectObjectsInRect(Page().owner.holder, Page().owner.view,
                                                            band, KWE_SELECT_ALL);
    Page().selection.SelectPositions(found, false);
    benchmark::DoNotOptimize(Page().selection.GetCount());
  }
}
BENCHMARK(BM_RubberBandOverThePage)->Unit(benchmark::kMillisecond);

}  // namespace
