// What every host does the same: one table of cases that the portable
// code is tested on here, and each host's adapters (tests/tty, tests/dosfs
// on Linux; tests/win under Windows) on their own input, folders and files.

#ifndef TARNOWICK_TESTS_DOS_CROSS_HOST_CASES_H_
#define TARNOWICK_TESTS_DOS_CROSS_HOST_CASES_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/key_event.h"
#include "dos/dos_path.h"

namespace trwk::testing {

using namespace std::string_view_literals;

// Standard input of an unattended run, and the keys it gives up to the end
// of the input: CR, LF and CR LF are one Enter; UTF-8 is the code page 437
// key; a character code page 437 lacks, a byte above 127 that starts no
// UTF-8 character, and a character cut short by the end are no keys.
struct StdinCase {
  std::string_view bytes;
  std::vector<KeyEvent> keys;  // the last is the end of the input
};

inline const std::vector<StdinCase>& StdinCases() {
  static const std::vector<StdinCase> cases = {
      {"a\r\nb\n\r\r",
       {KeyEvent::Char('a'), KeyEvent::Char(13), KeyEvent::Char('b'),
        KeyEvent::Char(13), KeyEvent::Char(13), KeyEvent::Char(13),
        KeyEvent::EndOfInput()}},
      {"\r\n\r\n",
       {KeyEvent::Char(13), KeyEvent::Char(13), KeyEvent::EndOfInput()}},
      {"\xC3\xA9\xC3\x89",  // é É
       {KeyEvent::Char(130), KeyEvent::Char(144), KeyEvent::EndOfInput()}},
      {"\xE2\x96\x93\r",  // ▓
       {KeyEvent::Char(0xB2), KeyEvent::Char(13), KeyEvent::EndOfInput()}},
      {"\x82z\xFF", {KeyEvent::Char('z'), KeyEvent::EndOfInput()}},
      {"x\xF0\x9F\x98\x80y\xE2\x82\xAC",  // 😀 and € are not in code page 437
       {KeyEvent::Char('x'), KeyEvent::Char('y'), KeyEvent::EndOfInput()}},
      {"n\xE2\x96", {KeyEvent::Char('n'), KeyEvent::EndOfInput()}},
      {"\x1b\x03\t",  // Esc, Ctrl-C and Tab are keys like any other
       {KeyEvent::Char(27), KeyEvent::Char(3), KeyEvent::Char(9),
        KeyEvent::EndOfInput()}},
      {"", {KeyEvent::EndOfInput()}},
  };
  return cases;
}

// Host names and how DOS sees them: each character code page 437 lacks is
// one ■ (254), and the name is found again by that form.
struct NameCase {
  std::string_view host_utf8;
  std::string_view dos;
};

inline const std::vector<NameCase>& NameCases() {
  static const std::vector<NameCase> cases = {
      {"caf\xC3\xA9.log", "caf\x82.log"},        // é
      {"w\xF0\x9F\x98\x80.log", "w\xFE.log"},    // 😀, beyond UTF-16's BMP
      {"euro\xE2\x82\xAC.txt", "euro\xFE.txt"},  // €
      {"\xC3\x80-x.txt", "\xFE-x.txt"},          // À
      {"box\xE2\x96\xA0.txt", "box\xFE.txt"},    // ■ itself
      {"\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC", "\xFE\x82\xFE"},
  };
  return cases;
}

// A file made anew by a DOS name (the bulletin's name as the first run's
// questions store it): each host writes it whole under its own spelling of
// that name, and names it so, in UTF-8, where it shows a host path.
struct NewFileCase {
  std::string_view dos;
  std::string_view host_utf8;
};

inline const std::vector<NewFileCase>& NewFileCases() {
  static const std::vector<NewFileCase> cases = {
      {"\x82.ANS", "\xC3\xA9.ANS"},                      // é.ANS
      {"CAF\x82.JSN", "CAF\xC3\xA9.JSN"},                // CAFé.JSN
      {"\xFE\xFE.ANS", "\xE2\x96\xA0\xE2\x96\xA0.ANS"},  // ■■.ANS
      {"BULLETIN.ANS", "BULLETIN.ANS"},
  };
  return cases;
}

// Two sibling names of equal length whose characters code page 437 lacks,
// the first the byte-wise smaller in UTF-8: both have one DOS form, which
// leads to neither, while a walk enters each by the entry it listed.
struct NamesakeCase {
  std::string_view label;
  std::string_view smaller_utf8;
  std::string_view larger_utf8;
  std::string_view dos;  // what both are called in DOS
};

inline const std::vector<NamesakeCase>& NamesakeCases() {
  static const std::vector<NamesakeCase> cases = {
      {"Cyrillic", "\xD0\xB1\xD0\xB8\xD0\xB1\xD1\x81",  // бибс
       "\xD1\x84\xD0\xB8\xD0\xB4\xD0\xBE",              // фидо
       "\xFE\xFE\xFE\xFE"},
      {"emoji", "w\xF0\x9F\x98\x80", "w\xF0\x9F\x98\x81",  // w😀, w😁
       "w\xFE"},
  };
  return cases;
}

// A name spelt with ■ itself beside one whose DOS form is ■ too: a walk
// enters each by the entry it listed, though the one spelt so is what a
// DOS path of that spelling names.
inline const NamesakeCase& BoxNamesakes() {
  static const NamesakeCase box = {
      "box", "\xD0\xB1\xD0\xB8\xD0\xB1\xD1\x81",           // бибс
      "\xE2\x96\xA0\xE2\x96\xA0\xE2\x96\xA0\xE2\x96\xA0",  // ■■■■
      "\xFE\xFE\xFE\xFE"};
  return box;
}

// Two DOS paths that lead to one file, or to two, on drive C: with C:\MAIL
// current; `files` (paths below C:, "/" between names) are made first.
// Files are told apart as the host tells them apart: the same file
// whatever the spelling, and a file not made yet by its directory and its
// name without regard to case.
struct SameFileCase {
  std::string_view label;
  std::vector<std::string_view> files;
  std::string_view first;
  std::string_view second;
  bool same;
};

inline const std::vector<SameFileCase>& SameFileCases() {
  static const std::vector<SameFileCase> cases = {
      {"one file in another case",
       {"MAIL/TRWK.CFG"},
       "C:\\MAIL\\TRWK.CFG",
       "c:\\mail\\trwk.cfg",
       true},
      {"one file by another way",
       {"MAIL/TRWK.CFG", "BBS/X"},
       "TRWK.CFG",
       "C:\\BBS\\..\\MAIL\\.\\TRWK.CFG",
       true},
      {"two files of one directory",
       {"MAIL/TRWK.CFG", "MAIL/DBFreq.log"},
       "TRWK.CFG",
       "DBFreq.log",
       false},
      {"one name in two directories",
       {"MAIL/TRWK.ANS", "BBS/TRWK.ANS"},
       "TRWK.ANS",
       "C:\\BBS\\TRWK.ANS",
       false},
      {"a new file in another case",
       {"BBS/X"},
       "C:\\BBS\\NEW.PNG",
       "\\bbs\\new.png",
       true},
      {"two new files",
       {"BBS/X"},
       "C:\\BBS\\NEW.PNG",
       "C:\\BBS\\NEW.HTM",
       false},
      {"a new file in another case, accented",
       {"BBS/X"},
       "C:\\BBS\\\x82T\x82.PNG",  // été, ÉTÉ
       "C:\\BBS\\\x90T\x90.PNG",
       true},
      {"a new file and one that is there",
       {"MAIL/NEW.PNG", "BBS/X"},
       "C:\\BBS\\NEW.PNG",
       "NEW.PNG",
       false},
  };
  return cases;
}

// DOS path texts taken apart: a path ends at its first NUL byte, "\" and
// "/" both separate, repeated and trailing separators count as one, and a
// search text's directory keeps its last separator. `place` is where the
// path leads with C:\MAIL current, "C:\" at a root; empty when the path
// names no drive.
struct PathCase {
  std::string_view text;
  int drive;
  bool from_root;
  std::vector<std::string_view> names;
  std::string_view directory;
  std::string_view pattern;
  std::string_view place;
};

inline const std::vector<PathCase>& PathCases() {
  constexpr int kCurrent = DosPathText::kCurrentDrive;
  static const std::vector<PathCase> cases = {
      {"C:\\MAIL\\*.LOG",
       2,
       true,
       {"MAIL", "*.LOG"},
       "C:\\MAIL\\",
       "*.LOG",
       "C:\\MAIL\\*.LOG"},
      {"C:\\MAIL\\", 2, true, {"MAIL"}, "C:\\MAIL\\", "", "C:\\MAIL"},
      {"c:\\mail\\\\db\\\\",
       2,
       true,
       {"mail", "db"},
       "c:\\mail\\\\db\\\\",
       "",
       "C:\\mail\\db"},
      {"\\*.*", kCurrent, true, {"*.*"}, "\\", "*.*", "C:\\*.*"},
      {"C:*.*", 2, false, {"*.*"}, "C:", "*.*", "C:\\MAIL\\*.*"},
      {"DB/X?.LOG",
       kCurrent,
       false,
       {"DB", "X?.LOG"},
       "DB/",
       "X?.LOG",
       "C:\\MAIL\\DB\\X?.LOG"},
      {"C:\\..\0X\\*.*"sv, 2, true, {".."}, "C:\\", "..", "C:\\"},
      {"DB\\LOG\0\\*.*"sv,
       kCurrent,
       false,
       {"DB", "LOG"},
       "DB\\",
       "LOG",
       "C:\\MAIL\\DB\\LOG"},
      {"\0C:\\DB"sv, kCurrent, false, {}, "", "", "C:\\MAIL"},
      {"D:\\a\\..\\..\\b",
       3,
       true,
       {"a", "..", "..", "b"},
       "D:\\a\\..\\..\\",
       "b",
       "D:\\b"},
      {"..\\..\\.\\DB",
       kCurrent,
       false,
       {"..", "..", ".", "DB"},
       "..\\..\\.\\",
       "DB",
       "C:\\DB"},
      {"1:X", DosPathText::kNoDrive, false, {"X"}, "1:", "X", ""},
  };
  return cases;
}

// The UTF-16 of well-formed UTF-8.
inline std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1   ? lead
                  : length == 2 ? lead & 0x1Fu
                  : length == 3 ? lead & 0x0Fu
                                : lead & 0x07u;
    for (int k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += static_cast<std::size_t>(length);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_DOS_CROSS_HOST_CASES_H_
