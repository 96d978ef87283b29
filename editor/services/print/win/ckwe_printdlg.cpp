/*
 * Runs the Print dialog: it loads the job's settings and the printer's data into the controls,
 * keeps them in step while the user works, and prints on OK. OnInitDialog attaches the controls,
 * reads the selected printer, fills the boxes and sizes the preview. A typical handler then stores
 * its control's value in the shared CKWE_PrintSettings and calls Refresh, which derives the
 * preview, texts and enabled states from them. Another printer or new printer properties also mean
 * fresh device data and a new preview size. OnOK checks the range, hands the printer to the
 * application and calls PrintNow.
 */
#include "editor/services/print/win/ckwe_printdlg.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "classlib/afx_globals.h"
#include "classlib/cwinapp.h"
#include "classlib/engine_strings.h"
#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/kwe_printerdefaults.h"
#include "editor/services/print/kwe_printformat.h"
#include "editor/services/print/kwe_printpreview.h"
#include "editor/services/print/kwe_printstrings.h"
#include "editor/services/print/win/ckwe_hdcprinttarget.h"
#include "editor/services/print/win/ckwe_printdlg_ids.h"
#include "editor/services/print/win/ckwe_printerlist.h"
#include "editor/services/print/win/ckwe_printprogressdlg.h"
#include "editor/services/print/win/kwe_printmessages.h"

BEGIN_MESSAGE_MAP(CKWE_PrintDlg, CDialog)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(KWE_WM_NUMERIC_CHANGE, OnNumericChange)
ON_CBN_SELCHANGE(IDC_PRINTER, OnPrinterChange)
ON_BN_CLICKED(IDC_PROPERTIES, OnPrinterProperties)
ON_EN_UPDATE(IDC_COPIES, OnCopiesUpdate)
ON_BN_CLICKED(IDC_COLLATE, OnCollate)
ON_CBN_SELCHANGE(IDC_SCALING, OnScaling)
ON_CBN_SELCHANGE(IDC_ARRANGE, OnPageHandling)
ON_CBN_SELCHANGE(IDC_PAGES_PER_SHEET, OnPagesPerSheet)
ON_CBN_SELCHANGE(IDC_PAGE_ORDER, OnPageOrder)
ON_CBN_SELCHANGE(IDC_ROTATE, OnRotate)
ON_CBN_SELCHANGE(IDC_PRINT_WHAT, OnPrintWhat)
ON_BN_CLICKED(IDC_AUTO_ROTATE, OnAutoRotate)
ON_BN_CLICKED(IDC_AUTO_CENTRE, OnAutoCentre)
ON_BN_CLICKED(IDC_PAGE_BORDER, OnPageBorder)
ON_EN_CHANGE(IDC_SPACING, OnSpacing)
ON_BN_CLICKED(IDC_ZOOM_IN, OnZoomIn)
ON_BN_CLICKED(IDC_ZOOM_OUT, OnZoomOut)
ON_BN_CLICKED(IDC_RANGE_ALL, OnRangeAll)
ON_BN_CLICKED(IDC_RANGE_FROM_TO, OnRangeFromTo)
ON_BN_CLICKED(IDC_RANGE_LIST, OnRangeList)
ON_CBN_SELCHANGE(IDC_FROM, OnFromChosen)
ON_CBN_SELCHANGE(IDC_TO, OnToChosen)
ON_CBN_EDITCHANGE(IDC_FROM, OnFromTyped)
ON_CBN_EDITCHANGE(IDC_TO, OnToTyped)
ON_EN_CHANGE(IDC_PAGE_LIST, OnListChanged)
ON_CBN_SELCHANGE(IDC_SUBSET, OnSubset)
ON_BN_CLICKED(IDC_REVERSE, OnReverse)
ON_BN_CLICKED(IDC_FIRST, OnFirst)
ON_BN_CLICKED(IDC_PREVIOUS, OnPrevious)
ON_BN_CLICKED(IDC_NEXT, OnNext)
ON_BN_CLICKED(IDC_LAST, OnLast)
END_MESSAGE_MAP()

namespace {

constexpr uint32_t kPrintTemplate = 18113;
// Pure green shows the button face through the images.
constexpr COLORREF kImageTransparent = RGB(0, 255, 0);
// The copies, columns and rows boxes.
constexpr int32_t kMaxBoxValue = 10000;
// More copies than this are confirmed.
constexpr int kCopiesAsked = 9;
// Counted in tenths of an inch: 1 puts 0.1 into the spacing box.
constexpr int32_t kSpacingDefaultTenths = 1;
// The pages-per-sheet choice "Custom...": columns and rows as typed.
constexpr int32_t kCustomPerSheet = 5;
// Dimension lines: distance from the preview, arrow head and tick sizes.
constexpr int kDimensionOffset = 20;
constexpr int kTextRise = 26;
constexpr double kArrowLength = 7.0;
constexpr double kArrowHalfWidth = 3.5;
constexpr double kTickHalf = 5.0;

CString Text(int32_t id) { return CStringFromString16(KWE_LoadPrintStringW(id)); }
CString Wide(const std::string& text) { return CStringFromUtf8(text.c_str()); }
std::string Narrow(const CString& text) { return Utf8FromCString(text).c_str(); }

CString WindowString(const CWnd& wnd) {
  CString text;
  wnd.GetWindowText(text);
  return text;
}

// Rounds to the nearest pixel. LineTo leaves out the end point itself, so the last pixel of a
// stroke is not drawn.
void Stroke(HDC hdc, double x0, double y0, double x1, double y1) {
  ::MoveToEx(hdc, static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), nullptr);
  ::LineTo(hdc, static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
}

// A dimension line from a to b with arrow heads pointing outwards and a
// tick across each end.
void DimensionLine(HDC hdc, POINT a, POINT b) {
  Stroke(hdc, a.x, a.y, b.x, b.y);
  // Each pass draws one end, e, with (cx, cy) the unit vector from the other end towards it. For a
  // = (0, 10) and b = (100, 10) the pass for b has (1, 0): the head runs from (100, 10) to (93,
  // 13.5) and (93, 6.5), the tick from (100, 15) to (100, 5).
  for (int end = 0; end < 2; ++end) {
    const POINT e = end ? b : a, o = end ? a : b;
    const double angle = std::atan2(double(e.y - o.y), double(e.x - o.x));
    const double cx = std::cos(angle), cy = std::sin(angle);
    const double bx = e.x - kArrowLength * cx, by = e.y - kArrowLength * cy;
    Stroke(hdc, e.x, e.y, bx - kArrowHalfWidth * cy, by + kArrowHalfWidth * cx);
    Stroke(hdc, e.x, e.y, bx + kArrowHalfWidth * cy, by - kArrowHalfWidth * cx);
    Stroke(hdc, e.x - kTickHalf * cy, e.y + kTickHalf * cx, e.x + kTickHalf * cy,
           e.y - kTickHalf * cx);
  }
}

}  // namespace

