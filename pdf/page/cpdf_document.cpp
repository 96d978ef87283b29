/*
 * Sets up a document's store and module data, finds its catalog and translates between page
 * indices and page dictionaries. For a document opened through a parser, LoadCatalog comes first:
 * it sets root_ and sizes page_list_ by counting the page tree. The list holds an object number
 * per page, 0 while unknown; GetPage and GetPageIndex consult it first and fill it in as they
 * walk. The walks rely on Count to step over subtrees, so counting writes back a Count that the
 * nodes below cannot hold. Depth limits, visited sets and an ancestor list end walks through
 * looping trees.
 */
#include "pdf/page/cpdf_document.h"

#include "pdf/page/cpdf_documentresourceloader.h"

#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/parser/ipdf_parser.h"

namespace {

// Keys of the visited-node sets: node addresses.
bool MarkVisited(CQZ_PtrMap& visited, const CPDF_Dictionary* node) {
  // True only at the first meeting with a node. The key alone matters, so the stored value is
  // null.
  void* unused = nullptr;
  if (visited.Lookup(node, unused)) return false;
  visited.SetAt(node, nullptr);
  return true;
}

// Looks at the reference itself, so the target is not loaded; a direct object never matches.
bool IsReferenceTo(const CPDF_Object* object, uint32_t objnum) {
  return object && object->GetType() == PDF_OBJECT_REFERENCE &&
         static_cast<const CPDF_Reference*>(object)->GetRefObjNum() == objnum;
}

}  // namespace

// The modules receive this object while its constructor still runs. The cache asks for the store's
// lock at once, so store_ has to be built before CreateDocData is called. Without a module manager
// both data pointers stay null.
CPDF_Document::CPDF_Document(IPDF_Parser* parser)
    : store_(parser), glyph_loader_(new CPDF_DocumentResourceLoader(this)) {
  if (CPDF_ModuleManager* root = CPDF_ModuleManager::Get()) {
    resource_cache_ = root->GetPageModule()->CreateDocData(this);
    render_data_ = root->GetRenderModule()->CreateDocData(this);
  }
}

// The order matters: Type 3 fonts and tiling patterns of the cache parse through glyph_loader_, so
// the loader goes after the cache is released. The store, whose lock the cache borrows, is a
// member and outlives this body.
CPDF_Document::~CPDF_Document() {
  attached_data_.ClearAll();
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  if (render_data_ && root) root->GetRenderModule()->DestroyDocData(render_data_);
  if (resource_cache_ && root) root->GetPageModule()->ReleaseDocData(this);
  delete glyph_loader_;
}

void CPDF_Document::LoadCatalog() {
  IPDF_Parser* parser = GetParser();
  // Cleared first, so that a load that fails leaves no pointers from an earlier one.
  root_ = nullptr;
  info_ = nullptr;
  if (!parser) return;
  CPDF_Object* root = store_.GetIndirectObject(parser->GetRootObjNum());
  root_ = root ? root->GetDict() : nullptr;
  if (!root_) return;
  CPDF_Object* info = store_.GetIndirectObject(parser->GetInfoObjNum());
  info_ = info ? info->GetDict() : nullptr;
  if (CPDF_Array* id = parser->GetIDArray()) {
    id1_ = id->GetString(0);
    id2_ = id->GetString(1);
  }
  // An entry of 0 means not located yet, so the list is emptied before it is sized, to keep no
  // object numbers from an earlier load.
  page_list_.SetSize(0);
  page_list_.SetSize(CountPages());
}

int CPDF_Document::PageCountLimit() {
  IPDF_Parser* parser = GetParser();
  uint32_t last = parser ? parser->GetLastObjNum() : store_.GetLastObjNum();
  // A last object number of 9 gives a limit of 10. Capping before the addition keeps the result
  // within int.
  return last >= INT32_MAX ? INT32_MAX : static_cast<int>(last) + 1;
}

int CPDF_Document::CountPages() {
  CPDF_Dictionary* pages = root_ ? root_->GetDict("Pages") : nullptr;
  if (!pages) return 0;
  // A root node without Kids counts as a single page; FindPageNode returns that same node for
  // index 0.
  if (!pages->GetArray("Kids")) return 1;
  CQZ_PtrMap visited;
  return CountPageNodes(pages, 0, visited);
}

