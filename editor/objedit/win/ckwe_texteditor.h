// The in-place editor of one text object on the page canvas: the object is
// shown in a tinted box with a blinking XOR caret, typed characters (also
// double-byte pairs of the ANSI code page) are encoded through the object's
// font, Backspace and Delete remove characters, and every change leaves one
// modify step on the page's undo stack besides the editor's own undo list.
// When editing ends the text is kept, put back as it was, or the object is
// deleted when no text is left.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editor/objedit/ckwe_texteditbuffer.h"
#include "editor/objedit/win/ckwe_subeditor.h"

class CKWE_ObjectEditor;
class CKWE_Page;
class CKWE_PageCanvas;
class CKWE_SelectionItem;
class CPDF_PageObject;
class CPDF_TextObject;

// Save decisions of an in-place edit.
enum : int {
  KWE_EDIT_UNDECIDED = -1,
  KWE_EDIT_DISCARD = 0,
  KWE_EDIT_KEEP = 1,
};

class CKWE_TextEditor : public CKWE_SubEditor {
 public:
  explicit CKWE_TextEditor(IKWE_Tool* tool);
  ~CKWE_TextEditor() override;

  void Attach(CKWE_SelectionItem* item, CKWE_PageCanvas* canvas, CKWE_ObjectEditor* editor);
  // Reads the characters, lays their cells out and moves the object to the
  // top of the list while it is edited. False when the item is no text.
  bool PrepareCharLayout();
  // Returns the object to its place in the list and keeps, restores or
  // deletes it by the save decision.
  void FinishEdit();

  void OnChar(UINT c, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnPaint(CDC* dc) override;
  void OnTimer(UINT_PTR id) override;
  int DrawBackground(CDC* dc) override;
  void Undo() override;
  void Redo() override;
  int CanUndo() override { return m_buffer && m_buffer->CanUndo(); }
  int CanRedo() override { return m_buffer && m_buffer->CanRedo(); }
  int QueryEndEdit() override;
  int QueryClose() override { return QueryEndEdit(); }
  // A save while editing writes the text at the object's own place in the
  // list; Resume lifts it to the top again.
  void Suspend() override;
  void Resume() override;
  const CPDF_PageObject* EditedObject() const override;
  void ForgetEditedObject() override;

  void SetSaveDecision(int decision) { m_nSaveDecision = decision; }
  int GetSaveDecision() const { return m_nSaveDecision; }
  void UpdateCaret();
  void HideCaret();

 private:
  CKWE_Page* ListPage() const;
  void BlinkCaret();
  void DrawCaretLine(const int line[4]);
  // The selection's area grows to the cells of the text.
  void RefreshBounds();
  void RefreshPropertyLayers();
  // Typing and deleting through the buffer with the page step of each: the
  // change runs between the copies taken before and the step recorded.
  void ChangeText(const std::function<bool()>& change);
  void TypeCode(uint32_t code);
  void DeleteChar(bool backwards);
  void RecordPageStep(std::vector<int> positions, std::vector<CPDF_PageObject*> copies);
  void MoveObjectTo(int position);
  void DiscardPageSteps();
  void RestoreStartText(CPDF_TextObject* text);
  // The text direction in whole degrees.
  int TextAngle() const;

  std::unique_ptr<CKWE_TextEditBuffer> m_buffer;
  int m_caretLine[4] = {0, 0, 0, 0};
  bool m_bCaretShown = false;
  bool m_bCaretValid = false;
  int m_nPendingLead = -1;
  int m_nSaveDecision = KWE_EDIT_UNDECIDED;
  CPDF_PageObject* m_pStartCopy = nullptr;  // owned
  int m_nListPosition = -1;
  // The page's undo records before the edit and those the edit added.
  int m_nUndoStart = -1;
  int m_nUndoAdded = 0;
  CKWE_SelectionItem* m_pItem = nullptr;
  CKWE_PageCanvas* m_pCanvas = nullptr;
  CKWE_ObjectEditor* m_pEditor = nullptr;
};

// Whether a WM_CHAR byte with a zero high word is the first byte of a
// double-byte character of the ANSI code page.
bool KWE_IsAnsiLeadByte(UINT c);
