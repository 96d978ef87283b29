/*
 * Implements the application's controller, which owns the PDF engine's start and stop, the editing
 * tools, the active document and the default drawing states. Tool changes and the active view are
 * kept by m_switch; most questions about a canvas go through its editor. Opening or making a
 * document sets m_pActiveDocument first, then attaches the bookmark panel and shows the other
 * panels, and a failure on the way restores the previous document. Lookups by path go to the
 * application, which knows the windows. StartPdfEngine has to run before documents are opened, and
 * CloseDocument clears the controller's references before deleting one.
 */
#include "editor/shell/app/win/ckwe_toolmgr.h"

#include "base/qz_stageclock.h"
#include "classlib/afx_globals.h"
#include "classlib/cdoctemplate.h"
#include "classlib/cwinapp.h"
#include "classlib/engine_strings.h"
#include "codec/cqz_codecregistry.h"
#include "editor/services/bookmark/win/ckwe_panelhost.h"
#include "editor/shell/app/kwe_commandline.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_newpagedlg.h"
#include "editor/shell/app/win/kwe_cjkmessage.h"
#include "editor/shell/app/win/kwe_registry.h"
#include "editor/services/bookmark/win/ckwe_panelhost.h"
#include "editor/shell/dialogs/kwe_defaultcolors.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_documenteditor.h"
#include "editor/shell/document/win/ckwe_win32documentui.h"
#include "editor/shell/document/win/ckwe_win32filesystem.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "editor/shell/frame/win/ikwe_editor.h"
#if KWE_HAVE_OBJEDIT_WIN
#include "editor/objedit/win/ckwe_findbar.h"
#include "editor/objedit/win/ckwe_finddlg.h"
#include "editor/objedit/win/ckwe_formtool.h"
#include "editor/objedit/win/ckwe_layouttool.h"
#include "editor/objedit/win/ckwe_objecttool.h"
#include "editor/objedit/win/ckwe_texttool.h"
#include "editor/objedit/win/ckwe_windowlayers.h"
#endif
#if KWE_HAVE_PATHSHADE_WIN
#include "editor/pathshade/win/ckwe_pathtools.h"
#include "editor/pathshade/win/ckwe_shadingtool.h"
#endif
#if KWE_HAVE_IMAGE_WIN
#include "editor/image/win/ckwe_imagetool.h"
#endif
#include "editor/services/bookmark/win/ckwe_panelhost.h"
#include "editor/services/optimize/ckwe_docoptimizer.h"
#include "editor/services/optimize/kwe_keptobjects.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/security/win32/cpdf_systemstoreidentities.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/font/win32/cqz_gdifontlookup.h"
#include "render/font/win32/cqz_gdifontmetrics.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "render/win/cqz_winplatformdata.h"

namespace {

// Opens the recipient envelopes of certificate-encrypted documents.
CPDF_SystemStoreDecryptor g_recipientDecryptor;

}  // namespace

CKWE_ToolMgr::CKWE_ToolMgr() : m_switch(this), m_pUI(new CKWE_Win32DocumentUI) {
#if KWE_HAVE_OBJEDIT_WIN
  m_pFindBar = KWE_CreateFindBar(this);
#else
  m_pFindBar = new CDialogBar;
#endif
  // Documents reach files by Windows paths.
  static CKWE_Win32FileSystem fileSystem;
  // The file system object is static, so it outlives this controller and stays valid for whoever
  // still uses it.
  KWE_SetFileSystem(&fileSystem);
}

// The tools go first, so that their Exit still finds the engine, the find bar and the document UI
// in place.
CKWE_ToolMgr::~CKWE_ToolMgr() {
  DeleteTools();
  StopPdfEngine();
  delete m_pFindBar;
  delete m_pBookmarkView;  // its window went with the main frame
  delete m_pUI;
}

// The bar needs a window before it can dock or float, and the main frame has to exist as its
// parent. FALSE means that nothing was docked or floated.
BOOL CKWE_ToolMgr::CreateFloatingBar(CDialogBar* bar, UINT templateId, DWORD barStyle, UINT barId,
                                     DWORD dockStyle, DWORD floatStyle, int x, int y) {
  if (!m_pMainFrame) return FALSE;
  BOOL created = bar->Create(m_pMainFrame, templateId, barStyle, barId);
  if (!created) return FALSE;
  bar->EnableDocking(dockStyle);
  m_pMainFrame->FloatControlBar(bar, CPoint(x, y), floatStyle);
  return created;
}

