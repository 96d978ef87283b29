// The editor's side of the bookmark panel: the host services the module
// calls (CKWE_PanelToolMgr) and the window of the "Bookmark" tab that holds
// one panel view per open document (CKWE_BookmarkView).
#pragma once

#include "classlib/cwnd.h"
#include "editor/services/bookmark/win/iqz_panel.h"

class CKWE_ToolMgr;

class CKWE_PanelToolMgr : public IQZ_PanelToolMgr {
 public:
  explicit CKWE_PanelToolMgr(CKWE_ToolMgr* toolMgr) : toolMgr_(toolMgr) {}

  int AddPanel(IQZ_Panel* panel) override;
  int RegisterCommand(const char* panelName, const char* text) override;
  IQZ_Panel* FindPanel(const char* name) override;
  HWND GetMainWindow() override;
  CPDF_Document* GetActiveDocument() override;
  // Whether the document's permissions let it be modified.
  int IsDocumentEditable(CPDF_Document* doc) override;
  // The active document is marked modified (a bookmark's appearance
  // changed), so that closing it asks to save the change.
  void OnDocumentModified() override;
  void GoToDest(CPDF_Dest dest) override;
  void GoToAction(CPDF_Action action) override;
  int GetViewPosition(int* pageIndex, CQZ_ViewDestination* dest) override;
  CQZ_String16 GetNewItemTitle() override;
  CQZ_String8 LoadString(CKWE_ModuleResources* resources, int id) override;

 private:
  CKWE_ToolMgr* toolMgr_;
  int titleCalls_ = 0;
};

class CKWE_BookmarkView : public CWnd {
 public:
  CKWE_BookmarkView() = default;
  virtual BOOL Create(CKWE_ToolMgr* manager, const WCHAR* title, const RECT& rect, CWnd* parent,
                      UINT id, DWORD style);
  // Shows the active document's panel view once the messages waiting now
  // are handled (a new document window paints its page first), making the
  // view then; until then no other document's view shows.
  void ShowDocumentPanelLater();
  // Shows the active document's view, made when it has none yet, and hides
  // the one shown before; 0 without one.
  int SwitchDocumentPanel();
  // Drops the document's view before the document goes.
  void DestroyDocumentPanel(CPDF_Document* document);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int ShowActivePanel();
  CPDF_Document* ActiveDocument();
  void HideViewOf(IQZ_Panel* panel, CPDF_Document* document);
  IQZ_Panel* Panel();
  void FitView(IQZ_PanelView* view);

  CKWE_ToolMgr* manager_ = nullptr;
  CPDF_Document* currentDocument_ = nullptr;
};
