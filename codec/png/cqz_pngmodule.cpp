/*
 * Connects the module's interface to the decoder, the encoder and the progressive functions, and
 * opens files for the first two. Each is handed lastError by pointer, so the module must outlive
 * its decoders and progressive contexts, and a later failure overwrites an earlier text.
 */
#include "codec/png/cqz_pngmodule.h"

#include "base/iqz_os.h"
#include "codec/png/cqz_pngdecoder.h"
#include "codec/png/qz_pngencoder.h"
#include "codec/png/qz_pngprogressive.h"

CQZ_PngDecoder* CQZ_PngModule::CreateDecoderFromMemory(const uint8_t* data, uint32_t size) {
  // Null data counts as zero bytes, so it fails the signature length check before being read.
  return CQZ_PngDecoder::Create(lastError, data, data ? size : 0, nullptr);
}

CQZ_PngDecoder* CQZ_PngModule::CreateDecoderFromFile(const CQZ_String8& path) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  if (!file) {
    QZ_SetCodecError(lastError, "File Open Error");
    return nullptr;
  }
  // Create owns file from here on, also when it fails.
  return CQZ_PngDecoder::Create(lastError, nullptr, 0, file);
}

bool CQZ_PngModule::EncodeToMemory(const CQZ_CodecBitmap& bitmap, uint8_t*& dest,
                                   uint32_t& destSize, bool interlace) {
  return QZ_PngEncode(lastError, bitmap, interlace, nullptr, &dest, &destSize);
}

bool CQZ_PngModule::EncodeToFile(const CQZ_CodecBitmap& bitmap, const CQZ_String8& path,
                                 bool interlace) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_CREATE);
  if (!file) {
    QZ_SetCodecError(lastError, "Create File Write Error");
    return false;
  }
  // The encoder leaves the file open, so it is deleted here after success and failure alike.
  const bool done = QZ_PngEncode(lastError, bitmap, interlace, file, nullptr, nullptr);
  delete file;
  return done;
}

const char* CQZ_PngModule::GetLastError() { return lastError; }

QZ_PngProgressive* CQZ_PngModule::Start(void* clientContext) {
  return QZ_PngStartProgressive(this, clientContext);
}

void CQZ_PngModule::Finish(QZ_PngProgressive* context) { delete context; }

bool CQZ_PngModule::Input(QZ_PngProgressive* context, const uint8_t* data, uint32_t size) {
  return context && QZ_PngInputProgressive(context, data, size);
}
