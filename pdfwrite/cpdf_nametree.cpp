/*
 * Finds values in PDF name trees by a recursive descent from a root dictionary to a leaf with a
 * Names array. PDF_SearchNameNode bundles the name, the caller's outputs and a set of visited
 * nodes into one NameSearch; SearchNode prunes and descends, SearchLeaf compares keys and updates
 * the outputs. CPDF_NameTree takes a category's root from the catalog and, for destinations, falls
 * back to the older Dests dictionary.
 */
#include "pdfwrite/cpdf_nametree.h"

#include "base/cqz_ptrmap.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/pdf_textstring.h"
#include "pdf/page/cpdf_document.h"

namespace {

CPDF_Object* FollowAll(const CPDF_Object* object) {
  return const_cast<CPDF_Object*>(PDF_FollowReferences(object));
}

bool IsString(const CPDF_Object* object) {
  const CPDF_Object* value = PDF_FollowReferences(object);
  return value && value->GetType() == PDF_OBJECT_STRING;
}

// True when the node's Limits are two strings and the name lies outside
// them; malformed Limits bound nothing and the node is searched.
bool OutsideLimits(const CPDF_Dictionary* node, const CQZ_String16& name) {
  const CPDF_Array* limits = node->GetArray("Limits");
  if (!limits || limits->GetCount() < 2 || !IsString(limits->GetElement(0)) ||
      !IsString(limits->GetElement(1)))
    return false;
  // Both limits are inclusive: with Limits b and d, the names b and d are searched, while a and e
  // are not.
  return name.Compare(PDF_DecodeText(limits->GetString(0))) < 0 ||
         name.Compare(PDF_DecodeText(limits->GetString(1))) > 0;
}

struct NameSearch {
  const CQZ_String16& name;
  int& index;
  CPDF_Dictionary** names_node;
  CQZ_PtrMap visited;
};

// Keys and values alternate, so pair i sits at elements 2i and 2i + 1, and an odd last element is
// ignored. The early stop relies on ascending keys.
CPDF_Object* SearchLeaf(CPDF_Dictionary* node, const CPDF_Array* names, NameSearch& search) {
  int pairs = names->GetCount() / 2;
  for (int i = 0; i < pairs; ++i) {
    int order = PDF_DecodeText(names->GetString(2 * i)).Compare(search.name);
    if (order > 0) break;
    if (search.names_node) *search.names_node = node;
    if (order == 0) {
      search.index += i;
      return FollowAll(names->GetElement(2 * i + 1));
    }
  }
  // The whole leaf counts even after an early stop: a miss in a leaf of 5 pairs and a hit on pair
  // 2 of the next add 7 to index.
  search.index += pairs;
  return nullptr;
}

CPDF_Object* SearchNode(CPDF_Dictionary* node, int depth, NameSearch& search) {
  void* unused = nullptr;
  // The node is marked before its Kids are read, so a kid that points back to an ancestor ends the
  // descent there.
  if (depth > PDF_MAX_NAME_TREE_DEPTH || search.visited.Lookup(node, unused) ||
      !search.visited.SetAt(node, nullptr))
    return nullptr;
  // A root has no Limits in the format, and writers leave stale ones there
  // that exclude names the tree holds: only those below the root count.
  if (depth > 0 && OutsideLimits(node, search.name)) return nullptr;
  if (const CPDF_Array* names = node->GetArray("Names")) return SearchLeaf(node, names, search);
  const CPDF_Array* kids = node->GetArray("Kids");
  if (!kids) return nullptr;
  for (int i = 0; i < kids->GetCount(); ++i) {
    CPDF_Dictionary* kid = kids->GetDict(i);
    if (!kid) continue;
    if (CPDF_Object* found = SearchNode(kid, depth + 1, search)) return found;
  }
  return nullptr;
}

// The destination array of a named destination's value: the value itself or
// a dictionary's D entry.
CPDF_Array* DestArrayOf(CPDF_Object* value) {
  if (value && value->GetType() == PDF_OBJECT_DICTIONARY)
    value = FollowAll(static_cast<CPDF_Dictionary*>(value)->GetElement("D"));
  return value ? value->AsArray() : nullptr;
}

}  // namespace

CPDF_Object* PDF_SearchNameNode(CPDF_Dictionary* node, const CQZ_String16& name, int& index,
                                CPDF_Dictionary** names_node) {
  if (!node) return nullptr;
  NameSearch search{name, index, names_node, CQZ_PtrMap()};
  return SearchNode(node, 0, search);
}

CPDF_NameTree::CPDF_NameTree(CPDF_Document* document, CQZ_String8View category) {
  CPDF_Dictionary* catalog = document ? document->GetRoot() : nullptr;
  CPDF_Dictionary* names = catalog ? catalog->GetDict("Names") : nullptr;
  root_ = names ? names->GetDict(category) : nullptr;
}

CPDF_Object* CPDF_NameTree::LookupValue(const CQZ_String16& name) const {
  int index = 0;
  return PDF_SearchNameNode(root_, name, index);
}

CPDF_Array* CPDF_NameTree::LookupNamedDest(CPDF_Document* document, const CQZ_String8& name) const {
  CPDF_Object* value = LookupValue(PDF_DecodeText(name));
  if (!value) {
    CPDF_Dictionary* catalog = document ? document->GetRoot() : nullptr;
    CPDF_Dictionary* dests = catalog ? catalog->GetDict("Dests") : nullptr;
    // The fallback key is the undecoded bytes, because dictionary keys are PDF names and not text
    // strings.
    if (dests) value = FollowAll(dests->GetElement(name.AsView()));
  }
  return DestArrayOf(value);
}
