// The MDI frame with a document template: two documents opened from
// files, each in its own child frame with the template's menu and painted
// as it opens; commands go to the active view, its document, the main frame
// and the application; menus are updated through that route; closing asks
// about changes and closes the documents in order.
#include <map>
#include <string>
#include <vector>

#include "classlib/cdoctemplate.h"
#include "classlib/cdocument.h"
#include "classlib/cmdiframewnd.h"
#include "classlib/cstatusbar.h"
#include "classlib/ctoolbar.h"
#include "classlib/cview.h"
#include "support/win_gtest.h"
#include "test_app.h"
#include "test_resource.h"

namespace {

std::vector<CString> g_closedTitles;  // documents in the order they were deleted
std::vector<CString> g_savedPaths;

class MdiDoc : public CDocument {
  DECLARE_DYNCREATE(MdiDoc)
 public:
  ~MdiDoc() override { g_closedTitles.push_back(GetTitle()); }
  int documentCommands = 0;
  BOOL OnSaveDocument(const WCHAR* pszPathName) override {
    g_savedPaths.push_back(pszPathName);
    return CDocument::OnSaveDocument(pszPathName);
  }

 protected:
  afx_msg void OnDocumentCommand() { ++documentCommands; }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(MdiDoc, CDocument)
BEGIN_MESSAGE_MAP(MdiDoc, CDocument)
ON_COMMAND(kCmdDocument, OnDocumentCommand)
END_MESSAGE_MAP()

class MdiView : public CView {
  DECLARE_DYNCREATE(MdiView)
 public:
  int viewCommands = 0;
  int initialUpdates = 0;
  int activations = 0;
  int draws = 0;
  CString frameTitleAtFirstDraw;
  void OnDraw(CDC*) override {
    if (draws++ == 0) GetParentFrame()->GetWindowText(frameTitleAtFirstDraw);
  }
  void OnInitialUpdate() override { ++initialUpdates; }
  void OnActivateView(BOOL bActivate, CView* pActivate, CView* pDeactive) override {
    if (bActivate) ++activations;
    CView::OnActivateView(bActivate, pActivate, pDeactive);
  }

 protected:
  afx_msg void OnViewCommand() { ++viewCommands; }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(MdiView, CView)
BEGIN_MESSAGE_MAP(MdiView, CView)
ON_COMMAND(kCmdView, OnViewCommand)
END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
 public:
  int frameCommands = 0;

 protected:
  afx_msg void OnFrameCommand() { ++frameCommands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
ON_COMMAND(kCmdFrame, OnFrameCommand)
END_MESSAGE_MAP()

CString TempFile(const WCHAR* name) {
  WCHAR folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  CString path = CString(folder) + name;
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ::CloseHandle(file);
  return path;
}

MdiView* FirstView(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? static_cast<MdiView*>(doc->GetNextView(pos)) : nullptr;
}

void Command(CWnd* frame, UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

UINT MenuState(HMENU menu, UINT id) { return ::GetMenuState(menu, id, MF_BYCOMMAND); }

TEST(Mdi, TwoDocumentsRouteCommandsAndCloseInOrderAfterTheSaveQuestion) {
  TestApp& app = TheTestApp();
  auto* tmpl = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(MdiDoc),
                                     RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(MdiView));
  app.AddDocTemplate(tmpl);
  ASSERT_NE(tmpl->m_hMenuShared, nullptr);
  auto* frame = new MainFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
  app.m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOWNORMAL);
  HMENU defaultMenu = frame->m_hMenuDefault;
  EXPECT_EQ(::GetMenu(frame->m_hWnd), defaultMenu);
  EXPECT_NE(frame->m_hWndMDIClient, nullptr);

  CString first = TempFile(L"first.tst");
  CString second = TempFile(L"second.tst");
  auto* doc1 = static_cast<MdiDoc*>(app.OpenDocumentFile(first));
  auto* doc2 = static_cast<MdiDoc*>(app.OpenDocumentFile(second));
  ASSERT_NE(doc1, nullptr);
  ASSERT_NE(doc2, nullptr);
  EXPECT_EQ(doc1->GetTitle(), CString(L"first.tst"));
  EXPECT_EQ(doc2->GetPathName().CompareNoCase(second), 0);
  EXPECT_EQ(app.OpenDocumentFile(first), doc1);  // open already: shown, not opened again
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 2);

