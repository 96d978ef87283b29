/*
 * Forwards client calls to the decoder object, which holds the parsing state; the module itself
 * supplies the callbacks and the error text. The decoder copies the callbacks when Start
 * constructs it but keeps a pointer to lastError, so the module must outlive its decoders.
 */
#include "codec/gif/cqz_gifmodule.h"

#include "codec/gif/qz_gifdecoder.h"

const char* CQZ_GifModule::GetLastError() { return lastError; }

CQZ_GifDecoder* CQZ_GifModule::Start(void* clientContext) {
  return new CQZ_GifDecoder(this, clientContext);
}

void CQZ_GifModule::Finish(CQZ_GifDecoder* decoder) { delete decoder; }

uint32_t CQZ_GifModule::GetAvailInput(CQZ_GifDecoder* decoder) {
  return decoder->Input().GetAvail();
}

void CQZ_GifModule::Input(CQZ_GifDecoder* decoder, const uint8_t* data, uint32_t size) {
  decoder->Input().Set(data, size);
}

int32_t CQZ_GifModule::ReadHeader(CQZ_GifDecoder* decoder, int32_t* width, int32_t* height,
                                  int32_t* paletteEntries, const uint8_t** palette,
                                  int32_t* backgroundIndex) {
  const int32_t result = decoder->ReadHeader();
  // The out parameters are written only once the whole header is read; on need-input or error they
  // keep the caller's values.
  if (result != QZ_PUSH_DONE) return result;
  *width = decoder->GetScreenWidth();
  *height = decoder->GetScreenHeight();
  *paletteEntries = decoder->GetPaletteEntries();
  *palette = decoder->GetPalette();
  *backgroundIndex = decoder->GetBackgroundIndex();
  return QZ_PUSH_DONE;
}

int32_t CQZ_GifModule::LoadFrameInfo(CQZ_GifDecoder* decoder, int32_t* frameCount) {
  const int32_t result = decoder->LoadFrameInfo();
  if (result == QZ_PUSH_DONE) *frameCount = decoder->GetFrameCount();
  return result;
}

int32_t CQZ_GifModule::LoadFrame(CQZ_GifDecoder* decoder, int32_t frameIndex) {
  return decoder->LoadFrame(frameIndex);
}
