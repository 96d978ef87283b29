#include "editor/objedit/win/ckwe_texteditor.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_textform.h"
#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/dialogs/win/kwe_tint.h"
#include "editor/shell/document/ckwe_undomanager.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// The beep of a character the font cannot encode.
constexpr DWORD kBeepFrequency = 1000;
constexpr DWORD kBeepMs = 100;
// Margins of the repaints around the edited text, in pixels.
constexpr int kRepaintMargin = 5;
constexpr int kUndoRepaintMargin = 200;
// Colours of the edit box.
constexpr COLORREF kBoxOutline = RGB(63, 231, 230);
constexpr double kDegreesPerRadian = 57.29577951;

CPDF_TextObject* TextOf(CKWE_SelectionItem* item) {
  return item && item->m_pObject && item->m_pObject->GetType() == PDF_PAGEOBJ_TEXT
             ? static_cast<CPDF_TextObject*>(item->m_pObject)
             : nullptr;
}

}  // namespace

bool KWE_IsAnsiLeadByte(UINT c) { return c <= 0xFF && ::IsDBCSLeadByte(static_cast<BYTE>(c)); }

CKWE_TextEditor::CKWE_TextEditor(IKWE_Tool* tool) : CKWE_SubEditor(tool, KWE_TOOL_TEXT) {}

CKWE_TextEditor::~CKWE_TextEditor() {
  if (m_pStartCopy) CPDF_PageObject::Destroy(m_pStartCopy);
}

void CKWE_TextEditor::Attach(CKWE_SelectionItem* item, CKWE_PageCanvas* canvas,
                             CKWE_ObjectEditor* editor) {
  m_pItem = item;
  m_pCanvas = canvas;
  m_pEditor = editor;
  if (m_pStartCopy) CPDF_PageObject::Destroy(m_pStartCopy);
  m_pStartCopy = item && item->m_pObject ? item->m_pObject->Clone() : nullptr;
}

bool CKWE_TextEditor::PrepareCharLayout() {
  CPDF_TextObject* text = TextOf(m_pItem);
  if (!text || !m_pEditor) return false;
  m_buffer.reset(new CKWE_TextEditBuffer(text));
  if (!m_buffer->Prepare()) return false;
  m_nPendingLead = -1;
  m_nListPosition = m_pItem->m_nIndex;
  if (CKWE_Page* page = ListPage()) m_nUndoStart = page->GetUndoManager()->GetCount();
  // Drawn above everything of the page (or the form) while it is edited.
  MoveObjectTo(-1);
  m_pEditor->Selection().RecalcBounds();
  return true;
}

// The page whose undo steps the edit adds; none in a form's window, whose
// steps are the form's own.
CKWE_Page* CKWE_TextEditor::ListPage() const {
  return m_pEditor && m_pEditor->m_nKind == KWE_EDITOR_PAGE ? m_pEditor->GetPage() : nullptr;
}

void CKWE_TextEditor::MoveObjectTo(int position) {
  CPDF_PageObjectHolder* list = m_pEditor ? m_pEditor->GetObjectHolder() : nullptr;
  if (!list || !m_pItem || !m_pItem->m_pos) return;
  KWE_POSITION after = list->GetObjectList().GetTail();
  int index = list->CountObjects() - 1;
  if (position >= 0) {
    // Behind the object that stands before the old place; the edited object
    // itself is at the tail, past it.
    after = nullptr;
    KWE_POSITION walk = list->GetObjectList().GetHead();
    for (int i = 0; i < position && walk; ++i) {
      after = walk;
      walk = walk->next;
    }
    index = position;
  }
  if (after == m_pItem->m_pos) return;
  m_pItem->m_pos = list->MoveObject(m_pItem->m_pos, after);
  m_pItem->m_nIndex = index;
}

int CKWE_TextEditor::TextAngle() const {
  CPDF_TextObject* text = TextOf(m_pItem);
  if (!text || !text->text_state) return 0;
  return static_cast<int>(text->text_state.GetMatrixAngle() * kDegreesPerRadian);
}

