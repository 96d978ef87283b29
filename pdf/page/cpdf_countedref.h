// A counted reference to a shared state record. The record keeps its
// reference count in its last field (ref_count); copies share the record and
// a writer first asks for a private one (copy-on-write).
#pragma once

#include <atomic>
#include <cstdint>

// The count of a shared state record. Records of the document's caches
// (Type 3 glyph procedures, tiling pattern cells) are drawn by the display
// and the print worker at once, so the count is atomic.
using CPDF_RefCount = std::atomic<int32_t>;

template <class Data>
class CPDF_CountedRef {
 public:
  // Starts out holding nothing.
  CPDF_CountedRef() = default;
  CPDF_CountedRef(const CPDF_CountedRef& other) : data_(other.data_) {
    if (data_) ++data_->ref_count;
  }
  CPDF_CountedRef& operator=(const CPDF_CountedRef& other) {
    Assign(other);
    return *this;
  }
  ~CPDF_CountedRef() { Release(); }

  // Shares the other's record; self-assignment is safe.
  void Assign(const CPDF_CountedRef& other) {
    Data* data = other.data_;
    if (data) ++data->ref_count;
    Release();
    data_ = data;
  }
  // Drops this reference; the record goes with its last reference.
  void Release() {
    if (data_ && --data_->ref_count <= 0) delete data_;
    data_ = nullptr;
  }
  // A record only this reference holds: a new default one when there is
  // none, a copy when the record is shared. Null when memory runs out; the
  // reference then keeps what it had.
  Data* GetWritable() {
    if (!data_) {
      data_ = new Data;
      if (data_) data_->ref_count = 1;
      return data_;
    }
    if (data_->ref_count <= 1) return data_;
    Data* copy = new Data;
    if (!copy) return nullptr;
    if (!copy->CopyFrom(*data_)) {
      delete copy;
      return nullptr;
    }
    copy->ref_count = 1;
    --data_->ref_count;
    data_ = copy;
    return data_;
  }
  // Replaces the record by a new default one (count 1).
  Data* Renew() {
    Release();
    data_ = new Data;
    if (data_) data_->ref_count = 1;
    return data_;
  }

  Data* GetObject() const { return data_; }
  const Data* operator->() const { return data_; }
  bool IsNull() const { return data_ == nullptr; }
  explicit operator bool() const { return data_ != nullptr; }
  bool operator==(const CPDF_CountedRef& other) const { return data_ == other.data_; }
  bool operator!=(const CPDF_CountedRef& other) const { return data_ != other.data_; }

 protected:
  Data* data_ = nullptr;
};
