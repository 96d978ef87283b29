#include "pdfwrite/pdf_resourcenaming.h"

#include <cstdio>

#include "base/cqz_stringarray.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"

namespace {

struct NestedWalk {
  CPDF_ObjectStore* store;
  bool streams;
  bool dictionaries;
  CQZ_PtrMap visited;  // object numbers entered through references
};

void WalkNested(NestedWalk& walk, CPDF_Object* object, int depth);

// A direct container value of a wanted kind becomes an indirect object,
// and a reference to it takes its place, so that no container holds an
// object its store owns; then it is walked.
CPDF_Object* MakeIndirect(NestedWalk& walk, CPDF_Object* value) {
  if (!value || value->GetObjNum()) return nullptr;
  uint8_t type = value->GetType();
  bool wanted = (type == PDF_OBJECT_STREAM && walk.streams) ||
                (type == PDF_OBJECT_DICTIONARY && walk.dictionaries);
  uint32_t objnum = wanted ? walk.store->AddIndirectObject(value) : 0;
  if (!objnum) return nullptr;
  walk.visited.SetAt(QZ_NumberKey(objnum), nullptr);
  return new CPDF_Reference(walk.store, objnum);
}

void WalkNested(NestedWalk& walk, CPDF_Object* object, int depth) {
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) return;
  switch (object->GetType()) {
    case PDF_OBJECT_ARRAY: {
      auto* array = static_cast<CPDF_Array*>(object);
      for (int i = 0; i < array->GetCount(); ++i) {
        CPDF_Object* element = array->GetElement(i);
        if (element && element->GetObjNum()) continue;  // indirect: walked on its own
        if (CPDF_Object* reference = MakeIndirect(walk, element)) array->SetAt(i, reference);
        WalkNested(walk, element, depth + 1);
      }
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      auto* dict = static_cast<CPDF_Dictionary*>(object);
      CQZ_StringArray keys;
      dict->GetKeys(&keys);
      for (int32_t i = 0; i < keys.GetSize(); ++i) {
        // A value that is already indirect, or refers to an indirect object,
        // is an object of the document of its own: not this resource's.
        CPDF_Object* value = dict->GetElement(keys[i].AsView());
        if (!value || value->GetObjNum() || value->GetType() == PDF_OBJECT_REFERENCE) continue;
        if (CPDF_Object* reference = MakeIndirect(walk, value))
          dict->SetAt(keys[i].AsView(), reference);
        WalkNested(walk, value, depth + 1);
      }
      return;
    }
    case PDF_OBJECT_STREAM:
      WalkNested(walk, static_cast<CPDF_Stream*>(object)->GetStreamDict(), depth + 1);
      return;
    case PDF_OBJECT_REFERENCE: {
      uint32_t objnum = static_cast<CPDF_Reference*>(object)->GetRefObjNum();
      void* seen = nullptr;
      if (!objnum || walk.visited.Lookup(QZ_NumberKey(objnum), seen)) return;
      walk.visited.SetAt(QZ_NumberKey(objnum), nullptr);
      WalkNested(walk, object->GetDirect(), depth + 1);
      return;
    }
  }
}

void EnterVisited(NestedWalk& walk, const CPDF_Object* object) {
  if (object && object->GetObjNum()) walk.visited.SetAt(QZ_NumberKey(object->GetObjNum()), nullptr);
}

CQZ_String8 FreeName(const CPDF_Dictionary* category_dict, CQZ_String8View category) {
  // Among count + 1 counters one is always free.
  for (int counter = 1; counter <= category_dict->GetCount() + 1; ++counter) {
    char name[32];
    std::snprintf(name, sizeof(name), "QZ%c%d", category.GetAt(0), counter);
    if (!category_dict->KeyExist(name)) return CQZ_String8(name);
  }
  return CQZ_String8();
}

