// The "Text" layer's own rows: the text form, render mode, spacing, font,
// font size and horizontal scale of the selected text objects. They are
// created with the layer, filled from the first selected text object and
// applied to every selected text object.
#pragma once

#include "editor/objedit/kwe_propertylayers.h"

class CKWE_PDFDocument;
class CKWE_ObjectList;

// Row names.
extern const char kKWE_RowText[];
extern const char kKWE_RowTextMode[];
extern const char kKWE_RowCharSpace[];
extern const char kKWE_RowWordSpace[];
extern const char kKWE_RowFont[];
extern const char kKWE_RowFontSize[];
extern const char kKWE_RowHorizontalScale[];

// What the rows need of the document being edited: its font list, fonts
// by display name, and the messages of refused edits.
class IKWE_TextRowsHost {
 public:
  virtual ~IKWE_TextRowsHost() = default;
  // Null when the selection's editor shows no document.
  virtual CKWE_PDFDocument* GetTextDocument() = 0;
  virtual CKWE_ObjectList* GetTextPage() = 0;
  virtual void ShowTextMessage(uint32_t stringId) = 0;
};

// Appends the rows, disabled, before the layer's shared rows.
void KWE_AddTextRows(CKWE_PropertyRows* rows);
// The filler and applier of the "Text" kind (KWE_SetLayerRowsFiller and
// KWE_SetLayerRowApplier); the host comes from the selection's owner.
void KWE_FillTextRows(CKWE_PropertyRows* rows, CKWE_SelectionItem* item,
                      CKWE_Selection* selection, IKWE_PropertyLayers* layers);
int KWE_ApplyTextRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                     IKWE_PropertyLayers* layers);
// Installs both for the "Text" kind.
void KWE_InstallTextRows();
