// Names crossing between DOS (code page 437) and the host (UTF-8).

#include "dos/host_names.h"

#include <gtest/gtest.h>

#include <string>

namespace trwk {
namespace {

// Code page 437: 130 é, 254 ■.
const std::string kDosE = "\x82";
const std::string kPlaceholder = "\xFE";

TEST(HostNamesTest, ConvertsBothWays) {
  const struct {
    std::string dos;
    std::string host;
  } cases[] = {
      {"DBRIDGE.LOG", "DBRIDGE.LOG"},
      {kDosE + ".log", "\xC3\xA9.log"},
      {"\x94l\x99", "\xC3\xB6l\xC3\x96"},        // ölÖ
      {"\xB0\xDB", "\xE2\x96\x91\xE2\x96\x88"},  // ░█
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostNameFromDos(c.dos), c.host);
    EXPECT_EQ(DosNameFromHost(c.host), c.dos);
  }
  // Each character without a DOS form is one placeholder: a character
  // outside code page 437, a byte that is no UTF-8, a cut sequence.
  EXPECT_EQ(DosNameFromHost("w\xF0\x9F\x98\x80"), "w" + kPlaceholder);
  EXPECT_EQ(
      DosNameFromHost("\xC3\x80-\xFF-\xE2\x96"),
      kPlaceholder + "-" + kPlaceholder + "-" + kPlaceholder + kPlaceholder);
}

}  // namespace
}  // namespace trwk
