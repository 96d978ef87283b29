// The document's optional-content checker, through the renderer: one page
// of squares, each tagged with a group or a membership dictionary of every
// form, drawn under the default configuration, its base state, usage
// applications and damaged expressions. The answers are the format's; of
// the oracle tools, pdftoppm gives the same on every square but the
// membership of no groups (which the format says has no effect and the
// tool hides), mutool differs on four.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/ge/cqz_bitmap.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "tests/render/pdfrender/generated_pdf.h"

namespace {

using generated_pdf::At;
using generated_pdf::GeneratedPage;
using generated_pdf::Stream;

// Objects: 1 catalog (its /OCProperties given), 2 pages, 3 the page, 4 its
// content; 5 group A, 6 group B, 7 group W (with a print usage), 8 a group
// no configuration lists, 9 a self-referring expression, 10 a form tagged
// with B.
constexpr const char* kGroups[] = {
    "<< /Type /OCG /Name (A) >>",
    "<< /Type /OCG /Name (B) >>",
    "<< /Type /OCG /Name (W) /Usage << /Print << /PrintState /ON >> >> >>",
    "<< /Type /OCG /Name (unlisted) >>",
    "[/Not 9 0 R]",
};

struct Case {
  const char* what;
  const char* properties;  // the dictionary the square's BDC names
  bool shown;              // under /D << /OFF [B W] >>
};

const Case kCases[] = {
    {"group on", "5 0 R", true},
    {"group off", "6 0 R", false},
    {"AnyOn by default", "<< /Type /OCMD /OCGs [5 0 R 6 0 R] >>", true},
    {"AllOn", "<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOn >>", false},
    {"AnyOff", "<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AnyOff >>", true},
    {"AllOff", "<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOff >>", false},
    {"AllOff of one off group", "<< /Type /OCMD /OCGs [6 0 R] /P /AllOff >>", true},
    {"one group, not an array", "<< /Type /OCMD /OCGs 6 0 R >>", false},
    {"VE before OCGs", "<< /Type /OCMD /OCGs 6 0 R /VE [/And 5 0 R [/Not 6 0 R]] >>", true},
    {"VE Or", "<< /Type /OCMD /VE [/Or 6 0 R [/Not 5 0 R]] >>", false},
    {"no groups", "<< /Type /OCMD /OCGs [] >>", true},
    {"unlisted group", "8 0 R", true},
};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

// Square i: 10 points wide at (i % 5 * 20 + 5, i / 5 * 20 + 5).
int CellX(int i) { return i % 5 * 20 + 5; }
int CellY(int i) { return i / 5 * 20 + 5; }

std::string CasesContent() {
  std::string content = "1 0 0 rg ";
  for (int i = 0; i < kCaseCount; ++i)
    content += "/OC /P" + std::to_string(i) + " BDC " + std::to_string(CellX(i)) + " " +
               std::to_string(CellY(i)) + " 10 10 re f EMC ";
  return content + "/Fm0 Do";
}

std::string CasesResources() {
  std::string properties;
  for (int i = 0; i < kCaseCount; ++i)
    properties += "/P" + std::to_string(i) + " " + kCases[i].properties + " ";
  return "<< /Properties << " + properties + ">> /XObject << /Fm0 10 0 R >> >>";
}

// The fixture with the catalog's optional-content properties (none when
// empty) and the page's content and resources.
std::string Fixture(const std::string& oc_properties, const std::string& content,
                    const std::string& resources) {
  std::string catalog = "<< /Type /Catalog /Pages 2 0 R ";
  if (!oc_properties.empty()) catalog += "/OCProperties " + oc_properties + " ";
  std::vector<std::string> bodies = {
      catalog + ">>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources " + resources +
          " /Contents 4 0 R >>",
      Stream("", content)};
  bodies.insert(bodies.end(), std::begin(kGroups), std::end(kGroups));
  // The form fills the square at (85, 85) in blue, tagged with group B.
  bodies.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /OC 6 0 R",
                          "0 0 1 rg 85 85 10 10 re f"));
  // Objects 11 to 40: expressions of the next one twice, the last of group
  // B: 2^30 terms in all, if each were followed.
  for (int k = 11; k <= 40; ++k) {
    const std::string next = k < 40 ? std::to_string(k + 1) + " 0 R" : "6 0 R";
    bodies.push_back("[/And " + next + " " + next + "]");
  }
  return shading_test::WritePdf(bodies);
}

constexpr const char* kDefaultProperties =
    "<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /OFF [6 0 R 7 0 R] >> >>";

// Group W is off but printed: its print usage turns it on for paper.
constexpr const char* kPrintUsage =
    "<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /OFF [6 0 R 7 0 R]"
    " /AS [<< /Event /Print /Category [/Print] /OCGs [7 0 R] >>] >> >>";
constexpr const char* kMixedUsage =
    "<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /OFF [6 0 R 7 0 R]"
    " /AS [<< /Event /Print /Category [/Print /Zoom] /OCGs [7 0 R] >>] >> >>";

bool Painted(const CQZ_Bitmap& bitmap, int x, int y) {
  return At(bitmap, x + 5, y + 5) != 0xFFFFFF;
}

// The page rendered with the document's checker for the usage.
bool RenderWithChecker(GeneratedPage& page, CQZ_Bitmap* bitmap,
                       CPDF_DocumentOCChecker::Usage usage = CPDF_DocumentOCChecker::Usage::kView) {
  CPDF_DocumentOCChecker checker(page.document(), usage);
  CPDF_RenderOptions options;
  options.oc_checker = &checker;
  return page.Render(bitmap, &options);
}

