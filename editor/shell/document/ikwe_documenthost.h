// What an editor document needs of the editor controller: the settings it
// reads, the active view, the other open documents of the application, the
// recent-file list, the document optimiser and the user interface. The
// controller implements it; tests use a fake.
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"
#include "base/cqz_string8.h"

class CKWE_PDFDocument;
class CPDF_Document;
class CPDF_Font;
class IKWE_DocumentEditor;
class IKWE_DocumentUI;

// Results of the document optimiser.
enum : int {
  KWE_OPTIMIZE_RESULT_DONE = 0,
  KWE_OPTIMIZE_RESULT_NOT_PERMITTED = 1,
  KWE_OPTIMIZE_RESULT_FAILED = -1,
  KWE_OPTIMIZE_RESULT_CANNOT_WALK = -2,  // the object graph could not be walked
};

// The page of a new document, from the New Page settings.
struct KWE_NewPageSettings {
  CQZ_RectF media_box;
  CQZ_RectF crop_box;
};

class IKWE_DocumentHost {
 public:
  virtual ~IKWE_DocumentHost() = default;

  virtual IKWE_DocumentUI* GetUI() = 0;
  // The undo memory limit in bytes (the BufferSize setting).
  virtual uint32_t GetUndoLimit() = 0;
  // The product title with version and build (string 5013), UTF-8.
  virtual CQZ_String8 GetVersionText() = 0;
  // The FontDefault setting: an imported font becomes the default text font.
  virtual bool IsFontDefault() = 0;
  // Gives the default text state the font (created when absent, copied
  // first when shared).
  virtual void SetDefaultTextFont(CPDF_Font* font) = 0;

  // The editor of the active canvas, null when there is none.
  virtual IKWE_DocumentEditor* GetActiveEditor() = 0;
  // Clears the active view (the canvas of an editor that goes away).
  virtual void ClearActiveView() = 0;
  // Another open document whose file is the path (compared as the file
  // system compares paths); null when none.
  virtual CKWE_PDFDocument* FindOtherDocument(const CQZ_String8& path,
                                              const CKWE_PDFDocument* except) = 0;
  // Windows that showed a file at the path now show the document.
  virtual void RebindDocumentPath(const CQZ_String8& path, CKWE_PDFDocument* document) = 0;
  virtual void AddToRecentFiles(const CQZ_String8& path) = 0;
  // Runs the document optimiser over the document, whose edited pages are
  // regenerated already; a KWE_OPTIMIZE_RESULT_. The controller names the
  // objects the open editors still hold (undo records) for it to keep.
  virtual int OptimizeDocument(CKWE_PDFDocument* document) = 0;
};
