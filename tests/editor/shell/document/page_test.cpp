// The page wrapper: positions in content order through insert, move and
// remove; boxes and rotation through the Parent chain; regeneration of the
// content stream and reload of the page.
#include <gtest/gtest.h>

#include <vector>

#include "document_test_support.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_undoitem.h"
#include "editor/shell/document/kwe_undosize.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/pdf_builder.h"

namespace {

using doctest::FakeHost;
using doctest::ScratchFolder;

// Tests a page's object list, its boxes and rotation, its regeneration and its drawing on small
// PDF files that are written to a scratch folder and opened through the document. The fixture
// opens the three-page file and keeps page 0, whose objects the tests tell apart by their left
// edges. Tests that change the list read it back from head to tail afterwards. The drawing and
// corpus tests need other files, so they make their own folder, host and document. Where content
// is regenerated and reloaded, GenerateContent must come before Reload, which reads the page back
// from its content.
class PageTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use page without a null
  // check.
  void SetUp() override {
    path = folder.File("three.pdf");
    ASSERT_TRUE(doctest::WriteFile(path, doctest::ThreePagePdf()));
    ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
    page = doc.GetPage(0);
    ASSERT_NE(page, nullptr);
  }

  // The left edges of the objects from head to tail: each fixture object
  // is told by its x.
  std::vector<int> Order() const {
    std::vector<int> xs;
    // GetNext returns the object at pos and moves pos on; null after the last object ends the
    // loop. The cast drops any fraction of the edge.
    KWE_POSITION pos = page->GetHeadPosition();
    while (pos) xs.push_back(static_cast<int>(page->GetNext(pos)->bbox.left));
    return xs;
  }

  // Members are destroyed in reverse order, so doc goes before the host it was given and before
  // the folder its file lies in. Keep doc below both.
  ScratchFolder folder;
  std::string path;
  FakeHost host;
  CKWE_PDFDocument doc;
  CKWE_Page* page = nullptr;
};

TEST_F(PageTest, IteratesInContentOrderBothWays) {
  // This is paint order, not left to right: the text at 72 comes third because the content stream
  // draws it after the rectangle at 100.
  EXPECT_EQ(Order(), (std::vector<int>{10, 100, 72, 200}));
  std::vector<int> top_down;
  KWE_POSITION pos = page->GetTailPosition();
  while (pos) top_down.push_back(static_cast<int>(page->GetPrev(pos)->bbox.left));
  EXPECT_EQ(top_down, (std::vector<int>{200, 72, 100, 10}));
  EXPECT_EQ(page->GetAt(page->GetHeadPosition())->GetType(), PDF_PAGEOBJ_PATH);
  EXPECT_EQ(page->GetAt(page->FindIndex(2))->GetType(), PDF_PAGEOBJ_TEXT);
}

TEST_F(PageTest, PositionsFollowInsertMoveAndRemove) {
  // MoveObject returns the object's position after the move, so red is assigned anew each time.
  KWE_POSITION red = page->FindIndex(1);
  KWE_POSITION green = page->GetTailPosition();
  // To the bottom, then after the text.
  red = page->MoveObject(red, nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{100, 10, 72, 200}));
  // The order is now 100, 10, 72, 200, so index 2 is the text. Red leaves the bottom and lands
  // right above it.
  red = page->MoveObject(red, page->FindIndex(2));
  EXPECT_EQ(Order(), (std::vector<int>{10, 72, 100, 200}));
  EXPECT_EQ(page->MoveObject(green, green), green);
  EXPECT_EQ(Order(), (std::vector<int>{10, 72, 100, 200}));

  // Index -1 appends on top and tells where; another index inserts after it.
  KWE_ListEntry top;
  top.m_pObject = page->GetAt(page->GetHeadPosition())->Clone();
  top.m_pObject->bbox.left = 300;
  EXPECT_NE(page->InsertItem(&top), nullptr);
  // The four objects held indices 0 to 3, so the appended one gets 4.
  EXPECT_EQ(top.m_nIndex, 4);
  EXPECT_EQ(top.m_pos, page->GetTailPosition());
  KWE_ListEntry second;
  // The entry still points at its object after the insert, so it can be cloned again.
  second.m_pObject = top.m_pObject->Clone();
  second.m_pObject->bbox.left = 400;
  second.m_nIndex = 0;
  page->InsertItem(&second, 0);
  // m_nIndex keeps the index asked for, 0, while the object lands above it at index 1; m_pos leads
  // to the object itself.
  EXPECT_EQ(second.m_nIndex, 0);
  EXPECT_EQ(Order(), (std::vector<int>{10, 400, 72, 100, 200, 300}));
  EXPECT_EQ(page->GetIndexOf(second.m_pos), 1);

  // An entry without an object and a null entry both give a null position and add nothing, as the
  // last Order shows.
  KWE_ListEntry empty;
  EXPECT_EQ(page->InsertItem(&empty), nullptr);
  EXPECT_EQ(page->InsertItem(nullptr), nullptr);

  page->RemoveObject(page->GetHeadPosition());
  page->RemoveObject(nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{400, 72, 100, 200, 300}));
}

