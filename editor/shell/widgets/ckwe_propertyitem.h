// One row of a property grid: a text row (with numeric limits) or a choice
// row (an option list with "]%%[" between the options and a selected index).
// Rows are owned by their grid and allocated through the memory manager.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "editor/shell/widgets/kwe_propertytypes.h"

// Separator of the options in a choice row's option text.
extern const char kKWE_OptionSeparator[];

class CKWE_PropertyItem : public CQZ_Allocated {
 public:
  CKWE_PropertyItem() = default;
  virtual ~CKWE_PropertyItem() = default;
  // Stores all seven (the tip only when it is not null); true.
  virtual bool Set(int32_t kind, const char* name, const char* value, int32_t state,
                   const char* tip, uint32_t buttons, CKWE_PaneDlg* pane);

  const CQZ_String8& GetName() const { return m_strName; }
  // A text row's value; the whole option list of a choice row.
  const CQZ_String8& GetValueText() const { return m_strValue; }
  const CQZ_String8& GetTip() const { return m_strTip; }
  // The selected option of a choice row, -1 for any other row.
  virtual int32_t GetSelectedIndex() const { return -1; }

  int32_t m_nKind = 0;
  int32_t m_nState = KWE_PROPERTY_DISABLED;
  CQZ_String8 m_strName;
  CQZ_String8 m_strValue;
  CQZ_String8 m_strTip;
  uint32_t m_dwButtons = 0;
  CKWE_PaneDlg* m_pPane = nullptr;  // borrowed; the owner of the layer keeps it
};

class CKWE_PropertyEditItem : public CKWE_PropertyItem {
 public:
  CKWE_PropertyEditItem() { m_nKind = KWE_PROPERTY_TEXT; }
  // Null tip and null limits keep the row's own; true.
  bool SetEdit(const char* name, const char* value, int32_t state, const char* tip,
               uint32_t buttons, const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane);

  KWE_PropertyLimits m_limits;
};

class CKWE_PropertyListItem : public CKWE_PropertyItem {
 public:
  CKWE_PropertyListItem() { m_nKind = KWE_PROPERTY_CHOICE; }
  // Refused (false, row unchanged) when selected is not below the number of
  // options; a null tip keeps the row's own.
  bool SetList(const char* name, const char* options, int32_t selected, int32_t state,
               const char* tip, uint32_t buttons, CKWE_PaneDlg* pane);

  int32_t GetOptionCount() const;
  // The index-th option; false for an index outside the options.
  bool GetOption(int32_t index, CQZ_String8* option) const;
  // Every option in order, split in one pass (a list of a document's
  // fonts has thousands).
  std::vector<CQZ_String8> GetOptions() const;
  int32_t GetSelectedIndex() const override { return m_nSelected; }

  int32_t m_nSelected = -1;
};

// The number of options of an option text as a choice row counts them when
// it is set: one plus the separators found after its first character.
int32_t KWE_CountOptions(const char* options);
