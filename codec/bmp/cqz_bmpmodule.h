// Windows and OS/2 bitmap files through the system's own push decoder: the
// client feeds the file in blocks of any size, reads the headers, then
// receives the image one row at a time through its row callback.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/qz_pushinput.h"

class CQZ_BmpDecoder;

class CQZ_BmpModule : public CQZ_Allocated {
 public:
  // The client must go on feeding input from this offset of the file;
  // false makes the decode fail.
  using InputPositionCallback = bool (*)(void* clientContext, uint32_t fileOffset);
  // One decoded row: palette indices (1 byte per pixel) for images of up to
  // 8 bits, B, G, R for 16 and 24 bits, 4 bytes B, G, R, X for 32 bits. The
  // row stays owned by the decoder. Indices may exceed the palette of a
  // damaged file.
  using RowCallback = void (*)(void* clientContext, int32_t rowIndex, const uint8_t* row);

  virtual ~CQZ_BmpModule() = default;

  // The text of the last failure of any decoder of this module.
  virtual const char* GetLastError();
  // A decoder bound to the callbacks set now; null when memory runs out.
  // Owned by the caller, given back through Finish.
  virtual CQZ_BmpDecoder* Start(void* clientContext);
  virtual void Finish(CQZ_BmpDecoder* decoder);  // null is allowed
  // Bytes of the current input not yet used.
  virtual uint32_t GetAvailInput(CQZ_BmpDecoder* decoder);
  // The next block of the file; the previous one must be used up or no
  // longer needed. The block must live until the next Input.
  virtual void Input(CQZ_BmpDecoder* decoder, const uint8_t* data, uint32_t size);
  // QZ_PUSH_DONE with the results filled, QZ_PUSH_NEED_INPUT or
  // QZ_PUSH_ERROR. palette (owned by the decoder) holds paletteEntries
  // 0x00RRGGBB values, none for images of 16 bits and more.
  virtual int32_t ReadHeader(CQZ_BmpDecoder* decoder, int32_t* width, int32_t* height,
                             int32_t* paletteEntries, int32_t* components, bool* topDown,
                             const uint32_t** palette);
  // After ReadHeader: asks the client to seek to the pixels, then delivers
  // the rows in file order (bottom-up unless the file is top-down).
  virtual int32_t LoadImage(CQZ_BmpDecoder* decoder);

  // Client callbacks, written before Start.
  InputPositionCallback inputPositionCallback = nullptr;
  RowCallback rowCallback = nullptr;
  char lastError[QZ_CODEC_ERROR_TEXT_SIZE] = {};
};
