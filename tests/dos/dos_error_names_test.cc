/*
 * Checks that known DOS error numbers become fixed English phrases, while a number without one,
 * here 99, falls back to "DOS error 99".
 */
#include "dos/dos_error_names.h"

#include <gtest/gtest.h>

namespace trwk {
namespace {

TEST(DosErrorNamesTest, DosErrorsInWords) {
  EXPECT_EQ(DosErrorWords(2), "file not found");
  EXPECT_EQ(DosErrorWords(5), "access denied");
  EXPECT_EQ(DosErrorWords(101), "disk full");
  EXPECT_EQ(DosErrorWords(150), "disk write-protected");
  EXPECT_EQ(DosErrorWords(152), "drive not ready");
  EXPECT_EQ(DosErrorWords(99), "DOS error 99");
}

}  // namespace
}  // namespace trwk
