// The title screen as a person sees it on a real terminal.

#include <gtest/gtest.h>

#include <string>

#include "e2e/program_setup.h"
#include "e2e/pty_session.h"

namespace trwk::e2e {
namespace {

constexpr std::string_view kTitle = "----- Tarnowick v2.01b -----";

struct Expected {
  char32_t glyph;
  int attr;
};

// The title screen but its notice row: a brown-on-black box of double
// horizontal and single vertical lines over rows 1 to 3, the title centred
// in cyan on blue inside it, white on blue everywhere else.
Expected TitleCell(int column, int row) {
  constexpr int kBoxAttr = 0x06;
  constexpr int kBlue = 0x1F;
  if (row == 1 || row == 3) {
    if (column == 1) return {row == 1 ? U'\u2552' : U'\u2558', kBoxAttr};
    if (column == 80) return {row == 1 ? U'\u2555' : U'\u255B', kBoxAttr};
    return {U'\u2550', kBoxAttr};
  }
  if (row == 2) {
    if (column == 1 || column == 80) return {U'\u2502', kBoxAttr};
    const int start = 40 - static_cast<int>(kTitle.size()) / 2;  // 26
    const int index = column - start;
    if (index >= 0 && index < static_cast<int>(kTitle.size())) {
      return {static_cast<char32_t>(kTitle[static_cast<std::size_t>(index)]),
              0x13};
    }
  }
  return {U' ', kBlue};
}

TEST(ProgramTitleTest, TitleScreenCellsAndColours) {
  TempDir node;
  PtySession session(ProgramOnNode(node));
  ASSERT_TRUE(session.WaitForTextAt(26, 2, kTitle)) << session.Describe();

  for (int row = 1; row <= 25; ++row) {
    if (row == 4) continue;
    for (int column = 1; column <= 80; ++column) {
      const Expected want = TitleCell(column, row);
      const VtCell got = session.screen().At(column, row);
      EXPECT_EQ(got.ch, want.glyph) << "(" << column << "," << row << ")";
      EXPECT_EQ(got.DosAttr(), want.attr) << "(" << column << "," << row << ")";
    }
  }

  // Row 4: the notice, centred, yellow on blue.
  int first = 0;
  int last = 0;
  for (int column = 1; column <= 80; ++column) {
    if (session.screen().At(column, 4).ch != U' ') {
      if (first == 0) first = column;
      last = column;
    }
  }
  ASSERT_GT(first, 0) << "no notice on row 4\n" << session.Describe();
  EXPECT_EQ(first, 40 - (last - first + 1) / 2);
  for (int column = 1; column <= 80; ++column) {
    const bool in_notice = column >= first && column <= last;
    EXPECT_EQ(session.screen().At(column, 4).DosAttr(), in_notice ? 0x1E : 0x1F)
        << "(" << column << ",4)";
  }
}

}  // namespace
}  // namespace trwk::e2e
