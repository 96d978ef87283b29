// A small, forgiving XML reader and the element tree it builds: no
// validation, no error positions; what it does not understand it skips.
// Elements own their children; the caller owns the root.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "base/cqz_xmlattrlist.h"

// Deepest element nesting the reader builds. The parse recurses once per
// level over data that comes from a network server; real answers nest a few
// levels, and this keeps the stack used by the walk (and by destruction)
// small on any thread. Elements below this depth end the parse.
constexpr int32_t QZ_XML_MAX_DEPTH = 128;

// Kinds of the children of an element.
constexpr int32_t QZ_XML_CHILD_ELEMENT = 1;
constexpr int32_t QZ_XML_CHILD_CONTENT = 2;

class CQZ_XmlElement : public CQZ_Allocated {
 public:
  // The root element of data, or null when no element can be opened.
  // consumed (may be null) receives the offset at which reading stopped.
  static CQZ_XmlElement* Parse(const uint8_t* data, int32_t size, int32_t* consumed);

  explicit CQZ_XmlElement(CQZ_XmlElement* parent) : parent_(parent) {}
  ~CQZ_XmlElement() { Empty(); }
  CQZ_XmlElement(const CQZ_XmlElement&) = delete;
  CQZ_XmlElement& operator=(const CQZ_XmlElement&) = delete;

  CQZ_XmlElement* GetParent() const { return parent_; }
  CQZ_String8 GetTagName() const { return tag_name_; }
  // The resolved namespace of the element's name.
  CQZ_String8 GetNamespace() const { return namespace_uri_; }
  const CQZ_XmlAttrList& GetAttributes() const { return attributes_; }

  // Children: elements and content segments in document order, numbered
  // together.
  int32_t CountChildren() const { return children_.GetSize(); }
  // QZ_XML_CHILD_ELEMENT, QZ_XML_CHILD_CONTENT, or 0 outside the children.
  int32_t GetChildKind(int32_t index) const;
  // The child element number index, else null; owned by this element.
  CQZ_XmlElement* GetChildElement(int32_t index) const;
  // The first child element whose tag name equals tag byte for byte
  // (namespaces are not compared); the first child element when tag is
  // empty; null when there is none.
  CQZ_XmlElement* GetElement(CQZ_String8View tag) const;
  // The text of child number index when it is a content segment, else empty.
  CQZ_String16 GetContent(int32_t index) const;

  // The URI declared for prefix here or in the nearest ancestor; else empty.
  CQZ_String8 GetNamespaceURI(CQZ_String8View prefix) const;
  // The default namespace declared here or in the nearest ancestor; else empty.
  CQZ_String8 GetDefaultNamespace() const;

  // Destroys names, attributes, declarations, default namespace and all
  // children.
  void Empty();
  void RemoveChildren();

 private:
  friend class CQZ_XmlReader;

  struct Child {
    int32_t kind;
    void* node;  // CQZ_XmlElement* or CQZ_String16*
  };

  bool AppendChild(int32_t kind, void* node);

  CQZ_XmlElement* parent_;
  CQZ_String8 namespace_uri_;
  CQZ_String8 tag_name_;
  CQZ_XmlAttrList attributes_;  // attributes and namespace declarations
  CQZ_String8 default_namespace_;
  CQZ_TypedArray<Child> children_;
};
