#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_action.h"
#include "pdfwrite/cpdf_dest.h"
#include "pdfwrite/cpdf_nametree.h"
#include "writer_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;

constexpr int kNoDest = -100;  // what Resolve gives when there is no array

// Pages 3, 4, 5 under tree 2. The Dests tree 7 has two leaves: 8 holds a..c,
// 9 claims m..p in its Limits but also holds q. The catalog's Dests
// dictionary 11 holds the older entries.
std::string LinkFixture() {
  return BuildPdf(
      {
          "<</Type/Catalog/Pages 2 0 R/Names 6 0 R/Dests 11 0 R>>",
          "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>",
          "<</Type/Page/Parent 2 0 R>>",
          "<</Type/Page/Parent 2 0 R>>",
          "<</Type/Page/Parent 2 0 R>>",
          "<</Dests 7 0 R>>",
          "<</Kids[8 0 R 9 0 R]>>",
          "<</Limits[(a)(c)]/Names[(a)[3 0 R/Fit](b)10 0 R(c)[12 0 R/Fit]]>>",
          "<</Limits[(m)(p)]/Names[(m)[5 0 R/Fit](q)[4 0 R/Fit]]>>",
          "<</D[4 0 R/XYZ 0 0 0]>>",
          "<</old<</D[5 0 R/Fit]>>/arr[3 0 R/FitH 5]/self<</D/self>>/a[5 0 R/Fit]>>",
          "<</Type/Annot>>",
      },
      "/Root 1 0 R");
}

class LinkTargets : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(file_.result(), 0); }

  // An action dictionary built in memory; the document owns nothing of it.
  int DestPage(const char* type, CPDF_Object* dest) {
    CPDF_Dictionary action;
    if (type) action.SetAtName("S", type);
    action.SetAt("D", dest);
    CPDF_Array* array = CPDF_Action(&action).GetDest(document());
    return array ? CPDF_Dest(array).GetPageIndex(document()) : kNoDest;
  }
  CPDF_Document* document() { return file_.document(); }

  OpenedPdf file_{LinkFixture()};
};

CPDF_Array* PageArray(CPDF_ObjectStore* store, uint32_t page) {
  CPDF_Array* array = new CPDF_Array;
  if (page) array->AddReference(store, page);
  array->AddName("Fit");
  return array;
}