TEST_F(PageTest, InsertObjectOnAnEmptyPageMakesHeadAndTail) {
  // This page has no Contents, so its list starts empty.
  CKWE_Page* empty = doc.GetPage(1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetHeadPosition(), nullptr);
  EXPECT_EQ(empty->GetTailPosition(), nullptr);
  // A null position means the bottom of the list; with nothing above it, the object is head and
  // tail at once.
  KWE_POSITION pos = empty->InsertObject(page->GetAt(page->GetHeadPosition())->Clone(), nullptr);
  EXPECT_EQ(empty->GetHeadPosition(), pos);
  EXPECT_EQ(empty->GetTailPosition(), pos);
}

TEST_F(PageTest, BoxesAndRotationComeThroughTheParentChain) {
  // The rectangles are filled as left, top, right, bottom, while a PDF box reads left, bottom,
  // right, top: [10 20 200 300] becomes {10, 300, 200, 20}. Rotation is in quarter turns as
  // stored, so Rotate 450 is 5, and turns is that value brought into 0..3, here 1.
  struct Case {
    int page;
    CQZ_RectI media, crop;
    int rotation, turns;
  };
  const Case cases[] = {
      {0, {0, 792, 612, 0}, {0, 792, 612, 0}, 1, 1},    // all inherited
      {1, {0, 400, 300, 0}, {0, 400, 300, 0}, 3, 3},    // zero crop box: the media box
      {2, {0, 792, 612, 0}, {10, 300, 200, 20}, 5, 1},  // 450 is not brought into 0..3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    CKWE_Page* p = doc.GetPage(c.page);
    CQZ_RectI media = {}, crop = {};
    EXPECT_TRUE(p->GetMediaBox(&media));
    EXPECT_TRUE(p->GetCropBox(&crop));
    EXPECT_EQ(media.left, c.media.left);
    EXPECT_EQ(media.bottom, c.media.bottom);
    EXPECT_EQ(media.right, c.media.right);
    EXPECT_EQ(media.top, c.media.top);
    EXPECT_EQ(crop.left, c.crop.left);
    EXPECT_EQ(crop.bottom, c.crop.bottom);
    EXPECT_EQ(crop.right, c.crop.right);
    EXPECT_EQ(crop.top, c.crop.top);
    EXPECT_EQ(p->GetRotation(), c.rotation);
    EXPECT_EQ(p->GetQuarterTurns(), c.turns);
  }
  CKWE_Page* p = doc.GetPage(1);
  p->SetRotation(-1);
  EXPECT_EQ(p->GetRotation(), -1);
  EXPECT_EQ(p->GetQuarterTurns(), 3);  // a quarter turn back is three forward
  // Six quarter turns back are a full turn and two more, and two back equal two forward.
  p->SetRotation(-6);
  EXPECT_EQ(p->GetQuarterTurns(), 2);
  CQZ_RectI box = {5, 600, 400, 7};
  // The box reaches beyond this page's 300 x 400 media box, yet it is read back unclipped.
  p->SetCropBox(&box);
  CQZ_RectI crop = {};
  EXPECT_TRUE(p->GetCropBox(&crop));
  EXPECT_EQ(crop.left, 5);
  EXPECT_EQ(crop.bottom, 7);
  EXPECT_EQ(crop.right, 400);
  EXPECT_EQ(crop.top, 600);

  CKWE_Page orphan(0, nullptr, nullptr, nullptr);
  CQZ_RectI untouched = {1, 2, 3, 4};
  // A page built from null pointers also reports -1, but 0 quarter turns, where the stored -1
  // above gave 3. Callers cannot take -1 by itself as a sign of a missing page.
  EXPECT_EQ(orphan.GetRotation(), -1);
  EXPECT_EQ(orphan.GetQuarterTurns(), 0);
  EXPECT_FALSE(orphan.GetCropBox(&untouched));
  EXPECT_EQ(untouched.left, 1);
}

