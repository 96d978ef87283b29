// Decodes every JBIG2 image of the corpus PDFs and compares the pages bit for
// bit with the independent decoder jbig2dec where that one succeeds.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A plain byte search with no PDF parsing, so a word is found only where it is stored
// uncompressed.
bool Mentions(const std::vector<uint8_t>& data, const std::string& word) {
  return std::search(data.begin(), data.end(), word.begin(), word.end()) != data.end();
}

// Returns what the command printed. Its exit status is not looked at, and a pipe that can't be
// opened gives an empty string.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// A binary PBM page (1 is black), or an empty page when it cannot be read.
TestPage ReadPbm(const std::string& path) {
  TestPage page;
  std::vector<uint8_t> data = ReadFile(path);
  std::string text(data.begin(), data.end());
  std::istringstream in(text);
  std::string magic;
  in >> magic >> page.width >> page.height;
  if (magic != "P4" || page.width <= 0 || page.height <= 0) return TestPage();
  // Exactly one whitespace byte separates the height from the pixels. It must be consumed before
  // tellg, or the pixel offset would be one too low.
  in.get();
  // Rows are padded to whole bytes: a width of 10 takes 2 bytes.
  page.pitch = (page.width + 7) / 8;
  size_t offset = size_t(in.tellg());
  size_t bytes = size_t(page.pitch) * page.height;
  if (offset + bytes > data.size()) return TestPage();
  page.pixels.assign(data.begin() + offset, data.begin() + offset + bytes);
  return page;
}

// One line of the extractor's manifest. A globals_file of "-" means the image has no global
// segments.
struct Image {
  std::string object, page_file, globals_file;
  int32_t width = 0, height = 0;
};

// jbig2dec's page, or an empty page when it failed: it reports some failures
// only in its messages and still writes a (blank) page.
TestPage RunOracle(const Image& image, const std::string& work) {
  std::string pbm = work + "/oracle.pbm", log = work + "/oracle.log";
  // Images of one PDF share the work folder, so a page left by the previous image could otherwise
  // be read as the result of this one.
  unlink(pbm.c_str());
  // The timeout turns a hanging decoder into a nonzero exit status, which counts as a failure.
  std::string command = "timeout 60 jbig2dec -e -t pbm -o '" + pbm + "' " +
                        (image.globals_file != "-" ? "'" + image.globals_file + "' " : "") + "'" +
                        image.page_file + "' >'" + log + "' 2>&1";
  if (system(command.c_str()) != 0) return TestPage();
  std::vector<uint8_t> messages = ReadFile(log);
  for (const char* failure : {"FATAL ERROR", "unable to process", "failed to decode"})
    if (Mentions(messages, failure)) return TestPage();
  return ReadPbm(pbm);
}

// The number of differing pixels, or -1 when the sizes differ, so that only 0 means equal pages.
int Mismatches(const TestPage& a, const TestPage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x) count += a.Pixel(x, y) != b.Pixel(x, y);
  return count;
}

std::vector<Image> ExtractImages(const std::string& extractor, const std::string& pdf,
                                 const std::string& work) {
  // Creates the last folder level only; the scratch folder above it must already exist.
  mkdir(work.c_str(), 0700);
  std::istringstream manifest(
      RunCommand("python3 '" + extractor + "' '" + pdf + "' '" + work + "'"));
  std::vector<Image> images;
  Image image;
  // Fields are split at whitespace, so no path may contain a space. Reading stops at the first
  // incomplete record, and empty output gives no images.
  while (manifest >> image.object >> image.width >> image.height >> image.page_file >>
         image.globals_file)
    images.push_back(image);
  return images;
}

// The images of this family of test files all code one picture, which
// jbig2dec decodes exactly from the reference file; it is the expected page
// where jbig2dec goes wrong on another member of the family.
const char kFamilyPrefix[] = "pdfjs_bitmap-";
const char kFamilyReference[] = "pdfjs_bitmap-symbol.pdf";

