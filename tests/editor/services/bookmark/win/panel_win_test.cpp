/*
 * Drives the bookmark panel through real windows: a small PDF is built in memory and parsed, the
 * panel is started against a recording host, and messages are sent to its tree control. Results
 * are read from three places, the tree's items, the outline dictionaries of the document and the
 * page numbers the host was sent to, so a change made in just one of them shows up. The harness
 * opens and closes this set-up for each test, and the fixtures on top of it choose the outline and
 * whether the host allows editing. Most steps end with a pump, so that posted work is done before
 * anything is checked.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "editor/services/bookmark/cbm_outlineitem.h"
#include "editor/services/bookmark/cqz_viewposition.h"
#include "editor/services/bookmark/win/cbm_panel.h"
#include "editor/services/bookmark/win/cbm_treeview.h"
#include "editor/services/modres/ckwe_moduleresources.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/ipdf_fileread.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "classlib/test_app.h"
#include "editor/shell/document/pdf_fixtures.h"
#include "support/win_gtest.h"

namespace {

// The codecs the module's resource table is decoded with, as the program
// registers them at start-up.
class Engine : public ::testing::Environment {
 public:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager::Create()->SetCodecRegistry(registry_);
  }
  void TearDown() override {
    // The manager was handed the registry, so it goes first, in the reverse order of SetUp.
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
  }

 private:
  CQZ_CodecRegistry* registry_ = nullptr;
};
// Registered during static initialisation, before the tests are run. The test framework takes
// ownership of the object and deletes it, so nothing here may.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new Engine);

constexpr DWORD kPumpMs = 2000;

// A file of three pages (objects 3 to 5) and the outline objects from 6 on.
std::string ThreePagesWithOutline(const std::vector<std::string>& outline) {
  // Place in the list gives the object number, counted from 1: the catalog is 1, the pages 3 to 5,
  // and the first outline string becomes 6, which the catalog's Outlines entry names.
  std::vector<std::string> objects = {
      "<</Type/Catalog/Pages 2 0 R/Outlines 6 0 R>>",
      "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>",
  };
  objects.insert(objects.end(), outline.begin(), outline.end());
  return doctest::MakePdf(objects);
}

// "A" (to page 2) with the child "A1" (page 3) and "B" (page 1).
std::string Fixture() {
  // Objects 7, 8 and 9 are "A", "A1" and "B". The root's Count of 3 takes in the open child "A1"
  // as well as the two top bookmarks; a positive Count on "A" means that it starts open.
  return ThreePagesWithOutline({
      "<</Type/Outlines/First 7 0 R/Last 9 0 R/Count 3>>",
      "<</Title(A)/Parent 6 0 R/Next 9 0 R/First 8 0 R/Last 8 0 R/Count 1/Dest[4 0 R/Fit]>>",
      "<</Title(A1)/Parent 7 0 R/Dest[5 0 R/Fit]>>",
      "<</Title(B)/Parent 6 0 R/Prev 7 0 R/C[1 0 0]/Dest[3 0 R/Fit]>>",
  });
}

// Stands in for the program around the panel. It keeps the panel that registers itself, answers
// from plain fields that a test may set, and writes down where the panel asks to go.
class TestHost : public IQZ_PanelToolMgr {
 public:
  int AddPanel(IQZ_Panel* p) override {
    panel = p;
    return 1;
  }
  int RegisterCommand(const char*, const char*) override { return 19600; }
  IQZ_Panel* FindPanel(const char*) override { return panel; }
  HWND GetMainWindow() override { return nullptr; }
  CPDF_Document* GetActiveDocument() override { return document; }
  int IsDocumentEditable(CPDF_Document*) override { return editable; }
  void OnDocumentModified() override { ++modified; }
  void GoToDest(CPDF_Dest dest) override { pages.push_back(dest.GetPageIndex(document)); }
  // No page has the index -2, so an action followed where a destination was expected can't pass
  // for a page.
  void GoToAction(CPDF_Action) override { pages.push_back(-2); }
  // The view always stands on page index 1, the second page. A bookmark added by a test therefore
  // goes to page 2, the same page as "A".
  int GetViewPosition(int* pageIndex, CQZ_ViewDestination* dest) override {
    *pageIndex = 1;
    dest->fitType = QZ_FIT_XYZ;
    dest->params = {0, 0, 1};
    return 1;
  }
  CQZ_String16 GetNewItemTitle() override { return CQZ_String16(); }
  // The module's texts are ASCII: their UTF-16 form narrowed, without the
  // code-page seam the program installs.
  CQZ_String8 LoadString(CKWE_ModuleResources* resources, int id) override {
    std::string text;
    if (resources) {
      CQZ_String16 wide = resources->LoadModuleText(static_cast<uint32_t>(id));
      for (int32_t i = 0; i < wide.GetLength(); ++i) text += static_cast<char>(wide[i]);
    }
    return CQZ_String8(text.c_str());
  }

  IQZ_Panel* panel = nullptr;
  CPDF_Document* document = nullptr;
  int editable = 1;
  int modified = 0;
  // Zero-based page indexes in the order of the requests: going to "B" on page 1 adds a 0.
  std::vector<int> pages;
};

void Pump() {
  // The condition never holds, so the pump runs until its limit of 50 and handles the messages
  // that arrive meanwhile.
  PumpUntil([] { return false; }, 50);
}

// The panel on a document of the bytes, with its view in a window of its own.
class PanelHarness {
 protected:
  void Open(std::string bytes, int editable) {
    // The file reader is given a pointer into this string, so the bytes are kept in a member. It
    // is declared before the parser and is therefore destroyed after it.
    bytes_ = std::move(bytes);
    ASSERT_EQ(parser_.StartParseFile(new CPDF_MemoryFileRead(
                  reinterpret_cast<const uint8_t*>(bytes_.data()),
                  static_cast<uint32_t>(bytes_.size()))),
              0);
    host_.document = parser_.GetDocument();
    host_.editable = editable;
    // The parent has to be visible: a child window counts as visible only if its parents are, and
    // the drawing tests read pixels from the screen.
    parent_ = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320,
                                420, nullptr, nullptr, nullptr, nullptr);
    // The call registers the panel through the host's AddPanel, which is how host_.panel gets its
    // value.
    ASSERT_EQ(QZ_InitBookmarkPanel(nullptr, &host_), 1);
    ASSERT_NE(host_.panel, nullptr);
    view_ = host_.panel->CreateDocView(host_.document, parent_);
    ASSERT_NE(view_, nullptr);
    host_.panel->SetActiveDocView(host_.document, parent_);
    ::MoveWindow(view_->GetWindow(), 0, 0, 300, 400, TRUE);
    // The search covers direct children only, so the tree control has to lie immediately inside
    // the view's window.
    tree_ = ::FindWindowExW(view_->GetWindow(), nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_NE(tree_, nullptr);
    Pump();
  }
  void Close() {
    // The panel goes first, while its view's window still exists: destroying the parent would take
    // its child windows with it. TearDown runs even after a failed SetUp, so the parent may still
    // be null.
    QZ_ReleaseBookmarkPanel();
    if (parent_) ::DestroyWindow(parent_);
  }

  HTREEITEM Next(HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  }
  // Counts from 0 and returns null past the end: with "A" and "B" at the top, Top(1) is "B" and
  // Top(2) is null. It asks the tree afresh each time, so the same index can name another item
  // after a move.
  HTREEITEM Top(int n) {
    HTREEITEM item = Next(nullptr, TVGN_ROOT);
    while (item && n-- > 0) item = Next(item, TVGN_NEXT);
    return item;
  }
  // Gives the middle of the title in the tree's client coordinates, packed as mouse messages carry
  // them. A title from 40 to 60 across and 0 to 16 down gives (50, 8).
  LPARAM Centre(HTREEITEM item) {
    // TVM_GETITEMRECT reads the item from the rectangle's first bytes.
    RECT rect = {};
    std::memcpy(&rect, &item, sizeof(item));
    ::SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  void Key(UINT vk) {
    ::SendMessageW(tree_, WM_KEYDOWN, vk, 0);
    Pump();
  }
  std::string Title(HTREEITEM item) {
    WCHAR text[64] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 64;
    ::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    // Each UTF-16 unit is cut to one char, which is exact for the ASCII titles used here.
    return std::string(text, text + lstrlenW(text));
  }
  // Reads the document and not the tree, so a test can tell a real change of the outline from one
  // that is only displayed. A null parent stands for the outline's root.
  std::vector<std::string> TopTitles() {
    std::vector<std::string> titles;
    for (CPDF_Dictionary* c = BM_GetFirstChild(host_.document, nullptr); c;
         c = BM_GetNextSibling(c)) {
      CQZ_String16 t = CBMOutlineItem::GetTitle(c);
      titles.push_back(std::string(t.c_str(), t.c_str() + t.GetLength()));
    }
    return titles;
  }
  // Counts shown bookmarks at every level, so it moves when a child goes too. The document must
  // have an outline root.
  int RootCount() { return BM_GetOutlinesRoot(host_.document)->GetInteger("Count"); }

  std::string bytes_;
  CPDF_Parser parser_;
  TestHost host_;
  HWND parent_ = nullptr;
  IQZ_PanelView* view_ = nullptr;
  HWND tree_ = nullptr;
};

// The parameter is the host's answer on editing: 1 allows changes, 0 forbids them. Each test body
// therefore states both outcomes.
class BookmarkPanel : public PanelHarness, public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { Open(Fixture(), GetParam()); }
  void TearDown() override { Close(); }
};

TEST_P(BookmarkPanel, ShowsTheOutlineAndEnterGoesToTheSelectedBookmark) {
  ASSERT_NE(Top(0), nullptr);
  EXPECT_NE(Next(Top(0), TVGN_CHILD), nullptr);  // "A" is open
  EXPECT_NE(Top(1), nullptr);
  EXPECT_EQ(Top(2), nullptr);
  TreeView_SelectItem(tree_, Top(1));
  Key(VK_RETURN);
  ASSERT_EQ(host_.pages.size(), 1u);
  // "B" goes to page 1, which is index 0; the click on "A" below then adds index 1.
  EXPECT_EQ(host_.pages[0], 0);
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(0)));
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(Top(0)));
  Pump();
  ASSERT_EQ(host_.pages.size(), 2u);
  EXPECT_EQ(host_.pages[1], 1);
}

TEST_P(BookmarkPanel, DeleteAndRenameChangeTheOutlineOnlyWhenTheHostAllows) {
  bool editable = GetParam() != 0;
  TreeView_SelectItem(tree_, Top(1));
  Key(VK_DELETE);
  using Titles = std::vector<std::string>;
  EXPECT_EQ(TopTitles(), editable ? Titles{"A"} : Titles({"A", "B"}));
  // "B" has no children, so deleting it takes one from the count of 3.
  EXPECT_EQ(RootCount(), editable ? 2 : 3);
  TreeView_SelectItem(tree_, Top(0));
  static_cast<CBMPanel*>(host_.panel)->OnCommand(host_.document, BM_CMD_RENAME, nullptr);
  HWND edit = TreeView_GetEditControl(tree_);
  // The edit box exists only while a label is being edited, so its absence shows that renaming was
  // refused.
  EXPECT_EQ(edit != nullptr, editable);
  if (edit) {
    ::SetWindowTextW(edit, L"Renamed");
    // FALSE ends the editing and keeps the text; TRUE would cancel it.
    TreeView_EndEditLabelNow(tree_, FALSE);
    Pump();
  }
  EXPECT_EQ(TopTitles()[0], editable ? "Renamed" : "A");
}

// The tool strip above the tree: adding needs an editable document,
// deleting also a selected bookmark; its delete button deletes it.
TEST_P(BookmarkPanel, ToolStripButtonsFollowTheHostAndTheSelection) {
  bool editable = GetParam() != 0;
  HWND strip = ::GetDlgItem(view_->GetWindow(), 19502);
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(::IsWindowVisible(strip));
  HWND remove = ::GetDlgItem(strip, 19661), add = ::GetDlgItem(strip, 19662);
  ASSERT_TRUE(remove && add);
  EXPECT_EQ(::IsWindowEnabled(add) != 0, editable);
  TreeView_SelectItem(tree_, Top(1));
  Pump();
  // "B" is selected at this point, so the host's answer alone decides whether the delete button is
  // enabled.
  EXPECT_EQ(::IsWindowEnabled(remove) != 0, editable);
  ::SendMessageW(remove, BM_CLICK, 0, 0);
  Pump();
  using Titles = std::vector<std::string>;
  // With a read-only document the click met a disabled button, and "B" has to be still there.
  EXPECT_EQ(TopTitles(), editable ? Titles{"A"} : Titles({"A", "B"}));
  // The tree's pictures come from the module's image strip.
  EXPECT_NE(::SendMessageW(tree_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);
  // Without the strip the tree takes the whole view.
  view_->ShowToolBar(0);
  RECT rect;
  ::GetWindowRect(tree_, &rect);
  POINT corner = {rect.left, rect.top};
  ::ScreenToClient(view_->GetWindow(), &corner);
  // The tree's corner was converted from screen coordinates, so 0 means the very top of the view,
  // where the strip had been.
  EXPECT_EQ(corner.y, 0);
}

TEST_P(BookmarkPanel, AddAndDragMoveBookmarksInTheDocument) {
  bool editable = GetParam() != 0;
  auto* panel = static_cast<CBMPanel*>(host_.panel);
  TreeView_SelectItem(tree_, Top(1));
  panel->OnCommand(host_.document, BM_CMD_ADD, nullptr);
  // A new bookmark opens its title for editing. On a read-only document there is no edit box, and
  // the step is passed over.
  if (HWND edit = TreeView_GetEditControl(tree_)) {
    ::SetWindowTextW(edit, L"C");
    TreeView_EndEditLabelNow(tree_, FALSE);
  }
  Pump();
  using Titles = std::vector<std::string>;
  EXPECT_EQ(TopTitles(), editable ? Titles({"A", "B", "C"}) : Titles({"A", "B"}));
  // "B" dragged onto the title of "A" becomes A's first child.
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(1)));
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(Top(0)));
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(Top(0)));
  Pump();
  CPDF_Dictionary* a = BM_GetFirstChild(host_.document, nullptr);
  CPDF_Dictionary* first = BM_GetFirstChild(host_.document, a);
  CQZ_String16 title = CBMOutlineItem::GetTitle(first);
  EXPECT_EQ(std::string(title.c_str(), title.c_str() + title.GetLength()), editable ? "B" : "A1");
  // "C" raised the root's count from 3 to 4. Moving "B" below the open "A" leaves it shown, so the
  // root stays at 4 while the count of "A" goes from 1 to 2.
  EXPECT_EQ(a->GetInteger("Count"), editable ? 2 : 1);
  EXPECT_EQ(RootCount(), editable ? 4 : 3);
  // "A" dragged onto its own child stays where it is.
  HTREEITEM child = Next(Top(0), TVGN_CHILD);
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(0)));
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(child));
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(child));
  Pump();
  // A branch placed below its own child would be cut off from the root, so the same dictionary
  // must still be first.
  EXPECT_EQ(BM_GetFirstChild(host_.document, nullptr), a);
}

// "C" added after "B" (it goes to page 2, as "A" does), then "A" closed by
// the user.
class EditedTree : public BookmarkPanel {
 protected:
  void SetUp() override {
    BookmarkPanel::SetUp();
    // The skip leaves SetUp at once and the test body is not run; TearDown still closes the panel.
    if (!GetParam()) GTEST_SKIP() << "the outline changes only when the host allows";
    TreeView_SelectItem(tree_, Top(1));
    Panel()->OnCommand(host_.document, BM_CMD_ADD, nullptr);
    if (HWND edit = TreeView_GetEditControl(tree_)) {
      ::SetWindowTextW(edit, L"C");
      TreeView_EndEditLabelNow(tree_, FALSE);
    }
    Pump();
    ASSERT_NE(Top(2), nullptr);
    // A plain collapse hides the children but keeps their items, so tests can still reach "A1"
    // through TVGN_CHILD.
    TreeView_Expand(tree_, Top(0), TVE_COLLAPSE);
  }
  CBMPanel* Panel() { return static_cast<CBMPanel*>(host_.panel); }
  bool Expanded(HTREEITEM item) {
    return (TreeView_GetItemState(tree_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  }
  int Image(HTREEITEM item) {
    TVITEMW tv = {};
    tv.mask = TVIF_IMAGE;
    tv.hItem = item;
    ::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return tv.iImage;
  }
};

TEST_P(EditedTree, DropAndPasteMoveTheSubtreeInPlaceAndKeepClosedBranchesClosed) {
  // "C" dropped onto the title of "B" becomes its first child.
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(2)));
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(Top(1)));
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(Top(1)));
  Pump();
  // "C" was the third top item. It has moved, not been copied, so only "A" and "B" remain at the
  // top.
  EXPECT_EQ(Top(2), nullptr);
  HTREEITEM b = Top(1);
  ASSERT_NE(Next(b, TVGN_CHILD), nullptr);
  EXPECT_EQ(Title(Next(b, TVGN_CHILD)), "C");
  EXPECT_TRUE(Expanded(b));
  EXPECT_FALSE(Expanded(Top(0))) << "the branch the user closed stays closed";
  // The selection follows the bookmark to its new place.
  EXPECT_EQ(TreeView_GetSelection(tree_), Next(b, TVGN_CHILD));
  // "C" cut and pasted under the closed "A": its first child, "A" opened,
  // "B" left without children and without a button.
  TreeView_SelectItem(tree_, Next(b, TVGN_CHILD));
  Panel()->OnCommand(host_.document, BM_CMD_CUT, nullptr);
  TreeView_SelectItem(tree_, Top(0));
  // The selected bookmark is the target: "C" goes in front of the child "A1" that is already
  // there.
  Panel()->OnCommand(host_.document, BM_CMD_PASTE_UNDER, nullptr);
  Pump();
  HTREEITEM a = Top(0);
  EXPECT_TRUE(Expanded(a));
  EXPECT_EQ(Title(Next(a, TVGN_CHILD)), "C");
  EXPECT_EQ(Title(Next(Next(a, TVGN_CHILD), TVGN_NEXT)), "A1");
  // A parent that loses its last child must have no child item left in the tree.
  EXPECT_EQ(Next(Top(1), TVGN_CHILD), nullptr);
  // The same result is looked up in the document, since the tree alone could look right over an
  // unchanged outline.
  CPDF_Dictionary* first = BM_GetFirstChild(host_.document, BM_GetFirstChild(host_.document, nullptr));
  CQZ_String16 title = CBMOutlineItem::GetTitle(first);
  EXPECT_EQ(std::string(title.c_str(), title.c_str() + title.GetLength()), "C");
}

TEST_P(EditedTree, SelectingByPageLooksInClosedBranchesAndKeepsAMatchingCurrentMark) {
  constexpr int kCurrent = 3;
  // "A1" (page 3) lies in the closed "A".
  CQZ_ViewPosition position;
  // Page indexes count from 0, so 2 is page 3, where only "A1" goes.
  position.pageIndex = 2;
  view_->SelectItemForView(position);
  EXPECT_EQ(Image(Next(Top(0), TVGN_CHILD)), kCurrent);
  // "C" is current and goes to page 2, as "A" before it does: it stays.
  TreeView_SelectItem(tree_, Top(2));
  Key(VK_RETURN);
  ASSERT_EQ(Image(Top(2)), kCurrent);
  // Both "A" and "C" go to index 1. A plain search from the top would stop at "A" and take the
  // mark from "C", although "C" already matches.
  view_->SelectItemForPage(1);
  EXPECT_EQ(Image(Top(2)), kCurrent);
  EXPECT_NE(Image(Top(0)), kCurrent);
  // No bookmark on a page clears the mark.
  view_->SelectItemForPage(7);
  // The document has three pages, so nothing can match index 7, and the old mark must not linger.
  EXPECT_NE(Image(Top(2)), kCurrent);
}

// The tree control's marks: 1 cut, 2 a bookmark, 3 current, 4 current and cut.
enum { kCut = 1, kPlain = 2, kCurrentMark = 3, kCurrentCut = 4 };

TEST_P(EditedTree, ACutBookmarkCarriesTheCurrentMarkOnlyWhileNoOtherDoes) {
  CBMTreeCtrl& tree = static_cast<CBMDocView*>(view_)->GetTreeView()->Tree();
  // Nothing has been followed yet, so no bookmark is current. The first check below depends on
  // this.
  ASSERT_EQ(tree.currentItem_, nullptr);
  TreeView_SelectItem(tree_, Top(1));
  Panel()->OnCommand(host_.document, BM_CMD_CUT, nullptr);
  // The picture of "B" goes from 4 to 1 in this test: the cut stays, and only the current mark
  // passes on when "C" is followed.
  EXPECT_EQ(Image(Top(1)), kCurrentCut) << "selected and cut while none is current";
  TreeView_SelectItem(tree_, Top(2));
  Key(VK_RETURN);
  EXPECT_EQ(Image(Top(2)), kCurrentMark);
  EXPECT_EQ(Image(Top(1)), kCut) << "another bookmark is current now";
}

TEST_P(EditedTree, ADragTakesTheHoverUnderlineAway) {
  CBMTreeCtrl& tree = static_cast<CBMDocView*>(view_)->GetTreeView()->Tree();
  TreeView_SelectItem(tree_, Top(1));
  ::SendMessageW(tree_, WM_MOUSEMOVE, 0, Centre(Top(2)));
  // A move with no button held is what sets the hover item; without this check the test could pass
  // with no underline ever shown.
  ASSERT_EQ(tree.hoverItem_, Top(2));
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(1)));
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(Top(2)));
  EXPECT_EQ(tree.hoverItem_, nullptr) << "the bookmark under a drag shows no underline";
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(Top(1)));
  // The button was released over "B" itself, so the drag is finished before the window closes.
  Pump();
}

// What the tree's tool tips were last told: on (1), off (0), nothing (-1).
int g_tipsActive = -1;
// The tool tip window's own procedure, kept while the recording one is in its place. Both values
// are globals because a window procedure is passed no object of the test.
WNDPROC g_tipsProc = nullptr;
LRESULT CALLBACK RecordTipsActivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TTM_ACTIVATE) g_tipsActive = wParam ? 1 : 0;
  // Each message is passed on, so the tool tips work as usual while they are watched.
  return ::CallWindowProcW(g_tipsProc, window, message, wParam, lParam);
}

TEST_P(EditedTree, ToolTipsAreOffWhileTheButtonIsDown) {
  HWND tips = TreeView_GetToolTips(tree_);
  ASSERT_NE(tips, nullptr);
  g_tipsActive = -1;
  // The old procedure comes back from the call that installs the new one. It is put back at the
  // end of the test, before the tool tip window is destroyed with the tree.
  g_tipsProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      tips, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordTipsActivation)));
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(2)));
  EXPECT_EQ(g_tipsActive, 0) << "a press switches them off";
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(Top(2)));
  EXPECT_EQ(g_tipsActive, 1) << "the release of a click switches them on again";
  // Back to "nothing", so that the next check can only be met by a message sent after this point.
  g_tipsActive = -1;
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(1)));
  EXPECT_EQ(g_tipsActive, 0) << "a press switches them off";
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(Top(0)));
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(Top(0)));
  EXPECT_EQ(g_tipsActive, 1) << "the release of a drag switches them on again";
  ::SetWindowLongPtrW(tips, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tipsProc));
  Pump();
}

TEST_P(EditedTree, ClosingTheBranchOfTheSelectedBookmarkMakesItCurrent) {
  CBMTreeCtrl& tree = static_cast<CBMDocView*>(view_)->GetTreeView()->Tree();
  TreeView_SelectItem(tree_, Top(1));
  Key(VK_RETURN);
  ASSERT_EQ(Image(Top(1)), kCurrentMark);
  // "A1" must be shown to be selected and then hidden by the click, and the fixture left "A"
  // closed.
  TreeView_Expand(tree_, Top(0), TVE_EXPAND);
  HTREEITEM a1 = Next(Top(0), TVGN_CHILD);
  TreeView_SelectItem(tree_, a1);
  // A click on the button of "A", left of its picture.
  RECT row = {};
  HTREEITEM a = Top(0);
  std::memcpy(&row, &a, sizeof(a));
  ::SendMessageW(tree_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row));
  // The button of a top item lies in the first indent, so half an indent is its middle: an indent
  // of 20 gives x = 10. The row rectangle, asked for with FALSE, gives the height.
  const int indent = static_cast<int>(::SendMessageW(tree_, TVM_GETINDENT, 0, 0));
  const LPARAM button = MAKELPARAM(indent / 2, (row.top + row.bottom) / 2);
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, button);
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, button);
  Pump();
  ASSERT_FALSE(Expanded(Top(0))) << "the click on the button closes \"A\"";
  // The mark stays with "A1" although it is now out of sight, and "B" goes back from picture 3 to
  // the plain 2.
  EXPECT_EQ(tree.currentItem_, a1);
  EXPECT_EQ(Image(a1), kCurrentMark);
  EXPECT_EQ(Image(Top(1)), kPlain);
}

// Coordinates are relative to the window's client area. The pixel is read from the screen, so that
// part of the window has to be visible and already painted.
COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = ::GetDC(window);
  const COLORREF color = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  return color;
}

RECT TitleRect(HWND tree, HTREEITEM item) {
  RECT rect = {};
  // As in Centre, the item's handle is passed in the first bytes of the rectangle that receives
  // the answer.
  std::memcpy(&rect, &item, sizeof(item));
  ::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

// The arrowhead of the drop marker points at the title's left end, on its
// bottom line; a move to another target erases it there.
TEST_P(EditedTree, ADragMarksWhereTheDropWouldGoAndErasesTheMarkAsItMoves) {
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT), back = TreeView_GetBkColor(tree_);
  auto arrowAt = [&](HTREEITEM item) {
    const RECT title = TitleRect(tree_, item);
    // The bottom of a rectangle is exclusive, so its last line is bottom - 1: a title with left 40
    // and bottom 32 is probed at (38, 31).
    return PixelOf(tree_, title.left - 2, title.bottom - 1);
  };
  Pump();
  ::UpdateWindow(tree_);
  // The spot must start in the background colour, or the text colour found later would not prove
  // that the marker was drawn.
  ASSERT_EQ(arrowAt(Top(1)), back);
  ::SendMessageW(tree_, WM_LBUTTONDOWN, MK_LBUTTON, Centre(Top(2)));
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(Top(1)));
  // There is no pump after the move: the marker has to be on the screen by the time the message
  // returns.
  EXPECT_EQ(arrowAt(Top(1)), text) << "over \"B\"";
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(Top(0)));
  EXPECT_EQ(arrowAt(Top(0)), text) << "over \"A\"";
  EXPECT_EQ(arrowAt(Top(1)), back) << "the mark over \"B\" is gone";
  ::SendMessageW(tree_, WM_MOUSEMOVE, MK_LBUTTON, Centre(Top(2)));
  ::SendMessageW(tree_, WM_LBUTTONUP, 0, Centre(Top(2)));
  Pump();
}

// Without the focus the selected bookmark shows on the button face in its
// own colour ("B" is red); the view frames the tree in the shadow colour.
TEST_P(BookmarkPanel, TheSelectedBookmarkKeepsItsColourWithoutTheFocusAndTheTreeIsFramed) {
  // "B" is the bookmark whose dictionary has the colour entry C[1 0 0], pure red.
  TreeView_SelectItem(tree_, Top(1));
  ::SetFocus(parent_);
  Pump();
  ::RedrawWindow(view_->GetWindow(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const RECT title = TitleRect(tree_, Top(1));
  // One pixel inside the corner lies clear of the letters, so it shows the background of the
  // title.
  EXPECT_EQ(PixelOf(tree_, title.left + 1, title.top + 1), ::GetSysColor(COLOR_BTNFACE));
  bool red = false;
  // The letters' exact place depends on the font, so the title is searched until one pure red
  // pixel turns up.
  for (int y = title.top; y < title.bottom && !red; ++y)
    for (int x = title.left; x < title.right && !red; ++x)
      red = PixelOf(tree_, x, y) == RGB(255, 0, 0);
  EXPECT_TRUE(red) << "the title is drawn in the bookmark's red";
  RECT frame;
  ::GetWindowRect(tree_, &frame);
  ::MapWindowPoints(nullptr, view_->GetWindow(), reinterpret_cast<POINT*>(&frame), 2);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const int middle = (frame.top + frame.bottom) / 2;
  // The frame lies just outside the tree. As right is exclusive, a tree from 1 to 299 is framed at
  // x = 0 and x = 299.
  EXPECT_EQ(PixelOf(view_->GetWindow(), frame.left - 1, middle), shadow);
  EXPECT_EQ(PixelOf(view_->GetWindow(), frame.right, middle), shadow);
}

TEST_P(BookmarkPanel, TheViewsWindowIsMovedColouredReparentedAndReloadedWithAMark) {
  auto* view = static_cast<CBMDocView*>(view_);
  HWND window = view->GetWindow();
  view->SetBkColor(RGB(10, 20, 30));
  EXPECT_EQ(TreeView_GetBkColor(tree_), RGB(10, 20, 30));
  view->MoveWindow(5, 7, 200, 150, TRUE);
  RECT rect;
  ::GetWindowRect(window, &rect);
  POINT corner = {rect.left, rect.top};
  ::ScreenToClient(parent_, &corner);
  EXPECT_EQ(corner.x, 5);
  EXPECT_EQ(corner.y, 7);
  // The window moves from x = 5 back to 0 and takes the size 220 x 180; the 99 shows in neither
  // its left edge nor its size.
  view->Resize(99, 220, 180);
  ::GetWindowRect(window, &rect);
  corner = {rect.left, rect.top};
  ::ScreenToClient(parent_, &corner);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(rect.right - rect.left, 220);
  EXPECT_EQ(rect.bottom - rect.top, 180);
  HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
  view->SetParentWindow(other);
  EXPECT_EQ(::GetParent(window), other);
  // The view goes back to its first parent before the other window is destroyed, as a window takes
  // its children with it.
  view->SetParentWindow(parent_);
  ::DestroyWindow(other);
  // Reloaded, the mark goes to "A1" (page 3) and then, by the shown
  // bookmarks, to "B" (page 1).
  CQZ_ViewPosition position;
  position.pageIndex = 2;
  view->ReloadAndSelect(position, 0);
  // The item is looked up again after the reload instead of using a handle kept from before.
  EXPECT_EQ(view->GetTreeView()->Tree().currentItem_,
            Next(Top(0), TVGN_CHILD));
  position.pageIndex = 0;
  view->ReloadAndSelect(position, 1);
  EXPECT_EQ(view->GetTreeView()->Tree().currentItem_, Top(1));
}

// With 0 these tests are reported as skipped, since SetUp stops for a read-only host. The function
// gives the test names a readable ending in place of a number.
INSTANTIATE_TEST_SUITE_P(Hosts, EditedTree, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param ? "Editable" : "ReadOnly";
                         });

TEST_P(BookmarkPanel, ClosingTheDocumentDestroysItsViewAndItsActiveEntry) {
  auto* panel = static_cast<CBMPanel*>(host_.panel);
  // The handle is taken now, because the view can't be asked for it once it is destroyed.
  HWND window = view_->GetWindow();
  ASSERT_EQ(panel->GetActiveDocView(host_.document), view_);
  panel->DestroyDocView(host_.document, parent_);
  // The view no longer exists, so the harness must not keep its pointer.
  view_ = nullptr;
  EXPECT_EQ(panel->GetActiveDocView(host_.document), nullptr);
  EXPECT_EQ(panel->FindDocView(host_.document, parent_), nullptr);
  EXPECT_FALSE(::IsWindow(window));
  // Commands for the closed document find no view and change nothing.
  EXPECT_EQ(panel->OnCommand(host_.document, BM_CMD_DELETE, nullptr), 1);
  // The document outlives its view here, as the parser still holds it, so its count can be read:
  // still "A", "A1" and "B".
  EXPECT_EQ(RootCount(), 3);
}

// "B"; "A" whose child "A1" leads on to "B", shown before it; "D" whose
// child "D1" leads back to "D" itself.
std::string CrossLinkedFixture() {
  // Objects 7 to 11 are "B", "A", "A1", "D" and "D1". The Next of "A1" names 7 and that of "D1"
  // names 10, both outside their own level; the root's links on their own are sound.
  return ThreePagesWithOutline({
      "<</Type/Outlines/First 7 0 R/Last 10 0 R/Count 5>>",
      "<</Title(B)/Parent 6 0 R/Next 8 0 R/Dest[3 0 R/Fit]>>",
      "<</Title(A)/Parent 6 0 R/Prev 7 0 R/Next 10 0 R/First 9 0 R/Last 9 0 R/Count 1"
      "/Dest[4 0 R/Fit]>>",
      "<</Title(A1)/Parent 8 0 R/Next 7 0 R/Dest[5 0 R/Fit]>>",
      "<</Title(D)/Parent 6 0 R/Prev 8 0 R/First 11 0 R/Last 11 0 R/Count 1/Dest[3 0 R/Fit]>>",
      "<</Title(D1)/Parent 10 0 R/Next 10 0 R/Dest[4 0 R/Fit]>>",
  });
}

std::string Narrow(const CQZ_String16& text) {
  return std::string(text.c_str(), text.c_str() + text.GetLength());
}

// The outline of the document as "depth title" lines, a chain ending where
// it leads back to an item listed before.
void ListOutline(CPDF_Document* doc, CPDF_Dictionary* parent, int depth,
                 std::vector<const CPDF_Dictionary*>* seen, std::string* lines) {
  // The limits on depth and number end the listing even if the links run wild.
  for (CPDF_Dictionary* c = BM_GetFirstChild(doc, parent); c && depth < 8 && seen->size() < 100;
       c = BM_GetNextSibling(c)) {
    // The list of seen items is shared by all levels. After "B", "A" and "A1", the Next of "A1" is
    // "B" again, so that level ends there and the walk goes on from "A" to "D".
    if (std::find(seen->begin(), seen->end(), c) != seen->end()) break;
    seen->push_back(c);
    *lines += std::to_string(depth) + " " + Narrow(CBMOutlineItem::GetTitle(c)) + "\n";
    ListOutline(doc, c, depth + 1, seen, lines);
  }
}

class DamagedOutline : public PanelHarness, public ::testing::Test {
 protected:
  void SetUp() override { Open(CrossLinkedFixture(), 1); }
  void TearDown() override { Close(); }
  // Every item of the tree, each opened first so that its children load.
  void ListTree(HTREEITEM first, int depth, std::string* lines) {
    for (HTREEITEM item = first; item; item = Next(item, TVGN_NEXT)) {
      // Opening comes before the child is asked for, since an unopened item may not have its
      // children yet. The lines have the form that ListOutline writes, so the two texts can be
      // compared directly.
      TreeView_Expand(tree_, item, TVE_EXPAND);
      *lines += std::to_string(depth) + " " + Title(item) + "\n";
      ListTree(Next(item, TVGN_CHILD), depth + 1, lines);
    }
  }
  std::string Tree() {
    std::string lines;
    ListTree(Top(0), 0, &lines);
    return lines;
  }
  // The document saved and read back: its outline.
  std::string SavedOutline() {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    // The temporary folder's path already ends with a backslash, so the name is simply added.
    const std::string path = std::string(folder) + "pw_bookmark_damaged.pdf";
    CPDF_FileWriter writer(host_.document);
    // A failure is returned as text. No listing reads like this, so the comparison fails and the
    // message says which step went wrong.
    if (writer.WriteToFile(CQZ_String8(path.c_str()), 0) != 1) return "not saved";
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t got;
      while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
      std::fclose(file);
    }
    ::DeleteFileA(path.c_str());
    // The file is gone by now and the parser reads from the bytes in memory. They are declared
    // earlier and so outlive it.
    CPDF_Parser saved;
    if (saved.StartParseFile(new CPDF_MemoryFileRead(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                     static_cast<uint32_t>(bytes.size()))) != 0)
      return "not read back";
    std::vector<const CPDF_Dictionary*> seen;
    std::string lines;
    ListOutline(saved.GetDocument(), nullptr, 0, &seen, &lines);
    return lines;
  }
};

// Deleting keeps every bookmark that stays shown, wherever the deleted one's
// links led, and leaves the neighbours linked as the tree shows them: the
// saved outline reads back as the tree.
TEST_F(DamagedOutline, DeletingKeepsWhatIsStillShownAndLinksTheOutlineAsShown) {
  // "B" and "D" are each listed once, although the links of "A1" and "D1" lead to them a second
  // time.
  ASSERT_EQ(Tree(), "0 B\n0 A\n1 A1\n0 D\n1 D1\n");
  TreeView_SelectItem(tree_, Top(1));
  Key(VK_DELETE);
  TreeView_SelectItem(tree_, Next(Top(1), TVGN_CHILD));
  Key(VK_DELETE);
  EXPECT_EQ(Tree(), "0 B\n0 D\n");
  // "A" is gone, so the sibling after "B" must now be "D", the order the tree shows.
  CPDF_Dictionary* d = BM_GetNextSibling(BM_GetFirstChild(host_.document, nullptr));
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->KeyExist("First") || d->KeyExist("Last") || d->KeyExist("Count"));
  // Of the five bookmarks, "A" took "A1" with it, and "D1" went next: 5 - 2 - 1 = 2.
  EXPECT_EQ(RootCount(), 2);
  // "B" is still a live bookmark: Enter goes to its page.
  TreeView_SelectItem(tree_, Top(0));
  Key(VK_RETURN);
  EXPECT_EQ(host_.pages, std::vector<int>{0});
  EXPECT_EQ(SavedOutline(), Tree());
}

INSTANTIATE_TEST_SUITE_P(Hosts, BookmarkPanel, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param ? "Editable" : "ReadOnly";
                         });

}  // namespace
