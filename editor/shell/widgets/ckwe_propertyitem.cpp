/*
 * Fills property rows and splits the option text of choice rows. A choice row keeps its options in
 * one joined string plus a selected index, and the readers cut options out of that string on
 * request, so no second list has to be kept in step. SetEdit and SetList deal with their own extra
 * field first, then pass the shared ones to CKWE_PropertyItem::Set.
 */
#include "editor/shell/widgets/ckwe_propertyitem.h"

#include <cstring>

const char kKWE_OptionSeparator[] = "]%%[";

namespace {
// sizeof counts the terminating zero as well, so one is taken off, which leaves 4.
const int32_t kSeparatorLength = sizeof(kKWE_OptionSeparator) - 1;
}

bool CKWE_PropertyItem::Set(int32_t kind, const char* name, const char* value, int32_t state,
                            const char* tip, uint32_t buttons, CKWE_PaneDlg* pane) {
  m_nKind = kind;
  m_strName = name;
  m_strValue = value;
  m_nState = state;
  if (tip) m_strTip = tip;
  m_dwButtons = buttons;
  m_pPane = pane;
  return true;
}

bool CKWE_PropertyEditItem::SetEdit(const char* name, const char* value, int32_t state,
                                    const char* tip, uint32_t buttons,
                                    const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane) {
  if (limits) m_limits = *limits;
  return Set(KWE_PROPERTY_TEXT, name, value, state, tip, buttons, pane);
}

int32_t KWE_CountOptions(const char* options) {
  if (!options || !*options) return 1;
  int32_t count = 1;
  // Each search resumes behind the last match: "A]%%[B]%%[C" matches at offsets 1 and 6, which
  // gives 3.
  for (const char* p = options + 1; (p = std::strstr(p, kKWE_OptionSeparator)); p += kSeparatorLength) {
    ++count;
  }
  return count;
}

bool CKWE_PropertyListItem::SetList(const char* name, const char* options, int32_t selected,
                                    int32_t state, const char* tip, uint32_t buttons,
                                    CKWE_PaneDlg* pane) {
  // Tested before the first write, so a refused call changes nothing. A negative index passes and
  // means no selection; GetOption then returns false for it.
  if (selected >= KWE_CountOptions(options)) return false;
  m_nSelected = selected;
  return Set(KWE_PROPERTY_CHOICE, name, options, state, tip, buttons, pane);
}

int32_t CKWE_PropertyListItem::GetOptionCount() const {
  if (m_strValue.IsEmpty()) return 0;
  int32_t count = 1;
  for (int32_t at = m_strValue.Find(kKWE_OptionSeparator); at >= 0;
       at = m_strValue.Find(kKWE_OptionSeparator, at + kSeparatorLength)) {
    ++count;
  }
  return count;
}

std::vector<CQZ_String8> CKWE_PropertyListItem::GetOptions() const {
  std::vector<CQZ_String8> options;
  if (m_strValue.IsEmpty()) return options;
  for (int32_t start = 0;;) {
    const int32_t at = m_strValue.Find(kKWE_OptionSeparator, start);
    const int32_t end = at < 0 ? m_strValue.GetLength() : at;
    options.push_back(m_strValue.Mid(start, end - start));
    // The piece after the last separator is stored before returning, so "A]%%[" yields "A" and an
    // empty option.
    if (at < 0) return options;
    start = at + kSeparatorLength;
  }
}

bool CKWE_PropertyListItem::GetOption(int32_t index, CQZ_String8* option) const {
  if (index < 0) return false;
  int32_t start = 0;
  for (int32_t i = 0; i < index; ++i) {
    int32_t at = m_strValue.Find(kKWE_OptionSeparator, start);
    if (at < 0) return false;
    start = at + kSeparatorLength;
  }
  if (start > m_strValue.GetLength()) return false;
  int32_t end = m_strValue.Find(kKWE_OptionSeparator, start);
  if (end < 0) end = m_strValue.GetLength();
  if (option) *option = m_strValue.Mid(start, end - start);
  return true;
}
