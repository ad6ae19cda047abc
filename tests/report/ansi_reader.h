#ifndef TARNOWICK_TESTS_REPORT_ANSI_READER_H_
#define TARNOWICK_TESTS_REPORT_ANSI_READER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_screen.h"

namespace trwk::testing {

// What the ANSI display of a bulletin board's caller shows for a stream of
// bytes, written from the display's rules:
//
// - A page 80 columns wide that grows downwards as the cursor goes on (a
//   caller's screen scrolls, a picture viewer's page grows; the page keeps
//   every row). A new row is blank in light grey on black.
// - A glyph byte fills the cell under the cursor in the current colours
//   and moves the cursor right; after column 80 the cursor goes at once to
//   column 1 of the next row (a VT terminal would wait for the next glyph).
// - Control bytes: CR to column 1, LF one row down, BS one column left (not
//   past column 1), TAB to the next tab stop (columns 9, 17, ...; from
//   column 73 on to column 80), BEL sounds, SUB (26) ends the file.
//   Every other byte, 0 and 127 to 255 included, is a glyph.
// - ESC [ params final: "s" saves the cursor position, "u" goes back to
//   it; "2J" empties the page and homes the cursor; "m" sets colours:
//   0 reset (light grey on black, neither bright nor blinking), 1 bright,
//   5 blink, 30-37 foreground, 40-47 background, in ANSI's colour order
//   (1 red, 4 blue). An empty parameter is 0. Anything else is a problem.
class AnsiReader {
 public:
  struct Page {
    std::vector<std::array<ScreenCell, kScreenColumns>> rows;
    std::string problem;  // the first thing the display did not know
    int beeps = 0;
    uint8_t final_attr = 0x07;  // the colours in force at the end
  };

  static Page Read(std::string_view bytes) {
    AnsiReader reader;
    reader.Run(bytes);
    reader.page_.final_attr = reader.Attribute();
    return reader.page_;
  }

 private:
  static constexpr int kEsc = 27;

  void Run(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<uint8_t>(bytes[i]);
      switch (byte) {
        case kEsc:
          i = Escape(bytes, i);
          break;
        case 13:
          column_ = 1;
          break;
        case 10:
          ++row_;
          break;
        case 8:
          if (column_ > 1) --column_;
          break;
        case 9:
          column_ = column_ >= 73 ? 80 : (column_ - 1) / 8 * 8 + 9;
          break;
        case 7:
          ++page_.beeps;
          break;
        case 26:
          return;
        default:
          Glyph(byte);
          break;
      }
      if (!page_.problem.empty()) return;
    }
  }

  void Glyph(uint8_t ch) {
    while (static_cast<int>(page_.rows.size()) < row_) {
      std::array<ScreenCell, kScreenColumns> blank_row;
      blank_row.fill({' ', 0x07});
      page_.rows.push_back(blank_row);
    }
    page_.rows[static_cast<std::size_t>(row_ - 1)]
              [static_cast<std::size_t>(column_ - 1)] = {ch, Attribute()};
    if (++column_ > kScreenColumns) {
      column_ = 1;
      ++row_;
    }
  }

  // Reads the sequence that starts with the ESC at `at`; returns the index
  // of its last byte.
  std::size_t Escape(std::string_view bytes, std::size_t at) {
    std::size_t i = at + 1;
    if (i >= bytes.size() || bytes[i] != '[') {
      page_.problem = "ESC without [";
      return at;
    }
    std::vector<int> params(1, 0);
    for (++i; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        if (params.back() < 10000)
          params.back() = params.back() * 10 + (c - '0');
      } else if (c == ';') {
        params.push_back(0);
      } else {
        Command(c, params);
        return i;
      }
    }
    page_.problem = "sequence cut off";
    return bytes.size() - 1;
  }

  void Command(char final_byte, const std::vector<int>& params) {
    const bool no_params = params.size() == 1 && params[0] == 0;
    switch (final_byte) {
      case 's':
        if (!no_params) page_.problem = "s with parameters";
        saved_column_ = column_;
        saved_row_ = row_;
        return;
      case 'u':
        if (!no_params) page_.problem = "u with parameters";
        column_ = saved_column_;
        row_ = saved_row_;
        return;
      case 'J':
        if (params.size() != 1 || params[0] != 2) {
          page_.problem = "J other than 2J";
          return;
        }
        page_.rows.clear();
        column_ = 1;
        row_ = 1;
        return;
      case 'm':
        for (int p : params) Colour(p);
        return;
      default:
        page_.problem = std::string("unknown sequence ending in ") + final_byte;
        return;
    }
  }

  void Colour(int p) {
    if (p == 0) {
      bright_ = blink_ = false;
      foreground_ = 7;
      background_ = 0;
    } else if (p == 1) {
      bright_ = true;
    } else if (p == 5) {
      blink_ = true;
    } else if (p >= 30 && p <= 37) {
      foreground_ = p - 30;
    } else if (p >= 40 && p <= 47) {
      background_ = p - 40;
    } else {
      page_.problem = "unknown colour " + std::to_string(p);
    }
  }

  // The text-mode attribute byte of the current colours.
  uint8_t Attribute() const {
    // ANSI colour order (black, red, green, yellow, blue, magenta, cyan,
    // white) to the display's (black, blue, green, cyan, red, ...).
    static constexpr uint8_t kScreenColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<uint8_t>(kScreenColour[foreground_] | (bright_ ? 8 : 0) |
                                kScreenColour[background_] << 4 |
                                (blink_ ? 0x80 : 0));
  }

  Page page_;
  int column_ = 1;
  int row_ = 1;
  int saved_column_ = 1;
  int saved_row_ = 1;
  bool bright_ = false;
  bool blink_ = false;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace trwk::testing

#endif  // TARNOWICK_TESTS_REPORT_ANSI_READER_H_