class DocumentOCChecker : public generated_pdf::EngineSuite {};

TEST_F(DocumentOCChecker, EachMembershipFormShowsAsTheConfigurationSays) {
  if (!EngineReady()) GTEST_SKIP() << "render engine not ready";
  GeneratedPage page(Fixture(kDefaultProperties, CasesContent(), CasesResources()));
  ASSERT_TRUE(page.loaded());
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(RenderWithChecker(page, &bitmap));
  for (int i = 0; i < kCaseCount; ++i)
    EXPECT_EQ(Painted(bitmap, CellX(i), CellY(i)), kCases[i].shown) << kCases[i].what;
  EXPECT_FALSE(Painted(bitmap, 85, 85)) << "a form tagged with an off group";
}

TEST_F(DocumentOCChecker, WithoutPropertiesOrCheckerEverythingShows) {
  if (!EngineReady()) GTEST_SKIP() << "render engine not ready";
  GeneratedPage page(Fixture("", CasesContent(), CasesResources()));
  GeneratedPage unchecked(Fixture(kDefaultProperties, CasesContent(), CasesResources()));
  ASSERT_TRUE(page.loaded() && unchecked.loaded());
  CQZ_Bitmap bitmap, unchecked_bitmap;
  ASSERT_TRUE(RenderWithChecker(page, &bitmap));
  ASSERT_TRUE(unchecked.Render(&unchecked_bitmap));
  for (int i = 0; i < kCaseCount; ++i) {
    EXPECT_TRUE(Painted(bitmap, CellX(i), CellY(i))) << kCases[i].what;
    EXPECT_TRUE(Painted(unchecked_bitmap, CellX(i), CellY(i))) << kCases[i].what;
  }
  EXPECT_TRUE(Painted(bitmap, 85, 85));
}

// Squares of group A, group B, the unlisted group and group W.
TEST_F(DocumentOCChecker, BaseStateAndUsageApplications) {
  if (!EngineReady()) GTEST_SKIP() << "render engine not ready";
  const std::string content =
      "/OC /A BDC 5 5 10 10 re f EMC /OC /B BDC 25 5 10 10 re f EMC "
      "/OC /U BDC 45 5 10 10 re f EMC /OC /W BDC 65 5 10 10 re f EMC";
  const std::string resources =
      "<< /Properties << /A 5 0 R /B 6 0 R /U 8 0 R /W 7 0 R >> /XObject << /Fm0 10 0 R >> >>";
  struct {
    const char* what;
    const char* properties;
    CPDF_DocumentOCChecker::Usage usage;
    bool shown[4];
  } const cases[] = {
      {"base off, A on",
       "<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /BaseState /OFF /ON [5 0 R] >> >>",
       CPDF_DocumentOCChecker::Usage::kView,
       {true, false, false, false}},
      {"base unchanged counts as on",
       "<< /D << /BaseState /Unchanged /OFF [6 0 R] >> >>",
       CPDF_DocumentOCChecker::Usage::kView,
       {true, false, true, true}},
      {"print usage, viewed",
       kPrintUsage,
       CPDF_DocumentOCChecker::Usage::kView,
       {true, false, true, false}},
      {"print usage, printed",
       kPrintUsage,
       CPDF_DocumentOCChecker::Usage::kPrint,
       {true, false, true, true}},
      {"a usage of more categories is not applied",
       kMixedUsage,
       CPDF_DocumentOCChecker::Usage::kPrint,
       {true, false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GeneratedPage page(Fixture(c.properties, content, resources));
    ASSERT_TRUE(page.loaded());
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(RenderWithChecker(page, &bitmap, c.usage));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Painted(bitmap, 5 + 20 * i, 5), c.shown[i]) << i;
  }
}

TEST_F(DocumentOCChecker, DamagedExpressionsAndPropertiesLeaveContentVisible) {
  if (!EngineReady()) GTEST_SKIP() << "render engine not ready";
  const char* const memberships[] = {
      "<< /Type /OCMD /VE 9 0 R >>",            // an expression that holds itself
      "<< /Type /OCMD /VE [/Xor 6 0 R] >>",     // an unknown operator
      "<< /Type /OCMD /VE [] >>",               // no operator
      "<< /Type /OCMD /OCGs [null 42 (B)] >>",  // no group among the entries
      "<< /Type /OCMD /VE 11 0 R >>",           // too many terms to follow
  };
  std::string properties, content;
  for (int i = 0; i < 5; ++i) {
    properties += "/M" + std::to_string(i) + " " + memberships[i] + " ";
    content +=
        "/OC /M" + std::to_string(i) + " BDC " + std::to_string(5 + 20 * i) + " 5 10 10 re f EMC ";
  }
  for (const char* oc : {kDefaultProperties, "<< /D 5 >>", "<< /OCGs 3 /D << /OFF 6 0 R >> >>"}) {
    SCOPED_TRACE(oc);
    GeneratedPage page(Fixture(
        oc, content, "<< /Properties << " + properties + ">> /XObject << /Fm0 10 0 R >> >>"));
    ASSERT_TRUE(page.loaded());
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(RenderWithChecker(page, &bitmap));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Painted(bitmap, 5 + 20 * i, 5)) << memberships[i];
  }
}

}  // namespace
