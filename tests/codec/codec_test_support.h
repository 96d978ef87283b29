// Helpers of the codec tests: fixtures from tests/codec/data, netpbm
// parsing for the oracles' outputs, and ownership of codec result buffers.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cqz_memorymanager.h"
#include "tests/support/netpbm.h"

using Bytes = std::vector<uint8_t>;

inline Bytes ReadFixture(const std::string& name) {
  const char* root = std::getenv("PW_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/codec/data/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using test_support::ParsePnm;
using test_support::Pnm;

struct QZFreeDeleter {
  void operator()(uint8_t* block) const { QZ_FreeEx(block, 0); }
};
using CodecBuffer = std::unique_ptr<uint8_t, QZFreeDeleter>;

inline Bytes ToBytes(const uint8_t* data, uint32_t size) { return Bytes(data, data + size); }
