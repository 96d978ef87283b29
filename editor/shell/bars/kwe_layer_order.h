// The order of the property window's layer tabs: tabs stay sorted by the
// string identifier their layer was added with, which tab is current after
// one is hidden, and the identifiers of the layer windows.
#pragma once

#include <cstdint>
#include <vector>

// Child-window identifiers of layer windows, given out once each per run.
constexpr int32_t KWE_LAYER_FIRST_WINDOW_ID = 8900;
constexpr int32_t KWE_LAYER_LAST_WINDOW_ID = 8999;

// Where a layer's tab belongs: before the first tab whose identifier is
// greater, else after the last. A layer without an identifier (-1) goes to
// the number of names in the order map.
int32_t KWE_LayerInsertPosition(const std::vector<int32_t>& tab_ids, int32_t id,
                                int32_t ordered_names);

// The current tab after the tab at deleted was removed, given the tab
// control's current tab afterwards and the tabs left: with no tab or the
// first tab current, the tab before the deleted one (the first when the
// first was deleted); otherwise the current tab stays.
int32_t KWE_CurrentTabAfterHiding(int32_t deleted, int32_t current_after, int32_t remaining);

// Gives each layer window its identifier; false once the range is used up.
class CKWE_LayerWindowIds {
 public:
  bool Take(int32_t* id);
  int32_t Next() const { return next_; }

 private:
  int32_t next_ = KWE_LAYER_FIRST_WINDOW_ID;
};
