#include "editor/shell/widgets/win/ckwe_numericedit.h"

#include <climits>

#include "editor/shell/widgets/win/ckwe_inplaceedit.h"

IMPLEMENT_DYNAMIC(CKWE_NumericEdit, CEdit)

BEGIN_MESSAGE_MAP(CKWE_NumericEdit, CEdit)
ON_WM_VSCROLL()
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

namespace {

// The change code sent to the parent with the control's id.
const WORD kChangeCode = 0x300;
// Longest first line read back.
const int kMaxLine = 259;

// The value of an optional sign and the leading digits; false for a line
// without them. Values beyond 32 bits saturate.
bool LeadingValue(const WCHAR* text, int32_t* value) {
  bool negative = *text == L'-';
  if (*text == L'-' || *text == L'+') ++text;
  if (*text < L'0' || *text > L'9') return false;
  long long result = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    result = result * 10 + (*text - L'0');
    if (result > INT_MAX) result = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) result = -result;
  *value = static_cast<int32_t>(result < INT_MIN ? INT_MIN : (result > INT_MAX ? INT_MAX : result));
  return true;
}

}  // namespace

void CKWE_NumericEdit::SetRange(int32_t nMin, int32_t nMax, int32_t nValue, UINT nMessage) {
  if (nValue < nMin || nValue > nMax) nValue = nMin;
  m_nMin = nMin;
  m_nMax = nMax;
  m_nMessage = nMessage;
  SetValue(nValue);
}

void CKWE_NumericEdit::SetValue(int32_t nValue) {
  m_bUpdating = TRUE;
  m_nValue = nValue;
  if (m_hWnd) {
    SetSel(0, -1);
    CString number;
    number.Format(L"%d", static_cast<int>(nValue));
    SetWindowText(number + L"\r\n\r\n");
    if (LineLength(0) > 0) {
      SetSel(0, LineLength(0));
      ReplaceSel(number);
    }
  }
  m_bUpdating = FALSE;
}

void CKWE_NumericEdit::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
  if (nSBCode == SB_LINEUP) {
    if (m_nValue < m_nMax) ++m_nValue;
  } else if (nSBCode == SB_LINEDOWN) {
    if (m_nValue > m_nMin) --m_nValue;
  } else {
    return;
  }
  SetValue(m_nValue);
}

// The typed value is taken before the parent hears of the change, so that
// the parent reads the number just typed (rewriting the same text tells
// the parent nothing more).
void CKWE_NumericEdit::OnChange() {
  if (!m_bUpdating) TakeTypedValue();
  if (m_nMessage) {
    ::SendMessageW(::GetParent(m_hWnd), m_nMessage,
                   MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), kChangeCode),
                   reinterpret_cast<LPARAM>(m_hWnd));
  }
}

void CKWE_NumericEdit::TakeTypedValue() {
  WCHAR line[kMaxLine + 1] = {};
  *reinterpret_cast<WORD*>(line) = kMaxLine;
  LRESULT length = SendMessage(EM_GETLINE, static_cast<WPARAM>(GetFirstVisibleLine()),
                               reinterpret_cast<LPARAM>(line));
  line[length >= 0 && length <= kMaxLine ? length : 0] = 0;
  if (!line[0]) return;
  int32_t typed = 0;
  if (LeadingValue(line, &typed) && typed >= m_nMin && typed <= m_nMax) m_nValue = typed;
  SetValue(m_nValue);
}

BOOL CKWE_NumericEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == m_hWnd && KWE_SelectAllOnCtrlA(pMsg, this)) return TRUE;
  if (pMsg->hwnd == m_hWnd && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)) {
    switch (pMsg->wParam) {
      case VK_UP:
      case VK_DOWN:
      case VK_HOME:
      case VK_END:
      case VK_PRIOR:
      case VK_NEXT:
        return TRUE;
      case VK_RIGHT: {
        int start = 0, end = 0;
        GetSel(start, end);
        if (end >= LineIndex(0) + LineLength(0)) return TRUE;
        break;
      }
      default:
        break;
    }
  }
  return CEdit::PreTranslateMessage(pMsg);
}
