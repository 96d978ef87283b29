/*
 * Works out the lengths of a dock row's bars as plain numbers, without touching windows. The
 * caller copies lengths and minimums into QZ_RowBar, lets these functions share a change or move
 * an edge, and writes the results back. Slack, the length above the minimum, limits what a bar
 * gives to a moved edge.
 */
#include "editor/shell/docking/qz_dockrow.h"

#include <cstdlib>

namespace {

int32_t Slack(const QZ_RowBar& bar) { return bar.length > bar.minLength ? bar.length - bar.minLength : 0; }

bool ClearJustShown(std::vector<QZ_RowBar>& bars) {
  bool any = false;
  for (QZ_RowBar& bar : bars) {
    any = any || bar.justShown;
    bar.justShown = false;
  }
  return any;
}

}  // namespace

int32_t QZ_ShareRowLength(std::vector<QZ_RowBar>& bars, int32_t extra) {
  if (bars.empty() || extra == 0) return extra;
  if (bars.size() == 1) {
    bars[0].justShown = false;
    bars[0].length += extra;
    return 0;
  }
  // With lengths 100, 50 and 80, only the second at its minimum, and extra -3, the first pass
  // gives 99, 50, 79 and the second 98, 50, 79.
  while (extra != 0) {
    bool changed = false;
    for (QZ_RowBar& bar : bars) {
      if (extra == 0) break;
      if (bar.justShown || (extra < 0 && bar.length <= bar.minLength)) continue;
      int32_t step = extra > 0 ? 1 : -1;
      bar.length += step;
      extra -= step;
      changed = true;
    }
    if (!changed || extra == 0) {
      // A pass that moved nothing frees the just-shown bars for the next one.
      bool released = ClearJustShown(bars);
      if (!changed && !released) break;  // every bar is at its minimum
    }
  }
  return extra;
}

void QZ_RowTrackBounds(const std::vector<QZ_RowBar>& bars, int32_t ownIndex, bool trailing,
                       int32_t pos, int32_t* minPos, int32_t* maxPos) {
  int32_t edge = trailing ? ownIndex + 1 : ownIndex;
  *minPos = pos;
  *maxPos = pos;
  for (int32_t i = 0; i < static_cast<int32_t>(bars.size()); ++i) {
    if (i < edge) {
      *minPos -= Slack(bars[static_cast<size_t>(i)]);
    } else {
      *maxPos += Slack(bars[static_cast<size_t>(i)]);
    }
  }
}

void QZ_MoveRowEdge(std::vector<QZ_RowBar>& bars, int32_t ownIndex, bool trailing, int32_t delta) {
  const int32_t count = static_cast<int32_t>(bars.size());
  if (delta == 0 || ownIndex < 0 || ownIndex >= count) return;
  int32_t grower = ownIndex;
  if (delta > 0 && !trailing) grower = ownIndex - 1;
  if (delta < 0 && trailing) grower = ownIndex + 1;
  if (grower < 0 || grower >= count) return;
  bool downwards = (grower == ownIndex) != trailing;
  int32_t wanted = std::abs(delta);
  int32_t taken = 0;
  // With slacks 10 and 50 beyond the edge and delta 30, the nearest bar gives 10, the next 20, and
  // the grower gains 30.
  for (int32_t i = downwards ? grower - 1 : grower + 1; i >= 0 && i < count && taken < wanted;
       i += downwards ? -1 : 1) {
    QZ_RowBar& giver = bars[static_cast<size_t>(i)];
    int32_t give = Slack(giver);
    if (give > wanted - taken) give = wanted - taken;
    giver.length -= give;
    taken += give;
  }
  bars[static_cast<size_t>(grower)].length += taken;
}
