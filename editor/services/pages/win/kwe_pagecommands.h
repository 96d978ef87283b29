// The Import Pages and Export Pages commands of a page editor.
#pragma once

class CKWE_PageEditor;
class CWnd;

// Runs the dialog for the editor, or refuses with the protected-document
// message when the document's permissions forbid it. After an import the
// editor shows its page index again and the document is modified.
void KWE_RunExportPages(CKWE_PageEditor* editor, CWnd* parent);
void KWE_RunImportPages(CKWE_PageEditor* editor, CWnd* parent);
