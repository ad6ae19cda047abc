#ifndef TARNOWICK_DOS_DOS_PATH_H_
#define TARNOWICK_DOS_DOS_PATH_H_

#include <string>
#include <string_view>
#include <vector>

namespace trwk {

// Whether `c` names a drive: a letter, in either case.
bool IsDriveLetter(char c);

// A DOS path text taken apart, before any host directory is looked at.
struct DosPathText {
  static constexpr int kCurrentDrive = -1;
  static constexpr int kNoDrive = -2;  // "X:" with X not a letter

  int drive = kCurrentDrive;  // 0 for A: to 25 for Z:
  bool from_root = false;     // begins with a separator after the drive
  // The names between separators, in order; repeated separators count as
  // one. "." and ".." are still in place.
  std::vector<std::string_view> names;
};

// "\" and "/" both separate; the drive letter is taken in either case. The
// path ends at its first NUL byte, as DOS reads it: a name with a NUL inside
// would otherwise reach the host cut short, as "." or ".." perhaps.
DosPathText SplitDosPath(std::string_view text);

// The place below a drive root where `names` lead from `base`: "." stays,
// ".." goes up one level but never above the root. `*kept`, when given,
// is the number of names of `base` that still stand unchanged afterwards
// (at most its value before). False when a ".." led above the root.
bool ApplyNames(const std::vector<std::string_view>& names,
                std::vector<std::string>* base, std::size_t* kept = nullptr);

// Splits a search text into its directory part (with the drive and the
// last separator) and the name pattern after it. The text ends at its first
// NUL byte, as for SplitDosPath.
void SplitSearchText(std::string_view text, std::string_view* directory,
                     std::string_view* pattern);

// A DOS path in full («C:\MAIL\TRWK.CFG» for «TRWK.CFG»), as from the
// current directory `current_directory` («C:\MAIL»): "X:NAME" goes from
// X:'s current directory, which is `current_directory` on its own drive and
// the root on the others. "." and ".." stay, and so does the rest of the
// text as it was named (each "/" as "\\", the drive letter in capitals).
std::string FullDosPath(std::string_view path,
                        std::string_view current_directory);

}  // namespace trwk

#endif  // TARNOWICK_DOS_DOS_PATH_H_
