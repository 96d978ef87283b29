/*
 * Passes a client's calls on to the decoder it got from Start, which holds the decoding state.
 * Input and ReadHeader alternate until the headers are done, then Input and LoadImage until the
 * image is, and Finish comes last. The decoders write their error texts into the module's one
 * lastError buffer, so the module must outlive them.
 */
#include "codec/bmp/cqz_bmpmodule.h"

#include "codec/bmp/qz_bmpdecoder.h"

const char* CQZ_BmpModule::GetLastError() { return lastError; }

CQZ_BmpDecoder* CQZ_BmpModule::Start(void* clientContext) {
  return new CQZ_BmpDecoder(lastError, clientContext, inputPositionCallback, rowCallback);
}

void CQZ_BmpModule::Finish(CQZ_BmpDecoder* decoder) { delete decoder; }

uint32_t CQZ_BmpModule::GetAvailInput(CQZ_BmpDecoder* decoder) {
  return decoder->Input().GetAvail();
}

void CQZ_BmpModule::Input(CQZ_BmpDecoder* decoder, const uint8_t* data, uint32_t size) {
  decoder->Input().Set(data, size);
}

int32_t CQZ_BmpModule::ReadHeader(CQZ_BmpDecoder* decoder, int32_t* width, int32_t* height,
                                  int32_t* paletteEntries, int32_t* components, bool* topDown,
                                  const uint32_t** palette) {
  const int32_t result = decoder->ReadHeader();
  // Until the headers are complete the caller's variables stay untouched.
  if (result != QZ_PUSH_DONE) return result;
  *width = decoder->GetWidth();
  *height = decoder->GetHeight();
  *paletteEntries = decoder->GetPaletteEntries();
  *components = decoder->GetComponents();
  *topDown = decoder->IsTopDown();
  *palette = decoder->GetPalette();
  return QZ_PUSH_DONE;
}

int32_t CQZ_BmpModule::LoadImage(CQZ_BmpDecoder* decoder) { return decoder->LoadImage(); }
