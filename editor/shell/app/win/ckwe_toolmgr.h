// The editor controller: the eight editing tools by tool mode, the active
// document and canvas, opening, creating and closing documents for the
// document shells, the settings and default graphic state of new objects,
// the toolbars and panels the tools share, and the start and stop of the
// PDF engine. One exists, created by the application.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "classlib/cdialogbar.h"
#include "classlib/cframewnd.h"
#include "editor/shell/app/kwe_panelregistry.h"
#include "editor/shell/app/kwe_settings.h"
#include "editor/shell/app/kwe_toolswitch.h"
#include "editor/shell/document/ikwe_documenthost.h"
#include "editor/shell/widgets/win/ckwe_toolbar.h"
#include "pdf/page/cpdf_graphicstates.h"

class CKWE_PageCanvas;
class CKWE_PDFDocument;
class CKWE_NewPageDlg;
class CKWE_BookmarkView;
class CMainFrame;
class CQZ_CodecRegistry;
class CQZ_DockContainer;
class CWnd;
class IKWE_Editor;
class IQZ_PanelToolMgr;

class CKWE_ToolMgr : public KWE_Settings, public IKWE_DocumentHost, private IKWE_ToolContext {
 public:
  CKWE_ToolMgr();
  virtual ~CKWE_ToolMgr();
  CKWE_ToolMgr(const CKWE_ToolMgr&) = delete;
  CKWE_ToolMgr& operator=(const CKWE_ToolMgr&) = delete;

  virtual void Release() { delete this; }
  // Creates the dialog bar in the main frame and floats it at (x, y).
  virtual BOOL CreateFloatingBar(CDialogBar* bar, UINT templateId, DWORD barStyle, UINT barId,
                                 DWORD dockStyle, DWORD floatStyle, int x, int y);
  virtual IKWE_Tool* GetCurrentTool() { return m_switch.GetCurrentTool(); }
  virtual int NoOpQuery(int, int, int, int, int, int) { return 0; }
  virtual HWND GetMainWindowHandle();
  // Refills the property layers from the active page editor's selection.
  virtual int RefreshProperties();
  // Makes the canvas of the main frame's active child the active view.
  virtual CKWE_PageCanvas* ActivateView();
  virtual int BringFrameToTop(CWnd* window);
  virtual void NoOpNotify(int, int, int) {}
  virtual CQZ_String8* GetName(CQZ_String8* out, int, int);
  virtual CKWE_PDFDocument* GetActiveDocument() { return m_pActiveDocument; }
  virtual void SetActiveDocument(CKWE_PDFDocument* doc) { m_pActiveDocument = doc; }
  virtual CKWE_PageCanvas* GetActiveView() { return m_switch.GetActiveView(); }
  virtual int SaveActiveDocumentAs(int ignored);
  virtual int SaveActiveDocument(int ignored);

  // Tools.
  int CreateTools();
  int DeleteTools();
  int SetToolMode(int mode, CKWE_PageCanvas* view, CKWE_SelectionItem* item);
  int ExitCurrentTool(CKWE_PageCanvas* view, int ignored, CKWE_SelectionItem* item);
  int GetToolMode() const { return m_switch.GetMode(); }
  // TRUE unless an in-place edit of the active page editor refuses to close.
  BOOL CanLeaveTool();
  BOOL SetActiveView(CKWE_PageCanvas* canvas, BOOL activate);
  // A new window on a new document of the document template, made the
  // active view; its canvas, or null.
  CKWE_PageCanvas* OpenEditorWindow();

  // Documents.
  CKWE_PDFDocument* OpenDocument(const CQZ_String8& path);
  CKWE_PDFDocument* NewDocument(CKWE_NewPageDlg* newPageDlg);
  BOOL CloseDocument(CKWE_PDFDocument* doc);
  CKWE_PDFDocument* FindDocumentByPath(const CQZ_String8& path);

  // Engine and settings.
  void StartPdfEngine();
  void StopPdfEngine();
  void LoadSettings();
  void SetUndoLimit(uint32_t bytes) { m_nUndoLimit = KWE_ClampUndoLimit(bytes); }
  void GetVersionText(CQZ_String8* out);
  HCURSOR LoadSystemCursor(const WCHAR* id) { return ::LoadCursorW(nullptr, id); }
  HCURSOR LoadCursorRes(UINT id);

  // Web pages of the Help menu (addresses from the settings); only http
  // and https addresses are opened.
  void OpenHomePage();
  void OpenSupportPage();
  // Asks the update server (a setting) whether a newer build exists and
  // shows its answer.
  void CheckForUpdate();
  std::u16string m_strHomePage;
  std::u16string m_strSupportPage;
  // Where the CJK data file can be downloaded (a setting).
  std::u16string m_strCjkDataPage;

