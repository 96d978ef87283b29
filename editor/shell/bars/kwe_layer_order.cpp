/*
 * Plain integer rules behind the layer tabs: where a tab is inserted, which tab is current after
 * one goes, and which window identifier is next.
 */
#include "editor/shell/bars/kwe_layer_order.h"

#include <cstddef>

int32_t KWE_LayerInsertPosition(const std::vector<int32_t>& tab_ids, int32_t id,
                                int32_t ordered_names) {
  if (id < 0) return ordered_names;
  // Equal identifiers do not stop the scan: 5 among {5, 9} gives 1.
  for (std::size_t i = 0; i < tab_ids.size(); ++i)
    if (tab_ids[i] > id) return static_cast<int32_t>(i);
  return static_cast<int32_t>(tab_ids.size());
}

int32_t KWE_CurrentTabAfterHiding(int32_t deleted, int32_t current_after, int32_t remaining) {
  if (remaining <= 0 || current_after > 0) return current_after;
  return deleted > 0 ? deleted - 1 : 0;
}

bool CKWE_LayerWindowIds::Take(int32_t* id) {
  if (next_ > KWE_LAYER_LAST_WINDOW_ID) return false;
  *id = next_++;
  return true;
}
