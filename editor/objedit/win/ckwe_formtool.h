// The form tool (tool mode 2): opens the selected form XObject of a page in
// a window of its own with a form editor, or brings that window forward
// when the form is open already, and shows the object-editing bars.
#pragma once

#include <vector>

#include "editor/shell/frame/ikwe_tool.h"

class CKWE_FormEditor;
class CKWE_PDFDocument;
class CPDF_FormObject;
class CPDF_PageObject;

class CKWE_FormTool : public IKWE_Tool {
 public:
  int Init(CKWE_ToolMgr* mgr) override;
  int Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) override;
  // Shows or hides the "Text", "Object" and "Insert Object" bars.
  int ShowToolBars(int show);

  // The open form editors, so that a form is opened once.
  void Register(CKWE_FormEditor* editor);
  void Unregister(CKWE_FormEditor* editor);
  CKWE_FormEditor* FindEditor(CPDF_FormObject* form) const;
  // The page's objects are to be reloaded: its form windows let go and close.
  void ClosePageForms(CKWE_Page* page);
  // The page's objects changed (an undo step): the form windows
  // whose form object has left the page close before they use it again.
  void CheckForms(CKWE_Page* page);
  // The state of the objects was copied back (a page undo or redo): the
  // windows of those that are form objects, whose forms were copied anew,
  // let go and close.
  void CloseFormsOf(const std::vector<CPDF_PageObject*>& objects);
  // The document goes: its form windows let go of it and close.
  void DocumentClosing(CKWE_PDFDocument* document);

 private:
  int Deactivate();
  // The status bar's zoom and page controls, the tool's bars and the side
  // panels, as the tool is entered.
  void ShowEditingControls(int flag);
  CKWE_FormEditor* Open(CKWE_PageCanvas* origin, CPDF_FormObject* form);
  bool MayEditSharedForm(CKWE_PageCanvas* origin, CKWE_PDFDocument* document,
                         CPDF_FormObject* form);

  CKWE_ToolMgr* m_pMgr = nullptr;
  bool m_bInitialised = false;
  std::vector<CKWE_FormEditor*> m_editors;
};

// The form tool, made with QZ_Alloc as the controller frees its tools.
IKWE_Tool* KWE_CreateFormTool();
// The controller's form tool, null when there is none.
CKWE_FormTool* KWE_GetFormTool(CKWE_ToolMgr* mgr);
