// Every item of the program's menus (128 without a document, 129 with
// one) and of every toolbar it carries reaches a command handler and an
// update handler in the real command maps of the child frame, the view,
// the document shell, the main frame and the application.
#include <set>
#include <string>
#include <vector>

#include "classlib/message_map.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/frame/win/ckwemfcdoc.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "support/win_gtest.h"

namespace {

// The maps are protected statics of each class; a subclass reads them.
struct ChildFrameMap : CChildFrame {
  // No object of these five structs is ever made. They exist for Get alone, which returns the
  // class's own map, from which MapHandles can reach the maps of its bases.
  static const MessageMap* Get() { return GetThisMessageMap(); }
};
struct ViewMap : CKWEMFCView {
  static const MessageMap* Get() { return GetThisMessageMap(); }
};
struct DocumentMap : CKWEMFCDoc {
  static const MessageMap* Get() { return GetThisMessageMap(); }
};
struct MainFrameMap : CMainFrame {
  static const MessageMap* Get() { return GetThisMessageMap(); }
};
struct AppMap : CKWE_App {
  static const MessageMap* Get() { return GetThisMessageMap(); }
};

// Searches the class's own entries first and then each base map in turn, so a command handled by a
// base class counts too. A null map, or one without pfnGetBaseMap, ends the walk with false.
bool MapHandles(const MessageMap* map, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    // An entry with a null thunk ends the table; without it the loop would run past the array.
    for (const MessageMapEntry* e = map->entries; e->thunk; ++e) {
      // Both ends of the id range are included: firstId 10 with lastId 12 takes 10, 11 and 12. The
      // code keeps command entries apart from update entries for the same id.
      if (e->message == WM_COMMAND && e->code == code && id >= e->firstId && id <= e->lastId)
        return true;
    }
  }
  return false;
}

bool Handled(UINT code, UINT id) {
  for (const MessageMap* map : {ChildFrameMap::Get(), ViewMap::Get(), DocumentMap::Get(),
                                MainFrameMap::Get(), AppMap::Get()}) {
    if (MapHandles(map, code, id)) return true;
  }
  return false;
}

void CollectMenu(HMENU menu, const std::string& where,
                 std::vector<std::pair<UINT, std::string>>* ids) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // An item that opens a submenu has no command of its own, so only the items below it are
    // collected. The path grows by position, as in "menu 128/0/2".
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      CollectMenu(sub, where + "/" + std::to_string(i), ids);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    // A separator has the id 0, and GetMenuItemID gives -1 where there is no command id.
    if (id != 0 && id != static_cast<UINT>(-1)) ids->push_back({id, where});
  }
}

// EnumResourceNamesW calls this once for each resource of the type. Returning TRUE keeps the
// enumeration going, even after a resource that could not be read.
BOOL CALLBACK CollectToolBar(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  auto* ids = reinterpret_cast<std::vector<std::pair<UINT, std::string>>*>(param);
  HRSRC found = ::FindResourceW(module, name, type);
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  const auto* words = static_cast<const WORD*>(loaded ? ::LockResource(loaded) : nullptr);
  const DWORD size = found ? ::SizeofResource(module, found) : 0;
  if (!words || size < 8) return TRUE;
  // Version, button width, height, count, then the ids (0 for a separator).
  const std::string where = "toolbar " + std::to_string(reinterpret_cast<UINT_PTR>(name));
  // Word 4 + i starts at byte 8 + 2i, so the loop stops at the stated count or at the resource's
  // end, whichever comes first. With 12 bytes only i = 0 and 1 are read.
  for (WORD i = 0; i < words[3] && 8u + 2u * i < size; ++i) {
    if (words[4 + i]) ids->push_back({words[4 + i], where});
  }
  return TRUE;
}

TEST(CommandWalk, EveryMenuAndToolbarItemHasACommandAndAnUpdateHandler) {
  HMODULE self = ::GetModuleHandleW(nullptr);
  std::vector<std::pair<UINT, std::string>> ids;
  for (UINT menuId : {IDR_MAINFRAME, IDR_KWETYPE}) {
    HMENU menu = ::LoadMenuW(self, MAKEINTRESOURCEW(menuId));
    ASSERT_NE(menu, nullptr) << menuId;
    CollectMenu(menu, "menu " + std::to_string(menuId), &ids);
    ::DestroyMenu(menu);
  }
  const size_t menuItems = ids.size();
  // Without these lower bounds the test would pass on empty menus, having checked nothing.
  EXPECT_GT(menuItems, 90u);
  ::EnumResourceNamesW(self, MAKEINTRESOURCEW(241), &CollectToolBar,
                       reinterpret_cast<LONG_PTR>(&ids));
  EXPECT_GT(ids.size(), menuItems + 50);  // the toolbars
  std::set<UINT> seen;
  for (const auto& [id, where] : ids) {
    // An id found in several places is checked once and reported with the place where it was first
    // collected.
    if (!seen.insert(id).second) continue;
    EXPECT_TRUE(Handled(CN_COMMAND, id)) << "no command handler: " << id << " in " << where;
    EXPECT_TRUE(Handled(classlib_detail::kUpdateCode, id))
        << "no update handler: " << id << " in " << where;
  }
}

}  // namespace
