// TRWK.CFG with any contents, of any length, loaded from an in-memory drive.
//
// A file shorter than one record ends the run with error 100 at the load's
// read. Otherwise the record holds the file's first 45 bytes, with each
// text's length kept to its field (8, 12 and 20 characters), and saving it
// writes exactly those 45 bytes, which load back to the same record.
//
// The change dialog then shows the loaded texts and takes keys: the bytes
// after the first 45 are the keys typed (0 followed by a byte: that byte as
// a scan code). Whatever the keys, the dialog either ends the run (the keys
// run out) or saves a well-formed record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/key_event.h"
#include "base/run_end.h"
#include "base/text_screen.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "config/dialogs.h"
#include "fuzz/fuzz_check.h"
#include "ports/break_flag.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "support/memory_file_system.h"
#include "support/run_end_of.h"
#include "support/scripted_terminal.h"

namespace {

using trwk::ConfigRecord;
using trwk::RunEnded;
using trwk::testing::kStepReturned;
using trwk::testing::MemoryFileSystem;
using trwk::testing::RunEndOf;

constexpr char kStartDirectory[] = "C:\\MAIL";

// The text of a stored field: its length byte, kept to the capacity, and
// that many characters.
std::string StoredText(std::string_view file, std::size_t offset,
                       std::size_t capacity) {
  std::size_t length = static_cast<uint8_t>(file[offset]);
  if (length > capacity) length = capacity;
  return std::string(file.substr(offset + 1, length));
}

bool WellFormed(const ConfigRecord& record) {
  return record.LogName().size() <= ConfigRecord::kLogNameCapacity &&
         record.AnsiFile().size() <= ConfigRecord::kAnsiFileCapacity &&
         record.AnsiPath().size() <= ConfigRecord::kAnsiPathCapacity &&
         record.bytes()[ConfigRecord::kLogNameOffset] <=
             ConfigRecord::kLogNameCapacity &&
         record.bytes()[ConfigRecord::kAnsiFileOffset] <=
             ConfigRecord::kAnsiFileCapacity &&
         record.bytes()[ConfigRecord::kAnsiPathOffset] <=
             ConfigRecord::kAnsiPathCapacity;
}

std::string_view Image(const ConfigRecord& record) {
  return {reinterpret_cast<const char*>(record.bytes().data()),
          record.bytes().size()};
}

void CheckLoad(std::string_view contents) {
  MemoryFileSystem files(kStartDirectory);
  files.AddFile(trwk::kConfigFileName, contents);
  FUZZ_CHECK(trwk::ConfigFileExists(files, trwk::kConfigFileName));

  ConfigRecord record;
  const RunEnded end = RunEndOf([&] { trwk::LoadConfig(files, &record); });
  if (end.exit_code != kStepReturned) {
    FUZZ_CHECK(contents.size() < ConfigRecord::kSize);
    FUZZ_CHECK(end.exit_code == 100);
    FUZZ_CHECK(end.trailer == "Runtime error 100 at 0001:0050.\r\n");
    FUZZ_CHECK(files.open_files() == 0);
    return;
  }
  FUZZ_CHECK(contents.size() >= ConfigRecord::kSize);
  FUZZ_CHECK(files.open_files() == 0);
  FUZZ_CHECK(WellFormed(record));
  FUZZ_CHECK(record.LogName() == StoredText(contents,
                                            ConfigRecord::kLogNameOffset,
                                            ConfigRecord::kLogNameCapacity));
  FUZZ_CHECK(record.AnsiFile() == StoredText(contents,
                                             ConfigRecord::kAnsiFileOffset,
                                             ConfigRecord::kAnsiFileCapacity));
  FUZZ_CHECK(record.AnsiPath() == StoredText(contents,
                                             ConfigRecord::kAnsiPathOffset,
                                             ConfigRecord::kAnsiPathCapacity));
  const auto low = static_cast<uint8_t>(contents[9]);
  const auto high = static_cast<uint8_t>(contents[10]);
  FUZZ_CHECK(record.GraphChar() ==
             static_cast<int16_t>(static_cast<uint16_t>(low | high << 8)));
  // Every byte but the clamped lengths is kept as it was.
  for (std::size_t i = 0; i < ConfigRecord::kSize; ++i) {
    if (i == ConfigRecord::kLogNameOffset ||
        i == ConfigRecord::kAnsiFileOffset ||
        i == ConfigRecord::kAnsiPathOffset) {
      continue;
    }
    FUZZ_CHECK(record.bytes()[i] == static_cast<uint8_t>(contents[i]));
  }

  trwk::SaveConfig(files, record);
  FUZZ_CHECK(files.Contents(trwk::kConfigFileName) == Image(record));
  ConfigRecord again;
  trwk::LoadConfig(files, &again);
  FUZZ_CHECK(again.bytes() == record.bytes());
  FUZZ_CHECK(files.open_files() == 0);
}

void CheckChangeDialog(std::string_view contents) {
  MemoryFileSystem files(kStartDirectory);
  files.AddFile(trwk::kConfigFileName, contents);
  trwk::testing::ScriptedTerminal terminal;
  std::string_view keys = contents.substr(ConfigRecord::kSize);
  while (!keys.empty()) {
    const auto byte = static_cast<uint8_t>(keys.front());
    keys.remove_prefix(1);
    if (byte == 0 && !keys.empty()) {
      terminal.PressScan(static_cast<uint8_t>(keys.front()));
      keys.remove_prefix(1);
    } else {
      terminal.Press(trwk::KeyEvent::Char(byte));
    }
  }
  trwk::BreakFlag break_flag;
  trwk::TextScreen screen;
  trwk::Console console(screen, terminal, break_flag);
  trwk::WindowKit kit(console);
  ConfigRecord record;
  const RunEnded end = RunEndOf(
      [&] { trwk::ChangeConfiguration(kit, files, kStartDirectory, &record); });
  if (end.exit_code != kStepReturned) {
    // Only the keys running out (or a typed break) end it.
    FUZZ_CHECK(end.exit_code == 255);
    FUZZ_CHECK(files.open_files() == 0);
    return;
  }
  FUZZ_CHECK(WellFormed(record));
  FUZZ_CHECK(files.Contents(trwk::kConfigFileName) == Image(record));
  FUZZ_CHECK(files.open_files() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  CheckLoad(contents);
  if (size >= ConfigRecord::kSize) CheckChangeDialog(contents);
  return 0;
}