void CKWE_TextEditor::DrawCaretLine(const int line[4]) {
  if (!m_pCanvas || !::IsWindow(m_pCanvas->m_hWnd) || !m_pEditor) return;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  m_pEditor->PageToClient(float(line[0]), float(line[1]), &x0, &y0);
  m_pEditor->PageToClient(float(line[2]), float(line[3]), &x1, &y1);
  HDC dc = ::GetDC(m_pCanvas->m_hWnd);
  const int rop = ::SetROP2(dc, R2_NOT);
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
  ::SetROP2(dc, rop);
  ::ReleaseDC(m_pCanvas->m_hWnd, dc);
}

void CKWE_TextEditor::UpdateCaret() {
  if (!m_bCaretValid) m_bCaretShown = false;
  m_bCaretValid = true;
  if (m_buffer) m_buffer->GetCaretLine(m_caretLine);
}

void CKWE_TextEditor::HideCaret() {
  if (!m_bCaretValid || !m_bCaretShown) return;
  DrawCaretLine(m_caretLine);
  m_bCaretShown = false;
}

void CKWE_TextEditor::BlinkCaret() {
  if (!m_bCaretValid || !m_buffer || m_buffer->Records().empty()) return;
  int line[4];
  m_buffer->GetCaretLine(line);
  if (!std::equal(line, line + 4, m_caretLine)) HideCaret();
  std::copy(line, line + 4, m_caretLine);
  DrawCaretLine(m_caretLine);
  m_bCaretShown = !m_bCaretShown;
}

// The caret blinks with the canvas's timer, whichever it runs: the page's
// canvas runs timer 1, a form's window timer 2.
void CKWE_TextEditor::OnTimer(UINT_PTR) { BlinkCaret(); }

void CKWE_TextEditor::RefreshBounds() {
  if (!m_pEditor) return;
  m_pEditor->Selection().RecalcBounds();
}

void CKWE_TextEditor::RefreshPropertyLayers() {
  if (!m_pEditor) return;
  m_pEditor->Selection().Invalidate(true, kRepaintMargin);
  m_pEditor->RefreshPropertyLayers();
}

void CKWE_TextEditor::OnPaint(CDC* dc) {
  if (!m_pEditor || !dc) return;
  CQZ_RectF bounds = m_pEditor->Selection().GetBounds();
  float cells[4];
  if (m_buffer && m_buffer->GetCellsBox(cells)) {
    bounds.left = std::min(bounds.left, cells[0] - 1);
    bounds.right = std::max(bounds.right, cells[1] + 1);
    bounds.bottom = std::min(bounds.bottom, cells[2] - 1);
    bounds.top = std::max(bounds.top, cells[3] + 1);
  }
  const CQZ_RectI box = m_pEditor->PageRectToClientRect(bounds);
  const RECT rect{box.left, box.top, box.right, box.bottom};
  KWE_TintRect(dc->m_hDC, rect);
  HPEN pen = ::CreatePen(PS_SOLID, 1, kBoxOutline);
  HGDIOBJ old = ::SelectObject(dc->m_hDC, pen);
  const POINT outline[] = {{rect.left, rect.top},
                           {rect.right, rect.top},
                           {rect.right, rect.bottom},
                           {rect.left, rect.bottom},
                           {rect.left, rect.top}};
  ::Polyline(dc->m_hDC, outline, 5);
  ::SelectObject(dc->m_hDC, old);
  ::DeleteObject(pen);
  m_bCaretShown = false;
  BlinkCaret();
}

int CKWE_TextEditor::DrawBackground(CDC* dc) {
  if (m_pEditor) m_pEditor->PaintPageFrame(dc);
  return 1;
}

void CKWE_TextEditor::OnLButtonUp(UINT, CPoint point) {
  if (!m_buffer || !m_pEditor) return;
  HideCaret();
  if (point.x != 0 || point.y != 0) {
    float x = 0, y = 0;
    m_pEditor->ClientToPage(point.x, point.y, &x, &y);
    m_buffer->HitTest(x, y);
  }
  UpdateCaret();
  m_pEditor->Selection().Invalidate(true, 1);
}

