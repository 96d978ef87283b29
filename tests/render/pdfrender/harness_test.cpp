/*
 * Tests the render harness on cases small enough to work out by hand. Images made by Reference and
 * WithBlackPixels go through Compare and JudgeFidelity, where the expected counts follow from the
 * pixels set. Other tests take a page through RenderPage, WritePpm and CompareWithPpm, run short
 * shell commands through RunProgram, and start two engines in turn on one font cache. Temporary
 * names carry the process id or come from mkdtemp, so that test processes running side by side do
 * not share files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "base/iqz_os.h"
#include "render/ge/cqz_bitmapformat.h"
#include "tests/support/font_file_openings.h"
#include "tests/support/pdf_builder.h"
#include "tests/render/pdfrender/harness/fidelity.h"
#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using render_harness::Compare;
using test_support::Pnm;

// A white reference of the size with one pixel set.
Pnm Reference(int width, int height, int x, int y, uint8_t red) {
  Pnm image;
  image.width = width;
  image.height = height;
  image.channels = 3;
  image.maxval = 255;
  image.pixels.assign(size_t(width) * height * 3, 255);
  // Only the red byte changes, so a red of 255 leaves the image entirely white.
  image.pixels[(size_t(y) * width + x) * 3] = red;
  return image;
}

TEST(RenderHarness, ComparesWithinToleranceOnTheCommonArea) {
  CQZ_Bitmap white;
  ASSERT_TRUE(white.Create(10, 10, QZ_FMT_RGB));
  white.Clear(0xFFFFFFFF);
  struct Case {
    const char* what;
    Pnm reference;
    int64_t differing;
  } cases[] = {
      {"equal", Reference(10, 10, 0, 0, 255), 0},
      {"within the tolerance", Reference(10, 10, 3, 3, 255 - 48), 0},
      {"beyond it", Reference(10, 10, 3, 3, 255 - 49), 1},
      {"a pixel taller", Reference(10, 11, 9, 10, 0), 0},
      {"three pixels narrower", Reference(7, 10, 0, 0, 255), 100},
      {"not RGB", Pnm(), 100},
  };
  // A difference of 48 equals the tolerance and passes, 49 does not. The taller reference has its
  // odd pixel in row 10, outside the 10 common rows. Three pixels of width exceed the slack of
  // two, so all 100 pixels count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(white, c.reference, 48).differing, c.differing);
  }
}

// In luminance a sub-pixel glyph's colour fringe is as light as the gray it
// stands for, while a pixel darker in every channel still differs.
TEST(RenderHarness, LuminanceLetsColourFringesPass) {
  auto pixel = [](uint8_t red, uint8_t green, uint8_t blue) {
    Pnm image = Reference(1, 1, 0, 0, red);
    image.pixels[1] = green;
    image.pixels[2] = blue;
    return image;
  };
  const Pnm gray = pixel(180, 180, 180);
  const struct {
    const char* what;
    Pnm ours;
    int64_t by_channels, by_luminance;
  } cases[] = {
      {"a fringe", pixel(230, 180, 110), 1, 0},
      {"darker", pixel(120, 120, 120), 1, 1},
      {"the same", gray, 0, 0},
  };
  // The fringe is off by 50 in red and 70 in blue, over the tolerance of 48, but its weighted sum
  // is 47900 against 46080 for the gray, a luminance delta of 7. The darker pixel is 60 off in
  // either measure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(c.ours, gray, 48).differing, c.by_channels);
    EXPECT_EQ(Compare(c.ours, gray, 48, render_harness::Measure::kLuminance).differing,
              c.by_luminance);
  }
}

// A white image (10 x 10 unless given) with pixels first to first + count - 1
// (row by row) black.
Pnm WithBlackPixels(int first, int count, int width = 10, int height = 10) {
  Pnm image = Reference(width, height, 0, 0, 255);
  // Clearing the green byte alone makes a pixel differ from white by 255 in its largest channel
  // and by 149 in luminance, well beyond the tolerances used here. The range must stay inside the
  // image.
  for (int i = first; i < first + count; ++i) image.pixels[size_t(i) * 3 + 1] = 0;
  return image;
}

TEST(RenderHarness, FidelityVerdictWeighsOursAgainstTheReadersOwnDisagreement) {
  struct Case {
    const char* what;
    int ours, mutool_first, mutool, pdftoppm_first, pdftoppm;  // black pixels of 100
    bool worse;
  } cases[] = {
      {"6 % from readers that agree", 6, 0, 0, 0, 0, true},
      {"5 %, at the floor", 5, 0, 0, 0, 0, false},
      {"20 %, the readers 6 % apart", 20, 0, 0, 90, 6, true},
      {"20 %, the readers 7 % apart", 20, 0, 0, 90, 7, false},
      {"the same as one reader", 9, 0, 9, 0, 0, false},
  };
  // Each image has 100 pixels, so one pixel is one percent. Where the readers are apart, mutool's
  // image is white and pdftoppm's marks start at 90, clear of ours, so the closer reader is 20 %
  // away: more than three times 6 but less than three times 7. In the last case ours equals
  // mutool's image, a distance of 0.
  for (const Case& c : cases) {
    const render_harness::FidelityVerdict verdict = render_harness::JudgeFidelity(
        WithBlackPixels(0, c.ours), WithBlackPixels(c.mutool_first, c.mutool),
        WithBlackPixels(c.pdftoppm_first, c.pdftoppm));
    EXPECT_TRUE(verdict.judged) << c.what;
    EXPECT_EQ(verdict.ClearlyWorse(), c.worse) << c.what;
  }
  // A reader that failed (no image, or a page of one pixel) leaves the page
  // unjudged, whatever ours is; ours of one pixel is judged and far.
  const Pnm white = WithBlackPixels(0, 0), half = WithBlackPixels(0, 50);
  EXPECT_FALSE(render_harness::JudgeFidelity(half, Pnm(), white).judged);
  EXPECT_FALSE(render_harness::JudgeFidelity(half, white, WithBlackPixels(0, 0, 1, 1)).judged);
  EXPECT_TRUE(
      render_harness::JudgeFidelity(WithBlackPixels(0, 0, 1, 1), white, white).ClearlyWorse());
}

TEST(RenderHarness, ExplainedPagesAreReadOneALine) {
  const std::string path = "/tmp/pw_explained_" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream out(path);
    // One file holds a comment, an empty line, a tab and a run of spaces as separators, and a name
    // without a reason. The first reason has spaces of its own, which must survive.
    out << "# a comment\n\na.pdf\tthe reason, in words\nb.pdf   spaces before it\nc.pdf\n";
  }
  const std::map<std::string, std::string> pages = render_harness::ReadExplainedPages(path);
  std::remove(path.c_str());
  EXPECT_EQ(pages,
            (std::map<std::string, std::string>{
                {"a.pdf", "the reason, in words"}, {"b.pdf", "spaces before it"}, {"c.pdf", ""}}));
  // The file is gone by now, so this covers a missing list, which reads as empty.
  EXPECT_TRUE(render_harness::ReadExplainedPages(path).empty());
}

TEST(RenderHarness, PagesRoundTripThroughPpm) {
  content_test::ContentPage page("1 0 0 rg 0 0 100 100 re f", "<< >>");
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(render_harness::RenderPage(page.page(), 36, &bitmap));
  const int size = render_harness::PixelsAt(render_test::kPageSize, 36);
  EXPECT_EQ(bitmap.GetWidth(), size);
  // PDF coordinates start at the bottom left and bitmap rows at the top, so the rectangle at the
  // origin shows up in the last row. The mask drops the alpha byte.
  EXPECT_EQ(bitmap.GetPixel(0, size - 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(bitmap.GetPixel(size - 1, 0) & 0xFFFFFF, 0xFFFFFFu);
  const std::string path = "/tmp/pw_harness_" + std::to_string(getpid()) + ".ppm";
  ASSERT_TRUE(render_harness::WritePpm(bitmap, path));
  render_harness::Difference same = render_harness::CompareWithPpm(bitmap, path, 0);
  std::remove(path.c_str());
  // With a tolerance of 0 and an allowed share of 0, a single changed byte fails the test.
  EXPECT_TRUE(same.Within(0)) << same.Describe();
}

TEST(RenderHarness, ProgramsRunWithinTheirLimit) {
  EXPECT_TRUE(render_harness::RunProgram({"true"}, 5).Succeeded());
  EXPECT_EQ(render_harness::RunProgram({"sh", "-c", "exit 3"}, 5).exit_code, 3);
  EXPECT_TRUE(render_harness::RunProgram({"sh", "-c", "kill -SEGV $$"}, 5).signaled);
  // The sleep would take 5 seconds, so ending in under 2 shows that the program was killed and not
  // waited for.
  render_harness::RunResult slow = render_harness::RunProgram({"sleep", "5"}, 0.2);
  EXPECT_TRUE(slow.timed_out);
  EXPECT_LT(slow.seconds, 2);
  // A program over its memory limit fails instead of taking the memory.
  const std::vector<std::string> greedy = {"python3", "-c", "x = bytearray(1 << 30)"};
  // The run without a limit shows that the program works here, so the failure of the next one
  // comes from the limit: 1 GiB asked for under 256 MiB.
  EXPECT_TRUE(render_harness::RunProgram(greedy, 20).Succeeded());
  EXPECT_FALSE(render_harness::RunProgram(greedy, 20, "", uint64_t{256} << 20).Succeeded());
}

TEST(RenderHarness, ErrorOutputGoesToTheFileNamed) {
  const std::string path = "/tmp/pw_harness_" + std::to_string(getpid()) + ".err";
  EXPECT_EQ(render_harness::RunProgram({"sh", "-c", "echo said >&2; exit 2"}, 5, path).exit_code,
            2);
  // Zeroed, so that a missing file compares as an empty string and fails the test cleanly.
  char text[16] = {};
  if (FILE* file = std::fopen(path.c_str(), "r")) {
    std::fgets(text, sizeof text, file);
    std::fclose(file);
  }
  std::remove(path.c_str());
  EXPECT_STREQ(text, "said\n");
}

// An engine after the first takes the installed fonts' scan from the user's
// cache: a page of a standard font then opens only the font file it draws
// with, where the scan read every installed font file.
TEST(RenderHarness, LaterEnginesTakeTheInstalledFontsFromTheCache) {
  char cache[] = "/tmp/pw_harness_cache_XXXXXX";
  ASSERT_NE(mkdtemp(cache), nullptr);
  const char* user_cache = std::getenv("XDG_CACHE_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. The pointer is
  // afterwards only tested for null, to tell an unset variable from an empty one.
  const std::string saved_cache = user_cache ? user_cache : "";
  // Has to be set before the first engine, whose constructor reads it to find the cache file.
  setenv("XDG_CACHE_HOME", cache, 1);
  const std::string pdf = std::string(cache) + "/standard-font.pdf";
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // it is rendered.
  std::ofstream(pdf, std::ios::binary) << test_support::WritePdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents 4 0 R"
       " /Resources << /Font << /F1 5 0 R >> >> >>",
       test_support::Stream("", "BT /F1 20 Tf 5 20 Td (Hello) Tj ET"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  // Each call starts an engine and stops it again on return, so the second call can share only
  // what the first left on disk.
  auto render = [&pdf] {
    render_harness::RenderEngine engine;
    CQZ_Bitmap bitmap;
    return engine.IsReady() && render_harness::RenderFilePage(pdf, 0, 72, &bitmap) ==
                                   render_harness::kRendered;
  };
  EXPECT_TRUE(render());
  test_support::FontFileOpenings openings;
  // Installed after the first render, so only the second engine's openings are counted, and taken
  // out again before the counter goes out of scope.
  IQZ_OS* previous = QZ_SetOS(&openings);
  EXPECT_TRUE(render());
  QZ_SetOS(previous);
  EXPECT_EQ(openings.count, 1) << "font files opened by the second engine";

  // The environment belongs to the whole process, so later tests must find it as it was, unset
  // included.
  if (user_cache) {
    setenv("XDG_CACHE_HOME", saved_cache.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
  EXPECT_EQ(std::system(("rm -rf '" + std::string(cache) + "'").c_str()), 0);
}

}  // namespace