  MdiView* view1 = FirstView(doc1);
  MdiView* view2 = FirstView(doc2);
  ASSERT_TRUE(view1 && view2);
  EXPECT_EQ(view1->initialUpdates, 1);
  EXPECT_GT(view2->draws, 0);  // painted before the open returned
  // The window was made with its document's title.
  EXPECT_EQ(view2->frameTitleAtFirstDraw, CString(L"second.tst"));
  CFrameWnd* child1 = view1->GetParentFrame();
  CFrameWnd* child2 = view2->GetParentFrame();
  EXPECT_EQ(child1->GetActiveView(), view1);
  EXPECT_EQ(frame->GetActiveFrame(), child1);  // the second open activated the first again
  EXPECT_EQ(::GetMenu(frame->m_hWnd), tmpl->m_hMenuShared);
  CString childTitle;
  child1->GetWindowText(childTitle);
  EXPECT_EQ(childTitle, CString(L"first.tst"));

  // The active view, then its document, then the main frame, then the application.
  int appCommands = app.appCommands;
  Command(frame, kCmdView);
  Command(frame, kCmdDocument);
  Command(frame, kCmdFrame);
  Command(frame, kCmdApp);
  EXPECT_EQ(view1->viewCommands, 1);
  EXPECT_EQ(doc1->documentCommands, 1);
  EXPECT_EQ(frame->frameCommands, 1);
  EXPECT_EQ(app.appCommands, appCommands + 1);
  frame->MDIActivate(child2);
  EXPECT_EQ(frame->MDIGetActive(), child2);
  EXPECT_EQ(frame->GetActiveDocument(), doc2);
  Command(frame, kCmdView);
  EXPECT_EQ(view2->viewCommands, 1);
  EXPECT_EQ(view1->viewCommands, 1);
  EXPECT_GE(view2->activations, 1);

  // A popup of the shared menu is updated through the same route.
  HMENU edit = ::GetSubMenu(tmpl->m_hMenuShared, 0);
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 0);
  EXPECT_EQ(MenuState(edit, kCmdView) & MF_GRAYED, 0u);
  EXPECT_EQ(MenuState(edit, kCmdFrame) & MF_GRAYED, 0u);
  EXPECT_NE(MenuState(edit, kCmdNone) & MF_GRAYED, 0u);

  // Closing one window of a changed document asks; Cancel keeps it.
  doc1->SetModifiedFlag();
  doc2->SetModifiedFlag();
  app.messageBoxTexts.clear();
  app.messageBoxAnswers = {IDCANCEL};
  child1->SendMessage(WM_CLOSE);
  ASSERT_EQ(app.messageBoxTexts.size(), 1u);
  EXPECT_EQ(app.messageBoxTexts[0], CString(L"Save changes to first.tst?"));
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 2);

  // Closing the program asks for each document in order; Cancel on the
  // first stops everything, then No and Yes close both, the second saved.
  app.messageBoxAnswers = {IDCANCEL};
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(app.messageBoxTexts.size(), 2u);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  g_closedTitles.clear();
  g_savedPaths.clear();
  app.messageBoxAnswers = {IDNO, IDYES};
  HWND frameWindow = frame->m_hWnd;
  frame->SendMessage(WM_CLOSE);
  ASSERT_EQ(app.messageBoxTexts.size(), 4u);
  EXPECT_EQ(app.messageBoxTexts[3], CString(L"Save changes to second.tst?"));
  ASSERT_EQ(g_savedPaths.size(), 1u);
  EXPECT_EQ(g_savedPaths[0].CompareNoCase(second), 0);
  EXPECT_EQ(g_closedTitles, (std::vector<CString>{L"first.tst", L"second.tst"}));
  EXPECT_FALSE(::IsWindow(frameWindow));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  DropQuitMessage();

  delete app.m_pDocManager;
  app.m_pDocManager = nullptr;
  ::DeleteFileW(first);
  ::DeleteFileW(second);
}

// The application's main frame over a document template whose windows are
// of the child class; null when the frame cannot be made.
MainFrame* LoadMdiFrame(TestApp& app, CRuntimeClass* child_class,
                        CMultiDocTemplate** made = nullptr) {
  auto* tmpl = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(MdiDoc), child_class,
                                     RUNTIME_CLASS(MdiView));
  app.AddDocTemplate(tmpl);
  if (made) *made = tmpl;
  auto* frame = new MainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME)) return nullptr;
  app.m_pMainWnd = frame;
  return frame;
}

