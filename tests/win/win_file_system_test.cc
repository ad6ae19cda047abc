// The DOS file services over real Windows files in a temporary folder,
// mapped to drive C:.

#include "win/win_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/cross_host_cases.h"
#include "dos/dos_pattern.h"
#include "loganalysis/log_search.h"
#include "ports/file_system.h"
#include "win/win_text.h"

namespace trwk {
namespace {

// A fresh folder under the system's temporary folder, removed with what is
// in it when the object goes; drive C: is mapped to it.
class WinFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    root_ = std::wstring(temp) + L"trwk-test-" +
            std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64());
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    DriveSettings settings;
    settings[2].kind = DriveSetting::Kind::kFolder;
    settings[2].folder = root_;
    settings[16].kind = DriveSetting::Kind::kNone;  // Q:
    files_ = CreateWindowsFileSystem(WinDrives(settings, root_));
  }
  void TearDown() override { Remove(root_); }

  static void Remove(const std::wstring& path) {
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring child = path + L"\\" + name;
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(child);
        } else {
          DeleteFileW(child.c_str());
        }
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
  }

  std::wstring Host(const std::wstring& relative) const {
    return root_ + L"\\" + relative;
  }
  void Write(const std::wstring& relative, std::string_view bytes,
             DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
    const HANDLE h =
        CreateFileW(Host(relative).c_str(), GENERIC_WRITE, 0, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    SetFileAttributesW(Host(relative).c_str(), attributes);
  }
  void MakeDir(const std::wstring& relative) const {
    ASSERT_TRUE(CreateDirectoryW(Host(relative).c_str(), nullptr));
  }
  std::string Read(std::string_view dos_path) const {
    std::unique_ptr<DosFile> file;
    if (files_->OpenRead(dos_path, &file) != dos_error::kNone) return "<none>";
    std::string text;
    char buffer[256];
    std::size_t got = 0;
    while (file->Read(buffer, sizeof buffer, &got) == 0 && got > 0) {
      text.append(buffer, got);
    }
    file->Close();
    return text;
  }
  std::map<std::string, int> Find(std::string_view pattern,
                                  uint8_t mask) const {
    std::map<std::string, int> found;
    std::unique_ptr<DirSearch> search = files_->FindFirst(pattern, mask);
    DirEntry entry;
    while (search->Next(&entry)) {
      found[entry.name] = static_cast<uint8_t>(entry.attr);
    }
    return found;
  }

  std::wstring root_;
  std::unique_ptr<FileSystem> files_;
};

