// Pages printed through Wine's PostScript driver to a file: the factory
// picks the PostScript driver, the escapes reach the spooled job, and
// Ghostscript renders the job like the raster driver draws the page.
#include <memory>
#include <string>

#include "../ps/ps_test_support.h"
#include "render/win/cqz_hdcdevice.h"
#include "render/win/cqz_psprinterdriver.h"
#include "support/win_gtest.h"
#include "win_scenes.h"
#include "win_test_support.h"

#include <winspool.h>

using namespace win_test;

namespace {

constexpr const WCHAR* kPrinter = L"Pagewright PostScript Test";
constexpr const WCHAR* kDriver = L"Pagewright PostScript Test Driver";

// The Windows path of a Unix one, through drive Z:.
void ZPath(const char* unix_path, WCHAR* out, size_t room) {
  // Turns /tmp/a into Z:\tmp\a. Characters are widened one by one, so the path should be plain
  // ASCII. The loop keeps one place for the terminator and cuts a longer path short; the room must
  // be at least 3.
  size_t n = 0;
  out[n++] = L'Z';
  out[n++] = L':';
  for (const char* c = unix_path; *c && n + 1 < room; ++c) out[n++] = *c == '/' ? L'\\' : WCHAR(*c);
  out[n] = 0;
}

// A printer on Wine's PostScript driver printing to files, described by
// Ghostscript's generic PostScript printer description.
class WinePSPrinter : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. Any step that fails returns early with printer_ still
  // null, and SetUp then skips each test and reports the step's number.
  static void SetUpTestSuite() {
    WCHAR folder[MAX_PATH];
    DWORD needed = 0;
    // Set before each step, so that an early return leaves the number of the step that failed.
    setup_error_ = 1;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                    sizeof(folder), &needed)) {
      return;
    }
    WCHAR source[MAX_PATH];
    ZPath(PW_TEST_PPD, source, MAX_PATH);
    // The file name has to equal pDataFile below, which names the description without its folder.
    lstrcatW(folder, L"\\pagewright_test.ppd");
    setup_error_ = 2;
    if (!CopyFileW(source, folder, FALSE)) return;
    setup_error_ = 3;
    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<WCHAR*>(kDriver);
    driver.pDriverPath = const_cast<WCHAR*>(L"wineps.drv");
    driver.pDataFile = const_cast<WCHAR*>(L"pagewright_test.ppd");
    driver.pConfigFile = const_cast<WCHAR*>(L"wineps.drv");
    // A driver left by an earlier run is as good as a new one, so that error is let through.
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver)) &&
        GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
      return;
    }
    PRINTER_INFO_2W info = {};
    info.pPrinterName = const_cast<WCHAR*>(kPrinter);
    info.pPortName = const_cast<WCHAR*>(L"FILE:");
    info.pDriverName = const_cast<WCHAR*>(kDriver);
    info.pPrintProcessor = const_cast<WCHAR*>(L"WinPrint");
    info.pDatatype = const_cast<WCHAR*>(L"RAW");
    printer_ = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    // The same goes for a printer that already exists: it is opened instead, and if that fails too
    // the handle stays null and the tests are skipped.
    if (!printer_ && GetLastError() == ERROR_PRINTER_ALREADY_EXISTS) {
      OpenPrinterW(const_cast<WCHAR*>(kPrinter), &printer_, nullptr);
    }
  }
  static void TearDownTestSuite() {
    if (printer_) {
      // Deleting the printer does not release the handle, so it is closed as well, and in this
      // order because the deletion needs it open.
      DeletePrinter(printer_);
      ClosePrinter(printer_);
    }
  }
  void SetUp() override {
    // A system without this driver is no fault of the code under test, so the test is skipped and
    // not failed.
    if (!printer_)
      GTEST_SKIP() << "no printer on Wine's PostScript driver (" << setup_error_ << ")";
    ASSERT_TRUE(StartModule(false));
  }
  void TearDown() override { StopModule(); }

  // Prints one page per scene into a file and returns the job's text.
  template <typename... Scenes>
  std::string Print(Scenes&... scenes) {
    HDC dc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    if (!dc) return "";
    WCHAR folder[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"pw", 0, path);
    DOCINFOW doc = {};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = L"Pagewright test";
    // Naming an output file sends the job there, where the FILE: port would otherwise ask for a
    // name.
    doc.lpszOutput = path;
    EXPECT_GT(StartDocW(dc, &doc), 0);
    // Prints one scene on a page of its own. The fold expression below calls this from left to
    // right, so pages follow the order of the arguments.
    auto page = [&](auto& scene) {
      EXPECT_GT(StartPage(dc), 0);
      {
        // A new device per page, gone before EndPage, so that whatever it writes on destruction
        // still belongs to this page.
        CQZ_HdcDevice device(dc);
        auto* driver = dynamic_cast<CQZ_PSPrinterDriver*>(device.GetDriver());
        EXPECT_NE(driver, nullptr) << "a PostScript printer gets the PostScript driver";
        scene(device);
        // Asked while the device still exists, since the driver goes with it. The null test is
        // needed because the EXPECT above does not stop the function.
        EXPECT_FALSE(driver && driver->HasFailed());
      }
      EXPECT_GT(EndPage(dc), 0);
    };
    (page(scenes), ...);
    // The job is complete only after EndDoc, so the file is read after it.
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::string text;
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[65536];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the count has to be tested as
    // well. Appending by count keeps zero bytes in binary data.
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
      text.append(buffer, read);
    CloseHandle(file);
    DeleteFileW(path);
    return text;
  }

  // Static because the suite-wide setup runs before any test object exists.
  static HANDLE printer_;
  static int setup_error_;  // the step that failed: directory, description, driver
};
HANDLE WinePSPrinter::printer_ = nullptr;
int WinePSPrinter::setup_error_ = 0;

