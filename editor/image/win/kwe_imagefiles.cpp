/*
 * Brings bitmaps in from image files and the clipboard, and sends layers out as BMP files or
 * CF_DIB blocks. Both open dialogs end in KWE_LoadImageFile, which sets the pixel limit and tells
 * the user when a picture exceeds it. The functions share no state, and those that return a bitmap
 * give null when the user cancels or nothing could be read.
 */
#include "editor/image/win/kwe_imagefiles.h"

#include <commdlg.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_dib.h"
#include "editor/image/kwe_imagelimits.h"
#include "editor/shell/dialogs/win/ckwe_iaddimagedlg.h"
#include "render/win/qz_dibinterop.h"

namespace {

// File-name buffers of the open and save dialogs, in characters.
constexpr DWORD kNameChars = 256;

void Message(HWND parent, const WCHAR* text) {
  ::MessageBoxW(parent, text, L"Pagewright", MB_OK | MB_ICONINFORMATION);
}

bool WriteFileBytes(const WCHAR* path, const std::vector<uint8_t>& bytes) {
  // CREATE_ALWAYS empties an existing file at once, so the question about replacing it must be
  // settled before this call.
  HANDLE file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  const BOOL closed = ::CloseHandle(file);
  // A short write counts as a failure even when WriteFile itself reports success.
  return ok && closed && written == bytes.size();
}

}  // namespace

CQZ_Bitmap* KWE_LoadImageFile(HWND parent, const WCHAR* path) {
  if (!path) return nullptr;
  bool tooLarge = false;
  CQZ_Bitmap* bitmap = QZ_LoadBitmapFile(path, KWE_IMAGE_MAX_PIXELS, &tooLarge);
  // Only an oversized picture is explained to the user; other failures just return null.
  if (tooLarge) Message(parent, KWE_IMAGE_TOO_BIG_TEXT);
  return bitmap;
}

CQZ_Bitmap* KWE_OpenImageFile(HWND parent, int* compress) {
  CKWE_IAddImageDlg dialog(TRUE, nullptr, nullptr, CKWE_IAddImageDlg::kImageFlags,
                           CKWE_IAddImageDlg::kImageFilter, CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return nullptr;
  // The caller's value is left alone when the dialog is cancelled.
  if (compress) *compress = dialog.m_bCompress ? 1 : 0;
  CString path = dialog.GetPathName();
  return KWE_LoadImageFile(parent, path);
}

CQZ_Bitmap* KWE_ChooseImageFile(HWND parent) {
  WCHAR name[kNameChars] = {};
  WCHAR title[kNameChars] = {};
  // The filter is a run of text and pattern pairs, each ended by a null. The literal's own
  // terminator after the last \0 gives the double null that closes the list.
  static const WCHAR kFilter[] =
      L"All Supported Images  (.BMP;.PCX;.TIF;.JPEG)\0*.bmp;*.pcx;*.tif;*jpg;*jpeg;\0"
      L"BMP File (.BMP)\0*.bmp;*BMP\0JPEG File (.JPEG)\0*.jpg;\0PCX File (.PCX)\0*.pcx;\0"
      L"TIF File (.TIF)\0*.tif;\0";
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = parent;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  // The dialog reads this buffer as the starting name, so it has to be zeroed first.
  ofn.lpstrFile = name;
  ofn.nMaxFile = kNameChars;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = kNameChars;
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (!::GetOpenFileNameW(&ofn)) return nullptr;
  bool dotted = false;
  for (const WCHAR* p = name; *p; ++p) dotted = dotted || *p == L'.';
  return dotted ? KWE_LoadImageFile(parent, name) : nullptr;
}

void KWE_SaveLayerAsBitmap(HWND parent, CKWE_ImageLayer* layer,
                           const CKWE_RasterSelection* selection) {
  if (!layer || !layer->bitmap) return;
  WCHAR name[kNameChars] = {};
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = parent;
  ofn.lpstrFilter = L"Bitmap (*.bmp)\0*.bmp\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = kNameChars;
  // A new name may be chosen; the question before replacing comes below,
  // once the extension is known.
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (!::GetSaveFileNameW(&ofn)) return;
  const std::u16string path = KWE_BMPFileName(reinterpret_cast<const char16_t*>(name));
  // This points into path, which must stay unchanged until the file is written; the question below
  // is therefore built in a string of its own.
  const WCHAR* wpath = reinterpret_cast<const WCHAR*>(path.c_str());
  if (::GetFileAttributesW(wpath) != INVALID_FILE_ATTRIBUTES) {
    std::u16string question = path + u" already exists.\nDo you want to replace it?";
    if (::MessageBoxW(parent, reinterpret_cast<const WCHAR*>(question.c_str()), L"Pagewright",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
  }
  std::unique_ptr<CQZ_Bitmap> source(KWE_BitmapForSave(*layer, selection));
  // A missing source gives empty bytes, so a failed conversion creates no file and ends in the
  // same message as a failed write.
  const std::vector<uint8_t> bytes = source ? KWE_BuildBMPFile(*source) : std::vector<uint8_t>();
  if (bytes.empty() || !WriteFileBytes(wpath, bytes)) Message(parent, L"The file could not be written.");
}

void KWE_CopyLayerToClipboard(const CKWE_ImageLayer& layer, const CKWE_RasterSelection* selection,
                              bool floating) {
  if (!::OpenClipboard(nullptr)) return;
  const std::vector<uint8_t> dib = KWE_CreateDIBFromLayer(layer, selection, floating);
  HGLOBAL block = dib.empty() ? nullptr : ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dib.size());
  void* data = block ? ::GlobalLock(block) : nullptr;
  // The clipboard is emptied only once the new block is filled, so a failed build or allocation
  // leaves the old contents in place.
  if (data) {
    std::memcpy(data, dib.data(), dib.size());
    ::GlobalUnlock(block);
    ::EmptyClipboard();
    // The clipboard owns the block once it takes it.
    if (!::SetClipboardData(CF_DIB, block)) ::GlobalFree(block);
  } else if (block) {
    ::GlobalFree(block);
  }
  ::CloseClipboard();
}

// This query does not need the clipboard to be open.
bool KWE_ClipboardHasDIB() { return ::IsClipboardFormatAvailable(CF_DIB) != 0; }

CQZ_Bitmap* KWE_PasteBitmapFromClipboard() {
  if (!::OpenClipboard(nullptr)) return nullptr;
  CQZ_Bitmap* bitmap = nullptr;
  HANDLE handle = ::GetClipboardData(CF_DIB);
  // The block belongs to the clipboard: it is read in place, within the
  // size the system reports for it.
  const SIZE_T size = handle ? ::GlobalSize(handle) : 0;
  const void* data = size ? ::GlobalLock(handle) : nullptr;
  if (data) {
    // The conversion has to run before the unlock, as the pointer is valid only while the block is
    // locked.
    bitmap = KWE_BitmapFromDIB(static_cast<const uint8_t*>(data), size);
    ::GlobalUnlock(handle);
  }
  ::CloseClipboard();
  return bitmap;
}
