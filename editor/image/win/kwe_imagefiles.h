// The image editor's exchange with the outside: image files chosen in the
// open dialogs, the working image saved as a BMP file, and bitmaps through
// the clipboard as CF_DIB.
#pragma once

#include <windows.h>

class CKWE_ImageLayer;
class CKWE_RasterSelection;
class CQZ_Bitmap;

// The image file dialog of a new image, with its compress check box; a
// 24-bit bitmap of the chosen file, or null (cancelled or unreadable).
CQZ_Bitmap* KWE_OpenImageFile(HWND parent, int* compress);
// The open dialog of the replace command.
CQZ_Bitmap* KWE_ChooseImageFile(HWND parent);
// The message of an image the editor cannot take.
inline constexpr WCHAR KWE_IMAGE_TOO_BIG_TEXT[] = L"not enough memory,the image too big!";

// The file's bitmap when it has no more pixels than the editor takes; a
// larger one is refused from its header, with the message over parent.
CQZ_Bitmap* KWE_LoadImageFile(HWND parent, const WCHAR* path);
// The save dialog and the BMP file of the working layer (or its selected
// part). The user may choose any name; an existing file is replaced only
// after a question; a failed write is reported.
void KWE_SaveLayerAsBitmap(HWND parent, CKWE_ImageLayer* layer, const CKWE_RasterSelection* selection);
// Puts the layer (or its selected part) on the clipboard as CF_DIB.
void KWE_CopyLayerToClipboard(const CKWE_ImageLayer& layer, const CKWE_RasterSelection* selection,
                              bool floating);
// A 32-bit ARGB bitmap of the clipboard's CF_DIB, or null.
CQZ_Bitmap* KWE_PasteBitmapFromClipboard();
bool KWE_ClipboardHasDIB();