// A document frame that asks to be made maximised when no other is there.
class MaximizedChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(MaximizedChild)
 public:
  BOOL Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
              const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) override {
    CMDIFrameWnd* main = pParentWnd ? pParentWnd : dynamic_cast<CMDIFrameWnd*>(AfxMainWnd());
    if (main && !main->MDIGetActive()) dwStyle |= WS_MAXIMIZE;
    return CMDIChildWnd::Create(pszClassName, pszWindowName, dwStyle, rect, pParentWnd, pContext);
  }
};
IMPLEMENT_DYNCREATE(MaximizedChild, CMDIChildWnd)

// Counts the title changes each window of this thread is sent.
class WindowWork {
 public:
  struct Counts {
    int titles = 0;
    int sizes = 0;
    int frameDraws = 0;  // border, caption and menu bar drawn on their own
  };
  WindowWork() {
    s_counts.clear();
    m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &Record, nullptr, ::GetCurrentThreadId());
  }
  ~WindowWork() { ::UnhookWindowsHookEx(m_hook); }
  bool Hooked() const { return m_hook != nullptr; }
  static Counts Of(HWND window) { return s_counts[window]; }
  static void Clear() { s_counts.clear(); }

 private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_SETTEXT) ++s_counts[sent->hwnd].titles;
    if (code == HC_ACTION && sent->message == WM_SIZE) ++s_counts[sent->hwnd].sizes;
    if (code == HC_ACTION && sent->message == WM_NCPAINT) ++s_counts[sent->hwnd].frameDraws;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static std::map<HWND, Counts> s_counts;
  HHOOK m_hook = nullptr;
};
std::map<HWND, WindowWork::Counts> WindowWork::s_counts;

HWND ChildWindow(CDocument* doc) { return FirstView(doc)->GetParentFrame()->m_hWnd; }

// A window's text, narrowed to show in a failure (the tests' titles are ASCII).
std::string TextOf(HWND window) {
  CString text;
  CWnd::FromHandle(window)->GetWindowText(text);
  return std::string(text.GetString(), text.GetString() + text.GetLength());
}

bool ShowsScrollBars(HWND window) {
  return (::GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0;
}

// Closes the documents' windows and the frame, and deletes their files.
template <size_t N>
void CloseFrameAndFiles(TestApp& app, MainFrame* frame, const CString (&files)[N]) {
  while (CMDIChildWnd* active = frame->MDIGetActive()) active->DestroyWindow();
  frame->DestroyWindow();
  DropQuitMessage();
  delete app.m_pDocManager;
  app.m_pDocManager = nullptr;
  for (const CString& file : files) ::DeleteFileW(file);
}

// Each window is made with its title and at its size: a maximised one is
// not made first at its normal size, and the frame's title is not changed
// back and forth while a document opens.
TEST(Mdi, DocumentWindowsAreMadeWithTheirTitlesAndTheFrameTitledOnce) {
  TestApp& app = TheTestApp();
  MainFrame* frame = LoadMdiFrame(app, RUNTIME_CLASS(MaximizedChild));
  ASSERT_NE(frame, nullptr);
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->UpdateWindow();
  WindowWork work;
  ASSERT_TRUE(work.Hooked());
  const CString files[] = {TempFile(L"one.tst"), TempFile(L"two.tst"), TempFile(L"three.tst")};

  // The first window is made maximised, the second joins it maximised: the
  // system shows their names beside the frame's own title.
  for (int i = 0; i < 2; ++i) {
    WindowWork::Clear();
    CDocument* doc = app.OpenDocumentFile(files[i]);
    ASSERT_NE(doc, nullptr);
    HWND child = ChildWindow(doc);
    EXPECT_TRUE(::IsZoomed(child)) << "window " << i + 1;
    EXPECT_EQ(TextOf(frame->m_hWnd), i == 0 ? "Tests - [one.tst]" : "Tests - [two.tst]");
    EXPECT_EQ(TextOf(child), i == 0 ? "one.tst" : "two.tst");
    EXPECT_EQ(WindowWork::Of(child).titles, 0) << "window " << i + 1;
    EXPECT_LE(WindowWork::Of(frame->m_hWnd).titles, 1) << "window " << i + 1;
    // The new title drew the frame's caption and menu bar as they are now:
    // the paints that follow leave them alone.
    WindowWork::Clear();
    PumpUntil([] { MSG waiting; return !::PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE); },
              2000);
    EXPECT_EQ(WindowWork::Of(frame->m_hWnd).frameDraws, 0) << "window " << i + 1;
    // A maximised window covers the client: it shows no scroll bars of its own.
    EXPECT_FALSE(ShowsScrollBars(frame->m_hWndMDIClient)) << "window " << i + 1;
  }

  // Restored, the frame's title names the active document; a third window
  // made then is made restored and the frame's title changes once.
  frame->MDIRestore(frame->MDIGetActive());
  EXPECT_EQ(TextOf(frame->m_hWnd), "two.tst - Tests");
  WindowWork::Clear();
  CDocument* third = app.OpenDocumentFile(files[2]);
  ASSERT_NE(third, nullptr);
  HWND child = ChildWindow(third);
  EXPECT_FALSE(::IsZoomed(child));
  EXPECT_EQ(WindowWork::Of(child).titles, 0);
  EXPECT_EQ(WindowWork::Of(frame->m_hWnd).titles, 1);
  EXPECT_EQ(TextOf(frame->m_hWnd), "three.tst - Tests");

  CloseFrameAndFiles(app, frame, files);
}

