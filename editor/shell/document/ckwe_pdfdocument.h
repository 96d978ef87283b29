// One PDF file as the editor holds it: the working copy it is read from, the
// engine's parser and document, the pages loaded so far (each with its own
// undo stack), the page editors that show it, and the list of fonts the user
// picks text fonts from. Two windows of one file share one document. The
// document shells of the windows point to it; their modified flags and
// titles follow the document's.
//
// Opening copies the file to a working copy of the document's own and parses
// that, asking for a password as often as needed; a save writes the whole
// document to the user's file while unchanged objects are still read from
// the working copy, which is deleted when the document goes.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "base/cqz_string8.h"
#include "base/cqz_stringarray.h"
#include "editor/shell/document/ikwe_documenthost.h"

class CKWE_ObjectList;
class CKWE_Page;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Font;
class CPDF_Image;
class CPDF_Page;
class CPDF_Parser;
class CQZ_Bitmap;
class IKWE_DocumentEditor;
class IKWE_DocumentUI;
class IKWE_ProgressSink;
struct QZ_SystemFontRequest;

// Permission bits the editor tests.
enum : uint32_t {
  KWE_PERMIT_PRINT = 0x4,
  KWE_PERMIT_MODIFY = 0x8,  // Save, Save As and Optimize need it
  KWE_PERMIT_EXTRACT = 0x10,
  KWE_PERMIT_ASSEMBLE = 0x400,
  KWE_PERMIT_PRINT_HIGH = 0x800,
};

// Entries of the font list before the document's own fonts.
constexpr int KWE_STANDARD_FONT_COUNT = 14;

// Kinds of GetFontDisplayName.
enum : int {
  KWE_FONT_STANDARD = 1,
  KWE_FONT_EMBEDDED = 2,
  KWE_FONT_NOT_EMBEDDED = 3,
};

class CKWE_PDFDocument : public CQZ_Allocated {
 public:
  // An empty document whose font list holds the 14 standard entries.
  CKWE_PDFDocument();
  // Deletes the pages, the parser (and with it the engine document) or the
  // document's own engine document, and the working copy it made.
  virtual ~CKWE_PDFDocument();
  CKWE_PDFDocument(const CKWE_PDFDocument&) = delete;
  CKWE_PDFDocument& operator=(const CKWE_PDFDocument&) = delete;

