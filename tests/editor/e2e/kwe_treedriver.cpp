/*
 * Drives a tree control that belongs to another process. Tree messages that carry a pointer have
 * it followed by the process that owns the window, so the constructor opens that process and
 * commits one buffer inside it. Text, Image and TitleRect write a request there, send the message
 * and read the answer back; they share the buffer, so each call overwrites what the one before
 * left. The walks over items pass only handles and need no buffer for that. Click asks TitleRect
 * for a place, then sends its press and release through MouseAt.
 */
#include "kwe_treedriver.h"

#include <cstring>

namespace e2e {

namespace {

constexpr int kTextChars = 1024;
// Must hold a TVITEMW followed by kTextChars wide characters: 2048 bytes of text plus a struct
// well under 100 bytes.
constexpr size_t kBufferBytes = 4096;
constexpr int kMaxItems = 2000;  // enough for any fixture's outline
constexpr int kMaxDepth = 32;

struct ClassSearch {
  const WString* windowClass;
  HWND found;
};

BOOL CALLBACK FindClass(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ClassSearch*>(param);
  WCHAR name[64] = {};
  ::GetClassNameW(window, name, 64);
  // IsWindowVisible also fails for a window whose parent is hidden, so controls on a hidden panel
  // are passed over.
  if (FromW(name) == *search->windowClass && ::IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindVisibleChild(HWND parent, const WString& windowClass) {
  ClassSearch search = {&windowClass, nullptr};
  // With a null parent EnumChildWindows would list the desktop's top-level windows instead, hence
  // the check.
  if (parent) ::EnumChildWindows(parent, FindClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RemoteTree::RemoteTree(HWND tree) : tree_(tree) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(tree, &pid);
  process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_)
    buffer_ = ::VirtualAllocEx(process_, nullptr, kBufferBytes, MEM_COMMIT, PAGE_READWRITE);
}

RemoteTree::~RemoteTree() {
  // MEM_RELEASE requires a size of 0, and the handle must still be open here, so it is closed
  // afterwards.
  if (buffer_) ::VirtualFreeEx(process_, buffer_, 0, MEM_RELEASE);
  if (process_) ::CloseHandle(process_);
}

WString RemoteTree::Text(HTREEITEM item) {
  if (!buffer_) return WString();
  // The text goes right behind the struct. pszText has to be an address in the tree's process,
  // never one of ours.
  auto* remoteText = static_cast<char*>(buffer_) + sizeof(TVITEMW);
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = reinterpret_cast<WCHAR*>(remoteText);
  tv.cchTextMax = kTextChars;
  SIZE_T done = 0;
  ::WriteProcessMemory(process_, buffer_, &tv, sizeof(tv), &done);
  if (!::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer_))) return WString();
  // One element more than is read, so the string ends even when the remote text fills all 1024.
  WCHAR text[kTextChars + 1] = {};
  ::ReadProcessMemory(process_, remoteText, text, kTextChars * sizeof(WCHAR), &done);
  text[kTextChars] = 0;
  return FromW(text);
}

int RemoteTree::Image(HTREEITEM item) {
  if (!buffer_) return -1;
  TVITEMW tv = {};
  tv.mask = TVIF_IMAGE;
  tv.hItem = item;
  SIZE_T done = 0;
  ::WriteProcessMemory(process_, buffer_, &tv, sizeof(tv), &done);
  if (!::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer_))) return -1;
  ::ReadProcessMemory(process_, buffer_, &tv, sizeof(tv), &done);
  return tv.iImage;
}

HTREEITEM RemoteTree::FindShown(const WString& title) {
  auto next = [&](HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  };
  int count = 0;
  for (HTREEITEM item = next(nullptr, TVGN_ROOT); item && count < kMaxItems;
       item = next(item, TVGN_NEXTVISIBLE), ++count) {
    if (Text(item) == title) return item;
  }
  return nullptr;
}

std::vector<RemoteTree::Entry> RemoteTree::ExpandAll() {
  std::vector<Entry> entries;
  struct Pending {
    HTREEITEM item;
    int depth;
  };
  std::vector<Pending> stack;
  auto next = [&](HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  };
  HTREEITEM root = next(nullptr, TVGN_ROOT);
  if (root) stack.push_back({root, 0});
  while (!stack.empty() && entries.size() < static_cast<size_t>(kMaxItems)) {
    Pending at = stack.back();
    stack.pop_back();
    entries.push_back({at.item, at.depth, Text(at.item)});
    // The sibling is pushed before the child, so the child is popped first. For A with child B and
    // sibling C the order is A, B, C.
    if (HTREEITEM sibling = next(at.item, TVGN_NEXT)) stack.push_back({sibling, at.depth});
    if (at.depth >= kMaxDepth) continue;
    ::SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(at.item));
    // Asked only after the expand message, since children may not exist before it.
    if (HTREEITEM child = next(at.item, TVGN_CHILD)) stack.push_back({child, at.depth + 1});
  }
  return entries;
}

// Expands the whole tree even when the first item matches; FindShown leaves it as it is.
HTREEITEM RemoteTree::Find(const WString& title) {
  for (const Entry& entry : ExpandAll()) {
    if (entry.title == title) return entry.item;
  }
  return nullptr;
}

bool RemoteTree::TitleRect(HTREEITEM item, RECT* rect) {
  if (!buffer_ || !item) return false;
  SIZE_T done = 0;
  ::SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  // The message takes the item in the rectangle's first bytes.
  RECT request = {};
  std::memcpy(&request, &item, sizeof(item));
  ::WriteProcessMemory(process_, buffer_, &request, sizeof(request), &done);
  // TRUE asks for the rectangle of the text alone, not the full row.
  if (!::SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(buffer_)))
    return false;
  return ::ReadProcessMemory(process_, buffer_, rect, sizeof(*rect), &done) != 0;
}

bool RemoteTree::Click(HTREEITEM item) {
  RECT rect = {};
  if (!TitleRect(item, &rect)) return false;
  POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  MouseAt(WM_LBUTTONDOWN, MK_LBUTTON, point);
  MouseAt(WM_LBUTTONUP, 0, point);
  return true;
}

// The tree follows the real pointer while the button is down: one elsewhere
// would make a click the start of a drag, or a drag go elsewhere.
void RemoteTree::MouseAt(UINT message, WPARAM keys, POINT point) {
  // SetCursorPos wants screen coordinates while the message keeps client ones, so a copy is
  // converted.
  POINT screen = point;
  ::ClientToScreen(tree_, &screen);
  ::SetCursorPos(screen.x, screen.y);
  ::SendMessageW(tree_, message, keys, MAKELPARAM(point.x, point.y));
}

}  // namespace e2e
