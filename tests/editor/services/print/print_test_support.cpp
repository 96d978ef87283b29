/*
 * Writes minimal PDF files, starts the engine once, and turns printed pages into letters that
 * tests can compare. For a sheet, StartPage clears a shared bitmap and opens an empty text; each
 * device from CreateDevice then paints on that bitmap and, when destroyed, adds one letter for the
 * page it placed. The printing loop therefore has to delete a device before the next sheet starts
 * and before the sheet text is read.
 */
#include "tests/editor/services/print/print_test_support.h"

#include "tests/support/win_gtest.h"
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_rendermodule.h"

namespace print_test {

std::string WritePdf(const std::vector<std::string>& objects, const std::string& name) {
  std::ostringstream file;
  file << "%PDF-1.4\n";
  std::vector<long> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is written, as the cross-reference table must point at
    // the object's first byte.
    offsets.push_back(static_cast<long>(file.tellp()));
    file << i + 1 << " 0 obj\n" << objects[i] << "\nendobj\n";
  }
  const long xref = static_cast<long>(file.tellp());
  // The table has one entry more than there are objects: entry 0 is the head of the free list.
  file << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
  for (long offset : offsets) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes, line end included, hence the zero padding and
    // the space before the newline.
    std::snprintf(line, sizeof line, "%010ld 00000 n \n", offset);
    file << line;
  }
  file << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n"
       << xref << "\n%%EOF\n";
  // The process id keeps test programs that run in parallel apart; within one process the same
  // name overwrites the earlier file.
  const std::string path =
      std::string(::testing::TempDir()) + name + "_" + std::to_string(getpid()) + ".pdf";
  // Binary mode keeps newlines as single bytes, so the offsets stay right. The temporary stream
  // closes at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << file.str();
  return path;
}

std::string WritePagesPdf(const std::vector<std::string>& boxes,
                          const std::vector<std::string>& colours, const std::string& name) {
  // Object 2, the page tree, stays empty until the loop has collected the kids. colours needs at
  // least as many entries as boxes.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Pages take the odd numbers from 3 on, each followed by its contents: 3 and 4, 5 and 6, and
    // so on.
    const size_t page = objects.size() + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + boxes[i] +
                      "] /Contents " + std::to_string(page + 1) + " 0 R >>");
    // The box text doubles as the operands of re, which are x, y, width and height; for a box
    // starting at 0 0 these equal its corners.
    const std::string content = colours[i] + " rg " + boxes[i] + " re f";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                      content + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(boxes.size()) +
               " >>";
  return WritePdf(objects, name);
}

void StartEngine() {
  // Every fixture calls this, but the modules are created only on the first call.
  static bool started = false;
  if (started) return;
  started = true;
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  CQZ_GraphicsModule::Create();
  CQZ_GraphicsModule::Get()->SetCodecRegistry(registry);
  CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
  // The graphics module and the PDF module share one registry, which has to exist before either
  // gets it.
  root->SetCodecRegistry(registry);
  root->InitPageModule();
  PDF_InitRenderModule();
}

bool RecordingTarget::StartDoc(const CQZ_String8& name) {
  events.push_back(std::string("StartDoc ") + name.c_str());
  return !fail_start_doc;
}

bool RecordingTarget::StartPage() {
  // Failed calls count too, so fail_start_page_at = 1 fails the second call and lets the third
  // succeed.
  const int call = start_pages_++;
  if (call == fail_start_page_at) {
    events.push_back("StartPage failed");
    return false;
  }
  events.push_back("StartPage");
  // Added only after the failure check, so a failed sheet leaves no text behind.
  sheets.emplace_back();
  sheet_.Create(width, height, QZ_FMT_RGB);
  sheet_.Clear(0xFFFFFFFF);
  return true;
}

void RecordingTarget::EndPage() { events.push_back("EndPage"); }

namespace {

// R, G or B for a colour near that primary, else '?'.
char ColourName(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The limits leave room for small rendering differences: F01010 is still R, while a half-tone
  // such as 800000 becomes '?'.
  auto strong = [](int v) { return v > 200; };
  auto weak = [](int v) { return v < 60; };
  if (strong(r) && weak(g) && weak(b)) return 'R';
  if (weak(r) && strong(g) && weak(b)) return 'G';
  if (weak(r) && weak(g) && strong(b)) return 'B';
  std::fprintf(stderr, "unexpected colour %06X\n", rgb);
  return '?';
}

// Names the colour one placed page painted: the middle of the pixels that
// differ from the sheet as it was when the device was made ("-" for none).
class SamplingDevice : public CQZ_BitmapDevice {
 public:
  // The copy is taken before painting starts. On a sheet with two pages the second device's copy
  // already holds the first page, so only the second page's own pixels differ.
  SamplingDevice(CQZ_Bitmap* sheet, std::string* names)
      : before_(sheet->Clone(nullptr)), names_(names) {
    Attach(sheet);
  }
  ~SamplingDevice() override {
    const CQZ_Bitmap* sheet = GetBitmap();
    // The bounds start inside out, so the first differing pixel sets all four; right stays at -1
    // if nothing was painted.
    int left = sheet->GetWidth(), top = sheet->GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < sheet->GetHeight(); ++y) {
      for (int x = 0; x < sheet->GetWidth(); ++x) {
        // The mask leaves the top byte out, so a change there alone does not count as painting.
        if ((sheet->GetPixel(x, y) & 0xFFFFFF) == (before_->GetPixel(x, y) & 0xFFFFFF)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    char name = '-';
    if (right >= 0) {
      // For a page that fills the 85 x 110 sheet this samples the pixel at (84 / 2, 109 / 2) =
      // (42, 54).
      const uint32_t rgb = sheet->GetPixel((left + right) / 2, (top + bottom) / 2) & 0xFFFFFF;
      name = ColourName(rgb);
    }
    *names_ += name;
    delete before_;
  }

 private:
  CQZ_Bitmap* before_;
  // Borrowed: an element of the target's sheets, which a new sheet or Reset() may move or destroy.
  std::string* names_;
};

}  // namespace

CQZ_OutputDevice* RecordingTarget::CreateDevice() {
  events.push_back("Render");
  return new SamplingDevice(&sheet_, &sheets.back());
}

// Frames go into their own list and leave no event, so the expected event lists do not mention
// them.
void RecordingTarget::DrawFrame(const CQZ_RectI& rect, int32_t, uint32_t) {
  frames.push_back(rect);
}

}  // namespace print_test