  // The user's file (full path, UTF-8; empty for a new document) and the
  // modified flag of the document itself.
  const CQZ_String8& GetPathName() const { return m_strPathName; }
  void SetPathName(const CQZ_String8& path, bool addToRecentFiles);
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified) { m_bModified = modified; }
  // Whether the document's file is the path, as the file system compares
  // paths (after both are made full paths).
  bool IsDocumentAt(const CQZ_String8& path) const;
  // The working copy this document made (empty for a new document).
  const CQZ_String8& GetWorkingCopy() const { return m_strWorkingCopy; }

  // Copies the file to a working copy and parses it; true on success (an
  // empty path opens nothing and is a success). A file whose name does not
  // end in ".pdf" is refused without a message.
  virtual bool OpenFile(const CQZ_String8& path, IKWE_DocumentHost* host);
  // Unregisters the editor (clearing the active view when it is the active
  // canvas's editor); false when it was not registered.
  virtual bool RemoveEditor(IKWE_DocumentEditor* editor);
  virtual IKWE_DocumentHost* GetToolMgr() const { return m_pToolMgr; }
  // The user permission bits, 0 without an engine document.
  virtual uint32_t GetPermissions() const;
  virtual CPDF_Document* GetPDFDocument() const { return m_pPDFDoc; }
  // The loaded page of the index, loaded on first use; null only when
  // memory runs out. An index beyond the page count gives an empty page.
  virtual CKWE_Page* GetPage(int pageIndex);
  virtual CKWE_Page* FindLoadedPage(int pageIndex) const;
  // Parses the file, asking for the password while the parser reports a
  // wrong one, until Cancel; the failures are reported by message.
  virtual bool Parse(const CQZ_String8& path);

  // A new document without a file: catalog, Info and one page of the
  // settings' boxes.
  bool CreateNew(IKWE_DocumentHost* host, const KWE_NewPageSettings& settings);
  // Info (Producer, CreationDate, ModDate) and the first page; false for a
  // document read from a file.
  bool InitNewDocument(const KWE_NewPageSettings& settings);
  // The Info dictionary names this program as the producer and now as the
  // time of the last change; every save does it.
  void StampInfo(CPDF_Dictionary* info) const;
  // A new empty page at the index; the loaded pages from there on move up.
  // The new wrapper, or null when the page tree cannot take the page.
  CKWE_Page* InsertNewPage(const CQZ_RectF& mediaBox, const CQZ_RectF& cropBox, int pageIndex);
  // Takes over a page made elsewhere (Import Pages) at the index.
  void InsertLoadedPage(int pageIndex, CKWE_Page* page);
  // Removes the page from the page tree and deletes its wrapper; the loaded
  // pages after it move down.
  void DeletePage(int pageIndex);
  int GetPageCount() const;
  // A new image of the engine document made from the bitmap (jpeg: the
  // image compression choice of the image code); the caller owns it. Marks
  // the document modified.
  CPDF_Image* CreateImageFromBitmap(const CQZ_Bitmap* bitmap, int jpeg);
  int GetLoadedPageCount() const { return m_pages.GetSize(); }
  CKWE_Page* GetLoadedPageAt(int index) const { return m_pages[index]; }

  // Editors.
  void AddEditor(IKWE_DocumentEditor* editor);
  // Takes over editors of another document (each shows page 0 of this
  // one); false for null.
  bool AddEditors(const CQZ_TypedArray<IKWE_DocumentEditor*>* editors);
  void BindViewDocuments();
  int GetEditorCount() const { return m_editors.GetSize(); }
  IKWE_DocumentEditor* GetEditorAt(int index) const { return m_editors[index]; }
  // The modified flag of the document and of every registered editor's
  // document shell. Clearing it (a save) takes the present state as the
  // saved one; setting it marks a change no undo takes back.
  void SetModified(bool modified);
  // The undoable changes of all pages: a new change, an undo and a redo
  // move one count, which is compared with the count at the last save, so
  // undoing on one page never hides a change on another. A new change made
  // while changes after the save are undone leaves the saved state out of
  // reach (their redo is gone).
  void NoteNewChange();
  void NoteUndo();
  void NoteRedo();
  // Whether the document differs from its saved (or opened) state.
  bool DiffersFromSaved() const;
  // The modified flags follow DiffersFromSaved.
  void RefreshModified();
  // Every editor's document shell gets the title (UTF-8); empty: the file
  // name of the path name.
  void UpdateTitles(const CQZ_String8& title);
  // Repaints the editors that show the page.
  void PageChanged(CPDF_Page* page);
  // The title of the active canvas's document shell, empty without one.
  CQZ_String8 GetActiveViewTitle() const;
  // Printing is permitted (in either quality).
  bool CanPrint() const;
  // The work before a print job: a document that may not be printed is
  // refused with message 5015 (false); a modified one that may be changed
  // has its edited pages written first, so that the printout carries them.
  bool PreparePrint();

  // Saving. Each returns true only when the document was written; on
  // failure or cancel the document stays modified and the user has seen why.
  bool Save();
  bool SaveAs();
  // Writes the content stream of every loaded page with something to undo
  // anew (of every loaded page when the active editor's shell is modified).
  // False when a page's content could not be written (it is then as it
  // was): a save would lose that page's edits.
  bool RegenerateEditedPages();
  // Copies the working copy back over the saved file (the file as it was
  // opened); false before any save or when the copy fails.
  bool CancelSave();
  // Asks for a target and saves a copy of the document there with all text
  // converted to paths, under the progress dialog; true when written. A
  // document that may not be changed or whose content may not be extracted
  // is refused with message 5005 before anything is asked.
  bool SaveAsWithTextToPaths();
  // The worker of that command: param is the document. A KWE_WORKER_ code.
  static uint32_t ConvertTextWorker(void* param);
  // Runs the optimiser and reports its result; true when it optimised. A
  // document that may not be changed is refused with message 5005 before
  // any page is written.
  bool Optimize();

  // The font list.
  static int GetFontDisplayName(CPDF_Font* font, CQZ_String8* name);
  // Fills the list from the pages' fonts. A parse only marks it to be
  // filled: the first use fills it, so that opening reads no page.
  bool BuildFontList();
  // Adds a font met while editing; true when an older entry of it was
  // removed (or it is a standard font, which is listed already).
  bool AddFontToList(CPDF_Font* font);
  int FindFontIndex(CPDF_Font* font) const;
  CPDF_Font* GetFontByDisplayName(const char* name, CKWE_ObjectList* page);
  // A standard font by name, or (windowsFont) a font made from an installed
  // one, realized in the page's resources; borrowed from the engine
  // document's font cache; null on failure.
  CPDF_Font* AddFont(const CQZ_String8& name, bool windowsFont, const QZ_SystemFontRequest* logFont,
                     CKWE_ObjectList* page);
  // Runs the import dialog and adds the chosen font; null on Cancel or
  // failure. The second argument is not used.
  CPDF_Font* ImportWindowsFont(int pageIndex, int unused);
  int GetFontCount() const {
    FillPendingFontList();
    return m_fontNames.GetSize();
  }
  const CQZ_String8& GetFontName(int index) const {
    FillPendingFontList();
    return m_fontNames[index];
  }
  // The font behind a non-standard entry, null for the standard entries.
  CPDF_Font* GetFontAt(int index) const;

  CPDF_Document* m_pPDFDoc = nullptr;
  CPDF_Parser* m_pParser = nullptr;  // owned; null for a new document
  IKWE_DocumentHost* m_pToolMgr = nullptr;
  CQZ_TypedArray<CKWE_Page*> m_pages;  // owned, in load order
  CQZ_TypedArray<IKWE_DocumentEditor*> m_editors;
  bool m_bSaved = false;  // a save succeeded: Cancel Save is possible
  CQZ_String8 m_strWorkingCopy;
  CQZ_String8 m_strConvertTarget;
  IKWE_ProgressSink* m_pProgressDlg = nullptr;  // while a conversion runs

 private:
  // Deletes the pages, the parser or the own engine document, and the
  // font list's fonts.
  void ReleaseEngineDocument();
  IKWE_DocumentUI* GetUI() const;
  void ShowMessage(uint32_t textId, uint32_t captionId, uint32_t style) const;
  bool RefuseProtected() const;
  // Writes the whole document to the path; false on any failure (the file
  // there is then unchanged). Never writes onto the working copy.
  bool WriteTo(const CQZ_String8& path);
  void ReportSaveFailure() const;
  // Whether a Save As onto the path may go on: another open document of
  // that file with unsaved changes is only replaced when the user agrees.
  bool MayReplaceOtherDocument(const CQZ_String8& path) const;
  void AfterSaveAs();
  void ClearFontList();
  // The list is a cache of the pages' fonts, filled on first use.
  void FillPendingFontList() const;
  void InsertFontEntry(int index, const CQZ_String8& name, CPDF_Font* font);
  void RemoveFontEntry(int index);
  void WipePassword(CQZ_String8* password);

  CQZ_StringArray m_fontNames;
  CQZ_TypedArray<CPDF_Font*> m_fonts;  // behind the names from index 14 on
  bool m_bFontListPending = false;     // parsed, not yet filled from the pages
  CQZ_String8 m_strPathName;
  bool m_bModified = false;
  int m_nChanges = 0;
  int m_nSavedChanges = 0;
  bool m_bSavedOutOfReach = false;
  // The convert worker's result, read after the progress dialog ends.
  uint32_t m_nConvertResult = 0;
};
