// The render comparison harness: pages of PDF files (or pages built in a
// test) rendered through the render context into white RGB bitmaps, written
// as PPM, compared with reference images within a tolerance, and the
// reference tools run with a time limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "render/ge/cqz_bitmap.h"
#include "tests/support/netpbm.h"

class CQZ_FontFolderLookup;
class IQZ_SystemFontLookup;
struct CPDF_RenderOptions;

namespace render_harness {

// The engine a whole file renders with: codec registry, graphics module,
// PDF engine with its page and render modules, and the installed fonts
// as the system font lookup (as the program installs its own, so that fonts
// without a program find the faces they find there); stopped on
// destruction.
class RenderEngine {
 public:
  RenderEngine();
  ~RenderEngine();
  RenderEngine(const RenderEngine&) = delete;
  RenderEngine& operator=(const RenderEngine&) = delete;
  bool IsReady() const { return ready_; }

 private:
  CQZ_CodecRegistry* registry_ = nullptr;
  CQZ_FontFolderLookup* fonts_ = nullptr;
  IQZ_SystemFontLookup* previous_fonts_ = nullptr;
  bool ready_ = false;
};

// Rows of 24-bit BGR (or 8-bit gray) pixels as a baseline JPEG through the
// engine's JPEG module; empty when it cannot encode them.
std::string EncodeJpeg(const uint8_t* rows, int width, int height, int bits_per_pixel = 24);

// The page's pixel size at the resolution: its size in points scaled and
// rounded up, at least 1.
int PixelsAt(float points, float dpi);

// The page (its content already parsed) drawn onto a new white RGB bitmap of
// its pixel size at the resolution. False when the bitmap cannot be made.
bool RenderPage(CPDF_Page& page, float dpi, CQZ_Bitmap* bitmap,
                const CPDF_RenderOptions* options = nullptr);

// The document's first page loaded as the editor loads its pages, with its
// own render cache, its content parsed.
struct CachedPage {
  explicit CachedPage(CPDF_Document* document) : loader(document) {
    page.Load(document, document->GetPage(0), true, &loader);
    page.ParseContent(nullptr);
  }
  CPDF_DocumentResourceLoader loader;
  CPDF_Page page;
};

enum RenderFileStatus : int {
  kRendered = 0,
  kOpenFailed = 3,  // the file does not open as a document
  kNoPage = 4,      // the document has no page of that index
  kNoBitmap = 5,    // the bitmap is too large or memory ran out
};
// Page page_index (from 0) of the file, rendered under a running engine
// as the program's page view shows it: its render options, with the
// document's optional content for viewing, onto an RGB bitmap.
RenderFileStatus RenderFilePage(const std::string& path, int page_index, float dpi,
                                CQZ_Bitmap* bitmap);

// The bitmap's pixels as 8-bit RGB.
test_support::Pnm ToPnm(const CQZ_Bitmap& bitmap);
bool WritePpm(const CQZ_Bitmap& bitmap, const std::string& path);

// Pixels of a bitmap against a reference that differ by more than the
// tolerance: in their largest channel difference, or in luminance (ITU-R
// BT.601 weights), where the colour fringes of sub-pixel glyphs count as
// the lightness they give and not as faults. Sizes may differ by up to two
// pixels (the tools round page sizes apart); the common area is compared.
// Larger differences in size count every pixel as differing.
struct Difference {
  int64_t pixels = 0;
  int64_t differing = 0;
  int max_delta = 0;
  double Fraction() const { return pixels ? double(differing) / double(pixels) : 1.0; }
  bool Within(double max_fraction) const { return pixels > 0 && Fraction() <= max_fraction; }
  std::string Describe() const;
};
enum class Measure { kChannels, kLuminance };
Difference Compare(const test_support::Pnm& image, const test_support::Pnm& reference,
                   int tolerance, Measure measure = Measure::kChannels);
Difference Compare(const CQZ_Bitmap& bitmap, const test_support::Pnm& reference, int tolerance,
                   Measure measure = Measure::kChannels);
// Against a PPM file; an unreadable file differs everywhere.
Difference CompareWithPpm(const CQZ_Bitmap& bitmap, const std::string& ppm_path, int tolerance);

// A program run with a limit in seconds, its output discarded and its error
// output too unless a file is named for it; the arguments go to it as they
// are (no shell).
struct RunResult {
  bool started = false;
  bool timed_out = false;
  bool signaled = false;  // ended by a signal (a crash)
  int exit_code = -1;
  double seconds = 0;
  bool Succeeded() const { return started && !timed_out && !signaled && exit_code == 0; }
};
// A memory_limit_bytes above 0 bounds the program's address space (not for
// sanitized programs, which reserve far more than they use).
RunResult RunProgram(const std::vector<std::string>& arguments, double limit_seconds,
                     const std::string& errors_path = "", uint64_t memory_limit_bytes = 0);

// The address space a reference renderer may take: the few files that need
// more (decompression bombs) fail, and are not judged, instead of taking a
// machine's memory from the tests running beside them.
constexpr uint64_t kReferenceMemoryLimitBytes = uint64_t{4} << 30;

// Reference renderings of page page_index (from 0) as PPM by the two oracle
// tools; annotations are left out where the tool allows it, as the render
// context draws page content only, unless they are asked for.
enum class Oracle { kMutool, kPdftoppm };
const char* OracleName(Oracle oracle);
RunResult RenderReference(Oracle oracle, const std::string& pdf_path, int page_index, float dpi,
                          const std::string& ppm_path, double limit_seconds,
                          bool annotations = false);

// The 100 dpi view of the corpus suites: per page, the share of pixels
// differing from the closer reference beside the share differing between
// the two references, summed, and the pages where ours is more than
// kApartRatio times as far and above kApartFloor listed.
constexpr float kViewDpi = 100;
constexpr double kApartRatio = 3;
constexpr double kApartFloor = 0.02;
struct ViewTally {
  int viewed = 0;
  double ours_sum = 0, references_sum = 0;
  std::vector<std::string> apart;  // "closer %, between %: what"
  void Add(double closer, double between, const std::string& what);
};

}  // namespace render_harness