TEST_F(WinFileSystemTest, FindFirstGivesDosAttributesAndHonoursTheMask) {
  Write(L"DBRIDGE.LOG", "log", FILE_ATTRIBUTE_ARCHIVE);
  Write(L"OLD.LOG", "", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  Write(L"SECRET.LOG", "", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  Write(L"IO.SYS", "", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  MakeDir(L"DB");
  Write(L"DB\\INNER.LOG", "", FILE_ATTRIBUTE_ARCHIVE);

  using Found = std::map<std::string, int>;
  EXPECT_EQ(Find("C:\\*.*", 0), (Found{{"DBRIDGE.LOG", 32}, {"OLD.LOG", 33}}));
  EXPECT_EQ(Find("C:\\*.*",
                 dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory),
            (Found{{"DBRIDGE.LOG", 32},
                   {"OLD.LOG", 33},
                   {"SECRET.LOG", 34},
                   {"IO.SYS", 36},
                   {"DB", 16}}));
  EXPECT_EQ(Find("C:\\*.LOG", dos_attr::kHidden),
            (Found{{"DBRIDGE.LOG", 32}, {"OLD.LOG", 33}, {"SECRET.LOG", 34}}));
  // "." and ".." are left out below the root too.
  EXPECT_EQ(Find("\\DB\\*.*", dos_attr::kDirectory),
            (Found{{"INNER.LOG", 32}}));
  EXPECT_EQ(Find("DB/*.*", 0), (Found{{"INNER.LOG", 32}}));
  EXPECT_EQ(Find("C:\\NOWHERE\\*.*", 0xFF), Found{});
  EXPECT_EQ(Find("Q:\\*.*", 0xFF), Found{});
  EXPECT_EQ(Find("C:\\", 0xFF), Found{});  // no pattern
}

// Entries come in the byte-wise order of their names' UTF-8 (as on Linux),
// whatever order the file system keeps: capitals before "_" before small
// letters, ASCII before the rest, U+FFFD before a name beyond U+FFFF.
TEST_F(WinFileSystemTest, EntriesComeInByteOrder) {
  for (const wchar_t* name :
       {L"zeta", L"\U0001F600", L"\uFFFD", L"\u00E9t\u00E9", L"b", L"_u", L"Z9",
        L"MID", L"Alpha"}) {
    Write(name, "x", FILE_ATTRIBUTE_ARCHIVE);
  }
  MakeDir(L"DB");
  std::vector<std::string> names;
  std::unique_ptr<DirSearch> search =
      files_->FindFirst("C:\\*.*", dos_attr::kDirectory);
  DirEntry entry;
  while (search->Next(&entry)) names.push_back(entry.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Alpha", "DB", "MID", "Z9", "_u", "b",
                                      "zeta", Cp437FromWide(L"\u00E9t\u00E9"),
                                      Cp437FromWide(L"\uFFFD"),
                                      Cp437FromWide(L"\U0001F600")}));
}

// Only a folder that a TRWK_DRIVE_ variable maps and that is not there has
// words; the system's own letters are what they are.
TEST(WinDriveWordsTest, NameAMappedFolderThatIsNotThere) {
  wchar_t temp[MAX_PATH + 1] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring missing = std::wstring(temp) + L"trwk-no-such-folder";
  DriveSettings settings;
  settings[3].kind = DriveSetting::Kind::kFolder;  // D:
  settings[3].folder = missing;
  settings[4].kind = DriveSetting::Kind::kFolder;  // E:
  settings[4].folder = temp;
  std::unique_ptr<FileSystem> files =
      CreateWindowsFileSystem(WinDrives(settings, temp));
  EXPECT_EQ(files->DriveWords("D:\\TRWK.ANS"),
            "TRWK_DRIVE_D=" + Utf8FromWide(missing) + ": no such directory");
  EXPECT_EQ(files->DriveWords("E:\\TRWK.ANS"), "");
  EXPECT_EQ(files->DriveWords("C:\\TRWK.ANS"), "");
}

TEST_F(WinFileSystemTest, JunctionsAndLinksToFoldersAreSystemEntries) {
  EXPECT_EQ(DosAttributes(FILE_ATTRIBUTE_DIRECTORY), dos_attr::kDirectory);
  EXPECT_EQ(
      DosAttributes(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
      dos_attr::kDirectory | dos_attr::kSystem);
  EXPECT_EQ(DosAttributes(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED),
            dos_attr::kArchive | dos_attr::kReadOnly);
}

TEST_F(WinFileSystemTest, NamesOutsideAsciiGoThroughCodePage437) {
  Write(L"M\u00DCLL.TXT", "x", FILE_ATTRIBUTE_ARCHIVE);  // MÜLL
  EXPECT_EQ(Find("C:\\M*.TXT", 0),
            (std::map<std::string, int>{{"M\x9ALL.TXT", 32}}));
  EXPECT_EQ(Read("C:\\M\x9ALL.TXT"), "x");
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = DosUpper(c);
  return out;
}

// The names every host shows alike: each host name is a folder and a file
// in it, both listed in their DOS form and reached by it, in either case.
TEST_F(WinFileSystemTest, CrossHostNameCases) {
  const auto& cases = testing::NameCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::u16string utf16 = testing::Utf16(cases[i].host_utf8);
    const std::wstring host(utf16.begin(), utf16.end());
    MakeDir(host);
    Write(host + L"\\" + host, "case " + std::to_string(i));
  }
  const std::map<std::string, int> listed =
      Find("C:\\*.*", dos_attr::kDirectory);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string dos(cases[i].dos);
    EXPECT_EQ(listed.count(dos), 1u) << cases[i].host_utf8;
    EXPECT_EQ(Read("C:\\" + dos + "\\" + dos), "case " + std::to_string(i))
        << cases[i].host_utf8;
    EXPECT_EQ(Read("C:\\" + Upper(dos) + "\\" + Upper(dos)),
              "case " + std::to_string(i))
        << cases[i].host_utf8;
  }
}

