// Opening, new documents, pages and editors of the editor PDF document.
#include "editor/shell/document/ckwe_pdfdocument.h"

#include "base/iqz_os.h"
#include "base/qz_stageclock.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_documenteditor.h"
#include "editor/shell/document/ikwe_documentui.h"
#include "editor/shell/document/ikwe_filesystem.h"
#include "editor/shell/document/kwe_workingcopy.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/security/cpdf_securityhandler.h"

namespace {

// The entries stand in the order CKWE_Page reads them. They are added as numbers, whereas
// CKWE_Page::SetBox writes integers.
CPDF_Array* NewBoxArray(const CQZ_RectF& box) {
  auto* array = new CPDF_Array;
  if (!array) return nullptr;
  array->AddNumber(box.left);
  array->AddNumber(box.bottom);
  array->AddNumber(box.right);
  array->AddNumber(box.top);
  return array;
}

CQZ_String8 FormatPdfDate(const QZ_LocalTime& time) {
  CQZ_String8 date;
  // Fields are padded with zeros to a fixed width, so month 3 becomes 03 and the text after the
  // prefix always has 14 digits for a four-digit year. No time zone is appended.
  date.Format("D:%04d%02d%02d%02d%02d%02d", time.year, time.month, time.day, time.hour,
              time.minute, time.second);
  return date;
}

}  // namespace

CKWE_PDFDocument::CKWE_PDFDocument() { ClearFontList(); }

CKWE_PDFDocument::~CKWE_PDFDocument() {
  // The engine document goes first because its parser reads unchanged objects from the working
  // copy, which is deleted below.
  ReleaseEngineDocument();
  // Only the copy this document made is deleted: a file of that name that
  // the user owns is never touched.
  if (!m_strWorkingCopy.IsEmpty()) KWE_GetFileSystem()->DeleteFile(m_strWorkingCopy);
}

void CKWE_PDFDocument::ReleaseEngineDocument() {
  // Pages are deleted before the engine document because their wrappers and parsed objects refer
  // to it.
  for (int i = 0; i < m_pages.GetSize(); ++i) delete m_pages[i];
  m_pages.SetSize(0);
  ClearFontList();  // its fonts belong to the engine document
  // The parser owns the document it opened, so deleting both would free that document twice. Only
  // a document made by CreateNew, which has no parser, is deleted directly.
  if (m_pParser) {
    delete m_pParser;  // with the engine document it opened, and the password
  } else {
    delete m_pPDFDoc;
  }
  // Cleared pointers let this run again without harm, as it does when Parse is followed by the
  // destructor.
  m_pParser = nullptr;
  m_pPDFDoc = nullptr;
}

IKWE_DocumentUI* CKWE_PDFDocument::GetUI() const {
  return m_pToolMgr ? m_pToolMgr->GetUI() : nullptr;
}

void CKWE_PDFDocument::ShowMessage(uint32_t textId, uint32_t captionId, uint32_t style) const {
  // Without a host or its UI the message is dropped, and the caller's return value is then the
  // only sign of the failure.
  if (IKWE_DocumentUI* ui = GetUI()) ui->ShowMessage(textId, captionId, style, false);
}

void CKWE_PDFDocument::SetPathName(const CQZ_String8& path, bool addToRecentFiles) {
  CQZ_String8 full = KWE_GetFileSystem()->GetFullPath(path);
  // When no full path can be made, the path is kept as given rather than lost.
  m_strPathName = full.IsEmpty() ? path : full;
  if (addToRecentFiles && m_pToolMgr) m_pToolMgr->AddToRecentFiles(m_strPathName);
}

bool CKWE_PDFDocument::IsDocumentAt(const CQZ_String8& path) const {
  // A new document has no path yet and so matches no file.
  if (m_strPathName.IsEmpty() || path.IsEmpty()) return false;
  IKWE_FileSystem* fs = KWE_GetFileSystem();
  CQZ_String8 full = fs->GetFullPath(path);
  return !full.IsEmpty() && fs->IsSamePath(full, m_strPathName);
}

