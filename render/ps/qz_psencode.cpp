/*
 * Chooses how image bytes are coded for the printer and falls back to the bytes as given when a
 * codec is absent or fails. Both functions first point the result at the caller's buffer and
 * replace it only once a coding has succeeded, so the caller must compare pointers or read the g4
 * flag to know whether there is a second buffer to free.
 */
#include "render/ps/qz_psencode.h"

#include "base/cqz_memorymanager.h"
#include "codec/basic/cqz_basicmodule.h"
#include "codec/cqz_codecregistry.h"
#include "codec/fax/cqz_faxmodule.h"
#include "codec/flate/cqz_flatemodule.h"
#include "render/ps/cqz_psgenerator.h"

bool QZ_PSCompress1bpp(const CQZ_CodecRegistry* codecs, const uint8_t* rows, int width, int height,
                       const uint8_t** data, uint32_t* length, bool* g4) {
  const int64_t pitch = (int64_t(width) + 7) / 8;
  *data = rows;
  *length = static_cast<uint32_t>(pitch * height);
  *g4 = false;
  // An image of 16 by 8 has exactly 128 pixels and stays raw.
  if (int64_t(width) * height <= QZ_PS_G4_MIN_PIXELS || !codecs || !codecs->faxModule) return true;
  uint8_t* coded = nullptr;
  uint32_t coded_length = 0;
  if (!codecs->faxModule->EncodeG4(rows, width, height, static_cast<int32_t>(pitch), coded,
                                   coded_length)) {
    return true;  // sent as it is
  }
  *data = coded;
  *length = coded_length;
  *g4 = true;
  return true;
}

const char* QZ_PSCompressImage(const CQZ_CodecRegistry* codecs, int level, const uint8_t* src,
                               uint32_t src_length, const uint8_t** data, uint32_t* length) {
  *data = src;
  *length = src_length;
  if (src_length < QZ_PS_COMPRESS_MIN_BYTES || !codecs) return "";
  uint8_t* coded = nullptr;
  uint32_t coded_length = 0;
  const char* filter = "";
  if (level >= 3 && codecs->flateModule) {
    if (codecs->flateModule->Encode(src, src_length, coded, coded_length)) {
      filter = "/FlateDecode filter ";
    }
  } else if (codecs->basicModule) {
    if (codecs->basicModule->RunLengthEncode(src, src_length, coded, coded_length)) {
      filter = "/RunLengthDecode filter ";
    }
  }
  if (!coded) return "";
  // Coding that does not shorten the data is dropped, and the empty filter text then matches the
  // raw bytes.
  if (coded_length >= src_length) {
    QZ_FreeEx(coded, 0);
    return "";
  }
  *data = coded;
  *length = coded_length;
  return filter;
}