// Draws the scene on a raster bitmap, renders the printed job and compares the two, looking only
// at the scene's area in the top left of the rendered page.
template <typename Scene>
void ExpectPrintedLikeRaster(const std::string& job, Scene& scene, const char* name) {
  CQZ_BitmapDevice raster;
  ASSERT_TRUE(raster.Create(kSceneWidth, kSceneHeight, QZ_FMT_RGB));
  raster.GetBitmap()->Clear(0xFFFFFFFF);
  scene(raster);
  // The printer's pixels are its 300 dpi device pixels from the top-left.
  ps_test::RgbImage image = ps_test::RenderWithGhostscript(job, 300);
  ASSERT_GE(image.width, kSceneWidth) << name << image.log;
  int mismatched = 0, inked = 0;
  for (int y = 0; y < kSceneHeight; ++y) {
    for (int x = 0; x < kSceneWidth; ++x) {
      const uint32_t p = raster.GetBitmap()->GetPixel(x, y);
      // Ink is counted on the raster page alone, so that page sets the scale for the allowed
      // mismatches.
      inked += (p & 0xFFFFFF) != 0xFFFFFF;
      bool close = false;
      // A pixel matches if any rendered pixel in the 3 x 3 block around it is within 128 in each
      // channel. A black line moved by one pixel therefore passes, while one moved by two counts
      // as wrong.
      for (int dy = -1; dy <= 1 && !close; ++dy) {
        for (int dx = -1; dx <= 1 && !close; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kSceneWidth || ny >= kSceneHeight) continue;
          // Three bytes per pixel, with rows as wide as the whole rendered page and not just the
          // scene.
          const uint8_t* q = &image.pixels[(size_t(ny) * image.width + nx) * 3];
          close = std::abs(QZ_ARGBRed(p) - q[0]) <= 128 &&
                  std::abs(QZ_ARGBGreen(p) - q[1]) <= 128 && std::abs(QZ_ARGBBlue(p) - q[2]) <= 128;
        }
      }
      mismatched += !close;
    }
  }
  EXPECT_GT(inked, 1000) << name;
  EXPECT_LT(mismatched * 100, inked) << name << ": " << mismatched << " of " << inked;
}

TEST_F(WinePSPrinter, PrintedPagesMatchTheRasterDriver) {
  auto paths = [](CQZ_OutputDevice& device) { PathScene(device); };
  auto images = [](CQZ_OutputDevice& device) { ImageScene(device); };
  TextScene text;
  // Checked before anything is printed, since a scene that failed to load could not be compared.
  ASSERT_TRUE(text.Loaded());
  ExpectPrintedLikeRaster(Print(paths), paths, "paths");
  ExpectPrintedLikeRaster(Print(images), images, "images");
  ExpectPrintedLikeRaster(Print(text), text, "text");
}

TEST_F(WinePSPrinter, AJobOfSeveralPagesIsValidPostScript) {
  auto paths = [](CQZ_OutputDevice& device) { PathScene(device); };
  auto images = [](CQZ_OutputDevice& device) { ImageScene(device); };
  // The empty page in the middle must still come out as a page of its own, without upsetting the
  // one after it.
  auto nothing = [](CQZ_OutputDevice&) {};
  const std::string job = Print(paths, nothing, images);
  int pages = 0;
  // The newline limits the search to comments at the start of a line, and the colon keeps a
  // %%Pages: line from being counted.
  for (size_t at = job.find("\n%%Page:"); at != std::string::npos;
       at = job.find("\n%%Page:", at + 1)) {
    ++pages;
  }
  EXPECT_EQ(pages, 3);
  // The nullpage device runs the whole job without producing an image, so the status tells only
  // whether the PostScript ran without an error.
  ps_test::GhostscriptRun run = ps_test::RunGhostscript(job, "-sDEVICE=nullpage");
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