uint32_t CKWE_PDFDocument::GetPermissions() const {
  return m_pPDFDoc ? m_pPDFDoc->GetUserPermissions() : 0;
}

// ---------------------------------------------------------------------------
// Opening

bool CKWE_PDFDocument::OpenFile(const CQZ_String8& path, IKWE_DocumentHost* host) {
  if (path.IsEmpty()) return true;
  // The host is stored before the parse because the password prompt and the error messages reach
  // the user through it.
  m_pToolMgr = host;
  if (!KWE_HasPdfExtension(path)) return false;
  IKWE_FileSystem* fs = KWE_GetFileSystem();
  CQZ_String8 full = fs->GetFullPath(path);
  if (full.IsEmpty()) return false;
  CQZ_String8 copy;
  {
    CQZ_StageScope stage(QZ_STAGE_WORKING_COPY);
    if (!KWE_CreateWorkingCopy(fs, full, &copy)) return false;
  }
  // The name is recorded before parsing so that the destructor deletes the copy even when the
  // parse fails.
  m_strWorkingCopy = copy;
  {
    CQZ_StageScope stage(QZ_STAGE_DOCUMENT);
    if (!Parse(m_strWorkingCopy)) return false;
  }
  // The path is set only after a successful parse, so a file that could not be opened does not
  // enter the recent files.
  SetPathName(full, true);
  return true;
}

void CKWE_PDFDocument::WipePassword(CQZ_String8* password) {
  // The characters are overwritten in place first; assigning an empty string alone could leave
  // them in released memory.
  if (char* bytes = password->LockBuffer()) PDF_WipeMemory(bytes, password->GetLength());
  *password = CQZ_String8();
}

bool CKWE_PDFDocument::Parse(const CQZ_String8& path) {
  ReleaseEngineDocument();
  m_pParser = new CPDF_Parser;
  if (!m_pParser) return false;
  // Only a password error comes round again: its break leaves the switch, not the loop, and retry
  // is then true, so the wrong-password message appears from the second prompt on. Every other
  // result returns.
  for (bool retry = false;; retry = true) {
    switch (m_pParser->StartParse(path)) {
      case PDF_PARSE_SUCCESS:
        m_pPDFDoc = m_pParser->GetDocument();
        m_bFontListPending = true;
        // GetPermissions answers 0 while m_pPDFDoc is null, so the pointer must be set first or
        // this message would appear for every file.
        if (!(GetPermissions() & KWE_PERMIT_MODIFY)) ShowMessage(IDS_KWE_PROTECTED, 0, KWE_MB_OK);
        return true;
      case PDF_PARSE_FILE_ERROR:
        ShowMessage(IDS_KWE_FILE_ERROR, 0, KWE_MB_OK);
        return false;
      case PDF_PARSE_FORMAT_ERROR:
        ShowMessage(IDS_KWE_FORMAT_ERROR, 0, KWE_MB_OK);
        return false;
      case PDF_PARSE_PASSWORD_ERROR: {
        IKWE_DocumentUI* ui = GetUI();
        // With nobody to ask, the parse ends here; going round again would meet the same error
        // without end.
        if (!ui) return false;
        if (retry) ui->ShowMessage(IDS_KWE_WRONG_PASSWORD, 0, KWE_MB_OK, false);
        CQZ_String8 password;
        bool answered = ui->AskPassword(&password);
        if (answered) m_pParser->SetPassword(password);  // the parser keeps its own copy
        WipePassword(&password);
        // On Cancel the parser stays allocated while m_pPDFDoc is still null;
        // ReleaseEngineDocument deletes it later.
        if (!answered) return false;
        break;
      }
      case PDF_PARSE_HANDLER_ERROR:
        ShowMessage(IDS_KWE_UNSUPPORTED_SECURITY, 0, KWE_MB_OK);
        return false;
      default:
        return false;
    }
  }
}

