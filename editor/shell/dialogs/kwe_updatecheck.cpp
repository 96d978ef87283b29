/*
 * Turns the update server setting, the build's publish time and the server's reply into plain
 * values, without touching the network itself. Text from the setting and from the reply is checked
 * before use. Each parser fills a local result and copies it to the caller's only on success, so a
 * failed call leaves the caller's object as it was. The parsed answer then goes to
 * KWE_MakeUpdateMessage, whose wording depends on the status number.
 */
#include "editor/shell/dialogs/kwe_updatecheck.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/cqz_xmlelement.h"
#include "editor/shell/app/kwe_settings.h"

namespace {

// The status is read from at most this many leading characters.
constexpr size_t kStatusChars = 20;

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

bool IsHostChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'-' || c == u'.';
}

// Five digits at most keep the value at 99999 or below, so the sum cannot overflow before the
// range test. "65535" passes, "65536" and "0" fail, and *port is written only on success.
bool ParsePort(const std::u16string& digits, uint16_t* port) {
  if (digits.empty() || digits.size() > 5) return false;
  uint32_t value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  if (value == 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

std::u16string Widen(const char* text) {
  std::u16string out;
  while (*text) out += static_cast<char16_t>(static_cast<unsigned char>(*text++));
  return out;
}

// Element text as shown: bounded, control characters other than line
// breaks and tabs made blanks.
std::u16string ShownText(const CQZ_XmlElement* root, const char* tag) {
  CQZ_XmlElement* element = root->GetElement(tag);
  if (!element) return std::u16string();
  CQZ_String16 content = element->GetContent(0);
  std::u16string text(content.c_str(), static_cast<size_t>(content.GetLength()));
  // The cut comes before the clean-up, so at most KWE_UPDATE_MAX_TEXT characters are walked. A
  // carriage return becomes a blank too, so a CR LF pair ends up as a blank and a line break.
  if (text.size() > KWE_UPDATE_MAX_TEXT) text.resize(KWE_UPDATE_MAX_TEXT);
  for (char16_t& c : text) {
    if ((c < 0x20 && c != u'\n' && c != u'\t') || c == 0x7f) c = u' ';
  }
  return text;
}

}  // namespace

bool KWE_ParseUpdateServer(const std::u16string& setting, KWE_UpdateServer* server) {
  KWE_UpdateServer parsed;
  std::u16string rest = setting;
  std::u16string lower = Lower(setting);
  // Lower keeps the length, so a position found in the lowered copy also fits the setting. The
  // copy serves only to match the scheme; the host keeps its letter case.
  size_t scheme = lower.find(u"://");
  if (scheme != std::u16string::npos) {
    std::u16string name = lower.substr(0, scheme);
    if (name == u"https") {
      parsed.secure = true;
      parsed.port = 443;
    } else if (name != u"http") {
      return false;
    }
    rest = setting.substr(scheme + 3);
  }
  // One closing slash is dropped. A longer path still fails, because a slash is neither a port
  // digit nor a host character: "host:8080/" gives port 8080, "host/a" is refused.
  if (!rest.empty() && rest.back() == u'/') rest.pop_back();
  size_t colon = rest.find(u':');
  std::u16string host = rest.substr(0, colon);
  // Without a colon the port stays at the scheme's default, 80 or 443. A colon with nothing after
  // it is refused by ParsePort.
  if (colon != std::u16string::npos && !ParsePort(rest.substr(colon + 1), &parsed.port))
    return false;
  if (host.empty() || host.front() == u'.' || host.front() == u'-') return false;
  for (char16_t c : host) {
    if (!IsHostChar(c)) return false;
  }
  parsed.host = host;
  *server = parsed;
  return true;
}

std::u16string KWE_UpdateRequestPath(const KWE_PublishTime& t) {
  char text[96];
  // The doubled percent sign prints one, giving the "%20" between date and time. With a four-digit
  // year and two-digit fields the path is 65 characters, well inside the buffer.
  std::snprintf(text, sizeof(text), "%s?publish_time=%04d-%02d-%02d%%20%02d:%02d:%02d",
                "/editorversion/checkupdate.php", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return Widen(text);
}

bool KWE_ParseUpdateAnswer(const uint8_t* data, size_t size, KWE_UpdateAnswer* answer) {
  if (!data || size == 0 || size > KWE_UPDATE_MAX_ANSWER) return false;
  const void* zero = std::memchr(data, 0, size);
  // The size shrinks to the text before the first zero byte, so a reply that starts with zero
  // becomes empty and is refused next.
  if (zero) size = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
  if (size == 0) return false;
  std::unique_ptr<CQZ_XmlElement> root(
      CQZ_XmlElement::Parse(data, static_cast<int32_t>(size), nullptr));
  if (!root) return false;
  CQZ_XmlElement* status = root->GetElement("status");
  if (!status) return false;
  CQZ_String16 content = status->GetContent(0);
  std::string leading;
  for (int32_t i = 0; i < content.GetLength() && leading.size() < kStatusChars; ++i) {
    char16_t c = content.c_str()[i];
    // A character outside ASCII becomes '?' instead of being cut to its low byte, which could
    // otherwise turn it into a digit.
    leading += c < 0x80 ? static_cast<char>(c) : '?';
  }
  KWE_UpdateAnswer parsed;
  parsed.status = static_cast<int32_t>(KWE_ParseLeadingInteger(leading));
  parsed.hint = ShownText(root.get(), "hint");
  parsed.version = ShownText(root.get(), "version");
  parsed.build = ShownText(root.get(), "build");
  *answer = parsed;
  return true;
}

// Status 1 builds the text from hint, version and build, so "2.1" and "100" give "V2.1 Build100".
// Status 0 shows the hint alone and leaves offer_page false. Any other number, negative ones
// included, points to the website.
KWE_UpdateMessage KWE_MakeUpdateMessage(const KWE_UpdateAnswer& a) {
  KWE_UpdateMessage message;
  if (a.status == 1) {
    message.caption = u"Check for update ...";
    message.text = a.hint + u"\nZelto Pagewright V" + a.version + u" Build" + a.build + u"\n\n" +
                   u"Click \"Yes\" to know more information about this update.";
    message.offer_page = true;
  } else if (a.status == 0) {
    message.caption = u"Check Update ...";
    message.text = a.hint;
  } else {
    message.caption = u"Check Update ...";
    message.text = a.hint + u"\n\nClick \"Yes\" to visit our website for the latest version.";
    message.offer_page = true;
  }
  return message;
}
