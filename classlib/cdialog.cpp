/*
 * Runs dialogs along two paths that meet in CreateFromTemplate. DoModal finds a template, disables
 * the owner, creates the window and pumps messages in RunModalLoop until EndDialog sets the flag
 * the loop tests; Create and CreateIndirect make the window and return at once. WM_INITDIALOG
 * reaches DialogProc while the window is still being created, so OnInitDialog may already end the
 * dialog before the creating call returns. A template given as a global handle is locked before
 * creation and unlocked right after it.
 */
#include "classlib/cdialog.h"

#include "classlib/afx_globals.h"
#include "classlib/cframewnd.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnIdOK)
ON_COMMAND(IDCANCEL, OnIdCancel)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// A name that is not found or fails to load gives null, which CreateFromTemplate and DoModal turn
// into failure. Resource memory belongs to the module, so there is nothing to unlock or free.
const DLGTEMPLATE* LockResourceTemplate(const WCHAR* name) {
  HINSTANCE module = AfxResourceHandle();
  HRSRC found = ::FindResourceW(module, name, reinterpret_cast<const WCHAR*>(RT_DIALOG));
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  return loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)),
      m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const WCHAR* pszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(pszTemplateName), m_pParentWnd(pParentWnd) {}

BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = pTemplate;
  m_pParentWnd = pParentWnd;
  return pTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hTemplate, CWnd* pParentWnd) {
  m_hDialogTemplate = hTemplate;
  m_pParentWnd = pParentWnd;
  return hTemplate != nullptr;
}

// Memory templates win over the resource name, the direct pointer first. The lock taken on a
// global handle here is released by CreateFromTemplate, so a caller has to go on to that method.
const DLGTEMPLATE* CDialog::LockTemplate() const {
  if (m_lpDialogTemplate) return m_lpDialogTemplate;
  if (m_hDialogTemplate) return static_cast<const DLGTEMPLATE*>(::GlobalLock(m_hDialogTemplate));
  return m_lpszTemplateName ? LockResourceTemplate(m_lpszTemplateName) : nullptr;
}

// Only a top-level window can own another, so the climb leaves child windows behind, for example
// from a view to its frame. With neither a parent nor a main window the result is null, and
// DoModal then disables nothing.
HWND CDialog::ModalOwner() const {
  CWnd* start = m_pParentWnd ? m_pParentWnd : AfxMainWnd();
  HWND top = CWnd::SafeHwnd(start);
  while (top && (::GetWindowLongW(top, GWL_STYLE) & WS_CHILD)) top = ::GetParent(top);
  // A dialog opened from a dialog is owned by that one.
  return top ? ::GetLastActivePopup(top) : nullptr;
}

BOOL CDialog::CreateFromTemplate(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd) {
  if (!pTemplate) return FALSE;
  // WM_INITDIALOG arrives inside the create call, and DialogProc reaches OnInitDialog only if the
  // handle already maps to this object. The hook therefore has to be in place before the call and
  // gone after it.
  HookWindowCreate();
  HWND created = ::CreateDialogIndirectParamW(AfxResourceHandle(), pTemplate,
                                              CWnd::SafeHwnd(pParentWnd), &CDialog::DialogProc, 0);
  UnhookWindowCreate();
  if (m_hDialogTemplate) ::GlobalUnlock(m_hDialogTemplate);
  return created != nullptr;
}

namespace {

// A dialog window that its template places itself: centred, at an
// absolute place, or a child.
bool PlacesItself(HWND hWnd) {
  const LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
  return (style & (WS_CHILD | WS_VISIBLE | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) != 0;
}

}  // namespace

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  // FALSE leaves every other message to the dialog manager's default handling.
  if (message != WM_INITDIALOG) return FALSE;
  CDialog* dialog = dynamic_cast<CDialog*>(FromHandlePermanent(hWnd));
  if (!dialog) return TRUE;
  try {
    // A dialog that neither its template nor its initialisation placed is
    // centred over its owner, not left at the owner's corner.
    const bool placesItself = PlacesItself(hWnd);
    RECT before{};
    ::GetWindowRect(hWnd, &before);
    const BOOL result = dialog->OnInitDialog();
    RECT after{};
    // OnInitDialog may have destroyed the window, hence IsWindow. Any move or resize there counts
    // as placing it: a window 200 wide that comes back 300 wide is not centred.
    if (!placesItself && ::IsWindow(hWnd) && ::GetWindowRect(hWnd, &after) &&
        ::EqualRect(&before, &after))
      dialog->CenterWindow();
    return result;
  } catch (CException* e) {  // must not cross the dialog manager's frames
    // The dialog survives the exception: it is reported and deleted here, and creation carries on
    // with whatever was initialised so far.
    e->ReportError();
    e->Delete();
    return TRUE;
  }
}