CKWE_PrintDlg::CKWE_PrintDlg() : CKWE_PrintModuleDialog(kPrintTemplate, nullptr) {}

CKWE_PrintDlg::~CKWE_PrintDlg() = default;

// The first call, from CDialog::OnInitDialog, attaches the control members. Later calls move the
// check boxes and texts all at once: UpdateData(TRUE) reads them into the members and
// UpdateData(FALSE) writes them out. A member changed in code must therefore be written out before
// the next read, or the change is lost.
void CKWE_PrintDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_ZOOM, m_zoomBox);
  DDX_Control(pDX, IDC_PAGE_BOX, m_pageBox);
  DDX_Control(pDX, IDC_ZOOM_OUT, m_zoomOut);
  DDX_Control(pDX, IDC_ZOOM_IN, m_zoomIn);
  DDX_Control(pDX, IDC_PREVIOUS, m_previous);
  DDX_Control(pDX, IDC_NEXT, m_next);
  DDX_Control(pDX, IDC_LAST, m_last);
  DDX_Control(pDX, IDC_FIRST, m_first);
  DDX_Control(pDX, IDC_SPACING, m_spacingBox);
  DDX_Control(pDX, IDC_COLUMNS, m_columnsBox);
  DDX_Control(pDX, IDC_PAGES_PER_SHEET, m_pagesPerSheetBox);
  DDX_Control(pDX, IDC_PAGE_ORDER, m_pageOrderBox);
  DDX_Control(pDX, IDC_ROWS, m_rowsBox);
  DDX_Control(pDX, IDC_COPIES, m_copiesBox);
  DDX_Control(pDX, IDC_ARRANGE, m_arrangeBox);
  DDX_Control(pDX, IDC_SCALING, m_scalingBox);
  DDX_Control(pDX, IDC_ROTATE, m_rotateBox);
  DDX_Control(pDX, IDC_FROM, m_fromBox);
  DDX_Control(pDX, IDC_TO, m_toBox);
  DDX_Control(pDX, IDC_PRINTER, m_printerBox);
  DDX_Control(pDX, IDC_PREVIEW, m_preview);
  DDX_Control(pDX, IDC_PRINT_WHAT, m_printWhatBox);
  DDX_Control(pDX, IDC_SUBSET, m_subsetBox);
  DDX_Check(pDX, IDC_PRINT_TO_FILE, m_printToFile);
  DDX_Check(pDX, IDC_REVERSE, m_reverse);
  DDX_Check(pDX, IDC_AUTO_CENTRE, m_autoCentre);
  DDX_Check(pDX, IDC_AUTO_ROTATE, m_autoRotate);
  DDX_Check(pDX, IDC_COLLATE, m_collate);
  DDX_Check(pDX, IDC_PAPER_SOURCE, m_paperSource);
  DDX_Check(pDX, IDC_PAGE_BORDER, m_pageBorder);
  DDX_Text(pDX, IDC_PRINTER_TYPE, m_printerType);
  DDX_Text(pDX, IDC_PRINTER_STATUS, m_printerStatus);
  DDX_Text(pDX, IDC_UNIT, m_unitText);
  DDX_Text(pDX, IDC_PAGE_LIST, m_listText);
}

// The name is empty when nothing is selected, as on a system without printers.
CString CKWE_PrintDlg::SelectedPrinter() const {
  CString name;
  const int selection = m_printerBox.GetCurSel();
  if (selection >= 0) m_printerBox.GetLBText(selection, name);
  return name;
}