TEST(Jbig2Corpus, MatchesIndependentDecoder) {
  const char* corpus = getenv("PW_CORPUS_DIR");
  const char* source = getenv("PW_SOURCE_DIR");
  if (!corpus || !source || system("command -v jbig2dec >/dev/null && command -v qpdf >/dev/null"))
    GTEST_SKIP() << "corpus, jbig2dec or qpdf missing";
  std::string folder = std::string(corpus) + "/pdf";
  char scratch_template[] = "/tmp/pw_jbig2_XXXXXX";
  std::string scratch = mkdtemp(scratch_template);
  std::string extractor = std::string(source) + "/tests/codec/jbig2/extract_jbig2.py";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  // The order of readdir is unspecified; sorting makes the order of the run and the work folder
  // numbers repeatable.
  std::sort(names.begin(), names.end());

  std::vector<Image> reference_images =
      ExtractImages(extractor, folder + "/" + kFamilyReference, scratch + "/reference");
  // Every fallback comparison for the family relies on this one page, so the test stops here if it
  // can't be had.
  ASSERT_EQ(reference_images.size(), 1u);
  TestPage family = RunOracle(reference_images[0], scratch + "/reference");
  ASSERT_FALSE(family.pixels.empty());

  int matched = 0, matched_family = 0, both_failed = 0, oracle_failed = 0, files = 0;
  for (const std::string& name : names) {
    // This also drops the "." and ".." entries.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".pdf") continue;
    std::string pdf = folder + "/" + name;
    // Avoids starting the Python extractor for PDFs that never name the filter.
    if (!Mentions(ReadFile(pdf), "JBIG2Decode")) continue;
    std::string work = scratch + "/" + std::to_string(files++);
    // The size of the array includes its terminating zero, hence the minus 1.
    bool in_family = name.compare(0, sizeof(kFamilyPrefix) - 1, kFamilyPrefix) == 0;
    for (const Image& image : ExtractImages(extractor, pdf, work)) {
      SCOPED_TRACE(name + " " + image.object);
      // The product is taken in 64 bits because two large 32-bit sides, such as 65536 x 65536,
      // would overflow before the comparison.
      if (image.width <= 0 || image.height <= 0 ||
          int64_t(image.width) * image.height > kJbig2MaxImagePixels)
        continue;
      std::vector<uint8_t> globals;
      if (image.globals_file != "-") globals = ReadFile(image.globals_file);
      TestJbig2Allocator allocator;
      TestPage ours =
          DecodeTestPage(allocator, ReadFile(image.page_file), image.width, image.height, globals);
      std::string error = allocator.errors.empty() ? "" : allocator.errors.back();
      TestPage oracle = RunOracle(image, work);
      // Direct agreement is tried first, so a family image falls back to the shared picture only
      // when jbig2dec failed or the two pages differ.
      if (!oracle.pixels.empty() && ours.result == 0 && Mismatches(ours, oracle) == 0) {
        ++matched;
      } else if (in_family) {
        EXPECT_EQ(ours.result, 0) << error;
        EXPECT_EQ(Mismatches(ours, family), 0);
        ++matched_family;
      } else if (!oracle.pixels.empty()) {
        // Reached only when our decoder failed or its page differs, so at least one of these two
        // expectations reports it.
        EXPECT_EQ(ours.result, 0) << error;
        EXPECT_EQ(Mismatches(ours, oracle), 0);
      } else {
        // Without an oracle page there is nothing to compare, so the image is only counted and
        // can't fail the test.
        ++(ours.result == 0 ? oracle_failed : both_failed);
      }
    }
  }
  EXPECT_EQ(system(("rm -rf '" + scratch + "'").c_str()), 0);
  std::printf(
      "%d images match jbig2dec, %d the family picture where jbig2dec differs; "
      "%d failed in both decoders, %d only in jbig2dec\n",
      matched, matched_family, both_failed, oracle_failed);
  // Keeps a run that compared nothing from passing.
  EXPECT_GT(matched, 0);
}

}  // namespace
