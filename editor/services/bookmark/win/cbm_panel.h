// The bookmark panel module: the one panel object, the view of each open
// document, and the window that shows a document's outline as a tree.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "classlib/cwnd.h"
#include "editor/services/bookmark/win/iqz_panel.h"

class CBMDocView;
class CBMTreeView;
class CPDF_Dictionary;

// Command ids of the module.
enum {
  BM_CMD_CUT = 19650,
  BM_CMD_PASTE_AFTER = 19651,
  BM_CMD_PASTE_UNDER = 19652,
  BM_CMD_SET_DEST = 19653,
  BM_CMD_PROPERTIES = 19654,
  BM_CMD_PROPERTIES_CHANGED = 19655,
  BM_CMD_RENAME = 19656,
  BM_CMD_RENAMED = 19657,
  BM_CMD_GOTO = 19658,
  BM_CMD_DELETE = 19659,
  BM_CMD_USE_AS_DEFAULT = 19660,
  BM_CMD_ADD = 19662,
};

// Window ids and timers of the module.
enum {
  BM_ID_TREEVIEW = 19500,
  BM_ID_TREECTRL = 19501,
  BM_TIMER_CLICK = 19910,        // a press on the selected item may still become a click
  BM_TIMER_DRAG_EXPAND = 19911,  // expand the collapsed item under the pointer while dragging
};
constexpr UINT BM_CLICK_MS = 300;
constexpr UINT BM_DRAG_EXPAND_MS = 750;

class CKWE_WinModuleResources;

// A provider of the module's resource table for one use (null when memory
// runs out); the caller releases it.
CKWE_WinModuleResources* BM_CreateResources();
// A module text through the host's string service; empty without a host.
CQZ_String8 BM_LoadText(IQZ_PanelToolMgr* manager, int id);
CQZ_String16 BM_LoadTextW(IQZ_PanelToolMgr* manager, int id);

class CBMPanel : public IQZ_Panel {
 public:
  CBMPanel() = default;
  ~CBMPanel() override;

  int SetManager(IQZ_PanelToolMgr* manager) override;
  int ReleaseResources() override { return 1; }
  CQZ_String8 GetName() override { return CQZ_String8("Bookmarks"); }
  CQZ_String8 GetTitle() override;
  CQZ_String8 GetDescription() override;
  IQZ_PanelView* CreateDocView(CPDF_Document* doc, HWND parent) override;
  IQZ_PanelView* FindDocView(CPDF_Document* doc, HWND parent) override;
  void DestroyDocView(CPDF_Document* doc, HWND parent) override;
  void SetActiveDocView(CPDF_Document* doc, HWND parent) override;
  CPDF_Object* GetSelectedItem() override;

  IQZ_PanelToolMgr* GetManager() const { return manager_; }
  int IsUnicode() const { return unicode_; }
  int DestroyAllDocViews();
  CBMDocView* GetActiveDocView(CPDF_Document* doc);
  int ContainsItem(CPDF_Object* object);
  int OnCommand(CPDF_Document* doc, int id, CPDF_Object* object);
  int FindCommandId(const char* text);
  void AddCommand(const char* text, int id) { commands_[text] = id; }
  CQZ_String8 GetCommandText(int id);
  void SetModified(CPDF_Document* doc);
  bool IsEditable(CPDF_Document* doc) { return manager_ && manager_->IsDocumentEditable(doc); }
  // Moves the item in the document's outline and has every view but the
  // calling one reload.
  bool MoveOutlineItem(CPDF_Document* doc, CPDF_Dictionary* item, CPDF_Dictionary* newParent,
                       CPDF_Dictionary* after, CBMDocView* caller);
  void ReloadOthers(CBMDocView* except);
  void RefreshAll(CPDF_Object* object, CBMDocView* except);
  CQZ_String16 Text(int id);

 private:
  IQZ_PanelToolMgr* manager_ = nullptr;
  int unicode_ = 1;
  std::map<std::string, int> commands_;
  std::vector<CBMDocView*> views_;
  std::map<CPDF_Document*, CBMDocView*> activeViews_;
};

class CBMDocView : public IQZ_PanelView {
 public:
  explicit CBMDocView(CBMPanel* panel) : panel_(panel) {}
  ~CBMDocView() override;

  int AddItem() override;
  int SelectItemForView(CQZ_ViewPosition position) override;
  int SelectItemForPage(int pageIndex) override;
  HWND GetWindow() override;
  void EnableContextMenu(int enable) override;
  void ShowToolBar(int show) override;

  int Create(CPDF_Document* doc, HWND parent);
  void DestroyWindow();
  HWND GetParentWindow() const { return parent_; }
  // The tree view's window: put under another window, given a background
  // colour, placed at (0, 0) with a size (the first argument is not used),
  // or moved.
  void SetParentWindow(HWND window);
  void SetBkColor(COLORREF color);
  void Resize(int unused, int width, int height);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint);
  void ShowWindow(int command);
  // The whole outline loaded again, then the current mark set by the
  // position's page: among the shown bookmarks (byPage) or all of them.
  void ReloadAndSelect(CQZ_ViewPosition position, int byPage);
  void ReloadAll();
  void Refresh(CPDF_Object* object);
  int DeleteSelectedItem();
  CPDF_Object* GetSelectedItem();
  int ContainsItem(CPDF_Object* object);
  int OnCommand(int id, CPDF_Object* object);

  CPDF_Document* GetDocument() const { return document_; }
  CBMPanel* GetPanel() const { return panel_; }
  CBMTreeView* GetTreeView() const { return treeView_; }

 private:
  CBMPanel* panel_;
  CPDF_Document* document_ = nullptr;
  HWND parent_ = nullptr;
  CBMTreeView* treeView_ = nullptr;
};