// The order of the steps matters. The control members can be used only after
// CDialog::OnInitDialog, a printer must be selected before its defaults and capabilities are read,
// and FillBoxes takes copies and collation from those defaults where the job has set none.
BOOL CKWE_PrintDlg::OnInitDialog() {
  m_initialising = TRUE;
  CKWE_PrintSettings* settings = GetSettings();
  CKWE_PrinterList* printers = GetPrinterList();
  const bool has_document = GetSource() && GetSource()->GetDocument();
  m_range.Bind(settings, has_document);
  CDialog::OnInitDialog();
  m_preview.Bind(settings, this);
  HDC screen = ::GetDC(m_hWnd);
  settings->preview_resolution_x = ::GetDeviceCaps(screen, LOGPIXELSX);
  settings->preview_resolution_y = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(m_hWnd, screen);

  const struct {
    CKWE_HoverButton* button;
    uint32_t normal, disabled;
  } images[] = {{&m_first, 18111, 18112},  {&m_previous, 18108, 18103},
                {&m_next, 18109, 18104},   {&m_last, 18110, 18105},
                {&m_zoomOut, 18106, 18100}, {&m_zoomIn, 18107, 18102}};
  for (const auto& image : images) {
    // The bitmaps are loaded for this call alone, because the button keeps them and deletes them
    // later.
    image.button->SetBitmaps(KWE_LoadPrintBitmap(image.normal), kImageTransparent, nullptr, 0,
                             KWE_LoadPrintBitmap(image.disabled), kImageTransparent);
  }
  for (int id : {IDC_TIPS, IDC_ADVANCED, IDC_PAPER_SOURCE, IDC_PRINT_TO_FILE})
    GetDlgItem(id)->ShowWindow(SW_HIDE);

  std::vector<CString> names;
  if (!printers->EnumeratePrinters())
    KWE_ShowLastError();
  else
    printers->GetPrinterNames(&names);
  CString chosen = printers->GetChosenName();
  // A printer chosen earlier wins over the system's default; when the name is not in the list, the
  // first entry is taken.
  if (chosen.IsEmpty()) chosen = CKWE_PrinterList::GetDefaultPrinterName();
  for (auto name = names.rbegin(); name != names.rend(); ++name) m_printerBox.AddString(*name);
  const int match = m_printerBox.FindStringExact(-1, chosen);
  m_printerBox.SetCurSel(match >= 0 ? match : 0);

  const CString printer = SelectedPrinter();
  ReadPrinterDefaults();
  ReadPrinterCapabilities();
  // These members reach the screen with the UpdateData(FALSE) calls in FillBoxes.
  m_printerStatus = printers->GetPrinterStatusText(printer);
  m_printerType = printers->GetPrinterDriver(printer);
  m_printToFile = 0;
  ShowPaperSize();
  GetDlgItem(IDC_RANGE_VIEW)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_RANGE_PAGE)->ShowWindow(SW_HIDE);

  FillBoxes();

  LayoutPreviewArea();
  ShowMultiplePageControls();
  switch (settings->range_mode) {
    case KWE_RANGE_ALL:
      CheckDlgButton(IDC_RANGE_ALL, BST_CHECKED);
      OnRangeAll();
      break;
    case KWE_RANGE_FROM_TO:
      // Item n of either box is page n + 1, so a first_page of 4 selects "5". A zero leaves what
      // FillBoxes selected: the first page in the one box, the last in the other.
      if (settings->first_page != 0) m_fromBox.SetCurSel(settings->first_page);
      if (settings->last_page != 0) m_toBox.SetCurSel(settings->last_page);
      CheckDlgButton(IDC_RANGE_FROM_TO, BST_CHECKED);
      OnRangeFromTo();
      break;
    case KWE_RANGE_PAGE_LIST:
      CheckDlgButton(IDC_RANGE_LIST, BST_CHECKED);
      EnableRangeBoxes(FALSE, TRUE);
      settings->start_page = settings->reverse ? settings->last_page : settings->first_page;
      break;
    default:
      break;
  }
  m_initialising = FALSE;
  if (m_printerBox.GetCount() > 0) {
    // Must be set before Refresh, which returns at once without it.
    m_printersPresent = 1;
    Refresh();
  } else {
    DisableAllControls();
  }
  return TRUE;
}

// The order of the items is a contract: the settings and the selection handlers use item indexes
// as values, so an item added or moved here needs the same change there.
void CKWE_PrintDlg::FillBoxes() {
  CKWE_PrintSettings* settings = GetSettings();
  const int32_t count = settings->page_count;
  for (int32_t page = 1; page <= count; ++page) {
    const CString number = Wide(std::to_string(page));
    m_fromBox.AddString(number);
    m_toBox.AddString(number);
  }
  m_fromBox.SetCurSel(0);
  m_toBox.SetCurSel(count - 1);
  m_listText = settings->page_list_text.empty() ? Wide("1-" + std::to_string(count))
                                                : Wide(settings->page_list_text);
  UpdateData(FALSE);

  for (int32_t id = KWE_IDS_SUBSET_ALL; id <= KWE_IDS_SUBSET_ALL + 2; ++id)
    m_subsetBox.AddString(Text(id));
  m_subsetBox.SetCurSel(settings->subset);
  m_reverse = settings->reverse;
  m_autoRotate = settings->auto_rotate;
  m_autoCentre = settings->auto_centre;
  m_rotateBox.EnableWindow(!m_autoRotate);
  m_paperSource = 0;

  m_copiesBox.SetRange(1, kMaxBoxValue, settings->copies, KWE_WM_NUMERIC_CHANGE);
  // A count that the job has set wins over the printer's default, and the same goes for the
  // collation below.
  if (settings->copies_set)
    m_copiesBox.SetValue(settings->copies);
  else
    CopiesFromPrinter();
  if (settings->collate_set)
    m_collate = settings->collate;
  else
    CollationFromPrinter();
  m_pageBorder = 0;
  m_spacingBox.SetWindowText(Wide(KWE_FormatDecimal(kSpacingDefaultTenths * 0.1)));

  m_scalingBox.AddString(Text(KWE_IDS_FIT_TO_PAPER));
  m_scalingBox.AddString(Text(KWE_IDS_ACTUAL_SIZE));
  // Items 0 and 1 equal the settings' values for these two modes. A custom scale has no item yet,
  // so nothing is selected until Refresh finds or adds its percentage.
  m_scalingBox.SetCurSel(settings->scaling == KWE_SCALE_CUSTOM ? -1 : settings->scaling);
  m_scalingBox.AddString(L"---------------");
  // The steps go in from last to first and start at item 3, behind the separator; OnScaling
  // reverses this to get from the item back to the step.
  for (int i = KWE_SCALE_STEP_COUNT - 1; i >= 0; --i)
    m_scalingBox.AddString(Wide(KWE_FormatPercent(KWE_SCALE_STEPS[i])));

  m_arrangeBox.AddString(Text(KWE_IDS_ONE_PER_SHEET));
  if (count > 1) m_arrangeBox.AddString(Text(KWE_IDS_MULTIPLE_PER_SHEET));
  m_arrangeBox.SetCurSel(settings->page_handling);
  // The bound is exclusive: 18007 + 3 = 18010 is already the first page order string.
  for (int32_t id = KWE_IDS_ROTATE_NORMAL; id < KWE_IDS_ROTATE_NORMAL + 3; ++id)
    m_rotateBox.AddString(Text(id));
  m_rotateBox.SetCurSel(settings->rotation_mode);
  for (int32_t id = KWE_IDS_ORDER_HORIZONTAL; id < KWE_IDS_ORDER_HORIZONTAL + 4; ++id)
    m_pageOrderBox.AddString(Text(id));
  m_pageOrderBox.SetCurSel(settings->page_order);
  for (const WCHAR* item : {L"2", L"4", L"6", L"9", L"16"}) m_pagesPerSheetBox.AddString(item);
  m_pagesPerSheetBox.AddString(Text(KWE_IDS_CUSTOM_PER_SHEET));
  m_pagesPerSheetBox.SetCurSel(settings->pages_per_sheet_choice);
  // While disarmed, a box takes its first change message only as a sign to arm, so the values put
  // in here are not stored as if they had been typed.
  m_columnsArmed = m_rowsArmed = 0;
  m_rowsBox.SetRange(1, kMaxBoxValue, settings->rows, KWE_WM_NUMERIC_CHANGE);
  m_columnsBox.SetRange(1, kMaxBoxValue, settings->columns, KWE_WM_NUMERIC_CHANGE);

  // Items 0, 1 and 2 are the ones OnPrintWhat tells apart. Without a choice of annotations the
  // document is the only item.
  if (settings->annotation_choices == 1) {
    for (int32_t id : {KWE_IDS_DOCUMENT, KWE_IDS_DOCUMENT_AND_ANNOTS, KWE_IDS_ANNOTS})
      m_printWhatBox.AddString(Text(id));
    m_printWhatBox.SetCurSel(settings->what_to_print);
  } else {
    m_printWhatBox.AddString(Text(KWE_IDS_DOCUMENT));
    m_printWhatBox.SetCurSel(0);
  }
  m_unitText = L"in";
  UpdateData(FALSE);
}

