// The common base of the containers of page objects: a page's content or a
// form XObject's, in painting order, filled step by step by a content parser.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrlist.h"
#include "base/cqz_rect.h"

class CPDF_ContentParser;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_PageObject;
class CPDF_Stream;
class IPDF_ResourceLoader;
class IQZ_Pause;

// Transparency flags of a holder.
enum : int32_t {
  PDF_TRANS_GROUP = 0x100,
  PDF_TRANS_ISOLATED = 0x200,
  PDF_TRANS_KNOCKOUT = 0x400,
};

enum : int32_t {
  PDF_CONTENT_NOT_PARSED = 0,
  PDF_CONTENT_PARSING = 1,
  PDF_CONTENT_PARSED = 2,
};

// Objects one holder takes. Dense real pages (maps, plots) reach a few
// hundred thousand; a stream that paints millions of tiny objects is
// hostile, and the limit keeps its page model within memory.
constexpr int32_t PDF_MAX_HOLDER_OBJECTS = 1 << 21;

class CPDF_PageObjectHolder : public CQZ_Allocated {
 public:
  using Position = CQZ_PtrList::Node*;

  explicit CPDF_PageObjectHolder(bool owns_objects);
  virtual ~CPDF_PageObjectHolder();
  CPDF_PageObjectHolder(const CPDF_PageObjectHolder&) = delete;
  CPDF_PageObjectHolder& operator=(const CPDF_PageObjectHolder&) = delete;

  CPDF_Document* GetDocument() const { return document_; }
  CPDF_Dictionary* GetDict() const { return dict_; }
  CPDF_Stream* GetStream() const { return stream_; }
  CPDF_Dictionary* GetPageResources() const { return page_resources_; }
  CPDF_Dictionary* GetResources() const { return resources_; }
  // The holder's own Resources dictionary, given when resource naming makes
  // one; a page's resources are also the page resources its forms inherit.
  void SetResources(CPDF_Dictionary* resources) {
    if (!stream_) page_resources_ = resources;
    resources_ = resources;
  }
  // The loaders content parsing uses; may be null (no resources are found).
  IPDF_ResourceLoader* GetLoader() const { return loader_; }
  void SetLoader(IPDF_ResourceLoader* loader) { loader_ = loader; }
  const CQZ_RectF& GetBBox() const { return bbox_; }
  int32_t GetTransparency() const { return transparency_; }
  bool HasBlendMode() const { return has_blend_ != 0; }
  void SetBlendMode() { has_blend_ = 1; }
  int32_t GetParseState() const { return parse_state_; }

  const CQZ_PtrList& GetObjectList() const { return objects_; }
  int32_t CountObjects() const { return objects_.GetCount(); }
  static CPDF_PageObject* GetObjectAt(Position position) {
    return static_cast<CPDF_PageObject*>(position->data);
  }

  // After the position; null puts the object first (painted first). Null
  // when the holder cannot take it: the caller still owns the object.
  Position InsertObject(Position position, CPDF_PageObject* object);
  // At the end (painted last); the holder takes the object, deleting it when
  // it cannot hold it.
  bool AppendObject(CPDF_PageObject* object);
  // Destroys the object and unlinks it.
  void RemoveObject(Position position);
  // Moves the object after the second position (first when null).
  Position MoveObject(Position position, Position after);
  // The union of the object boxes; all zero when empty.
  CQZ_RectF CalcBoundingBox() const;
  // Reads the Group dictionary's transparency-group flags.
  void LoadTransparencyInfo();
  // Parses until done or until the pause object asks to stop.
  void ContinueParse(IQZ_Pause* pause);
  // A holder filled with objects by other means than parsing (a paste) is
  // complete as it stands; nothing happens while a parse is under way.
  void SetParsed() {
    if (!parser_) parse_state_ = PDF_CONTENT_PARSED;
  }

 protected:
  CPDF_Dictionary* dict_ = nullptr;
  CPDF_Stream* stream_ = nullptr;
  CPDF_Document* document_ = nullptr;
  CPDF_Dictionary* page_resources_ = nullptr;
  CPDF_Dictionary* resources_ = nullptr;
  IPDF_ResourceLoader* loader_ = nullptr;
  CQZ_RectF bbox_;
  int32_t transparency_ = 0;
  CQZ_PtrList objects_;
  int32_t has_blend_ = 0;
  int32_t owns_objects_;
  CPDF_ContentParser* parser_ = nullptr;
  int32_t parse_state_ = PDF_CONTENT_NOT_PARSED;
};
