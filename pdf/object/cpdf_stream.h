// A PDF stream: its dictionary and its data, still encoded by its filters
// (already decrypted when read from an encrypted file). The data always lives
// in memory.
#pragma once

#include "base/cqz_growarray.h"
#include "pdf/object/cpdf_object.h"

class CPDF_Stream : public CPDF_Object {
 public:
  // Takes ownership of the data block (from QZ_Alloc) and of the dictionary,
  // which gets the stream as its parent.
  CPDF_Stream(uint8_t* data, uint32_t size, CPDF_Dictionary* dict);
  ~CPDF_Stream();

  CPDF_Dictionary* GetStreamDict() const { return dict_; }
  const uint8_t* GetData() const { return data_; }
  uint32_t GetSize() const { return size_; }

  // Replaces the data: adopted without copying when asked, else copied (a
  // null pointer leaves a zeroed block). Length follows the size; Filter and
  // DecodeParms go unless kept.
  void SetData(uint8_t* data, uint32_t size, bool keep_filters, bool adopt);
  // Copies already encoded data; a given dictionary replaces the old one.
  void ReplaceData(const uint8_t* data, uint32_t size, CPDF_Dictionary* dict);

 private:
  friend class CPDF_Object;
  // Moves the direct objects held here onto the list and leaves the
  // container empty; indirect ones stay with their store.
  void MoveDirectContents(CQZ_PtrArray& pending);
  void Changed();

  CPDF_Dictionary* dict_;
  uint32_t size_;
  uint8_t* data_;
};