// Without a DEVMODE the fields are 0, so neither copies nor collation count as given by the
// printer.
void CKWE_PrintDlg::ReadPrinterDefaults() {
  CKWE_PrinterList* printers = GetPrinterList();
  KWE_PrinterRecord* record = printers->FindPrinter(SelectedPrinter());
  printers->LoadDevMode(record);
  const DEVMODEW* devmode = record ? record->GetDevMode() : nullptr;
  // Read before the printer device context is made: that sets the copy in
  // the DEVMODE to one, as the printing loop makes the copies itself.
  m_printerDefaults.fields = devmode ? devmode->dmFields : 0;
  m_printerDefaults.copies = devmode ? devmode->dmCopies : 1;
  m_printerDefaults.collate = devmode ? devmode->dmCollate : 0;
}

// The sizes and offsets are in printer pixels. When there is no device context, the settings keep
// the values they had, and PrintNow, which uses the same m_printerDC, prints nothing.
void CKWE_PrintDlg::ReadPrinterCapabilities() {
  CKWE_PrintSettings* settings = GetSettings();
  m_printerDC = GetPrinterList()->CreatePrinterDC(SelectedPrinter());
  const HDC hdc = m_printerDC ? m_printerDC->GetSafeHdc() : nullptr;
  if (!hdc) return;
  settings->resolution_x = ::GetDeviceCaps(hdc, LOGPIXELSX);
  settings->resolution_y = ::GetDeviceCaps(hdc, LOGPIXELSY);
  settings->paper_width = ::GetDeviceCaps(hdc, PHYSICALWIDTH);
  settings->paper_height = ::GetDeviceCaps(hdc, PHYSICALHEIGHT);
  settings->offset_x = ::GetDeviceCaps(hdc, PHYSICALOFFSETX);
  settings->offset_y = ::GetDeviceCaps(hdc, PHYSICALOFFSETY);
}

// Choosing another printer calls this whatever copies_set says, so the new printer's count
// replaces a typed one.
void CKWE_PrintDlg::CopiesFromPrinter() {
  CKWE_PrintSettings* settings = GetSettings();
  const int32_t copies = KWE_CopiesFromPrinter((m_printerDefaults.fields & DM_COPIES) != 0,
                                               m_printerDefaults.copies);
  m_copiesBox.SetValue(copies);
  settings->copies = copies;
  settings->copies_set = 1;
}

void CKWE_PrintDlg::CollationFromPrinter() {
  CKWE_PrintSettings* settings = GetSettings();
  // The present check state and permission go in along with the printer's fields, and the answer
  // replaces both. Refresh and OnCopiesUpdate read m_collateAllowed later to decide whether the
  // box is enabled.
  const KWE_PrinterCollation collation = KWE_CollationFromPrinter(
      (m_printerDefaults.fields & DM_COLLATE) != 0, m_printerDefaults.collate, m_collate,
      m_collateAllowed);
  GetDlgItem(IDC_COLLATE)->EnableWindow(collation.box_enabled);
  m_collate = collation.collate;
  m_collateAllowed = collation.allowed;
  settings->collate = m_collate;
  UpdateData(FALSE);
  settings->collate_set = 1;
}

void CKWE_PrintDlg::ShowPaperSize() {
  const CKWE_PrintSettings* s = GetSettings();
  // Each side goes with the resolution of its own direction, as the two can differ: 5100 pixels at
  // 600 to the inch are 8.5 inches.
  const std::string text =
      KWE_FormatSizeText(KWE_DeviceToInches(s->paper_width, s->resolution_x),
                         KWE_DeviceToInches(s->paper_height, s->resolution_y), "in");
  SetDlgItemText(IDC_PAPER_SIZE, Wide(text));
}

