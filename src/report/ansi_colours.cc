#include "report/ansi_colours.h"

#include <string>

#include "base/colours.h"

namespace trwk {

CellColours CellColours::FromAttr(uint8_t attr) {
  CellColours c;
  c.bright = static_cast<uint8_t>((attr >> 3) & 1);
  c.blink = static_cast<uint8_t>((attr >> 7) & 1);
  c.foreground = static_cast<uint8_t>(attr & 0x07);
  c.background = static_cast<uint8_t>((attr >> 4) & 0x07);
  return c;
}

ColourChangeText ColourChange(const CellColours& old, const CellColours& now) {
  ColourChangeText s;
  s.Append("\x1b[");

  // Bright and blink can only be switched off by a reset ("0"), which also
  // takes the display back to light grey on black.
  bool reset = false;
  if (now.bright != old.bright || now.blink != old.blink) {
    if (!now.bright && !now.blink) {
      s.Append("0;");
      reset = true;
    } else if (!now.bright) {  // blink on
      if (old.bright) {
        s.Append("0;5;");
        reset = true;
      } else {
        s.Append("5;");
      }
    } else if (!now.blink) {  // bright on
      if (old.blink) {
        s.Append("0;1;");
        reset = true;
      } else {
        s.Append("1;");
      }
    } else {  // both on
      if (!old.bright) s.Append("1;");
      if (!old.blink) s.Append("5;");
    }
  }

  // When bright went off, the reset has already given light grey on black.
  const bool bright_went_off = !now.bright && old.bright;
  if ((now.foreground != old.foreground || reset) &&
      !(now.foreground == 7 && bright_went_off)) {
    s.Append('3');
    s.Append(AnsiColourDigit(now.foreground));
    s.Append(';');
  }
  if ((now.background != old.background || reset) &&
      !(now.background == 0 && bright_went_off)) {
    s.Append('4');
    s.Append(AnsiColourDigit(now.background));
    s.Append(';');
  }

  if (s.view().back() == ';') {
    s.back() = 'm';
  } else {
    s.Append('m');
  }
  if (s.size() <= 3) s.Clear();  // «\e[m»: nothing changed
  return s;
}

std::string AnsiColourChange(const CellColours& old, const CellColours& now) {
  return std::string(ColourChange(old, now).view());
}

}  // namespace trwk
