// DOS paths onto Windows paths: native drive letters, letters mapped to
// folders, the current directory, "." and "..".

#include "win/win_drives.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "dos/cross_host_cases.h"

namespace trwk {
namespace {

DriveSettings Settings(std::map<char, std::wstring> folders) {
  DriveSettings settings;
  for (const auto& [letter, folder] : folders) {
    DriveSetting& s = settings[letter - 'A'];
    s.kind = folder.empty() ? DriveSetting::Kind::kNone
                            : DriveSetting::Kind::kFolder;
    s.folder = folder;
  }
  return settings;
}

std::optional<std::wstring> Host(const WinDrives& drives,
                                 std::string_view dos) {
  std::wstring host;
  if (!drives.HostPath(dos, &host)) return std::nullopt;
  return host;
}

TEST(WinDrivesTest, NativeLettersAreTheSystemsOwn) {
  const WinDrives drives(Settings({}), L"C:\\Mail\\DB");
  EXPECT_EQ(drives.CurrentDirectoryText(), "C:\\Mail\\DB");
  struct Case {
    const char* dos;
    const wchar_t* host;
  };
  for (const Case& c : {
           Case{"DBRIDGE.LOG", L"C:\\Mail\\DB\\DBRIDGE.LOG"},
           Case{"..\\BBS\\TRWK.CFG", L"C:\\Mail\\BBS\\TRWK.CFG"},
           Case{"\\MAIL/DB/./X.LOG", L"C:\\MAIL\\DB\\X.LOG"},
           Case{"C:X.LOG", L"C:\\Mail\\DB\\X.LOG"},
           Case{"D:X.LOG", L"D:\\X.LOG"},  // another drive starts at its root
           Case{"d:\\a\\..\\..\\..\\b", L"D:\\b"},  // never above the root
           Case{"E:", L"E:\\"},
           Case{"\\", L"C:\\"},
       }) {
    EXPECT_EQ(Host(drives, c.dos), std::wstring(c.host)) << c.dos;
  }
}

TEST(WinDrivesTest, MappedLettersLeadIntoTheirFolders) {
  const WinDrives drives(Settings({{'C', L"Z:\\srv\\fido"},
                                   {'D', L"Z:\\srv\\fido\\BBS\\"},
                                   {'Q', L""}}),
                         L"Z:\\srv\\fido\\BBS\\Work");
  // The longest folder that holds the current directory gives the drive.
  EXPECT_EQ(drives.CurrentDirectoryText(), "D:\\Work");
  EXPECT_EQ(Host(drives, "TRWK.CFG"),
            std::wstring(L"Z:\\srv\\fido\\BBS\\Work\\TRWK.CFG"));
  EXPECT_EQ(Host(drives, "C:TRWK.CFG"),
            std::wstring(L"Z:\\srv\\fido\\BBS\\Work\\TRWK.CFG"));
  EXPECT_EQ(Host(drives, "C:\\DB\\DBRIDGE.LOG"),
            std::wstring(L"Z:\\srv\\fido\\DB\\DBRIDGE.LOG"));
  EXPECT_EQ(Host(drives, "D:\\..\\..\\X"),
            std::wstring(L"Z:\\srv\\fido\\BBS\\X"));
  EXPECT_EQ(Host(drives, "D:\\"), std::wstring(L"Z:\\srv\\fido\\BBS\\"));
  EXPECT_EQ(Host(drives, "Q:\\X"), std::nullopt);  // set empty: no drive
  EXPECT_EQ(Host(drives, "Z:\\srv"), std::wstring(L"Z:\\srv"));
}

TEST(WinDrivesTest, CurrentDirectoryOutsideEveryFolder) {
  const WinDrives drives(Settings({{'C', L"D:\\Node"}}), L"D:\\Other");
  EXPECT_EQ(drives.CurrentDirectoryText(), "D:\\Other");
  EXPECT_EQ(Host(drives, "C:DB"), std::wstring(L"D:\\Node\\DB"));
  EXPECT_EQ(Host(drives, "X.LOG"), std::wstring(L"D:\\Other\\X.LOG"));

  // The folder's name matches without regard to case, whole names only.
  const WinDrives upper(Settings({{'C', L"d:\\node"}}), L"D:\\NODE\\DB");
  EXPECT_EQ(upper.CurrentDirectoryText(), "C:\\DB");
  const WinDrives longer(Settings({{'C', L"D:\\Node"}}), L"D:\\Nodes");
  EXPECT_EQ(longer.CurrentDirectoryText(), "D:\\Nodes");

  // A network current directory is on no drive.
  const WinDrives network(Settings({}), L"\\\\server\\share\\dir");
  EXPECT_EQ(network.CurrentDirectoryText(), "");
  EXPECT_EQ(Host(network, "X.LOG"), std::nullopt);
  EXPECT_EQ(Host(network, "C:\\X.LOG"), std::wstring(L"C:\\X.LOG"));
}

TEST(WinDrivesTest, NamesGoBetweenCodePage437AndUtf16) {
  const WinDrives drives(Settings({}), L"C:\\M\u00FCll");  // Müll
  EXPECT_EQ(drives.CurrentDirectoryText(), "C:\\M\x81ll");
  EXPECT_EQ(Host(drives, "\x82t\x82.LOG"),
            std::wstring(L"C:\\M\u00FCll\\\u00E9t\u00E9.LOG"));
}

TEST(WinDrivesTest, VariablesSetTheLetters) {
  std::map<std::wstring, std::wstring> env = {
      {L"TRWK_DRIVE_C", L"node"},
      {L"TRWK_DRIVE_D", L"\\srv\\bbs"},
      {L"TRWK_DRIVE_E", L"F:\\x"},
      {L"TRWK_DRIVE_G", L""},
  };
  const DriveSettings settings = DriveSettingsFromVariables(
      [&](const wchar_t* name) -> std::optional<std::wstring> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
      },
      L"Z:\\home\\sysop");
  EXPECT_EQ(settings[2].kind, DriveSetting::Kind::kFolder);
  EXPECT_EQ(settings[2].folder, L"Z:\\home\\sysop\\node");
  EXPECT_EQ(settings[3].folder, L"Z:\\srv\\bbs");
  EXPECT_EQ(settings[4].folder, L"F:\\x");
  EXPECT_EQ(settings[5].kind, DriveSetting::Kind::kNative);
  EXPECT_EQ(settings[6].kind, DriveSetting::Kind::kNone);
}

// The DOS path texts every host takes apart alike, onto native drives.
TEST(WinDrivesTest, CrossHostPathCases) {
  const WinDrives drives(Settings({}), L"C:\\MAIL");
  for (const testing::PathCase& c : testing::PathCases()) {
    const std::string shown = ::testing::PrintToString(c.text);
    if (c.place.empty()) {
      EXPECT_EQ(Host(drives, c.text), std::nullopt) << shown;
    } else {
      EXPECT_EQ(Host(drives, c.text),
                std::wstring(c.place.begin(), c.place.end()))
          << shown;
    }
  }
}

// A Windows path from the command line is named on the mapped folder that
// holds it (the longest), else on its own native drive; a network path
// outside every folder is on no drive.
TEST(WinDrivesTest, HostPathsAreNamedOnTheDriveThatHoldsThem) {
  const WinDrives drives(
      Settings({{'D', L"C:\\BBS"}, {'E', L"C:\\BBS\\WWW"}, {'F', L""}}),
      L"C:\\BBS\\DOORS");
  struct Case {
    const wchar_t* host;
    const char* dos;
  };
  for (const Case& c : {
           Case{L"calls.png", "D:\\DOORS\\calls.png"},
           Case{L"..\\WWW\\calls.png", "E:\\calls.png"},
           Case{L"c:/bbs/www/x/calls.png", "E:\\x\\calls.png"},
           Case{L"\\Temp\\calls.png", "C:\\Temp\\calls.png"},
           Case{L"G:\\calls.png", "G:\\calls.png"},
           Case{L"\\\\server\\share\\calls.png", ""},
       }) {
    EXPECT_EQ(drives.DosPathOf(c.host), c.dos);
  }
}

}  // namespace
}  // namespace trwk
