// libFuzzer entry of the XML reader: the input is a document (XMP metadata
// in the seeds), parsed and then walked child by child.
#include <cstddef>
#include <cstdint>

#include "base/cqz_xmlelement.h"

namespace {

void Walk(const CQZ_XmlElement* element) {
  element->GetTagName();
  element->GetNamespace();
  for (int32_t i = 0; i < element->CountChildren(); ++i) {
    if (const CQZ_XmlElement* child = element->GetChildElement(i)) Walk(child);
    element->GetContent(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  int32_t consumed = 0;
  CQZ_XmlElement* root = CQZ_XmlElement::Parse(data, int32_t(size), &consumed);
  if (root) Walk(root);
  delete root;
  return 0;
}
