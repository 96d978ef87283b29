// Sizes and pictures of owner-drawn menu items: the width and height each
// item records when the menu is built, what a measure request answers, the
// image a command gets, and which image list draws an item.
#pragma once

#include <cstdint>

// Identifiers of the item kinds as a menu reports them.
constexpr int32_t KWE_MENU_SEPARATOR_ID = 0;
constexpr int32_t KWE_MENU_POPUP_ID = -1;
// Height of a separator item, and of the other items before the image size
// is added.
constexpr int32_t KWE_MENU_SEPARATOR_HEIGHT = 10;
constexpr int32_t KWE_MENU_ITEM_HEIGHT = 2;
// Image shown for a checked item.
constexpr int32_t KWE_MENU_CHECK_IMAGE = 11;
// Default image size until an image list gives one.
constexpr int32_t KWE_MENU_DEFAULT_IMAGE_SIZE = 20;

struct KWE_MenuItemSize {
  int32_t width;
  int32_t height;
};

// The size an item records: the text width plus 10 (plus 25 more for a
// pop-up); separators record no width and the separator height.
KWE_MenuItemSize KWE_MenuRecordSize(int32_t id, int32_t text_width);

// The answer to a measure request: record width + 20 and the record height,
// plus the image size when an image list is set, else +40 wide and +20
// high; separators only get the 20.
KWE_MenuItemSize KWE_MeasureMenuRecord(int32_t id, KWE_MenuItemSize record, bool has_image,
                                       int32_t image_width, int32_t image_height);

// The image index of a command: the position of its last entry in the
// table, -1 when it is not there.
int32_t KWE_CommandImageIndex(const uint32_t* ids, int32_t count, uint32_t id);

// Which image list draws an item.
enum KWE_MenuImageList : int32_t {
  KWE_MENU_LIST_NONE = 0,
  KWE_MENU_LIST_NORMAL = 1,
  KWE_MENU_LIST_GRAYED = 2,
  KWE_MENU_LIST_SELECTED = 3,
};
struct KWE_MenuItemState {
  bool checked, grayed, selected;
  int32_t image_index;  // -1 none
};
struct KWE_MenuImageChoice {
  int32_t list;   // KWE_MenuImageList
  int32_t index;  // image in that list
};
// The grayed list for a grayed item (when set), else the selected list for a
// selected item (when set), else the normal list; a checked item shows the
// check image, any other its own image; no list or no image: none.
KWE_MenuImageChoice KWE_ChooseMenuImage(const KWE_MenuItemState& state, bool has_normal,
                                        bool has_grayed, bool has_selected);
