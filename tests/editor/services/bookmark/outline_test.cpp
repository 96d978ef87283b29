#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "editor/services/bookmark/cbm_outlineeditor.h"
#include "editor/services/bookmark/cbm_outlineitem.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "tests/pdfwrite/writer_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;

std::string Utf8(const CQZ_String16& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    char16_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The outline item whose title starts with the text, searched depth first.
CPDF_Dictionary* FindItem(CPDF_Document* doc, const std::string& prefix) {
  std::vector<CPDF_Dictionary*> pending;
  for (CPDF_Dictionary* c = BM_GetFirstChild(doc, nullptr); c; c = BM_GetNextSibling(c))
    pending.push_back(c);
  for (size_t i = 0; i < pending.size() && i < 1000; ++i) {
    if (Utf8(CBMOutlineItem::GetTitle(pending[i])).rfind(prefix, 0) == 0) return pending[i];
    for (CPDF_Dictionary* c = BM_GetFirstChild(doc, pending[i]); c; c = BM_GetNextSibling(c))
      pending.push_back(c);
  }
  return nullptr;
}

// The independent reader's outline of the file, each item as a JSON line,
// with its check of every Count at the end ("counts ok").
std::string OutlineReport(const std::string& path) {
  std::string output;
  writer_test::Run("/usr/bin/python3 " + writer_test::Quote(BM_OUTLINE_CHECK) + " " +
                       writer_test::Quote(path),
                   &output);
  return output;
}

// Saves the document and has the independent reader check it.
std::string CheckedOutline(CPDF_Document* doc, const std::string& name) {
  std::string path = writer_test::ScratchPath(name + ".pdf");
  CPDF_FileWriter writer(doc);
  EXPECT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  return OutlineReport(path);
}

// A deletion as the tree makes it in a well-formed outline, where the
// item's own links are its shown neighbours.
bool DeleteLinked(CBMOutlineEditor& editor, CPDF_Dictionary* item) {
  return editor.DeleteItem(item, item->GetDict("Parent"), item->GetDict("Prev"),
                           item->GetDict("Next"));
}

bool CountsOk(const std::string& report) {
  return report.size() >= 10 && report.compare(report.size() - 10, 10, "counts ok\n") == 0;
}

class CorpusOutline : public ::testing::Test {
 protected:
  void SetUp() override {
    if (writer_test::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    pdf_.reset(new OpenedPdf(writer_test::ReadFile(
        writer_test::CorpusDir() + "/pdf/qpdf_qtest_qpdf_c-no-options.pdf")));
    ASSERT_EQ(pdf_->result(), 0);
    doc_ = pdf_->document();
  }
  CPDF_Dictionary* Item(const std::string& prefix) {
    CPDF_Dictionary* item = FindItem(doc_, prefix);
    EXPECT_NE(item, nullptr) << prefix;
    return item;
  }
  std::unique_ptr<OpenedPdf> pdf_;
  CPDF_Document* doc_ = nullptr;
};

TEST_F(CorpusOutline, EveryAncestorCountStaysRightThroughMovesAddsAndDeletes) {
  CBMOutlineEditor editor(doc_);
  ASSERT_TRUE(CountsOk(CheckedOutline(doc_, "before")));
  CQZ_ViewPosition view;
  view.pageIndex = 2;
  view.dest.params = {0, 0, 1};

  // A leaf three levels down, under an open item inside a closed one, moves
  // under a top-level item without children.
  ASSERT_TRUE(editor.MoveItem(Item("Isosicle 1.1.2.1"), Item("Trepak 2"), nullptr));
  EXPECT_TRUE(CountsOk(CheckedOutline(doc_, "move_leaf")));
  // An open item with two children moves first under the root.
  ASSERT_TRUE(editor.MoveItem(Item("Sandy"), nullptr, nullptr));
  EXPECT_TRUE(CountsOk(CheckedOutline(doc_, "move_open")));
  // ... and back under its old parent, after the closed item.
  ASSERT_TRUE(editor.MoveItem(Item("Sandy"), Item("Is"), Item("Amanda")));
  EXPECT_TRUE(CountsOk(CheckedOutline(doc_, "move_back")));
  // New items under an open item two levels down and at the top level.
  ASSERT_NE(editor.AddItem(Item("Sandy"), Item("Trepsicle"), u"New", view, 0, 0), nullptr);
  ASSERT_NE(editor.AddItem(nullptr, nullptr, u"Last", view, BM_FLAG_BOLD, 0x0000FF), nullptr);
  EXPECT_TRUE(CountsOk(CheckedOutline(doc_, "add")));
  // A closed item with children is deleted inside a closed item.
  ASSERT_TRUE(DeleteLinked(editor, Item("Isosicle 1.1.1 ")));
  // An open item with children is deleted from the top level.
  ASSERT_TRUE(DeleteLinked(editor, Item("Sandy")));
  std::string report = CheckedOutline(doc_, "delete");
  EXPECT_TRUE(CountsOk(report)) << report;
  EXPECT_EQ(FindItem(doc_, "Trepsicle"), nullptr);
  EXPECT_EQ(report.find("Isosicle 1.1.1.1"), std::string::npos) << report;
  EXPECT_NE(report.find("\"title\": \"Isosicle 1.1.2.1"), std::string::npos);
}

TEST_F(CorpusOutline, MovingOntoItselfOrIntoItsOwnSubtreeIsRefused) {
  CBMOutlineEditor editor(doc_);
  CPDF_Dictionary* top = Item("Is");
  struct Case {
    const char* parent;
    const char* after;
  } cases[] = {{"Is", nullptr}, {"Amanda", nullptr}, {"Isosicle 1.1.1.2", nullptr},
               {nullptr, "Is"}};
  for (const Case& c : cases) {
    CPDF_Dictionary* parent = c.parent ? Item(c.parent) : nullptr;
    CPDF_Dictionary* after = c.after ? Item(c.after) : nullptr;
    EXPECT_FALSE(editor.MoveItem(top, parent, after)) << (c.parent ? c.parent : c.after);
  }
  std::string report = CheckedOutline(doc_, "refused");
  EXPECT_TRUE(CountsOk(report));
  EXPECT_EQ(report.find("{\"depth\": 0, \"title\": \"Is"), 0u) << report;
}

TEST(OutlineCounts, DirectParentFollowsTheOpenAndClosedRules) {
  struct Case {
    int (*rule)(int, int);
    int pc, xc, expected;
  } cases[] = {
      {BM_CountAfterDeletion, 5, 2, 2},    // open item with two visible below
      {BM_CountAfterDeletion, 3, 0, 2},    // last of three leaves
      {BM_CountAfterDeletion, 0, 0, 1},    // zero counts as closed when deleting
      {BM_CountAfterDeletion, -4, 2, -1},
      {BM_CountAfterInsertion, 1, -3, 2},  // a closed item adds only itself
      {BM_CountAfterInsertion, 1, 3, 5},
      {BM_CountAfterInsertion, -2, 0, -3},
      {BM_CountAfterRemoval, 0, 0, -1},
      {BM_CountAfterRemoval, -3, 1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.pc, c.xc), c.expected) << c.pc << " " << c.xc;
  EXPECT_EQ(BM_CountAfterNewItem(0, true), 1);
  EXPECT_EQ(BM_CountAfterNewItem(0, false), -1);
  EXPECT_EQ(BM_CountAfterNewItem(-2, false), -3);
}

// Pages 3 and 4; a root-less catalog for the first bookmark, and an outline
// whose items read a title with a line break, a colour and a named target.
std::string SmallFixture(bool withOutline) {
  std::string catalog = withOutline ? "<</Type/Catalog/Pages 2 0 R/Outlines 5 0 R/Dests 7 0 R>>"
                                    : "<</Type/Catalog/Pages 2 0 R>>";
  return BuildPdf({catalog, "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>",
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>",
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>",
                   "<</Type/Outlines/First 6 0 R/Last 6 0 R/Count 1>>",
                   "<</Title(One\ntwo)/Parent 5 0 R/C[1 0 0.5]/F 3/Dest/there>>",
                   "<</there[4 0 R/Fit]>>"},
                  "/Root 1 0 R");
}

TEST(OutlineReading, TitleColourFlagsAndNamedDestination) {
  OpenedPdf pdf(SmallFixture(true));
  ASSERT_EQ(pdf.result(), 0);
  CPDF_Dictionary* item = BM_GetFirstChild(pdf.document(), nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Utf8(CBMOutlineItem::GetTitle(item)), "One two");
  EXPECT_EQ(CBMOutlineItem::GetColor(item), 0x8000FFu);
  EXPECT_EQ(CBMOutlineItem::GetFlags(item), 3);
  EXPECT_EQ(CBMOutlineItem::GetTargetPage(item, pdf.document()), 1);
  EXPECT_EQ(BM_GetNextSibling(item), nullptr);
}

TEST(OutlineEditing, FirstBookmarkMakesTheRootAndTheOnlyChildLeavesNoCount) {
  OpenedPdf pdf(SmallFixture(false));
  ASSERT_EQ(pdf.result(), 0);
  CBMOutlineEditor editor(pdf.document());
  CQZ_ViewPosition view;
  view.pageIndex = 1;
  view.dest.fitType = QZ_FIT_FITH;
  view.dest.params = {150};
  CPDF_Dictionary* item = editor.AddItem(nullptr, nullptr, u"\u05D0 first", view, 0, 0);
  ASSERT_NE(item, nullptr);
  CPDF_Dictionary* root = BM_GetOutlinesRoot(pdf.document());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetInteger("Count"), 1);
  EXPECT_EQ(CBMOutlineItem::GetTargetPage(item, pdf.document()), 1);
  EXPECT_EQ(Utf8(CBMOutlineItem::GetTitle(item)), "\xD7\x90 first");
  EXPECT_TRUE(CountsOk(CheckedOutline(pdf.document(), "first")));

  CPDF_Dictionary* child = editor.AddItem(item, nullptr, u"child", view, 0, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(item->GetInteger("Count"), -1);  // a new child of an item without Count: closed
  EXPECT_EQ(root->GetInteger("Count"), 1);
  ASSERT_TRUE(DeleteLinked(editor, child));
  EXPECT_FALSE(item->KeyExist("First") || item->KeyExist("Last") || item->KeyExist("Count"));
}

// The outline as the bookmark tree shows it, depth first: each item under
// its parent between its shown neighbours; a chain that leads back to an
// item shown before ends there.
struct ShownItem {
  CPDF_Dictionary* dict;
  CPDF_Dictionary* parent;
  CPDF_Dictionary* previous;
  CPDF_Dictionary* next;
  int depth;
};

void LoadShown(CPDF_Document* doc, CPDF_Dictionary* parent, int depth,
               std::set<const CPDF_Dictionary*>* seen, std::vector<ShownItem>* shown) {
  if (depth > BM_MAX_OUTLINE_DEPTH) return;
  size_t previous = shown->size();
  for (CPDF_Dictionary* c = BM_GetFirstChild(doc, parent); c && seen->insert(c).second;
       c = BM_GetNextSibling(c)) {
    CPDF_Dictionary* before = nullptr;
    if (previous < shown->size()) {
      before = (*shown)[previous].dict;
      (*shown)[previous].next = c;
    }
    previous = shown->size();
    shown->push_back({c, parent, before, nullptr, depth});
    LoadShown(doc, c, depth + 1, seen, shown);
  }
}

std::vector<ShownItem> ShownOutline(CPDF_Document* doc) {
  std::set<const CPDF_Dictionary*> seen;
  std::vector<ShownItem> shown;
  LoadShown(doc, nullptr, 0, &seen, &shown);
  return shown;
}

// "depth objnum" of each shown item, one a line: what the reader of the
// saved file must find in the same order.
std::string ShownNumbers(const std::vector<ShownItem>& shown) {
  std::string lines;
  for (const ShownItem& item : shown)
    lines += std::to_string(item.depth) + " " + std::to_string(item.dict->GetObjNum()) + "\n";
  return lines;
}

std::string ReportedNumbers(const std::string& report) {
  std::string lines;
  size_t at = 0;
  while ((at = report.find("{\"depth\": ", at)) != std::string::npos) {
    int depth = std::atoi(report.c_str() + at + 10);
    size_t number = report.find("\"objnum\": ", at);
    if (number == std::string::npos) break;
    lines += std::to_string(depth) + " " + std::to_string(std::atoi(report.c_str() + number + 10)) +
             "\n";
    at = number;
  }
  return lines;
}

// Every corpus file with an outline, looped and cross-linked ones among
// them, loses bookmarks from the end of its shown outline upwards, every
// second one (leaves, last children, whole branches, the child whose link
// leads back to its parent): what stays is linked as shown, Counts right
// where they were, and the saved file reads back, in the independent
// reader and in the engine, as the outline that was left.
TEST(OutlineEditing, DeletingBookmarksOfEveryCorpusOutlineLeavesTheShownOutlineWhole) {
  if (writer_test::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  int outlines = 0;
  for (const writer_test::ManifestEntry& entry : writer_test::ReadManifest()) {
    if (entry.pages < 0) continue;  // the independent reader cannot open it
    const std::string source = writer_test::CorpusDir() + "/pdf/" + entry.name;
    OpenedPdf pdf(writer_test::ReadFile(source));
    if (pdf.result() != 0 || !BM_GetFirstChild(pdf.document(), nullptr)) continue;
    SCOPED_TRACE(entry.name);
    ++outlines;
    const bool countsWereRight = CountsOk(OutlineReport(source));
    CBMOutlineEditor editor(pdf.document());
    int deleted = 0;
    for (size_t back = 1; deleted < 64; back += 2) {
      std::vector<ShownItem> shown = ShownOutline(pdf.document());
      if (shown.size() < back) break;
      const ShownItem& item = shown[shown.size() - back];
      if (editor.DeleteItem(item.dict, item.parent, item.previous, item.next)) ++deleted;
    }
    EXPECT_GT(deleted, 0) << "no bookmark could be deleted";
    const std::vector<ShownItem> left = ShownOutline(pdf.document());
    const std::string path = writer_test::ScratchPath("deleted_" + entry.name);
    CPDF_FileWriter writer(pdf.document());
    ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
    int check = writer_test::Run("qpdf --check " + writer_test::Quote(path) + " >/dev/null 2>&1");
    EXPECT_TRUE(check == 0 || check == 3) << "qpdf --check fails on the saved file";
    const std::string report = OutlineReport(path);
    EXPECT_EQ(ReportedNumbers(report), ShownNumbers(left)) << report;
    if (countsWereRight) {
      EXPECT_TRUE(CountsOk(report)) << report;
    }
    OpenedPdf saved(writer_test::ReadFile(path));
    ASSERT_EQ(saved.result(), 0);
    EXPECT_EQ(ShownNumbers(ShownOutline(saved.document())), ShownNumbers(left));
  }
  EXPECT_GT(outlines, 100) << "the corpus's outlines were found";
}

}  // namespace