int CPDF_Document::CountPageNodes(CPDF_Dictionary* node, int depth, CQZ_PtrMap& visited) {
  // A node met again, or one too deep, adds no pages, which ends loops and keeps shared subtrees
  // from being counted twice.
  if (depth > PDF_MAX_PAGE_TREE_DEPTH || !MarkVisited(visited, node)) return 0;
  CPDF_Array* kids = node->GetArray("Kids");
  if (!kids) return 0;
  // A Count its kids could hold as leaves is taken without loading them.
  const int stated = node->GetInteger("Count");
  // Count 30 over 40 kids is returned at once; Count 200 over 4 kids goes on to the walk.
  if (stated > 0 && stated <= kids->GetCount()) return stated;
  // A larger one must be held by the nodes below, each node counted once;
  // a Count above what they hold is false, and the leaves decide then.
  int64_t held = 0;
  // Subtree counts can add up beyond int, so the sum has 64 bits and the loop stops once the limit
  // is reached.
  for (int i = 0; i < kids->GetCount() && held < PageCountLimit(); ++i) {
    CPDF_Dictionary* kid = kids->GetDict(i);
    if (!kid) continue;
    held += kid->GetArray("Kids") ? CountPageNodes(kid, depth + 1, visited) : 1;
  }
  // With two kids of 2 pages each, held is 4: a Count of 3 is accepted, while a Count of 5 is
  // replaced by 4 in the dictionary, where the later walks read it.
  if (stated > 0 && stated <= held) return stated;
  const int count = int(held < PageCountLimit() ? held : PageCountLimit());
  node->SetAtInteger("Count", count);
  return count;
}

CPDF_Dictionary* CPDF_Document::GetPage(int index) {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  if (page_list_[index]) {
    CPDF_Object* page = store_.GetIndirectObject(page_list_[index]);
    return page ? page->GetDict() : nullptr;
  }
  CPDF_Dictionary* pages = root_ ? root_->GetDict("Pages") : nullptr;
  if (!pages) return nullptr;
  CPDF_Dictionary* page = FindPageNode(pages, index);
  if (page) page_list_[index] = page->GetObjNum();
  return page;
}

CPDF_Dictionary* CPDF_Document::FindPageNode(CPDF_Dictionary* pages, int index) {
  // The walk descends one level per round; the nodes above the current one
  // are never entered again, so kids pointing back up cannot loop.
  const CPDF_Dictionary* ancestors[PDF_MAX_PAGE_TREE_DEPTH];
  CPDF_Dictionary* node = pages;
  // The offset of the wanted page within the current node. For index 7, a first subtree with Count
  // 5 leaves 2; a second with Count 4 is then entered, and the page at offset 2 inside it is
  // wanted.
  int remaining = index;
  for (int depth = 0; depth < PDF_MAX_PAGE_TREE_DEPTH; ++depth) {
    CPDF_Array* kids = node->GetArray("Kids");
    if (!kids) return remaining == 0 ? node : nullptr;
    ancestors[depth] = node;
    // When the kid before the remaining index is the page before the wanted
    // one, a leaf at that index is the wanted page: sequential access needs
    // no pass over the siblings.
    if (remaining > 0 && remaining < kids->GetCount() && page_list_[index - 1] != 0 &&
        IsReferenceTo(kids->GetElement(remaining - 1), page_list_[index - 1])) {
      CPDF_Dictionary* kid = kids->GetDict(remaining);
      if (kid && kid != node && !kid->GetArray("Kids")) return kid;
    }
    CPDF_Dictionary* next = nullptr;
    for (int i = 0; i < kids->GetCount() && !next; ++i) {
      CPDF_Dictionary* kid = kids->GetDict(i);
      bool is_ancestor = false;
      for (int a = 0; a <= depth && !is_ancestor; ++a) is_ancestor = ancestors[a] == kid;
      if (!kid || is_ancestor) continue;
      if (kid->GetArray("Kids")) {
        int count = kid->GetInteger("Count");
        // A subtree whose Count is zero or negative is passed without changing the offset.
        if (remaining < count)
          next = kid;
        else if (count > 0)
          remaining -= count;
        continue;
      }
      if (remaining == 0) return kid;
      // A leaf passed on the way is page index - remaining: with index 7 and 3 remaining it is
      // page 4. Noting its number spares a later walk.
      if (page_list_[index - remaining] == 0) page_list_[index - remaining] = kid->GetObjNum();
      --remaining;
    }
    if (!next) return nullptr;
    node = next;
  }
  return nullptr;
}

