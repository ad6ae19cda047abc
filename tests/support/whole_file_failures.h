#ifndef TARNOWICK_TESTS_SUPPORT_WHOLE_FILE_FAILURES_H_
#define TARNOWICK_TESTS_SUPPORT_WHOLE_FILE_FAILURES_H_

// Every way writing a whole file can fail, for every file the program
// writes whole (the bulletin, its picture and page, TRWK.CFG): the run ends
// with the run-time error report at the file's own segment and the failing
// operation's offset, and the file there before is left whole.
//
// A test program lists its outputs and runs the one table over them:
//
//   TEST_P(WholeFileFailureTest, EndsTheRunAndLeavesTheOldFileWhole) {
//     ExpectWholeFileFailure(GetParam());
//   }
//   INSTANTIATE_TEST_SUITE_P(Outputs, WholeFileFailureTest,
//                            WholeFileFailureCases(kOutputs),
//                            WholeFileFailureName);

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ports/file_system.h"
#include "support/memory_file_system.h"
#include "support/run_end_of.h"

namespace trwk::testing {

// One file the program writes whole.
struct WholeFileOutput {
  const char* name;     // in test names: "Bulletin"
  const char* file;     // where it is written, over an old file
  const char* segment;  // its places' segment, as the report shows it
  // False for a file whose name and directory are fixed (TRWK.CFG, in the
  // current directory): `write` is then given `file` only.
  bool named;
  // Writes the output to `path` on `files`.
  std::function<void(MemoryFileSystem& files, std::string_view path)> write;
};

// How much room the drive has for the new file.
enum class Room {
  kPlenty,
  kNone,
  kOneByteShort,  // all of the file but its last byte
};

// One way the write fails.
struct WholeFileFailure {
  const char* name;
  bool missing_directory;   // written into a directory that does not exist
  uint8_t old_attr;         // the old file's attributes
  MemoryFileSystem::Op op;  // the operation that fails
  int error;                // injected into the next `op`; 0: nothing injected
  Room room;
  int exit_code;
  const char* trailer;  // SSSS: the output's segment
};

inline constexpr uint8_t kOrdinaryFile = dos_attr::kArchive;
inline constexpr uint8_t kReadOnlyFile =
    dos_attr::kArchive | dos_attr::kReadOnly;

inline constexpr WholeFileFailure kWholeFileFailures[] = {
    // Create: no such directory, a read-only file, no handle free, access
    // denied, the drive not ready.
    {"MissingDirectory", true, kOrdinaryFile, MemoryFileSystem::Op::kCreate, 0,
     Room::kPlenty, 3, "Runtime error 003 at SSSS:0010.\r\n"},
    {"ReadOnlyFile", false, kReadOnlyFile, MemoryFileSystem::Op::kCreate, 0,
     Room::kPlenty, 5, "Runtime error 005 at SSSS:0010.\r\n"},
    {"NoFreeHandle", false, kOrdinaryFile, MemoryFileSystem::Op::kCreate, 4,
     Room::kPlenty, 4, "Runtime error 004 at SSSS:0010.\r\n"},
    {"CreateAccessDenied", false, kOrdinaryFile, MemoryFileSystem::Op::kCreate,
     5, Room::kPlenty, 5, "Runtime error 005 at SSSS:0010.\r\n"},
    {"CreateOnDriveNotReady", false, kOrdinaryFile,
     MemoryFileSystem::Op::kCreate, 152, Room::kPlenty, 152,
     "Runtime error 152 at SSSS:0010.\r\n"},
    // Write: write-protected, a full disk, a write that stops one byte
    // short.
    {"WriteProtected", false, kOrdinaryFile, MemoryFileSystem::Op::kWrite, 5,
     Room::kPlenty, 5, "Runtime error 005 at SSSS:0060.\r\n"},
    {"DiskFull", false, kOrdinaryFile, MemoryFileSystem::Op::kWrite, 0,
     Room::kNone, 101, "Runtime error 101 at SSSS:0060.\r\n"},
    {"WriteStopsOneByteShort", false, kOrdinaryFile,
     MemoryFileSystem::Op::kWrite, 0, Room::kOneByteShort, 101,
     "Runtime error 101 at SSSS:0060.\r\n"},
    // Close: the drive not ready.
    {"CloseOnDriveNotReady", false, kOrdinaryFile, MemoryFileSystem::Op::kClose,
     152, Room::kPlenty, 152, "Runtime error 152 at SSSS:0070.\r\n"},
};

// One failure of one output.
struct WholeFileFailureCase {
  WholeFileOutput output;
  WholeFileFailure failure;
};

inline void PrintTo(const WholeFileFailureCase& c, std::ostream* out) {
  *out << c.output.name << " " << c.failure.name;
}

inline std::string WholeFileFailureName(
    const ::testing::TestParamInfo<WholeFileFailureCase>& info) {
  return std::string(info.param.output.name) + "_" + info.param.failure.name;
}

// Every failure of the table for each of `outputs`; a file whose directory
// is fixed is never written into a missing one.
inline auto WholeFileFailureCases(std::span<const WholeFileOutput> outputs) {
  std::vector<WholeFileFailureCase> cases;
  for (const WholeFileOutput& output : outputs) {
    for (const WholeFileFailure& failure : kWholeFileFailures) {
      if (failure.missing_directory && !output.named) continue;
      cases.push_back({output, failure});
    }
  }
  return ::testing::ValuesIn(cases);
}

class WholeFileFailureTest
    : public ::testing::TestWithParam<WholeFileFailureCase> {};

inline constexpr std::string_view kOldContents = "old contents";

// A drive with the output's old file on it.
inline MemoryFileSystem DriveWithOldFile(const WholeFileOutput& output,
                                         uint8_t attr) {
  MemoryFileSystem files("C:\\");
  files.AddFile(output.file, kOldContents, attr);
  return files;
}

// The size of the file the output writes when nothing fails.
inline std::size_t WrittenSize(const WholeFileOutput& output) {
  MemoryFileSystem files = DriveWithOldFile(output, kOrdinaryFile);
  output.write(files, output.file);
  return files.Contents(output.file).size();
}

inline void ExpectWholeFileFailure(const WholeFileFailureCase& c) {
  const WholeFileOutput& output = c.output;
  const WholeFileFailure& failure = c.failure;
  MemoryFileSystem files = DriveWithOldFile(output, failure.old_attr);
  switch (failure.room) {
    case Room::kPlenty:
      break;
    case Room::kNone:
      files.set_free_space(0);
      break;
    case Room::kOneByteShort: {
      const std::size_t size = WrittenSize(output);
      ASSERT_GT(size, 0u);
      files.set_free_space(size - 1);
      break;
    }
  }
  if (failure.error != 0) files.FailNext(failure.op, failure.error);
  std::string target = output.file;
  if (failure.missing_directory) {
    target = "C:\\NOWHERE\\" + target.substr(target.find_last_of('\\') + 1);
  }

  const RunEnded end = RunEndOf([&] { output.write(files, target); });

  std::string trailer = failure.trailer;
  trailer.replace(trailer.find("SSSS"), 4, output.segment);
  EXPECT_EQ(end.exit_code, failure.exit_code);
  EXPECT_EQ(end.trailer, trailer);
  EXPECT_EQ(files.Contents(output.file), kOldContents);
  EXPECT_EQ(files.Attributes(output.file), failure.old_attr);
  EXPECT_EQ(files.open_files(), 0);
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_SUPPORT_WHOLE_FILE_FAILURES_H_
