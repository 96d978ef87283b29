// The structural edits of a document: a new document, pages inserted into
// and removed from the page tree, and the single content stream of a page.
#include "base/cqz_rect.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"

namespace {

// A kid of another or missing Type counts as an inner node, so EditPageNode reads its Count and
// may descend into it.
bool IsPage(const CPDF_Dictionary* kid) { return kid->GetString("Type").Equal("Page"); }

// Walks the tree in page order, with remaining as the number of pages still to skip. For kids
// [page, node with Count 3, page] and index 2, the first page lowers remaining to 1; 1 is below 3,
// so the node is entered with 1 and its second page is the target. An insert goes before the page
// found, so an index equal to the number of pages finds nothing and gives false.
bool EditPageNode(CPDF_Document* document, CPDF_Dictionary* node, int index, CPDF_Dictionary* page,
                  bool insert, int depth) {
  CPDF_Array* kids = node->GetArray("Kids");
  if (!kids || depth > PDF_MAX_PAGE_TREE_DEPTH) return false;
  int remaining = index;
  for (int i = 0; i < kids->GetCount(); ++i) {
    CPDF_Dictionary* kid = kids->GetDict(i);
    if (!kid) continue;
    if (IsPage(kid)) {
      if (remaining > 0) {
        --remaining;
        continue;
      }
      if (insert) {
        if (!node->GetObjNum()) return false;  // a Parent must be a reference
        kids->InsertAt(i, new CPDF_Reference(document->GetStore(), page->GetObjNum()));
        page->SetAtReference("Parent", document->GetStore(), node->GetObjNum());
      } else {
        kids->RemoveAt(i);
      }
      node->SetAtInteger("Count", node->GetInteger("Count") + (insert ? 1 : -1));
      return true;
    }
    int count = kid->GetInteger("Count");
    // The subtree is skipped on the strength of its Count alone, without reading its kids. A node
    // with Count 0 is thus passed over and never entered.
    if (remaining >= count) {
      remaining -= count;
      continue;
    }
    // A node listed among its own kids is refused here; longer loops end at the depth limit. The
    // Count below changes only after the deeper edit succeeded, so a failed edit leaves the counts
    // on the path as they were.
    if (kid == node || !EditPageNode(document, kid, remaining, page, insert, depth + 1))
      return false;
    node->SetAtInteger("Count", node->GetInteger("Count") + (insert ? 1 : -1));
    return true;
  }
  return false;
}

}  // namespace

bool PDF_InsertOrDeletePageNode(CPDF_Document* document, CPDF_Dictionary* node, int index,
                                CPDF_Dictionary* page, bool insert) {
  if (!document || !node || index < 0 || (insert && !page)) return false;
  return EditPageNode(document, node, index, page, insert, 0);
}

void CPDF_Document::CreateNewDoc() {
  // An existing catalog is kept, which makes a second call do nothing.
  if (root_) return;
  root_ = new CPDF_Dictionary;
  if (!root_) return;
  root_->SetAtName("Type", "Catalog");
  store_.AddIndirectObject(root_);
  auto* pages = new CPDF_Dictionary;
  if (pages) {
    pages->SetAtName("Type", "Pages");
    pages->SetAtInteger("Count", 0);
    pages->SetAt("Kids", new CPDF_Array);
    // The page tree root has to be an indirect object, because pages name it as Parent by its
    // object number.
    root_->SetAtReference("Pages", &store_, store_.AddIndirectObject(pages));
  }
  info_ = new CPDF_Dictionary;
  if (info_) store_.AddIndirectObject(info_);
}

