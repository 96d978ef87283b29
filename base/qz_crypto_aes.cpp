/*
 * Encrypts and decrypts whole 16-byte blocks with AES in CBC mode, using lookup tables computed at
 * compile time. A context needs its key set first, which expands the round keys for both
 * directions, and then its initial vector. Each call leaves the last ciphertext block in the
 * chaining vector, so a message may be processed in several calls, while a new message or a change
 * of direction needs the vector set again. Zero rounds mark a context without a usable key, on
 * which the block functions do nothing.
 */
#include "base/qz_crypto_aes.h"

#include <cstring>

#include "base/qz_crypto_internal.h"

namespace {

// Multiplication in the cipher's field GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t TimesX(uint8_t v) {
  // When the top bit is shifted out, the x^8 term is replaced by x^4 + x^3 + x + 1: 0x80 becomes
  // 0x1b.
  return static_cast<uint8_t>((v << 1) ^ ((v & 0x80) ? 0x1b : 0));
}

// Adds, by XOR, x times each power of two present in y; for y = 3 the result is x ^ TimesX(x).
constexpr uint8_t Multiply(uint8_t x, uint8_t y) {
  uint8_t product = 0;
  for (; y; y >>= 1, x = TimesX(x))
    if (y & 1) product ^= x;
  return product;
}

// x^254, the multiplicative inverse (0 maps to 0), by square and multiply.
constexpr uint8_t Inverse(uint8_t x) {
  uint8_t result = 1;
  // 254 is binary 11111110, so the result is the product of x^2, x^4 and so on up to x^128.
  for (int exponent = 254; exponent; exponent >>= 1, x = Multiply(x, x))
    if (exponent & 1) result = Multiply(result, x);
  return result;
}

constexpr uint8_t RotateByte(uint8_t v, int bits) {
  return static_cast<uint8_t>((v << bits) | (v >> (8 - bits)));
}

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return static_cast<uint32_t>(b0) << 24 | static_cast<uint32_t>(b1) << 16 |
         static_cast<uint32_t>(b2) << 8 | b3;
}

constexpr uint32_t RotateRight(uint32_t word, int bits) {
  // A rotation by 0 is handled apart because shifting a 32-bit word by 32 is undefined.
  return bits ? (word >> bits) | (word << (32 - bits)) : word;
}

// The S-boxes and the round tables: entry x of encrypt[k] is the MixColumns
// column of S(x) rotated right by 8k bits; decrypt[k] likewise with the
// inverse S-box and InvMixColumns.
struct Tables {
  uint8_t sbox[256] = {};
  uint8_t inverse_sbox[256] = {};
  uint32_t encrypt[4][256] = {};
  uint32_t decrypt[4][256] = {};
};

