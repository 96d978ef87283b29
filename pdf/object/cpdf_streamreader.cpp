/*
 * Gives access to a stream's bytes, either borrowed from the stream or decoded into a block the
 * reader owns. owned_ records which case holds and decides whether Reset frees the block and
 * whether DetachData can hand it over. Borrowed data stays valid only as long as the stream keeps
 * it.
 */
#include "pdf/object/cpdf_streamreader.h"

#include <cstring>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/pdf_streamfilters.h"

CPDF_StreamReader::~CPDF_StreamReader() { Reset(); }

void CPDF_StreamReader::Reset() {
  if (owned_) QZ_Free(const_cast<uint8_t*>(data_));
  data_ = nullptr;
  size_ = 0;
  owned_ = false;
  image_decoder_ = CQZ_String8();
  image_params_ = nullptr;
  stream_ = nullptr;
}

void CPDF_StreamReader::LoadStream(const CPDF_Object* object, bool raw, uint32_t estimated_size,
                                   bool image) {
  Reset();
  if (!object || object->GetType() != PDF_OBJECT_STREAM) return;
  stream_ = static_cast<const CPDF_Stream*>(object);
  // The encoded bytes are set first, so they remain the result for a raw read, a stream without
  // filters or a filter chain that cannot be listed.
  data_ = stream_->GetData();
  size_ = stream_->GetSize();
  const CPDF_Dictionary* dict = stream_->GetStreamDict();
  if (raw || !dict || !dict->KeyExist("Filter")) return;
  uint8_t* decoded = nullptr;
  uint32_t decoded_size = 0;
  if (!PDF_DecodeFilterChain(stream_->GetData(), stream_->GetSize(), dict, decoded, decoded_size,
                             image_decoder_, image_params_, estimated_size, image))
    return;
  data_ = decoded;
  size_ = decoded_size;
  // When no filter ran, as with a lone image filter, the chain returns the input pointer itself,
  // which belongs to the stream and must not be freed here.
  owned_ = decoded != stream_->GetData();
}

uint8_t* CPDF_StreamReader::DetachData() {
  // Handing over the block empties the reader, so a second call returns null; borrowed data is
  // copied and stays readable.
  if (owned_) {
    auto* block = const_cast<uint8_t*>(data_);
    data_ = nullptr;
    size_ = 0;
    owned_ = false;
    return block;
  }
  if (!size_) return nullptr;
  auto* copy = static_cast<uint8_t*>(QZ_Alloc(size_));
  if (copy) std::memcpy(copy, data_, size_);
  return copy;
}
