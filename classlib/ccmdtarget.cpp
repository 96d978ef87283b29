/*
 * Delivers commands through chained message maps and lets user-interface items ask the same
 * targets for their state. DoUpdate sends the CCmdUI itself through OnCmdMsg as an update; the
 * handler found there calls Enable, SetCheck, SetRadio or SetText on it, and these act on a menu
 * item or a window. Enable leaves its trace in m_bEnableChanged, from which DoUpdate learns
 * whether it must decide the enabled state by itself.
 */
#include "classlib/ccmdtarget.h"

#include "classlib/afx_globals.h"
#include "classlib/cmenu.h"
#include "classlib/cwinapp.h"
#include "classlib/cwnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // The root of the chain: the null thunk ends the entry list at once, and the null base function
  // ends the walk in DispatchToMap.
  static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
  static const MessageMap map = {nullptr, entries};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::DispatchToMap(UINT message, UINT code, UINT id, MessageCall& call,
                               AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The walk starts at the object's most derived map, so a derived class's entry is tried before
  // one of its bases.
  for (const MessageMap* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e->thunk; ++e) {
      if (e->message != message || e->code != code || id < e->firstId || id > e->lastId) continue;
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
      }
      // A thunk that returns FALSE declines the call, and the search goes on with later entries
      // and then the base maps.
      if (e->thunk(this, call)) return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = classlib_detail::kUpdateCode;
  if (nCode != CN_UPDATE_COMMAND_UI) {
    // The high word names the message and the low word the code: 0x004E0005 becomes message 0x4E
    // with code 5, while a plain 5 has a zero high word and stays WM_COMMAND with code 5.
    UINT kind = HIWORD(static_cast<UINT>(nCode));
    message = kind ? kind : WM_COMMAND;
    code = LOWORD(static_cast<UINT>(nCode));
  }
  MessageCall call = {message, 0, 0, nID, pExtra, 0};
  return DispatchToMap(message, code, nID, call, pHandlerInfo);
}

void CCmdTarget::BeginWaitCursor() { AfxApp()->DoWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { AfxApp()->DoWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { AfxApp()->DoWaitCursor(0); }

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    m_pMenu->EnableMenuItem(m_nIndex,
                            MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A control losing its enabled state must not keep the keyboard focus.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      // The focus has to move on before EnableWindow below, while the control can still pass it
      // along in the dialog's tab order.
      CWnd* parent = m_pOther->GetParent();
      if (parent) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Set whichever way bOn goes, since it records that a handler decided, not what it decided.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    // A menu item has no indeterminate state, so 2 shows as checked.
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
    m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  if (!m_pMenu) {
    SetCheck(bOn ? 1 : 0);
    return;
  }
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  // The present type and state are read first so that writing them back changes just the radio and
  // check bits.
  if (!::GetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info)) return;
  info.fType = bOn ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
  info.fState = bOn ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
  ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
}

void CCmdUI::SetText(const WCHAR* pszText) {
  if (m_pMenu) {
    // Only the text changes: owner-drawn and other type flags stay.
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<WCHAR*>(pszText ? pszText : L"");
    ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
  } else if (m_pOther) {
    m_pOther->SetWindowText(pszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  // Separators, popups and system commands have no handlers of their own.
  if (m_nID == 0 || m_nID == static_cast<UINT>(-1) || m_nID >= 0xF000) return TRUE;
  // Cleared for each item because UpdateMenu reuses one record for the whole menu.
  m_bEnableChanged = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info = {nullptr};
    // The non-null info turns this call into a query: it finds out whether a command handler
    // exists without running it.
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

void CCmdUI::UpdateMenu(CMenu* pPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pPopup || !pTarget) return;
  CCmdUI state;
  state.m_pMenu = pPopup;
  state.m_nIndexMax = pPopup->GetMenuItemCount();
  // Index and limit are read afresh on each turn because handlers receive this same record and may
  // move both when they insert items.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    state.m_pSubMenu = nullptr;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}