HWND CKWE_ToolMgr::GetMainWindowHandle() { return m_pMainFrame ? m_pMainFrame->m_hWnd : nullptr; }

int CKWE_ToolMgr::RefreshProperties() {
  // The selection's property layers belong to the object editor; the status
  // bar's comment box follows the setting.
#if KWE_HAVE_OBJEDIT_WIN
  KWE_RefreshObjectLayers(this);
#endif
  if (m_pMainFrame) m_pMainFrame->ShowComments(m_bShowComments);
  return 0;
}

CKWE_PageCanvas* CKWE_ToolMgr::ActivateView() {
  CKWE_PageCanvas* canvas = m_pMainFrame ? m_pMainFrame->GetActiveCanvas() : nullptr;
  SetActiveView(canvas, TRUE);
  return canvas;
}

// The frame is looked up from the window's parent. Nothing is raised when the parent or its frame
// is missing, and the result is 0 either way.
int CKWE_ToolMgr::BringFrameToTop(CWnd* window) {
  CWnd* parent = window ? window->GetParent() : nullptr;
  CFrameWnd* frame = parent ? parent->GetParentFrame() : nullptr;
  if (frame) ::BringWindowToTop(frame->m_hWnd);
  return 0;
}

CQZ_String8* CKWE_ToolMgr::GetName(CQZ_String8* out, int, int) {
  *out = CQZ_String8();
  return out;
}

int CKWE_ToolMgr::SaveActiveDocumentAs(int) {
  // With no active document the answer is 0 and nothing is asked or written.
  return m_pActiveDocument ? m_pActiveDocument->SaveAs() : 0;
}

int CKWE_ToolMgr::SaveActiveDocument(int) { return m_pActiveDocument ? m_pActiveDocument->Save() : 0; }

// Tools. The editing tools come with the object-editing code; until a tool
// is registered its mode refuses to start and the canvas keeps its editor.
int CKWE_ToolMgr::CreateTools() {
#if KWE_HAVE_OBJEDIT_WIN
  // A slot is filled just once, so a repeated call keeps the tools that exist, though the loop
  // below runs their Init again.
  if (!m_tools[KWE_TOOL_OBJECT]) m_tools[KWE_TOOL_OBJECT] = KWE_CreateObjectTool();
  if (!m_tools[KWE_TOOL_LAYOUT]) m_tools[KWE_TOOL_LAYOUT] = KWE_CreateLayoutTool();
  if (!m_tools[KWE_TOOL_FORM]) m_tools[KWE_TOOL_FORM] = KWE_CreateFormTool();
  if (!m_tools[KWE_TOOL_TEXT]) m_tools[KWE_TOOL_TEXT] = KWE_CreateTextTool();
#endif
#if KWE_HAVE_PATHSHADE_WIN
  if (!m_tools[KWE_TOOL_PATH]) m_tools[KWE_TOOL_PATH] = KWE_CreatePathTool();
  if (!m_tools[KWE_TOOL_CLIP]) m_tools[KWE_TOOL_CLIP] = KWE_CreateClipTool();
  if (!m_tools[KWE_TOOL_SHADING]) m_tools[KWE_TOOL_SHADING] = KWE_CreateShadingTool();
#endif
#if KWE_HAVE_IMAGE_WIN
  if (!m_tools[KWE_TOOL_IMAGE]) m_tools[KWE_TOOL_IMAGE] = KWE_CreateImageTool();
#endif
  for (int mode = 0; mode < KWE_TOOL_COUNT; ++mode) {
    if (m_tools[mode]) m_tools[mode]->Init(this);
    // Empty slots are handed over as null as well, which is how the switch learns that a mode has
    // no tool.
    m_switch.SetTool(mode, m_tools[mode]);
  }
  return 0;
}

int CKWE_ToolMgr::DeleteTools() {
  for (int mode = 0; mode < KWE_TOOL_COUNT; ++mode) {
    // The switch lets go of the tool before it is destroyed, so it cannot be left with a dangling
    // pointer.
    m_switch.SetTool(mode, nullptr);
    if (!m_tools[mode]) continue;
    m_tools[mode]->Exit();
    // The tools are returned with QZ_Free, which runs no destructor, so the destructor is called
    // by hand. The functions that create the tools have to take their memory from the matching
    // allocator.
    m_tools[mode]->~IKWE_Tool();
    QZ_Free(m_tools[mode]);
    m_tools[mode] = nullptr;
  }
  return 0;
}

