/*
 * Keeps one page of an editor document in two forms, the page dictionary and the page parsed from
 * it, and serves geometry, drawing and editing from them. Sizes, matrices and both render calls
 * ask the parsed page, while boxes and rotation are read from the dictionary and its ancestors.
 * The box and rotation setters write only the dictionary and do not touch the parsed page
 * themselves. LoadPDFPage turns a dictionary into a parsed page, and Reload uses it to replace the
 * current one. Edits are recorded through AddObjectUndo, which also moves the document's change
 * count, and GenerateContent writes them into the content stream.
 */
#include "editor/shell/document/ckwe_page.h"

#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ckwe_undoitem.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdfwrite/annot/cpdf_annotlist.h"
#include "pdfwrite/cpdf_contentgenerator.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "render/pdfrender/cpdf_rendercontext.h"

namespace {

// Parent levels climbed for an inherited box or rotation: page trees are a
// handful of levels deep; a longer chain is a loop.
constexpr int kMaxInheritDepth = PDF_MAX_PAGE_ATTR_DEPTH;

// The value of the key in the dictionary or its nearest ancestor.
CPDF_Object* FindInherited(CPDF_Dictionary* dict, const char* key) {
  for (int depth = 0; dict && depth < kMaxInheritDepth; ++depth) {
    // The nearest value wins whatever its type, so a CropBox on the page that is not an array
    // hides a proper one on an ancestor, and BoxArray then returns null.
    if (CPDF_Object* value = dict->GetElementValue(key)) return value;
    dict = dict->GetDict("Parent");
  }
  return nullptr;
}

// Fills the box from the array's four entries read by the reader; false when
// there is no array or the box is all zeros.
template <typename Rect, typename Reader>
bool FillBox(CPDF_Array* array, Rect* box, Reader read) {
  // Callers with a null box pass a null array, so this test also keeps the box from being
  // dereferenced.
  if (!array) return false;
  box->left = read(array, 0);
  box->bottom = read(array, 1);
  box->right = read(array, 2);
  box->top = read(array, 3);
  // The box is already overwritten here, so an array of four zeros returns false and leaves zeros
  // in it. Only the all-zero case counts as missing: 5 5 5 5 is accepted although it encloses
  // nothing.
  return box->left != 0 || box->bottom != 0 || box->right != 0 || box->top != 0;
}

}  // namespace

CKWE_Page::CKWE_Page(int pageIndex, CPDF_Page* page, CPDF_Dictionary* pageDict,
                     CKWE_PDFDocument* document)
    : m_pPageDict(pageDict), m_pDocument(document) {
  m_nPageIndex = pageIndex;
  m_pPage = page;
}

// The base class deletes the parsed page; the dictionary and the document are only pointed at.
CKWE_Page::~CKWE_Page() = default;

KWE_POSITION CKWE_Page::InsertItem(KWE_ListEntry* item, int) { return InsertItem(item); }

KWE_POSITION CKWE_Page::InsertObject(CPDF_PageObject* object, KWE_POSITION after, int) {
  return InsertObject(object, after);
}

// The caller owns the returned page until a CKWE_Page takes it over. The content is parsed before
// the return, so the object list can be used at once.
CPDF_Page* CKWE_Page::LoadPDFPage(CPDF_Document* document, CPDF_Dictionary* pageDict,
                                  bool decodeInlineImages) {
  auto* page = new CPDF_Page;
  if (!page) return nullptr;
  // The document's own loader lives as long as the document, beyond every
  // page wrapper.
  page->Load(document, pageDict, true, document ? document->GetGlyphLoader() : nullptr);
  // A form stays one object of the page, edited in a window of its own;
  // inline images stay as they were written.
  CPDF_ParseOptions options;
  options.text_only = 0;
  options.marked_content = 1;
  options.form_objects = 1;
  options.decode_inline_images = decodeInlineImages ? 1 : 0;
  page->ParseContent(&options);
  return page;
}

void CKWE_Page::GetDisplayMatrix(CQZ_AffineMatrix* out, int left, int top, int width, int height,
                                 int rotation) const {
  if (!out) return;
  *out = m_pPage ? m_pPage->GetDisplayMatrix(left, top, width, height, rotation)
                 : CQZ_AffineMatrix();
}

float CKWE_Page::GetPageWidth() const { return m_pPage ? m_pPage->GetPageWidth() : 0; }

float CKWE_Page::GetPageHeight() const { return m_pPage ? m_pPage->GetPageHeight() : 0; }

void CKWE_Page::GetPageBBox(CQZ_RectF* out) const {
  // Without a parsed page the caller's rectangle stays as it was, unlike in GetDisplayMatrix,
  // which stores a default matrix.
  if (out && m_pPage) *out = m_pPage->GetBBox();
}

void CKWE_Page::Render(CQZ_OutputDevice* device, int left, int top, int width, int height,
                       int rotation, int, int) {
  if (!device || !m_pPage) return;
  CQZ_AffineMatrix matrix;
  GetDisplayMatrix(&matrix, left, top, width, height, rotation);
  CPDF_RenderContext context;
  context.CreateForPage(m_pPage);
  if (!context.AppendLayer(m_pPage, &matrix)) return;
  const CPDF_DocumentRenderOptions options(m_pPage->GetDocument(),
                                           CPDF_DocumentOCChecker::Usage::kView);
  context.Render(device, options.Get(), nullptr);
}

