/*
 * Turns the Encrypt dictionary's version, lengths and crypt filters into one cipher and a key
 * length in bytes for the handlers, and supplies the default crypto handler and the wiping of
 * secrets.
 */
#include "pdf/security/cpdf_securityhandler.h"

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/security/cpdf_defaultcryptohandler.h"

CPDF_CryptoHandler* CPDF_SecurityHandler::CreateCryptoHandler() {
  return new CPDF_DefaultCryptoHandler;
}

bool PDF_GetCryptFilterInfo(const CPDF_Dictionary* encrypt_dict, int& cipher, int& key_length) {
  cipher = PDF_CIPHER_RC4;
  key_length = 0;
  int version = encrypt_dict->GetInteger("V");
  if (version < 4) {
    // Version 1 has a fixed 40-bit key; later ones give bits, so 128 becomes 16 bytes.
    key_length = version < 2 ? 5 : encrypt_dict->GetInteger("Length", 40) / 8;
  } else {
    CPDF_Dictionary* filters = encrypt_dict->GetDict("CF");
    if (!filters) return false;
    CQZ_String8 stream_filter = encrypt_dict->GetString("StmF");
    if (stream_filter != encrypt_dict->GetString("StrF")) return false;
    if (stream_filter.Equal("Identity")) {
      cipher = PDF_CIPHER_NONE;
    } else {
      CPDF_Dictionary* filter = filters->GetDict(stream_filter.AsView());
      if (!filter) return false;
      int bits = filter->GetInteger("Length");
      // The filter's own length wins; the Encrypt dictionary's is the fallback.
      if (bits == 0) bits = encrypt_dict->GetInteger("Length", 128);
      // Values under 40 are taken as bytes: 16 becomes 128 bits and so 16 bytes again, while 128
      // stays as it is.
      if (bits < 40) bits *= 8;
      key_length = bits / 8;
      CQZ_String8 method = filter->GetString("CFM");
      if (method.Equal("AESV2") || method.Equal("AESV3")) cipher = PDF_CIPHER_AES;
    }
  }
  return key_length >= 0 && key_length <= PDF_MAX_FILE_KEY_LENGTH;
}

void PDF_WipeMemory(void* memory, size_t size) {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(memory);
  for (size_t n = 0; n < size; ++n) bytes[n] = 0;
}