void CKWE_TextEditor::OnChar(UINT c, UINT, UINT flags) {
  CPDF_TextObject* text = TextOf(m_pItem);
  if (!text || c == VK_BACK || !text->text_state || !text->text_state->font) return;
  char bytes[2];
  int count = 0;
  if (m_nPendingLead < 0) {
    // A byte with no key flags is half of a double-byte character from an
    // input method only when it is a lead byte of the code page.
    if (flags == 0 && KWE_IsAnsiLeadByte(c)) {
      m_nPendingLead = static_cast<int>(c);
      return;
    }
    bytes[count++] = static_cast<char>(c);
  } else if (flags != 0) {
    m_nPendingLead = -1;
    bytes[count++] = static_cast<char>(c);
  } else {
    bytes[count++] = static_cast<char>(m_nPendingLead);
    bytes[count++] = static_cast<char>(c);
  }
  m_nPendingLead = -1;
  WCHAR unit[2] = {0, 0};
  const int units = ::MultiByteToWideChar(CP_ACP, 0, bytes, count, unit, 2);
  const int32_t code =
      units > 0 ? KWE_CodeForTypedChar(text->text_state->font, static_cast<char16_t>(unit[0])) : -1;
  if (code < 0) {
    ::Beep(kBeepFrequency, kBeepMs);
    return;
  }
  TypeCode(static_cast<uint32_t>(code));
}

// The step is taken with the object back at its own place in the list: it
// names the object where an undo finds it once the edit is over (at the
// top it would name whatever object stands there then), and a form's
// content, written with each step, keeps the form's order.
void CKWE_TextEditor::RecordPageStep(std::vector<int> positions,
                                     std::vector<CPDF_PageObject*> copies) {
  CKWE_Page* page = ListPage();
  const int before = page ? page->GetUndoManager()->GetCount() : 0;
  const int lifted = m_pItem->m_nIndex;
  MoveObjectTo(m_nListPosition);
  std::replace(positions.begin(), positions.end(), lifted, m_nListPosition);
  m_pEditor->RecordModifyUndo(std::move(positions), std::move(copies));
  MoveObjectTo(-1);
  if (page) m_nUndoAdded += page->GetUndoManager()->GetCount() - before;
}

void CKWE_TextEditor::ChangeText(const std::function<bool()>& change) {
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  m_pEditor->CollectSelection(&positions, &copies);
  HideCaret();
  const CQZ_RectF before = m_pEditor->Selection().GetBounds();
  if (!change()) {
    for (CPDF_PageObject* copy : copies) CPDF_PageObject::Destroy(copy);
    return;
  }
  RecordPageStep(std::move(positions), std::move(copies));
  m_pEditor->Selection().InvalidatePageRect(before, true, false);
  RefreshBounds();
  RefreshPropertyLayers();
  UpdateCaret();
}

void CKWE_TextEditor::TypeCode(uint32_t code) {
  ChangeText([&] { return m_buffer->InsertChar(code); });
}

void CKWE_TextEditor::DeleteChar(bool backwards) {
  ChangeText([&] { return m_buffer->DeleteChar(backwards); });
}

void CKWE_TextEditor::OnKeyDown(UINT key, UINT, UINT) {
  if (!m_buffer || !m_pItem) return;
  if (key == VK_ESCAPE) {
    // Ends the edit keeping the text and returns to the editor's own tool
    // (a form's in its window); this editor is gone afterwards.
    m_nSaveDecision = KWE_EDIT_KEEP;
    CKWE_ObjectEditor* editor = m_pEditor;
    if (CKWE_ToolMgr* mgr = editor ? editor->GetToolMgr() : nullptr)
      mgr->SetToolMode(editor->m_nKind, editor->GetCanvas(), nullptr);
    return;
  }
  if (m_buffer->IsPlaceholder()) return;
  const int angle = TextAngle();
  switch (key) {
    case VK_HOME:
    case VK_END:
      HideCaret();
      key == VK_HOME ? m_buffer->Home() : m_buffer->End();
      BlinkCaret();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      HideCaret();
      m_buffer->MoveCaret(key == VK_LEFT ? -1 : 1);
      BlinkCaret();
      break;
    case VK_UP:
    case VK_DOWN: {
      // Along the text only where it runs straight up or down the page.
      const int sign = key == VK_UP ? 1 : -1;
      if (angle != 90 && angle != -90) break;
      HideCaret();
      m_buffer->MoveCaret(angle == 90 ? sign : -sign);
      BlinkCaret();
      break;
    }
    case VK_BACK:
    case VK_DELETE:
      DeleteChar(key == VK_BACK);
      break;
    default:
      break;
  }
}

