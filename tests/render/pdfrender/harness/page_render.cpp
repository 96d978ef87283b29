/*
 * Turns a page of a PDF into pixels and measures how far they lie from a reference image. A
 * RenderEngine has to be alive first, because its constructor sets up the modules and the font
 * lookup that parsing, drawing and JPEG encoding use. RenderFilePage then parses a file and passes
 * the page to RenderPage, whose bitmap goes to WritePpm or, by way of ToPnm, to Compare; both
 * routes convert their rows with RowToRgb. Reference images come from RenderReference, which
 * builds a command line and leaves the child process to RunProgram. ViewTally sums the resulting
 * shares over many pages.
 */
#include "tests/render/pdfrender/harness/page_render.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/qz_swapredblue.h"
#include "codec/cqz_codecbitmap.h"
#include "codec/jpeg/cqz_jpegmodule.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_rendermodule.h"

namespace render_harness {

namespace {

// Bitmaps larger than this many pixels are refused (a page of 200 x 200
// inches at 72 dpi).
constexpr int64_t kMaxPixels = int64_t(14400) * 14400;
// The size difference within which two renderings are compared on their
// common area.
constexpr int kSizeSlack = 2;

int ChannelDelta(int a, int b) { return a > b ? a - b : b - a; }

// The luminance of an R, G, B pixel in 1/256 levels.
int Luminance(const uint8_t* rgb) { return 77 * rgb[0] + 150 * rgb[1] + 29 * rgb[2]; }

// Both measures give a value from 0 to 255, so one tolerance can be applied to either.
int PixelDelta(const uint8_t* ours, const uint8_t* theirs, Measure measure) {
  // The weights add up to 256, so dividing by 256 returns to 8-bit levels, and the added 128
  // rounds to the nearest. Three levels of red alone give 77 * 3 = 231, plus 128 is 359, which
  // comes out as 1.
  if (measure == Measure::kLuminance)
    return (ChannelDelta(Luminance(ours), Luminance(theirs)) + 128) / 256;
  return std::max({ChannelDelta(ours[0], theirs[0]), ChannelDelta(ours[1], theirs[1]),
                   ChannelDelta(ours[2], theirs[2])});
}

// The user's cache folder for the installed fonts' scan, made if need be:
// every rendering process after the first takes the faces from it instead
// of reading every font file. Empty when there is no such folder.
CQZ_String8 FontCachePath() {
  // Only absolute paths count: an empty or relative XDG_CACHE_HOME falls through to HOME, and
  // without a usable HOME the result is empty.
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  if (cache_home && cache_home[0] == '/') {
    folder = cache_home;
  } else if (home && home[0] == '/') {
    folder = std::string(home) + "/.cache";
    mkdir(folder.c_str(), 0700);
  } else {
    return CQZ_String8();
  }
  folder += "/pagewright";
  // The result is not looked at, since mkdir also fails when the folder is already there. It makes
  // one level only, so the parent must exist by now.
  mkdir(folder.c_str(), 0700);
  return CQZ_String8((folder + "/font-folders").c_str());
}

}  // namespace

RenderEngine::RenderEngine() {
  fonts_ = new CQZ_FontFolderLookup;
  fonts_->UseCacheFile(FontCachePath());
  // The lookup that was installed before is kept, so that the destructor can put it back.
  previous_fonts_ = QZ_SetSystemFontLookup(fonts_);
  registry_ = CQZ_CodecRegistry::Create();
  // An early return leaves ready_ false, which callers see through IsReady. The object still
  // counts as constructed, so the destructor runs after a partial start too.
  if (!registry_ || !CQZ_GraphicsModule::Create()) return;
  CQZ_GraphicsModule::Get()->SetCodecRegistry(registry_);
  CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
  if (!root) return;
  root->SetCodecRegistry(registry_);
  root->InitPageModule();
  ready_ = PDF_InitRenderModule();
}

// Takes things down in the reverse order of the constructor: the registry outlives the two modules
// that were given it, and the earlier font lookup is back in place before ours is deleted, so the
// system never holds a pointer to a deleted lookup.
RenderEngine::~RenderEngine() {
  CPDF_ModuleManager::Destroy();
  CQZ_GraphicsModule::Destroy();
  CQZ_CodecRegistry::Destroy(registry_);
  QZ_SetSystemFontLookup(previous_fonts_);
  delete fonts_;
}

std::string EncodeJpeg(const uint8_t* rows, int width, int height, int bits_per_pixel) {
  CQZ_CodecBitmap bitmap;
  bitmap.buffer = rows;
  bitmap.width = width;
  bitmap.height = height;
  // Rows must be packed without padding: 5 pixels of 24 bits take 15 bytes, not 16.
  bitmap.pitch = width * bits_per_pixel / 8;
  bitmap.bitsPerPixel = bits_per_pixel;
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  CQZ_JpegModule* jpeg =
      CPDF_ModuleManager::Get() ? CPDF_ModuleManager::Get()->GetJpegModule() : nullptr;
  if (!jpeg || !jpeg->Encode(bitmap, encoded, size)) return std::string();
  // The size is passed because JPEG data contains zero bytes, at which a plain C string would end.
  // The encoder's buffer belongs to this function after a successful call and is freed once
  // copied.
  std::string data(reinterpret_cast<const char*>(encoded), size);
  QZ_FreeEx(encoded, 0);
  return data;
}

int PixelsAt(float points, float dpi) {
  // The 0.001 keeps a tiny excess from adding a pixel: 612 points at 100 dpi are 850 pixels, and
  // 850.0005 would still be 850, while 595 points give 826.39 and so 827.
  const double pixels = std::ceil(double(points) * dpi / 72.0 - 0.001);
  // Clamped while still a double, because converting a value beyond the range of int is undefined.
  return pixels < 1 ? 1 : pixels > 1e6 ? 1000000 : int(pixels);
}

bool RenderPage(CPDF_Page& page, float dpi, CQZ_Bitmap* bitmap, const CPDF_RenderOptions* options) {
  const int width = PixelsAt(page.GetPageWidth(), dpi);
  const int height = PixelsAt(page.GetPageHeight(), dpi);
  // The product is taken in 64 bits: two sides at PixelsAt's upper limit make 10^12, too much for
  // an int. The test comes before Create, so an oversized page allocates nothing.
  if (int64_t(width) * height > kMaxPixels || !bitmap->Create(width, height, QZ_FMT_RGB))
    return false;
  bitmap->Clear(0xFFFFFFFF);
  CQZ_BitmapDevice device;
  if (!device.Attach(bitmap)) return false;
  CPDF_RenderContext context;
  context.CreateForPage(&page);
  // The matrix is made from the rounded pixel size, the same one the bitmap was created with, so
  // page and bitmap cover the same area.
  const CQZ_AffineMatrix matrix = page.GetDisplayMatrix(0, 0, width, height, 0);
  if (!context.AppendLayer(&page, &matrix)) return false;
  context.Render(&device, options, nullptr);
  return true;
}

RenderFileStatus RenderFilePage(const std::string& path, int page_index, float dpi,
                                CQZ_Bitmap* bitmap) {
  // The parser, loader, page and options are locals destroyed in reverse order, so the page goes
  // before the loader and the parser it was loaded from. Only the caller's bitmap outlives the
  // call.
  CPDF_Parser parser;
  if (parser.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return kOpenFailed;
  CPDF_Document* document = parser.GetDocument();
  if (page_index < 0 || page_index >= document->GetPageCount()) return kNoPage;
  CPDF_Dictionary* dict = document->GetPage(page_index);
  if (!dict) return kNoPage;
  CPDF_DocumentResourceLoader loader(document);
  CPDF_Page page;
  page.Load(document, dict, true, &loader);
  // RenderPage expects parsed content, so this has to come before it.
  page.ParseContent(nullptr);
  const CPDF_DocumentRenderOptions options(document, CPDF_DocumentOCChecker::Usage::kView);
  return RenderPage(page, dpi, bitmap, options.Get()) ? kRendered : kNoBitmap;
}

namespace {

// One bitmap row as R, G, B bytes into out (3 bytes a pixel).
void RowToRgb(const CQZ_Bitmap& bitmap, int y, uint8_t* out) {
  const int width = bitmap.GetWidth();
  if (bitmap.GetFormat() == QZ_FMT_RGB) {
    // The rendered pages' own format: B, G, R rows, read directly.
    QZ_SwapRedBlue(out, bitmap.GetScanline(y), width);
    return;
  }
  // Other formats go pixel by pixel through GetPixel, which is slower; the alpha value is dropped.
  for (int x = 0; x < width; ++x, out += 3) {
    const uint32_t argb = bitmap.GetPixel(x, y);
    out[0] = uint8_t(QZ_ARGBRed(argb));
    out[1] = uint8_t(QZ_ARGBGreen(argb));
    out[2] = uint8_t(QZ_ARGBBlue(argb));
  }
}

}  // namespace

test_support::Pnm ToPnm(const CQZ_Bitmap& bitmap) {
  test_support::Pnm image;
  image.width = bitmap.GetWidth();
  image.height = bitmap.GetHeight();
  image.channels = 3;
  image.maxval = 255;
  image.pixels.resize(size_t(image.width) * image.height * 3);
  const size_t row_bytes = size_t(image.width) * 3;
  for (int y = 0; y < image.height; ++y) RowToRgb(bitmap, y, &image.pixels[y * row_bytes]);
  return image;
}

// Rows are converted into a block of many rows that goes to the system in
// one write, unbuffered: no second whole-page buffer and no copy through
// the C library's own buffer.
bool WritePpm(const CQZ_Bitmap& bitmap, const std::string& path) {
  constexpr size_t kBlockBytes = 256 * 1024;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // The buffering mode has to be set before the first output to the stream.
  std::setvbuf(file, nullptr, _IONBF, 0);
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  bool written = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
  const size_t row_bytes = size_t(width) * 3;
  // A row 1000 pixels wide takes 3000 bytes, so 87 rows fit a block. A row larger than the block
  // still gets one row at a time, and the inner maximum keeps a width of 0 from dividing by zero.
  const int rows_per_block = int(std::max<size_t>(1, kBlockBytes / std::max<size_t>(row_bytes, 1)));
  std::vector<uint8_t> block(row_bytes * size_t(std::min(rows_per_block, std::max(height, 1))));
  for (int y = 0; y < height && written;) {
    const int rows = std::min(rows_per_block, height - y);
    for (int i = 0; i < rows; ++i) RowToRgb(bitmap, y + i, &block[size_t(i) * row_bytes]);
    const size_t bytes = size_t(rows) * row_bytes;
    written = std::fwrite(block.data(), 1, bytes, file) == bytes;
    y += rows;
  }
  // fclose stands first so that the file is closed even after a failed write; its own failure
  // counts as well.
  return std::fclose(file) == 0 && written;
}

std::string Difference::Describe() const {
  char text[128];
  std::snprintf(text, sizeof text, "%lld of %lld pixels differ (%.2f %%), largest difference %d",
                static_cast<long long>(differing), static_cast<long long>(pixels),
                100.0 * Fraction(), max_delta);
  return text;
}

Difference Compare(const test_support::Pnm& image, const test_support::Pnm& reference,
                   int tolerance, Measure measure) {
  Difference result;
  result.pixels = int64_t(image.width) * image.height;
  // Runs before any pixel is indexed. The count is that of our image, so a 10 x 10 image against
  // an unreadable reference gives 100 of 100.
  if (!test_support::IsWholeRgb(image) || !test_support::IsWholeRgb(reference) ||
      std::abs(reference.width - image.width) > kSizeSlack ||
      std::abs(reference.height - image.height) > kSizeSlack) {
    result.differing = result.pixels;
    result.max_delta = 255;
    return result;
  }
  const int width = std::min(image.width, reference.width);
  const int height = std::min(image.height, reference.height);
  result.pixels = int64_t(width) * height;
  for (int y = 0; y < height; ++y) {
    // Each image steps by its own width: at widths 10 and 12, row 1 starts at byte 30 in one and
    // 36 in the other. The common area is therefore the top left corner of both.
    const uint8_t* ours = &image.pixels[size_t(y) * image.width * 3];
    const uint8_t* theirs = &reference.pixels[size_t(y) * reference.width * 3];
    for (int x = 0; x < width; ++x, ours += 3, theirs += 3) {
      const int delta = PixelDelta(ours, theirs, measure);
      result.max_delta = std::max(result.max_delta, delta);
      // A delta equal to the tolerance passes, though max_delta records it all the same.
      result.differing += delta > tolerance;
    }
  }
  return result;
}

Difference Compare(const CQZ_Bitmap& bitmap, const test_support::Pnm& reference, int tolerance,
                   Measure measure) {
  return Compare(ToPnm(bitmap), reference, tolerance, measure);
}

Difference CompareWithPpm(const CQZ_Bitmap& bitmap, const std::string& ppm_path, int tolerance) {
  return Compare(bitmap, test_support::ReadPnm(ppm_path), tolerance);
}

// Here started means that the fork succeeded; a program that cannot be executed shows up as exit
// code 127. After a time-out or a signal exit_code stays -1.
RunResult RunProgram(const std::vector<std::string>& arguments, double limit_seconds,
                     const std::string& errors_path, uint64_t memory_limit_bytes) {
  RunResult result;
  if (arguments.empty()) return result;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    // Its own process group, so a time-out ends whatever it started too.
    setpgid(0, 0);
    // Set in the child, so the limit carries over to the executed program and leaves the parent
    // alone.
    if (memory_limit_bytes > 0) {
      const rlimit limit{memory_limit_bytes, memory_limit_bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    // Descriptors, not streams: reopening a stream would write out what the
    // parent had buffered.
    const int output = open("/dev/null", O_WRONLY);
    const int errors = errors_path.empty()
                           ? output
                           : open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and stream buffers copied from the parent, which exit would
    // run and flush a second time.
    _exit(127);
  }
  // Done on both sides of the fork, so the group exists before the kill below whichever process
  // runs first.
  setpgid(child, child);
  result.started = true;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Checked before the limit, so a program found finished is never reported as timed out.
    if (done == child) break;
    if (done < 0) return result;
    if (result.seconds > limit_seconds) {
      result.timed_out = true;
      // The negative id addresses the whole process group. The blocking waitpid after it collects
      // the killed child, which would otherwise stay behind as a zombie.
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status)) result.signaled = true;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

const char* OracleName(Oracle oracle) { return oracle == Oracle::kMutool ? "mutool" : "pdftoppm"; }

RunResult RenderReference(Oracle oracle, const std::string& pdf_path, int page_index, float dpi,
                          const std::string& ppm_path, double limit_seconds, bool annotations) {
  const std::string page = std::to_string(page_index + 1);
  char resolution[32];
  std::snprintf(resolution, sizeof resolution, "%g", dpi);
  if (oracle == Oracle::kMutool)
    return RunProgram({"mutool", "draw", "-q", "-c", "rgb", "-r", resolution, "-F", "pnm", "-o",
                       ppm_path, pdf_path, page},
                      limit_seconds, "", kReferenceMemoryLimitBytes);
  // pdftoppm names its output from a prefix: the path without ".ppm".
  const std::string suffix = ".ppm";
  // A path of just ".ppm" is refused too, as its prefix would be empty. The result then has
  // started false.
  if (ppm_path.size() <= suffix.size() ||
      ppm_path.compare(ppm_path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return RunResult();
  // With -singlefile no page number is added to the name, so the prefix "out" yields exactly
  // "out.ppm".
  std::vector<std::string> arguments = {"pdftoppm", "-r", resolution, "-f",
                                        page,       "-l", page,       "-singlefile"};
  if (!annotations) arguments.push_back("-hide-annotations");
  arguments.push_back(pdf_path);
  arguments.push_back(ppm_path.substr(0, ppm_path.size() - suffix.size()));
  return RunProgram(arguments, limit_seconds, "", kReferenceMemoryLimitBytes);
}

void ViewTally::Add(double closer, double between, const std::string& what) {
  ++viewed;
  ours_sum += closer;
  references_sum += between;
  // Every page enters the sums, but only some are listed. A share of 0.05 against 0.01 is above
  // both 0.02 and 0.03 and is listed; against 0.02 it stays below 0.06 and is not.
  if (closer <= kApartFloor || closer <= kApartRatio * between) return;
  char text[64];
  std::snprintf(text, sizeof text,
                "%5.1f %% from the closer, %5.1f %% between the references: ", 100 * closer,
                100 * between);
  apart.push_back(text + what);
}

}  // namespace render_harness
