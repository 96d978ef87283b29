// The MDI frame with a document template: two documents opened from
// files, each in its own child frame with the template's menu and painted
// as it opens; commands go to the active view, its document, the main frame
// and the application; menus are updated through that route; closing asks
// about changes and closes the documents in order.
#include <vector>

#include "classlib/cdoctemplate.h"
#include "classlib/cdocument.h"
#include "classlib/cmdiframewnd.h"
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
  // The document is drawn first, its window's title set after it.
  EXPECT_EQ(view2->frameTitleAtFirstDraw.Find(L"second.tst"), -1);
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

TEST(Mdi, NewDocumentsAreNumberedAndALastViewClosesItsDocument) {
  TestApp& app = TheTestApp();
  auto* tmpl = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(MdiDoc),
                                     RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(MdiView));
  app.AddDocTemplate(tmpl);
  auto* frame = new MainFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
  app.m_pMainWnd = frame;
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
