// A PDF dictionary: owned values under byte-string keys (no slash), kept in
// the compact string map so that short keys need no allocation of their own.
#pragma once

#include "base/cqz_affinematrix.h"
#include "base/cqz_compactstringmap.h"
#include "base/cqz_rect.h"
#include "base/cqz_stringarray.h"
#include "pdf/object/cpdf_object.h"

class CPDF_Dictionary : public CPDF_Object {
 public:
  CPDF_Dictionary() : CPDF_Object(PDF_OBJECT_DICTIONARY) {}
  ~CPDF_Dictionary();

  int GetCount() const { return map_.GetCount(); }
  // Iteration in the map's slot order; the position is 0 after the last entry.
  int32_t GetStartPosition() const { return map_.GetStartPosition(); }
  CPDF_Object* GetNextElement(int32_t& position, CQZ_String8& key) const;
  // Appends every key in iteration order: a walk that changes entries goes
  // over this copy.
  void GetKeys(CQZ_StringArray* keys) const;

  CPDF_Object* GetElement(CQZ_String8View key) const;
  CPDF_Object* GetElementValue(CQZ_String8View key) const;
  CQZ_String8 GetString(CQZ_String8View key) const;
  int GetInteger(CQZ_String8View key) const;
  int GetInteger(CQZ_String8View key, int default_value) const;
  float GetNumber(CQZ_String8View key) const;
  // A boolean stored directly under the key, else the default.
  bool GetBoolean(CQZ_String8View key, bool default_value) const;
  CPDF_Dictionary* GetDict(CQZ_String8View key) const;
  CPDF_Array* GetArray(CQZ_String8View key) const;
  CPDF_Stream* GetStream(CQZ_String8View key) const;
  CQZ_RectF GetRect(CQZ_String8View key) const;
  CQZ_AffineMatrix GetMatrix(CQZ_String8View key) const;
  bool KeyExist(CQZ_String8View key) const;

  // The dictionary takes ownership of every object given to it; a null
  // object removes the key.
  void SetAt(CQZ_String8View key, CPDF_Object* object);
  // Adds without looking for an existing entry (the reader's fast path).
  void AddValue(CQZ_String8View key, CPDF_Object* object);
  void RemoveAt(CQZ_String8View key);
  void ReplaceKey(CQZ_String8View old_key, CQZ_String8View new_key);
  void SetAtInteger(CQZ_String8View key, int value);
  void SetAtName(CQZ_String8View key, const CQZ_String8& name);
  void SetAtString(CQZ_String8View key, const CQZ_String8& bytes);
  void SetAtNumber(CQZ_String8View key, float value);
  void SetAtReference(CQZ_String8View key, CPDF_ObjectStore* store, uint32_t objnum);
  void SetAtRect(CQZ_String8View key, const CQZ_RectF& rect);
  void SetAtMatrix(CQZ_String8View key, const CQZ_AffineMatrix& matrix);

 private:
  friend class CPDF_Object;
  // Moves the direct objects held here onto the list and leaves the
  // container empty; indirect ones stay with their store.
  void MoveDirectContents(CQZ_PtrArray& pending);
  void Changed();

  CQZ_CompactStringMap map_;
};
