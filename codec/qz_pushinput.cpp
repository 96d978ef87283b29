/*
 * Cuts a message to 255 bytes and terminates it; text must hold QZ_CODEC_ERROR_TEXT_SIZE bytes.
 */
#include "codec/qz_pushinput.h"

#include <algorithm>
#include <cstring>

void QZ_SetCodecError(char* text, const char* message) {
  const size_t length = std::min<size_t>(std::strlen(message), QZ_CODEC_ERROR_TEXT_SIZE - 1);
  std::memcpy(text, message, length);
  text[length] = 0;
}
