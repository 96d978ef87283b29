/*
 * Checks the MD5, SHA-1, SHA-256, RC4 and AES routines against known answers held as hex text.
 * Inputs reach the routines as raw byte pointers, the routine fills or changes a buffer, and that
 * buffer is turned back into hex so a mismatch prints readably. The table of digest cases runs
 * through one template that feeds a message in pieces, while the cipher tests keep a context
 * across calls to check that its state carries over. In the AES tests the key comes first, then
 * the IV, then the data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qz_crypto_aes.h"
#include "base/qz_crypto_md5.h"
#include "base/qz_crypto_rc4.h"
#include "base/qz_crypto_sha1.h"
#include "base/qz_crypto_sha256.h"

namespace {

// Two digits make one byte, so "0aff" gives 0x0A and 0xFF. An odd last digit is dropped, and a
// pair such as "zz" makes std::stoi throw.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  // Written as n + 1 < size because size - 1 would wrap around for an empty string.
  for (size_t n = 0; n + 1 < hex.size(); n += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(n, 2), nullptr, 16)));
  return bytes;
}

// Writes the high half of a byte first, so 0xAF becomes "af". The digits are lower case, and the
// expected strings have to be lower case too.
std::string ToHex(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t n = 0; n < size; ++n) {
    hex += kDigits[bytes[n] >> 4];
    hex += kDigits[bytes[n] & 15];
  }
  return hex;
}

// The pointer aims into the string's own buffer, so it is good only while that string lives
// unchanged. A temporary, as in Bytes("abc"), lasts to the end of the full expression, which is
// long enough for the call that uses it.
const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// Runs a streaming digest over the message in pieces of the given size.
template <typename Context, int Size>
std::string Digest(void (*start)(Context*), void (*update)(Context*, const uint8_t*, int32_t),
                   void (*finish)(Context*, uint8_t*), const std::string& message, size_t piece) {
  Context context;
  start(&context);
  // The last piece is cut to what is left: 80 bytes in pieces of 63 go in as 63 and then 17. An
  // empty message skips the loop altogether. The piece size must be above zero, or the position
  // would not advance.
  for (size_t at = 0; at < message.size(); at += piece)
    update(&context, Bytes(message) + at,
           static_cast<int32_t>(std::min(piece, message.size() - at)));
  update(&context, Bytes(message), 0);  // a zero length changes nothing
  // The finish function gets a pointer without a length, so Size must equal the digest length of
  // the algorithm: 16, 20 or 32 bytes here.
  uint8_t digest[Size];
  finish(&context, digest);
  return ToHex(digest, Size);
}

struct DigestCase {
  std::string message;
  const char* md5;  // null where the published lists give no value
  const char* sha1;
  const char* sha256;
};

// This string and the next must be defined before the table below, which copies them; objects in
// one file are initialized in the order of their definitions.
const std::string kMillionA(1000000, 'a');
// At 56 characters, the padding byte and the 8-byte length no longer fit into the first 64-byte
// block (56 + 1 + 8 = 65), so finishing has to process a second one.
const std::string kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

const DigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr, nullptr},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", nullptr, nullptr},
    {kTwoBlocks, nullptr, "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {kMillionA, nullptr, "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

// A piece of size + 1 is above zero even for the empty message and passes the whole text in one
// call. With 63, the first call stops one byte short of a 64-byte block, so the context has to
// buffer those bytes and complete the block from the next call.
TEST(Digests, MatchPublishedVectorsWhateverThePieceSize) {
  for (const DigestCase& c : kDigestCases) {
    // Whole, byte by byte (short messages), and in pieces of 63 that straddle blocks.
    std::vector<size_t> pieces = {c.message.size() + 1, 63};
    // Single bytes would cost a million update calls for the longest message.
    if (c.message.size() < 100) pieces.push_back(1);
    for (size_t piece : pieces) {
      SCOPED_TRACE(c.message.substr(0, 20) + " in pieces of " + std::to_string(piece));
      // The digest call stands in its own parentheses because the preprocessor would otherwise
      // take the comma between the template arguments as a separator of macro arguments.
      if (c.md5) {
        EXPECT_EQ(
            (Digest<CQZ_MD5Context, 16>(QZ_MD5Start, QZ_MD5Update, QZ_MD5Finish, c.message, piece)),
            c.md5);
      }
      if (c.sha1) {
        EXPECT_EQ((Digest<CQZ_SHA1Context, 20>(QZ_SHA1Start, QZ_SHA1Update, QZ_SHA1Finish,
                                               c.message, piece)),
                  c.sha1);
      }
      if (c.sha256) {
        EXPECT_EQ((Digest<CQZ_SHA256Context, 32>(QZ_SHA256Start, QZ_SHA256Update, QZ_SHA256Finish,
                                                 c.message, piece)),
                  c.sha256);
      }
    }
  }
  // The one-call form has to agree with the streamed result for "abc" in the table.
  uint8_t digest[QZ_MD5_DIGEST_SIZE];
  QZ_MD5Generate(Bytes("abc"), 3, digest);
  EXPECT_EQ(ToHex(digest, sizeof(digest)), "900150983cd24fb0d6963f7d28e17f72");
}

// RC4 combines the data with a key stream by XOR, so applying the same stream twice restores the
// plaintext. That is why one function serves both directions here.
TEST(RC4, MatchesKnownVectorsAndStreamsAcrossCalls) {
  struct {
    std::string key, plaintext, ciphertext;
  } const cases[] = {
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> data(c.plaintext.begin(), c.plaintext.end());
    QZ_RC4CryptBlock(data.data(), static_cast<int32_t>(data.size()), Bytes(c.key),
                     static_cast<int32_t>(c.key.size()));
    EXPECT_EQ(ToHex(data.data(), data.size()), c.ciphertext);

    // Two pieces through one context decrypt the same as one call.
    CQZ_RC4Context context;
    // Setting up the context from the key starts the key stream at its first byte again. By now
    // data holds the ciphertext from the call above.
    QZ_RC4Init(&context, Bytes(c.key), static_cast<int32_t>(c.key.size()));
    QZ_RC4Crypt(&context, data.data(), 3);
    // This call must go on at byte 3 of the key stream; restarting it would garble the rest.
    // "pedia" is split into 3 and 2 bytes, and a new case needs at least 3 bytes of plaintext.
    QZ_RC4Crypt(&context, data.data() + 3, static_cast<int32_t>(data.size()) - 3);
    EXPECT_EQ(std::string(data.begin(), data.end()), c.plaintext);
  }
}

// CBC XORs the block with the IV before the cipher runs, and XOR with zeros changes nothing, so
// the results can be compared with plain single-block examples. The keys are 16, 24 and 32 bytes
// long.
TEST(AES, SingleBlocksMatchTheStandardExamples) {
  const std::vector<uint8_t> plaintext = FromHex("00112233445566778899aabbccddeeff");
  const std::vector<uint8_t> zero_iv(16, 0);  // CBC of one block with a zero IV is the cipher
  struct {
    const char* key;
    const char* ciphertext;
  } const cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::vector<uint8_t> key = FromHex(c.key);
    CQZ_AESContext context;
    ASSERT_TRUE(QZ_AESSetKey(&context, 16, key.data(), static_cast<int32_t>(key.size())));
    uint8_t block[16];
    QZ_AESSetIV(&context, zero_iv.data());
    QZ_AESEncrypt(&context, block, plaintext.data(), 16);
    EXPECT_EQ(ToHex(block, 16), c.ciphertext);
    // The context carries its chaining value from call to call, so the IV has to be put back
    // before the direction changes.
    QZ_AESSetIV(&context, zero_iv.data());
    // Source and destination are the same buffer, so this also covers decryption in place.
    QZ_AESDecrypt(&context, block, block, 16);
    EXPECT_EQ(ToHex(block, 16), "00112233445566778899aabbccddeeff");
  }
}

TEST(AES, ChainsLikeTheCbcExamplesInOneCallOrMany) {
  const std::string plaintext =
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
  const std::vector<uint8_t> iv = FromHex("000102030405060708090a0b0c0d0e0f");
  struct {
    const char* key;
    const char* ciphertext;
  } const cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::vector<uint8_t> key = FromHex(c.key);
    CQZ_AESContext context;
    ASSERT_TRUE(QZ_AESSetKey(&context, 16, key.data(), static_cast<int32_t>(key.size())));

    std::vector<uint8_t> data = FromHex(plaintext);
    QZ_AESSetIV(&context, iv.data());
    QZ_AESEncrypt(&context, data.data(), data.data(), 64);
    EXPECT_EQ(ToHex(data.data(), 64), c.ciphertext);

    // Decrypting in place, one block per call, continues the same chain.
    QZ_AESSetIV(&context, iv.data());
    // CBC decryption XORs a block with the ciphertext before it. That ciphertext has already been
    // overwritten in data, so the context itself must keep a copy between calls.
    for (int block = 0; block < 4; ++block)
      QZ_AESDecrypt(&context, data.data() + 16 * block, data.data() + 16 * block, 16);
    EXPECT_EQ(ToHex(data.data(), 64), plaintext);

    // A length that is not a whole number of blocks leaves the tail alone.
    data.assign(20, 0xAB);
    QZ_AESSetIV(&context, iv.data());
    QZ_AESEncrypt(&context, data.data(), data.data(), 20);
    EXPECT_EQ(ToHex(data.data() + 16, 4), "abababab");
  }
}

TEST(AES, RejectsUnsupportedSizesAndThenTransformsNothing) {
  const uint8_t key[32] = {};
  CQZ_AESContext context;
  // 15 and 17 lie on either side of a valid length. 33 is more than the array holds, so the length
  // has to be refused before the key is read.
  for (int32_t key_length : {0, 8, 15, 17, 33})
    EXPECT_FALSE(QZ_AESSetKey(&context, 16, key, key_length));
  // The key length of 16 is valid here, so the refusal comes from the 24.
  EXPECT_FALSE(QZ_AESSetKey(&context, 24, key, 16));
  // The elements without an initializer are zero, which is why data[15] is expected to be 0 after
  // a call that must leave the buffer alone.
  uint8_t data[16] = {1, 2, 3};
  QZ_AESSetIV(&context, key);
  QZ_AESEncrypt(&context, data, data, 16);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[15], 0);
}

}  // namespace