int CKWE_ToolMgr::SetToolMode(int mode, CKWE_PageCanvas* view, CKWE_SelectionItem* item) {
  return m_switch.SetToolMode(mode, view, item);
}

int CKWE_ToolMgr::ExitCurrentTool(CKWE_PageCanvas* view, int, CKWE_SelectionItem* item) {
  return m_switch.ExitCurrentTool(view, item);
}

// Not a plain query: on a page editor it closes the open sub-editor, and FALSE means that the
// close was refused. A missing canvas, a missing editor or an editor of another kind gives no
// reason to stay.
BOOL CKWE_ToolMgr::CanLeaveTool() {
  IKWE_Editor* editor = EditorOf(GetActiveView());
  if (!editor || editor->m_nKind != KWE_EDITOR_PAGE) return TRUE;
  return editor->CloseSubEditor();
}

BOOL CKWE_ToolMgr::SetActiveView(CKWE_PageCanvas* canvas, BOOL activate) {
  return m_switch.SetActiveView(canvas, activate);
}

// Opens an empty document window through the first template and returns its canvas. The new canvas
// is recognized by the change of active view, so a window that opened without becoming active
// gives null instead of the old canvas.
CKWE_PageCanvas* CKWE_ToolMgr::OpenEditorWindow() {
  CWinApp* app = AfxApp();
  POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr;
  CDocTemplate* tmpl = pos ? app->GetNextDocTemplate(pos) : nullptr;
  CKWE_PageCanvas* before = GetActiveView();
  CDocument* doc = tmpl ? tmpl->OpenDocumentFile(nullptr, TRUE) : nullptr;
  CKWE_PageCanvas* canvas = GetActiveView();
  return doc && canvas != before ? canvas : nullptr;
}

// Accepts a null canvas, which lets the callers below pass on GetActiveView unchecked.
IKWE_Editor* CKWE_ToolMgr::EditorOf(CKWE_PageCanvas* canvas) {
  return canvas ? canvas->GetEditor() : nullptr;
}

int CKWE_ToolMgr::GetEditorKind(CKWE_PageCanvas* canvas) {
  IKWE_Editor* editor = EditorOf(canvas);
  return editor ? editor->m_nKind : KWE_EDITOR_NONE;
}

// KWE_EDITOR_NONE doubles as the answer for a canvas without an editor, as in GetEditorKind.
int CKWE_ToolMgr::GetEditorMode(CKWE_PageCanvas* canvas) {
  IKWE_Editor* editor = EditorOf(canvas);
  return editor ? editor->GetMode() : KWE_EDITOR_NONE;
}

CKWE_Page* CKWE_ToolMgr::GetEditorPage(CKWE_PageCanvas* canvas) {
  IKWE_Editor* editor = EditorOf(canvas);
  return editor ? editor->GetPage() : nullptr;
}

CKWE_PageCanvas* CKWE_ToolMgr::GetOpenerCanvas(CKWE_PageCanvas* canvas) {
  return canvas ? canvas->m_pOpenedFrom : nullptr;
}

// Makes the canvas's document active and resets the default text to 10 points with no font. The
// font is only marked as pending, so entering the tool adds nothing to the document;
// ResolveDefaultTextFont adds it when it is needed.
void CKWE_ToolMgr::OnObjectToolEntered(CKWE_PageCanvas* canvas) {
  IKWE_Editor* editor = EditorOf(canvas);
  if (editor && editor->GetDocument()) m_pActiveDocument = editor->GetDocument();
  if (!m_pActiveDocument) return;
  CPDF_TextStateData* text = m_textState.GetWritable();
  if (!text) return;
  text->font_size = 10.0f;
  text->font = nullptr;
  m_bDefaultFontPending = true;
}

void CKWE_ToolMgr::ResolveDefaultTextFont() {
  if (!m_bDefaultFontPending || !m_pActiveDocument) return;
  CPDF_TextStateData* text = m_textState.GetWritable();
  // Returning here leaves the pending flag set, so the default can still be supplied once the font
  // is null again.
  if (!text || text->font) return;  // a font set meanwhile, maybe for a while only, stands
  text->font = m_pActiveDocument->AddFont(CQZ_String8("Helvetica"), false, nullptr, nullptr);
  // Cleared even if AddFont gave null, so the font is tried once for each entry into the object
  // tool.
  m_bDefaultFontPending = false;
}