constexpr Tables MakeTables() {
  Tables t;
  for (int x = 0; x < 256; ++x) {
    const uint8_t inv = Inverse(static_cast<uint8_t>(x));
    // The affine step of the S-box; for x = 0 the inverse is 0 and s is 0x63, so
    // inverse_sbox[0x63] becomes 0.
    const uint8_t s = static_cast<uint8_t>(inv ^ RotateByte(inv, 1) ^ RotateByte(inv, 2) ^
                                           RotateByte(inv, 3) ^ RotateByte(inv, 4) ^ 0x63);
    t.sbox[x] = s;
    t.inverse_sbox[s] = static_cast<uint8_t>(x);
  }
  // This needs a second loop, since inverse_sbox is filled in the order of s and is complete only
  // after all 256 values.
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = t.sbox[x];
    const uint8_t i = t.inverse_sbox[x];
    // The bytes run from row 0 in the top byte to row 3: S(0) = 0x63 gives 0xc66363a5, and
    // encrypt[1][0] is 0xa5c66363.
    const uint32_t e = Word(Multiply(s, 2), s, s, Multiply(s, 3));
    const uint32_t d = Word(Multiply(i, 14), Multiply(i, 9), Multiply(i, 13), Multiply(i, 11));
    for (int k = 0; k < 4; ++k) {
      t.encrypt[k][x] = RotateRight(e, 8 * k);
      t.decrypt[k][x] = RotateRight(d, 8 * k);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// Index 0 is the most significant byte, matching the big-endian loading of blocks and keys.
inline uint32_t Byte(uint32_t word, int index) { return (word >> (24 - 8 * index)) & 0xff; }

// One forward round for column n: rows shifted left by their index.
inline uint32_t EncryptColumn(const uint32_t* s, int n, uint32_t key) {
  // Each lookup does substitution and column mixing for one byte, and & 3 wraps the columns: n = 3
  // reads columns 3, 0, 1 and 2.
  return kTables.encrypt[0][Byte(s[n], 0)] ^ kTables.encrypt[1][Byte(s[(n + 1) & 3], 1)] ^
         kTables.encrypt[2][Byte(s[(n + 2) & 3], 2)] ^ kTables.encrypt[3][Byte(s[(n + 3) & 3], 3)] ^
         key;
}

// The last round has no MixColumns, so it takes bytes from the plain S-box instead of the round
// tables.
inline uint32_t EncryptFinalColumn(const uint32_t* s, int n, uint32_t key) {
  return Word(kTables.sbox[Byte(s[n], 0)], kTables.sbox[Byte(s[(n + 1) & 3], 1)],
              kTables.sbox[Byte(s[(n + 2) & 3], 2)], kTables.sbox[Byte(s[(n + 3) & 3], 3)]) ^
         key;
}

// One inverse round for column n: rows shifted right by their index.
inline uint32_t DecryptColumn(const uint32_t* s, int n, uint32_t key) {
  return kTables.decrypt[0][Byte(s[n], 0)] ^ kTables.decrypt[1][Byte(s[(n + 3) & 3], 1)] ^
         kTables.decrypt[2][Byte(s[(n + 2) & 3], 2)] ^ kTables.decrypt[3][Byte(s[(n + 1) & 3], 3)] ^
         key;
}

inline uint32_t DecryptFinalColumn(const uint32_t* s, int n, uint32_t key) {
  return Word(kTables.inverse_sbox[Byte(s[n], 0)], kTables.inverse_sbox[Byte(s[(n + 3) & 3], 1)],
              kTables.inverse_sbox[Byte(s[(n + 2) & 3], 2)],
              kTables.inverse_sbox[Byte(s[(n + 1) & 3], 3)]) ^
         key;
}

// Runs either direction over 4 * (rounds + 1) key words: four are added first, four go to each
// middle round and four to the final one. Both directions can share it because the decryption keys
// are already stored in the order of use.
template <uint32_t (*Round)(const uint32_t*, int, uint32_t),
          uint32_t (*FinalRound)(const uint32_t*, int, uint32_t)>
void TransformBlock(const uint32_t* keys, int32_t rounds, uint32_t* block) {
  uint32_t s[4], t[4];
  for (int n = 0; n < 4; ++n) s[n] = block[n] ^ keys[n];
  for (int32_t r = 1; r < rounds; ++r) {
    // Every new column reads all four old ones, so the results collect in t before they replace s.
    for (int n = 0; n < 4; ++n) t[n] = Round(s, n, keys[4 * r + n]);
    std::memcpy(s, t, sizeof(s));
  }
  for (int n = 0; n < 4; ++n) block[n] = FinalRound(s, n, keys[4 * rounds + n]);
}

void EncryptBlock(const CQZ_AESContext* context, uint32_t* block) {
  if (context->rounds == 0) return;
  TransformBlock<EncryptColumn, EncryptFinalColumn>(context->encryptionKeys, context->rounds,
                                                    block);
}

void DecryptBlock(const CQZ_AESContext* context, uint32_t* block) {
  if (context->rounds == 0) return;
  TransformBlock<DecryptColumn, DecryptFinalColumn>(context->decryptionKeys, context->rounds,
                                                    block);
}

uint32_t SubWord(uint32_t w) {
  return Word(kTables.sbox[Byte(w, 0)], kTables.sbox[Byte(w, 1)], kTables.sbox[Byte(w, 2)],
              kTables.sbox[Byte(w, 3)]);
}

// InvMixColumns of a round-key word: the decrypt tables hold InvMixColumns of
// the inverse S-box, so the S-box cancels out.
uint32_t InvMixColumn(uint32_t w) {
  return kTables.decrypt[0][kTables.sbox[Byte(w, 0)]] ^
         kTables.decrypt[1][kTables.sbox[Byte(w, 1)]] ^
         kTables.decrypt[2][kTables.sbox[Byte(w, 2)]] ^
         kTables.decrypt[3][kTables.sbox[Byte(w, 3)]];
}

// Needs context->rounds set beforehand, because it fixes the number of words: 44, 52 or 60 for 10,
// 12 or 14 rounds.
void ExpandKey(CQZ_AESContext* context, const uint8_t* key, int32_t key_words) {
  uint32_t* w = context->encryptionKeys;
  const int32_t total = 4 * (context->rounds + 1);
  for (int32_t i = 0; i < key_words; ++i) w[i] = QZ_LoadBigEndian32(key + 4 * i);
  uint8_t round_constant = 1;
  for (int32_t i = key_words; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % key_words == 0) {
      // The first word of each key-sized group is rotated, substituted and given a constant that
      // doubles in the field: 1, 2, 4 up to 0x80, then 0x1b and 0x36.
      temp = SubWord(QZ_RotateLeft32(temp, 8)) ^ static_cast<uint32_t>(round_constant) << 24;
      round_constant = TimesX(round_constant);
    } else if (key_words > 6 && i % key_words == 4) {
      // Reached only with 32-byte keys, at i = 12, 20, 28 and so on.
      temp = SubWord(temp);
    }
    w[i] = w[i - key_words] ^ temp;
  }
  // The equivalent inverse cipher: round keys in reverse round order, with
  // InvMixColumns on all but the first and the last.
  uint32_t* dk = context->decryptionKeys;
  for (int32_t r = 0; r <= context->rounds; ++r) {
    for (int n = 0; n < 4; ++n) {
      const uint32_t word = w[4 * (context->rounds - r) + n];
      // DecryptColumn mixes the state before adding the key. InvMixColumns is linear, so the
      // middle keys must be mixed as well for the rounds to undo those of encryption.
      dk[4 * r + n] = (r == 0 || r == context->rounds) ? word : InvMixColumn(word);
    }
  }
}

void LoadBlock(const uint8_t* bytes, uint32_t* block) {
  for (int n = 0; n < 4; ++n) block[n] = QZ_LoadBigEndian32(bytes + 4 * n);
}

void StoreBlock(const uint32_t* block, uint8_t* bytes) {
  for (int n = 0; n < 4; ++n) QZ_StoreBigEndian32(block[n], bytes + 4 * n);
}

}  // namespace

