// The printing loop: sheets, copies and pages in the order the settings ask
// for, each page rendered in time slices under its page lock.
#include <exception>
#include <memory>
#include <mutex>

#include "base/cqz_lock.h"
#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ckwe_printpause.h"
#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/ikwe_printtarget.h"
#include "editor/services/print/kwe_printstrings.h"
#include "pdf/page/cpdf_page.h"
#include "pdfwrite/annot/cpdf_annotlist.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderoptions.h"

namespace {

// The black of page frames, and their width in device pixels.
constexpr uint32_t kFrameColor = 0x000000;
constexpr int32_t kFrameWidth = 1;

// Holds a page's lock for a scope.
class PageLockGuard {
 public:
  // The page must be non-null. The constructor waits until the lock is free, and the destructor
  // releases it on every way out of the scope, exceptions included.
  explicit PageLockGuard(CPDF_Page* page) : lock_(page->GetLock()) { lock_->Lock(); }
  ~PageLockGuard() { lock_->Unlock(); }
  // A copy would unlock the same lock a second time.
  PageLockGuard(const PageLockGuard&) = delete;
  PageLockGuard& operator=(const PageLockGuard&) = delete;

 private:
  CQZ_Lock* lock_;
};

}  // namespace

// Needs a layout that Prepare has already filled in. Sheets that fail to start and pages that fail
// to draw are counted and the run goes on; only a failed StartDoc ends it early, without EndDoc.
int CKWE_PrintLayout::PrintPages(IKWE_PrintTarget* target, int32_t copies, int32_t collate) {
  // Clears the flag of an earlier run, which would otherwise stop this one before its first sheet.
  cancel_.store(0);
  failed_pages_ = failed_sheets_ = 0;
  if (!target || !settings_ || !source_) return 0;
  if (!target->StartDoc(source_->GetPath())) {
    failed_sheets_ = 1;
    return 0;
  }
  const bool view_mode = settings_->range_mode == KWE_RANGE_CURRENT_VIEW;
  if (view_mode) {
    const CQZ_RectI clip = GetViewClipRect();
    target->SetClipRect(&clip);
  }
  if (copies < 1) copies = 1;
  // Collation turns copies into passes over the whole job; without it there is one pass that
  // repeats each sheet. For 3 copies of 4 sheets, collated gives 3 passes of 1 copy and a total of
  // 12; uncollated gives 1 pass of 3 copies and a total of 4, since progress then moves once per
  // sheet and not per copy.
  const int32_t passes = collate ? copies : 1;
  const int32_t copies_per_pass = collate ? 1 : copies;
  const bool list_mode = settings_->range_mode == KWE_RANGE_PAGE_LIST;
  const int32_t units = list_mode ? (settings_->page_list ? settings_->page_list->Count() : 0)
                                  : CountSheets();
  const int32_t total = collate ? units * copies : units;
  for (int32_t pass = 0; pass < passes && !IsCancelled(); ++pass) {
    if (list_mode)
      PrintListEntries(target, pass, copies_per_pass, total);
    else
      PrintSheets(target, pass, copies_per_pass, total);
  }
  // Reached after a cancel too, so the clip is lifted and the started document is always ended.
  if (view_mode) target->SetClipRect(nullptr);
  target->EndDoc();
  // A cancel adds to neither counter, so a cancelled run without failures also returns 1.
  return failed_pages_ == 0 && failed_sheets_ == 0;
}

template <class DrawFn>
void CKWE_PrintLayout::PrintOneSheet(IKWE_PrintTarget* target, DrawFn draw) {
  // A sheet that does not start gets neither drawing nor EndPage, and the caller moves on to the
  // next one.
  if (!target->StartPage()) {
    ++failed_sheets_;
    return;
  }
  draw();
  target->EndPage();
}

