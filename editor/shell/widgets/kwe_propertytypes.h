// The records a property grid exchanges with its owner: the numeric limits
// of a text row, the change record of an edited row and the owner's
// value-changed callback.
#pragma once

#include <cstdint>

class CKWE_PropertyGrid;
class CKWE_PaneDlg;

// Row kinds.
constexpr int32_t KWE_PROPERTY_TEXT = 1;
constexpr int32_t KWE_PROPERTY_CHOICE = 2;

// Edit states of a row.
constexpr int32_t KWE_PROPERTY_EDITABLE = 1;
constexpr int32_t KWE_PROPERTY_READONLY = 0;
constexpr int32_t KWE_PROPERTY_DISABLED = -1;

// Row buttons (the flags) and the actions of a change record.
constexpr uint32_t KWE_PROPERTY_BUTTON_EDIT = 0x1;
constexpr uint32_t KWE_PROPERTY_BUTTON_REMOVE = 0x10;
constexpr uint32_t KWE_PROPERTY_BUTTON_HELP = 0x100;
constexpr int32_t KWE_PROPERTY_ACTION_COMMIT = 0;

// Limit types of a text row.
enum KWE_PropertyLimitType : int32_t {
  KWE_LIMIT_NONE = 0,
  KWE_LIMIT_INTEGER = 1,           // sign allowed
  KWE_LIMIT_UNSIGNED_INTEGER = 2,  // no minus sign
  KWE_LIMIT_DECIMAL = 3,           // sign allowed
  KWE_LIMIT_UNSIGNED_DECIMAL = 4,  // no minus sign
};

// The range is checked only when maximum > minimum; 0 and 0 check the form alone.
struct KWE_PropertyLimits {
  int32_t type = KWE_LIMIT_NONE;
  double minimum = 0;
  double maximum = 0;
};

// Built on the stack for one callback; the texts live as long as the call.
struct KWE_PropertyChange {
  CKWE_PropertyGrid* grid = nullptr;
  const char* name = nullptr;
  int32_t kind = 0;
  const char* value = nullptr;  // a text row's text, a choice row's option text
  int32_t option = -1;          // the selected option of a choice row, -1 for a text row
  int32_t action = KWE_PROPERTY_ACTION_COMMIT;  // or a button flag
  CKWE_PaneDlg* pane = nullptr;
};

// Nonzero accepts the change; setting *store asks the grid to keep the new
// value in the row itself.
typedef int32_t (*KWE_PropertyCallback)(KWE_PropertyChange* change, void* userData,
                                        int32_t* store);
