// What an editor document needs of a page editor registered with it: the
// page it shows, its canvas to repaint, and the document shell of the view
// that holds its canvas (modified flag and title). The page editors of the
// object-editing code implement it; the names agree with the editor
// interface the canvas drives, so one override serves both.
#pragma once

#include "base/cqz_string8.h"

class CKWE_Page;
class CKWE_PDFDocument;

class IKWE_DocumentEditor {
 public:
  virtual ~IKWE_DocumentEditor() = default;

  // The editor's kind: 0 for a page editor.
  virtual int GetEditorKind() = 0;
  virtual CKWE_PDFDocument* GetDocument() = 0;
  // The page the editor shows, null when none.
  virtual CKWE_Page* GetPage() = 0;
  // Invalidates the canvas window (with erase); nothing without a window.
  virtual void InvalidateCanvas() = 0;
  // Bracket a save: pending in-place state is put aside and restored.
  virtual void SuspendEditing() = 0;
  virtual void ResumeEditing() = 0;

  // The document shell of the view that holds the canvas; each of these
  // does nothing (or answers false / empty) when the canvas is in no view.
  virtual bool HasViewDocument() = 0;
  virtual void BindViewDocument(CKWE_PDFDocument* document) = 0;
  virtual bool IsViewModified() = 0;
  virtual void SetViewModified(bool modified) = 0;
  // UTF-8.
  virtual CQZ_String8 GetViewTitle() = 0;
  virtual void SetViewTitle(const CQZ_String8& title) = 0;

  // Moves the editor to page 0 of the document (another document takes this
  // window over): its document and page index change, the status bar shows
  // the page, the page is loaded and the selection cleared.
  virtual void ShowDocument(CKWE_PDFDocument* document) = 0;
};
