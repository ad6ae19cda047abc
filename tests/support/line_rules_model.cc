/*
 * Applies a fixed series of text rules to one log line, using searches whose columns start at 1
 * and whose 0 means not found. Call details build up in the caller's CurrentCall from line to
 * line, so lines must come in log order. A request copies the call as it stands then, and a speed
 * match raises one counter.
 */
#include "support/line_rules_model.h"

#include <algorithm>
#include <cstddef>

namespace trwk::testing {

namespace {

int Pos(std::string_view line, std::string_view text) {
  const std::size_t at = line.find(text);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(std::string_view line, int from, int count) {
  if (from < 1) from = 1;
  // A negative count becomes 0, so an end mark that is missing or lies too early yields empty
  // text.
  if (count < 0) count = 0;
  if (static_cast<std::size_t>(from) > line.size()) return {};
  return std::string(line.substr(static_cast<std::size_t>(from) - 1,
                                 static_cast<std::size_t>(count)));
}

std::string Delete(std::string_view line, int count) {
  if (count <= 0) return std::string(line);
  if (static_cast<std::size_t>(count) >= line.size()) return {};
  return std::string(line.substr(static_cast<std::size_t>(count)));
}

std::string Keep(const std::string& text, std::size_t capacity) {
  return text.substr(0, capacity);
}

}  // namespace

int64_t ModelVal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int64_t sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  int64_t base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int64_t digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return 0;
    }
    // Holding the value at each step keeps the next multiplication within 64 bits, however many
    // digits follow.
    value = std::min<int64_t>(value * base + digit, int64_t{1} << 32);
  }
  return sign * value;
}

void ModelLineRules(std::string line, CurrentCall* call,
                    SpeedCounters* counters,
                    std::vector<ModelRequest>* requests) {
  if (Pos(line, "Inbound call complete") > 16) *call = {};
  const int emsi = Pos(line, "EMSI");
  if (emsi > 16) {
    call->stamp = Keep(Copy(line, 1, 14), 14);
    const int comma = Pos(line, ",");
    // With EMSI at column 20 and the first comma at 35, columns 26 to 34 are taken.
    call->name = Keep(Copy(line, emsi + 6, comma - (emsi + 6)), 18);
  }
  const int yoohoo = Pos(line, "YOOHOO");
  if (yoohoo > 16) {
    call->stamp = Keep(Copy(line, 1, 14), 14);
    const int comma = Pos(line, ",");
    call->name = Keep(Copy(line, yoohoo + 8, comma - (yoohoo + 8)), 18);
  }
  char end_mark = 0;
  if (Pos(line, "BinkleyTerm") > 17) {
    end_mark = '-';
  } else if (Pos(line, "D'Bridge 1.") > 17 || Pos(line, "FrontDoor 2.") > 17 ||
             Pos(line, "InterMail 2.") > 17) {
    end_mark = ',';
  }
  if (end_mark != 0) {
    const int e = Pos(line, std::string(1, end_mark));
    const int b = Pos(line, "  ");
    // The text runs from just after the first double blank to just before the mark: b = 30 and e =
    // 42 give columns 32 to 41.
    call->address = Keep(Copy(line, b + 2, e - 2 - b), 12);
  }
  if (Pos(line, "File(s) requested") > 16) {
    // Cuts through two characters past the word; the speed rule below then reads this shortened
    // line.
    line = Delete(line, Pos(line, "requested") + 10);
    requests->push_back({*call, line});
  }
  std::string speed = Copy(Delete(line, 31), 1, 17);
  const int connect = Pos(speed, "CONNECT");
  // "CONNECT 2400" gives "240", which raises counter 2.
  if (connect > 0) speed = Copy(speed, connect + 8, 3);
  const int64_t value = ModelVal(speed);
  const int64_t speeds[] = {300, 120, 240, 960, 144, 168};
  for (std::size_t i = 0; i < 6; ++i) {
    if (value == speeds[i]) ++(*counters)[i];
  }
}

}  // namespace trwk::testing
