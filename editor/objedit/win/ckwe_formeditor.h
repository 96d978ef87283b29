// The editor of the objects of one form XObject, in a window of its own:
// an object editor whose list is the form's, shown in the form's own space
// mapped like the page it lies on, with an undo list of its own. Every
// change writes the form's content stream anew, so the page that uses the
// form shows it and a save writes it, while the window is still open.
#pragma once

#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/shell/document/ckwe_undomanager.h"

// The form canvas's timer of the selection marker, every 500 ms.
constexpr UINT_PTR KWE_FORM_TIMER = 2;
constexpr UINT KWE_FORM_TIMER_INTERVAL = 500;

class CPDF_Form;
class CPDF_FormObject;

class CKWE_FormEditor : public CKWE_ObjectEditor {
 public:
  CKWE_FormEditor();
  ~CKWE_FormEditor() override;

  // Binds the editor to the form object of the page (which stays the
  // page's) and to the canvas of its window.
  void Attach(CPDF_FormObject* formObject, CKWE_PageCanvas* canvas, IKWE_Tool* tool,
              CKWE_ToolMgr* mgr, CKWE_PDFDocument* document, CKWE_Page* page);
  CPDF_FormObject* GetFormObject() const { return m_pFormObject; }
  // The document or its page goes: the editor lets go of both and its
  // window closes.
  void Detach();
  // False once the form object or its page has left the document (a page
  // undo, a deleted page): the window is then closed.
  bool FormAlive();

  // IKWE_Editor.
  void OnPaint(CDC* dc) override;
  void OnTimer(UINT_PTR id) override;
  int CanUndo() override;
  int CanRedo() override;
  int QueryClose() override;
  CKWE_PDFDocument* GetDocument() override { return m_pDocument; }
  CKWE_Page* GetPage() override { return m_pPage; }

  // The object list and its undo list.
  CPDF_PageObjectHolder* GetObjectHolder() override;
  void AddUndo(CKWE_ObjectUndo* record) override;
  void UndoStep() override;
  void RedoStep() override;

 private:
  CPDF_Form* Form();
  // Writes the form's content stream from its objects and shows the page
  // anew in the views of the document.
  void Regenerate();
  void CloseWindow();
  void ReleaseFormItems();

  CPDF_FormObject* m_pFormObject = nullptr;
  CKWE_UndoManager m_undo;
  bool m_bClosing = false;
};
