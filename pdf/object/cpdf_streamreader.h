// The data of a stream for its consumers: the encoded bytes, or the bytes
// decoded through the stream's filter chain up to the first image filter.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

class CPDF_Dictionary;
class CPDF_Object;
class CPDF_Stream;

class CPDF_StreamReader : public CQZ_Allocated {
 public:
  CPDF_StreamReader() = default;
  ~CPDF_StreamReader();
  CPDF_StreamReader(const CPDF_StreamReader&) = delete;
  CPDF_StreamReader& operator=(const CPDF_StreamReader&) = delete;

  // raw: the encoded bytes. estimated_size: a hint for the last filter.
  // image: leave a final flate filter to an image decoder that applies it
  // row by row. A null object or one that is not a stream leaves the reader
  // empty.
  void LoadStream(const CPDF_Object* stream, bool raw, uint32_t estimated_size, bool image);

  const uint8_t* GetData() const { return data_; }
  uint32_t GetSize() const { return size_; }
  // A block the caller owns (freed with QZ_Free); the reader's own block
  // when it has one, else a copy. Null for no data.
  uint8_t* DetachData();
  // The image filter the chain stopped at (empty when all were applied) and
  // its parameters (borrowed from the stream).
  const CQZ_String8& GetImageDecoder() const { return image_decoder_; }
  const CPDF_Dictionary* GetImageParams() const { return image_params_; }
  const CPDF_Stream* GetStream() const { return stream_; }

 private:
  void Reset();

  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  bool owned_ = false;
  CQZ_String8 image_decoder_;
  const CPDF_Dictionary* image_params_ = nullptr;
  const CPDF_Stream* stream_ = nullptr;
};
