// What the object store and the document ask of the file parser.
#pragma once

#include <cstdint>

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Object;
class CPDF_ObjectStore;
struct CPDF_ReadOptions;

class IPDF_Parser {
 public:
  virtual uint32_t GetRootObjNum() = 0;
  virtual uint32_t GetInfoObjNum() = 0;
  // A new object (or, with the type-only option, its kind number cast to a
  // pointer) for the caller to own; null when the number cannot be read.
  virtual CPDF_Object* ParseIndirectObject(CPDF_ObjectStore* store, uint32_t objnum,
                                           const CPDF_ReadOptions* options) = 0;
  virtual uint32_t GetLastObjNum() = 0;
  virtual CPDF_Array* GetIDArray() = 0;
  virtual CPDF_Dictionary* GetEncryptDict() = 0;
  virtual uint32_t GetPermissions() = 0;
  virtual bool IsOwner() = 0;
  // True when the answer is known; is_form then tells whether the object is a
  // form XObject.
  virtual bool IsFormStream(uint32_t objnum, bool& is_form) = 0;
  virtual void SetObjectFree(uint32_t objnum) = 0;

 protected:
  ~IPDF_Parser() = default;
};
