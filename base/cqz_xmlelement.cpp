/*
 * Parses XML bytes into a tree of elements, text segments and attributes, and answers queries on
 * it. ParseElement and ParseContent call each other for each nested level and share one read
 * position, which moves only forward and stays within the input. ParseElement finds a tag,
 * collects its attributes, resolves their prefixes and leaves the inside to ParseContent, which
 * gathers text in a UTF-8 decoder and adds children in document order. Elements know their parent
 * from creation, because namespace lookups climb that chain. Children are untyped pointers with a
 * kind, which decides how they are read and freed.
 */
#include "base/cqz_xmlelement.h"

#include <new>

#include "base/cqz_utf8decoder.h"

namespace {

// Code points of numeric references are gathered up to this value: anything
// at or above it is no code point, and the sum can no longer overflow.
constexpr uint32_t kCodePointLimit = 0x110000;

bool IsWhiteSpace(uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}
bool IsLetter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool IsNameStart(uint8_t byte) {
  return IsLetter(byte) || byte == ':' || byte == '_' || byte >= 160;
}
bool IsNameByte(uint8_t byte) {
  return IsNameStart(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.';
}
// Gives -1 for a byte that is no hexadecimal digit; ReadNumber relies on that to pass over it.
int32_t HexValue(uint8_t byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

// Numeric references that name no character (0, surrogates, beyond
// U+10FFFF) and unknown entities insert nothing: a zero unit would cut the
// text short for every reader that stops at it.
bool IsInsertable(uint32_t code_point) {
  return code_point != 0 && code_point < kCodePointLimit &&
         (code_point < 0xD800 || code_point > 0xDFFF);
}

// Appends an entity's code point; the decoder's unfinished UTF-8 sequence
// is dropped either way (a code point beyond the last one appends nothing).
void AppendEntity(CQZ_Utf8Decoder* decoder, uint32_t code_point) {
  decoder->AppendCodePoint(IsInsertable(code_point) ? code_point : kCodePointLimit);
}

// Content segments are allocated through the memory manager like the
// elements that own them.
CQZ_String16* NewSegment(const CQZ_String16& text) {
  void* place = QZ_Alloc(sizeof(CQZ_String16));
  return place ? new (place) CQZ_String16(text) : nullptr;
}
// Counterpart of NewSegment: the object was built in place, so its destructor is run by hand and
// the memory returned with QZ_Free, not delete.
void DeleteSegment(CQZ_String16* segment) {
  segment->~CQZ_String16();
  QZ_Free(segment);
}

// A name split at its colon: "xmlns:x" gives prefix "xmlns" and local "x". Without a colon the
// prefix is empty; without a name both parts are.
struct QualifiedName {
  CQZ_String8 prefix;
  CQZ_String8 local;
};

}  // namespace

// A recursive descent over the bytes; see CQZ_XmlElement::Parse.
class CQZ_XmlReader {
 public:
  // Null data or a size of 0 or less becomes an empty input, so AtEnd holds from the start and
  // data_ is not read.
  CQZ_XmlReader(const uint8_t* data, int32_t size)
      : data_(data), size_(data && size > 0 ? size : 0) {}

  int32_t GetPosition() const { return position_; }
  CQZ_XmlElement* ParseElement(CQZ_XmlElement* parent, int32_t depth);

 private:
  bool AtEnd() const { return position_ >= size_; }
  // Does not check the range: callers test AtEnd first.
  uint8_t Current() const { return data_[position_]; }
  // Stops at the end of the input, which lets callers skip an expected byte without checking that
  // it is there. Comparing with the remaining size avoids a sum that could overflow.
  void Skip(int32_t count) { position_ = count < size_ - position_ ? position_ + count : size_; }
  void SkipWhiteSpace();
  void SkipPast(CQZ_String8View terminator);

  QualifiedName ReadName();
  // Moves past the next start or end tag's name; false when none is left.
  bool FindTag(QualifiedName* name, bool* endTag);
  bool ReadAttributes(CQZ_XmlElement* element);
  // The value's byte range, quotes excluded; the closing quote is consumed.
  void ReadValueRange(int32_t* start, int32_t* end);
  CQZ_String8 ReadRawValue();
  CQZ_String16 ReadDecodedValue();
  uint32_t ReadEntity();
  uint32_t ReadNumber(bool hex);
  void ResolveNamespaces(CQZ_XmlElement* element, const CQZ_String8& prefix);
  void ParseContent(CQZ_XmlElement* element, int32_t depth);

  const uint8_t* data_;
  int32_t size_;
  int32_t position_ = 0;
};

void CQZ_XmlReader::SkipWhiteSpace() {
  while (!AtEnd() && IsWhiteSpace(Current())) ++position_;
}

void CQZ_XmlReader::SkipPast(CQZ_String8View terminator) {
  const uint8_t* found = QZ_FindBytes(data_ + position_, size_ - position_, terminator.GetRawPtr(),
                                      terminator.GetLength());
  // Without a terminator the rest of the input is skipped, which ends the parse.
  position_ = found ? static_cast<int32_t>(found - data_) + terminator.GetLength() : size_;
}

QualifiedName CQZ_XmlReader::ReadName() {
  QualifiedName name;
  if (AtEnd() || !IsNameStart(Current())) return name;
  int32_t start = position_;
  while (!AtEnd() && IsNameByte(Current())) {
    // Each colon starts a new split, so the last two parts count: "a:b:c" gives prefix "b" and
    // local "c".
    if (Current() == ':') {
      name.prefix = CQZ_String8View(data_ + start, position_ - start);
      start = position_ + 1;
    }
    ++position_;
  }
  name.local = CQZ_String8View(data_ + start, position_ - start);
  return name;
}

// Text in front of the tag is skipped. ParseContent calls ParseElement with the position on the
// '<' of a start tag, so there the first round already returns.
bool CQZ_XmlReader::FindTag(QualifiedName* name, bool* endTag) {
  while (true) {
    while (!AtEnd() && Current() != '<') ++position_;
    if (AtEnd()) return false;
    Skip(1);
    if (AtEnd()) return false;
    if (Current() == '?') {
      SkipPast("?>");
    } else if (Current() == '!') {
      SkipPast("-->");
    } else {
      *endTag = Current() == '/';
      if (*endTag) Skip(1);
      *name = ReadName();
      return true;
    }
  }
}

void CQZ_XmlReader::ReadValueRange(int32_t* start, int32_t* end) {
  const uint8_t quote = AtEnd() ? 0 : Current();
  Skip(1);
  *start = *end = position_;
  // A value without a quote gives an empty range, with one byte consumed.
  if (quote != '"' && quote != '\'') return;
  while (!AtEnd() && Current() != quote) ++position_;
  *end = position_;
  Skip(1);
}

// Takes the bytes as they stand, without decoding references; used for namespace URIs.
CQZ_String8 CQZ_XmlReader::ReadRawValue() {
  int32_t start = 0;
  int32_t end = 0;
  ReadValueRange(&start, &end);
  return CQZ_String8(data_ + start, end - start);
}

// Unlike element content, an attribute value keeps its white space as written.
CQZ_String16 CQZ_XmlReader::ReadDecodedValue() {
  const uint8_t quote = AtEnd() ? 0 : Current();
  Skip(1);
  if (quote != '"' && quote != '\'') return CQZ_String16();
  CQZ_Utf8Decoder decoder;
  while (!AtEnd() && Current() != quote) {
    const uint8_t byte = Current();
    ++position_;
    if (byte == '&') {
      AppendEntity(&decoder, ReadEntity());
    } else {
      decoder.Input(byte);
    }
  }
  Skip(1);
  return decoder.GetResult();
}

// Reads up to the next ';' and passes over bytes that are no digits of the base. "20AC;" in
// hexadecimal gives 0x20AC, and no digits at all give 0, which AppendEntity does not insert.
uint32_t CQZ_XmlReader::ReadNumber(bool hex) {
  uint32_t value = 0;
  while (!AtEnd() && Current() != ';') {
    const int32_t digit =
        hex ? HexValue(Current()) : (Current() >= '0' && Current() <= '9' ? Current() - '0' : -1);
    // Once value reaches the limit no more digits are added; below it, value * 16 + 15 still fits
    // in 32 bits.
    if (digit >= 0 && value < kCodePointLimit) value = value * (hex ? 16 : 10) + digit;
    ++position_;
  }
  Skip(1);
  return value < kCodePointLimit ? value : kCodePointLimit;
}

// Called with the position just after the '&'. Only the five names in the table are known; for
// others the 0 makes AppendEntity insert nothing.
uint32_t CQZ_XmlReader::ReadEntity() {
  if (!AtEnd() && Current() == '#') {
    Skip(1);
    const bool hex = !AtEnd() && Current() == 'x';
    if (hex) Skip(1);
    return ReadNumber(hex);
  }
  const int32_t start = position_;
  while (!AtEnd() && Current() != ';') ++position_;
  const CQZ_String8View name(data_ + start, position_ - start);
  Skip(1);
  static const struct {
    const char* name;
    uint32_t code_point;
  } kEntities[] = {{"gt", '>'}, {"lt", '<'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& entity : kEntities) {
    if (name == CQZ_String8View(entity.name)) return entity.code_point;
  }
  return 0;
}

// False only when an entry could not be stored. Anything that does not read as an attribute ends
// the list with true, and ParseElement judges the byte it stopped at.
bool CQZ_XmlReader::ReadAttributes(CQZ_XmlElement* element) {
  CQZ_XmlAttrList& list = element->attributes_;
  while (true) {
    SkipWhiteSpace();
    if (AtEnd() || !IsNameStart(Current())) return true;
    const QualifiedName name = ReadName();
    SkipWhiteSpace();
    if (AtEnd() || Current() != '=') return true;
    Skip(1);
    SkipWhiteSpace();
    if (AtEnd()) return true;
    bool stored;
    if (name.prefix.Equal("xmlns")) {
      stored = list.AddPair(name.local, ReadRawValue());
    } else if (name.prefix.IsEmpty() && name.local.Equal("xmlns")) {
      element->default_namespace_ = ReadRawValue();
      stored = true;
    } else {
      // The namespaceURI field holds the prefix for now, because its declaration may come later in
      // the same tag; ResolveNamespaces replaces it.
      stored = list.SetAt(name.prefix, name.local, ReadDecodedValue());
    }
    if (!stored) return false;
  }
}

// Must run once, after all attributes are read, since it takes the stored namespaceURI for a
// prefix. An element without a prefix gets the default namespace, but an attribute without one
// keeps an empty URI. An undeclared prefix also resolves to empty.
void CQZ_XmlReader::ResolveNamespaces(CQZ_XmlElement* element, const CQZ_String8& prefix) {
  element->namespace_uri_ =
      prefix.IsEmpty() ? element->GetDefaultNamespace() : element->GetNamespaceURI(prefix);
  const CQZ_XmlAttrList& list = element->attributes_;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    CQZ_XmlAttribute* attribute = list.GetAt(i);
    if (!attribute->namespaceURI.IsEmpty()) {
      attribute->namespaceURI = element->GetNamespaceURI(attribute->namespaceURI);
    }
  }
}

CQZ_XmlElement* CQZ_XmlReader::ParseElement(CQZ_XmlElement* parent, int32_t depth) {
  if (depth >= QZ_XML_MAX_DEPTH) {
    // Moving to the end stops every enclosing level too; with null alone, the outer ones would
    // read on from the middle of the deep element.
    position_ = size_;
    return nullptr;
  }
  QualifiedName name;
  bool endTag = false;
  if (!FindTag(&name, &endTag) || name.local.IsEmpty() || endTag) return nullptr;
  // The parent is needed already here, so that ResolveNamespaces can see outer declarations.
  CQZ_XmlElement* element = new CQZ_XmlElement(parent);
  if (!element) return nullptr;
  element->tag_name_ = name.local;
  if (!ReadAttributes(element)) {
    delete element;
    return nullptr;
  }
  ResolveNamespaces(element, name.prefix);
  SkipWhiteSpace();
  // Input that ends inside the tag still yields the element, with the attributes read so far.
  if (AtEnd()) return element;
  const uint8_t byte = Current();
  Skip(1);
  if (byte == '/') {
    Skip(1);
  } else if (byte == '>') {
    ParseContent(element, depth);
  } else {
    // Reached, for example, by <a b c="1">: b has no '=', so the attributes end there and the byte
    // found is 'c'.
    delete element;
    return nullptr;
  }
  return element;
}

// Runs of white space become one space, written only when text follows: "  a \n b  " gives " a b",
// and content of white space alone gives no segment. A comment or processing instruction does not
// end a segment, so "a<!--x-->b" becomes "ab".
void CQZ_XmlReader::ParseContent(CQZ_XmlElement* element, int32_t depth) {
  CQZ_Utf8Decoder decoder;
  bool pendingSpace = false;
  auto flushSegment = [&]() {
    CQZ_String16 text = decoder.GetResult();
    // Also drops an unfinished UTF-8 sequence, which must not continue in the next segment.
    decoder.Clear();
    if (text.IsEmpty()) return;
    CQZ_String16* segment = NewSegment(text);
    // The element owns the segment only once it is added; until then it has to be freed here.
    if (segment && !element->AppendChild(QZ_XML_CHILD_CONTENT, segment)) DeleteSegment(segment);
  };
  auto emitPendingSpace = [&]() {
    if (pendingSpace) decoder.Input(' ');
    pendingSpace = false;
  };
  while (!AtEnd()) {
    const uint8_t byte = Current();
    if (IsWhiteSpace(byte)) {
      pendingSpace = true;
      ++position_;
    } else if (byte == '&') {
      ++position_;
      emitPendingSpace();
      AppendEntity(&decoder, ReadEntity());
    } else if (byte != '<') {
      ++position_;
      emitPendingSpace();
      decoder.Input(byte);
    } else if (position_ + 1 >= size_) {
      // A '<' as the last byte has no successor to look at, so it is dropped.
      position_ = size_;
      break;
    } else if (data_[position_ + 1] == '/') {
      Skip(2);
      // The name is read only to move past it: any end tag closes the current element.
      ReadName();
      SkipWhiteSpace();
      Skip(1);
      break;
    } else if (data_[position_ + 1] == '!') {
      Skip(2);
      SkipPast("-->");
    } else if (data_[position_ + 1] == '?') {
      Skip(2);
      SkipPast("?>");
    } else {
      // The text before the child has to become a segment first, to keep the children in document
      // order.
      flushSegment();
      CQZ_XmlElement* child = ParseElement(element, depth + 1);
      // Without a child the position may be anywhere in its tag, so this element's content ends
      // here.
      if (!child) break;
      if (!element->AppendChild(QZ_XML_CHILD_ELEMENT, child)) delete child;
    }
  }
  flushSegment();
}

// consumed is set on failure too. After success it is the offset just behind the root element, so
// data that follows can be read from there.
CQZ_XmlElement* CQZ_XmlElement::Parse(const uint8_t* data, int32_t size, int32_t* consumed) {
  CQZ_XmlReader reader(data, size);
  CQZ_XmlElement* root = reader.ParseElement(nullptr, 0);
  if (consumed) *consumed = reader.GetPosition();
  return root;
}

int32_t CQZ_XmlElement::GetChildKind(int32_t index) const {
  return index >= 0 && index < children_.GetSize() ? children_[index].kind : 0;
}

CQZ_XmlElement* CQZ_XmlElement::GetChildElement(int32_t index) const {
  if (GetChildKind(index) != QZ_XML_CHILD_ELEMENT) return nullptr;
  return static_cast<CQZ_XmlElement*>(children_[index].node);
}

// Compares local names only, whatever the namespace, and looks at direct children, not deeper
// ones. An empty tag matches the first child element.
CQZ_XmlElement* CQZ_XmlElement::GetElement(CQZ_String8View tag) const {
  for (int32_t i = 0; i < children_.GetSize(); ++i) {
    CQZ_XmlElement* child = GetChildElement(i);
    if (child && (tag.IsEmpty() || child->tag_name_.Equal(tag))) return child;
  }
  return nullptr;
}

CQZ_String16 CQZ_XmlElement::GetContent(int32_t index) const {
  if (GetChildKind(index) != QZ_XML_CHILD_CONTENT) return CQZ_String16();
  return *static_cast<const CQZ_String16*>(children_[index].node);
}

// The nearest declaration wins, starting with this element's own.
CQZ_String8 CQZ_XmlElement::GetNamespaceURI(CQZ_String8View prefix) const {
  for (const CQZ_XmlElement* element = this; element; element = element->parent_) {
    CQZ_String8 uri = element->attributes_.LookupPair(prefix);
    if (!uri.IsEmpty()) return uri;
  }
  return CQZ_String8();
}

CQZ_String8 CQZ_XmlElement::GetDefaultNamespace() const {
  for (const CQZ_XmlElement* element = this; element; element = element->parent_) {
    if (!element->default_namespace_.IsEmpty()) return element->default_namespace_;
  }
  return CQZ_String8();
}

// kind must name the real type of node, as later casts rely on it. Ownership passes only on true;
// on false the caller still has to free the node.
bool CQZ_XmlElement::AppendChild(int32_t kind, void* node) {
  return children_.Add(Child{kind, node});
}

void CQZ_XmlElement::Empty() {
  namespace_uri_.Empty();
  tag_name_.Empty();
  attributes_.RemoveAll();
  default_namespace_.Empty();
  RemoveChildren();
}

// Each kind was allocated in its own way and must be freed to match.
void CQZ_XmlElement::RemoveChildren() {
  for (int32_t i = 0; i < children_.GetSize(); ++i) {
    if (children_[i].kind == QZ_XML_CHILD_ELEMENT) {
      delete static_cast<CQZ_XmlElement*>(children_[i].node);
    } else {
      DeleteSegment(static_cast<CQZ_String16*>(children_[i].node));
    }
  }
  // Forgets the freed pointers, so a second call finds nothing to free.
  children_.SetSize(0);
}
