/*
 * Builds a real frame window with three docked containers for the docking tests and supplies the
 * helpers they share for mouse messages and rectangles. Build must succeed before the other
 * methods are used, since they work through the frame it creates. Two private messages let a test
 * disturb a drag from inside its message loop: one takes the capture away, the other destroys a
 * window. After a change, Settle brings layout and painting up to date so that rectangles can be
 * measured.
 */
#include "docking_harness.h"

#include "classlib/test_app.h"

BEGIN_MESSAGE_MAP(HarnessFrame, CQZ_MDIFrameWnd)
ON_MESSAGE(kTakeCapture, OnTakeCapture)
ON_MESSAGE(kDestroyBar, OnDestroyBar)
END_MESSAGE_MAP()

LRESULT HarnessFrame::OnTakeCapture(WPARAM, LPARAM) {
  ::SetCapture(m_hWnd);
  ::ReleaseCapture();
  return 0;
}

// Runs when the posted message is dispatched, so the window disappears while a drag is in
// progress. Only the window is destroyed, not the object.
LRESULT HarnessFrame::OnDestroyBar(WPARAM, LPARAM lParam) {
  reinterpret_cast<CWnd*>(lParam)->DestroyWindow();
  return 0;
}

namespace {

const DWORD kContainerStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC;
const DWORD kSides = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;

}  // namespace

DockingHarness::DockingHarness() = default;

DockingHarness::~DockingHarness() {
  // Done in the destructor's body, while the containers and panels are still alive as members. The
  // frame's child windows go with it.
  if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  DropQuitMessage();
}

CDockBar* DockingHarness::Dock(UINT id) const {
  return static_cast<CDockBar*>(frame->GetControlBar(id));
}

bool DockingHarness::Build() {
  frame = new HarnessFrame;
  if (!frame->Create(nullptr, L"Pagewright", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 900, 640))) {
    return false;
  }
  frame->ShowWindow(SW_SHOW);
  frame->SetForegroundWindow();
  frame->EnableDocking(CBRS_ALIGN_ANY);
  if (!bookmarks.CreateSized(L"bookmark bar", frame, 220, 300, 1001, kContainerStyle) ||
      !properties.CreateSized(L"property bar", frame, 220, 300, 1002, kContainerStyle) ||
      !layers.CreateSized(L"windows dock page bar", frame, 200, 300, 1003, kContainerStyle)) {
    return false;
  }
  // The panels start as children of the frame with a token size; AddBar below hands them to their
  // containers.
  outline.Create(WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 10, 10), frame, 2001);
  for (const WCHAR* entry : {L"1 Introduction", L"2 Getting started", L"  2.1 Opening a file",
                             L"  2.2 Saving", L"3 Editing pages"}) {
    outline.AddString(entry);
  }
  grid.Create(CRect(0, 0, 10, 10), frame, 2002);
  grid.SetColumnWidths(100, 110);
  grid.AddEditItem(KWE_PROPERTY_TEXT, "Objects selected", "1", -1, nullptr, 0, nullptr, nullptr, FALSE);
  grid.AddEditItem(KWE_PROPERTY_TEXT, "Objects type", "Text", -1, nullptr, 0, nullptr, nullptr, FALSE);
  grid.AddEditItem(KWE_PROPERTY_TEXT, "Width", "144.00", 1, nullptr, 0, nullptr, nullptr, FALSE);
  grid.AddListItem(KWE_PROPERTY_CHOICE, "Page Rotate", "0]%%[90]%%[180]%%[270", 1, 1, nullptr, 0,
                   nullptr, FALSE);
  grid.AddEditItem(KWE_PROPERTY_TEXT, "Fill color", "0, 0, 0", 1, nullptr, KWE_PROPERTY_BUTTON_EDIT,
                   nullptr, nullptr, FALSE);
  layerList.Create(WS_CHILD | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 10, 10), frame, 2003);
  layerList.AddString(L"Page 1");
  layerList.AddString(L"Page 2");

  bookmarks.AddBar(&outline, L"Bookmark", L"Bookmark", 0, kQZ_TabStyleTop);
  properties.AddBar(&grid, L"Properties", L"Properties", 0, kQZ_TabStyleTop);
  layers.AddBar(&layerList, L"Pages", L"Pages", 0, 1);
  for (CQZ_DockContainer* bar : {&bookmarks, &properties, &layers}) bar->EnableDocking(kSides);

  frame->DockControlBar(&bookmarks, kQZ_DockBarLeft);
  frame->DockControlBar(&layers, kQZ_DockBarRight);
  // The bookmarks need their final place before their rectangle is read for docking the next bar.
  frame->RecalcLayout();
  CRect below = WindowRectOf(bookmarks);
  // Moves the rectangle down by all but one pixel of its height, so the properties are dropped at
  // the lower end of the bookmarks and join the same column beneath them.
  below.OffsetRect(1, below.Height() - 1);
  frame->DockControlBar(&properties, kQZ_DockBarLeft, &below);
  Settle();
  return true;
}

void DockingHarness::Settle() {
  frame->RecalcLayout();
  frame->RecalcLayout();  // the second pass sees the first pass's row
  frame->RedrawWindow(nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The condition is never true, so the pump handles messages until its limit of 50 is reached.
  PumpUntil([] { return false; }, 50);
}

// Takes a screen point and posts it in the target's client coordinates. A release carries no
// button flag, because the button is already up by then.
void PostMouse(const CWnd& target, UINT message, CPoint screen) {
  target.ScreenToClient(&screen);
  ::PostMessageW(target.m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

CRect WindowRectOf(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  return r;
}

// Gives the window's rectangle in the client coordinates of the parent passed in, which need not
// be its direct parent.
CRect RectIn(const CWnd& wnd, const CWnd& parent) {
  CRect r = WindowRectOf(wnd);
  parent.ScreenToClient(&r);
  return r;
}