// ---------------------------------------------------------------------------
// New documents and pages

bool CKWE_PDFDocument::CreateNew(IKWE_DocumentHost* host, const KWE_NewPageSettings& settings) {
  m_bSaved = false;
  // Besides freeing the old document this clears m_pParser, which InitNewDocument requires to be
  // null.
  ReleaseEngineDocument();
  m_pPDFDoc = new CPDF_Document(nullptr);
  if (!m_pPDFDoc) return false;
  m_pPDFDoc->CreateNewDoc();
  // The host must be known before InitNewDocument, because StampInfo takes the version text from
  // it.
  m_pToolMgr = host;
  return InitNewDocument(settings);
}

bool CKWE_PDFDocument::InitNewDocument(const KWE_NewPageSettings& settings) {
  if (m_pParser || !m_pPDFDoc) return false;
  CPDF_ObjectStore* store = m_pPDFDoc->GetStore();
  CPDF_Dictionary* info = m_pPDFDoc->GetInfo();
  if (!info) {
    info = new CPDF_Dictionary;
    if (!info) return false;
    store->AddIndirectObject(info);
  }
  StampInfo(info);
  // The creation date is copied from the stamp just made instead of reading the clock again, so
  // the two cannot differ by a second.
  info->SetAtString("CreationDate", info->GetString("ModDate"));
  if (CPDF_Dictionary* root = m_pPDFDoc->GetRoot()) root->SetAtName("Type", "Catalog");
  // Inserting the first page also marks the document modified, so a new document counts as unsaved
  // from the start.
  return InsertNewPage(settings.media_box, settings.crop_box, 0) != nullptr;
}

void CKWE_PDFDocument::StampInfo(CPDF_Dictionary* info) const {
  CQZ_String8 producer("Pagewright ");
  if (m_pToolMgr) producer += m_pToolMgr->GetVersionText();
  producer += " - Zelto Software";
  info->SetAtString("Producer", producer);
  QZ_LocalTime now = {};
  QZ_GetOS()->GetLocalTime(&now);
  info->SetAtString("ModDate", FormatPdfDate(now));
}

CKWE_Page* CKWE_PDFDocument::InsertNewPage(const CQZ_RectF& mediaBox, const CQZ_RectF& cropBox,
                                           int pageIndex) {
  if (!m_pPDFDoc) return nullptr;
  CPDF_Dictionary* dict = m_pPDFDoc->CreateNewPage(pageIndex);
  if (!dict) return nullptr;
  // The boxes and Resources go into the dictionary before the page is loaded, since LoadPDFPage
  // parses from that dictionary.
  dict->SetAt("MediaBox", NewBoxArray(mediaBox));
  dict->SetAt("CropBox", NewBoxArray(cropBox));
  dict->SetAt("Resources", new CPDF_Dictionary);
  CPDF_Page* page = CKWE_Page::LoadPDFPage(m_pPDFDoc, dict, true);
  if (!page) return nullptr;
  auto* wrapper = new CKWE_Page(pageIndex, page, dict, this);
  if (!wrapper) {
    // No wrapper exists to own the page yet, so it is deleted directly.
    delete page;
    return nullptr;
  }
  InsertLoadedPage(pageIndex, wrapper);
  return wrapper;
}

void CKWE_PDFDocument::InsertLoadedPage(int pageIndex, CKWE_Page* page) {
  if (!page) return;
  // The wrappers are in load order, so each one is checked. The shift comes before the new page is
  // added, or its own index would move too: with 0, 2 and 3 loaded, inserting at 2 gives 0, 3 and
  // 4, and then 2 joins them. The page tree is not changed here.
  for (int i = 0; i < m_pages.GetSize(); ++i) {
    if (m_pages[i]->GetPageIndex() >= pageIndex)
      m_pages[i]->SetPageIndex(m_pages[i]->GetPageIndex() + 1);
  }
  if (!m_pages.Add(page)) delete page;
  SetModified(true);
}

