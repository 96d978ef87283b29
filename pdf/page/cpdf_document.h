// One open PDF document: its object store, catalog, Info dictionary and ID
// strings, and the page list that maps page indices to page objects, filled
// lazily while the page tree is walked.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_keyeddatalist.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_string8.h"
#include "pdf/object/cpdf_objectstore.h"

class CPDF_ColorSpace;
class CPDF_Dictionary;
class CPDF_DocRenderData;
class CPDF_DocResourceCache;
class CPDF_Font;
class CPDF_IccProfile;
class CPDF_Image;
class CPDF_Object;
class CPDF_Pattern;
class CPDF_Stream;
class CPDF_StreamReader;
class IPDF_Parser;
class CPDF_DocumentResourceLoader;

// Levels of the page tree the walks descend: real trees are a handful of
// levels deep (balanced trees of a million pages need about ten); anything
// deeper is a damaged or hostile file, and the limit keeps recursion off the
// stack limit.
constexpr int PDF_MAX_PAGE_TREE_DEPTH = 64;

// The MediaBox of a page made by CreateNewPage, in points: the default page
// size of PDF (US Letter), so that a new page is never without a box.
constexpr int PDF_NEW_PAGE_WIDTH = 612;
constexpr int PDF_NEW_PAGE_HEIGHT = 792;

class CPDF_Document : public CQZ_Allocated {
 public:
  // A null parser gives a document made from nothing.
  explicit CPDF_Document(IPDF_Parser* parser);
  ~CPDF_Document();
  CPDF_Document(const CPDF_Document&) = delete;
  CPDF_Document& operator=(const CPDF_Document&) = delete;

  CPDF_ObjectStore* GetStore() { return &store_; }
  IPDF_Parser* GetParser() const { return store_.GetParser(); }
  CQZ_KeyedDataList* GetAttachedData() { return &attached_data_; }

  // The page module's cache of this document's resources; null before the
  // page module is installed.
  CPDF_DocResourceCache* GetResourceCache() const { return resource_cache_; }
  // The render module's data of this document (glyph, Type 3 and transfer
  // caches); null before the render module is installed.
  CPDF_DocRenderData* GetRenderData() const { return render_data_; }
  // The loader the Type 3 fonts and tiling patterns of the cache parse
  // their glyph procedures and cells through: it lives as long as the
  // document, so content parsed after the page that loaded the resource is
  // gone never reaches a dead loader. Null only when memory ran out.
  CPDF_DocumentResourceLoader* GetGlyphLoader() const { return glyph_loader_; }
  // Resources shared through the cache: each returns a pointer the cache
  // owns, valid while the document lives, or null (also without a cache).
  CPDF_Font* LoadFont(CPDF_Dictionary* font_dict);
  CPDF_ColorSpace* LoadColorSpace(const CPDF_Object* object);
  CPDF_Pattern* LoadPattern(const CPDF_Object* object, bool is_shading);
  // The cache's DropPattern; nothing without a cache.
  void DropPattern(const CPDF_Object* object);
  CPDF_IccProfile* LoadIccProfile(const CPDF_Stream* stream, int components);
  CPDF_StreamReader* LoadFontFile(const CPDF_Stream* stream);
  CPDF_Image* LoadImage(CPDF_Stream* stream);

  // Finds the catalog, Info and IDs and sizes the page list.
  void LoadCatalog();
  // Borrowed from the store; null when missing.
  CPDF_Dictionary* GetRoot() const { return root_; }
  CPDF_Dictionary* GetInfo() const { return info_; }
  const CQZ_String8& GetID1() const { return id1_; }
  const CQZ_String8& GetID2() const { return id2_; }

  int GetPageCount() const { return page_list_.GetSize(); }
  // The page dictionary, borrowed from the store; null outside the page
  // count or when the tree does not lead to it.
  CPDF_Dictionary* GetPage(int index);
  // The page index of the object, -1 when it is not a page of the tree; 0
  // for a document without a page tree.
  int GetPageIndex(uint32_t objnum);
  // Whether a page other than the given one uses the content stream.
  bool IsContentShared(uint32_t content_objnum, const CPDF_Dictionary* page);
  uint32_t GetUserPermissions() const;
  // True when the answer is known; is_form then tells whether the object is
  // a form XObject.
  bool IsFormStream(uint32_t objnum, bool& is_form);

  // Gives a document without a catalog its catalog (object 1 of an empty
  // store), an empty page tree (2) and an Info dictionary (3).
  void CreateNewDoc();
  // A new page with a MediaBox inserted into the tree at the index (0 to the
  // page count); borrowed from the store. Null when there is no page tree,
  // the index is out of range or the tree does not lead to it, and then
  // nothing has changed.
  CPDF_Dictionary* CreateNewPage(int index);
  // Removes the page at the index from the tree and the page list; the page
  // object stays in the store. Nothing changes when the index is out of
  // range or the tree does not lead to it.
  void DeletePage(int index);
  // The one stream that holds the page's content from now on: a stream of
  // its own, never one another page shows. Borrowed from the store; null
  // only when memory runs out.
  CPDF_Stream* GetPageContentsStream(CPDF_Dictionary* page);

 private:
  int CountPages();
  int CountPageNodes(CPDF_Dictionary* node, int depth, CQZ_PtrMap& visited);
  CPDF_Dictionary* FindPageNode(CPDF_Dictionary* pages, int index);
  int FindPageIndexInTree(CPDF_Dictionary* node, int& skip, uint32_t objnum, int& running,
                          int depth, CQZ_PtrMap& visited);
  // Largest page count the document can hold: every page is an object.
  int PageCountLimit();
  CPDF_Stream* AddEmptyStream(CPDF_Dictionary* page);

  CQZ_KeyedDataList attached_data_;
  CPDF_ObjectStore store_;
  CPDF_Dictionary* root_ = nullptr;
  CPDF_Dictionary* info_ = nullptr;
  CQZ_String8 id1_;
  CQZ_String8 id2_;
  CQZ_TypedArray<uint32_t> page_list_;
  CPDF_DocResourceCache* resource_cache_ = nullptr;
  CPDF_DocRenderData* render_data_ = nullptr;
  CPDF_DocumentResourceLoader* glyph_loader_ = nullptr;
};

// The tree edit behind CreateNewPage and DeletePage: inserts the page before
// the page now at the index below the node, or removes that page, and
// changes Count by one on every node of the path. False, with nothing
// changed, when the index is not found (or the tree is deeper than
// PDF_MAX_PAGE_TREE_DEPTH).
bool PDF_InsertOrDeletePageNode(CPDF_Document* document, CPDF_Dictionary* node, int index,
                                CPDF_Dictionary* page, bool insert);
