/*
 * Works out sizes and pictures of menu items from plain numbers, with no system calls. The size
 * recorded from the text width is later passed back in to be enlarged by the measure step; the
 * image lookup and the list choice stand apart from both.
 */
#include "editor/shell/bars/kwe_menu_layout.h"

namespace {
constexpr int32_t kTextPadding = 10;
constexpr int32_t kPopupArrowWidth = 25;
constexpr int32_t kMeasurePadding = 20;
constexpr int32_t kNoImageWidth = 40;
constexpr int32_t kNoImageHeight = 20;
}  // namespace

KWE_MenuItemSize KWE_MenuRecordSize(int32_t id, int32_t text_width) {
  if (id == KWE_MENU_SEPARATOR_ID) return {0, KWE_MENU_SEPARATOR_HEIGHT};
  int32_t width = text_width + kTextPadding;
  if (id == KWE_MENU_POPUP_ID) width += kPopupArrowWidth;
  return {width, KWE_MENU_ITEM_HEIGHT};
}

KWE_MenuItemSize KWE_MeasureMenuRecord(int32_t id, KWE_MenuItemSize record, bool has_image,
                                       int32_t image_width, int32_t image_height) {
  KWE_MenuItemSize size{record.width + kMeasurePadding, record.height};
  if (id == KWE_MENU_SEPARATOR_ID) return size;
  // A text 50 wide records {60, 2}; with a 16 x 16 image it measures {96, 18}, without one {100,
  // 22}.
  if (has_image) return {size.width + image_width, size.height + image_height};
  return {record.width + kNoImageWidth, record.height + kNoImageHeight};
}

int32_t KWE_CommandImageIndex(const uint32_t* ids, int32_t count, uint32_t id) {
  int32_t found = -1;
  for (int32_t j = 0; j < count; ++j)
    if (ids[j] == id) found = j;
  return found;
}

KWE_MenuImageChoice KWE_ChooseMenuImage(const KWE_MenuItemState& state, bool has_normal,
                                        bool has_grayed, bool has_selected) {
  int32_t index = state.checked ? KWE_MENU_CHECK_IMAGE : state.image_index;
  if (index < 0) return {KWE_MENU_LIST_NONE, -1};
  // Grayed is tested before selected, so an item that is both draws grayed; without a grayed list
  // it falls through to the selected list, then the normal one.
  if (state.grayed && has_grayed) return {KWE_MENU_LIST_GRAYED, index};
  if (state.selected && has_selected) return {KWE_MENU_LIST_SELECTED, index};
  if (has_normal) return {KWE_MENU_LIST_NORMAL, index};
  return {KWE_MENU_LIST_NONE, -1};
}