// Gives each list entry its own sheet, in list order or reversed, then looks through the allowed
// positions for the page to draw on it.
void CKWE_PrintLayout::PrintListEntries(IKWE_PrintTarget* target, int32_t pass,
                                        int32_t copies_per_pass, int32_t total) {
  if (!settings_->page_list) return;
  const KWE_PrintPageList& list = *settings_->page_list;
  const int32_t n = list.Count();
  int32_t low, high, reversed;
  settings_->GetOrderedRange(&low, &high, &reversed);
  // Positions outside the list are never read.
  if (low < 0) low = 0;
  // An empty list makes high -1, so the position loop does not run.
  if (high > n - 1) high = n - 1;
  const bool one_per_sheet = settings_->page_handling == KWE_PAGES_ONE_PER_SHEET;
  for (int32_t i = 0; i < n && !IsCancelled(); ++i) {
    // The list holds page numbers from 1, the layout indices from 0. With 3 entries reversed, i =
    // 0 reads position 2, and page number 7 there becomes index 6.
    const int32_t target_page = list.pages[reversed ? n - 1 - i : i] - 1;
    for (int32_t copy = 0; copy < copies_per_pass && !IsCancelled(); ++copy) {
      PrintOneSheet(target, [&] {
        for (int32_t j = low; j <= high && !IsCancelled(); ++j) {
          const int32_t index = list.pages[j] - 1;
          KWE_PrintPageSlot* slot = GetPageSlot(index);
          if (index != target_page || !slot || !slot->selected) continue;
          DrawPlacedPage(target, index);
          // Stops a page number that is listed twice from being drawn twice on one sheet: the list
          // 5, 5 gives two sheets with one drawing each.
          if (one_per_sheet) break;
        }
      });
    }
    if (IsCancelled()) break;
    // Counts finished entries from zero across passes: with n = 4, entry 2 of pass 1 reports 6 of
    // 8. The check above keeps an interrupted sheet from being reported.
    if (progress_) progress_->Step(pass * n + i, total);
  }
}

// Goes through the whole page range for each sheet and picks the pages whose slot names that
// sheet, so several pages can share one.
void CKWE_PrintLayout::PrintSheets(IKWE_PrintTarget* target, int32_t pass,
                                   int32_t copies_per_pass, int32_t total) {
  const int32_t sheets = CountSheets();
  int32_t low, high;
  OrderedRange(&low, &high);
  const bool one_per_sheet = settings_->page_handling == KWE_PAGES_ONE_PER_SHEET;
  for (int32_t sheet = 0; sheet < sheets && !IsCancelled(); ++sheet) {
    for (int32_t copy = 0; copy < copies_per_pass && !IsCancelled(); ++copy) {
      PrintOneSheet(target, [&] {
        for (int32_t j = low; j <= high && !IsCancelled(); ++j) {
          KWE_PrintPageSlot* slot = GetPageSlot(j);
          // A slot made on demand here has selected 0 and is skipped, so only pages chosen during
          // preparation print.
          if (!slot || slot->sheet != sheet || !slot->selected) continue;
          DrawPlacedPage(target, j);
          if (one_per_sheet) break;
        }
      });
    }
    if (IsCancelled()) break;
    if (progress_) progress_->Step(pass * sheets + sheet, total);
  }
}

// The caller has checked that the index has a slot; it is used here without a test.
void CKWE_PrintLayout::DrawPlacedPage(IKWE_PrintTarget* target, int32_t index) {
  const CQZ_RectI rect = GetPageRect(index);
  std::unique_ptr<CQZ_OutputDevice> device(target->CreateDevice());
  const int32_t turned = GetPageSlot(index)->turned;
  // Counts drawings, not distinct pages: one bad page printed in 3 copies adds 3.
  if (!device || !RenderPage(device.get(), rect, index, turned)) ++failed_pages_;
  // The page's device is released before the target itself draws the frame. The frame is drawn
  // even when the page failed.
  device.reset();
  if (settings_->page_frame)
    target->DrawFrame(KWE_FrameOutline(GetPrintFrameRect(rect), kFrameWidth), kFrameWidth,
                      kFrameColor);
}

