/*
 * Boils the text of DBFreq.log down to two ranked lists and a record count. The bytes are read
 * whole, cut into lines, and the lines after the header are split by fixed column positions. Maps
 * count each file and each pair of name and address, and a shared helper ranks and cuts them. The
 * lines are only views into the bytes, so these must outlive the counting; what the summary keeps
 * is copied into strings.
 */
#include "report/request_summary.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "loganalysis/freq_log.h"
#include "loganalysis/speed_counters.h"

namespace trwk {

namespace {

// The columns of a record (loganalysis/freq_log.h).
constexpr std::size_t kStampSize = kCallStampSize;
constexpr std::size_t kFieldWidth = kFreqFieldWidth;
constexpr std::size_t kNameGap = kFreqNameGap;
constexpr std::size_t kAddressGap = kFreqAddressGap;
constexpr std::size_t kUnstampedBlanks = kNameGap + kFieldWidth;

std::string_view WithoutPadding(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view()
                                        : text.substr(0, last + 1);
}

// A line may end before a column starts, and substr would throw for a start past the end, so such
// a column reads as empty.
std::string_view Field(std::string_view line, std::size_t from,
                       std::size_t size = std::string_view::npos) {
  if (from >= line.size()) return {};
  return WithoutPadding(line.substr(from, size));
}

template <class Item, class Key>
std::vector<Item> Top(const std::map<Key, int64_t>& counts,
                      Item (*make)(const Key&, int64_t)) {
  // Every counted item is copied and sorted before the cut, so the limit drops only the lowest
  // ranked.
  std::vector<Item> items;
  items.reserve(counts.size());
  for (const auto& [key, count] : counts) items.push_back(make(key, count));
  // The map holds them in byte order already; a stable sort keeps it
  // among equal counts.
  std::stable_sort(
      items.begin(), items.end(),
      [](const Item& a, const Item& b) { return a.count > b.count; });
  if (items.size() > kTopRequests) items.resize(kTopRequests);
  return items;
}

}  // namespace

RequestSummary SummariseRequests(std::string_view freq_log) {
  std::vector<std::string_view> lines;
  while (!freq_log.empty()) {
    const std::size_t end = freq_log.find(kFreqLineEnd);
    lines.push_back(freq_log.substr(0, end));
    freq_log.remove_prefix(end == std::string_view::npos
                               ? freq_log.size()
                               : end + kFreqLineEnd.size());
  }
  // An empty line would pass the test for foreign characters, hence the separate check. Without
  // any rule line, all lines count as records.
  const auto rule =
      std::find_if(lines.begin(), lines.end(), [](std::string_view line) {
        return !line.empty() && line.find_first_not_of(kFreqDoubleLine) ==
                                    std::string_view::npos;
      });
  const auto first_record = rule == lines.end() ? lines.begin() : rule + 1;

  RequestSummary summary;
  std::map<std::string, int64_t> files;
  std::map<std::pair<std::string, std::string>, int64_t> systems;
  for (auto it = first_record; it != lines.end(); ++it) {
    const std::string_view line = *it;
    // No stamp means no caller yet, so no name either: only blanks before
    // the address.
    const bool stamped =
        line.substr(0, kUnstampedBlanks).find_first_not_of(' ') !=
        std::string_view::npos;
    // An unstamped record lacks the stamp's characters altogether, so all its columns lie
    // kStampSize further left.
    const std::size_t name_at = (stamped ? kStampSize : 0) + kNameGap;
    const std::size_t address_at = name_at + kFieldWidth + kAddressGap;
    const std::size_t requested_at = address_at + kFieldWidth;
    ++summary.records;
    ++files[std::string(Field(line, requested_at))];
    // Name and address form the key together: one name at two addresses makes two systems.
    ++systems[{std::string(Field(line, name_at, kFieldWidth)),
               std::string(Field(line, address_at, kFieldWidth))}];
  }
  // The template arguments are spelled out because a lambda converts to the function pointer only
  // when nothing is left to deduce.
  summary.files = Top<RequestedFile, std::string>(
      files, [](const std::string& name, int64_t count) {
        return RequestedFile{name, count};
      });
  summary.systems = Top<RequestingSystem, std::pair<std::string, std::string>>(
      systems,
      [](const std::pair<std::string, std::string>& key, int64_t count) {
        return RequestingSystem{key.first, key.second, count};
      });
  return summary;
}

std::optional<RequestSummary> ReadRequestSummary(
    FileSystem& files, const std::function<void()>& check_break) {
  std::unique_ptr<DosFile> file;
  if (files.OpenRead(kFreqLogName, &file) != dos_error::kNone) {
    return std::nullopt;
  }
  std::string bytes;
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    if (check_break) check_break();
    const std::size_t had = bytes.size();
    bytes.resize(had + kChunk);
    std::size_t got = 0;
    if (file->Read(bytes.data() + had, kChunk, &got) != dos_error::kNone) {
      file->Close();
      return std::nullopt;
    }
    // Cuts off what the read did not fill: 100 bytes got into an empty buffer leave 100, not
    // 65536. A short read does not end the loop, only one of 0 bytes.
    bytes.resize(had + got);
    if (got == 0) break;
  }
  file->Close();
  return SummariseRequests(bytes);
}

}  // namespace trwk
