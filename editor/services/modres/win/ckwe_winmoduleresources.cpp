/*
 * Turns decoded resource entries into Windows objects: bitmaps, icons, cursors, menus, accelerator
 * tables, toolbars and dialogs. Each loader fetches its entry through the base provider, checks
 * what it needs of the layout, and passes the bytes to the matching system or class library call.
 * The decoded bytes are freed on return, except for a modal dialog, whose template is handed to
 * the caller. A missing entry or one that fails these checks gives null, FALSE or empty bytes.
 */
#include "editor/services/modres/win/ckwe_winmoduleresources.h"

#include <new>
#include <vector>

#include "classlib/cdialog.h"
#include "classlib/cdialogbar.h"
#include "classlib/ctoolbar.h"

namespace {

// The extra pixels of a toolbar button around its image.
constexpr int kButtonMargin = 7;
// Colour-table entries the system-colour conversion looks at.
constexpr int kSysColorEntries = 16;
// The control-bar style bits a dialog bar keeps.
constexpr UINT kControlBarStyles = 0x40FFFF;

// A decoded entry freed with its scope.
class ScopedEntry {
 public:
  ScopedEntry(const CKWE_ModuleResources* resources, uint32_t id, uint32_t type)
      : resources_(resources), bytes_(resources->LoadEntry(id, type)) {}
  // Runs on each return path, so pointers taken from data() must not be used after the scope ends.
  ~ScopedEntry() { resources_->FreeResource(&bytes_); }
  // Not copyable, because two copies would free the same bytes.
  ScopedEntry(const ScopedEntry&) = delete;
  ScopedEntry& operator=(const ScopedEntry&) = delete;
  const uint8_t* data() const { return bytes_.data; }
  uint32_t size() const { return bytes_.size; }

 private:
  const CKWE_ModuleResources* resources_;
  KWE_ResourceBytes bytes_;
};

// A COLORREF has red in its lowest byte, while an RGBQUAD starts with blue. Swapping lets the
// value be copied over a colour-table entry: red 11, green 22, blue 33 is 0x332211, becomes
// 0x112233 and lies in memory as 33 22 11 00.
COLORREF SwapRedBlue(COLORREF colour) {
  return RGB(GetBValue(colour), GetGValue(colour), GetRValue(colour));
}

// A dialog template that holds at least its fixed header.
const DLGTEMPLATE* AsTemplate(const KWE_ResourceBytes& bytes) {
  // The result points into the given bytes, so they must stay allocated while it is used.
  return bytes.data && bytes.size >= sizeof(DLGTEMPLATE)
             ? reinterpret_cast<const DLGTEMPLATE*>(bytes.data)
             : nullptr;
}

}  // namespace

