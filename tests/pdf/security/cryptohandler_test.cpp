/*
 * Tests the default crypto handler and the reading of cipher settings from an encryption
 * dictionary. The two helpers wrap the handler's calls: one sizes and fills a buffer in a single
 * step, the other feeds data through start, stream and finish in chunks. Both use object number 7
 * unless told otherwise, and they must agree on it, because most ciphers here derive their key
 * from that number.
 */
#include "pdf/security/cpdf_defaultcryptohandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/cqz_bytebuffer.h"
#include "base/qz_crypto_aes.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/security/cpdf_securityhandler.h"
#include "tests/pdf/pdf_test_support.h"

namespace pdf_test {
namespace {

// Long enough for the largest cipher; the shorter ones are given a smaller length and use the
// front of it.
const uint8_t kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

std::string Encrypt(CPDF_DefaultCryptoHandler& handler, const std::string& plain,
                    uint32_t objnum = 7) {
  auto* data = reinterpret_cast<const uint8_t*>(plain.data());
  uint32_t size = static_cast<uint32_t>(plain.size());
  // The buffer gets the size the handler asks for and is then cut to the length left in out_size.
  std::string out(handler.EncryptGetSize(objnum, 0, data, size), '\0');
  uint32_t out_size = static_cast<uint32_t>(out.size());
  EXPECT_TRUE(
      handler.EncryptContent(objnum, 0, data, size, reinterpret_cast<uint8_t*>(&out[0]), out_size));
  out.resize(out_size);
  return out;
}

// Decrypts in chunks of the given size (0: one chunk).
std::string Decrypt(CPDF_DefaultCryptoHandler& handler, const std::string& data, size_t chunk,
                    uint32_t objnum = 7) {
  CQZ_ByteBuffer out;
  // Empty data makes no stream call and goes straight from start to finish. The finish call also
  // receives the output, so its bytes must not be read before it.
  void* context = handler.DecryptStart(objnum, 0);
  if (chunk == 0) chunk = data.size() ? data.size() : 1;
  for (size_t at = 0; at < data.size(); at += chunk) {
    size_t n = std::min(chunk, data.size() - at);
    handler.DecryptStream(context, reinterpret_cast<const uint8_t*>(data.data() + at),
                          static_cast<uint32_t>(n), out);
  }
  handler.DecryptFinish(context, out);
  return ToStd(out.GetByteString());
}

TEST(CryptoHandlerTest, RoundTripsInAnyChunkingForEveryCipher) {
  const struct {
    const char* name;
    int cipher;
    int key_length;
  } ciphers[] = {{"RC4 40", PDF_CIPHER_RC4, 5},
                 {"RC4 128", PDF_CIPHER_RC4, 16},
                 {"AES-128", PDF_CIPHER_AES, 16},
                 {"AES-256", PDF_CIPHER_AES, 32},
                 {"none", PDF_CIPHER_NONE, 0}};
  // The lengths cover no data, less than a block, exactly one block of 16, and 62 blocks with 8
  // bytes over.
  const std::string plains[] = {"", "short", std::string(16, 'x'), std::string(1000, 'y')};
  for (const auto& c : ciphers) {
    CPDF_DefaultCryptoHandler handler;
    ASSERT_TRUE(handler.InitWithKey(c.cipher, kKey, c.key_length));
    for (const std::string& plain : plains) {
      std::string sealed = Encrypt(handler, plain);
      // Without a cipher the bytes stay as they are, and empty text may seal to empty text, so
      // neither can be expected to differ.
      if (c.cipher != PDF_CIPHER_NONE && !plain.empty()) {
        EXPECT_NE(sealed, plain) << c.name;
      }
      // Chunks of 1 and 7 split both the IV and the blocks, so the handler has to carry partial
      // blocks from one call to the next; 100 ends inside a block as well.
      for (size_t chunk : {0, 1, 7, 100}) {
        EXPECT_EQ(Decrypt(handler, sealed, chunk), plain) << c.name << " chunk " << chunk;
      }
    }
  }
}

TEST(CryptoHandlerTest, AESSizesAndPadding) {
  CPDF_DefaultCryptoHandler handler;
  ASSERT_TRUE(handler.InitWithKey(PDF_CIPHER_AES, kKey, 16));
  // The IV takes 16 bytes and padding is always added: 16 + 32 + 16 = 64 for two full blocks, and
  // 16 + 5 + 11 = 32 for five bytes.
  EXPECT_EQ(Encrypt(handler, std::string(32, 'a')).size(), 64u);
  EXPECT_EQ(Encrypt(handler, std::string(5, 'a')).size(), 32u);
  // IV only: nothing; a last block whose padding byte is 0 keeps 16 bytes,
  // one whose byte is 16 gives nothing.
  EXPECT_EQ(Decrypt(handler, std::string(16, 'i'), 0), "");
  uint8_t object_key[32];
  // The block below is encrypted by hand, so it needs the key of object 7, generation 0, which
  // Decrypt uses by default.
  int length = handler.ComputeObjectKey(7, 0, object_key);
  ASSERT_EQ(length, 16);
  for (uint8_t pad : {0, 16}) {
    uint8_t block[32] = {};
    block[31] = pad;  // IV of zeros, then the plain block encrypted
    CQZ_AESContext aes;
    QZ_AESSetKey(&aes, 16, object_key, length);
    QZ_AESSetIV(&aes, block);
    QZ_AESEncrypt(&aes, block + 16, block + 16, 16);
    std::string sealed(reinterpret_cast<char*>(block), 32);
    EXPECT_EQ(Decrypt(handler, sealed, 0).size(), pad == 0 ? 16u : 0u);
  }
}

TEST(CryptoHandlerTest, ObjectKeysDependOnTheObjectExceptForAES256) {
  // The object key is five bytes longer than the file key but at most 16: 5 gives 10, and 16 stays
  // 16. The 32-byte AES key is used for every object alike.
  const struct {
    int cipher;
    int key_length;
    int object_key_length;
    bool per_object;
  } cases[] = {{PDF_CIPHER_RC4, 5, 10, true},
               {PDF_CIPHER_RC4, 16, 16, true},
               {PDF_CIPHER_AES, 16, 16, true},
               {PDF_CIPHER_AES, 32, 32, false}};
  for (const auto& c : cases) {
    CPDF_DefaultCryptoHandler handler;
    ASSERT_TRUE(handler.InitWithKey(c.cipher, kKey, c.key_length));
    uint8_t five[32];
    uint8_t six[32];
    EXPECT_EQ(handler.ComputeObjectKey(5, 0, five), c.object_key_length);
    handler.ComputeObjectKey(6, 0, six);
    // Only the returned length is compared, since the rest of both buffers is not initialized.
    EXPECT_EQ(std::memcmp(five, six, c.object_key_length) != 0, c.per_object) << c.key_length;
  }
}

TEST(CryptFilterInfoTest, CipherAndKeyLengthFromTheEncryptDictionary) {
  // The length of V 2 is in bits, 128 / 8 = 16, and falls back to 40 bits. In a crypt filter, 16
  // is read as bytes and 256 as bits, giving 16 and 32. Refused are different filters for streams
  // and strings, a filter that CF does not define, a dictionary without CF even for Identity, and
  // a key of 512 bits.
  const struct {
    const char* dict;
    bool ok;
    int cipher;
    int key_length;
  } cases[] = {
      {"<< /V 1 >>", true, PDF_CIPHER_RC4, 5},
      {"<< /V 2 /Length 128 >>", true, PDF_CIPHER_RC4, 16},
      {"<< /V 2 >>", true, PDF_CIPHER_RC4, 5},
      {"<< /V 4 /CF << /StdCF << /CFM /AESV2 /Length 16 >> >> /StmF /StdCF /StrF /StdCF >>", true,
       PDF_CIPHER_AES, 16},
      {"<< /V 5 /CF << /StdCF << /CFM /AESV3 /Length 256 >> >> /StmF /StdCF /StrF /StdCF >>", true,
       PDF_CIPHER_AES, 32},
      {"<< /V 4 /CF << /StdCF << /CFM /V2 >> >> /StmF /StdCF /StrF /StdCF >>", true, PDF_CIPHER_RC4,
       16},
      {"<< /V 4 /CF << >> /StmF /Identity /StrF /Identity >>", true, PDF_CIPHER_NONE, 0},
      {"<< /V 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /Identity >>", false, 0, 0},
      {"<< /V 4 /CF << >> /StmF /Missing /StrF /Missing >>", false, 0, 0},
      {"<< /V 4 /StmF /Identity /StrF /Identity >>", false, 0, 0},
      {"<< /V 2 /Length 512 >>", false, 0, 0},
  };
  for (const auto& c : cases) {
    ObjectPtr dict = Parse(c.dict);
    // Starting from -1 shows up a key length that was never set, as no case expects that value.
    int cipher = -1;
    int key_length = -1;
    ASSERT_EQ(PDF_GetCryptFilterInfo(dict->GetDict(), cipher, key_length), c.ok) << c.dict;
    if (!c.ok) continue;
    EXPECT_EQ(cipher, c.cipher) << c.dict;
    EXPECT_EQ(key_length, c.key_length) << c.dict;
  }
}

}  // namespace
}  // namespace pdf_test