void CKWE_PDFDocument::DeletePage(int pageIndex) {
  if (!m_pPDFDoc) return;
  int count = m_pPDFDoc->GetPageCount();
  m_pPDFDoc->DeletePage(pageIndex);
  if (m_pPDFDoc->GetPageCount() == count) return;  // the tree did not lead to it
  // Going backwards keeps the remaining indices valid when RemoveAt closes the gap. With pages 0,
  // 2 and 3 loaded, deleting 2 drops that wrapper and turns 3 into 2.
  for (int i = m_pages.GetSize() - 1; i >= 0; --i) {
    CKWE_Page* page = m_pages[i];
    if (page->GetPageIndex() == pageIndex) {
      delete page;
      m_pages.RemoveAt(i);
    } else if (page->GetPageIndex() > pageIndex) {
      page->SetPageIndex(page->GetPageIndex() - 1);
    }
  }
  SetModified(true);
}

CKWE_Page* CKWE_PDFDocument::FindLoadedPage(int pageIndex) const {
  for (int i = 0; i < m_pages.GetSize(); ++i) {
    if (m_pages[i]->GetPageIndex() == pageIndex) return m_pages[i];
  }
  return nullptr;
}

CKWE_Page* CKWE_PDFDocument::GetPage(int pageIndex) {
  // A loaded page is handed out again, so its edits and undo stack are shared by everyone who asks
  // for that index.
  if (CKWE_Page* loaded = FindLoadedPage(pageIndex)) return loaded;
  CPDF_Dictionary* dict = m_pPDFDoc ? m_pPDFDoc->GetPage(pageIndex) : nullptr;
  CPDF_Page* page = CKWE_Page::LoadPDFPage(m_pPDFDoc, dict, false);
  if (!page) return nullptr;
  auto* wrapper = new CKWE_Page(pageIndex, page, dict, this);
  if (!wrapper || !m_pages.Add(wrapper)) {
    // Once the wrapper exists it owns the page, so deleting the wrapper frees both; the page is
    // deleted alone only when there is no wrapper.
    if (wrapper) {
      delete wrapper;
    } else {
      delete page;
    }
    return nullptr;
  }
  return wrapper;
}

int CKWE_PDFDocument::GetPageCount() const { return m_pPDFDoc ? m_pPDFDoc->GetPageCount() : 0; }

CPDF_Image* CKWE_PDFDocument::CreateImageFromBitmap(const CQZ_Bitmap* bitmap, int jpeg) {
  if (!m_pPDFDoc || !bitmap) return nullptr;
  auto* image = new CPDF_Image(m_pPDFDoc);
  if (!image) return nullptr;
  image->SetImage(bitmap, jpeg);
  // No undo record belongs to the new image, so the change is marked as one that undoing cannot
  // take back.
  SetModified(true);
  return image;
}

// ---------------------------------------------------------------------------
// Editors, flags and titles

void CKWE_PDFDocument::AddEditor(IKWE_DocumentEditor* editor) {
  if (!editor) return;
  // Each editor is kept once; RemoveEditor relies on this, as it removes only the first match.
  for (int i = 0; i < m_editors.GetSize(); ++i) {
    if (m_editors[i] == editor) return;
  }
  m_editors.Add(editor);
}

bool CKWE_PDFDocument::RemoveEditor(IKWE_DocumentEditor* editor) {
  // The active view is cleared before the search, so this happens even for an editor that is not
  // registered here.
  if (m_pToolMgr && editor && m_pToolMgr->GetActiveEditor() == editor)
    m_pToolMgr->ClearActiveView();
  for (int i = 0; i < m_editors.GetSize(); ++i) {
    if (m_editors[i] == editor) {
      m_editors.RemoveAt(i);
      return true;
    }
  }
  // An editor this document never knew: nothing to unregister. The
  // document keeps its engine document (and its edits).
  return false;
}

