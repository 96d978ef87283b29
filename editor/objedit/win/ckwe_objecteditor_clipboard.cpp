// Copy, Cut and Paste of page objects through the Windows clipboard: the
// private block of copied objects, their text for other programs and a
// picture of the first copied image; paste takes the private block, else
// plain text as text lines, else a picture as a new image object.
#include <cstring>

#include "classlib/afx_globals.h"
#include "editor/objedit/kwe_clipboard.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_viewmapping.h"
#include "editor/objedit/objedit_resource.h"
#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapaccessor.h"
#include "render/pdfrender/cpdf_imagesource.h"

namespace {

// Permission bits: copying content out, and changing the document.
constexpr uint32_t kPermitCopy = 0x10;
constexpr uint32_t kPermitModify = 0x8;
// Paste without a point puts the objects this far from the displayed
// page's top-left corner, in points.
constexpr float kPasteInset = 10;
// The standard font plain text is pasted in when the defaults have none.
constexpr const char* kFallbackFont = "Standard Font: Helvetica";

// Windows gives the same number to each program that registers this name, so a block copied in one
// running instance can be pasted in another. The static keeps the number after the first call.
UINT ExchangeFormat() {
  static const UINT format = ::RegisterClipboardFormatW(L"Zelto KWE Exchange");
  return format;
}

// A movable global block holding the bytes; null when it cannot be made.
HGLOBAL BlockOf(const void* bytes, size_t size) {
  // A movable block of zero bytes cannot be locked, so an empty input still gets one zeroed byte
  // and a usable handle.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
  if (!block) return nullptr;
  void* target = ::GlobalLock(block);
  if (!target) {
    ::GlobalFree(block);
    return nullptr;
  }
  if (size) std::memcpy(target, bytes, size);
  ::GlobalUnlock(block);
  return block;
}

// Needs the clipboard open and emptied by this program. Once SetClipboardData succeeds the system
// owns the block and it must not be freed here; on failure it is still ours and is released. A
// null block is skipped, because a null handle would announce the format for delayed rendering
// instead of reporting an error.
void Offer(UINT format, HGLOBAL block) {
  if (block && !::SetClipboardData(format, block)) ::GlobalFree(block);
}

// Locks a clipboard block for reading and unlocks it when done; the
// clipboard must be open meanwhile.
class LockedBlock {
 public:
  // The handle belongs to the clipboard, which is why the destructor unlocks it but does not free
  // it. If the format is absent or the lock fails, data() is null and size() is 0.
  explicit LockedBlock(UINT format) : block_(::GetClipboardData(format)) {
    data_ = block_ ? static_cast<const uint8_t*>(::GlobalLock(block_)) : nullptr;
    // GlobalSize may be larger than the size first asked for, as the system can round a block up.
    // Readers must find the end of the data from its contents, not from this number.
    size_ = data_ ? ::GlobalSize(block_) : 0;
  }
  ~LockedBlock() {
    if (data_) ::GlobalUnlock(block_);
  }
  // A copy would unlock the same block a second time.
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  HANDLE block_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// The picture of an image object, decoded; null when it cannot be.
std::vector<uint8_t> PictureOf(const CPDF_PageObject* object) {
  // The cast is unchecked: the caller must have tested the object's type for PDF_PAGEOBJ_IMAGE
  // first, as CopyToClipboard does.
  const auto* imageObject = static_cast<const CPDF_ImageObject*>(object);
  const CPDF_Image* image = imageObject->image;
  if (!image || !image->GetStream()) return {};
  CPDF_ImageSource source;
  if (!source.Load(image->GetDocument(), image->GetStream(), nullptr, nullptr)) return {};
  CQZ_BitmapAccessor accessor(&source);
  return accessor.GetBitmap() ? KWE_DibFromBitmap(*accessor.GetBitmap()) : std::vector<uint8_t>();
}

}  // namespace

int CKWE_ObjectEditor::CanCopy() {
  if (m_pSubEditor) return m_pSubEditor->CanCopy();
  return m_pDocument && (m_pDocument->GetPermissions() & kPermitCopy) && m_selection.GetCount();
}

int CKWE_ObjectEditor::CanCut() {
  if (m_pSubEditor) return m_pSubEditor->CanCut();
  return CanCopy();
}

int CKWE_ObjectEditor::CanPaste() {
  if (m_pSubEditor) return m_pSubEditor->CanPaste();
  if (!m_pDocument || !(m_pDocument->GetPermissions() & kPermitModify)) return 0;
  // Asks just for the presence of the formats, without opening the clipboard, so it is cheap
  // enough for menu states but does not promise that the data can be read. The formats must match
  // those PasteAt handles.
  return ::IsClipboardFormatAvailable(ExchangeFormat()) ||
         ::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT) ||
         ::IsClipboardFormatAvailable(CF_DIB) || ::IsClipboardFormatAvailable(CF_BITMAP);
}

