#ifndef TARNOWICK_TESTS_E2E_PROGRAM_SETUP_H_
#define TARNOWICK_TESTS_E2E_PROGRAM_SETUP_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "e2e/pty_session.h"
#include "support/config_record_bytes.h"

namespace trwk::e2e {

using testing::ConfigRecordBytes;

// The program under test and the source tree, as the build names them.
inline std::string ProgramPath() { return TRWK_BINARY; }
inline std::string SourceDir() { return TRWK_SOURCE_DIR; }

// The text of a file of the source tree ("README.md"); empty when there is
// none.
inline std::string SourceText(std::string_view relative) {
  std::ifstream in(SourceDir() + "/" + std::string(relative));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A node in a temporary directory: drive C: is its root, the program runs
// in C:\MAIL.
inline SessionOptions ProgramOnNode(const TempDir& node) {
  node.MakeDir("MAIL");
  SessionOptions options;
  options.program = ProgramPath();
  options.working_dir = node.Path("MAIL");
  options.env = {{"TRWK_DRIVE_C", node.path()}};
  return options;
}

// The file as an ANSI terminal of 80 columns shows it. Each line of the
// file ends in "ESC[s" CR LF and the next begins with "ESC[u", which cancel
// out in the picture; they are dropped here, and the cells wrap at column
// 80. The file's bytes are code page 437: the emulated terminal reads
// UTF-8.
inline std::string AnsiPicture(const std::string& file) {
  const std::string line_break = "\x1b[s\r\n\x1b[u";
  std::string picture;
  for (std::size_t i = 0; i < file.size();) {
    if (file.compare(i, line_break.size(), line_break) == 0) {
      i += line_break.size();
      continue;
    }
    const auto byte = static_cast<uint8_t>(file[i++]);
    if (byte < 0x80) {
      picture.push_back(static_cast<char>(byte));
    } else {
      picture.append(Cp437Utf8(byte));
    }
  }
  return picture;
}

// Waits for `prompt` and types `answer` and Enter.
inline void Answer(PtySession& session, std::string_view prompt,
                   std::string_view answer) {
  ASSERT_TRUE(session.WaitForText(prompt))
      << "waiting for \"" << prompt << "\"\n"
      << session.Describe();
  session.Type(answer);
  session.Type("\r");
}

// The setup dialog's four answers, typed in turn.
struct SetupAnswers {
  std::string_view log_name;
  std::string_view graph_char;
  std::string_view ansi_path;
  std::string_view ansi_file;
};

// Answers the setup dialog's four questions, up to its confirmation
// question, which is left for the caller.
inline void AnswerSetup(PtySession& session, const SetupAnswers& answers) {
  ASSERT_NO_FATAL_FAILURE(Answer(
      session, "What is your name for the D'Bridge log", answers.log_name));
  ASSERT_NO_FATAL_FAILURE(Answer(
      session, "What graphic character would you like", answers.graph_char));
  ASSERT_NO_FATAL_FAILURE(
      Answer(session, "Path for .ANS output file", answers.ansi_path));
  ASSERT_NO_FATAL_FAILURE(
      Answer(session, "Filename and .EXT for output file", answers.ansi_file));
  ASSERT_TRUE(
      session.WaitForTextAt(22, 24, "Are all entries correct? (Y/N)?: "))
      << session.Describe();
}

}  // namespace trwk::e2e

#endif  // TARNOWICK_TESTS_E2E_PROGRAM_SETUP_H_
