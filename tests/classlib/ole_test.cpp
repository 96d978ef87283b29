// A data object tells which formats it offers: the clipboard's, holding text.
#include <cstring>

#include "classlib/coledataobject.h"
#include "classlib/cwnd.h"
#include "support/win_gtest.h"

namespace {

TEST(OleDataObject, OffersWhatTheClipboardHolds) {
  // The clipboard's data object comes through OLE, which has to be initialized on this thread
  // first.
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"clip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  const WCHAR text[] = L"dropped";
  // SetClipboardData needs movable memory and hands the block to the system, so the test does not
  // free it. The size covers the terminating zero: 8 characters, 16 bytes.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
  std::memcpy(::GlobalLock(memory), text, sizeof(text));
  ::GlobalUnlock(memory);
  ASSERT_TRUE(::OpenClipboard(owner.m_hWnd));
  ::EmptyClipboard();
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
  {
    // The inner scope ends the data object, and with it any hold on the clipboard's data, before
    // OleUninitialize runs.
    COleDataObject data;
    EXPECT_FALSE(data.IsDataAvailable(CF_UNICODETEXT));  // nothing attached
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(data.IsDataAvailable(CF_HDROP));
    HGLOBAL copy = data.GetGlobalData(CF_UNICODETEXT);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CString(static_cast<const WCHAR*>(::GlobalLock(copy))), CString(text));
    ::GlobalUnlock(copy);
    ::GlobalFree(copy);
  }
  owner.DestroyWindow();
  ::OleUninitialize();
}

}  // namespace
