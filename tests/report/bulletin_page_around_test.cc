// The bulletin's page made for any window: the screen as EncodeScreenToHtml
// has it, a viewport, the caption and the two tables, and names from the
// log always as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "report/bulletin_page.h"
#include "report/report_samples.h"

namespace trwk {
namespace {

constexpr DateTime kRunDate = {1993, 7, 6, 2, 9, 30, 0, 0};

std::string Unicode(std::string_view cp437) {
  std::string text;
  for (const char ch : cp437) {
    AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(ch)), &text);
  }
  return text;
}

std::string Between(const std::string& page, std::string_view open,
                    std::string_view close) {
  const std::size_t begin = page.find(open);
  const std::size_t end = page.find(close, begin);
  if (begin == std::string::npos || end == std::string::npos) return "<none>";
  return page.substr(begin, end + close.size() - begin);
}

// Text of the page with the character references resolved; a tag in it
// fails the test.
std::string Decoded(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '&') {
      EXPECT_NE(raw[i], '<') << "markup in the text: " << raw;
      text += raw[i++];
      continue;
    }
    const std::size_t semi = raw.find(';', i);
    const std::string entity = raw.substr(i, semi - i + 1);
    if (entity == "&amp;") {
      text += '&';
    } else if (entity == "&lt;") {
      text += '<';
    } else if (entity == "&gt;") {
      text += '>';
    } else if (entity == "&quot;") {
      text += '"';
    } else if (entity == "&#39;") {
      text += '\'';
    } else {
      ADD_FAILURE() << "unexpected reference " << entity;
    }
    i = semi + 1;
  }
  return text;
}

// The text of every table cell.
std::vector<std::string> CellTexts(const std::string& page) {
  std::vector<std::string> cells;
  for (std::size_t at = page.find("<td"); at != std::string::npos;
       at = page.find("<td", at + 1)) {
    const std::size_t begin = page.find('>', at) + 1;
    const std::size_t end = page.find("</td>", begin);
    cells.push_back(Decoded(page.substr(begin, end - begin)));
  }
  return cells;
}

// The caption's text.
std::string CaptionText(const std::string& page) {
  const std::size_t begin = page.find("<p>Log ");
  const std::size_t end = page.find("</p>", begin);
  if (begin == std::string::npos) return "<none>";
  return Decoded(page.substr(begin + 3, end - begin - 3));
}

// Every tag the page opens or closes, by name.
std::set<std::string> TagsOf(const std::string& page) {
  std::set<std::string> tags;
  for (std::size_t at = page.find('<'); at != std::string::npos;
       at = page.find('<', at + 1)) {
    std::size_t end = at + 1;
    if (end < page.size() && page[end] == '/') ++end;
    const std::size_t name_end = page.find_first_of(" >", end);
    tags.insert(page.substr(end, name_end - end));
  }
  return tags;
}

PageSurroundings Around(RequestSummary requests) {
  return {"C:\\DB\\DBRIDGE.LOG", LogPeriod{"07/05 00:00:00", "07/11 23:22:34"},
          std::move(requests)};
}

const RequestSummary kRequests = {
    5,
    {{"ALLFILES.ZIP", 3}, {"FILES", 2}},
    {{"Example Board", "1:234/5", 4}, {"Second Example", "2:345/6", 1}}};

TEST(EncodeBulletinPageTest, TheScreenAsTheScreenPageHasIt) {
  const std::vector<std::pair<const char*, TextScreen>> screens = {
      {"report", testing::SampleReportScreen()},
      {"attributes", testing::AllAttributesScreen()},
      {"random", testing::RandomScreen(11, "")},
  };
  for (const auto& [name, screen] : screens) {
    SCOPED_TRACE(name);
    const std::string page =
        EncodeBulletinPage(screen, kRunDate, Around(kRequests));
    const std::string alone = EncodeScreenToHtml(screen, kRunDate);
    EXPECT_EQ(Between(page, "<pre>", "</pre>"),
              Between(alone, "<pre>", "</pre>"));
    EXPECT_EQ(Between(page, "<title>", "</title>"),
              Between(alone, "<title>", "</title>"));
    // The screen's own style is all there, the fitting rules after it.
    const std::string style = Between(alone, "<style>\n", "</style>");
    EXPECT_NE(page.find(style.substr(0, style.size() - 8)), std::string::npos);
  }
}

