/*
 * Feeds the bytes a terminal sends to a KeyDecoder and compares the keys and mouse reports it
 * gives with tables of expected events. A StringSource plays the terminal and never really waits:
 * it only notes the timeouts it is asked for. DecodeAll calls the decoder until the bytes are used
 * up, and the table of cases runs through it as one parameterized test. The tests after the table
 * cover the end of input, silence, and the waits inside an unfinished sequence.
 */
#include "dos/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace trwk {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace nested in trwk; hence its place before that namespace opens.
void PrintTo(const InputEvent& e, std::ostream* os) {
  switch (e.kind) {
    case InputEvent::Kind::kEnd:
      *os << "End";
      return;
    case InputEvent::Kind::kMouse:
      *os << "Mouse(action " << int(e.mouse.action) << ", button "
          << int(e.mouse.button) << ", " << e.mouse.column << "," << e.mouse.row
          << ")";
      return;
    case InputEvent::Kind::kKey:
      *os << "Key(kind " << int(e.key.kind) << ", " << int(e.key.value) << ")";
      return;
  }
}

namespace {

// Bytes from a string; afterwards nothing more comes (or the input ends).
// Records the longest wait asked for once a sequence has begun.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes, bool ends = false)
      : bytes_(std::move(bytes)), ends_(ends) {}

  // The cast to uint8_t keeps bytes from 0x80 up positive where char is signed: 0xC3 must come out
  // as 195, not as a negative number. The wait is noted even when a byte is ready, and a negative
  // timeout, a wait without end, counts as 1 << 30 so that it fails any limit.
  int Get(int timeout_ms) override {
    if (started_ && (timeout_ms < 0 || timeout_ms > longest_inner_wait_)) {
      longest_inner_wait_ = timeout_ms < 0 ? 1 << 30 : timeout_ms;
    }
    if (next_ < bytes_.size()) return static_cast<uint8_t>(bytes_[next_++]);
    return ends_ ? kEnd : kNothing;
  }
  // Valid only after a Get that returned a byte: at the start next_ is 0 and stepping back would
  // wrap it.
  void Unget(uint8_t byte) override {
    bytes_[--next_] = static_cast<char>(byte);
  }

  bool exhausted() const { return next_ >= bytes_.size(); }
  void BeginSequence() { started_ = true; }
  int longest_inner_wait() const { return longest_inner_wait_; }

 private:
  std::string bytes_;
  bool ends_;
  std::size_t next_ = 0;
  bool started_ = false;
  int longest_inner_wait_ = 0;
};

// Exhaustion is read before Next, because a dropped sequence gives no event while bytes may still
// follow, and the last byte's event must not end the loop. For "a" the first call gives the letter
// and the second, begun with nothing left, gives no event and stops. The guard ends the loop after
// 100 calls should the decoder never settle.
std::vector<InputEvent> DecodeAll(const std::string& bytes, bool ends = false) {
  StringSource source(bytes, ends);
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  for (int guard = 0; guard < 100; ++guard) {
    const bool was_exhausted = source.exhausted();
    const auto event = decoder.Next(source, 0);
    if (event) events.push_back(*event);
    if (was_exhausted && (!event || event->kind == InputEvent::Kind::kEnd)) {
      break;
    }
  }
  return events;
}

// Ch expects a character by its code page 437 byte, so é is Ch(130); Sc expects an extended key by
// its scan code, so the Up arrow is Sc(72).
InputEvent Ch(uint8_t c) { return InputEvent::Key(KeyEvent::Char(c)); }
InputEvent Sc(uint8_t s) { return InputEvent::Key(KeyEvent::Scan(s)); }
InputEvent Ms(MouseReport::Action a, MouseReport::Button b, int column,
              int row) {
  return InputEvent::Mouse({a, b, column, row});
}
using A = MouseReport::Action;
using B = MouseReport::Button;

struct Case {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> events;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeyDecoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTest, Decodes) {
  EXPECT_EQ(DecodeAll(GetParam().bytes), GetParam().events);
}

