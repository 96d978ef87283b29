// Windows and their objects: the creation hook binds the object before the
// window's first messages; handle maps; subclassing an existing window;
// notifications reflected to the control that sent them.
#include "classlib/cwnd.h"
#include "support/win_gtest.h"
#include "test_app.h"

namespace {

// Records from inside the handlers whether the handle map already leads to this object, since
// after creation it would be too late to tell.
class CreationProbe : public CWnd {
 public:
  explicit CreationProbe(bool fail) : m_fail(fail) {}
  bool boundAtNcCreate = false;
  bool boundAtCreate = false;
  int createCount = 0;
  int sizeCx = -1;
  int postNcDestroyCount = 0;

 protected:
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs) {
    boundAtNcCreate = FromHandlePermanent(m_hWnd) == this;
    return CWnd::OnNcCreate(cs);
  }
  afx_msg int OnCreate(LPCREATESTRUCT) {
    boundAtCreate = FromHandlePermanent(m_hWnd) == this;
    ++createCount;
    // Returning -1 from WM_CREATE makes Windows destroy the new window and the creation call fail.
    return m_fail ? -1 : 0;
  }
  afx_msg void OnSize(UINT, int cx, int) { sizeCx = cx; }
  // Counting instead of deleting lets these objects live on the stack and shows that the final
  // cleanup ran exactly once.
  void PostNcDestroy() override { ++postNcDestroyCount; }
  DECLARE_MESSAGE_MAP()

 private:
  bool m_fail;
};

BEGIN_MESSAGE_MAP(CreationProbe, CWnd)
ON_WM_NCCREATE()
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

TEST(Window, CreationBindsTheObjectBeforeItsFirstMessages) {
  CreationProbe probe(false);
  ASSERT_TRUE(probe.CreateEx(0, nullptr, L"probe", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr));
  EXPECT_TRUE(probe.boundAtNcCreate);
  EXPECT_TRUE(probe.boundAtCreate);
  EXPECT_EQ(probe.createCount, 1);
  probe.MoveWindow(0, 0, 150, 80);
  // A popup without a border has a client area as wide as the window, so the size message carries
  // the full 150.
  EXPECT_EQ(probe.sizeCx, 150);
  // The handle is saved because DestroyWindow clears m_hWnd, and the map lookup below still needs
  // the old value.
  HWND h = probe.m_hWnd;
  EXPECT_TRUE(probe.DestroyWindow());
  EXPECT_EQ(probe.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  EXPECT_EQ(probe.postNcDestroyCount, 1);

  CreationProbe failing(true);  // OnCreate refuses: creation fails and the object is released
  EXPECT_FALSE(failing.CreateEx(0, nullptr, L"no", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(failing.m_hWnd, nullptr);
  EXPECT_EQ(failing.postNcDestroyCount, 1);
}

// Counts one private message and leaves the rest to the control's own processing.
class Subclassed : public CWnd {
 public:
  int privateMessages = 0;

 protected:
  // The doubled result, 42 for 21, shows that the handler's return value reaches the sender.
  afx_msg LRESULT OnPrivate(WPARAM w, LPARAM) {
    ++privateMessages;
    return static_cast<LRESULT>(w * 2);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Subclassed, CWnd)
ON_MESSAGE(WM_APP + 7, OnPrivate)
END_MESSAGE_MAP()

TEST(Window, HandleMapsAndSubclassing) {
  // The control is created with the plain Windows call, so no object is bound to it at first.
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"start", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                AfxInstanceHandle(), nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
  CWnd* temporary = CWnd::FromHandle(edit);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, edit);
  EXPECT_EQ(CWnd::FromHandle(edit), temporary);  // one temporary object per handle
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

  Subclassed control;
  ASSERT_TRUE(control.SubclassWindow(edit));
  EXPECT_FALSE(Subclassed().SubclassWindow(edit));  // a window has one object
  // The permanent object now takes precedence over the temporary one made above for the same
  // handle.
  EXPECT_EQ(CWnd::FromHandle(edit), &control);
  EXPECT_EQ(control.SendMessage(WM_APP + 7, 21), 42);
  control.SetWindowText(L"changed");  // the edit control's own processing still runs
  CString text;
  control.GetWindowText(text);
  EXPECT_EQ(text, L"changed");

  EXPECT_EQ(control.UnsubclassWindow(), edit);
  // With the original window procedure back, the edit control does not know this message and
  // answers 0 instead of 42.
  EXPECT_EQ(::SendMessageW(edit, WM_APP + 7, 21, 0), 0);
  EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);

  CWnd attached;
  ASSERT_TRUE(attached.Attach(edit));
  EXPECT_EQ(CWnd::FromHandlePermanent(edit), &attached);
  // Detach gives up the handle without destroying the window, so the test destroys it itself.
  EXPECT_EQ(attached.Detach(), edit);
  ::DestroyWindow(edit);
  // This deletes the temporary objects, so the pointer taken from FromHandle above must not be
  // used afterwards.
  CWnd::DeleteTempMap();
}

const UINT kButtonId = 77;

class ReflectingButton : public CWnd {
 public:
  int clicks = 0;
  int notifies = 0;
  bool passClicksOn = false;
  // The brush is a member because its handle is returned to the sender and must stay valid after
  // the handler ends.
  CBrush brush{RGB(1, 2, 3)};

 protected:
  afx_msg BOOL OnClicked() {
    ++clicks;
    // TRUE ends the routing at the control; FALSE lets the parent's own map see the click as well.
    return !passClicksOn;
  }
  afx_msg void OnCustom(NMHDR*, LRESULT* result) {
    ++notifies;
    *result = 5;
  }
  // Returning a brush settles the message at the control, and the background mode set here stays
  // in the sender's device context, where the test reads it.
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT) {
    pDC->SetBkMode(TRANSPARENT);
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingButton, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustom)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ButtonParent : public CWnd {
 public:
  int clicks = 0;

 protected:
  afx_msg void OnButton() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ButtonParent, CWnd)
ON_BN_CLICKED(kButtonId, OnButton)
END_MESSAGE_MAP()

TEST(Window, NotificationsAreReflectedToTheSendingControl) {
  ButtonParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  ReflectingButton button;
  ASSERT_TRUE(button.Create(L"BUTTON", L"b", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20),
                            &parent, kButtonId));

  // The test plays the button's part and sends the parent what a real click would: id and code
  // packed in one word, the control's handle in the other. The handle tells which control to
  // reflect to.
  WPARAM clicked = MAKEWPARAM(kButtonId, BN_CLICKED);
  LPARAM from = reinterpret_cast<LPARAM>(button.m_hWnd);
  parent.SendMessage(WM_COMMAND, clicked, from);
  EXPECT_EQ(button.clicks, 1);
  EXPECT_EQ(parent.clicks, 0);  // the control handled it
  button.passClicksOn = true;
  parent.SendMessage(WM_COMMAND, clicked, from);
  EXPECT_EQ(button.clicks, 2);
  EXPECT_EQ(parent.clicks, 1);  // declined: the parent's map runs too

  NMHDR header = {button.m_hWnd, kButtonId, static_cast<UINT>(NM_CUSTOMDRAW)};
  // The 5 stored through the result pointer comes back as the answer to WM_NOTIFY.
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&header)), 5);
  EXPECT_EQ(button.notifies, 1);

  {
    // The scope releases the device context while the button's window still exists.
    CClientDC dc(&button);
    LRESULT brush = parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc.m_hDC), from);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(button.brush));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  }
  // Destroying the parent destroys the button's window too, while both objects are still alive.
  parent.DestroyWindow();
}

}  // namespace