int CKWE_PrintLayout::RenderPage(CQZ_OutputDevice* device, const CQZ_RectI& rect, int32_t index,
                                 int32_t turned) {
  CPDF_Page* page = GetPage(index);
  if (!page) return 0;
  // Declared ahead of the options, context and renderer, so it is destroyed after them and the
  // page stays locked across all time slices.
  PageLockGuard page_lock(page);
  // The host's checker when it gives one, else the document's for paper.
  CPDF_RenderOptions host_options;
  host_options.oc_checker = settings_->content_checker;
  CPDF_DocumentRenderOptions printed(page->GetDocument(), CPDF_DocumentOCChecker::Usage::kPrint,
                                     &host_options);
  CPDF_RenderOptions& options = *printed.Get();
  options.flags &= ~PDF_RENDER_NO_DEVICE_TEXT;
  options.flags |= PDF_RENDER_PRINTING;
  int32_t rotation = settings_->rotation;
  // A rotation set by the user wins: auto-rotation applies only when that is 0, so rotation 1
  // stays 1 even on a turned page.
  if (settings_->auto_rotate && rotation == 0) rotation = turned ? 3 : 0;
  // Starts as failed, so an exception before the renderer reports its state counts as a failure.
  int status = CPDF_ProgressiveRenderer::kFailed;
  device->SaveState();
  try {
    const CQZ_AffineMatrix matrix = page->GetDisplayMatrix(
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rotation);
    CPDF_RenderContext context;
    context.CreateForPage(page);
    const int32_t what = settings_->what_to_print;
    // Page content is added before the annotations; printing annotations alone leaves this layer
    // out.
    if (what == KWE_PRINT_DOCUMENT || what == KWE_PRINT_DOCUMENT_AND_ANNOTS)
      context.AppendLayer(page, &matrix);
    std::unique_ptr<CPDF_AnnotList> annots;
    if (what == KWE_PRINT_DOCUMENT_AND_ANNOTS || what == KWE_PRINT_ANNOTS) {
      annots.reset(new CPDF_AnnotList(page));
      if (annots) annots->AddToRenderContext(page, &context, true, &matrix, true, &options);
    }
    CPDF_ProgressiveRenderer renderer;
    CKWE_PrintPause pause;
    pause.Start(KWE_PRINT_SLICE_MS);
    renderer.Start(&context, device, &options, &pause);
    // Each slice restarts the pause timer, and the cancel flag is looked at between slices, so a
    // long page need not finish first.
    while (renderer.GetStatus() == CPDF_ProgressiveRenderer::kToBeContinued && !IsCancelled()) {
      pause.Start(KWE_PRINT_SLICE_MS);
      renderer.Continue(&pause);
    }
    status = renderer.GetStatus();
    // Only a cancel leaves the loop in this state, and it must not count as a failed page.
    if (status == CPDF_ProgressiveRenderer::kToBeContinued) status = CPDF_ProgressiveRenderer::kDone;
    renderer.Clear();
  } catch (const std::exception&) {
    status = CPDF_ProgressiveRenderer::kFailed;
  }
  // Outside the try block, so the saved device state is restored after an exception as well.
  device->RestoreState(false);
  return status == CPDF_ProgressiveRenderer::kDone;
}

int KWE_PrintThreadProc(CKWE_PrintLayout* layout) {
  if (!layout) return 0;
  IKWE_PrintTarget* target = layout->GetPrintTarget();
  CKWE_PrintSettings* settings = layout->GetSettings();
  // Without a target or settings nothing prints and the result is 0, but the sink below is still
  // told of the end.
  const int result = target && settings
                         ? layout->PrintPages(target, settings->copies, settings->collate)
                         : 0;
  // The sink goes away on the end message: the layout lets go of it first.
  // The progress window closes before any error box comes up.
  if (IKWE_PrintProgress* sink = layout->GetProgressSink()) {
    layout->SetProgressSink(nullptr);
    sink->Finish();
  }
  if (target && settings) {
    if (layout->GetFailedSheetCount()) target->ShowLastError();
    if (layout->GetFailedPageCount())
      target->ShowModuleMessage(KWE_IDS_PAGES_NOT_PRINTED, layout->GetFailedPageCount());
  }
  return result;
}
