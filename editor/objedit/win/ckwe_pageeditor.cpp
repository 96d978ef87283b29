/*
 * Keeps one canvas in step with one page of a PDF document: it loads the page, paints it, zooms
 * and scrolls it and runs its undo steps. Page changes end in LoadPage, which fetches the page and
 * then refreshes layout, view, property layer and status bar. Edits to the object list arrive
 * through AddUndo, UndoStep or RedoStep, which make form windows and other views drop objects that
 * went. An open sub-editor takes over painting, zoom or timers according to its kind. Views of a
 * page share its objects and undo stack, so one view must expect another to change them.
 */
#include "editor/objedit/win/ckwe_pageeditor.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "classlib/cdc.h"
#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/kwe_zoomtable.h"
#include "editor/objedit/win/ckwe_finddlg.h"
#include "editor/objedit/win/ckwe_formtool.h"
#include "editor/objedit/win/ckwe_layouteditor.h"
#include "editor/objedit/win/kwe_framehandles.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ckwe_undomanager.h"
#include "editor/shell/frame/win/ckwemfcdoc.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "pdf/page/cpdf_page.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_blend.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/win/cqz_hdcdevice.h"

namespace {

// Permission bits of the page commands: assembling (import) and copying or
// extracting (export).
constexpr uint32_t kPermitAssemble = 0x400;
// Two bits, 0x200 and 0x10: CanExportPages tests for a non-zero result, so either one alone
// permits the export.
constexpr uint32_t kPermitExtract = 0x210;

// A length of -1 makes the call count the terminator too, so 1 means empty text and 0 a failure;
// both give an empty string.
CQZ_String8 Utf8Of(const WCHAR* text) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return CQZ_String8();
  std::string out(size_t(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
  // The buffer ends with the converted terminator; going through c_str() keeps that extra byte out
  // of the result.
  return CQZ_String8(out.c_str());
}

// The way back from Utf8Of, with the same count: one unit is the bare terminator. WCHAR is 16 bits
// wide on Windows, which is what lets the u16string buffer stand in for it.
CString WideOf(const CQZ_String8& text) {
  const char* bytes = text.c_str();
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, bytes, -1, nullptr, 0);
  if (units <= 1) return CString();
  std::u16string out(size_t(units), u'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, bytes, -1, reinterpret_cast<WCHAR*>(&out[0]), units);
  return CString(reinterpret_cast<const WCHAR*>(out.c_str()));
}

// The number a page box holds as it was written (a float keeps seven
// significant digits), so that "%f" shows 595.276 as 595.276000.
double AsWritten(float value) {
  // The float nearest 595.276 is about 595.27600098, which "%f" alone would print as 595.276001.
  // Writing seven digits and reading them back as a double drops that tail.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return std::strtod(text, nullptr);
}

}  // namespace

CKWE_PageEditor::CKWE_PageEditor() { m_nKind = KWE_EDITOR_PAGE; }

// Item windows and the selection go first, while the page is still set. The document pointer is
// then kept in a local and the members cleared, so a call back into this editor during the removal
// finds no document or page.
CKWE_PageEditor::~CKWE_PageEditor() {
  CloseItemWindows();
  m_selection.Clear(false, true);
  CKWE_PDFDocument* document = m_pDocument;
  m_pDocument = nullptr;
  m_pPage = nullptr;
  if (!document) return;
  document->RemoveEditor(this);
  // The last view of a document takes the document with it.
  CKWE_App* app = KWE_GetApp();
  // RemoveEditor has already taken this editor out, so a count of 0 means no other editor is left.
  // The document still stays open when the application reports it as shown.
  if (document->GetEditorCount() == 0 && m_pMgr && app && !app->IsDocumentShown(document))
    m_pMgr->CloseDocument(document);
}

void CKWE_PageEditor::Attach(IKWE_Tool* tool, CKWE_ToolMgr* mgr, CKWE_PageCanvas* canvas,
                             CKWE_PDFDocument* document) {
  m_pTool = tool;
  m_pMgr = mgr;
  m_pCanvas = canvas;
  m_pDocument = document;
  if (HasWindow()) {
    HDC dc = ::GetDC(canvas->m_hWnd);
    m_nDpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    m_nDpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(canvas->m_hWnd, dc);
  }
  m_nPageIndex = 0;
  // This must come before the flag below is set: LoadPage ends in UpdateStatusBar, which
  // overwrites m_bShowComments with the bar's check box, and on attaching the manager's setting is
  // to win.
  LoadPage(false);
  m_bShowComments = mgr && mgr->m_bShowComments;
}

int CKWE_PageEditor::PageCount() const { return m_pDocument ? m_pDocument->GetPageCount() : 0; }

// Also runs without a document: m_pPage is then null, which the painting, undo and property code
// test for. ShowDocument passes false because it has cleared the selection itself.
void CKWE_PageEditor::LoadPage(bool clearSelection) {
  m_pPage = m_pDocument ? m_pDocument->GetPage(m_nPageIndex) : nullptr;
  if (clearSelection) m_selection.Clear(true, true);
  InvalidateCanvas();
  UpdateLayout();
  UpdateView(false, true);
  FillPageLayer();
  UpdateStatusBar();
}

// Does nothing when the property window or its "Page" layer does not exist, so LoadPage can call
// it at any time.
void CKWE_PageEditor::FillPageLayer() {
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(m_pMgr ? m_pMgr->m_pPropertyWnd : nullptr);
  if (!window) return;
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(window->m_layerTab.FindLayer(L"Page"));
  if (!grid) return;
  char text[64];
  auto set = [&](const char* row, const char* format, double value) {
    std::snprintf(text, sizeof text, format, value);
    grid->SetEditItem(1, row, text, -1, nullptr, uint32_t(-1), nullptr, nullptr, FALSE);
  };
  set("Page Count", "%.0f", PageCount());
  set("Page Index", "%.0f", m_nPageIndex + 1);
  CQZ_RectF media, crop;
  // Without a page or a media box the two count rows above are still written, but the layer is not
  // brought to the front. A page without a crop box shows its media box in both groups.
  if (!m_pPage || !m_pPage->GetMediaBoxNumbers(&media)) return;
  if (!m_pPage->GetCropBoxNumbers(&crop)) crop = media;
  // The boxes hold [left bottom right top] as the page writes them.
  const CQZ_RectF* boxes[2] = {&media, &crop};
  const char* names[2][4] = {
      {"Left (Page Size)", "Bottom (Page Size)", "Width (Page Size)", "Height (Page Size)"},
      {"Left (Content Size)", "Bottom (Content Size)", "Width (Content Size)",
       "Height (Content Size)"}};
  for (int i = 0; i < 2; ++i) {
    // Width and height are differences of the edges, cleaned like the edges themselves: left 10.5
    // and right 605.776 give a width of 595.276000.
    const CQZ_RectF& box = *boxes[i];
    set(names[i][0], "%f", AsWritten(box.left));
    set(names[i][1], "%f", AsWritten(box.bottom));
    set(names[i][2], "%f", AsWritten(box.right - box.left));
    set(names[i][3], "%f", AsWritten(box.top - box.bottom));
  }
  grid->SetListItem(2, "Page Rotate", "0]%%[90]%%[180]%%[270", GetPageRotation(), -1, nullptr,
                    uint32_t(-1), nullptr, FALSE);
  window->m_layerTab.SelectLayer(L"Page");
  grid->Invalidate(TRUE);
}

// Works both ways: it sends page and zoom to the bar and takes the bar's comment check box back
// into m_bShowComments. Without a bar the flag keeps its value.
void CKWE_PageEditor::UpdateStatusBar() {
  CKWE_StatusBar* bar = KWE_GetStatusBar();
  if (!bar) return;
  bar->SetPageInfo(m_nPageIndex, PageCount(), m_nZoomIndex, -1);
  m_bShowComments = bar->IsShowCommentsChecked() != FALSE;
}

void CKWE_PageEditor::GoToFirstPage() { GoToPage(1); }
// In a document without pages this asks for page 0, which GoToPage refuses.
void CKWE_PageEditor::GoToLastPage() { GoToPage(PageCount()); }
// The index counts from 0 and GoToPage from 1, so index + 1 is the current page and index + 2 the
// next. From index 3 (page 4) this goes to page 5; on the last page it loads the same page again,
// which clears the selection.
void CKWE_PageEditor::GoToNextPage() { GoToPage(m_nPageIndex + (CanGoToNextPage() ? 2 : 1)); }
void CKWE_PageEditor::GoToPreviousPage() {
  // Index + 0 is the page before in 1-based numbers: index 3 (page 4) gives page 3. On the first
  // page the current one is loaded again.
  GoToPage(m_nPageIndex + (CanGoToPreviousPage() ? 0 : 1));
}

void CKWE_PageEditor::GoToPage(int pageNumber) {
  // -1 stands for asking the user. A cancelled dialog answers 0, which the range test below turns
  // away before an open edit is touched.
  if (pageNumber == -1) pageNumber = AskPageNumber();
  if (pageNumber < 1 || pageNumber > PageCount()) return;
  // The object the path, clip, shading or text editor holds is the page's:
  // its edit ends before the page is left. When it is not left, the status
  // bar shows this page again.
  if (m_pSubEditor && m_pSubEditor->m_nKind != KWE_TOOL_LAYOUT && !CloseSubEditor()) {
    UpdateStatusBar();
    return;
  }
  m_nPageIndex = pageNumber - 1;
  LoadPage(true);
}

int CKWE_PageEditor::CanImportPages() const {
  return m_pDocument && (m_pDocument->GetPermissions() & kPermitAssemble) ? 1 : 0;
}

int CKWE_PageEditor::CanExportPages() const {
  return m_pDocument && (m_pDocument->GetPermissions() & kPermitExtract) ? 1 : 0;
}

// Zoom.
void CKWE_PageEditor::ApplyZoom(int index) {
  // The offsets are read before UpdateLayout changes the layout. With nothing selected they are
  // put back as they were, not scaled to the new zoom; with a selection the view centres on that
  // instead.
  const int oldX = ScrollPos(SB_HORZ), oldY = ScrollPos(SB_VERT);
  m_nZoomIndex = index;
  m_nZoomPercent = KWE_ZoomStepPercent(index);
  UpdateLayout();
  if (m_selection.GetCount())
    ScrollToSelection();
  else if (HasWindow())
    m_pCanvas->ScrollToPosition(oldX, oldY);
  InvalidateCanvas();
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->SetZoom(m_nZoomIndex, -1);
}

void CKWE_PageEditor::ZoomIn() {
  // The layout editor keeps a zoom of its own; the other kinds of sub-editor go with the zoom of
  // the page.
  if (m_pSubEditor && m_pSubEditor->m_nKind == KWE_TOOL_LAYOUT) return m_pSubEditor->ZoomIn();
  if (!KWE_CanZoomInIndex(m_nZoomIndex)) return;
  // The percent goes along with the index because SetZoomPercent and SetTemporaryZoom can leave a
  // percent that is not the one of the index's step.
  ApplyZoom(KWE_ZoomInIndex(m_nZoomIndex, m_nZoomPercent));
}

void CKWE_PageEditor::ZoomOut() {
  if (m_pSubEditor && m_pSubEditor->m_nKind == KWE_TOOL_LAYOUT) return m_pSubEditor->ZoomOut();
  if (!KWE_CanZoomOutIndex(m_nZoomIndex)) return;
  ApplyZoom(KWE_ZoomOutIndex(m_nZoomIndex, m_nZoomPercent));
}

int CKWE_PageEditor::CanZoomIn() {
  // Whichever sub-editor is open answers here, not just the layout editor that ZoomIn hands over
  // to.
  return m_pSubEditor ? m_pSubEditor->CanZoomIn() : KWE_CanZoomInIndex(m_nZoomIndex);
}

int CKWE_PageEditor::CanZoomOut() {
  return m_pSubEditor ? m_pSubEditor->CanZoomOut() : KWE_CanZoomOutIndex(m_nZoomIndex);
}

// The lower limit is written as a negated >= so that a NaN is refused as well.
void CKWE_PageEditor::SetZoomPercent(float percent) {
  if (auto* layout = dynamic_cast<CKWE_LayoutEditor*>(m_pSubEditor))
    return layout->SetZoomPercent(percent);
  // Sizes past the last step would make page images beyond any screen.
  if (!(percent >= 1.0f) || percent > 100000.0f) return;
  // The fraction is cut off before the step is looked up: 66.7 is shown and matched as 66.
  m_nZoomPercent = static_cast<int>(percent);
  const int index = KWE_FindZoomIndex(m_nZoomPercent);
  // When no step has this percent the index stays on the former step, as the place from which the
  // next zoom in or out goes on, and the bar gets the percent itself instead of -1.
  if (index >= 0) m_nZoomIndex = index;
  UpdateLayout();
  InvalidateCanvas();
  ScrollToSelection();
  if (CKWE_StatusBar* bar = KWE_GetStatusBar())
    bar->SetZoom(m_nZoomIndex, index >= 0 ? -1.0 : double(m_nZoomPercent));
}

void CKWE_PageEditor::SetTemporaryZoom(int percent) {
  // 0 means that nothing is saved yet, so a second temporary zoom does not replace the index saved
  // by the first. m_nZoomIndex itself is left alone; only the percent changes.
  if (m_nSavedZoomIndex == 0) m_nSavedZoomIndex = m_nZoomIndex;
  m_nZoomPercent = percent;
  UpdateLayout();
  InvalidateCanvas();
  ScrollToSelection();
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->SetZoom(m_nZoomIndex, percent);
}

void CKWE_PageEditor::ScrollToSelection() {
  // A sub-editor that brings its own edit into view answers true; otherwise the selection of the
  // page editor decides.
  if (m_pSubEditor && m_pSubEditor->ScrollToEdit()) return;
  if (!m_selection.GetCount() || !HasWindow()) return;
  CenterClientRect(PageRectToClientRect(m_selection.GetBounds()));
}

bool CKWE_PageEditor::ScrollIntoView(const CQZ_RectF& pageRect) {
  if (!HasWindow()) return false;
  const CQZ_RectI s = PageRectToClientRect(pageRect);
  RECT c{};
  ::GetClientRect(m_pCanvas->m_hWnd, &c);
  // A rectangle wholly inside the client area, edges included, leaves the view where it is, so
  // moving between visible places causes no jump.
  if (s.left >= c.left && s.right <= c.right && s.top >= c.top && s.bottom <= c.bottom)
    return false;
  const int oldX = m_pCanvas->GetScrollPos(SB_HORZ);
  const int oldY = m_pCanvas->GetScrollPos(SB_VERT);
  CenterClientRect(s);
  // The answer comes from the offsets before and after, so a scroll request that has no effect
  // counts as not moved.
  return m_pCanvas->GetScrollPos(SB_HORZ) != oldX || m_pCanvas->GetScrollPos(SB_VERT) != oldY;
}

// Scrolls so that a rectangle in client pixels stands in the middle of the
// canvas, or at its top left when larger than it. Client pixels lie at the
// current scroll offset from the scroll origin.
void CKWE_PageEditor::CenterClientRect(const CQZ_RectI& s) {
  RECT c{};
  ::GetClientRect(m_pCanvas->m_hWnd, &c);
  // Works out one scroll offset. With a client size of 800, a start of 500 and a size of 100 give
  // 500 - 350 = 150, which centres the rectangle; a start of 100 would give -250 and is held at 0.
  // A size of 900 does not fit, so the offset is 480, leaving 20 pixels before the rectangle.
  auto axis = [](int start, int size, int client) {
    if (size >= client) return start - 20;
    const int at = start - (client - size) / 2;
    return at < 0 ? 0 : at;
  };
  const int x = ScrollPos(SB_HORZ) + s.left;
  const int y = ScrollPos(SB_VERT) + s.top;
  m_pCanvas->ScrollToPosition(axis(x, s.right - s.left, c.right - c.left),
                              axis(y, s.bottom - s.top, c.bottom - c.top));
}

// Painting.
void CKWE_PageEditor::OnPaint(CDC* dc) {
  // The layout, shading, path and clip editors paint the whole canvas
  // while open.
  if (m_pSubEditor && (m_pSubEditor->m_nKind == KWE_TOOL_LAYOUT ||
                       m_pSubEditor->m_nKind == KWE_TOOL_SHADING ||
                       m_pSubEditor->m_nKind == KWE_TOOL_PATH || m_pSubEditor->m_nKind == KWE_TOOL_CLIP))
    return m_pSubEditor->OnPaint(dc);
  // The page comes first because the highlight and the remaining sub-editors draw over it.
  DrawPage(dc->m_hDC);
  KWE_HighlightRects(m_pMgr, m_pCanvas, dc->m_hDC);  // the find bar's match survives repaints
  if (m_pSubEditor) m_pSubEditor->OnPaint(dc);
}

void CKWE_PageEditor::DrawPage(HDC dc) {
  if (!m_pPage) return;
  // Has to come before the scroll offsets of m_view are used for the page's place below.
  SyncScroll();
  // An origin of 20 scrolled by 150 puts the page's left edge at -130, outside the canvas. The
  // rectangle keeps the full page size, since that size sets the scale of the rendering;
  // DrawPageImage cuts it to the part to paint.
  const int left = int(m_layout.originX - m_view.ScrollX());
  const int top = int(m_layout.originY - m_view.ScrollY());
  const CQZ_RectI page{left, top, left + int(m_layout.extentX), top + int(m_layout.extentY)};
  CQZ_HdcDevice screen(dc);
  if (!DrawPageImage(&screen, page)) {
    // The fallback when no bitmap could be made or shown: page and annotations go straight to the
    // device context, at the same place and size.
    const int width = page.right - page.left, height = page.bottom - page.top;
    m_pPage->Render(&screen, left, top, width, height, 0);
    if (m_bShowComments) m_pPage->RenderAnnots(&screen, left, top, width, height, 0, 0, nullptr);
  }
  if (m_selection.GetCount() == 1 && !m_pSubEditor) {
    m_selection.RecalcBounds();
    KWE_DrawFrameHandles(dc, m_selection.Frame());
  }
}

bool CKWE_PageEditor::DrawPageImage(CQZ_OutputDevice* screen, const CQZ_RectI& page) {
  // Limits the bitmap to the clip box, so a small repaint at a high zoom needs a small bitmap, not
  // one of the whole page.
  CQZ_RectI area = page;
  area.Intersect(screen->GetClipBox());
  const int width = area.right - area.left, height = area.bottom - area.top;
  // Nothing of the page is to be painted. This counts as success, as false would make DrawPage
  // render it directly for nothing.
  if (width <= 0 || height <= 0) return true;
  CQZ_Bitmap image;
  if (!image.Create(width, height, QZ_FMT_RGB)) return false;
  // Under the page lies the paper the background drew, and the grid when
  // it is shown.
  if (!m_pCanvas->IsGridShown() || !screen->GetBitmap(&image, area.left, area.top)) {
    // Reached without a grid, or when the screen's pixels could not be read. The grid is tested
    // first, so the screen is not read when a plain fill will do.
    const COLORREF paper = ::GetSysColor(COLOR_WINDOW);
    image.Clear(QZ_ARGB(255, GetRValue(paper), GetGValue(paper), GetBValue(paper)));
  }
  CQZ_BitmapDevice device;
  if (!device.Attach(&image)) return false;
  // The page's corner as seen from the bitmap: a page starting at 20 with the area starting at 100
  // gives -80. Width and height stay those of the whole page, and what falls outside the bitmap is
  // lost.
  const int left = page.left - area.left, top = page.top - area.top;
  const int page_width = page.right - page.left, page_height = page.bottom - page.top;
  m_pPage->Render(&device, left, top, page_width, page_height, 0);
  if (m_bShowComments)
    m_pPage->RenderAnnots(&device, left, top, page_width, page_height, 0, 0, nullptr);
  // A failed transfer also gives false, and DrawPage then draws directly.
  return screen->SetBitmap(&image, area.left, area.top, QZ_BLEND_NORMAL) != 0;
}

// An open sub-editor gets the timer ticks whatever their id. Otherwise the ants are drawn outside
// a paint message, hence the borrowed device context, and they pause while the left button is
// down: GetKeyState is negative for a pressed key.
void CKWE_PageEditor::OnTimer(UINT_PTR id) {
  if (m_pSubEditor) return m_pSubEditor->OnTimer(id);
  if (id != KWE_CANVAS_TIMER_SELECTION || !HasWindow() || ::GetKeyState(VK_LBUTTON) < 0) return;
  HDC dc = ::GetDC(m_pCanvas->m_hWnd);
  DrawAnts(dc);
  ::ReleaseDC(m_pCanvas->m_hWnd, dc);
}

// Switches the annotations, not the page. The value is reduced to true or false before the
// comparison, so an unchanged state causes no repaint.
void CKWE_PageEditor::SetRenderPage(BOOL show) {
  if (auto* layout = dynamic_cast<CKWE_LayoutEditor*>(m_pSubEditor))
    return layout->SetRenderAnnots(show);
  if ((show != FALSE) == m_bShowComments) return;
  m_bShowComments = show != FALSE;
  InvalidateCanvas();
}

// Undo and the list.
int CKWE_PageEditor::CanUndo() {
  // An open sub-editor answers for its own steps in place of the page's stack.
  if (m_pSubEditor) return m_pSubEditor->CanUndo();
  return m_pPage && m_pPage->GetUndoManager()->CanUndo();
}

int CKWE_PageEditor::CanRedo() {
  if (m_pSubEditor) return m_pSubEditor->CanRedo();
  return m_pPage && m_pPage->GetUndoManager()->CanRedo();
}

CPDF_PageObjectHolder* CKWE_PageEditor::GetObjectHolder() {
  return m_pPage ? m_pPage->GetPDFPage() : nullptr;
}

// Document and count are read afresh on each pass, so an action that shortens the list cannot push
// the index past its end. Editors of another class fail the cast and are passed over.
template <class Action>
void CKWE_PageEditor::ForEachOtherView(Action action) {
  for (int i = 0; m_pDocument && i < m_pDocument->GetEditorCount(); ++i) {
    auto* other = dynamic_cast<CKWE_PageEditor*>(m_pDocument->GetEditorAt(i));
    if (other && other != this) action(other);
  }
}

// Being on the same page means holding the same CKWE_Page pointer, so this depends on the document
// giving its views one shared object per page.
template <class Action>
void CKWE_PageEditor::ForEachOtherViewOfPage(Action action) {
  ForEachOtherView([&](CKWE_PageEditor* other) {
    if (other->m_pPage == m_pPage) action(other);
  });
}

// An object another view edits in place shows its editing state there (a
// path without fill or stroke): the copies take it as a save writes it.
void CKWE_PageEditor::CollectSelection(std::vector<int>* positions,
                                       std::vector<CPDF_PageObject*>* copies) {
  ForEachOtherViewOfPage([](CKWE_PageEditor* other) { other->SuspendEditing(); });
  // The other views are suspended at this point. A return added between the two loops would leave
  // their edits suspended.
  CKWE_ObjectEditor::CollectSelection(positions, copies);
  ForEachOtherViewOfPage([](CKWE_PageEditor* other) { other->ResumeEditing(); });
}

// Reaches the document's other views whatever page they show, unlike the calls that go through
// ForEachOtherViewOfPage.
void CKWE_PageEditor::PropagatePageRect(const CQZ_RectF& box, bool erase) {
  ForEachOtherView(
      [&](CKWE_PageEditor* other) { other->Selection().InvalidatePageRect(box, erase, false); });
}

void CKWE_PageEditor::PropagateBounds(bool erase) {
  ForEachOtherView(
      [&](CKWE_PageEditor* other) { other->Selection().InvalidateBounds(erase, false); });
}

// Takes over the record: it goes to the page's stack or, without a page, is deleted here. The
// caller must not use it afterwards.
void CKWE_PageEditor::AddUndo(CKWE_ObjectUndo* record) {
  if (!m_pPage) {
    delete record;
    return;
  }
  const uint32_t limit = m_pMgr ? uint32_t(m_pMgr->m_nUndoLimit) : KWE_DEFAULT_UNDO_LIMIT;
  m_pPage->AddObjectUndo(limit, record);
  PageObjectsChanged();
}

// RunStep uses m_pPage unchecked, so the test here and the one in RedoStep are what keep it from a
// null page. The form windows and other views are told last, once the object list has its new
// state.
void CKWE_PageEditor::UndoStep() {
  if (!m_pPage || !m_pPage->GetUndoManager()->CanUndo()) return;
  RunStep(true);
  if (m_pDocument) m_pDocument->NoteUndo();
  PageObjectsChanged();
}

void CKWE_PageEditor::RedoStep() {
  if (!m_pPage || !m_pPage->GetUndoManager()->CanRedo()) return;
  RunStep(false);
  if (m_pDocument) m_pDocument->NoteRedo();
  PageObjectsChanged();
}

// The page's stack is shared by every view of the page, and the view that
// recorded a step may have closed since: the step restores its objects
// into the selection of the view that runs it. A form object whose state
// it copies back gets a new copy of its form, which its form window,
// holding the old one's objects, cannot follow: that window closes.
void CKWE_PageEditor::RunStep(bool undo) {
  CKWE_UndoManager* stack = m_pPage->GetUndoManager();
  std::vector<CKWE_ObjectUndo*> records;
  // The whole stack is prepared, not just the step about to run, so whichever records run restore
  // into this view's selection. The pointers are used again after the step, so the stack must keep
  // the records alive through Undo and Redo.
  for (int i = 0; i < stack->GetCount(); ++i) {
    if (auto* record = dynamic_cast<CKWE_ObjectUndo*>(stack->GetAt(i))) {
      record->PrepareStep(&m_selection);
      records.push_back(record);
    }
  }
  if (undo)
    stack->Undo();
  else
    stack->Redo();
  CKWE_FormTool* forms = KWE_GetFormTool(m_pMgr);
  if (!forms) return;
  for (const CKWE_ObjectUndo* record : records) forms->CloseFormsOf(record->RestoredObjects());
}

// The form windows whose form left the page close, and the other views of
// the page let go of the objects that went.
void CKWE_PageEditor::PageObjectsChanged() {
  if (CKWE_FormTool* forms = KWE_GetFormTool(m_pMgr)) forms->CheckForms(m_pPage);
  ForEachOtherViewOfPage([](CKWE_PageEditor* other) { other->FollowListChange(); });
}

// The edited object is compared by address only: it may have been freed.
bool CKWE_PageEditor::IsEditedObjectGone() {
  // Without a sub-editor or an edited object the answer is false; an edited object on a view that
  // has no page counts as gone.
  const CPDF_PageObject* edited = m_pSubEditor ? m_pSubEditor->EditedObject() : nullptr;
  CPDF_PageObjectHolder* holder = edited ? GetObjectHolder() : nullptr;
  return edited && (!holder || !holder->GetObjectList().Find(edited));
}

// The sub-editor ends as leaving its tool ends it; where this view's tool
// is not the one in force, the editor goes alone.
void CKWE_PageEditor::FollowListChange() {
  // Asked once and kept, before the sub-editor forgets its object. The forgetting comes before the
  // selection follows and the editor closes, so that neither meets a pointer to a freed object.
  const bool editedGone = IsEditedObjectGone();
  if (editedGone) m_pSubEditor->ForgetEditedObject();
  m_selection.FollowListChange();
  if (!editedGone) return;
  CloseSubEditor();
  if (m_pSubEditor) EndSubEditor();
}

// The document's view of the editor.
void CKWE_PageEditor::InvalidateCanvas() {
  if (HasWindow()) m_pCanvas->Invalidate(TRUE);
}

// Goes from the canvas to its parent view and on to that view's document. A canvas without a
// window, or under another kind of parent, gives null, which the methods below turn into no
// action, false or an empty title.
CKWEMFCDoc* CKWE_PageEditor::ViewDocument() {
  if (!HasWindow()) return nullptr;
  auto* view = dynamic_cast<CKWEMFCView*>(m_pCanvas->GetParent());
  return view ? dynamic_cast<CKWEMFCDoc*>(view->GetDocument()) : nullptr;
}

bool CKWE_PageEditor::HasViewDocument() { return ViewDocument() != nullptr; }

void CKWE_PageEditor::BindViewDocument(CKWE_PDFDocument* document) {
  if (CKWEMFCDoc* doc = ViewDocument()) doc->m_pPDFDocument = document;
}

bool CKWE_PageEditor::IsViewModified() {
  CKWEMFCDoc* doc = ViewDocument();
  return doc && doc->IsModified();
}

void CKWE_PageEditor::SetViewModified(bool modified) {
  if (CKWEMFCDoc* doc = ViewDocument()) doc->SetModifiedFlag(modified);
}

CQZ_String8 CKWE_PageEditor::GetViewTitle() {
  CKWEMFCDoc* doc = ViewDocument();
  return doc ? Utf8Of(doc->GetTitle().GetString()) : CQZ_String8();
}

void CKWE_PageEditor::SetViewTitle(const CQZ_String8& title) {
  if (CKWEMFCDoc* doc = ViewDocument()) doc->SetTitle(WideOf(title));
}

void CKWE_PageEditor::ShowDocument(CKWE_PDFDocument* document) {
  // The selection refers to objects of the old document's page, so it is cleared before the
  // document is exchanged.
  m_selection.Clear(true, true);
  m_pDocument = document;
  m_nPageIndex = 0;
  LoadPage(false);
}

// Page layout.
void CKWE_PageEditor::OnContextMenu(CWnd* wnd, CPoint point) {
  // The layout editor has a menu of its own.
  if (m_pSubEditor && m_pSubEditor->m_nKind == KWE_TOOL_LAYOUT) {
    m_pSubEditor->OnContextMenu(wnd, point);
    return;
  }
  CKWE_ObjectEditor::OnContextMenu(wnd, point);
}

// Answers 1 when the layout editor may open. The refusals come first and the selection is dropped
// last, so a refused request leaves it as it was.
int CKWE_PageEditor::PrepareLayoutMode() {
  HWND owner = HasWindow() ? m_pCanvas->m_hWnd : nullptr;
  if (IsAnyObjectEditedElsewhere()) {
    ::MessageBoxW(owner,
                  L"Please close other editing windows of this document before modifying the page "
                  L"layout.",
                  L"Pagewright", MB_ICONINFORMATION);
    return 0;
  }
  if (!m_pDocument || !m_pPage) return 0;
  if (!(m_pDocument->GetPermissions() & kPermitAssemble)) {
    ::MessageBoxW(owner,
                  L"מסמך זה מוגן. בעל זכויות היוצרים של מסמך זה אוסר ביצוע שינויים במסמך. לא תוכל "
                  L"לשמור שינויים.",
                  L"Pagewright", MB_ICONINFORMATION);
    return 0;
  }
  m_selection.Clear(false, true);
  return 1;
}

void CKWE_PageEditor::OnLayoutCommand(UINT id) {
  if (!m_pSubEditor || m_pSubEditor->m_nKind != KWE_TOOL_LAYOUT) return;
  // The two exit commands may end the sub-editor, so each case returns straight after its call and
  // nothing here touches it again.
  CKWE_SubEditor* layout = m_pSubEditor;
  switch (id) {
    case ID_LAYOUT_PAGE_SIZE: return layout->LayoutPageSize();
    case ID_LAYOUT_CLIP_CONTENT: return layout->LayoutClipContent();
    case ID_LAYOUT_FREE_ROTATE: return layout->LayoutFreeRotate();
    case ID_LAYOUT_RESET: return layout->LayoutReset();
    case ID_LAYOUT_ROTATE_90: return layout->LayoutRotate90();
    case ID_LAYOUT_ROTATE_MINUS_90: return layout->LayoutRotateMinus90();
    case ID_LAYOUT_ROTATE_180: return layout->LayoutRotate180();
    case ID_LAYOUT_SAVE_EXIT: return layout->LayoutSaveAndExit();
    case ID_LAYOUT_EXIT: return layout->LayoutExitWithoutSaving();
    default: return;
  }
}

// The layout commands are greyed out without a layout editor, matching OnLayoutCommand, which
// ignores them then.
void CKWE_PageEditor::OnUpdateLayoutCommand(CCmdUI* pCmdUI) {
  if (auto* layout = dynamic_cast<CKWE_LayoutEditor*>(m_pSubEditor)) {
    layout->OnUpdateCommand(pCmdUI);
  } else {
    pCmdUI->Enable(FALSE);
  }
}
