// The print layout: which pages of a print job print, on which sheet each
// lands, at which scale and where on the sheet, in device pixels of the
// printer (or of the preview, with its resolution); and the printing loop
// that sends the prepared layout to a print target.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/cqz_rect.h"
#include "base/cqz_string8.h"
#include "base/qz_round.h"
#include "editor/services/print/ckwe_printsettings.h"

class CKWE_PrintSource;
class CKWE_PrinterList;
class CPDF_Page;
class CQZ_OutputDevice;
class IKWE_PrintHost;
class IKWE_PrintTarget;

// One page index of the layout.
struct KWE_PrintPageSlot {
  int32_t page_index = 0;
  int32_t sheet = 0;     // or, in page-list mode, the page index itself
  int32_t preview = 0;   // 1 when the page lies on the previewed sheet
  int32_t selected = 0;  // 1 when the page prints
  float height = 0;      // points, after rotation and auto-rotation
  float width = 0;
  double preview_scale = 1.0;  // of the page in the preview
  double scale = 1.0;
  int32_t turned = 0;  // 1 when auto-rotation swapped width and height
};

// The progress sink of a print run: a step after every finished sheet, and
// the end, which comes last of all (nothing of the run touches the sink or
// the layout after it).
class IKWE_PrintProgress {
 public:
  virtual ~IKWE_PrintProgress() = default;
  virtual void Step(int32_t done, int32_t total) = 0;
  virtual void Finish() = 0;
};

// The optional host of a print job (the editor attaches none).
class IKWE_PrintHost {
 public:
  virtual ~IKWE_PrintHost() = default;
  virtual int32_t GetCurrentPage() = 0;
  // The visible part of the page in page space.
  virtual CQZ_RectF GetVisibleArea(int32_t page_index) = 0;
  virtual CQZ_String8 GetPrinterName() = 0;
  virtual CQZ_String8 GetDocumentPath() = 0;
  virtual CQZ_String8 LoadModuleString(int32_t string_id) = 0;
  virtual class IPDF_OCChecker* GetContentChecker() = 0;
  virtual class CPDF_Document* GetDocument() = 0;
};

// device(points, dpi): dpi x points / 72 rounded half up, with 1/72 held as
// a single-precision float as the preview and the printer both use it.
// Device pixels a page side may have: far beyond any paper, and small
// enough that layout sums of a few of them stay in range.
constexpr int32_t KWE_MAX_DEVICE_PIXELS = QZ_MAX_DEVICE_COORD;
int32_t KWE_PointsToDevice(float points, int32_t dpi);
// The smaller of the width and height ratios of a to b.
double KWE_FitRectScale(const CQZ_RectI& a, const CQZ_RectI& b);
// The scale steps of the zoom box, smallest first.
constexpr int32_t KWE_SCALE_STEP_COUNT = 15;
extern const double KWE_SCALE_STEPS[KWE_SCALE_STEP_COUNT];

class CKWE_PrintLayout {
 public:
  CKWE_PrintLayout();
  virtual ~CKWE_PrintLayout();
  CKWE_PrintLayout(const CKWE_PrintLayout&) = delete;
  CKWE_PrintLayout& operator=(const CKWE_PrintLayout&) = delete;

  // Clear, then binds the settings, source, printer list and host (none
  // owned) and applies the document's viewer preferences.
  void Init(CKWE_PrintSettings* settings, CKWE_PrintSource* source, CKWE_PrinterList* printers,
            IKWE_PrintHost* host);
  void Clear();

  // The preparation steps, in this order.
  int SelectPages();
  void AssignPageSizes();
  void AutoRotatePages();
  void ComputeScales();
  void Prepare();  // all four

  // Slots are made on demand for page indices of the document; null
  // outside it.
  KWE_PrintPageSlot* GetPageSlot(int32_t index);
  // The slot when it was made already, else null.
  KWE_PrintPageSlot* FindPageSlot(int32_t index) const;
  float GetPageWidth(int32_t index);
  float GetPageHeight(int32_t index);
  double GetPageScale(int32_t index);
  int32_t GetDevicePageWidth(int32_t index);
  int32_t GetDevicePageHeight(int32_t index);
  int32_t GetPreviewPageWidth(int32_t index);
  int32_t GetPreviewPageHeight(int32_t index);

