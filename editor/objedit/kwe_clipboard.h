// The data the object editors exchange through the clipboard, without the
// clipboard itself: the private block of copied page objects (a header of
// object count and the selection's left and top edges, then the object
// archive's records), the plain text of copied text objects, plain text
// pasted as lines of char codes, and device-independent bitmaps (CF_DIB)
// in both directions. Everything read here may come from another process
// and is checked against the bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"

class CPDF_Font;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CQZ_Bitmap;

// The name the private format is registered under.
constexpr const char* KWE_EXCHANGE_FORMAT_NAME = "Zelto KWE Exchange";
// The header: count, left and top as 4-byte values.
constexpr size_t KWE_EXCHANGE_HEADER_BYTES = 12;
// No page-object record is shorter (kind, box and three state tags), so a
// count beyond the bytes that follow the header is forged.
constexpr size_t KWE_EXCHANGE_MIN_RECORD_BYTES = 32;
// Objects pasted at once: a selection of a very busy page; more is a
// damaged block, not a user's copy.
constexpr int32_t KWE_MAX_PASTE_OBJECTS = 1 << 17;
// Lines of plain text pasted as text objects at once; each becomes an
// object of its own, so a whole book pasted by mistake stops here.
constexpr int KWE_MAX_PASTE_LINES = 2000;
// Pixels of a pasted bitmap: 8000 x 6000. The picture is held as a bitmap
// and again as the image's samples, three bytes a pixel each.
constexpr int64_t KWE_MAX_PASTE_PIXELS = 48000000;

struct KWE_ExchangeHeader {
  int32_t count = 0;
  float left = 0;
  float top = 0;
};

// The private block for the objects (in selection order) with the
// selection's left and top edges. Empty when memory runs out.
std::vector<uint8_t> KWE_WriteExchangeBlock(const std::vector<const CPDF_PageObject*>& objects,
                                            float left, float top);
// The header of a block; false when the block is too short for it or its
// count is negative, above KWE_MAX_PASTE_OBJECTS or more than the bytes
// after the header can hold, or an edge is not a finite number.
bool KWE_ReadExchangeHeader(const uint8_t* data, size_t size, KWE_ExchangeHeader* header);
// Every object of the block, created for the target's document (the
// caller owns them); all or nothing: false, with nothing returned, when the
// header or any record is damaged.
bool KWE_ReadExchangeObjects(CPDF_PageObjectHolder* target, const uint8_t* data, size_t size,
                             KWE_ExchangeHeader* header, std::vector<CPDF_PageObject*>* objects);

// The text of the text objects among the objects, in order, each object's
// text after a "\r\n" when text came before it; codes without text are
// left out.
CQZ_String16 KWE_TextOfObjects(const std::vector<const CPDF_PageObject*>& objects);

// Clipboard text up to its first NUL, never past size bytes.
CQZ_String16 KWE_ReadClipboardUnicode(const uint8_t* data, size_t size);
CQZ_String8 KWE_ReadClipboardAnsi(const uint8_t* data, size_t size);

// Plain text cut into lines of the font's char codes: at each "\n", with
// "\r" removed; a line before a line break stays even when empty, the text
// after the last one only when it is not. Characters the font cannot encode
// are dropped (dropped is set) rather than written as codes that show
// something else; lines past maxLines are left out (truncated is set).
struct KWE_TextLines {
  std::vector<CQZ_String8> lines;
  bool dropped = false;
  bool truncated = false;
};
KWE_TextLines KWE_SplitTextLines(const CQZ_String16& text, CPDF_Font* font, int maxLines);

// A CF_DIB block of the bitmap: a 40-byte header and 24-bit rows bottom
// up. Empty when memory runs out or the bitmap is empty.
std::vector<uint8_t> KWE_DibFromBitmap(const CQZ_Bitmap& bitmap);
enum KWE_DibResult : int {
  KWE_DIB_OK = 0,
  KWE_DIB_DAMAGED = 1,    // not a DIB the reader knows, or shorter than it says
  KWE_DIB_TOO_LARGE = 2,  // more than KWE_MAX_PASTE_PIXELS
};
// A 24-bit bitmap of a CF_DIB block of 1, 4, 8, 24 or 32 bits a pixel
// (BI_RGB, or BI_BITFIELDS at 32 bits), top-down or bottom-up. An index
// past the colour table is black; alpha is dropped.
KWE_DibResult KWE_BitmapFromDib(const uint8_t* data, size_t size, CQZ_Bitmap* bitmap);