// A window whose client area waits to be painted again (its caption and
// borders aside).
bool WaitsForPaint(const CWnd& window) {
  CRect update, client, waiting;
  if (!::GetUpdateRect(window.m_hWnd, &update, FALSE)) return false;
  ::GetClientRect(window.m_hWnd, &client);
  return waiting.IntersectRect(&update, &client);
}

// Opening a document in a maximised window draws the frame's caption and
// menu bar again, not its bars: they show what they showed before.
TEST(Mdi, OpeningAMaximisedWindowLeavesTheFramesBarsPainted) {
  TestApp& app = TheTestApp();
  MainFrame* frame = LoadMdiFrame(app, RUNTIME_CLASS(MaximizedChild));
  ASSERT_NE(frame, nullptr);
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  ASSERT_TRUE(bar.LoadToolBar(IDR_TESTTOOLBAR));
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  const UINT indicators[] = {0, ID_PANE_PAGE};
  ASSERT_TRUE(status.SetIndicators(indicators, 2));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&bar);
  frame->RecalcLayout();
  frame->ShowWindow(SW_SHOWNORMAL);
  const CString files[] = {TempFile(L"first.tst"), TempFile(L"second.tst")};

  // The first window is made maximised, the second joins it maximised.
  for (const CString& file : files) {
    frame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ASSERT_FALSE(WaitsForPaint(bar) || WaitsForPaint(status)) << "painted before the open";
    CDocument* doc = app.OpenDocumentFile(file);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(::IsZoomed(ChildWindow(doc)));
    CWnd* dockBar = frame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(dockBar, nullptr);
    EXPECT_FALSE(WaitsForPaint(*frame)) << TextOf(frame->m_hWnd);
    EXPECT_FALSE(WaitsForPaint(*dockBar)) << TextOf(frame->m_hWnd);
    EXPECT_FALSE(WaitsForPaint(bar)) << TextOf(frame->m_hWnd);
    EXPECT_FALSE(WaitsForPaint(status)) << TextOf(frame->m_hWnd);
  }

  CloseFrameAndFiles(app, frame, files);
}

// The view fills its window's client area.
bool FillsItsWindow(CDocument* doc) {
  CView* view = FirstView(doc);
  CRect client, placed;
  view->GetParentFrame()->GetClientRect(&client);
  view->GetWindowRect(&placed);
  view->GetParentFrame()->ScreenToClient(&placed);
  return placed == client;
}