  // Bars and panels.
  void CreatePanels(CMainFrame* frame);
  BOOL CreateDockedToolBar(CKWE_ToolBar* bar, UINT resourceId, DWORD ctrlStyle, DWORD style);
  void DockBarBeside(CControlBar* bar, CControlBar* other);
  // A tool docks the shell's shared bars (Zoom, Edit) beside its own while
  // it is active: their places are kept before the first such docking and
  // given back once the page's bars show again, so that the rows stand as
  // they stood (a bar goes back among the shown bars of its row).
  void KeepBarPlaces(const std::vector<CControlBar*>& bars);
  void GiveBackBarPlaces();
  CControlBar* GetMainToolBar();
  // The bars the object tool shows over a page.
  std::vector<CControlBar*> GetPageBars();
  void ShowControlBar(CControlBar* bar, BOOL show);
  int ShowBar(CControlBar* bar, BOOL show);
  // ShowBar for each bar that has a window, with one layout of the frame
  // for all of them.
  void ShowBars(const std::vector<CControlBar*>& bars, BOOL show);
  void ShowPropertyWnd(BOOL show);
  void TogglePropertyWnd(BOOL show);
  BOOL IsPropertyWndWanted();
  // Whether the panels show, with the shows and hides that wait for the
  // frame's next layout counted as done.
  BOOL IsPropertyWndShown();
  BOOL IsBookmarkPanelShown();
  void ShowBookmarkPanel(BOOL show);
  void ToggleBookmarkPanel(BOOL show);
  BOOL IsBookmarkPanelWanted() { return m_wishes.IsBookmarkPanelWanted(m_bShowBookmark); }
  BOOL AttachBookmarkPanel();
  BOOL InitBookmarkPanel();
  BOOL ReleaseBookmarkPanel();
  // Shows the active document's bookmarks; drops a closing document's.
  void SwitchBookmarkPanel();
  void DropBookmarkPanel(CKWE_PDFDocument* doc);
  BOOL RegisterPanel(void* panel);
  int RegisterPanelCommand(const char* panelName, const char* commandText);
  const std::vector<void*>& GetPanels() const { return m_panels; }
  IQZ_PanelToolMgr* GetPanelHost() const { return m_pPanelHost; }

  // IKWE_DocumentHost.
  IKWE_DocumentUI* GetUI() override;
  uint32_t GetUndoLimit() override { return static_cast<uint32_t>(m_nUndoLimit); }
  CQZ_String8 GetVersionText() override;
  bool IsFontDefault() override { return m_bFontDefault != 0; }
  void SetDefaultTextFont(CPDF_Font* font) override;
  IKWE_DocumentEditor* GetActiveEditor() override;
  void ClearActiveView() override { SetActiveView(nullptr, FALSE); }
  CKWE_PDFDocument* FindOtherDocument(const CQZ_String8& path,
                                      const CKWE_PDFDocument* except) override;
  void RebindDocumentPath(const CQZ_String8& path, CKWE_PDFDocument* document) override;
  void AddToRecentFiles(const CQZ_String8& path) override;
  int OptimizeDocument(CKWE_PDFDocument* document) override;

  // The editor of a canvas, null without one.
  static IKWE_Editor* EditorOf(CKWE_PageCanvas* canvas);

  // Gives the default text state the active document's Helvetica when the
  // object tool left it to be added on first use: loading the font costs the
  // opening of a document more than anything its first paint needs.
  void ResolveDefaultTextFont();

  // Default graphic state of new objects.
  CPDF_TextState m_textState;
  int32_t m_nLineGap = 2;
  CPDF_ColorState m_colorState;
  CPDF_GraphState m_graphState;
  CPDF_GeneralState m_generalState;

  CQZ_CodecRegistry* m_pCodecRegistry = nullptr;
  CKWE_ToolBar m_barEdit, m_barObject, m_barInsertObject, m_barPage, m_barZoom, m_barText;
  BOOL m_bClosing = FALSE;
  CDialogBar* m_pFindBar;  // the find bar, titled "Search"; ours
  CQZ_DockContainer* m_pBookmarkContainer = nullptr;
  CKWE_BookmarkView* m_pBookmarkView = nullptr;  // the "Bookmark" tab
  CQZ_DockContainer* m_pPropertyContainer = nullptr;
  CWnd* m_pPropertyWnd = nullptr;
  CMainFrame* m_pMainFrame = nullptr;

 private:
  // IKWE_ToolContext.
  int GetEditorKind(CKWE_PageCanvas* canvas) override;
  int GetEditorMode(CKWE_PageCanvas* canvas) override;
  CKWE_Page* GetEditorPage(CKWE_PageCanvas* canvas) override;
  CKWE_PageCanvas* GetOpenerCanvas(CKWE_PageCanvas* canvas) override;
  void RefreshPropertyLayers() override { RefreshProperties(); }
  void OnObjectToolEntered(CKWE_PageCanvas* canvas) override;
  void OnActiveViewChanged() override;
  void HideGridAndRulers(CKWE_PageCanvas* canvas) override;
  void RestoreGridAndRulers(CKWE_PageCanvas* canvas) override;
  void ShowPanelsForActiveDocument();
  // A document that could not be made active is deleted when the caller
  // made it, and the document that was active before stays so.
  CKWE_PDFDocument* DropHalfMadeDocument(CKWE_PDFDocument* doc, CKWE_PDFDocument* previous,
                                         bool madeHere);

  CKWE_ToolSwitch m_switch;
  // The docked places KeepBarPlaces kept, in screen coordinates.
  std::vector<std::pair<CControlBar*, CRect>> m_keptBarPlaces;
  IKWE_Tool* m_tools[KWE_TOOL_COUNT] = {};
  CKWE_PDFDocument* m_pActiveDocument = nullptr;
  bool m_bDefaultFontPending = false;  // the text state's Helvetica is not added yet
  KWE_PanelWishes m_wishes;
  CKWE_PanelCommands m_commands;
  std::vector<void*> m_panels;
  IQZ_PanelToolMgr* m_pPanelHost = nullptr;
  IKWE_DocumentUI* m_pUI = nullptr;
};