// Finds where the pixels start in a bitmap without a file header, and returns 0 if the header is
// not accepted or the pixels would pass the end. Zero cannot be a real offset, since the header
// comes first. A 4-bit image of 20 by 10 with a full table starts at 40 + 16 * 4 = 104; its rows
// take 12 bytes, so size must be at least 224.
uint32_t KWE_BitmapPixelOffset(const uint8_t* dib, uint32_t size) {
  if (!dib || size < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER header;
  memcpy(&header, dib, sizeof header);
  if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 ||
      header.biHeight == 0 || header.biPlanes != 1)
    return 0;
  // A stated colour count wins; without one, images of up to 8 bits have a full table, such as 256
  // entries for 8 bits, and deeper ones have none.
  const uint64_t colours = header.biClrUsed ? header.biClrUsed
                           : header.biBitCount <= 8 ? (uint64_t(1) << header.biBitCount)
                                                    : 0;
  // Rows are padded to whole 32-bit words: 20 pixels of 4 bits are 80 bits, rounded up to 3 words
  // or 12 bytes.
  const uint64_t stride = (uint64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
  // A negative height marks rows stored from the top down. It is negated in 64 bits because the
  // lowest 32-bit value has no positive 32-bit counterpart.
  const int64_t rows = header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight;
  const uint64_t offset = header.biSize + colours * sizeof(RGBQUAD);
  if (offset + stride * uint64_t(rows) > size) return 0;
  return static_cast<uint32_t>(offset);
}

CKWE_WinModuleResources* CKWE_WinModuleResources::Create(const CKWE_ModuleResourceTable& table) {
  return new (std::nothrow) CKWE_WinModuleResources(table);
}

HBITMAP CKWE_WinModuleResources::LoadBitmap(uint32_t id) const {
  ScopedEntry dib(this, id, KWE_RES_BITMAP);
  const uint32_t pixels = KWE_BitmapPixelOffset(dib.data(), dib.size());
  if (!pixels) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  HDC screen = GetDC(nullptr);
  // CBM_INIT copies the pixels into a bitmap in the screen's format, so the decoded bytes can go
  // afterwards. The caller owns the handle and deletes it.
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib.data() + pixels, info,
                                  DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Recolours through the colour table alone: the pixels are indexes into it, so changing an entry
// changes each pixel that uses it. An image without a table is drawn with its own colours.
HBITMAP CKWE_WinModuleResources::LoadSysColorBitmap(uint32_t id, bool monochrome) const {
  ScopedEntry dib(this, id, KWE_RES_BITMAP);
  const uint32_t pixels = KWE_BitmapPixelOffset(dib.data(), dib.size());
  if (!pixels) return nullptr;
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  // The space between header and pixels is the colour table at 4 bytes an entry: 104 - 40 = 64
  // bytes are 16 entries.
  const int entries = int((pixels - header->biSize) / sizeof(RGBQUAD));
  // A private copy of the header and colour table, recoloured.
  std::vector<uint8_t> info(dib.data(), dib.data() + pixels);
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + header->biSize);
  const struct {
    COLORREF from;
    int system;
  } kMap[] = {{0x000000, COLOR_BTNTEXT},
              {0x808080, COLOR_BTNSHADOW},
              {0xC0C0C0, COLOR_BTNFACE},
              {0xFFFFFF, COLOR_BTNHIGHLIGHT}};
  // Only the leading entries are compared, and only exact matches with the four greys of the map
  // change; other colours keep their value.
  for (int i = 0; i < entries && i < kSysColorEntries; ++i) {
    COLORREF value = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    for (const auto& map : kMap) {
      if (value != map.from) continue;
      // In monochrome, black still becomes the button text colour and the other three greys become
      // white.
      const COLORREF colour =
          monochrome && map.from != 0 ? RGB(255, 255, 255) : GetSysColor(map.system);
      const COLORREF swapped = SwapRedBlue(colour);
      memcpy(&table[i], &swapped, sizeof swapped);
      break;
    }
  }
  const int width = header->biWidth;
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HDC screen = GetDC(nullptr);
  // Made compatible with the screen, not with the memory context, which starts out with a
  // monochrome bitmap selected and would give a monochrome result.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Source and target sizes are equal, so nothing is scaled; the call pairs the untouched pixels
  // with the recoloured table.
  StretchDIBits(memory, 0, 0, width, height, 0, 0, width, height, dib.data() + pixels,
                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  // The bitmap has to be out of the context before it is returned, since a bitmap can be selected
  // into only one context at a time.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Takes two lookups: the group entry is a directory of images in several sizes and depths, the
// system picks the one that suits the display, and its id leads to the image entry. One function
// serves both kinds because Windows makes cursors and icons with the same calls.
HICON CKWE_WinModuleResources::LoadIconOrCursor(uint32_t group_id, bool icon) const {
  ScopedEntry group(this, group_id, icon ? KWE_RES_GROUP_ICON : KWE_RES_GROUP_CURSOR);
  if (!group.data()) return nullptr;
  const int image_id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group.data()), icon, 0, 0,
                                                   LR_DEFAULTCOLOR);
  if (image_id <= 0) return nullptr;
  ScopedEntry image(this, uint32_t(image_id), icon ? KWE_RES_ICON : KWE_RES_CURSOR);
  if (!image.data()) return nullptr;
  return CreateIconFromResourceEx(const_cast<BYTE*>(image.data()), image.size(), icon, 0x00030000,
                                  0, 0, LR_DEFAULTSIZE | LR_DEFAULTCOLOR);
}

HICON CKWE_WinModuleResources::LoadIcon(uint32_t group_id) const {
  return LoadIconOrCursor(group_id, true);
}

HCURSOR CKWE_WinModuleResources::LoadCursor(uint32_t group_id) const {
  return LoadIconOrCursor(group_id, false);
}

HMENU CKWE_WinModuleResources::LoadMenu(uint32_t id) const {
  ScopedEntry menu(this, id, KWE_RES_MENU);
  // The system builds the menu from the template during the call, so the bytes may be freed on
  // return. The caller owns the menu.
  return menu.data() ? LoadMenuIndirectW(menu.data()) : nullptr;
}

HACCEL CKWE_WinModuleResources::LoadAccelerators(uint32_t id) const {
  std::vector<KWE_Accelerator> entries;
  // Success means at least one entry was read, so the table below is never empty.
  if (!LoadAcceleratorEntries(id, &entries)) return nullptr;
  std::vector<ACCEL> table;
  for (const KWE_Accelerator& entry : entries) {
    ACCEL accel = {};
    // The end mark belongs to the stored form only; the system call gets a count instead. Flags
    // 0x89 become 0x09.
    accel.fVirt = BYTE(entry.flags & ~KWE_ACCEL_LAST);
    accel.key = entry.key;
    accel.cmd = entry.command;
    table.push_back(accel);
  }
  return CreateAcceleratorTableW(table.data(), int(table.size()));
}

BOOL CKWE_WinModuleResources::LoadToolBar(CToolBar* toolbar, uint32_t id) const {
  KWE_ToolbarRecord record;
  if (!toolbar || !LoadToolBarRecord(id, &record)) return FALSE;
  std::vector<UINT> commands(record.commands.begin(), record.commands.end());
  if (!toolbar->SetButtons(commands.data(), int(commands.size()))) return FALSE;
  // The button is larger than its image by the margin: a 16 by 15 image gets a 23 by 22 button.
  toolbar->SetSizes(SIZE{record.width + kButtonMargin, record.height + kButtonMargin},
                    SIZE{record.width, record.height});
  // The button images are stored as a bitmap under the toolbar's own id. Without them the toolbar
  // keeps its buttons and the call still succeeds.
  if (HBITMAP strip = LoadSysColorBitmap(id, false)) toolbar->SetBitmap(strip);
  return TRUE;
}

KWE_ResourceBytes CKWE_WinModuleResources::InitModalDialog(CDialog* dialog, uint32_t id,
                                                           CWnd* parent) const {
  // An indirect modal dialog reads its template only when DoModal runs, so on success the bytes go
  // to the caller, who frees them with FreeResource after the dialog closes. Empty bytes mean
  // failure, as freeing clears them.
  KWE_ResourceBytes bytes = LoadEntry(id, KWE_RES_DIALOG);
  if (!dialog || !AsTemplate(bytes) || !dialog->InitModalIndirect(AsTemplate(bytes), parent))
    FreeResource(&bytes);
  return bytes;
}

BOOL CKWE_WinModuleResources::CreateModelessDialog(CDialog* dialog, uint32_t id,
                                                   CWnd* parent) const {
  KWE_ResourceBytes bytes = LoadEntry(id, KWE_RES_DIALOG);
  // A modeless dialog's windows are built within this call, so the template can be freed right
  // after it, whether or not it succeeded.
  const BOOL created = dialog && AsTemplate(bytes) && dialog->CreateIndirect(AsTemplate(bytes), parent);
  FreeResource(&bytes);
  return created;
}

BOOL CKWE_WinModuleResources::CreateDialogBar(CDialogBar* bar, CWnd* parent, uint32_t template_id,
                                              UINT style, UINT control_id) const {
  KWE_ResourceBytes bytes = LoadEntry(template_id, KWE_RES_DIALOG);
  // Style bits outside the mask are removed before the bar sees them; WS_VISIBLE, 0x10000000, is
  // one that does not get through.
  const BOOL created =
      bar && AsTemplate(bytes) &&
      bar->CreateIndirect(parent, AsTemplate(bytes), style & kControlBarStyles, control_id);
  FreeResource(&bytes);
  return created;
}
