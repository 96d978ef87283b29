// Objects that receive commands through their message maps, and the
// command-UI record with which menus, toolbars and status panes ask the
// command targets for each item's state.
#pragma once

#include "classlib/cobject.h"
#include "classlib/message_map.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;

  // Offers a command (nCode CN_COMMAND or a control's notification code), a
  // command-UI update (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) or a
  // notification (MAKELONG(code, WM_NOTIFY), pExtra a NotifyCall) to this
  // object's message map. With pHandlerInfo it only reports whether a
  // handler exists (and which object has it). Routing classes override this
  // to offer the command to other targets as well.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;

  // Runs the first matching entry of the maps that accepts the call; TRUE
  // when one did (or, with pHandlerInfo, when one exists).
  BOOL DispatchToMap(UINT message, UINT code, UINT id, MessageCall& call,
                     AFX_CMDHANDLERINFO* pHandlerInfo);
};

class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  // The item's state. For a menu item these act on m_pMenu's item at
  // m_nIndex; for any other window on m_pOther.
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(const WCHAR* pszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target for the item's state; when no update handler changes
  // the enabled state and bDisableIfNoHndler is set, the item is enabled
  // exactly when some command handler exists for it. TRUE when an update
  // handler ran.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // Updates every command item of a popup menu through the target.
  static void UpdateMenu(CMenu* pPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CMenu* m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;  // item count of m_pMenu; handlers that add items raise it
};
