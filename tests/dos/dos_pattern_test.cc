#include "dos/dos_pattern.h"

#include <gtest/gtest.h>

namespace trwk {
namespace {

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(DosPatternTest, MatchesWholeHostNamesFieldByField) {
  const PatternCase cases[] = {
      // Exact names, without regard to case, never cut to 8.3.
      {"Dbridge.log", "DBRIDGE.LOG", true},
      {"DBRIDGE.LOG", "dbridge.log.old", false},
      {"DBRIDGE.LOG", "dbridge.logs", false},
      {"DBRIDGE.LOG", "dbridgefile.log", false},
      {"TRWK.CFG", "TRWK.CFG", true},
      // "*" takes the rest of its field, and only that field.
      {"DB*.log", "dbridge.log", true},
      {"DB*.log", "DB.LOG", true},
      {"DB*.log", "db.log.old", false},
      {"DB*.log", "xdb.log", false},
      {"*BRIDGE.LOG", "anything.log", true},  // what follows "*" is ignored
      {"*.*", "a-long-name-without-dot", true},
      {"*.*", "archive.tar.gz", true},
      {"*.*", ".profile", true},
      {"*", "README", true},
      {"*", "readme.txt", false},  // no dot: an empty extension
      {"*.LOG", "x.log", true},
      {"*.LOG", "x.logs", false},
      // "?" is one character, or nothing where the name's field has ended.
      {"DBRIDGE?.LOG", "dbridge1.log", true},
      {"DBRIDGE?.LOG", "dbridge.log", true},
      {"DBRIDGE?.LOG", "dbridge12.log", false},
      {"D?RIDGE.LOG", "dbridge.log", true},
      {"D?RIDGE.LOG", "dridge.log", false},
      {"A?C", "AC", false},
      {"*.LO?", "x.lo", true},
      {"*.LO?", "x.l", false},
      // a to z have a case, and so have the code page 437 letters whose
      // small and capital forms it both holds (129 ü, 154 Ü); other bytes
      // match themselves (133 à has no capital there, and is no "A").
      {"\x81"
       "BER.TXT",
       "\x81"
       "ber.txt",
       true},
      {"\x81"
       "BER.TXT",
       "\x9a"
       "BER.TXT",
       true},
      {"\x9a"
       "BER.TXT",
       "\x81"
       "ber.txt",
       true},
      {"\x85"
       ".TXT",
       "A.TXT", false},
      {"\x85"
       ".TXT",
       "\x85"
       ".txt",
       true},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(DosPattern(c.pattern).Matches(c.name), c.matches)
        << "pattern " << c.pattern << ", name " << c.name;
  }
}

}  // namespace
}  // namespace trwk
