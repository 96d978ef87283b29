/*
 * Shows a strip with a delete and an add button and passes their clicks to the panel as commands
 * for the view's document. CreateStrip makes the window and both buttons hidden; PlaceButtons puts
 * them in place and shows them when the strip is sized or shown. The owner calls UpdateButtons
 * when the selection or the right to edit changes, and SetButton keeps icon and enabled state in
 * step.
 */
#include "editor/services/bookmark/win/cbm_toolbar.h"

#include "editor/services/bookmark/win/cbm_panel.h"
#include "editor/services/bookmark/win/cbm_treeview.h"
#include "editor/services/modres/win/ckwe_winmoduleresources.h"

namespace {

constexpr int kButtonSize = 20;
constexpr int kDeleteLeft = 7;
// The delete button ends at 7 + 20 = 27, which leaves a gap of 12 pixels before the add button.
constexpr int kAddLeft = 39;
constexpr int kButtonTop = 3;
constexpr int kDeleteTip = 19885;
constexpr int kAddTip = 19886;

// Gives a null icon when no resources object can be made; SetButton passes it on to the button
// unchecked.
HICON ModuleIcon(int id) {
  HICON icon = nullptr;
  if (CKWE_WinModuleResources* resources = BM_CreateResources()) {
    icon = resources->LoadIcon(static_cast<uint32_t>(id));
    resources->Release();
  }
  return icon;
}

const WCHAR* W(const CQZ_String16& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

}  // namespace

BOOL CBMToolBar::CreateStrip(CWnd* parent, const WCHAR* title) {
  if (!Create(nullptr, title, WS_CHILD | 0x30, CRect(0, 0, 2, 2), parent, BM_ID_TOOLBAR))
    return FALSE;
  // Without a panel the strip is still made, with the add button disabled.
  CBMPanel* panel = view_->Panel();
  IQZ_PanelToolMgr* manager = panel ? panel->GetManager() : nullptr;
  bool editable = panel && panel->IsEditable(view_->Document());
  const CRect start(3, 3, 23, 23);
  if (!delete_.Create(L"", WS_CHILD | BS_OWNERDRAW, start, this, BM_ID_DELETE_BUTTON) ||
      !add_.Create(L"", WS_CHILD | BS_OWNERDRAW, start, this, BM_ID_ADD_BUTTON))
    return FALSE;
  delete_.SetTooltip(W(BM_LoadTextW(manager, kDeleteTip)));
  add_.SetTooltip(W(BM_LoadTextW(manager, kAddTip)));
  // Delete starts disabled whatever the document allows, as it needs a selected bookmark;
  // UpdateButtons turns it on later.
  SetButton(delete_, false, BM_ICON_DELETE_OFF);
  SetButton(add_, editable, editable ? BM_ICON_ADD : BM_ICON_ADD_OFF);
  return TRUE;
}

void CBMToolBar::SetButton(CKWE_FlatButton& button, bool enabled, int icon) {
  button.SetIcons(ModuleIcon(icon));
  button.EnableWindow(enabled ? TRUE : FALSE);
  button.Invalidate();
}

void CBMToolBar::UpdateButtons(bool editable, bool selected) {
  // Calls may come before CreateStrip has made the buttons. The add button is made last, so its
  // window stands for both.
  if (!add_.m_hWnd) return;
  if (!editable) {
    SetButton(delete_, false, BM_ICON_DELETE_OFF);
    SetButton(add_, false, BM_ICON_ADD_OFF);
    return;
  }
  SetButton(delete_, selected, selected ? BM_ICON_DELETE : BM_ICON_DELETE_OFF);
  SetButton(add_, true, BM_ICON_ADD);
}

void CBMToolBar::PlaceButtons() {
  if (!add_.m_hWnd) return;
  delete_.SetWindowPos(nullptr, kDeleteLeft, kButtonTop, kButtonSize, kButtonSize,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  add_.SetWindowPos(nullptr, kAddLeft, kButtonTop, kButtonSize, kButtonSize,
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT CBMToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
    case WM_SHOWWINDOW:
      PlaceButtons();
      break;
    case WM_ERASEBKGND: {
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
      // Nonzero tells the system that the background is done and need not be erased again.
      return 1;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      CBMPanel* panel = view_->Panel();
      // Just plain clicks of the two buttons become commands; other notifications go on to the
      // base class.
      if (panel && HIWORD(wParam) == BN_CLICKED &&
          (id == BM_ID_DELETE_BUTTON || id == BM_ID_ADD_BUTTON)) {
        panel->OnCommand(view_->Document(), id == BM_ID_DELETE_BUTTON ? BM_CMD_DELETE : BM_CMD_ADD,
                         nullptr);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
