// GIF87a and GIF89a files, multi-frame and interlaced, through the system's
// own push decoder: the client feeds the file in blocks of any size, reads
// the header, lets the decoder list every frame once, then decodes frames
// in any order, re-feeding input from each frame's data position.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/qz_pushinput.h"

class CQZ_GifDecoder;

struct QZ_GifRect {
  int32_t left, top, right, bottom;  // screen pixels
};

class CQZ_GifModule : public CQZ_Allocated {
 public:
  // Stores the file offset of the first input byte not yet used: where the
  // last block began, plus its size, minus GetAvailInput.
  using RecordPositionCallback = void (*)(void* clientContext, uint32_t* position);
  // A buffer of size bytes for a frame's local palette, allocated with
  // QZ_Alloc (the decoder frees it), or null to drop the palette.
  using LocalPaletteCallback = uint8_t* (*)(void* clientContext, int32_t frameIndex, int32_t size);
  // A frame is about to be decoded: the client must go on feeding input from
  // dataPosition. transparentIndex is -1 without one. False aborts the frame.
  using FrameCallback = bool (*)(void* clientContext, uint32_t dataPosition,
                                 const QZ_GifRect& frameRect, int32_t paletteEntries,
                                 const uint8_t* palette, int32_t delay, bool userInput,
                                 int32_t transparentIndex, int32_t disposal, bool interlaced);
  // One row of palette indices of the frame (row counted from its top),
  // owned by the decoder; rows come in display order.
  using RowCallback = void (*)(void* clientContext, int32_t row, const uint8_t* rowBuffer);

  virtual ~CQZ_GifModule() = default;

  virtual const char* GetLastError();
  // A decoder bound to the callbacks set now, owned by the caller and given
  // back through Finish; null when memory runs out.
  virtual CQZ_GifDecoder* Start(void* clientContext);
  virtual void Finish(CQZ_GifDecoder* decoder);  // null is allowed
  virtual uint32_t GetAvailInput(CQZ_GifDecoder* decoder);
  // The block must live until the next Input.
  virtual void Input(CQZ_GifDecoder* decoder, const uint8_t* data, uint32_t size);
  // The logical screen and the global palette (3 bytes per entry, owned by
  // the decoder; null and 0 entries without one). Results as QZ_PUSH_*.
  virtual int32_t ReadHeader(CQZ_GifDecoder* decoder, int32_t* width, int32_t* height,
                             int32_t* paletteEntries, const uint8_t** palette,
                             int32_t* backgroundIndex);
  // Lists the frames up to the trailer.
  virtual int32_t LoadFrameInfo(CQZ_GifDecoder* decoder, int32_t* frameCount);
  // Decodes one listed frame; QZ_PUSH_ERROR without a text for an index
  // outside the list.
  virtual int32_t LoadFrame(CQZ_GifDecoder* decoder, int32_t frameIndex);

  // Client callbacks, written before Start.
  RecordPositionCallback recordPositionCallback = nullptr;
  LocalPaletteCallback localPaletteCallback = nullptr;
  FrameCallback frameCallback = nullptr;
  RowCallback rowCallback = nullptr;
  char lastError[QZ_CODEC_ERROR_TEXT_SIZE] = {};
};
