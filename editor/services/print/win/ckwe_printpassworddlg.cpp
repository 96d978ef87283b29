#include "editor/services/print/win/ckwe_printpassworddlg.h"

#include "pdf/security/cpdf_securityhandler.h"

namespace {

constexpr uint32_t kPasswordTemplate = 18115;
constexpr int kPasswordEdit = 18200;
constexpr int kIconStatic = 18269;

void Wipe(CString* text) {
  const int length = text->GetLength();
  if (length > 0) {
    WCHAR* buffer = text->GetBuffer(length);
    PDF_WipeMemory(buffer, sizeof(WCHAR) * length);
    text->ReleaseBuffer(0);
  }
  text->Empty();
}

}  // namespace

CKWE_PrintPasswordDlg::CKWE_PrintPasswordDlg(CWnd* parent)
    : CKWE_PrintModuleDialog(kPasswordTemplate, parent) {}

CKWE_PrintPasswordDlg::~CKWE_PrintPasswordDlg() { Wipe(&m_password); }

BOOL CKWE_PrintPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template names no icon of ours: the system's key-less warning
  // picture stands for the protected file.
  ::SendDlgItemMessageW(m_hWnd, kIconStatic, STM_SETICON,
                        reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_WARNING)), 0);
  return TRUE;
}

void CKWE_PrintPasswordDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kPasswordEdit, m_password);
}

bool KWE_AskPrintPassword(char* buffer, int capacity) {
  if (!buffer || capacity < 1) return false;
  CKWE_PrintPasswordDlg dialog(nullptr);
  if (dialog.DoModal() != IDOK) return false;
  // A password too long for the buffer is refused by the conversion and
  // passes as empty: the parser then asks again.
  const int written = ::WideCharToMultiByte(CP_UTF8, 0, dialog.m_password.GetString(), -1,
                                            buffer, capacity, nullptr, nullptr);
  if (written <= 0) buffer[0] = 0;
  buffer[capacity - 1] = 0;
  return true;
}
