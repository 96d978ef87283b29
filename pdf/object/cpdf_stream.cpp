/*
 * Holds a stream's dictionary together with its encoded bytes and owns both. Whichever way the
 * data is replaced, the stream is marked modified, the old block is freed, and the size and the
 * dictionary's Length entry are brought into line with the new block.
 */
#include "pdf/object/cpdf_stream.h"

#include <cstring>

#include "pdf/object/cpdf_dictionary.h"

namespace {

// A copy of size bytes, zeroed when there is nothing to copy; null for 0.
uint8_t* CopyBlock(const uint8_t* data, uint32_t size) {
  if (size == 0) return nullptr;
  auto* block = static_cast<uint8_t*>(QZ_Alloc(size));
  if (!block) return nullptr;
  if (data)
    std::memcpy(block, data, size);
  else
    std::memset(block, 0, size);
  return block;
}

}  // namespace

// A null block forces the size to 0, so that GetSize never promises bytes that are not there.
CPDF_Stream::CPDF_Stream(uint8_t* data, uint32_t size, CPDF_Dictionary* dict)
    : CPDF_Object(PDF_OBJECT_STREAM), dict_(dict), size_(data ? size : 0), data_(data) {
  AdoptChild(dict_);
}

CPDF_Stream::~CPDF_Stream() {
  QZ_Free(data_);
  ReleaseIfAny(dict_);
}

void CPDF_Stream::MoveDirectContents(CQZ_PtrArray& pending) {
  if (dict_ && dict_->GetObjNum() == 0) pending.Add(dict_);
  // Cleared in either case, so the destructor does not release a dictionary that now belongs to
  // the list or to its store.
  dict_ = nullptr;
}

void CPDF_Stream::Changed() { SetModified(); }

void CPDF_Stream::SetData(uint8_t* data, uint32_t size, bool keep_filters, bool adopt) {
  Changed();
  QZ_Free(data_);
  data_ = adopt ? data : CopyBlock(data, size);
  // If the copy could not be allocated, the size falls to 0 and Length is written as 0 with it.
  size_ = data_ ? size : 0;
  if (!dict_) {
    dict_ = new CPDF_Dictionary;
    AdoptChild(dict_);
  }
  if (!dict_) return;
  dict_->SetAtInteger("Length", static_cast<int>(size_));
  if (!keep_filters) {
    dict_->RemoveAt("Filter");
    dict_->RemoveAt("DecodeParms");
  }
}

void CPDF_Stream::ReplaceData(const uint8_t* data, uint32_t size, CPDF_Dictionary* dict) {
  Changed();
  // Passing the stream's current dictionary back must not release it; only a different one takes
  // its place.
  if (dict && dict != dict_) {
    ReleaseIfAny(dict_);
    dict_ = dict;
    AdoptChild(dict_);
  }
  QZ_Free(data_);
  data_ = CopyBlock(data, size);
  size_ = data_ ? size : 0;
  if (dict_) dict_->SetAtInteger("Length", static_cast<int>(size_));
}
