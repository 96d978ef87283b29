// The page editor's painting and click selection. Painting: page 1 of the
// corpus's most object-heavy large file drawn the way the page editor draws
// it (the page wrapper's render at the canvas's page size, 96 dpi, at 100 %
// and 200 %) beside the engine's render context drawing the same page at the
// same size; the editor's overhead is the ratio of the two. Selection: a
// click on a page of 10,000 objects (hit test, click rule, selection add)
// beside the engine's walk over the same list for its bounding box.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/corpus_files.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_hittest.h"
#include "editor/objedit/kwe_viewmapping.h"
#include "editor/shell/document/ckwe_page.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/parser/cpdf_parser.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/pdfrender/cpdf_rendercontext.h"

namespace {

constexpr int kCandidates = 150;  // largest corpus files looked at
constexpr int kScreenDpi = 96;
constexpr int kGrid = 100;  // 100 x 100 objects on the selection page

// Page 1 of the file among the largest with the most objects, parsed once.
struct HeavyPage {
  HeavyPage() {
    const auto files = bench_support::CorpusFilesBySize(PW_CORPUS_DIR);
    int best = -1;
    for (size_t i = 0; i < files.size() && int(i) < kCandidates; ++i) {
      auto parser = std::make_unique<CPDF_Parser>();
      if (parser->StartParse(CQZ_String8(files[i].c_str())) != PDF_PARSE_SUCCESS) continue;
      CPDF_Document* document = parser->GetDocument();
      CPDF_Dictionary* dict = document->GetPageCount() > 0 ? document->GetPage(0) : nullptr;
      if (!dict) continue;
      auto loader = std::make_unique<CPDF_DocumentResourceLoader>(document);
      auto* page = new CPDF_Page;
      page->Load(document, dict, false, loader.get());
      page->ParseContent(nullptr);
      if (page->CountObjects() <= best) {
        delete page;
        continue;
      }
      best = page->CountObjects();
      wrapper.reset();  // the old page goes before its parser
      this->loader = std::move(loader);
      this->parser = std::move(parser);
      wrapper = std::make_unique<CKWE_Page>(0, page, dict, nullptr);
      name = files[i].substr(files[i].rfind('/') + 1);
    }
  }
  std::unique_ptr<CPDF_Parser> parser;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader;
  std::unique_ptr<CKWE_Page> wrapper;
  std::string name;
};

HeavyPage& Heavy() {
  static HeavyPage page;
  return page;
}

void PageSize(int zoom, int* width, int* height) {
  const KWE_PageLayout layout =
      KWE_ComputePageLayout(Heavy().wrapper->GetPageWidth(), Heavy().wrapper->GetPageHeight(),
                            kScreenDpi, kScreenDpi, zoom, 0, 0);
  *width = int(layout.extentX);
  *height = int(layout.extentY);
}

void EditorPaint(benchmark::State& state) {
  if (!Heavy().wrapper) return state.SkipWithError("no corpus page");
  int width = 0, height = 0;
  PageSize(int(state.range(0)), &width, &height);
  CQZ_BitmapDevice device;
  device.Create(width, height, QZ_FMT_RGB);
  for (auto _ : state) {
    device.GetBitmap()->Clear(0xFFFFFFFF);
    Heavy().wrapper->Render(&device, 0, 0, width, height, 0);
  }
  state.SetLabel(Heavy().name);
  state.counters["objects"] = Heavy().wrapper->GetPDFPage()->CountObjects();
}

void EngineRender(benchmark::State& state) {
  if (!Heavy().wrapper) return state.SkipWithError("no corpus page");
  int width = 0, height = 0;
  PageSize(int(state.range(0)), &width, &height);
  CPDF_Page* page = Heavy().wrapper->GetPDFPage();
  CQZ_BitmapDevice device;
  device.Create(width, height, QZ_FMT_RGB);
  const CQZ_AffineMatrix matrix = page->GetDisplayMatrix(0, 0, width, height, 0);
  for (auto _ : state) {
    device.GetBitmap()->Clear(0xFFFFFFFF);
    CPDF_RenderContext context;
    context.CreateForPage(page);
    context.AppendLayer(page, &matrix);
    context.Render(&device, nullptr, nullptr);
  }
}

// 10,000 small filled squares, 6 points apart, under a 1:1 canvas.
class GridOwner : public IKWE_SelectionOwner {
 public:
  GridOwner() : holder(true) {
    for (int i = 0; i < kGrid * kGrid; ++i) {
      const float x = float(i % kGrid) * 6, y = float(i / kGrid) * 6;
      auto* path = new CPDF_PathObject;
      CQZ_VectorPath* points = path->path.GetWritablePath();
      points->SetPointCount(5);
      const float corners[5][2] = {{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}, {x, y}};
      for (int k = 0; k < 5; ++k)
        points->SetPoint(k, corners[k][0], corners[k][1], k ? QZ_PT_LINETO : QZ_PT_MOVETO);
      path->fill_type = PDF_FILL_WINDING;
      path->CalcBoundingBox();
      holder.AppendObject(path);
    }
    CQZ_AffineMatrix flip;
    flip.Set(1, 0, 0, -1, 0, 800);
    view.SetPageToDevice(flip);
  }
  CPDF_PageObjectHolder* GetObjectHolder() override { return &holder; }
  CQZ_RectI PageRectToClientRect(const CQZ_RectF& box) override {
    return view.PageRectToClient(box);
  }
  void ClientToPagePoint(int x, int y, float* px, float* py) override {
    view.ClientToPage(x, y, px, py);
  }
  void InvalidateClient(const CQZ_RectI&, bool) override {}
  IKWE_FrameSurface* GetFrameSurface() override { return nullptr; }
  CPDF_PageObjectHolder holder;
  KWE_ViewMapping view;
};

void ClickSelect(benchmark::State& state) {
  GridOwner owner;
  CKWE_Selection selection;
  selection.SetOwner(&owner);
  int x = 0, y = 0;
  owner.view.PageToClient(302, 302, &x, &y);  // inside square (50, 50)
  for (auto _ : state) {
    selection.Clear(false, true);
    const std::vector<int> hits =
        KWE_CollectObjectsAtPoint(owner.holder, owner.view, x, y, KWE_SELECT_ALL);
    const KWE_ClickAction action = KWE_DecideClick(hits, {false}, 0, false);
    KWE_POSITION node = owner.holder.GetObjectList().FindIndex(action.add);
    CKWE_SelectionItem* item =
        KWE_CreateSelectionItem(CPDF_PageObjectHolder::GetObjectAt(node), node, action.add);
    if (!selection.Add(item)) delete item;
    benchmark::DoNotOptimize(selection.GetCount());
  }
}

void EngineListWalk(benchmark::State& state) {
  GridOwner owner;
  for (auto _ : state) benchmark::DoNotOptimize(owner.holder.CalcBoundingBox());
}

}  // namespace

BENCHMARK(EditorPaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineRender)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ClickSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineListWalk)->Unit(benchmark::kMicrosecond);