std::wstring Wide(std::string_view utf8) {
  const std::u16string utf16 = testing::Utf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

// A file made by a DOS name outside ASCII lands under the Windows spelling
// of it, whole, and is named so in UTF-8.
TEST_F(WinFileSystemTest, NewFilesAreMadeByTheirHostSpelling) {
  MakeDir(L"BBS");
  for (const testing::NewFileCase& c : testing::NewFileCases()) {
    SCOPED_TRACE(c.host_utf8);
    const std::string path = "C:\\BBS\\" + std::string(c.dos);
    std::unique_ptr<DosFile> file;
    ASSERT_EQ(files_->Create(path, &file), dos_error::kNone);
    EXPECT_EQ(file->Write("bulletin"), dos_error::kNone);
    EXPECT_EQ(file->Close(), dos_error::kNone);
    const std::wstring host = Host(L"BBS\\" + Wide(c.host_utf8));
    EXPECT_NE(GetFileAttributesW(host.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(files_->HostPath(path), Utf8FromWide(host));
    EXPECT_EQ(Read(path), "bulletin");
  }
}

// Names whose DOS forms are the same (tests/dos/cross_host_cases.h), each
// case in a folder of its own mapped to C:.
class WinNamesakesTest : public WinFileSystemTest {
 protected:
  // C: over the case's folder, the current directory `current` below it.
  std::unique_ptr<FileSystem> FilesIn(const std::wstring& folder,
                                      const std::wstring& current = L"") {
    DriveSettings settings;
    settings[2].kind = DriveSetting::Kind::kFolder;
    settings[2].folder = Host(folder);
    return CreateWindowsFileSystem(WinDrives(
        settings, current.empty() ? Host(folder) : Host(folder + current)));
  }
  static std::string ReadFrom(FileSystem& files, std::string_view dos_path,
                              int* error) {
    std::unique_ptr<DosFile> file;
    *error = files.OpenRead(dos_path, &file);
    if (*error != dos_error::kNone) return "";
    std::string text(64, '\0');
    std::size_t got = 0;
    file->Read(text.data(), text.size(), &got);
    file->Close();
    text.resize(got);
    return text;
  }
};

// The log lies only below the larger namesake, which a guess by the
// smallest name would never reach: the walk enters each by the entry it
// listed, and the log is read from where it was found.
TEST_F(WinNamesakesTest, WalkEntersEachNamesakeAndReadsTheLogItFound) {
  for (const testing::NamesakeCase& c : testing::NamesakeCases()) {
    SCOPED_TRACE(c.label);
    const std::wstring folder = Wide(c.label) + L"-walk";
    const std::wstring smaller = folder + L"\\" + Wide(c.smaller_utf8);
    const std::wstring larger = folder + L"\\" + Wide(c.larger_utf8);
    MakeDir(folder);
    MakeDir(smaller);
    MakeDir(smaller + L"\\DB");
    MakeDir(larger);
    MakeDir(larger + L"\\DB");
    Write(larger + L"\\DB\\DBRIDGE.LOG", "the larger one's");
    auto files = FilesIn(folder);
    const FoundLog log = SearchDirectory(*files, {"C:\\", "DBRIDGE"});
    ASSERT_TRUE(log.found());
    EXPECT_EQ(log.path, "C:\\" + std::string(c.dos) + "\\DB\\DBRIDGE.LOG");
    int error = -1;
    EXPECT_EQ(ReadFrom(*files, log.path, &error), "the larger one's");
    EXPECT_EQ(error, dos_error::kNone);
  }
}

// A folder spelt ■■■■ beside бибс: the walk meets the log in each, and
// reads the last from where it found it.
TEST_F(WinNamesakesTest, WalkEntersAFolderSpeltWithTheBoxAndItsNamesake) {
  const testing::NamesakeCase& c = testing::BoxNamesakes();
  const std::wstring folder = Wide(c.label) + L"-box";
  const std::wstring smaller = folder + L"\\" + Wide(c.smaller_utf8);
  const std::wstring larger = folder + L"\\" + Wide(c.larger_utf8);
  MakeDir(folder);
  MakeDir(smaller);
  MakeDir(larger);
  Write(smaller + L"\\DBRIDGE.LOG", "the smaller one's");
  Write(larger + L"\\DBRIDGE.LOG", "the larger one's");
  auto files = FilesIn(folder);
  const FoundLog log = SearchDirectory(*files, {"C:\\", "DBRIDGE"});
  EXPECT_EQ(log.met.size(), 2u);
  int error = -1;
  EXPECT_EQ(ReadFrom(*files, log.path, &error), "the larger one's");
  EXPECT_EQ(error, dos_error::kNone);
}

// A DOS path through the namesakes, as a stored bulletin path gives it,
// is path not found, with words that say why; never one of them.
TEST_F(WinNamesakesTest, PathThroughNamesakesLeadsToNone) {
  for (const testing::NamesakeCase& c : testing::NamesakeCases()) {
    SCOPED_TRACE(c.label);
    const std::wstring folder = Wide(c.label) + L"-path";
    const std::wstring smaller = folder + L"\\" + Wide(c.smaller_utf8);
    const std::wstring larger = folder + L"\\" + Wide(c.larger_utf8);
    MakeDir(folder);
    MakeDir(smaller);
    MakeDir(larger);
    Write(smaller + L"\\TRWK.ANS", "old");
    auto files = FilesIn(folder);
    const std::string dos(c.dos);
    const std::string path = "C:\\" + dos + "\\TRWK.ANS";
    std::unique_ptr<DosFile> file;
    EXPECT_EQ(files->Create(path, &file), dos_error::kPathNotFound);
    EXPECT_EQ(files->HostErrorWords(dos_error::kPathNotFound),
              "path not found: " + dos + " stands for more than one name");
    int error = -1;
    ReadFrom(*files, path, &error);
    EXPECT_EQ(error, dos_error::kPathNotFound);
    std::unique_ptr<DirSearch> search =
        files->FindFirst("C:\\" + dos + "\\*.*", 0xFF);
    DirEntry entry;
    EXPECT_FALSE(search->Next(&entry)) << entry.name;
    int smaller_error = -1;
    EXPECT_EQ(ReadFrom(*FilesIn(smaller), "C:\\TRWK.ANS", &smaller_error),
              "old");
    EXPECT_EQ(GetFileAttributesW(Host(larger + L"\\TRWK.ANS").c_str()),
              INVALID_FILE_ATTRIBUTES);
  }
}

// Started in the larger namesake: files of the current directory are its
// own, by Windows' names, though its DOS form stands for both.
TEST_F(WinNamesakesTest, WorkingDirectoryIsTheHostsOwn) {
  for (const testing::NamesakeCase& c : testing::NamesakeCases()) {
    SCOPED_TRACE(c.label);
    const std::wstring folder = Wide(c.label) + L"-cwd";
    const std::wstring smaller = L"\\" + Wide(c.smaller_utf8);
    const std::wstring larger = L"\\" + Wide(c.larger_utf8);
    MakeDir(folder);
    MakeDir(folder + smaller);
    MakeDir(folder + larger);
    Write(folder + smaller + L"\\TRWK.CFG", "smaller");
    Write(folder + larger + L"\\TRWK.CFG", "larger");
    auto files = FilesIn(folder, larger);
    EXPECT_EQ(files->CurrentDirectory(), "C:\\" + std::string(c.dos));
    int error = -1;
    EXPECT_EQ(ReadFrom(*files, "TRWK.CFG", &error), "larger");
    std::unique_ptr<DosFile> file;
    ASSERT_EQ(files->Create("DBFreq.log", &file), dos_error::kNone);
    ASSERT_EQ(file->Write("x"), dos_error::kNone);
    ASSERT_EQ(file->Close(), dos_error::kNone);
    EXPECT_NE(
        GetFileAttributesW(Host(folder + larger + L"\\DBFreq.log").c_str()),
        INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(
        GetFileAttributesW(Host(folder + smaller + L"\\DBFreq.log").c_str()),
        INVALID_FILE_ATTRIBUTES);
  }
}

// Two paths name one file when Windows says so (the volume and the file's
// index), whatever their spelling; a file not made yet by its folder and
// its name without regard to case.
TEST_F(WinFileSystemTest, SameFileAsTheHostTellsFilesApart) {
  const auto& cases = testing::SameFileCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const testing::SameFileCase& c = cases[i];
    SCOPED_TRACE(c.label);
    const std::wstring folder = L"same" + std::to_wstring(i);
    MakeDir(folder);
    for (std::string_view made : c.files) {
      std::wstring path = folder;
      std::size_t at = 0;
      for (std::size_t slash = made.find('/'); slash != std::string_view::npos;
           at = slash + 1, slash = made.find('/', at)) {
        path += L"\\" + Wide(made.substr(at, slash - at));
        CreateDirectoryW(Host(path).c_str(), nullptr);
      }
      Write(path + L"\\" + Wide(made.substr(at)), "x");
    }
    DriveSettings settings;
    settings[2].kind = DriveSetting::Kind::kFolder;
    settings[2].folder = Host(folder);
    auto files =
        CreateWindowsFileSystem(WinDrives(settings, Host(folder + L"\\MAIL")));
    const std::string first = files->FileIdentity(c.first);
    const std::string second = files->FileIdentity(c.second);
    ASSERT_NE(first, "");
    ASSERT_NE(second, "");
    EXPECT_EQ(first == second, c.same) << first << " / " << second;
  }
}

TEST_F(WinFileSystemTest, OpenErrorsAreDosErrors) {
  Write(L"RO.CFG", "old", FILE_ATTRIBUTE_READONLY);
  MakeDir(L"DIR");
  std::unique_ptr<DosFile> file;
  EXPECT_EQ(files_->OpenRead("C:\\MISSING.LOG", &file),
            dos_error::kFileNotFound);
  EXPECT_EQ(files_->OpenRead("C:\\NO\\MISSING.LOG", &file),
            dos_error::kPathNotFound);
  EXPECT_EQ(files_->OpenRead("Q:\\X.LOG", &file), dos_error::kPathNotFound);
  EXPECT_EQ(files_->OpenRead("C:\\DIR", &file), dos_error::kAccessDenied);
  EXPECT_EQ(files_->OpenReadWrite("C:\\RO.CFG", &file),
            dos_error::kAccessDenied);
  EXPECT_EQ(files_->Create("C:\\RO.CFG", &file), dos_error::kAccessDenied);
  EXPECT_EQ(files_->Create("C:\\NO\\NEW.CFG", &file), dos_error::kPathNotFound);
  EXPECT_EQ(Read("C:\\RO.CFG"), "old");
}

TEST_F(WinFileSystemTest, CreateReplacesTheFileOnlyWhenClosedWhole) {
  Write(L"TRWK.CFG", "old", FILE_ATTRIBUTE_ARCHIVE);
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files_->Create("C:\\TRWK.CFG", &file), dos_error::kNone);
  EXPECT_EQ(file->Write("new "), dos_error::kNone);
  EXPECT_EQ(Read("C:\\TRWK.CFG"), "old");  // not yet
  EXPECT_EQ(file->Write("contents"), dos_error::kNone);
  EXPECT_EQ(file->Close(), dos_error::kNone);
  EXPECT_EQ(Read("C:\\TRWK.CFG"), "new contents");
  EXPECT_EQ(file->Close(), dos_error::kInvalidHandle);
  EXPECT_EQ(file->Write("x"), dos_error::kInvalidHandle);
  // Neither the temporary file nor a hidden mark is left behind.
  EXPECT_EQ(Find("C:\\*.*", 0xFF),
            (std::map<std::string, int>{{"TRWK.CFG", 32}}));

  // A new file, and a file dropped without a close, which replaces nothing.
  ASSERT_EQ(files_->Create("NEW.LOG", &file), dos_error::kNone);
  EXPECT_EQ(file->Write("fresh"), dos_error::kNone);
  EXPECT_EQ(file->Close(), dos_error::kNone);
  EXPECT_EQ(Read("NEW.LOG"), "fresh");
  ASSERT_EQ(files_->Create("C:\\TRWK.CFG", &file), dos_error::kNone);
  EXPECT_EQ(file->Write("half"), dos_error::kNone);
  file.reset();
  EXPECT_EQ(Read("C:\\TRWK.CFG"), "new contents");
  EXPECT_EQ(Find("C:\\*.*", 0xFF).size(), 2u);
}

TEST_F(WinFileSystemTest, ReadAppendAndRecords) {
  Write(L"DBFREQ.LOG", "one\r\n");
  std::unique_ptr<DosFile> file;
  ASSERT_EQ(files_->OpenAppend("C:\\DBFREQ.LOG", &file), dos_error::kNone);
  char byte;
  std::size_t got = 0;
  EXPECT_EQ(file->Read(&byte, 1, &got), dos_error::kAccessDenied);
  EXPECT_EQ(file->Write("two\r\n"), dos_error::kNone);
  EXPECT_EQ(file->Close(), dos_error::kNone);
  EXPECT_EQ(Read("C:\\DBFREQ.LOG"), "one\r\ntwo\r\n");

  ASSERT_EQ(files_->OpenRead("C:\\DBFREQ.LOG", &file), dos_error::kNone);
  EXPECT_EQ(file->Write("x"), dos_error::kAccessDenied);
  char record[6];
  EXPECT_EQ(file->ReadRecord(record, 6), dos_error::kNone);
  EXPECT_EQ(std::string(record, 6), "one\r\nt");
  EXPECT_EQ(file->ReadRecord(record, 6), dos_error::kReadError);
  file->Close();
}

TEST_F(WinFileSystemTest, CurrentDirectoryAndHostPaths) {
  EXPECT_EQ(files_->CurrentDirectory(), "C:\\");
  EXPECT_EQ(files_->HostPath("\\BBS\\..\\DB\\X.LOG"),
            Utf8FromWide(root_ + L"\\DB\\X.LOG"));
  EXPECT_EQ(files_->HostPath("D:\\X.LOG"), "D:\\X.LOG");  // native
  EXPECT_EQ(files_->HostPath("Q:\\X.LOG"), "");           // no such drive
}

}  // namespace
}  // namespace trwk