bool CKWE_PDFDocument::AddEditors(const CQZ_TypedArray<IKWE_DocumentEditor*>* editors) {
  if (!editors) return false;
  for (int i = 0; i < editors->GetSize(); ++i) {
    IKWE_DocumentEditor* editor = (*editors)[i];
    if (!editor) continue;
    AddEditor(editor);
    // An editor that already shows this document is registered but not made to load it again.
    if (editor->GetDocument() != this) editor->ShowDocument(this);
  }
  return true;
}

void CKWE_PDFDocument::BindViewDocuments() {
  for (int i = 0; i < m_editors.GetSize(); ++i) {
    if (m_editors[i]->HasViewDocument()) m_editors[i]->BindViewDocument(this);
  }
}

void CKWE_PDFDocument::SetModified(bool modified) {
  if (modified) {
    m_bSavedOutOfReach = true;
  } else {
    // The present count becomes the reference. Saved at 7, one undo gives 6 and the document
    // differs; the redo gives 7 and it matches again.
    m_nSavedChanges = m_nChanges;
    m_bSavedOutOfReach = false;
  }
  for (int i = 0; i < m_editors.GetSize(); ++i) m_editors[i]->SetViewModified(modified);
  SetModifiedFlag(modified);
}

void CKWE_PDFDocument::NoteNewChange() {
  // Saved at 5 and undone to 3, a new change makes the count 4, and one more makes it 5. Without
  // the flag the document would then look saved although its content is another. The test must
  // come before the increment, or a change made at 4 would be missed.
  if (m_nChanges < m_nSavedChanges) m_bSavedOutOfReach = true;
  ++m_nChanges;
}

void CKWE_PDFDocument::NoteUndo() { --m_nChanges; }

void CKWE_PDFDocument::NoteRedo() { ++m_nChanges; }

bool CKWE_PDFDocument::DiffersFromSaved() const {
  // The counts are compared for inequality because undoing past the save is a difference as well.
  return m_bSavedOutOfReach || m_nChanges != m_nSavedChanges;
}

void CKWE_PDFDocument::RefreshModified() {
  // SetModified is not used here: it would move the saved count or set the out-of-reach flag, and
  // both must stay as they are when only the display is brought up to date.
  const bool modified = DiffersFromSaved();
  for (int i = 0; i < m_editors.GetSize(); ++i) m_editors[i]->SetViewModified(modified);
  SetModifiedFlag(modified);
}

void CKWE_PDFDocument::UpdateTitles(const CQZ_String8& title) {
  CQZ_String8 shown = title.IsEmpty() ? KWE_FileNameOf(m_strPathName) : title;
  for (int i = 0; i < m_editors.GetSize(); ++i) m_editors[i]->SetViewTitle(shown);
}

void CKWE_PDFDocument::PageChanged(CPDF_Page* page) {
  for (int i = 0; i < m_editors.GetSize(); ++i) {
    CKWE_Page* shown = m_editors[i]->GetPage();
    // Parsed pages are compared, not indices, since an index moves when pages are inserted or
    // deleted.
    if (shown && shown->GetPDFPage() == page) m_editors[i]->InvalidateCanvas();
  }
}

CQZ_String8 CKWE_PDFDocument::GetActiveViewTitle() const {
  IKWE_DocumentEditor* editor = m_pToolMgr ? m_pToolMgr->GetActiveEditor() : nullptr;
  return editor ? editor->GetViewTitle() : CQZ_String8();
}

bool CKWE_PDFDocument::CanPrint() const {
  // Either bit is enough: the mask is 0x804, so permissions of 0x4 or 0x800 allow printing and 0x8
  // alone does not. Without an engine document the permissions are 0 and the answer is false.
  return (GetPermissions() & (KWE_PERMIT_PRINT_HIGH | KWE_PERMIT_PRINT)) != 0;
}
