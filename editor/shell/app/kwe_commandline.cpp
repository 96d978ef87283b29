/*
 * Strips quotes from a command tail and decides by scheme, host and characters whether a string
 * counts as a web address.
 */
#include "editor/shell/app/kwe_commandline.h"

std::u16string KWE_CommandTailPath(const std::u16string& tail) {
  std::u16string path = tail;
  if (!path.empty() && path.front() == u'"') path.erase(0, 1);
  // Tested again because a tail of one lone quote is already empty here.
  if (!path.empty() && path.back() == u'"') path.pop_back();
  return path;
}

namespace {

bool StartsWithNoCase(const std::u16string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    // Only the text is lowered, so the prefix must be given in lower case.
    if (c != static_cast<char16_t>(prefix[i])) return false;
  }
  return true;
}

}  // namespace

bool KWE_IsWebAddress(const std::u16string& address) {
  size_t host = 0;
  if (StartsWithNoCase(address, "http://")) {
    host = 7;
  } else if (StartsWithNoCase(address, "https://")) {
    host = 8;
  } else {
    return false;
  }
  if (host >= address.size() || address[host] == u'/' || address[host] == u'?' ||
      address[host] == u'#')
    return false;
  for (char16_t c : address) {
    if (c <= u' ' || c == 0x7F || c == u'"' || c == u'\\') return false;
  }
  return true;
}
