/*
 * Decrypts a string into a separate buffer and replaces the source only after the finishing step.
 */
#include "pdf/security/cpdf_cryptohandler.h"

void CPDF_CryptoHandler::DecryptString(uint32_t objnum, uint32_t generation, CQZ_String8& bytes) {
  CQZ_ByteBuffer plain;
  void* context = DecryptStart(objnum, generation);
  DecryptStream(context, bytes.raw_str(), static_cast<uint32_t>(bytes.GetLength()), plain);
  DecryptFinish(context, plain);
  bytes = plain;
}
