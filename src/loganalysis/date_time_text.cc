/*
 * Builds the date and time texts field by field from one DateTime. The Clock overloads read the
 * clock once per call, so the fields of one text agree. A date and a time asked for separately
 * come from two readings, and midnight may fall between them.
 */
#include "loganalysis/date_time_text.h"

#include <array>
#include <string>
#include <string_view>

namespace trwk {

namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday",   "Monday", "Tuesday", "Wednesday",
    "Thursday", "Friday", "Saturday"};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// A clock outside its ranges still gives a text, never a fault.
std::string_view NameAt(const std::string_view* names, int count, int index) {
  // The empty name leaves its blanks standing: month 0 arrives as index -1 and gives two blanks
  // before the day.
  if (index < 0 || index >= count) return {};
  return names[index];
}

void AppendTwoDigits(std::string* text, int value) {
  if (value < 10) text->push_back('0');
  *text += std::to_string(value);
}

}  // namespace

std::string DateText(const DateTime& now) {
  std::string text(NameAt(kWeekdayNames.data(), 7, now.weekday));
  text += ' ';
  text += NameAt(kMonthNames.data(), 12, now.month - 1);
  text += ' ';
  text += std::to_string(now.day);
  text += ", ";
  text += std::to_string(now.year);
  return text;
}

std::string TimeText(const DateTime& now) {
  // A twelve-hour clock that calls the hour after midnight 24 and writes the
  // afternoon's one-digit hours behind a blank.
  const int hour = now.hour;
  std::string text;
  if (hour == 0) {
    text = "24";
  } else if (hour <= 12) {
    text = std::to_string(hour);
  } else if (hour <= 21) {
    // Hours 13 to 21 come out as one digit, so 13 gives " 1"; 22 gives "10" and needs no blank.
    text = ' ';
    text += std::to_string(hour - 12);
  } else {
    text = std::to_string(hour - 12);
  }
  text += ':';
  AppendTwoDigits(&text, now.minute);
  text += ':';
  AppendTwoDigits(&text, now.second);
  // Noon already counts as p.m., while hour 0, written as 24, stays a.m.
  text += hour >= 12 ? " p.m." : " a.m.";
  return text;
}

std::string DateText(Clock& clock) { return DateText(clock.Now()); }

std::string TimeText(Clock& clock) { return TimeText(clock.Now()); }

}  // namespace trwk