// GetWindowRect answers in screen coordinates, while MoveWindow places a child in the client
// coordinates of its parent, hence the conversion. An empty result leaves the preview where it
// was.
void CKWE_PrintDlg::LayoutPreviewArea() {
  CRect group, separator;
  GetDlgItem(IDC_PREVIEW_FRAME)->GetWindowRect(&group);
  GetDlgItem(IDC_SEPARATOR)->GetWindowRect(&separator);
  ScreenToClient(&group);
  ScreenToClient(&separator);
  CQZ_RectI frame;
  frame.left = group.left;
  frame.top = group.top;
  frame.right = group.right;
  frame.bottom = group.bottom;
  const CQZ_RectI rect = KWE_LayoutPreviewArea(GetSettings(), frame, separator.top);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  m_preview.MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CKWE_PrintDlg::ShowMultiplePageControls() {
  const CKWE_PrintSettings* s = GetSettings();
  const int show = s->page_handling == KWE_PAGES_MULTIPLE ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_PAGE_ORDER, IDC_PAGES_PER_SHEET, IDC_SPACING, IDC_SPACING_UNIT,
                 IDC_PAGE_BORDER, IDC_MARGINS_LABEL, IDC_ORDER_LABEL, IDC_PER_SHEET_LABEL,
                 IDC_BY_LABEL, IDC_COLUMNS, IDC_ROWS})
    GetDlgItem(id)->ShowWindow(show);
  // Columns and rows can be typed only under the custom choice; for the others OnPagesPerSheet
  // fills in both.
  const BOOL custom = s->pages_per_sheet_choice == kCustomPerSheet;
  for (int id : {IDC_COLUMNS, IDC_ROWS, IDC_BY_LABEL}) GetDlgItem(id)->EnableWindow(custom);
}

// OK and Cancel are not in the list, so a dialog without printers can still be closed.
void CKWE_PrintDlg::DisableAllControls() {
  for (int id : {IDC_PROPERTIES, IDC_PRINT_TO_FILE, IDC_REVERSE, IDC_AUTO_CENTRE, IDC_AUTO_ROTATE,
                 IDC_COLLATE, IDC_PAPER_SOURCE, IDC_PAGE_BORDER, IDC_RANGE_ALL, IDC_RANGE_VIEW,
                 IDC_RANGE_PAGE, IDC_RANGE_FROM_TO, IDC_RANGE_LIST, IDC_PAGE_LIST, IDC_ZOOM,
                 IDC_PAGE_BOX, IDC_FIRST, IDC_PREVIOUS, IDC_NEXT, IDC_LAST, IDC_ZOOM_IN,
                 IDC_ZOOM_OUT, IDC_SPACING, IDC_COLUMNS, IDC_ROWS, IDC_PAGES_PER_SHEET,
                 IDC_PAGE_ORDER, IDC_PREVIEW_FRAME, IDC_COPIES, IDC_ARRANGE, IDC_SCALING,
                 IDC_ROTATE, IDC_FROM, IDC_TO, IDC_PRINTER, IDC_PREVIEW, IDC_PRINT_WHAT,
                 IDC_SUBSET})
    GetDlgItem(id)->EnableWindow(FALSE);
}

// The scale is asked for page by page, so the answer is that of the page shown; without a document
// the custom scale stands in.
double CKWE_PrintDlg::CurrentScale() {
  if (GetSource() && GetSource()->GetDocument()) return GetPageScale(m_range.ShownPageIndex());
  return GetSettings()->custom_scale;
}

// Handlers call this after storing their change, because everything here is worked out from the
// settings and not from the control that changed.
void CKWE_PrintDlg::Refresh() {
  if (!m_printersPresent) return;
  CKWE_PrintSettings* s = GetSettings();
  m_preview.Refresh();
  // The distance is taken without its sign, so a backward range counts as well: first 4 and last 2
  // give |2 - 4| + 1 = 3 pages. Order and collation make no difference to a single page.
  const bool several = std::abs(s->last_page - s->first_page) + 1 > 1;
  GetDlgItem(IDC_REVERSE)->EnableWindow(several);
  GetDlgItem(IDC_COLLATE)->EnableWindow(m_collateAllowed && m_copiesBox.GetValue() > 1 && several);
  const KWE_PrintNavigation nav = m_range.Navigation();
  m_pageBox.EnableWindow(nav.page_box);
  m_first.EnableWindow(nav.first);
  m_previous.EnableWindow(nav.previous);
  m_next.EnableWindow(nav.next);
  m_last.EnableWindow(nav.last);
  const double scale = CurrentScale();
  m_zoomIn.EnableWindow(scale < s->largest_scale);
  m_zoomOut.EnableWindow(scale > s->smallest_scale);
  const CString percent = Wide(KWE_FormatPercent(scale));
  m_zoomBox.SetWindowText(percent);
  // A percentage missing from the list is appended behind the steps, where OnScaling reads it back
  // from its text. Selecting an item in code sends no CBN_SELCHANGE, so this does not lead back
  // here.
  if (s->scaling == KWE_SCALE_CUSTOM) {
    int item = m_scalingBox.FindStringExact(-1, percent);
    if (item < 0) item = m_scalingBox.AddString(percent);
    m_scalingBox.SetCurSel(item);
  }
  m_pageBox.SetWindowText(Wide(m_range.PageBoxText()));
  const int32_t shown = m_range.ShownPageIndex();
  const std::string size = KWE_FormatSizeText(KWE_PointsToInches(GetPageWidth(shown)),
                                              KWE_PointsToInches(GetPageHeight(shown)), "in");
  SetDlgItemText(IDC_DOCUMENT_SIZE, Wide(size));
}

// The defaults are read before the capabilities, because making the device context changes the
// copies in the DEVMODE. The capabilities come before the size text and the layout, which need the
// new paper size. Invalidate repaints the dimension lines, which lie in the dialog outside the
// preview window.
void CKWE_PrintDlg::ApplyPrinterChange() {
  ReadPrinterDefaults();
  ReadPrinterCapabilities();
  CopiesFromPrinter();
  CollationFromPrinter();
  ShowPaperSize();
  LayoutPreviewArea();
  Invalidate();
  Refresh();
}

void CKWE_PrintDlg::OnPrinterChange() {
  CKWE_PrinterList* printers = GetPrinterList();
  const CString name = SelectedPrinter();
  printers->SetChosenName(name);
  m_printerType = printers->GetPrinterDriver(name);
  m_printerStatus = printers->GetPrinterStatusText(name);
  UpdateData(FALSE);
  ApplyPrinterChange();
}