TEST(EncodeBulletinPageTest, FitsTheWindowAndTellsTheRun) {
  const std::string page = EncodeBulletinPage(testing::SampleReportScreen(),
                                              kRunDate, Around(kRequests));
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, "
                      "initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(page.find("<p>Log C:\\DB\\DBRIDGE.LOG, lines stamped 07/05 "
                      "00:00:00 to 07/11 23:22:34; report of 1993-07-06.</p>"),
            std::string::npos);
  EXPECT_EQ(CellTexts(page),
            (std::vector<std::string>{"ALLFILES.ZIP", "3", "FILES", "2",
                                      "Example Board", "1:234/5", "4",
                                      "Second Example", "2:345/6", "1"}));
  EXPECT_LT(page.find("</pre>"), page.find("<p>Log"));
  EXPECT_LT(page.find("<p>Log"), page.find("Most requested files"));
  EXPECT_LT(page.find("Most requested files"),
            page.find("Systems that requested most"));
  // Nothing that runs or is fetched.
  for (std::string_view banned :
       {"<script", "<link", "<img", "<iframe", "url(", "@import",
        "src=", "href=", "http:", "https:", "javascript:"}) {
    EXPECT_EQ(page.find(banned), std::string::npos) << banned;
  }

  const std::string quiet = EncodeBulletinPage(
      testing::SampleReportScreen(), kRunDate,
      {"C:\\DB\\DBRIDGE.LOG", std::nullopt, RequestSummary{}});
  EXPECT_NE(quiet.find("<p>Log C:\\DB\\DBRIDGE.LOG, no line stamped; report "
                       "of 1993-07-06.</p>"),
            std::string::npos);
  EXPECT_NE(quiet.find("<p>No file requests.</p>"), std::string::npos);
  EXPECT_EQ(quiet.find("<table"), std::string::npos);
}

// Requests made outside any call have no name and no address: the page
// labels their system.
TEST(EncodeBulletinPageTest, LabelsRequestsOutsideAnyCall) {
  const RequestSummary requests = {
      3, {{"FILES", 3}}, {{"Example Board", "1:234/5", 2}, {"", "", 1}}};
  const std::string page = EncodeBulletinPage(testing::SampleReportScreen(),
                                              kRunDate, Around(requests));
  EXPECT_EQ(CellTexts(page),
            (std::vector<std::string>{"FILES", "3", "Example Board", "1:234/5",
                                      "2", "(no caller)", "", "1"}));
}

// Whatever a caller puts in a name or a file name, the page shows those
// characters and no markup of them: no tag, no attribute, no reference but
// the five the page writes.
TEST(EncodeBulletinPageTest, NamesFromTheLogAreText) {
  const std::string hostile[] = {
      "<script>alert(1)</script>",
      "\" onload=\"x",
      "' onmouseover='x",
      "</td></tr></table><img src=x>",
      "&lt;&amp;&#60;",
      "\x01\x02\x1b[31m\x7f",
      "\xc9\xcd\xbb\xba\xc8\xbc \x80\x81\xe1",
      std::string("NUL\0byte", 8),
  };
  const std::set<std::string> allowed = {
      "!DOCTYPE", "html", "head", "meta",  "title",   "style", "body", "main",
      "pre",      "span", "p",    "table", "caption", "tr",    "th",   "td"};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    const RequestSummary requests = {1, {{name, 1}}, {{name, name, 1}}};
    PageSurroundings around = Around(requests);
    around.log = name;
    around.period = LogPeriod{name, name};
    const std::string page =
        EncodeBulletinPage(testing::SampleReportScreen(), kRunDate, around);
    EXPECT_EQ(CellTexts(page),
              (std::vector<std::string>{Unicode(name), "1", Unicode(name),
                                        Unicode(name), "1"}));
    for (const std::string& tag : TagsOf(page)) {
      EXPECT_TRUE(allowed.contains(tag)) << "tag " << tag;
    }
    // No attribute but the language, the character set, the viewport's
    // two and the classes.
    auto count = [&page](std::string_view text) {
      int n = 0;
      for (std::size_t i = page.find(text); i != std::string::npos;
           i = page.find(text, i + 1)) {
        ++n;
      }
      return n;
    };
    EXPECT_EQ(count("=\""), count(" class=\"") + 4);
    // Nor a quote that could end one, outside the screen's text.
    const std::string screen_text = Between(page, "<pre>", "</pre>");
    EXPECT_EQ(static_cast<std::size_t>(count("'")),
              std::count(screen_text.begin(), screen_text.end(), '\''));
    const std::string shown = Unicode(name);
    EXPECT_EQ(CaptionText(page), "Log " + shown + ", lines stamped " + shown +
                                     " to " + shown +
                                     "; report of 1993-07-06.");
  }
}

}  // namespace
}  // namespace trwk
