// The controller's record of the bookmark module's panels and panel
// commands, and the remembered wishes to show the property window and the
// bookmark panel when a document opens.
#pragma once

#include <string>
#include <vector>

// The first id handed to a panel command; each further command gets the next.
constexpr int KWE_FIRST_PANEL_COMMAND = 19600;

class CKWE_PanelCommands {
 public:
  // Records the command; returns its new id.
  int Register(const std::string& panel_name, const std::string& command_text);
  int GetCount() const { return static_cast<int>(ids_.size()); }
  int GetId(int index) const { return ids_[index]; }
  const std::string& GetPanelName(int index) const { return panel_names_[index]; }
  const std::string& GetCommandText(int index) const { return command_texts_[index]; }

 private:
  std::vector<std::string> panel_names_;
  std::vector<std::string> command_texts_;
  std::vector<int> ids_;
  int next_id_ = KWE_FIRST_PANEL_COMMAND;
};

// The index of the first name equal to name (case matters), -1 for none.
int KWE_FindPanelName(const std::vector<std::string>& names, const std::string& name);

// Whether the panels are shown when a document becomes active.
struct KWE_PanelWishes {
  int m_bPropertyWndWanted = 1;  // starts as the ShowPropertySheet setting
  int m_bBookmarkHidden = 0;     // starts as the negation of ShowBookmark

  // The property window is wanted when the setting or the wish says so;
  // otherwise a window the user closed keeps it unwanted.
  bool IsPropertyWndWanted(int show_setting, bool window_visible, int closed_by_user);
  bool IsBookmarkPanelWanted(int show_setting) const {
    return show_setting || !m_bBookmarkHidden;
  }
};