void CKWE_ObjectEditor::OnEditCopy() {
  if (m_pSubEditor) return m_pSubEditor->Copy();
  CopyToClipboard();
}

void CKWE_ObjectEditor::OnEditCut() {
  if (m_pSubEditor) {
    m_pSubEditor->Cut();
    return;
  }
  if (!m_selection.GetCount()) return;
  if (!m_pDocument || !(m_pDocument->GetPermissions() & kPermitCopy)) {
    AfxMessageBox(IDS_KWE_CUT_REFUSED, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The objects are deleted only after the copy has returned true, so a clipboard held open by
  // another program leaves them on the page.
  if (CopyToClipboard()) DeleteSelection();
}

// With keepPositions true, the inset point places text and pictures; a private block ignores it
// and uses the objects' own positions.
void CKWE_ObjectEditor::OnEditPaste() {
  if (m_pSubEditor) return m_pSubEditor->Paste();
  float x = kPasteInset, y = kPasteInset;
  DisplayPointToPage(&x, &y);
  PasteAt(x, y, true);
}

// Builds the block, the text and the picture before opening the clipboard. Other programs are thus
// locked out for a short time, and a failure up to that point leaves the earlier clipboard
// contents in place.
bool CKWE_ObjectEditor::CopyToClipboard() {
  if (!HasWindow() || m_selection.GetCount() == 0) return false;
  std::vector<const CPDF_PageObject*> objects;
  for (int i = 0; i < m_selection.GetCount(); ++i) objects.push_back(m_selection.GetItem(i)->m_pObject);
  const CQZ_RectF& bounds = m_selection.GetBounds();
  // The left and top of the selection's bounds go along as the reference point from which
  // PasteExchangeBlock works out its move.
  const std::vector<uint8_t> block = KWE_WriteExchangeBlock(objects, bounds.left, bounds.top);
  const CQZ_String16 text = KWE_TextOfObjects(objects);
  std::vector<uint8_t> picture;
  for (const CPDF_PageObject* object : objects) {
    if (object->GetType() != PDF_PAGEOBJ_IMAGE) continue;
    // An image that cannot be decoded gives an empty vector, and the search goes on to the next
    // image object.
    picture = PictureOf(object);
    if (!picture.empty()) break;
  }
  // The window matters: EmptyClipboard makes it the clipboard's owner, and with a null window the
  // later SetClipboardData calls would fail.
  if (block.empty() || !::OpenClipboard(m_pCanvas->m_hWnd)) return false;
  ::EmptyClipboard();
  Offer(ExchangeFormat(), BlockOf(block.data(), block.size()));
  // Two bytes for each UTF-16 unit and two for the closing zero: "Hi" takes 6 bytes, so units
  // holds 3 entries and the last one stays zero.
  const size_t textBytes = 2 * size_t(text.GetLength()) + 2;
  std::vector<char16_t> units(textBytes / 2, u'\0');
  for (int32_t i = 0; i < text.GetLength(); ++i) units[size_t(i)] = text[i];
  Offer(CF_UNICODETEXT, BlockOf(units.data(), textBytes));
  if (!picture.empty()) Offer(CF_DIB, BlockOf(picture.data(), picture.size()));
  ::CloseClipboard();
  return true;
}

void CKWE_ObjectEditor::PasteAtContextPoint() {
  float x = 0, y = 0;
  ClientToPage(m_ptGesture.x, m_ptGesture.y, &x, &y);
  PasteAt(x, y, false);
}

// The private block is tested first because CopyToClipboard offers text, and perhaps a picture,
// beside it; in another order copied objects would come back as plain text. The choice goes by
// format alone: if the chosen paste fails, the next format is not tried.
void CKWE_ObjectEditor::PasteAt(float x, float y, bool keepPositions) {
  if (!HasWindow() || !GetObjectHolder() || !m_pDocument) return;
  if (::IsClipboardFormatAvailable(ExchangeFormat())) {
    PasteExchangeBlock(x, y, keepPositions);
  } else if (::IsClipboardFormatAvailable(CF_UNICODETEXT) ||
             ::IsClipboardFormatAvailable(CF_TEXT)) {
    PasteClipboardText(x, y);
  } else if (::IsClipboardFormatAvailable(CF_DIB) || ::IsClipboardFormatAvailable(CF_BITMAP)) {
    PasteBitmap(x, y);
  }
}

// Takes over the object: it goes to the holder, or is destroyed when the insert fails, so callers
// must not dereference it afterwards. If no selection item can be made or the selection refuses
// it, that item is dropped while the paste goes on. Callers clear the selection beforehand and see
// to the undo record and repaint themselves.
void CKWE_ObjectEditor::InsertPastedObject(CPDF_PageObject* object) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  KWE_POSITION node = holder->InsertObject(holder->GetObjectList().GetTail(), object);
  if (!node) {
    CPDF_PageObject::Destroy(object);
    return;
  }
  CKWE_SelectionItem* item =
      MakeSelectionItem(object, node, KWE_GetListNodeIndex(*holder, node));
  if (item && !m_selection.Add(item)) delete item;
}

bool CKWE_ObjectEditor::PasteExchangeBlock(float x, float y, bool keepPositions) {
  if (!::OpenClipboard(m_pCanvas->m_hWnd)) return false;
  KWE_ExchangeHeader header;
  std::vector<CPDF_PageObject*> objects;
  bool read = false;
  {
    LockedBlock block(ExchangeFormat());
    read = block.data() &&
           KWE_ReadExchangeObjects(GetObjectHolder(), block.data(), block.size(), &header, &objects);
  }  // unlocked before the clipboard closes
  ::CloseClipboard();
  // The message comes after the clipboard is closed, so other programs can use it while the box is
  // open.
  if (!read) {
    AfxMessageBox(IDS_KWE_PASTE_FAILED, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  CQZ_AffineMatrix move;
  if (!keepPositions) {
    // Shifts the whole group so that its reference corner lands on the point: a group with left
    // 100 and top 700 pasted at (250, 400) moves by (150, -300), and the objects keep their
    // distances from each other.
    move.Set(1, 0, 0, 1, x - header.left, y - header.top);
  } else if (LiesOffPage(objects)) {
    // Kept where they stood they would lie wholly outside this (smaller)
    // page, out of sight: they go to its top left corner instead.
    const CQZ_RectF page = PageBox();
    // Page y grows upwards, so the inset is subtracted from the top. With a page left of 0 and top
    // of 792, a group at left 1000 and top 900 moves by (-990, -118) and ends at left 10, top 782.
    move.Set(1, 0, 0, 1, page.left + kPasteInset - header.left, page.top - kPasteInset - header.top);
  }
  // Clearing waits until the block has been read, so a failed paste keeps the old selection; from
  // here on the selection collects the pasted objects.
  m_selection.Clear(true, true);
  for (CPDF_PageObject* object : objects) {
    if (object->GetType() == PDF_PAGEOBJ_TEXT && object->text_state)
      m_pDocument->AddFontToList(object->text_state->font);
    KWE_TransformObject(object, move);
    // The clip path is moved by the same matrix as the object; left at its old place it could hide
    // the moved object.
    if (object->clip_path && object->GetType() != PDF_PAGEOBJ_SHADING)
      object->TransformClipPath(move);
    InsertPastedObject(object);
  }
  // Recorded once, after the loop, so that one undo takes back the whole paste.
  RecordInsertUndo();
  m_selection.InvalidateBounds(false, true);
  UpdateView(true, true);
  return true;
}

// Takes the page's rectangle in client pixels, its layout origin less the scroll position, and
// maps it back to page space. SyncScroll must come first, or an old scroll position would shift
// the box. Extents are rounded to whole pixels (595.6 becomes 596), so the edges are exact to
// about a pixel at the current zoom.
CQZ_RectF CKWE_ObjectEditor::PageBox() {
  SyncScroll();
  const int left = int(m_layout.originX - m_view.ScrollX());
  const int top = int(m_layout.originY - m_view.ScrollY());
  const CQZ_RectI frame{left, top, left + int(m_layout.extentX + 0.5f),
                        top + int(m_layout.extentY + 0.5f)};
  CQZ_RectF box = m_view.ClientRectToPage(frame);
  // Client y runs down and page y runs up, so the mapped box can come out upside down; LiesOffPage
  // relies on bottom not being above top.
  box.Normalize();
  return box;
}

// Joins the boxes and compares the joint box with the page, so the group is judged as a whole. The
// comparisons are strict: with the page's right edge at 600, a group starting at 600 still counts
// as on the page and one starting at 601 does not. An empty list has no box and gives false.
bool CKWE_ObjectEditor::LiesOffPage(const std::vector<CPDF_PageObject*>& objects) {
  if (objects.empty()) return false;
  CQZ_RectF group = objects[0]->bbox;
  for (const CPDF_PageObject* object : objects) group.Union(object->bbox);
  const CQZ_RectF page = PageBox();
  return group.right < page.left || group.left > page.right || group.top < page.bottom ||
         group.bottom > page.top;
}

bool CKWE_ObjectEditor::PasteClipboardText(float x, float y) {
  if (!::OpenClipboard(m_pCanvas->m_hWnd)) return false;
  CQZ_String16 text;
  // Unicode is preferred because the ANSI form holds just the characters of the local code page.
  // If the block cannot be locked, the reader is still called, with null and size 0.
  if (::IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    LockedBlock block(CF_UNICODETEXT);
    text = KWE_ReadClipboardUnicode(block.data(), block.size());
  } else {
    LockedBlock block(CF_TEXT);
    text = CQZ_String16::FromLocal(KWE_ReadClipboardAnsi(block.data(), block.size()).c_str());
  }
  ::CloseClipboard();
  PasteTextLines(text, x, y, true);
  return true;
}

void CKWE_ObjectEditor::PasteTextLines(const CQZ_String16& text, float x, float y,
                                       bool recordUndo) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!m_pMgr || !holder || !m_pDocument) return;
  m_pMgr->ResolveDefaultTextFont();
  CPDF_TextStateData* defaults = m_pMgr->m_textState.GetWritable();
  if (!defaults) return;
  // The fallback font is stored in the tool manager's defaults, not just in this paste, so later
  // text uses it too.
  if (!defaults->font) defaults->font = m_pDocument->GetFontByDisplayName(kFallbackFont, m_pPage);
  if (!defaults->font) return;
  const KWE_TextLines lines = KWE_SplitTextLines(text, defaults->font, KWE_MAX_PASTE_LINES);
  if (lines.dropped) AfxMessageBox(IDS_KWE_PASTE_CHARS_DROPPED, MB_OK | MB_ICONINFORMATION);
  if (lines.truncated) AfxMessageBox(IDS_KWE_PASTE_LINES_CUT, MB_OK | MB_ICONINFORMATION);
  // Text without lines returns before the selection is cleared, leaving the view as it was.
  if (lines.lines.empty()) return;
  m_selection.Clear(true, true);
  const int rotation = GetPageRotation();
  const float size = defaults->font_size;
  // One rule for every rotation: lines run down the displayed page by the
  // size plus one point plus the stored line spacing.
  const float advance = size + 1 + float(m_pMgr->m_nLineGap);
  // The page-space direction of one unit down the screen. On an unrotated page it is (0, -1): with
  // size 12, a line gap of 0 and y 700, the first baseline lies at 688 and the second, 13 lower,
  // at 675.
  float downX = 0, downY = 0;
  KWE_ScreenDeltaToPage(rotation, -1, true, &downX, &downY);
  float baseX = x + downX * size, baseY = y + downY * size;
  // The text stands upright on the displayed page.
  const float turns[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
  // Each row is a quarter turn, and the mask keeps the index within 0 to 3. Rotation 1 takes {0,
  // 1, -1, 0}: the text runs up the page's y axis, which the rotated display shows as left to
  // right.
  const float* turn = turns[rotation & 3];
  for (const CQZ_String8& line : lines.lines) {
    // An empty line makes no object, but the baseline still moves on below, so blank lines keep
    // their gap.
    if (!line.IsEmpty()) {
      auto* object = new CPDF_TextObject;
      object->color_state = m_pMgr->m_colorState;
      object->graph_state = m_pMgr->m_graphState;
      object->general_state = m_pMgr->m_generalState;
      object->text_state = m_pMgr->m_textState;
      if (object->SetSegments(&line, nullptr, 1)) {
        CQZ_AffineMatrix place;
        place.Set(turn[0], turn[1], turn[2], turn[3], baseX, baseY);
        object->Transform(place);
        InsertPastedObject(object);
      } else {
        CPDF_PageObject::Destroy(object);
      }
    }
    baseX += downX * advance;
    baseY += downY * advance;
  }
  // With recordUndo false the caller has to record the insert itself.
  if (recordUndo) RecordInsertUndo();
  UpdateView(true, true);
}

CPDF_Image* CKWE_ObjectEditor::CreateImageFromBitmap(const CQZ_Bitmap* bitmap) {
  return m_pDocument ? m_pDocument->CreateImageFromBitmap(bitmap, 0) : nullptr;
}

bool CKWE_ObjectEditor::PasteBitmap(float x, float y) {
  if (!::OpenClipboard(m_pCanvas->m_hWnd)) return false;
  CQZ_Bitmap bitmap;
  // Starts as damaged, so that a block that is absent or cannot be locked ends in the same message
  // as an unreadable one.
  KWE_DibResult result = KWE_DIB_DAMAGED;
  {
    LockedBlock block(CF_DIB);  // the system makes it of a CF_BITMAP
    if (block.data()) result = KWE_BitmapFromDib(block.data(), block.size(), &bitmap);
  }
  ::CloseClipboard();
  if (result != KWE_DIB_OK) {
    AfxMessageBox(result == KWE_DIB_TOO_LARGE ? IDS_KWE_PASTE_BITMAP_TOO_LARGE : IDS_KWE_PASTE_FAILED,
                  MB_OK | MB_ICONINFORMATION);
    return false;
  }
  CPDF_Image* image = CreateImageFromBitmap(&bitmap);
  if (!image) return false;
  auto* object = new CPDF_ImageObject;
  object->image = image;
  object->general_state.GetWritable();
  // One point a pixel, the lower-left corner on the point.
  const float width = float(bitmap.GetWidth()), height = float(bitmap.GetHeight());
  // An image fills the unit square, which this matrix scales and moves: a picture of 640 by 480
  // pixels covers x to x + 640 and y to y + 480.
  object->matrix.Set(width, 0, 0, height, x, y);
  object->CalcBoundingBox();
  m_selection.Clear(true, true);
  // The object may be gone after this call if the insert failed. The test further down therefore
  // compares just its address with the selected item's object before opening the image editor.
  InsertPastedObject(object);
  // The insert is a step of its own, so that the picture stays on the page
  // (and is written) whatever the image editor's answer.
  RecordInsertUndo();
  UpdateView(true, true);
  // The picture opens in the image editor.
  if (m_selection.GetCount() == 1 && m_selection.GetItem(0)->m_pObject == object && m_pMgr)
    m_pMgr->SetToolMode(KWE_TOOL_IMAGE, m_pCanvas, m_selection.GetItem(0));
  return true;
}