void CKWE_PrintDlg::OnPrinterProperties() {
  // Brings m_collate up to date, so that the driver's dialog opens with the copies and collation
  // shown here.
  UpdateData(TRUE);
  CKWE_PrinterList* printers = GetPrinterList();
  const CString name = SelectedPrinter();
  KWE_PrinterRecord* record = printers->FindPrinter(name);
  if (!record) return;
  if (DEVMODEW* devmode = record->GetDevMode()) {
    devmode->dmCollate = m_collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    // The box goes up to 10000, which fits a short.
    devmode->dmCopies = static_cast<short>(m_copiesBox.GetValue());
    if (printers->IsPaperSizeGiven()) devmode->dmPaperSize = static_cast<short>(printers->GetPaperSize());
  }
  HANDLE printer = nullptr;
  if (!::OpenPrinterW(const_cast<WCHAR*>(name.GetString()), &printer, nullptr)) return;
  WCHAR* device = const_cast<WCHAR*>(name.GetString());
  // With mode 0 the call only tells how many bytes are needed; the driver's private data follows
  // the DEVMODE, so sizeof(DEVMODEW) can be too small.
  const LONG size = ::DocumentPropertiesW(m_hWnd, printer, device, nullptr, nullptr, 0);
  std::vector<BYTE> buffer(size > 0 ? size : 0);
  auto* out = reinterpret_cast<DEVMODEW*>(buffer.data());
  const LONG result =
      size > 0 ? ::DocumentPropertiesW(m_hWnd, printer, device, out, record->GetDevMode(),
                                       DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER)
               : -1;
  if (result < 0) KWE_ShowLastError();
  // Only OK brings new settings in. Cancel is no error either, as its result is not negative.
  if (result == IDOK) TakeDriverSettings(record, out, buffer.size());
  ::ClosePrinter(printer);
}

void CKWE_PrintDlg::TakeDriverSettings(KWE_PrinterRecord* record, const DEVMODEW* answer,
                                       size_t size) {
  std::vector<BYTE> copy = KWE_CopyDevMode(answer, size);
  if (copy.empty()) return;
  // The old buffer goes with the move, so a pointer taken from GetDevMode earlier is no longer
  // valid and is fetched again.
  record->devmode = std::move(copy);
  DEVMODEW* devmode = record->GetDevMode();
  CKWE_PrintSettings* settings = GetSettings();
  // Copies and collation are taken before ReadPrinterCapabilities, since making the device context
  // sets the copies in the DEVMODE to one. A count of 0 or a collation value that is neither true
  // nor false leaves the present setting.
  if (devmode->dmCopies > 0) m_copiesBox.SetValue(devmode->dmCopies);
  settings->copies = devmode->dmCopies > 0 ? devmode->dmCopies : settings->copies;
  if (devmode->dmCollate == DMCOLLATE_TRUE) m_collate = 1;
  if (devmode->dmCollate == DMCOLLATE_FALSE) m_collate = 0;
  settings->collate = m_collate;
  UpdateData(FALSE);
  ReadPrinterCapabilities();
  ShowPaperSize();
  LayoutPreviewArea();
  Invalidate();
  Refresh();
}

void CKWE_PrintDlg::OnCopiesUpdate() {
  // The notification can arrive before the data exchange has attached the box.
  if (!m_copiesBox.GetSafeHwnd()) return;
  GetSettings()->copies = m_copiesBox.GetValue();
  const CKWE_PrintSettings* s = GetSettings();
  // The same test for the collate box as in Refresh, made here without redrawing the preview.
  const bool several = std::abs(s->last_page - s->first_page) + 1 > 1;
  GetDlgItem(IDC_COLLATE)->EnableWindow(m_collateAllowed && m_copiesBox.GetValue() > 1 && several);
}

void CKWE_PrintDlg::OnCollate() {
  UpdateData(TRUE);
  GetSettings()->collate = m_collate;
}

LRESULT CKWE_PrintDlg::OnNumericChange(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  // The copies box tells every change, also when it shows a value it has
  // just accepted: the copies follow it.
  if (id == IDC_COPIES) OnCopiesUpdate();
  if (id != IDC_COLUMNS && id != IDC_ROWS) return 0;
  // The first message after a box was filled in code only arms it; the ones after that store both
  // values.
  int& armed = id == IDC_COLUMNS ? m_columnsArmed : m_rowsArmed;
  CKWE_NumericEdit& box = id == IDC_COLUMNS ? m_columnsBox : m_rowsBox;
  // The text is cut at the first carriage return, so "4\r\n" counts as 4. Where it differs from
  // the box's value the typed number was not accepted, and the settings stay as they are.
  CString line = WindowString(box);
  const int end = line.Find(L'\r');
  if (end >= 0) line = line.Left(end);
  const bool accepted = KWE_LeadingNumber(Narrow(line)) == box.GetValue();
  if (armed && accepted) {
    const int32_t columns = m_columnsBox.GetValue(), rows = m_rowsBox.GetValue();
    if (columns != 0 && rows != 0) {
      GetSettings()->columns = columns;
      GetSettings()->rows = rows;
      Refresh();
    }
  }
  armed = 1;
  return 0;
}

void CKWE_PrintDlg::OnScaling() {
  CKWE_PrintSettings* s = GetSettings();
  const int item = m_scalingBox.GetCurSel();
  // The steps stand in reverse: item 3 is the last step, KWE_SCALE_STEPS[kLastStep - 3], and item
  // kLastStep is step 0. Items beyond were added by Refresh. No selection, -1, ends in the last
  // branch just like the separator.
  constexpr int kFirstStep = 3, kLastStep = kFirstStep + KWE_SCALE_STEP_COUNT - 1;
  if (item == 0 || item == 1) {
    s->scaling = item;
  } else if (item >= kFirstStep && item <= kLastStep) {
    s->scaling = KWE_SCALE_CUSTOM;
    s->custom_scale = KWE_SCALE_STEPS[kLastStep - item];
  } else if (item > kLastStep) {
    CString text;
    m_scalingBox.GetLBText(item, text);
    s->scaling = KWE_SCALE_CUSTOM;
    // strtod stops at the first character that is not part of the number, so "62.5%" gives 62.5
    // and a scale of 0.625.
    s->custom_scale = std::strtod(Narrow(text).c_str(), nullptr) * 0.01;
  } else {
    return;  // the separator line
  }
  Refresh();
}