int CPDF_Document::GetPageIndex(uint32_t objnum) {
  int skip = -1;
  for (int i = 0; i < GetPageCount(); ++i) {
    if (page_list_[i] == objnum) return i;
    if (skip < 0 && page_list_[i] == 0) skip = i;
  }
  // The entries before skip are known and did not match, so the search may pass over subtrees that
  // lie wholly among them. When every entry is known, the whole tree is searched.
  if (skip < 0) skip = 0;
  CPDF_Dictionary* pages = root_ ? root_->GetDict("Pages") : nullptr;
  if (!pages) return 0;
  int running = 0;
  CQZ_PtrMap visited;
  return FindPageIndexInTree(pages, skip, objnum, running, 0, visited);
}

// Searches depth first. Both skip and running are references so that each sibling carries on where
// the last one ended: running is the index of the next page, skip the number of pages still to
// pass. A result of -1 tells the caller to go on.
int CPDF_Document::FindPageIndexInTree(CPDF_Dictionary* node, int& skip, uint32_t objnum,
                                       int& running, int depth, CQZ_PtrMap& visited) {
  CPDF_Array* kids = node->GetArray("Kids");
  if (!kids) {
    if (node->GetObjNum() == objnum) return running;
    if (skip > 0) --skip;
    ++running;
    return -1;
  }
  if (depth > PDF_MAX_PAGE_TREE_DEPTH || !MarkVisited(visited, node)) return -1;
  int count = node->GetInteger("Count");
  // With skip 5 and Count 3 the node is passed unopened, leaving skip at 2 and running 3 higher.
  if (skip >= count) {
    skip -= count;
    running += count;
    return -1;
  }
  if (count != 0 && count == kids->GetCount()) {
    // Only leaves below: compare the stored references without loading.
    for (int i = 0; i < count; ++i) {
      if (!IsReferenceTo(kids->GetElement(i), objnum)) continue;
      int index = running + i;
      // The index is built from stated Counts, which may reach past the list, hence the range
      // check.
      if (index >= 0 && index < GetPageCount()) page_list_[index] = objnum;
      return index;
    }
    // Here skip was below count, so the pages still to pass all lay in this node.
    skip = 0;
    running += count;
    return -1;
  }
  for (int i = 0; i < kids->GetCount(); ++i) {
    CPDF_Dictionary* kid = kids->GetDict(i);
    if (!kid || kid == node) continue;
    int found = FindPageIndexInTree(kid, skip, objnum, running, depth + 1, visited);
    if (found >= 0) return found;
  }
  return -1;
}

bool CPDF_Document::IsContentShared(uint32_t content_objnum, const CPDF_Dictionary* page) {
  for (int i = 0; i < GetPageCount(); ++i) {
    CPDF_Dictionary* other = GetPage(i);
    if (!other || other == page) continue;
    CPDF_Object* contents = other->GetElement("Contents");
    if (!contents) continue;
    // The direct type looks through a reference, so an array kept as an object of its own is
    // searched like an inline one.
    if (contents->GetDirectType() == PDF_OBJECT_ARRAY) {
      CPDF_Object* direct = contents->GetDirect();
      CPDF_Array* array = direct ? direct->AsArray() : nullptr;
      for (int k = 0; array && k < array->GetCount(); ++k) {
        if (IsReferenceTo(array->GetElement(k), content_objnum)) return true;
      }
    } else if (IsReferenceTo(contents, content_objnum)) {
      return true;
    }
  }
  return false;
}

uint32_t CPDF_Document::GetUserPermissions() const {
  IPDF_Parser* parser = GetParser();
  // Without a parser every permission bit is set.
  return parser ? parser->GetPermissions() : 0xFFFFFFFFu;
}

// The store's object first: one added, pasted, imported or replaced since
// opening is not the file's. Without an answer the caller loads the object.
bool CPDF_Document::IsFormStream(uint32_t objnum, bool& is_form) {
  is_form = false;
  // Asking IsLoaded first means that this check does not itself make the store load the object.
  if (store_.IsLoaded(objnum)) {
    const CPDF_Object* object = store_.GetIndirectObject(objnum);
    const CPDF_Dictionary* dict = object && object->GetType() == PDF_OBJECT_STREAM
                                      ? static_cast<const CPDF_Stream*>(object)->GetStreamDict()
                                      : nullptr;
    is_form = dict && dict->GetString("Subtype").Equal("Form");
    return true;
  }
  IPDF_Parser* parser = GetParser();
  // Without a parser, an object that is not loaded counts as known and not a form.
  return parser ? parser->IsFormStream(objnum, is_form) : true;
}
