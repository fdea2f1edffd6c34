// Addresses reach the browser only when they are plain web addresses, and a failure is answered.
#include "runtime/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class UrlOpenerTest : public ::testing::Test {
 protected:
  // The backend is static, and the one set in the first test writes to that test's own local
  // vector. Resetting it here keeps later code from calling a lambda whose captures are gone, and
  // lets the second test begin with no backend at all.
  void TearDown() override { UrlOpener::Reset(); }
};

TEST_F(UrlOpenerTest, OnlyPlainWebAddressesReachTheBrowser) {
  std::vector<std::string> opened;
  UrlOpener::SetBackend([&](const std::string& url) {
    opened.push_back(url);
    return std::string();
  });
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://tessera.example/privacy?lang=en#top", true},
      {"http://tessera.example", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"HTTPS://tessera.example", false},
      {"https://tessera.example/a b", false},
      {"https://tessera.example/\n--flag", false},
      {"https://tessera.example/\xC3\xA9", false},
      {"https://tessera.example/" + std::string(UrlOpener::MaxLength, 'a'), false},
  };
  for (const Case& c : cases) {
    // The last address is MaxLength plus 24 characters long, so the trace is cut to its first 60.
    SCOPED_TRACE(c.url.substr(0, 60));
    // The vector is shared by all cases; without this an address opened earlier would be counted
    // against the next refused one.
    opened.clear();
    std::string error = UrlOpener::Open(c.url);
    EXPECT_EQ(error.empty(), c.opens) << error;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
}

TEST_F(UrlOpenerTest, NoBrowserOrAFailingOneIsReportedAsAFailure) {
  EXPECT_FALSE(UrlOpener::HasBackend());
  EXPECT_NE(UrlOpener::Open("https://tessera.example"), "");
  // The backend's own message has to come back from Open unchanged.
  UrlOpener::SetBackend([](const std::string&) { return std::string("no handler"); });
  EXPECT_EQ(UrlOpener::Open("https://tessera.example"), "no handler");
}
}  // namespace