void CKWE_PrintDlg::OnPageHandling() {
  CKWE_PrintSettings* s = GetSettings();
  s->page_handling = m_arrangeBox.GetCurSel() == 1 ? KWE_PAGES_MULTIPLE : KWE_PAGES_ONE_PER_SHEET;
  ShowMultiplePageControls();
  CheckDlgButton(IDC_PAGE_BORDER,
                 s->page_handling == KWE_PAGES_MULTIPLE && s->page_frame ? BST_CHECKED : 0);
  Refresh();
}

void CKWE_PrintDlg::OnPagesPerSheet() {
  CKWE_PrintSettings* s = GetSettings();
  // Disarmed before the boxes are filled, because this happens one after the other: a message from
  // a box still armed would store the new columns with the old rows.
  m_columnsArmed = m_rowsArmed = 0;
  const int selection = m_pagesPerSheetBox.GetCurSel();
  // No selection, -1, falls back to choice 0, the first item.
  s->pages_per_sheet_choice = selection >= 1 && selection <= kCustomPerSheet ? selection : 0;
  s->ApplyPagesPerSheetChoice();
  m_columnsBox.SetValue(s->columns);
  m_rowsBox.SetValue(s->rows);
  ShowMultiplePageControls();
  Refresh();
}

void CKWE_PrintDlg::OnPageOrder() {
  const int selection = m_pageOrderBox.GetCurSel();
  GetSettings()->page_order = selection >= 1 && selection <= 3 ? selection : 0;
  Refresh();
}

void CKWE_PrintDlg::OnRotate() {
  const int selection = m_rotateBox.GetCurSel();
  GetSettings()->SetRotationMode(selection == 1 || selection == 2 ? selection : 0);
  Refresh();
}

void CKWE_PrintDlg::OnPrintWhat() {
  const int item = m_printWhatBox.GetCurSel();
  GetSettings()->what_to_print = item == 2 ? KWE_PRINT_ANNOTS
                                           : (item == 1 ? KWE_PRINT_DOCUMENT_AND_ANNOTS
                                                        : KWE_PRINT_DOCUMENT);
  Refresh();
}

void CKWE_PrintDlg::OnAutoRotate() {
  UpdateData(TRUE);
  // A rotation can be picked by hand only while the automatic one is off, as FillBoxes also sets
  // it up.
  m_rotateBox.EnableWindow(!m_autoRotate);
  GetSettings()->auto_rotate = m_autoRotate;
  Refresh();
}

void CKWE_PrintDlg::OnAutoCentre() {
  UpdateData(TRUE);
  GetSettings()->auto_centre = m_autoCentre;
  Refresh();
}

void CKWE_PrintDlg::OnPageBorder() {
  UpdateData(TRUE);
  GetSettings()->page_frame = m_pageBorder;
  Refresh();
}

void CKWE_PrintDlg::OnSpacing() {
  if (!m_spacingBox.GetSafeHwnd()) return;
  // Text that does not read as a spacing, as may happen halfway through typing, causes no redraw.
  if (!KWE_ReadTypedSpacing(Narrow(WindowString(m_spacingBox)), &GetSettings()->spacing)) return;
  Refresh();
}

void CKWE_PrintDlg::OnZoomIn() {
  CKWE_PrintSettings* s = GetSettings();
  if (!(CurrentScale() < s->largest_scale)) return;
  s->scaling = KWE_SCALE_CUSTOM;
  // NextScaleStep takes 1 for the step up and, in OnZoomOut, 2 for the step down.
  s->custom_scale = NextScaleStep(1);
  Refresh();
}

void CKWE_PrintDlg::OnZoomOut() {
  CKWE_PrintSettings* s = GetSettings();
  if (!(CurrentScale() > s->smallest_scale)) return;
  s->scaling = KWE_SCALE_CUSTOM;
  s->custom_scale = NextScaleStep(2);
  Refresh();
}

// The scaling turns custom only when the text is accepted. Refresh then writes the scale back into
// the box in the usual percent format.
void CKWE_PrintDlg::OnEnterInZoomBox() {
  CKWE_PrintSettings* s = GetSettings();
  if (!KWE_ReadTypedScale(Narrow(WindowString(m_zoomBox)), &s->custom_scale)) return;
  s->scaling = KWE_SCALE_CUSTOM;
  Refresh();
}

// Enter would otherwise go to the dialog's default button. In the zoom and page boxes it confirms
// the typed value instead, and returning TRUE stops the key there.
BOOL CKWE_PrintDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    if (pMsg->hwnd == m_zoomBox.GetSafeHwnd()) {
      OnEnterInZoomBox();
      return TRUE;
    }
    if (pMsg->hwnd == m_pageBox.GetSafeHwnd()) {
      OnEnterInPageBox();
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CKWE_PrintDlg::OnDestroy() {
  CDialog::OnDestroy();
  m_running = 0;
}

void CKWE_PrintDlg::OnPaint() {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even when nothing is drawn, as they validate the window; otherwise
  // WM_PAINT would keep coming.
  HDC hdc = ::BeginPaint(m_hWnd, &paint);
  if (m_printersPresent) DrawDimensionLines(hdc);
  ::EndPaint(m_hWnd, &paint);
}

void CKWE_PrintDlg::DrawDimensionLines(HDC hdc) {
  const CKWE_PrintSettings* s = GetSettings();
  CRect preview;
  m_preview.GetWindowRect(&preview);
  ScreenToClient(&preview);
  // The paint device context starts with the system font, so the dialog's own is selected for the
  // numbers and the old one put back before EndPaint.
  HGDIOBJ oldFont = ::SelectObject(hdc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  ::SetBkColor(hdc, ::GetSysColor(COLOR_BTNFACE));
  ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNTEXT));
  const CString width = Wide(KWE_FormatOneDecimal(KWE_DeviceToInches(s->paper_width, s->resolution_x)));
  const CString height =
      Wide(KWE_FormatOneDecimal(KWE_DeviceToInches(s->paper_height, s->resolution_y)));
  const int top = preview.top - kDimensionOffset, left = preview.left - kDimensionOffset;
  DimensionLine(hdc, POINT{preview.left, top}, POINT{preview.right, top});
  DimensionLine(hdc, POINT{left, preview.top}, POINT{left, preview.bottom - 1});
  // The numbers are centred roughly, at 3 pixels for half a character: "8.5" starts 9 pixels left
  // of the middle.
  const int middle_x = (preview.left + preview.right) / 2;
  const int middle_y = (preview.top + preview.bottom) / 2;
  ::TextOutW(hdc, middle_x - 3 * width.GetLength(), preview.top - kTextRise, width,
             width.GetLength());
  ::TextOutW(hdc, left - 3 * height.GetLength(), middle_y - 3, height, height.GetLength());
  ::SelectObject(hdc, oldFont);
}