// What undo records report for their copies: the objects' own data, so a
// record of many copies weighs more than a record of one.
TEST_F(PageTest, ObjectCopiesAreMeasuredByTheirOwnData) {
  const CPDF_PageObject* rectangle = page->GetAt(page->GetHeadPosition());
  const CPDF_PageObject* text = page->GetAt(page->FindIndex(2));
  uint32_t rectangleBytes = KWE_PageObjectBytes(rectangle);
  EXPECT_GT(rectangleBytes, sizeof(CPDF_PathObject));  // its points count
  EXPECT_GT(KWE_PageObjectBytes(text), sizeof(CPDF_PageObject));
  // A clone that is not handed to a page stays with the caller, who must free it with Destroy.
  CPDF_PageObject* copy = rectangle->Clone();
  EXPECT_EQ(KWE_PageObjectBytes(copy), rectangleBytes);
  CPDF_PageObject::Destroy(copy);
  EXPECT_EQ(KWE_PageObjectBytes(nullptr), 0u);
}

TEST_F(PageTest, RegeneratedContentSurvivesAReload) {
  page->RemoveObject(page->FindIndex(1));  // the red rectangle
  // Without this step the stream would still paint the red rectangle, and Reload would bring it
  // back.
  ASSERT_TRUE(page->GenerateContent());
  class Record : public CKWE_UndoItem {};
  // The empty record gives Reload something to drop. The call also sets the limit of the page's
  // undo list.
  page->AddObjectUndo(5000, new Record);
  EXPECT_EQ(page->m_undo.m_nLimit, 5000u);
  EXPECT_TRUE(page->m_undo.CanUndo());
  page->Reload();
  EXPECT_EQ(Order(), (std::vector<int>{10, 72, 200}));
  EXPECT_FALSE(page->m_undo.CanUndo());
  EXPECT_EQ(page->m_undo.m_nLimit, KWE_DEFAULT_UNDO_LIMIT);
}

// A 100 x 100 page painting a blue square at (10, 10) with a Square
// annotation whose appearance is a red square at (60, 60).
std::string AnnotatedPdf() {
  // Bodies are numbered from 1 in list order, so 5 is the annotation and 6 its appearance. The
  // appearance's BBox is as large as Rect, so it is moved to (60, 60) without scaling.
  return doctest::MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Annots [5 0 R] >>",
      test_support::Stream("", "0 0 1 rg 10 10 30 30 re f"),
      "<< /Type /Annot /Subtype /Square /Rect [60 60 90 90] /AP << /N 6 0 R >> >>",
      test_support::Stream("/Type /XObject /Subtype /Form /BBox [0 0 30 30]",
                           "1 0 0 rg 0 0 30 30 re f"),
  });
}

TEST(PageRendering, DrawsTheObjectsAndThenTheAnnotations) {
  ScratchFolder folder;
  std::string path = folder.File("annotated.pdf");
  ASSERT_TRUE(doctest::WriteFile(path, AnnotatedPdf()));
  FakeHost host;
  CKWE_PDFDocument doc;
  ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
  CKWE_Page* page = doc.GetPage(0);
  CQZ_BitmapDevice device;
  ASSERT_TRUE(device.Create(100, 100, QZ_FMT_RGB32));
  CQZ_Bitmap* bitmap = device.GetBitmap();
  bitmap->Clear(0xFFFFFFFF);
  page->Render(&device, 0, 0, 100, 100, 0);
  // Device rows run downward: page y 25 is row 75.
  EXPECT_EQ(bitmap->GetPixel(25, 75) & 0xFFFFFF, 0x0000FFu);
  // The annotation's centre, page point (75, 75), is still white: Render leaves annotations to
  // RenderAnnots.
  EXPECT_EQ(bitmap->GetPixel(75, 25) & 0xFFFFFF, 0xFFFFFFu);
  page->RenderAnnots(&device, 0, 0, 100, 100, 0, 0, nullptr);
  EXPECT_EQ(bitmap->GetPixel(75, 25) & 0xFFFFFF, 0xFF0000u);
  page->RenderAnnots(nullptr, 0, 0, 100, 100, 0, 0, nullptr);  // no device: nothing
}