void CKWE_Page::RenderAnnots(CQZ_OutputDevice* device, int left, int top, int width, int height,
                             int rotation, int, const CPDF_RenderOptions* options) {
  if (!device || !m_pPage) return;
  CQZ_AffineMatrix matrix;
  GetDisplayMatrix(&matrix, left, top, width, height, rotation);
  // The list is built anew for each call, and the matrix comes from the same function as in
  // Render, so equal rectangle and rotation arguments put the annotations in place over the
  // objects.
  CPDF_AnnotList annots(m_pPage);
  const CPDF_DocumentRenderOptions shown(m_pPage->GetDocument(),
                                         CPDF_DocumentOCChecker::Usage::kView, options);
  annots.DisplayAnnots(m_pPage, device, &matrix, true, shown.Get());
}

int CKWE_Page::GetQuarterTurns() const {
  // GetRotation answers -1 without a dictionary, which the formula below would turn into 3.
  if (!m_pPageDict) return 0;
  // In C++ the remainder keeps the sign of the dividend: -1 % 4 is -1, adding 4 gives 3, and the
  // second % 4 leaves 3. For 5 the steps are 1, 5 and 1.
  return (GetRotation() % 4 + 4) % 4;
}

int CKWE_Page::GetRotation() const {
  if (!m_pPageDict) return -1;
  CPDF_Dictionary* holder = m_pPageDict;
  for (int depth = 0; holder && depth < kMaxInheritDepth; ++depth) {
    // Presence of the key decides, not its value, so an explicit 0 on the page overrides a 90 on
    // its parent. The division drops any remainder: 45 gives 0.
    if (holder->KeyExist("Rotate")) return holder->GetInteger("Rotate") / 90;
    holder = holder->GetDict("Parent");
  }
  return 0;
}

void CKWE_Page::SetRotation(int quarterTurns) {
  // The entry goes into the page's own dictionary, where it hides an inherited one; 3 is stored as
  // 270.
  if (m_pPageDict) m_pPageDict->SetAtInteger("Rotate", quarterTurns * 90);
}

CPDF_Array* CKWE_Page::BoxArray(const char* key) const {
  CPDF_Object* value = m_pPageDict ? FindInherited(m_pPageDict, key) : nullptr;
  return value && value->GetType() == PDF_OBJECT_ARRAY ? static_cast<CPDF_Array*>(value) : nullptr;
}

bool CKWE_Page::GetBoxNumbers(const char* key, CQZ_RectF* box) const {
  return FillBox(box ? BoxArray(key) : nullptr, box,
                 [](CPDF_Array* array, int i) { return array->GetNumber(i); });
}

bool CKWE_Page::GetMediaBoxNumbers(CQZ_RectF* box) const { return GetBoxNumbers("MediaBox", box); }

bool CKWE_Page::GetCropBoxNumbers(CQZ_RectF* box) const {
  return GetBoxNumbers("CropBox", box) || GetMediaBoxNumbers(box);
}

bool CKWE_Page::GetBox(const char* key, CQZ_RectI* box) const {
  return FillBox(box ? BoxArray(key) : nullptr, box,
                 [](CPDF_Array* array, int i) { return array->GetInteger(i); });
}

bool CKWE_Page::GetMediaBox(CQZ_RectI* box) const { return GetBox("MediaBox", box); }

bool CKWE_Page::GetCropBox(CQZ_RectI* box) const {
  if (!m_pPageDict) return false;
  if (GetBox("CropBox", box)) return true;
  return GetMediaBox(box);
}

void CKWE_Page::SetBox(const char* key, const CQZ_RectI* box) {
  if (!m_pPageDict || !box) return;
  // A new array is set on the page itself, so a box inherited from an ancestor stays unchanged for
  // the other pages that share it. The order of the entries must match the indices FillBox reads.
  auto* array = new CPDF_Array;
  if (!array) return;
  array->AddInteger(box->left);
  array->AddInteger(box->bottom);
  array->AddInteger(box->right);
  array->AddInteger(box->top);
  m_pPageDict->SetAt(key, array);
}

void CKWE_Page::SetCropBox(const CQZ_RectI* box) { SetBox("CropBox", box); }

void CKWE_Page::SetMediaBox(const CQZ_RectI* box) { SetBox("MediaBox", box); }

bool CKWE_Page::AddObjectUndo(uint32_t undoLimit, CKWE_UndoItem* record) {
  // The limit is set first so that the push already works under it.
  m_undo.m_nLimit = undoLimit;
  // The count moves whatever Push returns, so DiffersFromSaved is true afterwards. The modified
  // flags themselves are not refreshed here.
  if (m_pDocument) m_pDocument->NoteNewChange();
  return m_undo.Push(record, 0);
}

bool CKWE_Page::GenerateContent() {
  if (!m_pPage) return false;
  // Declared before the generator, the guard is destroyed after it, so the lock also covers the
  // generator's destructor.
  CQZ_LockGuard guard(m_pPage->GetLock());
  CPDF_ContentGenerator generator(m_pPage);
  return generator.GenerateContent();
}

void CKWE_Page::Reload() {
  CPDF_Document* document = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  // The new page is made before the old one is deleted, so a failed load loses nothing.
  CPDF_Page* page = LoadPDFPage(document, m_pPageDict, false);
  if (!page) return;  // out of memory: the page stays as it was
  delete m_pPage;
  m_pPage = page;
  // PageChanged finds the editors by comparing their parsed page with this pointer, so m_pPage
  // must already be the new page.
  if (m_pDocument) m_pDocument->PageChanged(page);
  m_undo.Clear();
}
