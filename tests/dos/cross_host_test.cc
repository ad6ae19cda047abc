// The cases every host shares, on the portable code itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/cross_host_cases.h"
#include "dos/dos_path.h"
#include "dos/host_names.h"
#include "dos/stream_keys.h"

namespace trwk {
namespace {

using testing::NameCases;
using testing::PathCases;
using testing::StdinCases;

// The bytes of a text, then the end; no byte is ever late.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  int Get(int) override {
    if (has_put_back_) {
      has_put_back_ = false;
      return put_back_;
    }
    if (next_ == text_.size()) return kEnd;
    return static_cast<uint8_t>(text_[next_++]);
  }
  void Unget(uint8_t byte) override {
    has_put_back_ = true;
    put_back_ = byte;
  }

 private:
  std::string_view text_;
  std::size_t next_ = 0;
  bool has_put_back_ = false;
  uint8_t put_back_ = 0;
};

TEST(CrossHostTest, StandardInputBytesGiveKeys) {
  for (const testing::StdinCase& c : StdinCases()) {
    TextSource source(c.bytes);
    StreamKeys keys;
    std::vector<KeyEvent> got;
    while (got.size() <= c.keys.size()) {
      const StreamKeys::Step step = keys.Next(source);
      ASSERT_NE(step.kind, StreamKeys::Step::Kind::kNothing);
      if (step.kind != StreamKeys::Step::Kind::kKey) continue;
      got.push_back(step.key);
      if (step.key.kind == KeyEvent::Kind::kEndOfInput) break;
    }
    EXPECT_EQ(got, c.keys) << ::testing::PrintToString(c.bytes);
  }
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = DosUpper(c);
  return out;
}

TEST(CrossHostTest, NamesOutsideCodePage437ShowAsABoxAndLeadBack) {
  for (const testing::NameCase& c : NameCases()) {
    const std::string dos(c.dos);
    EXPECT_EQ(DosNameFromHost(c.host_utf8), dos) << c.host_utf8;
    EXPECT_EQ(DosNameFromUtf16(testing::Utf16(c.host_utf8)), dos)
        << c.host_utf8;
    // The shown name, as typed or found, in either case, means the host's.
    EXPECT_TRUE(DosFormMeans(DosNameFromHost(c.host_utf8), Upper(dos)))
        << c.host_utf8;
    EXPECT_FALSE(DosFormMeans(DosNameFromHost(c.host_utf8), dos + "x"))
        << c.host_utf8;
  }
  // A name with a DOS form for every character goes back as it came.
  EXPECT_EQ(HostNameFromDos("caf\x82.log"), "caf\xC3\xA9.log");
  EXPECT_EQ(Utf16NameFromDos("caf\x82.log"), u"caf\u00E9.log");
  // A lone surrogate is no character: one box.
  EXPECT_EQ(DosNameFromUtf16(u"a\xD800"
                             u"b"),
            "a\xFE"
            "b");
}

TEST(CrossHostTest, PathTextsTakenApart) {
  for (const testing::PathCase& c : PathCases()) {
    const std::string shown = ::testing::PrintToString(c.text);
    const DosPathText path = SplitDosPath(c.text);
    EXPECT_EQ(path.drive, c.drive) << shown;
    EXPECT_EQ(path.from_root, c.from_root) << shown;
    EXPECT_EQ(path.names, c.names) << shown;
    std::string_view directory;
    std::string_view pattern;
    SplitSearchText(c.text, &directory, &pattern);
    EXPECT_EQ(directory, c.directory) << shown;
    EXPECT_EQ(pattern, c.pattern) << shown;
  }
}

}  // namespace
}  // namespace trwk
