// The print settings record shared by the print job, the print layout, the
// Print dialog and its preview, with the rules the others rely on: the
// ordered range, the start page, pages per sheet and the setters whose
// effects reach beyond their own field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IPDF_OCChecker;

// Page handling, subsets, scaling, page orders, range modes and what to
// print, as the settings hold them.
enum : int32_t {
  KWE_PAGES_ONE_PER_SHEET = 0,
  KWE_PAGES_MULTIPLE = 1,

  KWE_SUBSET_ALL = 0,
  KWE_SUBSET_ODD = 1,  // odd page numbers: even indices
  KWE_SUBSET_EVEN = 2,

  KWE_SCALE_FIT = 0,
  KWE_SCALE_ACTUAL = 1,
  KWE_SCALE_CUSTOM = 2,

  KWE_ORDER_HORIZONTAL = 0,
  KWE_ORDER_HORIZONTAL_REVERSED = 1,
  KWE_ORDER_VERTICAL = 2,
  KWE_ORDER_VERTICAL_REVERSED = 3,

  KWE_RANGE_ALL = 0,
  KWE_RANGE_CURRENT_VIEW = 1,
  KWE_RANGE_CURRENT_PAGE = 2,
  KWE_RANGE_FROM_TO = 3,
  KWE_RANGE_PAGE_LIST = 4,

  KWE_PRINT_DOCUMENT = 0,
  KWE_PRINT_DOCUMENT_AND_ANNOTS = 1,
  KWE_PRINT_ANNOTS = 2,
};

// Which count PagesPerSheet answers.
enum class KWE_SheetAxis { kAcross, kDown, kCount };

// The page list of range mode 4: 1-based page numbers in list order
// (repetitions allowed), and for entry k the value k minus its page number.
struct KWE_PrintPageList {
  std::vector<int32_t> pages;
  std::vector<int32_t> back_map;

  int32_t Count() const { return static_cast<int32_t>(pages.size()); }
  // Builds the second array from the pages.
  void Rebuild();
};

struct CKWE_PrintSettings {
  CKWE_PrintSettings() = default;
  ~CKWE_PrintSettings() { delete page_list; }
  CKWE_PrintSettings(const CKWE_PrintSettings&) = delete;
  CKWE_PrintSettings& operator=(const CKWE_PrintSettings&) = delete;

  int32_t copies_set = 0;
  int32_t collate_set = 0;
  int32_t reverse = 0;
  int32_t auto_centre = 1;
  int32_t auto_rotate = 1;
  int32_t page_frame = 0;
  int32_t rotation_mode = 0;
  int32_t rotation = 0;  // quarter turns, 0 to 3
  int32_t page_handling = KWE_PAGES_ONE_PER_SHEET;
  int32_t subset = KWE_SUBSET_ALL;
  int32_t scaling = KWE_SCALE_FIT;
  int32_t page_order = KWE_ORDER_HORIZONTAL;
  int32_t what_to_print = KWE_PRINT_DOCUMENT_AND_ANNOTS;
  int32_t range_mode = KWE_RANGE_ALL;
  int32_t copies = 1;
  int32_t collate = 0;
  int32_t page_count = 0;
  int32_t start_page = 0;
  int32_t first_page = 0;
  int32_t last_page = 0;
  int32_t columns = 2;
  int32_t rows = 2;
  int32_t pages_per_sheet_choice = 5;
  int32_t offset_x = 0;
  int32_t offset_y = 0;
  int32_t show_progress = 1;
  KWE_PrintPageList* page_list = nullptr;  // owned
  IPDF_OCChecker* content_checker = nullptr;  // not owned
  int32_t resolution_x = 0;
  int32_t resolution_y = 0;
  int32_t preview_resolution_x = 0;
  int32_t preview_resolution_y = 0;
  int32_t paper_height = 0;
  int32_t paper_width = 0;
  float spacing = 0.1f;  // inches between the pages of a sheet
  double custom_scale = 1.0;
  double largest_scale = 8.0;
  double smallest_scale = 0.0833;
  int32_t annotation_choices = 1;
  // Kept for the Print dialog: the typed page list, and the factor from
  // preview pixels of the sheet to the preview control.
  std::string page_list_text;
  double preview_scale = 1.0;

  // (low, high, reversed): first and last in ascending order, reverse
  // inverted when they had to be swapped.
  void GetOrderedRange(int32_t* low, int32_t* high, int32_t* reversed) const;
  // Last when reverse is set, else first.
  int32_t StartPageOfRange() const;
  int32_t PagesPerSheet(KWE_SheetAxis axis) const;
  int32_t Across() const;  // columns, at least 1
  int32_t Down() const;    // rows, at least 1
  // Columns and rows from the pages-per-sheet choice.
  void ApplyPagesPerSheetChoice();
  // Takes ownership; the old list goes.
  void SetPageList(KWE_PrintPageList* list);
  // Whether the subset prints the page index.
  bool SubsetKeeps(int32_t index) const;

  // The setters with rules of their own.
  void ResetRange(int32_t new_page_count);
  // Modes 1 and 2 need the host's current page; without a host (-1) they
  // change nothing.
  void SetPageRange(int32_t mode, int32_t first, int32_t last, int32_t host_page = -1);
  void SetPageSubset(int32_t value);
  void SetReverse(int32_t value);
  void SetRotationMode(int32_t mode);
  void SetPagesPerSheet(int32_t across, int32_t down);
  void SetCopies(int32_t value);
  void SetCollate(int32_t value);
};
