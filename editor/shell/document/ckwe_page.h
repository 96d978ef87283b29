// One loaded page of an editor document: the parsed page with its object
// list, its index and dictionary, the owning document and the page's own
// undo stack. Boxes and rotation are read through the Parent chain; the
// page renders with its annotations, takes undo records and regenerates its
// content stream from its objects.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"
#include "editor/shell/document/ckwe_objectlist.h"

class CKWE_PDFDocument;
class CKWE_UndoItem;
class CPDF_Array;
class CPDF_Dictionary;

class CKWE_Page : public CKWE_ObjectList {
 public:
  // The wrapper owns the page from now on. pageDict belongs to the store.
  CKWE_Page(int pageIndex, CPDF_Page* page, CPDF_Dictionary* pageDict, CKWE_PDFDocument* document);
  ~CKWE_Page() override;

  // The same as the base's; the further argument is not used.
  virtual KWE_POSITION InsertItem(KWE_ListEntry* item, int unused);
  virtual KWE_POSITION InsertObject(CPDF_PageObject* object, KWE_POSITION after, int unused);
  using CKWE_ObjectList::InsertItem;
  using CKWE_ObjectList::InsertObject;

  int GetPageIndex() const { return m_nPageIndex; }
  void SetPageIndex(int index) { m_nPageIndex = index; }
  CPDF_Dictionary* GetPageDict() const { return m_pPageDict; }
  CKWE_PDFDocument* GetDocument() const { return m_pDocument; }

  // Page space onto the device rectangle turned by rotation quarter turns.
  void GetDisplayMatrix(CQZ_AffineMatrix* out, int left, int top, int width, int height,
                        int rotation) const;
  float GetPageWidth() const;
  float GetPageHeight() const;
  void GetPageBBox(CQZ_RectF* out) const;

  // Renders the page's objects into the device rectangle with default
  // options. The last two arguments are not used.
  void Render(CQZ_OutputDevice* device, int left, int top, int width, int height, int rotation,
              int unused1 = 0, int unused2 = 0);
  // Draws the page's annotations (widgets included) with the same matrix;
  // nothing without a device. The unused argument is kept for callers.
  void RenderAnnots(CQZ_OutputDevice* device, int left, int top, int width, int height,
                    int rotation, int unused, const CPDF_RenderOptions* options);

  // "Rotate" / 90 of the page or its nearest ancestor, 0 without one, -1
  // without a page dictionary; not brought into 0..3.
  int GetRotation() const;
  // The turn as shown, in quarter turns clockwise 0 to 3 ("Rotate" -90 is
  // 3, 450 is 1); 0 without a page dictionary.
  int GetQuarterTurns() const;
  void SetRotation(int quarterTurns);
  // The box of the page or its nearest ancestor as integers; true when one
  // of the four is not 0. A crop box of zeros (or none) gives the media
  // box. The rectangle is left as it was when no box is found.
  bool GetCropBox(CQZ_RectI* box) const;
  bool GetMediaBox(CQZ_RectI* box) const;
  // The same boxes with the numbers as the page writes them.
  bool GetCropBoxNumbers(CQZ_RectF* box) const;
  bool GetMediaBoxNumbers(CQZ_RectF* box) const;
  void SetCropBox(const CQZ_RectI* box);
  void SetMediaBox(const CQZ_RectI* box);

  // Sets the stack's limit to undoLimit and pushes the record (an object
  // record of the object editors, which builds it from its positions and
  // copies and reports their bytes by KWE_PageObjectBytes); the page owns it
  // from then on. The result of the push.
  bool AddObjectUndo(uint32_t undoLimit, CKWE_UndoItem* record);
  // Writes the page's content stream anew from its objects, holding the
  // page's lock so that no other thread uses the page meanwhile. False when
  // the generator failed (the content is then as it was).
  bool GenerateContent();
  // Parses the page anew from its dictionary after its content was replaced
  // outside the editor: every position and object taken before is invalid
  // afterwards, the document repaints the editors that show it and the undo
  // stack is cleared.
  void Reload();

  // Makes a parsed page of the dictionary (null: an empty page) with the
  // editor's parse options; null when memory runs out.
  static CPDF_Page* LoadPDFPage(CPDF_Document* document, CPDF_Dictionary* pageDict,
                                bool decodeInlineImages);

  CPDF_Dictionary* m_pPageDict = nullptr;
  CKWE_PDFDocument* m_pDocument = nullptr;

 private:
  // The box array of the page or its nearest ancestor, or null.
  CPDF_Array* BoxArray(const char* key) const;
  bool GetBox(const char* key, CQZ_RectI* box) const;
  bool GetBoxNumbers(const char* key, CQZ_RectF* box) const;
  void SetBox(const char* key, const CQZ_RectI* box);
};
