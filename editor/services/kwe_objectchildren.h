// The direct children of a PDF object: the elements of an array, the values
// of a dictionary, a stream's dictionary. The walks of the page services
// (remapping references, marking reachable objects, collecting names) visit
// object trees through it.
#pragma once

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_stream.h"

template <typename Visit>
void KWE_ForEachChild(const CPDF_Object* object, Visit visit) {
  if (!object) return;
  switch (object->GetType()) {
    case PDF_OBJECT_ARRAY: {
      const CPDF_Array* array = object->AsArray();
      for (int i = 0; i < array->GetCount(); ++i) visit(array->GetElement(i));
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      auto* dict = static_cast<const CPDF_Dictionary*>(object);
      int32_t position = dict->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        visit(dict->GetNextElement(position, key));
      }
      return;
    }
    case PDF_OBJECT_STREAM:
      visit(static_cast<const CPDF_Stream*>(object)->GetStreamDict());
      return;
    default:
      return;
  }
}