void CKWE_ToolMgr::OnActiveViewChanged() { SwitchBookmarkPanel(); }

void CKWE_ToolMgr::HideGridAndRulers(CKWE_PageCanvas* canvas) {
  // A canvas can exist without a window; then there is nothing to hide. The canvas pointer itself
  // must not be null.
  if (canvas->m_hWnd) canvas->HideGridAndRulers();
}

void CKWE_ToolMgr::RestoreGridAndRulers(CKWE_PageCanvas* canvas) {
  if (canvas->m_hWnd) canvas->RestoreGridAndRulers();
}

// Documents.
CKWE_PDFDocument* CKWE_ToolMgr::FindDocumentByPath(const CQZ_String8& path) {
  // Needs the editor to be the running application, since KWE_GetApp is null otherwise.
  return KWE_GetApp()->FindDocumentByPath(path);
}

// Undoes a failed open or creation. The document is deleted only if the caller made it, because
// one found open is still shown elsewhere. The null result lets callers return this call directly.
CKWE_PDFDocument* CKWE_ToolMgr::DropHalfMadeDocument(CKWE_PDFDocument* doc,
                                                     CKWE_PDFDocument* previous, bool madeHere) {
  if (madeHere && doc != previous) delete doc;
  m_pActiveDocument = previous;
  return nullptr;
}

void CKWE_ToolMgr::ShowPanelsForActiveDocument() {
  // The object tool is entered before the panels are shown, and that entry may itself set
  // m_pActiveDocument from the canvas's editor.
  SetToolMode(KWE_TOOL_OBJECT, GetActiveView(), nullptr);
  ShowPropertyWnd(IsPropertyWndWanted());
  ShowBookmarkPanel(IsBookmarkPanelWanted());
}

// Reuses a document that is already open at the path, otherwise loads one. It needs an active
// view, and null means that the previously active document is still the active one.
CKWE_PDFDocument* CKWE_ToolMgr::OpenDocument(const CQZ_String8& path) {
  if (!GetActiveView()) return nullptr;
  CKWE_PDFDocument* previous = m_pActiveDocument;
  CKWE_PDFDocument* doc = FindDocumentByPath(path);
  // A document found open belongs to the windows that show it.
  const bool madeHere = doc == nullptr;
  if (madeHere) {
    doc = new CKWE_PDFDocument;
    // A failed load leaves m_pActiveDocument untouched, as it is set further down.
    if (!doc->OpenFile(path, this)) {
      delete doc;
      return nullptr;
    }
  }
  // Set before AttachBookmarkPanel, which is given no document of its own.
  m_pActiveDocument = doc;
  if (!AttachBookmarkPanel()) return DropHalfMadeDocument(doc, previous, madeHere);
  CQZ_StageScope stage(QZ_STAGE_PANELS);
  ShowPanelsForActiveDocument();
  return doc;
}

// Takes the page's boxes from the dialog, the content box becoming the crop box, and follows the
// same path as OpenDocument. Afterwards it joins the active view's editor to the document and
// gives it the untitled name.
CKWE_PDFDocument* CKWE_ToolMgr::NewDocument(CKWE_NewPageDlg* newPageDlg) {
  CKWE_PageCanvas* canvas = GetActiveView();
  if (!canvas) return nullptr;
  CKWE_PDFDocument* previous = m_pActiveDocument;
  KWE_NewPageSettings settings;
  newPageDlg->GetMediaBox(&settings.media_box);
  newPageDlg->GetContentBox(&settings.crop_box);
  auto* doc = new CKWE_PDFDocument;
  if (!doc->CreateNew(this, settings)) {
    delete doc;
    return nullptr;
  }
  m_pActiveDocument = doc;
  // The document was certainly made here, so a failure deletes it.
  if (!AttachBookmarkPanel()) return DropHalfMadeDocument(doc, previous, true);
  ShowPanelsForActiveDocument();
  // The cast gives null when the view has no editor or one that does not edit documents; the
  // document is then kept without an editor.
  auto* editor = dynamic_cast<IKWE_DocumentEditor*>(EditorOf(GetActiveView()));
  if (editor) doc->AddEditor(editor);
  doc->BindViewDocuments();
  CString untitled;
  untitled.LoadString(IDS_UNTITLED);
  doc->UpdateTitles(Utf8FromCString(untitled));
  return doc;
}

