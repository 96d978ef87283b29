// The New Image dialog: the size of a new blank image in one of five units
// at a resolution, a colour mode and the compress choice. The sizes and
// their texts are decided by KWE_NewImageForm.
#pragma once

#include <string>

#include "classlib/cdialog.h"
#include "editor/image/kwe_newimage.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"

class CKWE_NewImageDlg : public CDialog {
 public:
  explicit CKWE_NewImageDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  int m_nHeightUnitChanging = 0;
  int m_nWidthUnitChanging = 0;
  int m_nAccepted = 0;
  int m_nGrayBackground = 0;
  int m_nCompress = 0;
  KWE_NewImageForm m_form;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Cancel, Esc and closing the window alike.
  void OnCancel() override;

 private:
  std::string EditText(int id) const;
  void SetEditText(int id, const std::string& text);
  void SizeEdited(bool width);
  void UnitChosen(bool width);
  void CompressClicked();
  void Accept();
  CKWE_NumericEdit m_resolution;
};