CPDF_Dictionary* CPDF_Document::CreateNewPage(int index) {
  CPDF_Dictionary* pages = root_ ? root_->GetDict("Pages") : nullptr;
  // The index may equal the count, which means appending. It must fit both the tree's Count and
  // the page list, since both are edited below.
  if (!pages || index < 0 || index > pages->GetInteger("Count") || index > GetPageCount())
    return nullptr;
  auto* page = new CPDF_Dictionary;
  if (!page) return nullptr;
  page->SetAtName("Type", "Page");
  CQZ_RectF box;
  box.right = PDF_NEW_PAGE_WIDTH;
  box.top = PDF_NEW_PAGE_HEIGHT;
  page->SetAtRect("MediaBox", box);
  // The page needs its number before it is placed, as Kids and the page list refer to it by
  // number. Until the store takes it, the page is released here.
  uint32_t objnum = store_.AddIndirectObject(page);
  if (!objnum) {
    page->Release();
    return nullptr;
  }
  bool placed = false;
  // Appending needs its own path because EditPageNode can only insert before an existing page. The
  // new page goes straight into the root's Kids, even when the other pages lie in deeper nodes.
  if (index == GetPageCount() && pages->GetObjNum()) {
    CPDF_Array* kids = pages->GetArray("Kids");
    if (!kids) {
      kids = new CPDF_Array;
      pages->SetAt("Kids", kids);
    }
    if (kids) {
      kids->AddReference(&store_, objnum);
      pages->SetAtInteger("Count", pages->GetInteger("Count") + 1);
      page->SetAtReference("Parent", &store_, pages->GetObjNum());
      placed = true;
    }
  } else {
    placed = PDF_InsertOrDeletePageNode(this, pages, index, page, true);
  }
  if (!placed || !page_list_.InsertSpaceAt(index, 1)) {
    store_.DeleteIndirectObject(objnum);
    return nullptr;
  }
  page_list_[index] = objnum;
  return page;
}

void CPDF_Document::DeletePage(int index) {
  CPDF_Dictionary* pages = root_ ? root_->GetDict("Pages") : nullptr;
  if (!pages || index < 0 || index >= pages->GetInteger("Count") || index >= GetPageCount()) return;
  // The list entry goes only when the tree edit succeeded, so later indexes still name the same
  // pages in both. The page object itself is not deleted from the store.
  if (PDF_InsertOrDeletePageNode(this, pages, index, nullptr, false)) page_list_.RemoveAt(index);
}

// Ownership moves step by step: the dictionary to the stream, the stream to the store. Each
// failure releases just the outermost object not yet handed on. The page's Contents changes only
// at the end.
CPDF_Stream* CPDF_Document::AddEmptyStream(CPDF_Dictionary* page) {
  auto* dict = new CPDF_Dictionary;
  if (!dict) return nullptr;
  dict->SetAtInteger("Length", 0);
  auto* stream = new CPDF_Stream(nullptr, 0, dict);
  if (!stream) {
    dict->Release();
    return nullptr;
  }
  uint32_t objnum = store_.AddIndirectObject(stream);
  if (!objnum) {
    stream->Release();
    return nullptr;
  }
  page->SetAtReference("Contents", &store_, objnum);
  return stream;
}

// Gives a stream that the caller can rewrite without changing another page. An array of parts is
// reduced to its first part, and a missing, direct or shared first part leads to a new empty
// stream.
CPDF_Stream* CPDF_Document::GetPageContentsStream(CPDF_Dictionary* page) {
  if (!page) return nullptr;
  CPDF_Object* contents = page->GetElementValue("Contents");
  CPDF_Stream* stream = nullptr;
  if (contents && contents->GetType() == PDF_OBJECT_STREAM) {
    stream = static_cast<CPDF_Stream*>(contents);
  } else if (CPDF_Array* array = contents ? contents->AsArray() : nullptr) {
    // The parts after the first are emptied where no other page shows them.
    for (int i = 1; i < array->GetCount(); ++i) {
      CPDF_Stream* part = array->GetStream(i);
      if (part && part->GetObjNum() && !IsContentShared(part->GetObjNum(), page))
        part->SetData(nullptr, 0, false, false);
    }
    stream = array->GetStream(0);
    if (stream && stream->GetObjNum())
      page->SetAtReference("Contents", &store_, stream->GetObjNum());
    else
      stream = nullptr;
  }
  // A shared stream keeps its data for the other pages, while this page is pointed at a new one.
  if (stream && !IsContentShared(stream->GetObjNum(), page)) return stream;
  return AddEmptyStream(page);
}
