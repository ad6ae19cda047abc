#include "config/config_file.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/run_end.h"
#include "support/memory_file_system.h"
#include "support/run_end_of.h"
#include "support/whole_file_failures.h"

namespace trwk::testing {
namespace {

using Op = MemoryFileSystem::Op;

std::string Image(const ConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes().data()),
                     record.bytes().size());
}

ConfigRecord SampleRecord() {
  ConfigRecord record;
  record.SetLogName("Dbridge");
  record.SetGraphChar(178);
  record.SetAnsiFile("TRWK.ANS");
  record.SetAnsiPath("C:\\DB");
  return record;
}

TEST(ConfigFileExistsTest, FindsOnlyOrdinaryFiles) {
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> setup;
    bool found;
  };
  const Case cases[] = {
      {"an ordinary file",
       [](MemoryFileSystem& fs) { fs.AddFile("TRWK.CFG", "x"); }, true},
      {"a read-only file",
       [](MemoryFileSystem& fs) {
         fs.AddFile("TRWK.CFG", "x", dos_attr::kReadOnly);
       },
       true},
      {"a file without the archive bit",
       [](MemoryFileSystem& fs) { fs.AddFile("TRWK.CFG", "x", 0); }, true},
      {"a hidden file",
       [](MemoryFileSystem& fs) {
         fs.AddFile("TRWK.CFG", "x", dos_attr::kHidden);
       },
       false},
      {"a system file",
       [](MemoryFileSystem& fs) {
         fs.AddFile("TRWK.CFG", "x", dos_attr::kSystem | dos_attr::kArchive);
       },
       false},
      {"a directory of that name",
       [](MemoryFileSystem& fs) { fs.AddDirectory("TRWK.CFG"); }, false},
      {"no file", [](MemoryFileSystem&) {}, false},
      {"the file in another directory",
       [](MemoryFileSystem& fs) { fs.AddFile("C:\\TRWK.CFG", "x"); }, false},
      {"a failed search",
       [](MemoryFileSystem& fs) {
         fs.AddFile("TRWK.CFG", "x");
         fs.FailNextSearch();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs("C:\\MAIL");
    c.setup(fs);
    EXPECT_EQ(ConfigFileExists(fs, kConfigFileName), c.found);
  }
}

// The record of the answers Dbridge, 178, C:\DB and TRWK.ANS, byte by byte.
TEST(SaveConfigTest, WritesTheRecordImage) {
  MemoryFileSystem fs("C:\\MAIL");
  fs.AddFile("TRWK.CFG", std::string(60, 'z'), dos_attr::kHidden);

  SaveConfig(fs, SampleRecord());

  std::string expected;
  expected += '\x07';
  expected += "Dbridge";
  expected += std::string(1, '\0');
  expected += '\xb2';
  expected += std::string(1, '\0');
  expected += '\x08';
  expected += "TRWK.ANS";
  expected += std::string(4, '\0');
  expected += '\x05';
  expected += "C:\\DB";
  expected += std::string(15, '\0');
  ASSERT_EQ(expected.size(), 45u);
  EXPECT_EQ(fs.Contents("C:\\MAIL\\TRWK.CFG"), expected);
  EXPECT_EQ(fs.Attributes("TRWK.CFG"), dos_attr::kArchive);
  EXPECT_EQ(fs.open_files(), 0);
}

TEST(SaveConfigTest, StoresMinusOneAsTwoBytesOf255) {
  MemoryFileSystem fs;
  ConfigRecord record = SampleRecord();
  record.SetGraphChar(-1);
  SaveConfig(fs, record);
  const std::string image = fs.Contents("TRWK.CFG");
  ASSERT_EQ(image.size(), 45u);
  EXPECT_EQ(static_cast<uint8_t>(image[9]), 255);
  EXPECT_EQ(static_cast<uint8_t>(image[10]), 255);
}

TEST(LoadConfigTest, ReadsTheFirstRecordOfALongerFile) {
  MemoryFileSystem fs;
  fs.AddFile("TRWK.CFG", Image(SampleRecord()) + "trailing bytes",
             dos_attr::kArchive);
  ConfigRecord record;
  LoadConfig(fs, &record);
  EXPECT_EQ(record.bytes(), SampleRecord().bytes());
  EXPECT_EQ(fs.open_files(), 0);
}

// No part of the program writes a length beyond a field's capacity; a file
// that has one is read as the field's full capacity.
TEST(LoadConfigTest, ClampsLengthsBeyondCapacity) {
  std::string image = Image(SampleRecord());
  image[0] = 9;
  image[11] = static_cast<char>(200);
  image[24] = static_cast<char>(255);
  MemoryFileSystem fs;
  fs.AddFile("TRWK.CFG", image);
  ConfigRecord record;
  LoadConfig(fs, &record);
  EXPECT_EQ(record.LogName(), std::string("Dbridge\0", 8));
  EXPECT_EQ(record.AnsiFile(), std::string("TRWK.ANS\0\0\0\0", 12));
  EXPECT_EQ(record.AnsiPath().size(), 20u);
  EXPECT_EQ(record.bytes()[0], 8);
  EXPECT_EQ(record.bytes()[11], 12);
  EXPECT_EQ(record.bytes()[24], 20);
}

// What no run writes tells a TRWK.CFG that is not the record: a length
// beyond its field, a control byte in a text, no log name or no bulletin
// name. Code page 437 letters, the bytes behind a text's length, any bar
// character and an empty path (the current directory) are the record's own.
TEST(LoadConfigTest, TellsAnImageNoRunWrites) {
  const struct {
    const char* what;
    std::size_t at;
    char byte;
    bool written;
  } cases[] = {
      {"the sample", 0, 7, true},
      {"LogName's length beyond 8", 0, 9, false},
      {"AnsiFile's length beyond 12", 11, 13, false},
      {"AnsiPath's length beyond 20", 24, 21, false},
      {"ESC in LogName", 1, '\x1b', false},
      {"DEL in AnsiFile", 12, '\x7f', false},
      {"a zero in AnsiPath", 25, '\0', false},
      {"no LogName", 0, 0, false},
      {"no AnsiFile", 11, 0, false},
      {"no AnsiPath", 24, 0, true},
      {"a code page 437 letter", 1, '\x82', true},
      {"a control byte behind LogName's length", 8, '\x1b', true},
      {"any bar character", 9, '\x01', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = Image(SampleRecord());
    image[c.at] = c.byte;
    MemoryFileSystem fs;
    fs.AddFile("TRWK.CFG", image);
    ConfigRecord record;
    LoadConfig(fs, &record);
    EXPECT_EQ(record.LooksWritten(), c.written);
  }
}

// Every failure ends the run with the run-time error report: the error
// number as exit code, and "SSSS:OOOO" naming TRWK.CFG and the operation.
TEST(ConfigFileFailureTest, LoadEndsTheRunWithTheErrorReport) {
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> setup;
    int exit_code;
    const char* trailer;
  };
  const std::string image = Image(SampleRecord());
  const Case cases[] = {
      {"load of a read-only file",
       [&](MemoryFileSystem& fs) {
         fs.AddFile("TRWK.CFG", image, dos_attr::kReadOnly);
       },
       5, "Runtime error 005 at 0001:0030.\r\n"},
      {"load of a vanished file", [](MemoryFileSystem&) {}, 2,
       "Runtime error 002 at 0001:0030.\r\n"},
      {"load of a 44-byte file",
       [&](MemoryFileSystem& fs) {
         fs.AddFile("TRWK.CFG", image.substr(0, 44));
       },
       100, "Runtime error 100 at 0001:0050.\r\n"},
      {"load with a failing close",
       [&](MemoryFileSystem& fs) {
         fs.AddFile("TRWK.CFG", image);
         fs.FailNext(Op::kClose, 6);
       },
       6, "Runtime error 006 at 0001:0070.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    c.setup(fs);
    const std::string before = fs.Contents("TRWK.CFG");
    ConfigRecord record;
    record.SetLogName("MAILER");
    const RunEnded end = RunEndOf([&] { LoadConfig(fs, &record); });
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_EQ(end.trailer, c.trailer);
    // A failed load leaves the file and the record as they were.
    EXPECT_EQ(fs.Contents("TRWK.CFG"), before);
    EXPECT_EQ(record.LogName(), "MAILER");
  }
}

// A TRWK.CFG that is a directory cannot be saved over: the failure says
// so, with the way to start over. Any other denied save says nothing of
// the kind.
TEST(ConfigFileFailureTest, SaveOverADirectorySaysToRemoveIt) {
  const struct {
    const char* what;
    uint8_t attr;
    const char* reason;
  } cases[] = {
      {"a directory", dos_attr::kDirectory,
       "TRWK.CFG is a directory: remove it to answer the first-run questions "
       "again"},
      {"a hidden directory", dos_attr::kDirectory | dos_attr::kHidden,
       "TRWK.CFG is a directory: remove it to answer the first-run questions "
       "again"},
      {"a read-only file", dos_attr::kReadOnly, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs("C:\\MAIL");
    if ((c.attr & dos_attr::kDirectory) != 0) {
      fs.AddDirectory("C:\\MAIL\\TRWK.CFG", c.attr);
    } else {
      fs.AddFile("C:\\MAIL\\TRWK.CFG", "", c.attr);
    }
    const RunEnded end = RunEndOf([&] { SaveConfig(fs, SampleRecord()); });
    EXPECT_EQ(end.exit_code, 5);
    EXPECT_EQ(end.failure.what, "can't write");
    EXPECT_EQ(end.failure.reason, c.reason);
  }
}

// A save over the table of every way writing a whole file fails; TRWK.CFG
// is always written in the current directory.
const WholeFileOutput kConfigOutputs[] = {
    {"TrwkCfg", "C:\\TRWK.CFG", "0001", false,
     [](MemoryFileSystem& fs, std::string_view) {
       SaveConfig(fs, SampleRecord());
     }},
};

TEST_P(WholeFileFailureTest, EndsTheRunAndLeavesTheOldFileWhole) {
  ExpectWholeFileFailure(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ConfigOutputs, WholeFileFailureTest,
                         WholeFileFailureCases(kConfigOutputs),
                         WholeFileFailureName);

}  // namespace
}  // namespace trwk::testing
