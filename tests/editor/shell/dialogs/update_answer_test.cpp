// The update check's server setting, request path, answer parsing and the
// messages the answer gives.
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/dialogs/kwe_updatecheck.h"

namespace {

// Passes the string's own length, so zero bytes inside a body reach the parser and an empty string
// arrives as zero bytes of input.
bool Parse(const std::string& body, KWE_UpdateAnswer* answer) {
  return KWE_ParseUpdateAnswer(reinterpret_cast<const uint8_t*>(body.data()), body.size(), answer);
}

TEST(UpdateServer, OnlyHttpAndHttpsHostsAreTaken) {
  // In the refused rows the last three fields only fill the row; the loop moves on before
  // comparing them.
  struct Case {
    const char16_t* setting;
    bool ok;
    bool secure;
    const char16_t* host;
    uint16_t port;
  } cases[] = {
      {u"updates.example.org", true, false, u"updates.example.org", 80},
      {u"http://127.0.0.1:8080/", true, false, u"127.0.0.1", 8080},
      {u"HTTPS://updates.example.org", true, true, u"updates.example.org", 443},
      {u"ftp://updates.example.org", false, false, u"", 0},
      {u"file://c:/x", false, false, u"", 0},
      {u"http://user@host", false, false, u"", 0},
      {u"http://host/path", false, false, u"", 0},
      {u"http://host:0", false, false, u"", 0},
      {u"http://host:70000", false, false, u"", 0},
      {u"http://", false, false, u"", 0},
      {u"", false, false, u"", 0},
      {u"host name", false, false, u"", 0},
  };
  for (const Case& c : cases) {
    KWE_UpdateServer server;
    bool ok = KWE_ParseUpdateServer(c.setting, &server);
    EXPECT_EQ(ok, c.ok);
    // A wrong verdict is already reported by the check above. The server's fields are compared
    // only when the parse succeeded and was meant to.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(server.secure, c.secure);
    EXPECT_EQ(server.host, c.host);
    EXPECT_EQ(server.port, c.port);
  }
}

TEST(UpdateRequest, PathCarriesThePublishTimeWithTheBlankEscaped) {
  // Only the blank between date and time becomes %20; the colons of 03:10:29 stay as they are.
  EXPECT_EQ(KWE_UpdateRequestPath(KWE_THIS_BUILD_PUBLISHED),
            u"/editorversion/checkupdate.php?publish_time=2008-10-18%2003:10:29");
}

TEST(UpdateAnswer, GoodAnswersGiveTheThreeMessages) {
  KWE_UpdateAnswer a;
  ASSERT_TRUE(Parse("<?xml version=\"1.0\"?><r><status>1</status><hint>New!</hint>"
                    "<version>2.3.0</version><build>0301</build></r>",
                    &a));
  KWE_UpdateMessage m = KWE_MakeUpdateMessage(a);
  EXPECT_EQ(m.caption, u"Check for update ...");
  EXPECT_EQ(m.text, u"New!\nZelto Pagewright V2.3.0 Build0301\n\nClick \"Yes\" to know more "
                    u"information about this update.");
  EXPECT_TRUE(m.offer_page);

  ASSERT_TRUE(Parse("<r><status>0</status><hint>Up to date</hint></r>", &a));
  m = KWE_MakeUpdateMessage(a);
  EXPECT_EQ(m.caption, u"Check Update ...");
  EXPECT_EQ(m.text, u"Up to date");
  EXPECT_FALSE(m.offer_page);

  // A status other than 0 and 1 still offers the page, but its text sends the user to the website
  // and names no version.
  ASSERT_TRUE(Parse("<r><status>2</status><hint>See</hint></r>", &a));
  m = KWE_MakeUpdateMessage(a);
  EXPECT_EQ(m.text, u"See\n\nClick \"Yes\" to visit our website for the latest version.");
  EXPECT_TRUE(m.offer_page);
}

TEST(UpdateAnswer, MissingFieldsAreEmptyAndStatusIsItsLeadingInteger) {
  KWE_UpdateAnswer a;
  // The leading blank is skipped and reading stops at the letter a, which leaves 1.
  ASSERT_TRUE(Parse("<r><status> 1abc</status></r>", &a));
  EXPECT_EQ(a.status, 1);
  EXPECT_TRUE(a.hint.empty());
  EXPECT_TRUE(a.version.empty());
  // Twenty-three digits overflow any built-in integer. The exact result is left open, but it must
  // not land on 0 or 1, which have messages of their own.
  ASSERT_TRUE(Parse("<r><status>99999999999999999999999</status></r>", &a));
  EXPECT_NE(a.status, 1);
  EXPECT_NE(a.status, 0);
}

TEST(UpdateAnswer, BadAnswersAreDropped) {
  KWE_UpdateAnswer a;
  EXPECT_FALSE(Parse("", &a));
  EXPECT_FALSE(Parse("not xml at all", &a));
  EXPECT_FALSE(Parse("<r><hint>no status</hint></r>", &a));
  // The length is given because construction from a plain literal would stop at the leading zero
  // byte and only repeat the empty case. The 26 counts that byte and the 25 characters after it.
  EXPECT_FALSE(Parse(std::string("\0<r><status>1</status></r>", 26), &a));
  // Well formed and with a good status, so its size is the reason to refuse it: the hint alone
  // fills the limit and the tags go past it.
  std::string oversized = "<r><status>1</status><hint>" +
                          std::string(KWE_UPDATE_MAX_ANSWER, 'x') + "</hint></r>";
  EXPECT_FALSE(Parse(oversized, &a));
  EXPECT_FALSE(KWE_ParseUpdateAnswer(nullptr, 10, &a));
}

TEST(UpdateAnswer, HostileAnswersStayBoundedText) {
  KWE_UpdateAnswer a;
  // Cut off before the status is read.
  EXPECT_FALSE(Parse("<r><stat", &a));
  // Deep nesting ends the parse without exhausting the stack.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(Parse(deep, &a));
  // A long hint is cut; control characters and format directives are text.
  std::string hint(5000, 'h');
  // The hint sent is 5006 characters long: four of directives, two control characters and 5000
  // letters.
  ASSERT_TRUE(Parse("<r><status>0</status><hint>%s%n\x01\x1b" + hint + "</hint></r>", &a));
  EXPECT_LE(a.hint.size(), KWE_UPDATE_MAX_TEXT);
  // Each control character becomes one blank, so the four characters of the directives are
  // followed by two blanks.
  EXPECT_EQ(a.hint.substr(0, 6), u"%s%n  ");
  // Text after a zero byte is not read.
  ASSERT_TRUE(Parse(std::string("<r><status>0</status></r>\0<x>", 30), &a));
}

}  // namespace
