// Marked-content sequences (BMC/BDC ... EMC) an object lies in, outermost
// first, shared by counted reference among the objects of one sequence.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_string8.h"
#include "pdf/page/cpdf_countedref.h"

class CPDF_Dictionary;

// Nested marked-content sequences kept: real documents nest a few levels of
// structure; a stream that opens sequences without end would otherwise copy
// an ever longer list into every object.
constexpr int32_t PDF_MAX_MARK_DEPTH = 256;

enum : int32_t {
  PDF_MARK_NONE = 0,
  PDF_MARK_PROPERTIES = 1,         // a dictionary of the Properties resources
  PDF_MARK_DIRECT_PROPERTIES = 2,  // an inline dictionary the item owns
  PDF_MARK_MCID = 3,
};

// An item is filled when it is added and not changed after: the mark
// records of nested objects share it by count.
struct CPDF_ContentMarkItem : CQZ_Allocated {
  CQZ_String8 name;
  int32_t param_type = PDF_MARK_NONE;
  CPDF_Dictionary* dict = nullptr;  // kinds 1 and 2
  int32_t mcid = 0;                 // kind 3
  CPDF_RefCount ref_count{1};

  CPDF_ContentMarkItem() = default;
  CPDF_ContentMarkItem(const CPDF_ContentMarkItem&) = delete;
  CPDF_ContentMarkItem& operator=(const CPDF_ContentMarkItem&) = delete;
  // Drops one holder's count; the item goes with the last.
  void Release() {
    if (--ref_count <= 0) delete this;
  }

 private:
  ~CPDF_ContentMarkItem();
};

struct CPDF_ContentMarkData : CQZ_Allocated {
  CQZ_TypedArray<CPDF_ContentMarkItem*> items;  // counted
  CPDF_RefCount ref_count{0};

  CPDF_ContentMarkData() = default;
  CPDF_ContentMarkData(const CPDF_ContentMarkData&) = delete;
  CPDF_ContentMarkData& operator=(const CPDF_ContentMarkData&) = delete;
  ~CPDF_ContentMarkData();

  int32_t CountItems() const { return items.GetSize(); }
  CPDF_ContentMarkItem* GetItem(int32_t index) const { return items[index]; }
  // A new empty item at the end; null when memory runs out.
  CPDF_ContentMarkItem* AddItem();
  // A dictionary with MCID keeps only the number; another one is held by
  // pointer, or copied when it was written inline (direct).
  bool AddMark(const CQZ_String8& tag, CPDF_Dictionary* dict, bool direct);
  void DeleteLastMark();
  bool CopyFrom(const CPDF_ContentMarkData& other);
};

class CPDF_ContentMark : public CPDF_CountedRef<CPDF_ContentMarkData> {
 public:
  bool HasMark(CQZ_String8View tag) const;
};