void CKWE_PrintDlg::OnOK() {
  UpdateData(TRUE);
  CKWE_PrintSettings* s = GetSettings();
  // Without a document the dialog closes with nothing printed. The other early returns leave it
  // open, so that the user can correct the input.
  if (!GetSource() || !GetSource()->GetDocument()) {
    EndDialog(IDOK);
    return;
  }
  // The typed range must be taken in first, as the check looks at the range and not at the boxes.
  RangeFieldsIn();
  if (!m_range.IsValidForPrinting()) {
    KWE_ShowPrintMessage(KWE_IDS_INVALID_RANGE, 0, MB_ICONWARNING);
    return;
  }
  const int copies = m_copiesBox.GetValue();
  // 9 copies go through and 10 are asked about; any answer but Yes returns to the open dialog.
  if (copies > kCopiesAsked) {
    CString question = Text(KWE_IDS_MANY_COPIES);
    question.Replace(L"%ld", Wide(std::to_string(copies)));
    if (::MessageBoxW(m_hWnd, question, L"Pagewright", MB_YESNO | MB_ICONWARNING) != IDYES) return;
  }
  m_copiesChosen = copies;
  s->copies = copies;
  SelectPrinterForApplication();
  // A size of 0 by 0 without SWP_NOSIZE shrinks the dialog out of the way. It ends only after
  // PrintNow, because this object is the layout being printed.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  PrintNow();
  EndDialog(IDOK);
}

// Makes the printer selected here the application's current one, described by a DEVNAMES and a
// DEVMODE block in global memory. Printing does not depend on it: on failure the application keeps
// its old printer and OnOK goes on.
void CKWE_PrintDlg::SelectPrinterForApplication() {
  KWE_PrinterRecord* record = GetPrinterList()->FindPrinter(SelectedPrinter());
  if (!record || !record->info) return;
  DEVMODEW* devmode = record->GetDevMode();
  if (devmode) {
    // Making the device context set the copies in the DEVMODE to one, so the chosen number is
    // written back for the application. OnOK must have stored m_copiesChosen by now.
    devmode->dmCopies = static_cast<short>(m_copiesChosen);
    devmode->dmCollate = m_collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  }
  const WCHAR* driver = record->info->pDriverName ? record->info->pDriverName : L"";
  const WCHAR* device = record->info->pPrinterName ? record->info->pPrinterName : L"";
  const WCHAR* port = record->info->pPortName ? record->info->pPortName : L"";
  const size_t driver_length = ::lstrlenW(driver), device_length = ::lstrlenW(device);
  const size_t port_length = ::lstrlenW(port);
  // The header's four words, then the three names with their terminators.
  const size_t chars = 4 + driver_length + 1 + device_length + 1 + port_length + 1;
  HGLOBAL names = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, chars * sizeof(WCHAR));
  if (names) {
    auto* block = static_cast<DEVNAMES*>(::GlobalLock(names));
    WCHAR* text = reinterpret_cast<WCHAR*>(block);
    // The offsets count characters from the start of the block, and the header's four words take
    // up 4. Names of 8, 6 and 5 characters get the offsets 4, 13 and 20 in a block of 26. The
    // copies below leave out the terminators, which the zeroed memory supplies.
    block->wDriverOffset = 4;
    block->wDeviceOffset = static_cast<WORD>(4 + driver_length + 1);
    block->wOutputOffset = static_cast<WORD>(block->wDeviceOffset + device_length + 1);
    block->wDefault = 0;
    std::memcpy(text + block->wDriverOffset, driver, driver_length * sizeof(WCHAR));
    std::memcpy(text + block->wDeviceOffset, device, device_length * sizeof(WCHAR));
    std::memcpy(text + block->wOutputOffset, port, port_length * sizeof(WCHAR));
    ::GlobalUnlock(names);
  }
  HGLOBAL mode = nullptr;
  if (devmode) {
    // The record's copy holds exactly the DEVMODE's own bytes.
    const size_t size = record->devmode.size();
    mode = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (mode) {
      std::memcpy(::GlobalLock(mode), devmode, size);
      ::GlobalUnlock(mode);
    }
  }
  CWinApp* app = AfxApp();
  // SelectPrinter takes over both handles, so they must not be freed after the call; TRUE has it
  // free the ones held before. If either block or the application is missing, whatever was
  // allocated is freed below.
  if (names && mode && app) {
    app->SelectPrinter(names, mode, TRUE);
    return;
  }
  if (names) ::GlobalFree(names);
  if (mode) ::GlobalFree(mode);
}

void CKWE_PrintDlg::PrintNow() {
  const HDC hdc = m_printerDC ? m_printerDC->GetSafeHdc() : nullptr;
  if (!hdc) return;  // the printer list has said why
  Prepare();
  // The target lives in this stack frame, so the layout's pointer to it is cleared before
  // returning, with or without the progress window.
  CKWE_HdcPrintTarget target(hdc);
  SetPrintTarget(&target);
  if (GetSettings()->show_progress) {
    CKWE_PrintProgressDlg progress(this, nullptr);
    progress.DoModal();
  } else {
    // Without the progress window the whole run takes place inside this call.
    KWE_PrintThreadProc(this);
  }
  SetPrintTarget(nullptr);
}
