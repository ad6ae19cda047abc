#ifndef TARNOWICK_DOS_RUN_FILE_MARKS_H_
#define TARNOWICK_DOS_RUN_FILE_MARKS_H_

#include <string>
#include <string_view>
#include <vector>

namespace trwk {

// The files a run has opened or made, each as its host told it apart at
// that moment: a file about to be replaced is checked against them, so
// that a name that has come to lead to another file of the run (a link to
// the log put in its place while the log was scanned) is refused.
//
// Identities are the host's texts: "file ..." for a file that exists (its
// device and inode, or volume and index), "new ..." for the name a file
// has or would have in its directory, without regard to case.
class RunFileMarks {
 public:
  // The run opened or made the file the DOS path `path` names.
  void Add(std::string_view path, std::string identity,
           std::string name_identity);

  // The DOS path of another file of the run that the file about to be
  // replaced at `path` is (`identity`, `name_identity`); empty when it is
  // none of them.
  std::string OtherFileOfTheRun(std::string_view path,
                                const std::string& identity,
                                const std::string& name_identity) const;

 private:
  struct Mark {
    std::string path;
    std::string identity;
    std::string name_identity;
  };
  std::vector<Mark> marks_;
};

}  // namespace trwk

#endif  // TARNOWICK_DOS_RUN_FILE_MARKS_H_