  int32_t CountPrintedPages() const;
  int32_t CountSheets() const;
  int32_t GetBasePage() const;
  int32_t GetPrintDistance(int32_t a, int32_t b) const;
  int32_t GetSheetOfPage(int32_t index) const;
  int32_t GetRowInSheet(int32_t index) const;
  int32_t GetColumnInSheet(int32_t index) const;
  void GetCellSize(int32_t sheet, int32_t* width, int32_t* height);
  void GetBlockSize(int32_t sheet, int32_t* width, int32_t* height);
  void GetGaps(int32_t* x, int32_t* y) const;
  void GetGapTotal(int32_t* x, int32_t* y) const;
  double FitScaleInRect(const CQZ_RectI& rect, int32_t w, int32_t h, int32_t extra_x,
                        int32_t extra_y) const;
  double GetFitScale(int32_t index);
  double GetViewFitScale();
  CQZ_RectI GetViewRect();
  void GetCentreOffset(int32_t sheet, int32_t* x, int32_t* y);
  CQZ_RectI GetPageRect(int32_t index);
  CQZ_RectI GetViewClipRect();
  double NextScaleStep(int32_t direction);
  // The rectangle a page frame is drawn on while printing (mode 2): pulled
  // two pixels inside the paper where it touches or crosses an edge.
  CQZ_RectI GetPrintFrameRect(const CQZ_RectI& rect) const;
  CPDF_Page* GetPage(int32_t index);

  // Prints the prepared layout: 1 when every sheet was started and every
  // page drawn, else 0 (also when the document cannot be started).
  int PrintPages(IKWE_PrintTarget* target, int32_t copies, int32_t collate);
  // Renders one page into the device rectangle; 0 when the page cannot be
  // loaded or its rendering fails (a cancelled page is not a failure).
  int RenderPage(CQZ_OutputDevice* device, const CQZ_RectI& rect, int32_t index, int32_t turned);

  void Cancel() { cancel_.store(1); }
  bool IsCancelled() const { return cancel_.load() != 0; }
  // Not owned. The progress dialog sets itself and clears itself before it
  // goes.
  void SetProgressSink(IKWE_PrintProgress* sink) { progress_ = sink; }
  IKWE_PrintProgress* GetProgressSink() const { return progress_; }
  // The target the printing path made for this layout (not owned).
  void SetPrintTarget(IKWE_PrintTarget* target) { target_ = target; }
  IKWE_PrintTarget* GetPrintTarget() const { return target_; }
  // Of the last run: pages not loaded or not rendered, and sheets not
  // started (the document not started counts as one).
  int32_t GetFailedPageCount() const { return failed_pages_; }
  int32_t GetFailedSheetCount() const { return failed_sheets_; }

  CKWE_PrintSettings* GetSettings() const { return settings_; }
  CKWE_PrintSource* GetSource() const { return source_; }
  CKWE_PrinterList* GetPrinterList() const { return printers_; }
  IKWE_PrintHost* GetHost() const { return host_; }

 protected:
  void BindSource(CKWE_PrintSettings* settings, CKWE_PrintSource* source, IKWE_PrintHost* host);

 private:
  void OrderedRange(int32_t* low, int32_t* high) const;
  bool SubsetRejects(int32_t index) const;
  int32_t PositionOnSheet(int32_t index) const;
  void PrintListEntries(IKWE_PrintTarget* target, int32_t pass, int32_t copies_per_pass,
                        int32_t total);
  void PrintSheets(IKWE_PrintTarget* target, int32_t pass, int32_t copies_per_pass,
                   int32_t total);
  // One started sheet: StartPage, the drawing, EndPage.
  template <class DrawFn>
  void PrintOneSheet(IKWE_PrintTarget* target, DrawFn draw);
  void DrawPlacedPage(IKWE_PrintTarget* target, int32_t index);

  std::vector<std::unique_ptr<KWE_PrintPageSlot>> slots_;
  CKWE_PrintSettings* settings_ = nullptr;
  CKWE_PrintSource* source_ = nullptr;
  CQZ_RectF view_area_;
  int32_t current_page_ = 0;
  CKWE_PrinterList* printers_ = nullptr;
  IKWE_PrintHost* host_ = nullptr;
  std::atomic<int32_t> cancel_{0};
  IKWE_PrintProgress* progress_ = nullptr;
  IKWE_PrintTarget* target_ = nullptr;
  int32_t failed_pages_ = 0;
  int32_t failed_sheets_ = 0;
};

// The print worker's function: prints the layout on its target with the
// settings' copies and collation, tells the progress sink of the end (after
// the layout has let go of it), so that the progress window closes, and
// then reports failures (the system's error text for sheets not started,
// the module message for pages not printed). 1 for a clean run; 0 for a
// null layout or a run with failures.
int KWE_PrintThreadProc(CKWE_PrintLayout* layout);
