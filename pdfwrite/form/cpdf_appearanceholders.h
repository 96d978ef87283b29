// Which annotations of a document hold each indirect appearance dictionary
// and each indirect normal appearance stream. The pages' annotations are
// walked once, when the first question comes, so that deciding for every
// widget of a form whether its appearance is shared costs one walk, not one
// per widget.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

class CPDF_AppearanceHolders : public CQZ_Allocated {
 public:
  explicit CPDF_AppearanceHolders(CPDF_Document* document) : document_(document) {}
  CPDF_AppearanceHolders(const CPDF_AppearanceHolders&) = delete;
  CPDF_AppearanceHolders& operator=(const CPDF_AppearanceHolders&) = delete;

  // Whether an annotation other than the widget holds the object, which is
  // the widget's own appearance dictionary or normal appearance stream.
  // True when the walk ran out of memory: a copy then keeps others safe.
  bool IsHeldByOthers(const CPDF_Object* object, const CPDF_Dictionary* widget);
  // The widget holds the object no more: it took a copy of its own.
  void Release(const CPDF_Object* object, const CPDF_Dictionary* widget);

 private:
  enum class State { kNotWalked, kWalked, kIncomplete };
  void Walk();
  bool AddAnnot(const CPDF_Dictionary* annot);
  bool AddHolder(const CPDF_Object* object);
  uint32_t HolderCount(const CPDF_Object* object) const;
  bool HoldsCounted(const CPDF_Dictionary* widget) const;

  CPDF_Document* document_;
  State state_ = State::kNotWalked;
  CQZ_PtrMap annots_;   // the annotation dictionaries counted, each once
  CQZ_PtrMap holders_;  // object -> number of annotations holding it
};