// Deletes the document after the active pointer, the bookmark panel, the find dialog and the form
// tool have let go of it. Windows are not checked, so the caller must first make sure that none
// still points to it, as RebindDocumentPath does.
BOOL CKWE_ToolMgr::CloseDocument(CKWE_PDFDocument* doc) {
  if (!doc) return FALSE;
  if (m_pActiveDocument == doc) m_pActiveDocument = nullptr;
  DropBookmarkPanel(doc);
#if KWE_HAVE_OBJEDIT_WIN
  // A search over the document stops before the document goes.
  if (CKWE_FindDlg* find = KWE_GetFindDlg(this)) find->ForgetDocument(doc);
  if (CKWE_FormTool* forms = KWE_GetFormTool(this)) forms->DocumentClosing(doc);
#endif
  delete doc;
  return TRUE;
}

// Engine.
void CKWE_ToolMgr::StartPdfEngine() {
  // The installed fonts draw the fonts a document does not embed and give
  // the faces text is added in; without them every such font falls back to
  // the built-in faces.
  QZ_InstallGdiFontLookup();
  QZ_InstallGdiFontMetrics();
  // Made first because both the graphics module and the PDF module manager are handed this
  // registry.
  m_pCodecRegistry = CQZ_CodecRegistry::Create();
  CQZ_GraphicsModule::Create(QZ_CreateWinPlatformData());
  CQZ_GraphicsModule* graphics = CQZ_GraphicsModule::Get();
  if (graphics) graphics->SetCodecRegistry(m_pCodecRegistry);
  CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
  // The registry and the graphics module stay up in this case; StopPdfEngine still removes them,
  // since it goes by the registry pointer.
  if (!root) return;
  root->SetCodecRegistry(m_pCodecRegistry);
  root->InitPageModule();
  PDF_InitRenderModule();
  // The CMaps map character codes to glyph numbers for fonts in the Adobe collections: CNS1 for
  // Traditional Chinese, GB1 for Simplified Chinese, Japan1 and Korea1.
  root->LoadEmbeddedCMaps_CNS1();
  root->LoadEmbeddedCMaps_GB1Alt();
  root->LoadEmbeddedCMaps_GB1();
  root->LoadEmbeddedCMaps_Japan1Alt();
  root->LoadEmbeddedCMaps_Japan1();
  root->LoadEmbeddedCMaps_Korea1();
  // Documents encrypted for certificate holders open with the user's store.
  PDF_SetRecipientDecryptor(&g_recipientDecryptor);
  // Lets the engine tell the user about missing data through KWE_ShowCjkDataMessage.
  root->SetMissingComponentCallback(&KWE_ShowCjkDataMessage);
}

void CKWE_ToolMgr::StopPdfEngine() {
  // The registry pointer doubles as the mark of a started engine, so stopping twice, or without a
  // start, does nothing.
  if (!m_pCodecRegistry) return;
  PDF_SetRecipientDecryptor(nullptr);
  CPDF_ModuleManager::Destroy();
  CQZ_GraphicsModule::Destroy();
  // Goes last because the two modules destroyed above were given a pointer to it.
  CQZ_CodecRegistry::Destroy(m_pCodecRegistry);
  m_pCodecRegistry = nullptr;
}

// Reads the settings from the machine-wide registry branch, so they are shared by all users of the
// computer, then prepares the default states for new objects.
void CKWE_ToolMgr::LoadSettings() {
  CKWE_RegistrySettings source(HKEY_LOCAL_MACHINE, KWE_SETTINGS_KEY);
  KWE_ReadSettings(&source, this);
  m_wishes.m_bPropertyWndWanted = m_bShowPropertySheet;
  // The sense is turned round: a stored 0 means hidden, any other value means not hidden.
  m_wishes.m_bBookmarkHidden = m_bShowBookmark == 0;
  m_strHomePage = source.ReadWide("HomePage");
  m_strSupportPage = source.ReadWide("SupportPage");
  m_strCjkDataPage = source.ReadWide("CJKDataPage");

  m_graphState.GetWritable();
  // Follows KWE_ReadSettings so that the color space number is the one in force after reading.
  KWE_SetDefaultColors(&m_colorState, m_nDefColorCS);
  m_textState.GetWritable();
  CPDF_GeneralStateData* general = m_generalState.GetWritable();
  if (general) {
    // 1.0 is fully opaque, for fills and strokes alike.
    general->fill_alpha = 1.0f;
    general->stroke_alpha = 1.0f;
  }
}

