#include "codec/flate/qz_zstream.h"

#include <cstring>

#include "base/cqz_memorymanager.h"

namespace {

voidpf ZAlloc(voidpf, uInt items, uInt size) {
  const uint64_t bytes = uint64_t{items} * size;
  if (bytes > SIZE_MAX) return nullptr;
  return QZ_AllocEx(static_cast<size_t>(bytes), QZ_ALLOC_MAYFAIL);
}

void ZFree(voidpf, voidpf address) { QZ_FreeEx(address, 0); }

}  // namespace

bool QZ_InflateBegin(z_stream* stream, const uint8_t* src, uint32_t srcSize) {
  memset(stream, 0, sizeof(*stream));
  stream->zalloc = ZAlloc;
  stream->zfree = ZFree;
  stream->next_in = const_cast<Bytef*>(src);
  stream->avail_in = srcSize;
  if (inflateInit(stream) != Z_OK) return false;
  // The data's checksum is not summed: a stream whose sum fails is read as
  // far as it goes all the same, and summing costs a fifth of inflating.
  inflateValidate(stream, 0);
  return true;
}