// A maximised window that a new maximised one restores behind itself is
// covered: its view is not laid out then, but as soon as it shows again,
// whether the window over it is restored or closed.
TEST(Mdi, AWindowRestoredBehindANewMaximisedOneIsLaidOutWhenItShows) {
  TestApp& app = TheTestApp();
  MainFrame* frame = LoadMdiFrame(app, RUNTIME_CLASS(MaximizedChild));
  ASSERT_NE(frame, nullptr);
  frame->ShowWindow(SW_SHOWNORMAL);
  WindowWork work;
  ASSERT_TRUE(work.Hooked());
  const CString files[] = {TempFile(L"one.tst"), TempFile(L"two.tst"), TempFile(L"three.tst")};
  CDocument* first = app.OpenDocumentFile(files[0]);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(::IsZoomed(ChildWindow(first)));
  WindowWork::Clear();
  CDocument* second = app.OpenDocumentFile(files[1]);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(::IsZoomed(ChildWindow(second)));
  EXPECT_FALSE(::IsZoomed(ChildWindow(first)));
  EXPECT_EQ(WindowWork::Of(FirstView(first)->m_hWnd).sizes, 0);
  EXPECT_FALSE(FillsItsWindow(first));

  frame->MDIRestore(frame->MDIGetActive());
  EXPECT_TRUE(FillsItsWindow(first));
  EXPECT_TRUE(FillsItsWindow(second));

  // Covered again by a third window, then shown when that one closes.
  frame->MDIMaximize(FirstView(second)->GetParentFrame());
  CDocument* third = app.OpenDocumentFile(files[2]);
  ASSERT_NE(third, nullptr);
  ASSERT_TRUE(::IsZoomed(ChildWindow(third)));
  EXPECT_FALSE(FillsItsWindow(second));
  FirstView(third)->GetParentFrame()->DestroyWindow();
  EXPECT_TRUE(FillsItsWindow(second));
  EXPECT_TRUE(FillsItsWindow(first));

  CloseFrameAndFiles(app, frame, files);
}

// Closing maximised windows one by one: the system names the one left
// beside the frame's own title, and with the last one gone the title names
// no document.
TEST(Mdi, ClosingTheLastMaximisedWindowLeavesTheFramesOwnTitle) {
  TestApp& app = TheTestApp();
  MainFrame* frame = LoadMdiFrame(app, RUNTIME_CLASS(MaximizedChild));
  ASSERT_NE(frame, nullptr);
  frame->ShowWindow(SW_SHOWNORMAL);
  const CString files[] = {TempFile(L"one.tst"), TempFile(L"two.tst")};
  CDocument* first = app.OpenDocumentFile(files[0]);
  CDocument* second = app.OpenDocumentFile(files[1]);
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(::IsZoomed(ChildWindow(second)));
  EXPECT_EQ(TextOf(frame->m_hWnd), "Tests - [two.tst]");
  second->OnCloseDocument();
  EXPECT_EQ(TextOf(frame->m_hWnd), "Tests - [one.tst]");
  first->OnCloseDocument();
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  EXPECT_EQ(TextOf(frame->m_hWnd), "Tests");
  CloseFrameAndFiles(app, frame, files);
}

TEST(Mdi, NewDocumentsAreNumberedAndALastViewClosesItsDocument) {
  TestApp& app = TheTestApp();
  CMultiDocTemplate* tmpl = nullptr;
  MainFrame* frame = LoadMdiFrame(app, RUNTIME_CLASS(CMDIChildWnd), &tmpl);
  ASSERT_NE(frame, nullptr);
  CDocument* doc1 = tmpl->OpenDocumentFile(nullptr);
  CDocument* doc2 = tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(doc1 && doc2);
  EXPECT_EQ(doc1->GetTitle(), CString(L"Doc1"));
  EXPECT_EQ(doc2->GetTitle(), CString(L"Doc2"));
  // A file that cannot be opened gives no document and leaves no window.
  EXPECT_EQ(tmpl->OpenDocumentFile(L"C:\\no such folder\\none.tst"), nullptr);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 2);

  g_closedTitles.clear();
  FirstView(doc2)->GetParentFrame()->DestroyWindow();  // its last view: the document goes
  EXPECT_EQ(g_closedTitles, (std::vector<CString>{L"Doc2"}));
  EXPECT_EQ(frame->MDIGetActive(), FirstView(doc1)->GetParentFrame());
  FirstView(doc1)->GetParentFrame()->DestroyWindow();
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->m_hMenuDefault);  // the frame's own menu is back
  frame->DestroyWindow();
  DropQuitMessage();
  delete app.m_pDocManager;
  app.m_pDocManager = nullptr;
}

}  // namespace