// Literals are split after an escape such as \x1b when a hex digit follows, since "\x1bd" would be
// read as one longer escape. In "\x1b[1;5D" the 5 is 1 plus 4 for Ctrl, which gives Ctrl-Left,
// 115. SGR mouse button 35 is 32 for motion plus 3 for no button. X10 mouse bytes carry 32 more
// than their value: space is button 0, "*" (42) column 10 and "%" (37) row 5; its release does not
// say which button, hence kNone.
const Case kCases[] = {
    {"Letters", "ab", {Ch('a'), Ch('b')}},
    {"EnterIsCr", "\r", {Ch(13)}},
    {"TabAndCtrlZ", "\t\x1a", {Ch(9), Ch(26)}},
    {"BackspaceAsDel", "\x7f", {Ch(8)}},
    {"BackspaceAsCtrlH", "\x08", {Ch(8)}},
    {"CtrlCIsBreak", "\x03", {InputEvent::Key(KeyEvent::Break())}},
    {"CtrlAtIsExtended", std::string(1, '\0'), {Sc(3)}},
    {"LoneEsc", "\x1b", {Ch(27)}},
    {"EscEsc", "\x1b\x1b", {Ch(27), Ch(27)}},
    {"EscThenPunctuation", "\x1b.", {Ch(27), Ch('.')}},
    {"AltD",
     "\x1b"
     "d",
     {Sc(32)}},
    {"AltShiftD",
     "\x1b"
     "D",
     {Sc(32)}},
    {"AltDigits",
     "\x1b"
     "1\x1b"
     "0\x1b-",
     {Sc(120), Sc(129), Sc(130)}},
    {"Arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Sc(72), Sc(80), Sc(77), Sc(75)}},
    {"ArrowsApplicationMode", "\x1bOA\x1bOD", {Sc(72), Sc(75)}},
    {"HomeVariants",
     "\x1b[H\x1b[1~\x1b[7~\x1bOH",
     {Sc(71), Sc(71), Sc(71), Sc(71)}},
    {"EndVariants",
     "\x1b[F\x1b[4~\x1b[8~\x1bOF",
     {Sc(79), Sc(79), Sc(79), Sc(79)}},
    {"EditingKeys",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {Sc(82), Sc(83), Sc(73), Sc(81)}},
    {"FunctionKeysXterm",
     "\x1bOP\x1bOS\x1b[15~\x1b[21~",
     {Sc(59), Sc(62), Sc(63), Sc(68)}},
    {"FunctionKeysLinuxConsole", "\x1b[[A\x1b[[E", {Sc(59), Sc(63)}},
    {"FunctionKeysRxvt", "\x1b[11~\x1b[14~", {Sc(59), Sc(62)}},
    {"F11F12", "\x1b[23~\x1b[24~", {Sc(133), Sc(134)}},
    {"CtrlLeftRight", "\x1b[1;5D\x1b[1;5C", {Sc(115), Sc(116)}},
    {"ShiftArrowIsArrow", "\x1b[1;2A", {Sc(72)}},
    {"AltDown", "\x1b[1;3B", {Sc(160)}},
    {"CtrlDel", "\x1b[3;5~", {Sc(147)}},
    {"ModifiedFunctionKeys",
     "\x1b[1;2P\x1b[15;5~\x1b[21;3~",
     {Sc(84), Sc(98), Sc(113)}},
    {"ShiftTab", "\x1b[Z", {Sc(15)}},
    {"KeypadEnterAndDigits", "\x1bOM\x1bOp\x1bOy", {Ch(13), Ch('0'), Ch('9')}},
    {"Utf8Accented", "\xc3\xa9", {Ch(130)}},
    {"Utf8BoxLine", "\xe2\x94\x82", {Ch(179)}},
    {"Utf8WithoutPcByteDropped",
     "\xe2\x82\xac"
     "a",
     {Ch('a')}},
    {"Utf8CutShortThenLetter",
     "\xe2\x82"
     "a",
     {Ch('a')}},
    {"InvalidLeadByteDropped",
     "\xff"
     "x",
     {Ch('x')}},
    {"UnknownSequenceDropped",
     "\x1b[99x"
     "a",
     {Ch('a')}},
    {"TerminalReplyDropped",
     "\x1b[?1;2c"
     "b",
     {Ch('b')}},
    {"OverlongSequenceDroppedWhole",
     "\x1b[" + std::string(40, '1') + "~c",
     {Ch('c')}},
    {"CutShortSequenceDropped", "\x1b[1;", {}},
    {"SgrMousePressRelease",
     "\x1b[<0;10;5M\x1b[<0;10;5m",
     {Ms(A::kPress, B::kLeft, 10, 5), Ms(A::kRelease, B::kLeft, 10, 5)}},
    {"SgrMouseRightButton", "\x1b[<2;1;1M", {Ms(A::kPress, B::kRight, 1, 1)}},
    {"SgrMouseMoves",
     "\x1b[<35;40;13M\x1b[<32;41;13M",
     {Ms(A::kMove, B::kNone, 40, 13), Ms(A::kMove, B::kLeft, 41, 13)}},
    {"SgrMouseWithModifier", "\x1b[<16;2;3M", {Ms(A::kPress, B::kLeft, 2, 3)}},
    {"SgrMouseWheel",
     "\x1b[<64;3;3M\x1b[<65;3;3M",
     {Ms(A::kWheel, B::kWheelUp, 3, 3), Ms(A::kWheel, B::kWheelDown, 3, 3)}},
    {"X10Mouse",
     "\x1b[M *%\x1b[M#*%",
     {Ms(A::kPress, B::kLeft, 10, 5), Ms(A::kRelease, B::kNone, 10, 5)}},
};

// The case names become part of the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, KeyDecoderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

TEST(KeyDecoderEndTest, EndOfInputComesAfterWhatWasTyped) {
  EXPECT_EQ(DecodeAll("a", true), (std::vector{Ch('a'), InputEvent::End()}));
  // An Esc just before the end is still an Esc.
  EXPECT_EQ(DecodeAll("\x1b", true), (std::vector{Ch(27), InputEvent::End()}));
}

// An open but silent source gives an empty optional, which callers can tell from the kEnd event of
// a source that has ended.
TEST(KeyDecoderEndTest, NothingTypedGivesNoEvent) {
  StringSource source("");
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Next(source, 0).has_value());
}

// A sequence whose rest never comes must not hang the program: inside one,
// no wait is longer than the escape timeout.
TEST(KeyDecoderEndTest, WaitsInsideSequencesAreShort) {
  for (const char* start : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[M",
                            "\x1b[<0;1", "\xe2", "\xe2\x82"}) {
    StringSource source(start);
    KeyDecoder decoder(25);
    // Counting starts before the first byte; Next is given a timeout of 0, so that outer wait
    // cannot push the maximum above 25.
    source.BeginSequence();
    decoder.Next(source, 0);
    EXPECT_LE(source.longest_inner_wait(), 25)
        << ::testing::PrintToString(std::string(start));
  }
}

}  // namespace
}  // namespace trwk
