/*
 * Lets a property grid edit a row in place, with an edit for text and a list for choices. Both
 * find the grid through their parent window and report their loss of focus to it. Return and
 * Escape set the modified state first, then hide the controls and hand the focus to the grid, so
 * committing and cancelling share one path. Typed text is checked against the row's limits at each
 * change and corrected at once.
 */
#include "editor/shell/widgets/win/ckwe_inplaceedit.h"

#include "classlib/command_ids.h"
#include "editor/shell/widgets/kwe_gridlayout.h"
#include "editor/shell/widgets/kwe_propertylimits.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

IMPLEMENT_DYNAMIC(CKWE_InPlaceEdit, CEdit)
IMPLEMENT_DYNAMIC(CKWE_InPlaceCombo, CComboBox)

namespace {
// The clipboard and undo commands the edit answers.
const UINT kCmdCopy = 57634;
const UINT kCmdCut = 57635;
const UINT kCmdPaste = 57637;
const UINT kCmdUndo = 57643;
}  // namespace

BEGIN_MESSAGE_MAP(CKWE_InPlaceEdit, CEdit)
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_CONTROL_REFLECT(EN_VSCROLL, OnVScrollNotify)
ON_COMMAND(kCmdCopy, OnEditCopy)
ON_COMMAND(kCmdCut, OnEditCut)
ON_COMMAND(kCmdPaste, OnEditPaste)
ON_COMMAND(kCmdUndo, OnEditUndo)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CKWE_InPlaceCombo, CComboBox)
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CString KWE_FromUtf8(const char* text) {
  if (!text || !*text) return CString();
  // A source length of -1 makes the result count the terminator: "ab" gives 3.
  int length = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 0) return CString();
  CString result;
  ::MultiByteToWideChar(CP_UTF8, 0, text, -1, result.GetBuffer(length), length);
  result.ReleaseBuffer();
  return result;
}

CQZ_String8 KWE_ToUtf8(const WCHAR* text) {
  if (!text || !*text) return CQZ_String8();
  int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // A length of 1 is the terminator alone, and 0 is a failure.
  if (length <= 1) return CQZ_String8();
  CQZ_String8 result;
  char* buffer = result.GetBuffer(length);
  if (!buffer) return CQZ_String8();
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, length, nullptr, nullptr);
  // The terminator is not part of the string's length: "é" takes 2 bytes, so the length is 3 and 2
  // are kept.
  result.ReleaseBuffer(length - 1);
  return result;
}

bool KWE_SelectAllOnCtrlA(const MSG* msg, CEdit* edit) {
  // A negative key state means the key is down. Alt must be up, so AltGr, which arrives as
  // Ctrl+Alt, does not select the text.
  if (msg->message != WM_KEYDOWN || msg->wParam != 'A' || ::GetKeyState(VK_CONTROL) >= 0 ||
      ::GetKeyState(VK_MENU) < 0)
    return false;
  edit->SetSel(0, -1);
  return true;
}

CKWE_PropertyGrid* CKWE_InPlaceEdit::Grid() const {
  // Null when the parent is no property grid or has no permanent window object, so each caller
  // tests the result.
  return dynamic_cast<CKWE_PropertyGrid*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

CKWE_PropertyGrid* CKWE_InPlaceCombo::Grid() const {
  return dynamic_cast<CKWE_PropertyGrid*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

void CKWE_InPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  Default();
  if (CKWE_PropertyGrid* grid = Grid()) grid->OnEditorFocusLost(this, SafeHwnd(pNewWnd));
}

BOOL CKWE_InPlaceEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN) {
    CKWE_PropertyGrid* grid = Grid();
    if (pMsg->wParam == VK_RETURN) {
      ShowWindow(SW_HIDE);
      if (grid) {
        grid->HideShownControls();
        if (::GetFocus() == m_hWnd) grid->SetFocus();  // the loss of focus commits
      }
      return TRUE;
    }
    // Handled keys end here with TRUE, whereas Escape below returns FALSE and so continues through
    // the parents' translation and normal dispatch.
    if (KWE_SelectAllOnCtrlA(pMsg, this)) return TRUE;
    if (pMsg->wParam == VK_ESCAPE) {
      SetModify(FALSE);  // the loss of focus commits nothing
      ShowWindow(SW_HIDE);
      if (grid) {
        grid->HideShownControls();
        if (::GetFocus() == m_hWnd) grid->SetFocus();
      }
      return FALSE;
    }
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void CKWE_InPlaceEdit::OnChange() {
  CKWE_PropertyGrid* grid = Grid();
  if (!grid) return;
  // Kept before TakeEditText replaces it, as the text to restore when the new one has the wrong
  // form.
  CString previous = grid->m_strEditText;
  grid->TakeEditText();
  CString typed = grid->m_strEditText;
  if (typed.IsEmpty()) return;
  CQZ_String8 name;
  grid->GetItemNameAt(m_nRow, &name);
  KWE_PropertyLimits limits;
  if (!grid->GetItemLimits(name.c_str(), &limits)) return;
  CQZ_String8 replacement;
  KWE_TypedTextCheck check = KWE_CheckTypedText(KWE_ToUtf8(typed).c_str(), limits, &replacement);
  if (check == KWE_TypedTextCheck::kValid) return;
  CString text = check == KWE_TypedTextCheck::kOutOfRange ? KWE_FromUtf8(replacement.c_str()) : previous;
  // Stored before SetWindowText, because a single-line edit sends EN_CHANGE from within that call
  // and the nested OnChange then starts from the corrected text.
  grid->m_strEditText = text;
  SetWindowText(text);
  SetModify(TRUE);  // a corrected text is still the user's edit
  SetSel(0, -1);
  // Leaves the caret behind the last character, so typing continues at the end.
  SetSel(text.GetLength(), text.GetLength());
}

void CKWE_InPlaceEdit::OnVScrollNotify() {
  CKWE_PropertyGrid* grid = Grid();
  if (!grid) return;
  CRect rect;
  GetWindowRect(&rect);
  grid->ScreenToClient(&rect);
  // Only the bottom moves, so the edit grows downwards from its row.
  rect.bottom += KWE_EditLineHeight(rect.Height(), GetLineCount());
  MoveWindow(&rect);
}

void CKWE_InPlaceCombo::OnKillFocus(CWnd* pNewWnd) {
  Default();
  if (CKWE_PropertyGrid* grid = Grid()) grid->OnEditorFocusLost(this, SafeHwnd(pNewWnd));
}

BOOL CKWE_InPlaceCombo::PreTranslateMessage(MSG* pMsg) {
  // The key may go to a child window of the combo box, so messages for its children count as well.
  if (pMsg->message == WM_KEYDOWN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    CKWE_PropertyGrid* grid = Grid();
    if (pMsg->wParam == VK_ESCAPE) {
      // Set before anything is hidden, because hiding the controls can already move the focus.
      m_bChanged = FALSE;
      if (grid) grid->HideShownControls();
    } else if (pMsg->wParam == VK_RETURN) {
      // Return counts as a choice even when the selection was never changed.
      m_bChanged = TRUE;
      ShowWindow(SW_HIDE);
      if (grid) grid->HideShownControls();
    }
    if ((pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN) && grid &&
        ::GetFocus() == m_hWnd) {
      grid->SetFocus();  // the loss of focus commits
    }
  }
  return CComboBox::PreTranslateMessage(pMsg);
}
