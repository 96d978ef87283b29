// A tree control of the editor worked from the driver's process: item
// texts and rectangles are read through a buffer in the editor's memory.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "kwe_driver.h"

namespace e2e {

// The first visible descendant window of the class.
HWND FindVisibleChild(HWND parent, const WString& windowClass);

class RemoteTree {
 public:
  struct Entry {
    HTREEITEM item;
    int depth;
    WString title;
  };
  explicit RemoteTree(HWND tree);
  ~RemoteTree();
  RemoteTree(const RemoteTree&) = delete;
  RemoteTree& operator=(const RemoteTree&) = delete;

  WString Text(HTREEITEM item);
  // The item's image: 2 a bookmark, 3 the current one (1 and 4 marked for
  // moving); -1 when it cannot be read.
  int Image(HTREEITEM item);
  // The first item of the title among those shown (under open items),
  // nothing expanded on the way; null when none.
  HTREEITEM FindShown(const WString& title);
  // Every item, depth first, each expanded first so that its children load.
  std::vector<Entry> ExpandAll();
  // The first item of the title, depth first; null when none.
  HTREEITEM Find(const WString& title);
  // The client rectangle of the item's title, scrolled into view.
  bool TitleRect(HTREEITEM item, RECT* rect);
  // A press and release on the item's title.
  bool Click(HTREEITEM item);
  // The real pointer put at the client point, then the message sent there.
  void MouseAt(UINT message, WPARAM keys, POINT point);

 private:
  HWND tree_;
  HANDLE process_ = nullptr;
  void* buffer_ = nullptr;
};

}  // namespace e2e