TEST_F(LinkTargets, ActionsResolveToPages) {
  struct Case {
    const char* type;
    const char* name;  // looked up as a string, or as a name when it starts with '/'
    int page;
  };
  const Case cases[] = {
      {"GoTo", "a", 0},           // in the tree, before the catalog's Dests
      {"GoTo", "/b", 1},          // a name; the value is a dictionary with D
      {"GoToR", "m", 2},          // remote actions look in this document too
      {"GoTo", "old", 2},         // only in the catalog's Dests, as {D [...]}
      {"GoTo", "arr", 0},         // only in the catalog's Dests, as an array
      {"GoTo", "c", -1},          // its page is no page of the tree
      {"GoTo", "q", kNoDest},     // present, but the Limits exclude it
      {"GoTo", "self", kNoDest},  // a D naming itself is not looked up again
      {"GoTo", "zz", kNoDest},   {"Launch", "a", kNoDest}, {nullptr, "a", kNoDest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Object* dest = c.name[0] == '/' ? static_cast<CPDF_Object*>(new CPDF_Name(c.name + 1))
                                         : new CPDF_String(CQZ_String8(c.name), false);
    EXPECT_EQ(DestPage(c.type, dest), c.page);
  }
}

TEST_F(LinkTargets, DestinationArraysGivePageIndices) {
  CPDF_ObjectStore* store = document()->GetStore();
  EXPECT_EQ(DestPage("GoTo", PageArray(store, 4)), 1);
  EXPECT_EQ(DestPage("GoTo", PageArray(store, 12)), -1);  // not a page of the tree
  EXPECT_EQ(DestPage("GoTo", PageArray(store, 0)), 0);    // first element not a page
  EXPECT_EQ(DestPage("GoTo", new CPDF_Number(5)), kNoDest);

  struct Case {
    CPDF_Object* first;
    int page;
  };
  CPDF_Dictionary* direct_page = new CPDF_Dictionary;
  direct_page->SetAtName("Type", "Page");
  const Case cases[] = {
      {new CPDF_Number(3), 3},  // remote page numbers are not checked
      {new CPDF_Number(2.9f), 2}, {new CPDF_Number(-4), -1},
      {direct_page, -1},          {new CPDF_String(CQZ_String8("x"), false), 0},
  };
  for (const Case& c : cases) {
    CPDF_Array dest;
    dest.Add(c.first);
    EXPECT_EQ(CPDF_Dest(&dest).GetPageIndex(nullptr), c.page);
  }
  CPDF_Array empty;
  EXPECT_EQ(CPDF_Dest(&empty).GetPageIndex(document()), 0);
  EXPECT_EQ(CPDF_Dest(nullptr).GetPageIndex(document()), 0);
}

TEST(ActionType, ByItsSName) {
  struct Case {
    const char* type;
    int expected;
  };
  const Case cases[] = {
      {"GoTo", PDF_ACTION_GOTO},
      {"Launch", PDF_ACTION_LAUNCH},
      {"GoTo3DView", PDF_ACTION_GOTO3DVIEW},
      {"JavaScript", PDF_ACTION_JAVASCRIPT},
      {"Unknown", PDF_ACTION_UNKNOWN},
      {"goto", PDF_ACTION_UNKNOWN},
      {nullptr, PDF_ACTION_UNKNOWN},
  };
  for (const Case& c : cases) {
    CPDF_Dictionary action;
    if (c.type) action.SetAtName("S", c.type);
    EXPECT_EQ(CPDF_Action(&action).GetType(), c.expected) << (c.type ? c.type : "none");
  }
  EXPECT_EQ(CPDF_Action(nullptr).GetType(), PDF_ACTION_UNKNOWN);
  EXPECT_EQ(CPDF_Action(nullptr).GetDest(nullptr), nullptr);
}

TEST_F(LinkTargets, SearchReportsPositionAndLeaf) {
  struct Case {
    const char16_t* name;
    bool found;
    int index;
    uint32_t leaf;  // object number of the Names node reported, 0 for none
  };
  const Case cases[] = {
      {u"b", true, 1, 8},   // second pair of the first leaf
      {u"m", true, 0, 9},   // the first leaf is excluded by its Limits
      {u"p", false, 2, 9},  // inside the second leaf's Limits: both pairs counted
      {u"q", false, 0, 0},  // outside every Limits: nothing searched
      {u"", false, 0, 0},
  };
  CPDF_Dictionary* root = CPDF_NameTree(document(), "Dests").GetRoot();
  ASSERT_NE(root, nullptr);
  for (const Case& c : cases) {
    int index = 0;
    CPDF_Dictionary* leaf = nullptr;
    CPDF_Object* value = PDF_SearchNameNode(root, CQZ_String16(c.name), index, &leaf);
    EXPECT_EQ(value != nullptr, c.found);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(leaf ? leaf->GetObjNum() : 0u, c.leaf);
  }
}

// A file whose Dests tree is object 3 and the nodes after it.
std::string TreeFile(const std::vector<std::string>& nodes) {
  std::vector<std::string> objects = {"<</Type/Catalog/Names 2 0 R>>", "<</Dests 3 0 R>>"};
  objects.insert(objects.end(), nodes.begin(), nodes.end());
  return BuildPdf(objects, "/Root 1 0 R");
}

std::string Ref(size_t objnum) { return std::to_string(objnum) + " 0 R"; }

// A chain of kids from object 3 down to a leaf holding x.
std::vector<std::string> Chain(size_t levels) {
  std::vector<std::string> nodes;
  for (size_t i = 0; i < levels; ++i) nodes.push_back("<</Kids[" + Ref(i + 4) + "]>>");
  nodes.push_back("<</Names[(x)[0/Fit]]>>");
  return nodes;
}

// Every node lists the next one twice: a search that does not remember the
// nodes it has seen takes 2^levels steps.
std::vector<std::string> Doubling(size_t levels) {
  std::vector<std::string> nodes;
  for (size_t i = 0; i < levels; ++i)
    nodes.push_back("<</Kids[" + Ref(i + 4) + " " + Ref(i + 4) + "]>>");
  nodes.push_back("<</Names[(y)[0/Fit]]>>");
  return nodes;
}

TEST(NameTree, HostileTreesAreBounded) {
  struct Case {
    const char* what;
    std::vector<std::string> nodes;
    bool found;  // whether x is found
  };
  const Case cases[] = {
      {"kids that loop back",
       {"<</Kids[4 0 R 3 0 R]>>", "<</Kids[3 0 R 4 0 R 5 0 R]>>", "<</Names[(x)[0/Fit]]>>"},
       true},
      {"a node that is its own kid", {"<</Kids[3 0 R]>>"}, false},
      {"shared kids", Doubling(PDF_MAX_NAME_TREE_DEPTH - 2), false},
      {"deep but allowed", Chain(PDF_MAX_NAME_TREE_DEPTH), true},
      {"too deep", Chain(PDF_MAX_NAME_TREE_DEPTH + 1), false},
      {"far too deep", Chain(5000), false},
      {"one-string Limits", {"<</Limits[(a)]/Names[(x)[0/Fit]]>>"}, true},
      {"Limits that are not strings", {"<</Limits[1 2]/Names[(x)[0/Fit]]>>"}, true},
      {"Limits that exclude", {"<</Kids[4 0 R]>>", "<</Limits[(a)(b)]/Names[(x)[0/Fit]]>>"}, false},
      // Writers leave stale Limits on the root.
      {"Limits on the root", {"<</Limits[(a)(b)]/Names[(x)[0/Fit]]>>"}, true},
      {"a key above ends the leaf", {"<</Names[(z)1 (x)[0/Fit]]>>"}, false},
      {"a value that is a reference cycle", {"<</Names[(x)4 0 R]>>", "5 0 R", "4 0 R"}, false},
      {"a key without its value", {"<</Names[(x)]>>"}, false},
      {"kids that are not dictionaries",
       {"<</Kids[1 (x) 4 0 R]>>", "<</Names[(x)[0/Fit]]>>"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenedPdf file(TreeFile(c.nodes));
    ASSERT_EQ(file.result(), 0);
    CPDF_NameTree tree(file.document(), "Dests");
    ASSERT_NE(tree.GetRoot(), nullptr);
    CPDF_Object* value = tree.LookupValue(CQZ_String16(u"x"));
    EXPECT_EQ(value != nullptr, c.found);
    if (value) {
      EXPECT_NE(value->AsArray(), nullptr);
    }
  }
}

TEST(NameTree, MissingPartsGiveNoTree) {
  const char* catalogs[] = {"<</Type/Catalog>>", "<</Type/Catalog/Names 2 0 R>>",
                            "<</Type/Catalog/Names 5>>"};
  for (const char* catalog : catalogs) {
    OpenedPdf file(BuildPdf({catalog, "<</AP 3 0 R>>", "<<>>"}, "/Root 1 0 R"));
    ASSERT_EQ(file.result(), 0);
    CPDF_NameTree tree(file.document(), "Dests");
    EXPECT_EQ(tree.GetRoot(), nullptr) << catalog;
    EXPECT_EQ(tree.LookupValue(CQZ_String16(u"x")), nullptr);
    EXPECT_EQ(tree.LookupNamedDest(file.document(), CQZ_String8("x")), nullptr);
  }
  EXPECT_EQ(CPDF_NameTree(nullptr, "Dests").GetRoot(), nullptr);
}

// A file with a generated, many-leaved Dests tree and the catalog's Dests
// dictionary, made and read back by an independent library; every named
// destination must lead to the page that library finds.
constexpr char kOracleScript[] = R"(
import sys, pikepdf
from pikepdf import Array, Dictionary, Name, NameTree
pdf = pikepdf.new()
for _ in range(12):
    pdf.add_blank_page()
tree = NameTree.new(pdf)
for i in range(300):
    page = pdf.pages[(i * 7) % 12].obj
    if i % 3 == 0:
        tree["dest%03d" % i] = Array([page, Name.Fit])
    elif i % 3 == 1:
        tree["dest%03d" % i] = pdf.make_indirect(Dictionary(D=Array([page, Name.XYZ, 0, 0, 0])))
    else:
        tree["dest%03d" % i] = pdf.make_indirect(Array([page, Name.FitH, 10]))
pdf.Root.Names = Dictionary(Dests=tree.obj)
pdf.Root.Dests = Dictionary(old=Dictionary(D=Array([pdf.pages[5].obj, Name.Fit])))
pdf.save(sys.argv[1], object_stream_mode=pikepdf.ObjectStreamMode.generate)
check = pikepdf.open(sys.argv[1])
def index_of(dest):
    if isinstance(dest, Dictionary):
        dest = dest.D
    return check.pages.index(pikepdf.Page(dest[0]))
names = NameTree(check.Root.Names.Dests)
for key in names.keys():
    print(key, index_of(names[key]))
print("old", index_of(check.Root.Dests.old))
)";

TEST(NameTree, NamedDestinationsMatchIndependentReader) {
  if (writer_test::Run("/usr/bin/python3 -c 'import pikepdf'") != 0)
    GTEST_SKIP() << "pikepdf is not installed";
  std::string script = writer_test::ScratchPath("dests.py");
  std::string pdf = writer_test::ScratchPath("dests.pdf");
  writer_test::WriteFile(script, kOracleScript);
  std::string listing;
  ASSERT_EQ(writer_test::Run(
                "/usr/bin/python3 " + writer_test::Quote(script) + " " + writer_test::Quote(pdf),
                &listing),
            0)
      << listing;

  OpenedPdf file(writer_test::ReadFile(pdf));
  ASSERT_EQ(file.result(), 0);
  CPDF_NameTree tree(file.document(), "Dests");
  std::istringstream lines(listing);
  std::string name;
  int expected = 0;
  int checked = 0;
  while (lines >> name >> expected) {
    CPDF_Array* dest = tree.LookupNamedDest(file.document(), CQZ_String8(name.c_str()));
    ASSERT_NE(dest, nullptr) << name;
    EXPECT_EQ(CPDF_Dest(dest).GetPageIndex(file.document()), expected) << name;
    ++checked;
  }
  EXPECT_EQ(checked, 301);
}

}  // namespace