INT_PTR CDialog::DoModal() {
  const DLGTEMPLATE* dialogTemplate = LockTemplate();
  if (!dialogTemplate) return -1;
  HWND owner = ModalOwner();
  // An owner that was already disabled, say by another modal dialog, is left that way at the end.
  bool reenableOwner = owner && ::IsWindowEnabled(owner);
  if (reenableOwner) ::EnableWindow(owner, FALSE);
  // The state is reset before creation because OnInitDialog may call EndDialog. The flag is then
  // already set, the loop is skipped and the dialog is never shown by the code below.
  m_bModal = TRUE;
  m_bEndModal = FALSE;
  m_nModalResult = -1;
  if (CreateFromTemplate(dialogTemplate, FromHandle(owner)) && !m_bEndModal) {
    ShowWindow(SW_SHOWNORMAL);
    RunModalLoop();
  }
  // The owner comes back before the dialog goes, so that it is activated.
  if (reenableOwner) ::EnableWindow(owner, TRUE);
  // The handle is null when creation failed or the window was destroyed during the loop. In both
  // cases the result stays -1 unless EndDialog or a quit message set it.
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
  }
  m_bModal = FALSE;
  return m_nModalResult;
}

// Ends on EndDialog's flag or when the window is gone. The flag is tested between messages, so the
// handler that called EndDialog finishes first.
void CDialog::RunModalLoop() {
  bool idle = true;
  while (!m_bEndModal && m_hWnd) {
    MSG msg;
    if (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // One idle call per burst of messages; then wait for the next one.
      ::SendMessageW(m_hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, 0);
      idle = false;
      continue;
    }
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
      m_nModalResult = IDCANCEL;
      break;
    }
    // Messages for other windows of the thread are still dispatched, but the dialog's key handling
    // does not see them.
    bool ours = msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd);
    if (!(ours && WalkPreTranslateTree(m_hWnd, &msg))) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // A paint alone does not earn another idle call; otherwise idle work that causes repainting
    // could keep the loop busy.
    idle = idle || msg.message != WM_PAINT;
  }
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(const WCHAR* pszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = pszTemplateName;
  // A template named by a string has no number, so m_nIDHelp keeps its earlier value.
  if (IS_INTRESOURCE(pszTemplateName))
    m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(pszTemplateName));
  return CreateIndirect(LockResourceTemplate(pszTemplateName), pParentWnd);
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  if (!pParentWnd) pParentWnd = AfxMainWnd();
  return CreateFromTemplate(pTemplate, pParentWnd);
}

BOOL CDialog::CreateIndirect(HGLOBAL hTemplate, CWnd* pParentWnd) {
  m_hDialogTemplate = hTemplate;
  // Storing the handle first lets CreateFromTemplate balance this lock.
  const DLGTEMPLATE* locked = static_cast<const DLGTEMPLATE*>(::GlobalLock(hTemplate));
  return locked && CreateIndirect(locked, pParentWnd);
}

void CDialog::EndDialog(int nResult) {
  // A modal dialog is only marked here; DoModal hides and destroys it once the loop has stopped.
  if (m_bModal) {
    m_nModalResult = nResult;
    m_bEndModal = TRUE;
    PostMessage(WM_NULL);  // wakes the modal loop if it is waiting
  } else if (m_hWnd) {
    ::EndDialog(m_hWnd, nResult);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // If the data exchange fails, the dialog stays open so the user can correct the input.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // The last argument, 1, says that the other one is a window handle and not a direction.
  if (pWndCtrl)
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!IsKeyMessage(pMsg->message) || !m_hWnd) return FALSE;
  // The dialog manager would take every key, so the frames around a child
  // dialog see them first (their accelerators).
  if (GetStyle() & WS_CHILD) {
    for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame()) {
      if (frame->PreTranslateMessage(pMsg)) return TRUE;
    }
  }
  // IsDialogMessage dispatches what it handles, so TRUE must keep the caller from dispatching the
  // message again.
  return ::IsDialogMessageW(m_hWnd, pMsg);
}
