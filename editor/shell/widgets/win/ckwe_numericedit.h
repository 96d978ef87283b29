// An integer entry field: a multi-line, numbers-only edit whose own vertical
// scroll bar's arrows step the value within a range. The text is the value
// followed by two empty lines (they keep the arrows active); text out of the
// range reverts at once. Ctrl+A selects the text, not every page object.
// Every change of the text is told to the parent with a message of the
// parent's choosing.
#pragma once

#include <cstdint>

#include "classlib/controls.h"

class CKWE_NumericEdit : public CEdit {
  DECLARE_DYNAMIC(CKWE_NumericEdit)
 public:
  CKWE_NumericEdit() = default;

  // A value outside the range becomes the minimum; nMessage 0 tells nothing.
  void SetRange(int32_t nMin, int32_t nMax, int32_t nValue, UINT nMessage);
  void SetValue(int32_t nValue);  // the range is not checked
  int32_t GetValue() const { return m_nValue; }
  int32_t GetMin() const { return m_nMin; }
  int32_t GetMax() const { return m_nMax; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnChange();
  // Reads the first line: a number within the range becomes the value, and
  // the text is rewritten to the value.
  void TakeTypedValue();
  DECLARE_MESSAGE_MAP()

 private:
  int32_t m_nMin = 0;
  int32_t m_nMax = 0;
  int32_t m_nValue = 0;
  UINT m_nMessage = 0;
  BOOL m_bUpdating = FALSE;
};
