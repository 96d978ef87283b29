// Helpers of the print tests: small PDF files written from object texts,
// the engine started for parsing and rendering, and a print target that
// records what the printing loop asks of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/cqz_rect.h"
#include "base/cqz_string8.h"
#include "editor/services/print/ikwe_printtarget.h"
#include "render/ge/cqz_bitmap.h"

namespace print_test {

// A PDF file of the objects (numbered from 1, object 1 the catalog), with
// a cross-reference table. Returns the path of a new file in the temporary
// folder.
std::string WritePdf(const std::vector<std::string>& objects, const std::string& name);
// A document of pages with the given MediaBox texts ("0 0 612 792"), each
// filling its box with one colour (r g b text such as "1 0 0").
std::string WritePagesPdf(const std::vector<std::string>& boxes,
                          const std::vector<std::string>& colours, const std::string& name);

// Starts the codec registry, the page and render modules for the test
// program's life.
void StartEngine();

// Records StartDoc/StartPage/EndPage/EndDoc, every page rendered (by the
// colour found in the middle of its rectangle) and messages.
class RecordingTarget : public IKWE_PrintTarget {
 public:
  bool StartDoc(const CQZ_String8& name) override;
  void EndDoc() override { events.push_back("EndDoc"); }
  bool StartPage() override;
  void EndPage() override;
  void SetClipRect(const CQZ_RectI* rect) override {
    events.push_back(rect ? "Clip" : "Unclip");
  }
  CQZ_OutputDevice* CreateDevice() override;
  void DrawFrame(const CQZ_RectI& rect, int32_t width, uint32_t colorref) override;
  void ShowLastError() override { events.push_back("LastError"); }
  void ShowModuleMessage(int32_t id, int32_t value) override {
    events.push_back("Message " + std::to_string(id) + " " + std::to_string(value));
  }

  // Forgets what was recorded.
  void Reset() {
    sheets.clear();
    events.clear();
    frames.clear();
    start_pages_ = 0;
  }

  // The pages printed so far, one text per sheet ("R", "G", "B" by the
  // colour in the middle of each placed page, joined).
  std::vector<std::string> sheets;
  std::vector<std::string> events;
  std::vector<CQZ_RectI> frames;
  bool fail_start_doc = false;
  int fail_start_page_at = -1;  // 0-based StartPage call that fails
  int width = 85;  // paper in pixels
  int height = 110;

 private:
  int start_pages_ = 0;
  CQZ_Bitmap sheet_;
};

}  // namespace print_test
