// The tool strip above a document's bookmark tree: a delete and an add
// button whose clicks go to the panel as the delete and add commands.
#pragma once

#include <windows.h>

#include "classlib/cwnd.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"

class CBMTreeView;

// Ids and icons of the strip.
enum {
  BM_ID_TOOLBAR = 19502,
  BM_ID_DELETE_BUTTON = 19661,
  BM_ID_ADD_BUTTON = 19662,
  BM_ICON_DELETE = 19401,
  BM_ICON_ADD = 19402,
  BM_ICON_DELETE_OFF = 19403,
  BM_ICON_ADD_OFF = 19404,
};
// Height of the strip; the tree starts one pixel below it.
constexpr int BM_TOOLBAR_HEIGHT = 27;

class CBMToolBar : public CWnd {
 public:
  explicit CBMToolBar(CBMTreeView* view) : view_(view) {}

  BOOL CreateStrip(CWnd* parent, const WCHAR* title);
  // The buttons' states for the selection: deleting needs an editable
  // document and a selected bookmark, adding an editable document.
  void UpdateButtons(bool editable, bool selected);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetButton(CKWE_FlatButton& button, bool enabled, int icon);
  void PlaceButtons();

  CBMTreeView* view_;
  CKWE_FlatButton delete_;
  CKWE_FlatButton add_;
};
