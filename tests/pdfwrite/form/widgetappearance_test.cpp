/*
 * Checks the appearance stream that PDF_GenerateWidgetAppearance writes for form widgets. Each
 * test builds a small PDF in memory whose annotation is the widget under test, runs the generator,
 * then compares the content stream as text and the stream dictionary as serialized objects. The
 * object numbers are fixed by the order in which the file is assembled, so the reference strings
 * in the tests depend on that order. Content and Entry read whatever stream the widget holds at
 * that moment, so Generate has to run before them. Small text helpers pick operators and their
 * operands out of the stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdfwrite/form/pdf_widgetappearance.h"
#include "tests/base/memory_fixture.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/pdfwrite/annot/annot_test_support.h"

namespace {

using annot_test::LoadedPage;
using annot_test::OnePageFile;

// The default appearance here has size 0, so a widget without a DA of its own gets an
// automatically chosen size and black text. The reference 5 0 R relies on the position File gives
// the Helvetica object.
const char kForm[] =
    "<< /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 0 Tf 0 g) /NeedAppearances true >>";
const char kHelvetica[] =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// A page whose annotation is the widget (object 6) of a form (4) with
// Helvetica (5) under "Helv"; more objects from 7, more annotations among
// them when the list says so.
class WidgetPage {
 public:
  // Entries in more are numbered 7, 8, 9 in list order, and references inside the test strings
  // count on that. A second widget in more belongs to the page only if annots names it.
  explicit WidgetPage(const std::string& widget, const std::string& form = kForm,
                      const std::vector<std::string>& more = {},
                      const std::string& annots = "[6 0 R]")
      : loaded_(File(widget, form, more, annots)) {}
  CPDF_Document* document() { return loaded_.document(); }
  // Fetched from the store at each call, so it reflects the state after Generate. The cast needs
  // no type check because File wraps the widget text in a dictionary.
  CPDF_Dictionary* widget() {
    return static_cast<CPDF_Dictionary*>(document()->GetStore()->GetIndirectObject(6));
  }
  int Generate() { return PDF_GenerateWidgetAppearance(document(), widget()); }
  // Null when the widget has no AP, which is how an untouched widget looks to Content and Entry.
  CPDF_Stream* Normal() {
    CPDF_Dictionary* ap = widget()->GetDict("AP");
    return ap ? ap->GetStream("N") : nullptr;
  }
  // Built from pointer and length rather than as a C string, so bytes above 0x7F and zero bytes
  // compare exactly. An absent stream gives an empty string, which makes an expectation fail
  // instead of dereferencing null.
  std::string Content() {
    CPDF_Stream* stream = Normal();
    return stream ? std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize())
                  : std::string();
  }
  // The result follows the serializer's spacing, which is why expected arrays are written with a
  // blank after the bracket, as in "[ 0 0 100 20]".
  std::string Entry(const char* key) {
    CPDF_Stream* stream = Normal();
    return stream ? pdf_test::Serialized(stream->GetStreamDict()->GetElementValue(key)) : "";
  }

 private:
  // Static because it runs in the initializer of loaded_, before the object is complete.
  static std::string File(const std::string& widget, const std::string& form,
                          const std::vector<std::string>& more, const std::string& annots) {
    // The order sets the numbers: form 4, font 5, widget 6. Putting anything before these three
    // would break the references in the test strings.
    std::vector<std::string> objects = {form, kHelvetica, "<< /Subtype /Widget " + widget + " >>"};
    objects.insert(objects.end(), more.begin(), more.end());
    // The catalog refers to object 4 even when the form text is "null"; the "no form" case relies
    // on this.
    return OnePageFile("/Annots " + annots, objects, "/AcroForm 4 0 R");
  }
  LoadedPage loaded_;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The search resumes one character after each match, so overlapping matches would count
// separately. The operator patterns used here end in a newline and cannot overlap.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The operands of the first occurrence of the operator, as text.
std::string OperandsOf(const std::string& content, const std::string& op) {
  // The blank before and the newline after keep a longer operator, or the same letters inside a
  // name, from matching.
  size_t end = content.find(" " + op + "\n");
  if (end == std::string::npos) return "";
  // Steps back to the line break before the operands: in "0 g\n1 6 Td\n" a search for Td returns
  // "1 6". With no earlier line break the operands start at the beginning of the content.
  size_t start = content.rfind('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  return content.substr(start, end - start);
}

// The index counts from zero and fields are separated by single blanks: index 1 of "/Helv 12" is
// 12. The field must exist and be numeric, since std::stof throws on other text.
float Number(const std::string& text, int index) {
  size_t at = 0;
  for (int i = 0; i < index; ++i) at = text.find(' ', at) + 1;
  return std::stof(text.substr(at));
}

// The trailing blank lets tests append further entries directly. The 100 by 20 rectangle is the
// source of most expected coordinates: with the one unit inset on each side, the content runs from
// 1 to 99 across and from 1 to 19 upward.
const char kTextField[] = "/FT /Tx /Rect [0 0 100 20] ";

TEST(WidgetAppearance, TextFieldsShowTheirValueInTheirFontAndColour) {
  WidgetPage page(std::string(kTextField) + "/DA (/Helv 12 Tf 1 0 0 rg) /V (Hi)");
  ASSERT_EQ(page.Generate(), 1);
  const std::string content = page.Content();
  // Searching backward from position 0 can match only at the start, so this is a prefix test: the
  // marked content opens first, and the colour is set before the font.
  EXPECT_EQ(content.rfind("/Tx BMC\nq\nBT\n1 0 0 rg\n", 0), 0u) << content;
  EXPECT_TRUE(Has(content, "/Helv 12 Tf\n(Hi) Tj\nET\nQ\nEMC\n")) << content;
  EXPECT_EQ(page.Entry("Subtype"), "/Form");
  EXPECT_EQ(page.Entry("BBox"), "[ 0 0 100 20]");
  EXPECT_EQ(page.Entry("Matrix"), "[ 1 0 0 1 0 0]");
  // The resources name the font as the operators do.
  CPDF_Dictionary* fonts = page.Normal()->GetStreamDict()->GetDict("Resources")->GetDict("Font");
  ASSERT_NE(fonts, nullptr);
  // Compares pointers: the resource has to lead to the document's own font object, not to a copy
  // of it.
  EXPECT_EQ(fonts->GetDict("Helv"), page.document()->GetStore()->GetIndirectObject(5));
  // Length must describe the newly written data, or a reader would cut the stream short or run
  // past it.
  EXPECT_EQ(page.Normal()->GetStreamDict()->GetInteger("Length"), int(content.size()));
}

// Values and options without a byte-order mark in a field of a CJK font are
// read in the font's encoding; text that is not made of the font's codes,
// and values in a one-byte font, are PDFDocEncoding.
TEST(WidgetAppearance, ValuesWithoutAByteOrderMarkAreReadThroughAMultiByteFont) {
  // The first two cases have no DA of their own, so they inherit Song at 12 points from here; the
  // third names Helv itself.
  const std::string form =
      "<< /DR << /Font << /Helv 5 0 R /Song 7 0 R >> >> /DA (/Song 12 Tf 0 g) >>";
  const std::string song =
      "<< /Type /Font /Subtype /Type0 /BaseFont /STSong /Encoding /GBK-EUC-H "
      "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> >>] >>";
  struct Case {
    const char* what;
    std::string entries;
    std::string shown;
  };
  // The C++ escapes put raw bytes into the PDF strings. For Song the same bytes come out again,
  // octal 326 320 being 0xD6 0xD0. For Helv the byte 0x80 is decoded to a character first and
  // comes out as 0x95. In the list box, the pair shows its second string, not the export value
  // "x".
  const Case cases[] = {
      // U+4E2D and U+6587 in GBK.
      {"a text field's value", std::string(kTextField) + "/V (\326\320\316\304)",
       "/Song 12 Tf\n(\xD6\xD0\xCE\xC4) Tj"},
      {"a list box's options", "/FT /Ch /Rect [0 0 100 40] /Opt [(\326\320) [(x) (\316\304)]]",
       "(\xD6\xD0) Tj\nET\nBT\n0 g\n1 15.696 Td\n/Song 12 Tf\n(\xCE\xC4) Tj"},
      // U+2022 in PDFDocEncoding, 0x95 in WinAnsiEncoding.
      {"a value in a one-byte font", std::string(kTextField) + "/DA (/Helv 12 Tf 0 g) /V (\200)",
       "(\x95) Tj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WidgetPage page(c.entries, form, {song});
    ASSERT_EQ(page.Generate(), 1);
    EXPECT_TRUE(Has(page.Content(), c.shown)) << page.Content();
  }
}

// A negative size is handled like zero rather than as mirrored text of 12 points. Only a lower
// bound of 4 is checked, so the exact fitting rule can change without touching this test.
TEST(WidgetAppearance, SizesOfZeroOrBelowAreChosenAutomatically) {
  for (const char* da : {"/Helv 0 Tf 0 g", "/Helv -12 Tf 0 g"}) {
    WidgetPage page(std::string(kTextField) + "/DA (" + da + ") /V (Hi)");
    ASSERT_EQ(page.Generate(), 1) << da;
    const std::string content = page.Content();
    std::string tf = OperandsOf(content, "Tf");
    // This has to stop the test, because Number throws on an empty string.
    ASSERT_FALSE(tf.empty()) << content;
    EXPECT_GE(Number(tf, 1), 4.0f) << da;
    EXPECT_TRUE(Has(content, "BT\n0 g\n")) << content;
  }
}

// The two fields differ only in flag 4096, the multiline bit, so the differing baseline comes from
// that flag alone.
TEST(WidgetAppearance, SingleLinesAreCentredAndMultipleLinesStartAtTheTop) {
  WidgetPage single(std::string(kTextField) + "/DA (/Helv 10 Tf) /V (Hi)");
  WidgetPage multi(std::string(kTextField) + "/DA (/Helv 10 Tf) /V (Hi) /Ff 4096");
  ASSERT_EQ(single.Generate(), 1);
  ASSERT_EQ(multi.Generate(), 1);
  // The content box is 18 high from 1.
  CPDF_Font* font = single.document()->LoadFont(
      static_cast<CPDF_Dictionary*>(single.document()->GetStore()->GetIndirectObject(5)));
  ASSERT_NE(font, nullptr);
  // Font metrics are in thousandths of the font size, so at 10 points they are divided by 100. The
  // descent is negative for this font.
  const float ascent = font->GetAscent() / 100.0f, descent = font->GetDescent() / 100.0f;
  // The space left over by the line is split evenly, then the baseline is raised by the depth of
  // the descent. With an ascent of 7 and a descent of -2, the line is 9 high and the baseline lies
  // at 1 + 4.5 + 2 = 7.5.
  EXPECT_NEAR(Number(OperandsOf(single.Content(), "Td"), 1),
              1 + (18 - (ascent - descent)) / 2 - descent, 0.01f);
  // The first line hangs from the top edge at 19, so an ascent of 7 would put the baseline at 12.
  EXPECT_NEAR(Number(OperandsOf(multi.Content(), "Td"), 1), 19 - ascent, 0.01f);
}

// The flags are single bits: 8192 marks a password field and 16777216 a comb field. A password
// shows one asterisk per character, so the value itself must not reach the stream.
TEST(WidgetAppearance, PasswordAndCombFields) {
  WidgetPage password(std::string(kTextField) + "/DA (/Helv 10 Tf) /V (abc) /Ff 8192");
  ASSERT_EQ(password.Generate(), 1);
  EXPECT_TRUE(Has(password.Content(), "(***) Tj")) << password.Content();

  WidgetPage comb(std::string(kTextField) + "/DA (/Helv 10 Tf) /V (12) /MaxLen 5 /Ff 16777216");
  ASSERT_EQ(comb.Generate(), 1);
  const std::string content = comb.Content();
  // A comb places each character by its own move: two digits give two moves and two shows,
  // although there are five cells.
  EXPECT_EQ(Count(content, " Td\n"), 2) << content;
  EXPECT_EQ(Count(content, " Tj\n"), 2) << content;
  // Each digit in its own fifth of the 98 wide content.
  size_t second = content.find(" Td\n", content.find(" Td\n") + 1);
  // OperandsOf finds just the first occurrence, so the operands of the second move are cut out by
  // hand from the line break before it.
  std::string move =
      content.substr(content.rfind('\n', second) + 1, second - content.rfind('\n', second) - 1);
  // Td moves relative to the previous line start, so the second move is the distance between two
  // cells: 98 / 5 = 19.6. Helvetica digits share one width, so their centring offsets cancel out.
  EXPECT_NEAR(Number(move, 0), 98 / 5.0f, 0.01f) << content;

  // On a single line the two units of a CR LF count toward MaxLen apart.
  WidgetPage limited(std::string(kTextField) + "/DA (/Helv 10 Tf) /V (a\\r\\nbc) /MaxLen 3");
  ASSERT_EQ(limited.Generate(), 1);
  // The limit of 3 is used up by a, CR and LF, so nothing of "bc" is left. Counting the line break
  // as one unit would let the b through.
  EXPECT_TRUE(Has(limited.Content(), "(a) Tj")) << limited.Content();
}

// The expected matrix and box are serialized text, compared literally; mk is the widget's MK
// entry, or empty for none.
struct RotationCase {
  const char* mk;
  const char* matrix;
  const char* bbox;
};

// Angles are reduced to a full turn first: -90 acts like 270 and 450 like 90, while 45 is no
// quarter turn and leaves the widget upright. For 90 the box becomes 20 by 100 and the matrix
// sends (x, y) to (100 - y, x), which fills the original 100 by 20 again.
TEST(WidgetAppearance, RotationsTurnTheAppearanceAndItsBox) {
  const RotationCase cases[] = {
      {"", "[ 1 0 0 1 0 0]", "[ 0 0 100 20]"},
      {"/MK << /R 90 >>", "[ 0 1 -1 0 100 0]", "[ 0 0 20 100]"},
      {"/MK << /R 180 >>", "[ -1 0 0 -1 100 20]", "[ 0 0 100 20]"},
      {"/MK << /R 270 >>", "[ 0 -1 1 0 0 20]", "[ 0 0 20 100]"},
      {"/MK << /R -90 >>", "[ 0 -1 1 0 0 20]", "[ 0 0 20 100]"},
      {"/MK << /R 450 >>", "[ 0 1 -1 0 100 0]", "[ 0 0 20 100]"},
      {"/MK << /R 45 >>", "[ 1 0 0 1 0 0]", "[ 0 0 100 20]"},
  };
  for (const RotationCase& c : cases) {
    WidgetPage page(std::string(kTextField) + "/DA (/Helv 10 Tf) /V (Hi) " + c.mk);
    ASSERT_EQ(page.Generate(), 1) << c.mk;
    EXPECT_EQ(page.Entry("Matrix"), c.matrix) << c.mk;
    EXPECT_EQ(page.Entry("BBox"), c.bbox) << c.mk;
  }
}

// With no value there is no text block, so the whole content can be compared. Of the doubled width
// of 4, the outer 2 units are the border frame and the inner 2 the bevel. The frame is the area
// between 0 0 100 20 and 2 2 96 16, which the even-odd operator f* leaves after removing the inner
// rectangle.
TEST(WidgetAppearance, BackgroundAndBorderComeFirst) {
  WidgetPage page(std::string(kTextField) +
                  "/DA (/Helv 10 Tf) /MK << /BC [1 0 0] /BG [0 0 1] >> /BS << /W 2 /S /B >>");
  ASSERT_EQ(page.Generate(), 1);
  // Beveled: the width doubles, the bevels are white and gray.
  EXPECT_EQ(page.Content(),
            "q\n0 0 1 rg\n0 0 100 20 re f\nQ\n"
            "q\n1 g\n2 2 m\n2 18 l\n98 18 l\n96 16 l\n4 16 l\n4 4 l f\n"
            "0.5 g\n98 18 m\n98 2 l\n2 2 l\n4 4 l\n96 4 l\n96 16 l f\n"
            "1 0 0 rg\n0 0 100 20 re\n2 2 96 16 re f*\nQ\n");
  WidgetPage dashed(std::string(kTextField) +
                    "/DA (/Helv 10 Tf) /MK << /BC [0] >> /BS << /S /D /D [2 1] >>");
  ASSERT_EQ(dashed.Generate(), 1);
  // Without W the line is 1 wide, and its path starts half a width inside at 0.5 0.5 so that the
  // stroke stays within the box. The one-number colour array gives the gray operator G.
  EXPECT_EQ(dashed.Content().rfind("q\n0 G\n1 w [2 1] 0 d\n0.5 0.5 m\n", 0), 0u)
      << dashed.Content();
}

struct FailureCase {
  const char* what;
  std::string widget;
  std::string form;
};

// A DA that names a font the form cannot supply is a failure, and so is having no DA at all.
// Compare the later test, where a DA that names no font falls back to one.
TEST(WidgetAppearance, WithoutAFormOrAFontTheWidgetIsLeftAlone) {
  const FailureCase cases[] = {
      {"no form", std::string(kTextField) + "/DA (/Helv 10 Tf)", "null"},
      {"no DA anywhere", std::string(kTextField) + "/V (x)",
       "<< /DR << /Font << /Helv 5 0 R >> >> >>"},
      {"a font the DR lacks", std::string(kTextField) + "/DA (/Cour 10 Tf)",
       "<< /DR << /Font << /Helv 5 0 R >> >> >>"},
      {"no DR", std::string(kTextField) + "/DA (/Helv 10 Tf)", "<< >>"},
  };
  for (const FailureCase& c : cases) {
    WidgetPage page(c.widget, c.form);
    EXPECT_EQ(page.Generate(), 0) << c.what;
    // A failed call must not leave an empty or partial AP behind.
    EXPECT_FALSE(page.widget()->KeyExist("AP")) << c.what;
  }
}

// The font text begins with a slash and may go on with the size; the test derives the resource key
// from it.
struct DefaultFontCase {
  const char* what;
  std::string widget;
  std::string form;
  const char* font;   // the Tf operands' name
  const char* color;  // the text colour operator
};

// Colour and font may come from different places: in the first case the widget's DA gives blue,
// while the form's DA gives F9 at 9 points. In the last case the operand before the size is a
// number, not a name, so it counts as naming no font.
TEST(WidgetAppearance, ADefaultAppearanceWithoutAFontStillGivesTextAFont) {
  const DefaultFontCase cases[] = {
      {"the form's font", "/DA (0 0 1 rg)",
       "<< /DR << /Font << /F9 5 0 R >> >> /DA (/F9 9 Tf 0 g) >>", "/F9 9 Tf", "0 0 1 rg"},
      {"the form's Helvetica", "", "<< /DR << /Font << /Helv 5 0 R >> >> /DA (0 g) >>", "/Helv",
       "0 g"},
      {"Helvetica added to a form without fonts", "/DA (1 g)", "<< >>", "/Helv", "1 g"},
      {"a size without a name", "/DA (10 10 Tf 0 g)", "<< /DA (0 g) >>", "/Helv", "0 g"},
  };
  for (const DefaultFontCase& c : cases) {
    SCOPED_TRACE(c.what);
    WidgetPage page(std::string(kTextField) + "/V (Hi) " + c.widget, c.form);
    ASSERT_EQ(page.Generate(), 1);
    const std::string content = page.Content();
    EXPECT_TRUE(Has(content, std::string("BT\n") + c.color + "\n")) << content;
    EXPECT_TRUE(Has(content, c.font)) << content;
    EXPECT_TRUE(Has(content, "(Hi) Tj")) << content;
    // Takes the name between slash and blank: "/F9 9 Tf" gives "F9". Without a blank, find returns
    // npos and the count stays huge, so "/Helv" gives all of "Helv".
    std::string name = std::string(c.font).substr(1, std::string(c.font).find(' ') - 1);
    CPDF_Dictionary* fonts = page.Normal()->GetStreamDict()->GetDict("Resources")->GetDict("Font");
    ASSERT_NE(fonts, nullptr);
    CPDF_Dictionary* font = fonts->GetDict(name.c_str());
    // A name in the operators is of no use unless the stream's own resources hold a font under it.
    ASSERT_NE(font, nullptr) << name;
    EXPECT_EQ(font->GetString("BaseFont"), "Helvetica");
  }
}

// In a PDF name #20 stands for a blank, so the parsed key contains blanks and parentheses. It must
// be escaped again when written, or the stream would gain an extra string and Tj.
TEST(WidgetAppearance, FontNamesFromTheDocumentCannotAddOperators) {
  WidgetPage page(std::string(kTextField) + "/DA (/F1#20Tf#20#28evil#29#20Tj 12 Tf) /V (Hi)",
                  "<< /DR << /Font << /F1#20Tf#20#28evil#29#20Tj 5 0 R >> >> >>");
  ASSERT_EQ(page.Generate(), 1);
  const std::string content = page.Content();
  EXPECT_TRUE(Has(content, "/F1#20Tf#20#28evil#29#20Tj 12 Tf\n(Hi) Tj")) << content;
  EXPECT_FALSE(Has(content, "(evil)")) << content;
}

// The widget itself holds just its rectangle and parent. Objects 7 and 8 name each other as
// parent, so a walk without a limit or loop check would not end.
TEST(WidgetAppearance, InheritedAttributesAndALoopingParentChain) {
  // The field attributes come from the parent; the chain loops back.
  WidgetPage page("/Rect [0 0 100 20] /Parent 7 0 R", kForm,
                  {"<< /FT /Tx /DA (/Helv 10 Tf) /V (Up) /Parent 8 0 R >>", "<< /Parent 7 0 R >>"});
  ASSERT_EQ(page.Generate(), 1);
  EXPECT_TRUE(Has(page.Content(), "(Up) Tj")) << page.Content();
  // No dictionary in the chain has MaxLen, so this lookup cannot stop early at a match and has to
  // come through the loop before giving null.
  EXPECT_EQ(PDF_GetInheritedFieldAttr(page.widget(), "MaxLen"), nullptr);
}

TEST(WidgetAppearance, AStateDictionaryGivesWayToANewStream) {
  WidgetPage page(
      std::string(kTextField) + "/DA (/Helv 10 Tf) /V (Hi) /AP << /N << /On 7 0 R >> >>", kForm,
      {annot_test::Stream("/BBox [0 0 1 1]", "")});
  ASSERT_EQ(page.Generate(), 1);
  ASSERT_NE(page.Normal(), nullptr);
  EXPECT_TRUE(Has(page.Content(), "(Hi) Tj"));
  // The stream that the On state pointed to is not reused; N must refer to another one.
  EXPECT_NE(page.Normal()->GetObjNum(), 7u);
}

TEST(WidgetAppearance, AnAppearanceSharedWithAnotherWidgetIsCopiedFirst) {
  // Widget 7 shows stream 8 as well, directly or through appearance
  // dictionary 9; alone, stream 8 is regenerated where it is.
  struct Case {
    const char* what;
    const char* ap;
    const char* annots;
    bool shared;
  } cases[] = {
      {"stream shared", "<< /N 8 0 R >>", "[6 0 R 7 0 R]", true},
      {"dictionary shared", "9 0 R", "[6 0 R 7 0 R]", true},
      {"not shared", "<< /N 8 0 R >>", "[6 0 R]", false},
  };
  // In the last case widget 7 still exists in the file and refers to stream 8, but the page does
  // not list it, so it does not count as sharing.
  for (const Case& c : cases) {
    const std::string other = std::string("<< /Subtype /Widget ") + kTextField +
                              "/DA (/Helv 10 Tf) /V (Other) /AP " + c.ap + " >>";
    WidgetPage page(
        std::string(kTextField) + "/DA (/Helv 10 Tf) /V (Hi) /AP " + c.ap, kForm,
        {other, annot_test::Stream("/BBox [0 0 100 20]", "(Other) Tj"), "<< /N 8 0 R >>"},
        c.annots);
    CPDF_ObjectStore* store = page.document()->GetStore();
    // Taken before Generate, so the pointer comparison below tells whether the stream was replaced
    // or rewritten in place.
    auto* shown = static_cast<CPDF_Stream*>(store->GetIndirectObject(8));
    ASSERT_EQ(page.Generate(), 1) << c.what;
    EXPECT_TRUE(Has(page.Content(), "(Hi) Tj")) << c.what;
    EXPECT_EQ(page.Normal() != shown, c.shared) << c.what;
    auto* other_widget = static_cast<CPDF_Dictionary*>(store->GetIndirectObject(7));
    // An unshared stream 8 now holds the new content, so the checks for the old one do not apply.
    if (!c.shared) continue;
    // For the shared dictionary this shows that object 9 was not edited either; replacing its N
    // would have changed widget 7 too.
    EXPECT_EQ(other_widget->GetDict("AP")->GetStream("N"), shown) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown->GetData()), shown->GetSize()),
              "(Other) Tj")
        << c.what;
  }
}

// Flag 131072 makes the choice field a combo box. A button 13 wide takes the right end of the
// content, from 86 to 99, which leaves 98 - 13 = 85 for the clipped text.
TEST(WidgetAppearance, ComboBoxesShowTheValueBesideTheirButton) {
  WidgetPage page("/FT /Ch /Ff 131072 /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) /V (Two)");
  ASSERT_EQ(page.Generate(), 1);
  const std::string content = page.Content();
  EXPECT_TRUE(Has(content, "/Tx BMC\nq\n1 1 85 18 re\nW\nn\nBT\n0 g\n")) << content;
  EXPECT_TRUE(Has(content, "(Two) Tj")) << content;
  EXPECT_TRUE(Has(content, "q\n0.862745 0.862745 0.862745 rg\n86 1 13 18 re f\nQ\n")) << content;
  // The arrow is centred on the button: 86 + 6.5 = 92.5 across and 10 upward, 6 wide and 3 high
  // with its tip down.
  EXPECT_TRUE(Has(content, "q\n 0 g\n89.5 11.5 m\n95.5 11.5 l\n92.5 8.5 l\n89.5 11.5 l f\nQ\n"))
      << content;
}

// Every string in shown must occur in the content and none in hidden may.
struct ListCase {
  const char* what;
  std::string entries;
  std::vector<const char*> shown;
  std::vector<const char*> hidden;
};

// A pair such as [(3) (Three)] shows its second string, so "(3)" must not appear. TI counts from
// zero, so 2 starts at Three. The highlight colour appears for a selection, together with white
// text. A list without options still succeeds, but writes no text block.
TEST(WidgetAppearance, ListBoxesShowTheirOptionsFromTheTopIndex) {
  const std::string options = "/Opt [(One) (Two) [(3) (Three)] (Four)] ";
  const ListCase cases[] = {
      {"all that fit", options, {"(One)", "(Two)", "(Three)"}, {"(Four)", "(3)", "0.443137"}},
      {"the top index", options + "/TI 2", {"(Three)", "(Four)"}, {"(One)", "(Two)"}},
      {"a selection", options + "/I [1]", {"0 0.2 0.443137 rg", "1 g\n"}, {}},
      {"no options", "", {}, {"Tj", "BMC"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    // 40 high: three lines of 12 points fit, the fourth starts below.
    WidgetPage page("/FT /Ch /Rect [0 0 100 40] /DA (/Helv 0 Tf 0 g) " + c.entries);
    ASSERT_EQ(page.Generate(), 1);
    const std::string content = page.Content();
    for (const char* part : c.shown) EXPECT_TRUE(Has(content, part)) << part << "\n" << content;
    for (const char* part : c.hidden) EXPECT_FALSE(Has(content, part)) << part << "\n" << content;
  }
}

TEST(WidgetAppearance, RowsOfNoHeightAreLaidOutUpToABound) {
  // A font of no ascent and a descent above the baseline gives rows of no
  // height: of 20,000 options, those passed over are bounded, not each laid
  // out on every paint.
  std::string options;
  for (int i = 0; i < 20000; ++i) options += "(x) ";
  const std::string form =
      "<< /DR << /Font << /Flat 7 0 R >> >> /DA (/Flat 10 Tf 0 g) /NeedAppearances true >>";
  // Code 120 is the letter x, the one character the options use.
  const std::string flat_font =
      "<< /Type /Font /Subtype /Type1 /BaseFont /Flat /FirstChar 120 /LastChar 120 /Widths [500] "
      "/FontDescriptor << /Type /FontDescriptor /FontName /Flat /Flags 32 /Ascent 0 /Descent 5 "
      "/FontBBox [0 0 500 5] /ItalicAngle 0 /StemV 80 >> >>";
  WidgetPage page("/FT /Ch /Rect [0 0 100 40] /Opt [" + options + "]", form, {flat_font});
  ASSERT_NE(page.widget(), nullptr);  // parsed before the count
  // Counting starts here, after the page has been built and the widget with its 20,000 options
  // fetched, so those allocations stay out of the total.
  ScopedAllocationCount count;
  ASSERT_EQ(page.Generate(), 1);
  // A single allocation per option would already reach this bound.
  EXPECT_LT(count.allocations(), 20000);
  EXPECT_TRUE(Has(page.Content(), "(x) Tj"));
}

// The entries have wrong types, missing or surplus operands, huge or negative numbers, and indexes
// outside the options. The font is intact, so the damage lies in the widget alone.
TEST(WidgetAppearance, DamagedFieldsGiveAResultNeverACrash) {
  const char* widgets[] = {
      "/FT /Tx /DA (/Helv 10 Tf) /V 42 /Rect [1 2]",
      "/FT /Tx /DA (/Helv 1e30 Tf) /V (x) /Rect [0 0 1e30 -1e30]",
      "/FT /Tx /DA (/Helv) /V [(a)] /MK << /R (x) /BC [1 2 3 4 5] /BG 7 >> /BS 3",
      "/FT /Tx /DA (Tf Tf /Helv Tf) /Ff -1 /MaxLen -5 /V (abc)",
      "/FT /Ch /DA (/Helv 10 Tf) /Opt 5 /I (x) /TI -7 /Rect [0 0 50 50]",
      "/FT /Ch /DA (/Helv 10 Tf) /Opt [[] [1] null (a) [(b) 5]] /I [null 1.5 -1] /TI 99",
      "/FT /Ch /Ff 131072 /DA (/Helv 10 Tf) /Rect [0 0 5 5] /AP 7",
      "/FT /Tx /DA (/Helv 10 Tf) /BS << /W -3 /S /B /D [1e9 -1] >> /AP << /N 9 >>",
  };
  for (const char* widget : widgets) {
    WidgetPage page(widget);
    // Both outcomes are accepted. A result of 1 does promise a complete form stream, even where AP
    // or N was a plain number before.
    if (page.Generate() == 1) {
      EXPECT_EQ(page.Entry("Subtype"), "/Form") << widget;
    }
  }
}

}  // namespace