void CKWE_ToolMgr::GetVersionText(CQZ_String8* out) { *out = GetVersionText(); }

CQZ_String8 CKWE_ToolMgr::GetVersionText() {
  CString text;
  text.LoadString(IDS_PRODUCT_VERSION);
  return Utf8FromCString(text);
}

HCURSOR CKWE_ToolMgr::LoadCursorRes(UINT id) {
  // LoadCursorW returns a shared cursor, which callers must not destroy.
  return ::LoadCursorW(AfxResourceHandle(), MAKEINTRESOURCEW(id));
}

namespace {

void OpenWebAddress(const std::u16string& address) {
  // ShellExecuteW with "open" would also start a program or open a file, and the address comes
  // from the settings, so anything that is not a web address is ignored.
  if (!KWE_IsWebAddress(address)) return;
  ::ShellExecuteW(nullptr, L"open", reinterpret_cast<const WCHAR*>(address.c_str()), nullptr,
                  nullptr, SW_SHOWNORMAL);
}

}  // namespace

// The engine calls this when character data is missing. It shows the message with an address to
// get it from, blocks the calling thread until the box is closed, and answers 1 in every case. The
// argument is not used.
int32_t KWE_ShowCjkDataMessage(const char*) {
  CString message, sentence;
  message.LoadString(IDS_KWE_CJK_DATA_MISSING);
  sentence.LoadString(IDS_KWE_CJK_DATA_ADDRESS);
  // The download page of the settings; the support page when none is set.
  std::u16string address;
  // Without a controller the address stays empty, and the text is built from that.
  if (CKWE_ToolMgr* mgr = KWE_GetToolMgr())
    address = !mgr->m_strCjkDataPage.empty() ? mgr->m_strCjkDataPage : mgr->m_strSupportPage;
  const CString text = KWE_CjkDataMessageText(message, sentence, address);
  CWinApp* app = AfxApp();
  // The engine may ask from a rendering thread: the box has no owner window.
  ::MessageBoxW(nullptr, text, app && app->m_pszAppName ? app->m_pszAppName : L"",
                MB_OK | MB_SETFOREGROUND);
  return 1;
}

void CKWE_ToolMgr::OpenHomePage() { OpenWebAddress(m_strHomePage); }
void CKWE_ToolMgr::OpenSupportPage() { OpenWebAddress(m_strSupportPage); }

// IKWE_DocumentHost.
IKWE_DocumentUI* CKWE_ToolMgr::GetUI() { return m_pUI; }

// A font set here stands, because ResolveDefaultTextFont fills in its own only when the font is
// null.
void CKWE_ToolMgr::SetDefaultTextFont(CPDF_Font* font) {
  CPDF_TextStateData* text = m_textState.GetWritable();
  if (text) text->font = font;
}

// Null when there is no active canvas, it has no editor, or the editor is not a document editor.
IKWE_DocumentEditor* CKWE_ToolMgr::GetActiveEditor() {
  return dynamic_cast<IKWE_DocumentEditor*>(EditorOf(GetActiveView()));
}

CKWE_PDFDocument* CKWE_ToolMgr::FindOtherDocument(const CQZ_String8& path,
                                                  const CKWE_PDFDocument* except) {
  return KWE_GetApp()->FindOtherDocument(path, except);
}

// Forwarded because the application holds the list of windows. Other documents shown at the path
// may be deleted by this call, so pointers to them must not be kept across it.
void CKWE_ToolMgr::RebindDocumentPath(const CQZ_String8& path, CKWE_PDFDocument* document) {
  KWE_GetApp()->RebindDocumentPath(path, document);
}

void CKWE_ToolMgr::AddToRecentFiles(const CQZ_String8& path) {
  // Paths are UTF-8 inside the editor, while the recent-file list takes wide strings.
  KWE_AddToRecentFiles(CStringFromUtf8(path));
}

// Everything the document's undo stacks and font list still hold is kept.
int CKWE_ToolMgr::OptimizeDocument(CKWE_PDFDocument* document) {
  if (!document) return KWE_OPTIMIZE_RESULT_FAILED;
  CQZ_TypedArray<uint32_t> keep;
  // Gathered before the optimizer runs, so that an undo afterwards still finds the objects it
  // refers to.
  KWE_CollectKeptObjects(document, keep);
  CKWE_DocOptimizer optimizer;
  return optimizer.Optimize(document->GetPDFDocument(), &keep);
}
