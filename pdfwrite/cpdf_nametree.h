// Name trees of the catalog's Names dictionary (one per category, such as
// Dests) and the named destinations they and the older Dests dictionary hold.
#pragma once

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "base/cqz_string8view.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

// Levels of a name tree a search descends: real trees are two or three
// levels deep (a balanced tree of a million names needs about six); anything
// deeper is a damaged or hostile file, and the limit keeps recursion far from
// the stack limit.
constexpr int PDF_MAX_NAME_TREE_DEPTH = 32;

class CPDF_NameTree {
 public:
  // The category's root in the catalog's Names dictionary; no root when the
  // document, its catalog, Names or the category is missing.
  CPDF_NameTree(CPDF_Document* document, CQZ_String8View category);
  explicit CPDF_NameTree(CPDF_Dictionary* root) : root_(root) {}

  // Borrowed from the document's store; null without a tree.
  CPDF_Dictionary* GetRoot() const { return root_; }

  // The value under the name with its references followed, borrowed from the
  // store; null when the tree does not hold it.
  CPDF_Object* LookupValue(const CQZ_String16& name) const;
  // The destination array of a named destination: looked up in this tree by
  // the name decoded as a text string, else in the catalog's Dests
  // dictionary under the name's bytes. A dictionary value gives its D array.
  // Borrowed from the store; null when there is none.
  CPDF_Array* LookupNamedDest(CPDF_Document* document, const CQZ_String8& name) const;

 private:
  CPDF_Dictionary* root_ = nullptr;
};

// Searches the tree below node for the name: subtrees whose Limits exclude
// it are skipped (the Limits of node itself, a root, are not consulted), Kids are searched in
// order, and the search of a Names leaf stops at the first key above the name. index grows by the
// position of the found pair in its leaf, or by the pair count of every leaf searched without
// finding it. names_node, when given, is set to each leaf holding a key not
// above the name. Each node is searched once (shared or cyclic Kids are
// skipped) and at most PDF_MAX_NAME_TREE_DEPTH levels down. Returns the value
// with references followed, borrowed from the store, or null.
CPDF_Object* PDF_SearchNameNode(CPDF_Dictionary* node, const CQZ_String16& name, int& index,
                                CPDF_Dictionary** names_node = nullptr);
