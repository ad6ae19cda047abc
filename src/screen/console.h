#ifndef TARNOWICK_SCREEN_CONSOLE_H_
#define TARNOWICK_SCREEN_CONSOLE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/key_event.h"
#include "base/text_screen.h"
#include "ports/break_flag.h"

namespace trwk {

class Terminal;

// The colour text console: writes at the cursor in CurrentAttr with wrap and
// scroll, line input, pauses and tones. The whole screen is its area.
class Console {
 public:
  // CurrentAttr starts as the attribute of the cell under the cursor with the
  // blink bit cleared.
  Console(TextScreen& screen, Terminal& terminal, BreakFlag& break_flag);

  void ClearScreen();
  void MoveCursor(int column, int row);
  void SetTextColour(int colour);
  void SetTextBackground(int colour);

  // A text, a character or a signed number at the cursor; `width` puts
  // blanks in front up to that width, a longer value is written whole.
  void ConsoleWrite(std::string_view text, int width = 0);
  void ConsoleWriteChar(uint8_t ch, int width = 0);
  void ConsoleWriteNumber(int64_t value, int width = 0);
  void ConsoleLineEnd();

  // Waits for the next key or mouse action: an ordinary key, an extended key
  // or a mouse action. Ctrl-C, Ctrl-Break and the end of the input are not
  // given back: each ends the run here as a pending Ctrl-Break does. The
  // end of the input also names the question waiting (see Asking).
  KeyEvent ReadKey();

  // The question the next reads answer, in words ("Would you like to change
  // your configuration?"); stays until the next one is stated, "" for none.
  // When the input ends before it is answered, the run ends as at a break
  // and with the plain line
  //   tarnowick: standard input ended at the question "WORDS" (OPTION
  //   answers it)
  // on standard error, OPTION being the command-line option that answers
  // the questions of the step under way (set_answered_by; "" for none).
  void Asking(std::string_view question) { question_ = question; }
  void set_answered_by(std::string_view option) { answered_by_ = option; }

  // Reads one line; its first character, or Enter's code for an empty line.
  uint8_t ReadAnswerChar();
  // Reads one line and drops it.
  void WaitForEnter();

  void Pause(int ms);
  void StartTone(int hz);
  void StopTone();

  // Acts on a pending Ctrl-Break: drains the keys and ends the run with
  // "^C" (exit code 255). Every console read and write calls it first.
  void CheckBreak();

  uint8_t current_attr() const { return current_attr_; }
  void set_current_attr(uint8_t attr) { current_attr_ = attr; }
  int cursor_column() const { return screen_.cursor_column(); }
  int cursor_row() const { return screen_.cursor_row(); }

  TextScreen& screen() { return screen_; }
  Terminal& terminal() { return terminal_; }
  BreakFlag& break_flag() { return break_flag_; }

 private:
  void PutByte(uint8_t ch);  // one byte with the control codes acted on
  void PutText(std::string_view text);
  void NextRow();
  std::string ReadLine();

  TextScreen& screen_;
  Terminal& terminal_;
  BreakFlag& break_flag_;
  uint8_t current_attr_;
  std::string previous_line_;  // for Ctrl-D and Ctrl-F
  std::string question_;       // see Asking
  std::string answered_by_;
  bool input_ended_ = false;
};

}  // namespace trwk

#endif  // TARNOWICK_SCREEN_CONSOLE_H_