void CKWE_TextEditor::Undo() {
  if (!m_buffer || !m_pEditor) return;
  HideCaret();
  m_pEditor->Selection().Invalidate(true, kUndoRepaintMargin);
  m_buffer->Undo();
  RefreshBounds();
  m_pEditor->Selection().Invalidate(true, kUndoRepaintMargin);
  UpdateCaret();
}

void CKWE_TextEditor::Redo() {
  if (!m_buffer || !m_pEditor) return;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  m_pEditor->CollectSelection(&positions, &copies);
  HideCaret();
  m_pEditor->Selection().Invalidate(true, kUndoRepaintMargin);
  if (m_buffer->Redo()) {
    RecordPageStep(std::move(positions), std::move(copies));
  } else {
    for (CPDF_PageObject* copy : copies) CPDF_PageObject::Destroy(copy);
  }
  RefreshBounds();
  m_pEditor->Selection().Invalidate(true, kUndoRepaintMargin);
  UpdateCaret();
}

int CKWE_TextEditor::QueryEndEdit() {
  if (!m_buffer || !m_buffer->HasChanged() || m_nSaveDecision != KWE_EDIT_UNDECIDED) return 1;
  if (!m_pCanvas) return 0;
  const int answer = ::MessageBoxW(m_pCanvas->m_hWnd,
                                   L"The text have been changed, do you want to save it?",
                                   L"Pagewright", MB_ICONINFORMATION | MB_YESNOCANCEL);
  if (answer == IDCANCEL) return 0;
  m_nSaveDecision = answer == IDYES ? KWE_EDIT_KEEP : KWE_EDIT_DISCARD;
  return 1;
}

void CKWE_TextEditor::DiscardPageSteps() {
  // The steps typed during the edit would bring the half-edited text back.
  CKWE_Page* page = ListPage();
  if (!page || m_nUndoStart < 0 || m_nUndoAdded <= 0) return;
  CKWE_UndoManager* undo = page->GetUndoManager();
  if (undo->GetCount() != m_nUndoStart + m_nUndoAdded || undo->m_nPos != undo->GetCount()) return;
  undo->RemoveRange(m_nUndoStart, m_nUndoAdded);
  undo->m_nPos = m_nUndoStart;
  m_nUndoAdded = 0;
}

// A page drops the steps typed during the edit. A form's content was
// written with each of them: the restored text is one more step of the
// form, which writes it again.
void CKWE_TextEditor::RestoreStartText(CPDF_TextObject* text) {
  if (ListPage()) {
    text->CopyFrom(m_pStartCopy);
    DiscardPageSteps();
    return;
  }
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  m_pEditor->CollectSelection(&positions, &copies);
  text->CopyFrom(m_pStartCopy);
  m_pEditor->RecordModifyUndo(std::move(positions), std::move(copies));
}

void CKWE_TextEditor::FinishEdit() {
  if (!m_pStartCopy || !m_pItem || !m_pEditor) return;
  if (m_pEditor->Selection().GetCount() > 0) MoveObjectTo(m_nListPosition);
  CPDF_TextObject* text = TextOf(m_pItem);
  const bool startHadChars =
      m_pStartCopy->GetType() == PDF_PAGEOBJ_TEXT &&
      static_cast<CPDF_TextObject*>(m_pStartCopy)->CountChars() > 0;
  if (m_nSaveDecision == KWE_EDIT_DISCARD && startHadChars && text) {
    RestoreStartText(text);
    m_pEditor->Selection().RecalcBounds();
  } else if (m_buffer && m_buffer->IsEmptyText()) {
    m_pEditor->DeleteSelection();
  }
}

void CKWE_TextEditor::Suspend() {
  if (m_pItem && m_nListPosition >= 0) MoveObjectTo(m_nListPosition);
}

void CKWE_TextEditor::Resume() {
  if (m_pItem && m_nListPosition >= 0) MoveObjectTo(-1);
}

const CPDF_PageObject* CKWE_TextEditor::EditedObject() const {
  return m_pItem ? m_pItem->m_pObject : nullptr;
}

// The item is the selection's, which lets go of it with the object; the
// buffer reads the object, so it goes too. Typed steps stay on the page's
// stack below the step that deleted the object.
void CKWE_TextEditor::ForgetEditedObject() {
  m_pItem = nullptr;
  m_buffer.reset();
  m_nSaveDecision = KWE_EDIT_DISCARD;
}
