// The rows of a property grid in display order, addressed by name (without
// regard to letter case; the first match wins) or by index. Every operation
// reports failure by its result and then leaves the rows unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/shell/widgets/ckwe_propertyitem.h"

// Arguments that keep a row's own value when set.
constexpr uint32_t kKWE_KeepButtons = 0xFFFFFFFFu;  // the button flags -1
CKWE_PaneDlg* const kKWE_KeepPane = reinterpret_cast<CKWE_PaneDlg*>(1);

// Sort directions of the name column.
constexpr int32_t KWE_SORT_NONE = 0;
constexpr int32_t KWE_SORT_ASCENDING = 1;
constexpr int32_t KWE_SORT_DESCENDING = -1;

class CKWE_PropertyRows {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(m_rows.size()); }
  // The row at the index, null outside the rows.
  CKWE_PropertyItem* GetAt(int32_t index) const;
  // The index of the named row, -1 when there is none.
  int32_t Find(const char* name) const;
  CKWE_PropertyItem* FindItem(const char* name) const;
  CKWE_PropertyEditItem* FindEditItem(const char* name) const;
  CKWE_PropertyListItem* FindListItem(const char* name) const;

  // Appends a row; false for a wrong kind, a name already there, or (choice
  // rows) a selected index not below the option count.
  bool AddEditItem(int32_t kind, const char* name, const char* value, int32_t state,
                   const char* tip, uint32_t buttons, const KWE_PropertyLimits* limits,
                   CKWE_PaneDlg* pane);
  bool AddListItem(int32_t kind, const char* name, const char* options, int32_t selected,
                   int32_t state, const char* tip, uint32_t buttons, CKWE_PaneDlg* pane);
  // Updates a row of the kind; a null tip or limits, kKWE_KeepButtons and
  // kKWE_KeepPane keep the row's own.
  bool SetEditItem(int32_t kind, const char* name, const char* value, int32_t state,
                   const char* tip, uint32_t buttons, const KWE_PropertyLimits* limits,
                   CKWE_PaneDlg* pane);
  bool SetListItem(int32_t kind, const char* name, const char* options, int32_t selected,
                   int32_t state, const char* tip, uint32_t buttons, CKWE_PaneDlg* pane);
  void RemoveAll() { m_rows.clear(); }

  // The row's edit state, 0 when there is no such row.
  int32_t IsItemEnabled(const char* name) const;
  bool EnableItem(const char* name, int32_t state);
  uint32_t GetItemButtons(const char* name) const;
  CKWE_PaneDlg* GetItemPane(const char* name) const;
  // Null when there is no such row.
  const char* GetItemTip(const char* name) const;
  bool SetItemLimits(const char* name, KWE_PropertyLimits limits);
  bool GetItemLimits(const char* name, KWE_PropertyLimits* limits) const;
  // An empty name for an index outside the rows.
  void GetItemNameAt(int32_t index, CQZ_String8* name) const;
  // A text row's value or a choice row's selected option.
  bool GetItemValue(const char* name, CQZ_String8* value) const;
  bool GetItemValueAt(int32_t index, CQZ_String8* value) const;
  int32_t GetItemKind(const char* name) const;
  void GetListOptions(const char* name, CQZ_String8* options) const;

  // Sorts by name (byte-wise, stable) and returns where the row at
  // selectedIndex went, so that a selection follows its row (-1 stays -1).
  int32_t SortByName(int32_t direction, int32_t selectedIndex);

 private:
  struct ItemDeleter {
    void operator()(CKWE_PropertyItem* item) const { delete item; }
  };
  std::vector<std::unique_ptr<CKWE_PropertyItem, ItemDeleter>> m_rows;
};