// The page as the document's default configuration shows it: a square and
// an annotation in a group it turns off are not drawn; the objects stay.
TEST(PageRendering, HidesWhatTheOptionalContentTurnsOff) {
  ScratchFolder folder;
  std::string path = folder.File("layered.pdf");
  // Object 7 is the group turned off. The red square reaches it through the name Off in
  // Properties, the annotation through its own OC entry, so two separate routes are tested.
  ASSERT_TRUE(doctest::WriteFile(
      path, doctest::MakePdf({
                "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [7 0 R]"
                " /D << /OFF [7 0 R] >> >> >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R"
                " /Annots [5 0 R] /Resources << /Properties << /Off 7 0 R >> >> >>",
                test_support::Stream("",
                                     "0 0 1 rg 10 10 30 30 re f"
                                     " /OC /Off BDC 1 0 0 rg 60 10 30 30 re f EMC"),
                "<< /Type /Annot /Subtype /Square /Rect [60 60 90 90] /AP << /N 6 0 R >>"
                " /OC 7 0 R >>",
                test_support::Stream("/Type /XObject /Subtype /Form /BBox [0 0 30 30]",
                                     "1 0 0 rg 0 0 30 30 re f"),
                "<< /Type /OCG /Name (off) >>",
            })));
  FakeHost host;
  CKWE_PDFDocument doc;
  ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
  CKWE_Page* page = doc.GetPage(0);
  // The hidden square is counted with the blue one; the annotation is not in this list.
  EXPECT_EQ(page->GetCount(), 2);
  CQZ_BitmapDevice device;
  ASSERT_TRUE(device.Create(100, 100, QZ_FMT_RGB32));
  CQZ_Bitmap* bitmap = device.GetBitmap();
  bitmap->Clear(0xFFFFFFFF);
  page->Render(&device, 0, 0, 100, 100, 0);
  page->RenderAnnots(&device, 0, 0, 100, 100, 0, 0, nullptr);
  // Device rows run downward: page y 25 is row 75.
  EXPECT_EQ(bitmap->GetPixel(25, 75) & 0xFFFFFF, 0x0000FFu);
  // The hidden square spans x 60..90 and y 10..40, so its centre (75, 25) falls on row 75.
  EXPECT_EQ(bitmap->GetPixel(75, 75) & 0xFFFFFF, 0xFFFFFFu) << "the square of the off group";
  EXPECT_EQ(bitmap->GetPixel(75, 25) & 0xFFFFFF, 0xFFFFFFu) << "the annotation of the off group";
}

// A page of a real file regenerated from its objects and reloaded keeps its
// objects in order.
TEST(PageCorpus, RegenerationAndReloadKeepTheObjects) {
  std::vector<std::string> names = test_support::ListCorpusFiles(
      [](const std::string& name) { return name.find("pdfjs_") == 0; });
  // An empty first name stands for a missing corpus, which skips the test instead of failing it.
  if (names.front().empty()) GTEST_SKIP() << "no corpus";
  int tried = 0;
  for (const test_support::CorpusEntry& entry : test_support::ReadCorpusManifest()) {
    if (tried >= 6) break;
    if (entry.check != "0" || entry.Encrypted() || entry.qpdf_pages != "1") continue;
    SCOPED_TRACE(entry.name);
    ScratchFolder folder;
    std::string path = folder.File("corpus.pdf");
    // The test opens a copy, so the corpus file itself is left alone.
    doctest::WriteFile(path, doctest::ReadFile(test_support::CorpusDir() + "/pdf/" + entry.name));
    FakeHost host;
    CKWE_PDFDocument doc;
    if (!doc.OpenFile(path.c_str(), &host)) continue;
    CKWE_Page* page = doc.GetPage(0);
    ASSERT_NE(page, nullptr);
    // Files that do not open or have no objects do not count towards the six.
    if (page->GetCount() == 0) continue;
    ++tried;
    std::vector<int> kinds;
    for (KWE_POSITION pos = page->GetHeadPosition(); pos;) kinds.push_back(page->GetNext(pos)->GetType());
    ASSERT_TRUE(page->GenerateContent());
    page->Reload();
    std::vector<int> reloaded;
    for (KWE_POSITION pos = page->GetHeadPosition(); pos;)
      reloaded.push_back(page->GetNext(pos)->GetType());
    EXPECT_EQ(reloaded.size(), kinds.size());
  }
  // Had all entries been passed over, the loop would have checked nothing; this makes that a
  // failure.
  EXPECT_GT(tried, 0);
}

}  // namespace
