// Names for the resources a content stream uses: an object is found in, or
// added to, one category of a page's or form's Resources dictionary under a
// generated name "QZ" + the category's first letter + a counter.
#pragma once

#include "base/cqz_ptrmap.h"
#include "base/cqz_string8.h"
#include "base/cqz_string8view.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

// The name under which the object, or an equal one, stands in the category
// of the resources. holder_dict is the page dictionary or the form stream's
// dictionary; a null resources gets a new indirect Resources dictionary,
// referenced from holder_dict. With an import map (shared by the calls of one
// import) the object belongs to another document and is imported; without
// one it is added to this document and passes to its store, or, when an
// equal entry is used instead, a direct object that no container holds is
// released. realized, when given, receives the object the name refers to.
// Empty when the object cannot be added.
CQZ_String8 PDF_RealizeResource(CPDF_Document* document, CPDF_Dictionary* holder_dict,
                                CPDF_Dictionary*& resources, CPDF_Object* object,
                                CQZ_PtrMap* import_map, CQZ_String8View category,
                                CPDF_Object** realized);

// Makes the direct streams (with streams) and dictionaries (with
// dictionaries) nested in the object indirect objects of the document; a
// reference to each takes its place in its container. The walk
// follows references, visits every object once and stops at
// PDF_MAX_OBJECT_DEPTH levels.
void PDF_MakeNestedIndirect(CPDF_Document* document, CPDF_Object* object, bool streams,
                            bool dictionaries);
