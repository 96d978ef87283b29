// The "Print Range" group of the Print dialog and the navigation under its
// preview: the controls in and out of the range model.
#include "classlib/engine_strings.h"
#include "editor/services/print/kwe_printformat.h"
#include "editor/services/print/kwe_printstrings.h"
#include "editor/services/print/win/ckwe_printdlg.h"
#include "editor/services/print/win/ckwe_printdlg_ids.h"
#include "editor/services/print/win/kwe_printmessages.h"

namespace {

std::string FieldText(const CWnd& wnd) {
  CString text;
  wnd.GetWindowText(text);
  return Utf8FromCString(text).c_str();
}

// Shows the number in a from or to box: its item when it has one.
void ShowNumber(CComboBox* box, const std::string& text) {
  // The search starts before the first item and matches whole strings, so "1" does not pick "10".
  const CString wide = CStringFromUtf8(text.c_str());
  const int item = box->FindStringExact(-1, wide);
  if (item >= 0) {
    box->SetCurSel(item);
  } else {
    box->SetWindowText(wide);
  }
}

}  // namespace

// The handlers call this before the model's own method, so the model works on what the controls
// hold at that moment. The subset choice is -1 when nothing is selected.
void CKWE_PrintDlg::RangeFieldsIn() {
  KWE_PrintRangeFields& fields = m_range.fields;
  fields.from_text = FieldText(m_fromBox);
  fields.to_text = FieldText(m_toBox);
  fields.list_text = FieldText(*GetDlgItem(IDC_PAGE_LIST));
  fields.subset_choice = m_subsetBox.GetCurSel();
  fields.reverse = IsDlgButtonChecked(IDC_REVERSE) == BST_CHECKED;
}

// Only values that differ are written, so a box being typed in keeps its caret and selection when
// the model leaves its text alone. The list text and the reverse flag are not written back.
void CKWE_PrintDlg::RangeFieldsOut() {
  const KWE_PrintRangeFields& fields = m_range.fields;
  if (FieldText(m_fromBox) != fields.from_text) ShowNumber(&m_fromBox, fields.from_text);
  if (FieldText(m_toBox) != fields.to_text) ShowNumber(&m_toBox, fields.to_text);
  if (m_subsetBox.GetCurSel() != fields.subset_choice) m_subsetBox.SetCurSel(fields.subset_choice);
  // Comes last, so the boxes already show the model's values while a message is open.
  ShowRangeMessages();
}

void CKWE_PrintDlg::ShowRangeMessages() {
  for (int32_t id : m_range.TakeMessages()) KWE_ShowPrintMessage(id, 0, MB_ICONWARNING);
}

// The range handlers pass FALSE, FALSE for all pages, TRUE, FALSE for from-to and FALSE, TRUE for
// the page list. The subset box stays usable in each of these.
void CKWE_PrintDlg::EnableRangeBoxes(BOOL from_to, BOOL list) {
  m_fromBox.EnableWindow(from_to);
  m_toBox.EnableWindow(from_to);
  GetDlgItem(IDC_PAGE_LIST)->EnableWindow(list);
  m_subsetBox.EnableWindow(TRUE);
}

void CKWE_PrintDlg::OnRangeAll() {
  RangeFieldsIn();
  m_range.OnAll();
  RangeFieldsOut();
  EnableRangeBoxes(FALSE, FALSE);
  CheckDlgButton(IDC_RANGE_LIST, BST_UNCHECKED);
  CheckDlgButton(IDC_RANGE_VIEW, BST_UNCHECKED);
  Refresh();
}

void CKWE_PrintDlg::OnRangeFromTo() {
  EnableRangeBoxes(TRUE, FALSE);
  RangeFieldsIn();
  m_range.OnFromTo();
  RangeFieldsOut();
  CheckDlgButton(IDC_RANGE_LIST, BST_UNCHECKED);
  CheckDlgButton(IDC_RANGE_VIEW, BST_UNCHECKED);
  Refresh();
}

void CKWE_PrintDlg::OnRangeList() {
  UpdateData(TRUE);
  EnableRangeBoxes(FALSE, TRUE);
  RangeFieldsIn();
  m_range.OnPageList();
  RangeFieldsOut();
  for (int id : {IDC_RANGE_ALL, IDC_RANGE_FROM_TO, IDC_RANGE_PAGE, IDC_RANGE_VIEW})
    CheckDlgButton(id, BST_UNCHECKED);
  Refresh();
}

void CKWE_PrintDlg::OnFromChosen() {
  const int item = m_fromBox.GetCurSel();
  if (item < 0) return;
  CString chosen;
  // While a selection change is being reported, the edit part of a combo box can still hold the
  // old text, so the number is taken from the chosen item.
  m_fromBox.GetLBText(item, chosen);
  RangeFieldsIn();
  // Must follow RangeFieldsIn, which would overwrite the chosen number with the text of the box.
  m_range.fields.from_text = Utf8FromCString(chosen).c_str();
  m_range.OnFromChosen(KWE_LeadingNumber(m_range.fields.from_text));
  RangeFieldsOut();
  Refresh();
}

void CKWE_PrintDlg::OnToChosen() {
  const int item = m_toBox.GetCurSel();
  if (item < 0) return;
  CString chosen;
  m_toBox.GetLBText(item, chosen);
  RangeFieldsIn();
  // Set after RangeFieldsIn for the same reason as the from number.
  m_range.fields.to_text = Utf8FromCString(chosen).c_str();
  m_range.OnToChosen(KWE_LeadingNumber(m_range.fields.to_text));
  RangeFieldsOut();
  Refresh();
}

void CKWE_PrintDlg::OnFromTyped() {
  RangeFieldsIn();
  m_range.OnFromTyped();
  RangeFieldsOut();
  Refresh();
}

void CKWE_PrintDlg::OnToTyped() {
  RangeFieldsIn();
  m_range.OnToTyped();
  RangeFieldsOut();
  Refresh();
}

void CKWE_PrintDlg::OnListChanged() {
  // An edit box also reports text set by the program, and can do so before there are settings;
  // neither may reach the model as typing.
  if (m_initialising || !GetSettings()) return;
  UpdateData(TRUE);
  RangeFieldsIn();
  m_range.OnListChanged();
  RangeFieldsOut();
  Refresh();
}

void CKWE_PrintDlg::OnSubset() {
  RangeFieldsIn();
  m_range.OnSubset();
  RangeFieldsOut();
  Refresh();
}

void CKWE_PrintDlg::OnReverse() {
  UpdateData(TRUE);
  RangeFieldsIn();
  m_range.OnReverse();
  RangeFieldsOut();
  Refresh();
}

void CKWE_PrintDlg::OnFirst() {
  // The model's answer decides whether the preview is recomputed; on false nothing changes on
  // screen. No range fields are exchanged for navigation.
  if (m_range.First()) Refresh();
}

void CKWE_PrintDlg::OnPrevious() {
  if (m_range.Previous()) Refresh();
}

void CKWE_PrintDlg::OnNext() {
  if (m_range.Next()) Refresh();
}

void CKWE_PrintDlg::OnLast() {
  if (m_range.Last()) Refresh();
}

void CKWE_PrintDlg::OnEnterInPageBox() {
  CString typed;
  m_pageBox.GetWindowText(typed);
  if (m_range.GoToTypedPage(Utf8FromCString(typed).c_str())) {
    Refresh();
    return;
  }
  CString text = L"There is no page numbered '%s' in this document.";
  // The typed text is put in as it stands: "x9" gives "There is no page numbered 'x9' in this
  // document."
  text.Replace(L"%s", typed);
  KWE_ShowPrintText(text);
}