// An image's colour space that is not a plain name becomes a ColorSpace
// resource of the holder, and the image refers to that resource's object.
void RealizeImageColorSpace(CPDF_Document* document, CPDF_Dictionary* holder_dict,
                            CPDF_Dictionary*& resources, CPDF_Dictionary* image_dict) {
  CPDF_Object* entry = image_dict ? image_dict->GetElement("ColorSpace") : nullptr;
  if (!entry || entry->GetDirectType() == PDF_OBJECT_NAME) return;
  CPDF_Object* space = entry->GetDirect();
  if (!space) return;
  // A direct value stays the image's until the reference replaces it, so a
  // copy is realized in its place.
  CPDF_Object* candidate = space->GetObjNum() ? space : space->Clone();
  CPDF_Object* realized = nullptr;
  PDF_RealizeResource(document, holder_dict, resources, candidate, nullptr, "ColorSpace",
                      &realized);
  if (realized && realized->GetObjNum())
    image_dict->SetAtReference("ColorSpace", document->GetStore(), realized->GetObjNum());
}

void RealizeNested(CPDF_Document* document, CPDF_Dictionary* holder_dict,
                   CPDF_Dictionary*& resources, CPDF_Object* object, CQZ_String8View category) {
  if (category == "Font") {
    PDF_MakeNestedIndirect(document, object, true, true);
  } else if (category == "XObject") {
    CPDF_Dictionary* dict = object->GetDict();
    if (!dict || !dict->GetString("Subtype").Equal("Image")) return;
    RealizeImageColorSpace(document, holder_dict, resources, dict);
    PDF_MakeNestedIndirect(document, object, true, false);
  } else if (category == "ColorSpace") {
    PDF_MakeNestedIndirect(document, object, true, false);
  } else if (category == "Pattern" || category == "Shading") {
    PDF_MakeNestedIndirect(document, object, true, true);
  }
}

}  // namespace

void PDF_MakeNestedIndirect(CPDF_Document* document, CPDF_Object* object, bool streams,
                            bool dictionaries) {
  if (!document || !object) return;
  NestedWalk walk{document->GetStore(), streams, dictionaries, CQZ_PtrMap()};
  EnterVisited(walk, object);
  WalkNested(walk, object, 0);
}

CQZ_String8 PDF_RealizeResource(CPDF_Document* document, CPDF_Dictionary* holder_dict,
                                CPDF_Dictionary*& resources, CPDF_Object* object,
                                CQZ_PtrMap* import_map, CQZ_String8View category,
                                CPDF_Object** realized) {
  if (realized) *realized = nullptr;
  if (!document || !holder_dict || !object || category.IsEmpty()) return CQZ_String8();
  CPDF_ObjectStore* store = document->GetStore();
  if (!resources) {
    auto* made = new CPDF_Dictionary;
    uint32_t objnum = made ? store->AddIndirectObject(made) : 0;
    if (!objnum) {
      if (made) made->Release();
      return CQZ_String8();
    }
    resources = made;
    holder_dict->SetAtReference("Resources", store, objnum);
  }
  CPDF_Dictionary* category_dict = resources->GetDict(category);
  if (!category_dict) {
    category_dict = new CPDF_Dictionary;
    if (!category_dict) return CQZ_String8();
    resources->SetAt(category, category_dict);
  }
  int32_t position = category_dict->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* value = category_dict->GetNextElement(position, key);
    CPDF_Object* direct = value ? value->GetDirect() : nullptr;
    if (!direct) continue;
    // An object of another document may name its parts by other numbers.
    if (import_map ? !direct->IsIdenticalAcrossStores(object) : !direct->IsIdentical(object))
      continue;
    if (direct != object && !import_map && !object->GetObjNum() && !object->GetParent())
      object->Release();  // the caller handed it over; the equal entry is used instead
    if (realized) *realized = direct;
    return key;
  }
  if (import_map) {
    object = store->ImportObject(object, *import_map);
  } else if (!object->GetObjNum() && !store->AddIndirectObject(object)) {
    object->Release();
    object = nullptr;
  }
  if (!object) return CQZ_String8();
  RealizeNested(document, holder_dict, resources, object, category);
  CQZ_String8 name = FreeName(category_dict, category);
  category_dict->SetAtReference(name.AsView(), store, object->GetObjNum());
  if (realized) *realized = object;
  return name;
}