bool QZ_AESSetKey(CQZ_AESContext* context, int32_t block_length, const uint8_t* key,
                  int32_t key_length) {
  context->encryptBlock = EncryptBlock;
  context->decryptBlock = DecryptBlock;
  context->blockWords = QZ_AES_BLOCK_SIZE / 4;
  // Stays 0 when the arguments are rejected, so a failed call also disables a key set earlier.
  context->rounds = 0;
  if (block_length != QZ_AES_BLOCK_SIZE || !key ||
      (key_length != 16 && key_length != 24 && key_length != 32))
    return false;
  const int32_t key_words = key_length / 4;
  // Keys of 16, 24 and 32 bytes give 10, 12 and 14 rounds.
  context->rounds = key_words + 6;  // max(Nb, Nk) + 6 with Nb = 4
  ExpandKey(context, key, key_words);
  return true;
}

// Reads 16 bytes from iv and leaves the keys alone, so one expanded key can serve many messages.
void QZ_AESSetIV(CQZ_AESContext* context, const uint8_t* iv) {
  LoadBlock(iv, context->chainingVector);
}

void QZ_AESEncrypt(CQZ_AESContext* context, uint8_t* destination, const uint8_t* source,
                   int32_t length) {
  if (context->rounds == 0) return;
  uint32_t* chain = context->chainingVector;
  // Only whole blocks are handled and no padding is added: a length of 40 processes 32 bytes and
  // leaves the last 8 of destination unwritten.
  for (int32_t blocks = length / QZ_AES_BLOCK_SIZE; blocks > 0; --blocks) {
    uint32_t block[4];
    LoadBlock(source, block);
    for (int n = 0; n < 4; ++n) block[n] ^= chain[n];
    EncryptBlock(context, block);
    // The ciphertext just made is mixed into the next plaintext block, also across calls.
    std::memcpy(chain, block, sizeof(block));
    StoreBlock(block, destination);
    source += QZ_AES_BLOCK_SIZE;
    destination += QZ_AES_BLOCK_SIZE;
  }
}

void QZ_AESDecrypt(CQZ_AESContext* context, uint8_t* destination, const uint8_t* source,
                   int32_t length) {
  if (context->rounds == 0) return;
  uint32_t* chain = context->chainingVector;
  for (int32_t blocks = length / QZ_AES_BLOCK_SIZE; blocks > 0; --blocks) {
    uint32_t ciphertext[4], block[4];
    LoadBlock(source, ciphertext);
    // The ciphertext is kept apart from the block being decrypted because it becomes the next
    // chaining value, and storing the plaintext overwrites it when source and destination are the
    // same buffer.
    std::memcpy(block, ciphertext, sizeof(block));
    DecryptBlock(context, block);
    // The chain still holds the previous ciphertext block here, so this must come before the copy
    // below.
    for (int n = 0; n < 4; ++n) block[n] ^= chain[n];
    std::memcpy(chain, ciphertext, sizeof(ciphertext));
    StoreBlock(block, destination);
    source += QZ_AES_BLOCK_SIZE;
    destination += QZ_AES_BLOCK_SIZE;
  }
}
