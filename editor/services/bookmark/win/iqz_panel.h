// The bridge between the bookmark panel module and its host: the host's
// services (IQZ_PanelToolMgr), the module (IQZ_Panel) and its view of one
// document (IQZ_PanelView). The module knows nothing else of the editor.
#pragma once

#include <windows.h>

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "editor/services/bookmark/cqz_viewposition.h"
#include "pdfwrite/cpdf_action.h"
#include "pdfwrite/cpdf_dest.h"

class CKWE_ModuleResources;
class CPDF_Document;
class CPDF_Object;
class IQZ_Panel;

class IQZ_PanelToolMgr {
 public:
  virtual ~IQZ_PanelToolMgr() = default;
  virtual int AddPanel(IQZ_Panel* panel) = 0;
  virtual int RegisterCommand(const char* panelName, const char* text) = 0;
  virtual IQZ_Panel* FindPanel(const char* name) = 0;
  virtual HWND GetMainWindow() = 0;
  virtual CPDF_Document* GetActiveDocument() = 0;
  virtual int IsDocumentEditable(CPDF_Document* doc) = 0;
  virtual void OnDocumentModified() = 0;
  virtual void GoToDest(CPDF_Dest dest) = 0;
  virtual void GoToAction(CPDF_Action action) = 0;
  virtual int GetViewPosition(int* pageIndex, CQZ_ViewDestination* dest) = 0;
  virtual CQZ_String16 GetNewItemTitle() = 0;
  virtual void Reserved12(int, int, int) {}
  virtual void Reserved13(int, int, int) {}
  // A module string; the module passes its resource provider or null.
  virtual CQZ_String8 LoadString(CKWE_ModuleResources* resources, int id) = 0;
  virtual int Reserved15() { return 0; }
};

class IQZ_PanelView {
 public:
  virtual ~IQZ_PanelView() = default;
  virtual int AddItem() { return 0; }
  virtual int SelectItemForView(CQZ_ViewPosition) { return 0; }
  virtual int SelectItemForPage(int) { return 0; }
  virtual HWND GetWindow() { return nullptr; }
  virtual void Reserved5() {}
  virtual int Reserved6() { return 0; }
  virtual void Reserved7(int) {}
  virtual void EnableContextMenu(int) {}
  virtual void ShowToolBar(int) {}
};

class IQZ_Panel {
 public:
  virtual ~IQZ_Panel() = default;
  virtual int SetManager(IQZ_PanelToolMgr*) { return 0; }
  virtual int ReleaseResources() { return 0; }
  virtual CQZ_String8 GetName() = 0;
  virtual CQZ_String8 GetTitle() = 0;
  virtual CQZ_String8 GetDescription() { return CQZ_String8(); }
  virtual IQZ_PanelView* CreateDocView(CPDF_Document* doc, HWND parent) = 0;
  virtual IQZ_PanelView* FindDocView(CPDF_Document* doc, HWND parent) = 0;
  virtual void DestroyDocView(CPDF_Document* doc, HWND parent) = 0;
  virtual void SetActiveDocView(CPDF_Document* doc, HWND parent) = 0;
  virtual CPDF_Object* GetSelectedItem() { return nullptr; }
  virtual int Reserved11() { return 0; }
  virtual CQZ_String8 Reserved12() { return CQZ_String8(); }
};

// The module's entry points, exported from the program by name.
extern "C" int QZ_InitBookmarkPanel(HINSTANCE instance, IQZ_PanelToolMgr* manager);
extern "C" void QZ_ReleaseBookmarkPanel();
