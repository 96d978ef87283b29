// The base of the image tool's five floating panels: a dialog bar that
// knows its image tool and whether the tool shows it, and the base of the
// child dialogs some panels host. Enter and Esc in a panel do nothing: a
// panel is shown and hidden by the image tool only.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/cdialogbar.h"

class CKWE_ImageTool;

class CKWE_PanelBar : public CDialogBar {
 public:
  // Binds the bar, made from its template, to the image tool; a panel with
  // controls to set up does it here. False leaves the panel unusable.
  virtual BOOL Attach(CKWE_ImageTool* tool);
  void SetShownFlag(int shown) { m_nShown = shown; }
  int GetShownFlag() const { return m_nShown; }
  CKWE_ImageTool* Tool() const { return m_pTool; }
  // Gives the keyboard focus back to the active canvas.
  void FocusCanvas() const;

 protected:
  // Creates a child dialog from its template over the bar's client area and
  // shows it; false when the dialog cannot be made.
  BOOL HostDialog(CDialog* dialog, UINT templateId);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CKWE_ImageTool* m_pTool = nullptr;
  int m_nShown = 0;
};

// A modeless child dialog of a panel: Enter and Esc leave it open.
class CKWE_PanelDialog : public CDialog {
 public:
  void OnOK() override {}
  void OnCancel() override {}
};

// True for the commands Enter and Esc send to a dialog.
inline bool KWE_IsDialogKeyCommand(WPARAM wParam) {
  return LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL;
}
