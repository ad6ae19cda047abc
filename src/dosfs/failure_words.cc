/*
 * Keeps a single failure's words for the whole process: each note overwrites the one before, and
 * asking with another error number gives an empty string.
 */
#include "dosfs/failure_words.h"

#include <utility>

namespace trwk {

namespace {

struct Noted {
  int dos_error = 0;
  std::string words;
};

Noted& Last() {
  static Noted noted;
  return noted;
}

}  // namespace

void NoteFailureWords(int dos_error, std::string words) {
  Last() = {dos_error, std::move(words)};
}

std::string FailureWords(int dos_error) {
  const Noted& noted = Last();
  return noted.dos_error == dos_error ? noted.words : std::string();
}

}  // namespace trwk
