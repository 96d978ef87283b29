// The update check apart from the network: the server address taken from
// a setting, the request's object path, the server's XML answer read
// defensively, and the message the answer gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The largest answer read, in bytes: a real answer is a few hundred bytes;
// anything longer is not an answer of the update server and is dropped.
constexpr size_t KWE_UPDATE_MAX_ANSWER = 64 * 1024;
// The longest hint, version or build text shown, in characters.
constexpr size_t KWE_UPDATE_MAX_TEXT = 2000;
// How long the request may wait for the server, in milliseconds.
constexpr uint32_t KWE_UPDATE_TIMEOUT_MS = 15000;

// The update server: an "http://" or "https://" address with a host and an
// optional port, or a bare host name (plain HTTP). Nothing else is taken.
struct KWE_UpdateServer {
  bool secure = false;
  std::u16string host;
  uint16_t port = 80;
};
bool KWE_ParseUpdateServer(const std::u16string& setting, KWE_UpdateServer* server);

// The build's publish time the server compares with.
struct KWE_PublishTime {
  int year, month, day, hour, minute, second;
};
constexpr KWE_PublishTime KWE_THIS_BUILD_PUBLISHED = {2008, 10, 18, 3, 10, 29};

// "/editorversion/checkupdate.php?publish_time=YYYY-MM-DD%20HH:MM:SS": the
// blank between date and time is escaped, as a request line requires.
std::u16string KWE_UpdateRequestPath(const KWE_PublishTime& time);

struct KWE_UpdateAnswer {
  int32_t status = 0;  // 1 newer build, 0 nothing new, else see the website
  std::u16string hint;
  std::u16string version;
  std::u16string build;
};
// False for an answer that is empty, too long, not XML or without a
// "status" element. The text ends at the first zero byte.
bool KWE_ParseUpdateAnswer(const uint8_t* data, size_t size, KWE_UpdateAnswer* answer);

struct KWE_UpdateMessage {
  std::u16string text;
  std::u16string caption;
  bool offer_page = false;  // OK and Cancel; OK opens the product page
};
KWE_UpdateMessage KWE_MakeUpdateMessage(const KWE_UpdateAnswer& answer);
