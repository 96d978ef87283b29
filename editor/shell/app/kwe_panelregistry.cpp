/*
 * Records panel commands, looks up panel names and remembers whether the property window is
 * wanted.
 */
#include "editor/shell/app/kwe_panelregistry.h"

int CKWE_PanelCommands::Register(const std::string& panel_name, const std::string& command_text) {
  // The three lists grow together, so one index finds name, text and id. Nothing checks for
  // duplicates: registering the same pair twice gives 19600, then 19601.
  panel_names_.push_back(panel_name);
  command_texts_.push_back(command_text);
  ids_.push_back(next_id_);
  return next_id_++;
}

int KWE_FindPanelName(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool KWE_PanelWishes::IsPropertyWndWanted(int show_setting, bool window_visible,
                                          int closed_by_user) {
  if (show_setting || m_bPropertyWndWanted) return true;
  if (!window_visible && closed_by_user) m_bPropertyWndWanted = closed_by_user;
  return m_bPropertyWndWanted != 0;
}
