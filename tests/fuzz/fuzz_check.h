#ifndef TARNOWICK_TESTS_FUZZ_FUZZ_CHECK_H_
#define TARNOWICK_TESTS_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

// A property that must hold for every input: when it does not, says which
// and where, and aborts, which the fuzzer reports as a crash with the input
// kept.
#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                                \
      std::abort();                                                            \
    }                                                                          \
  } while (false)

#endif  // TARNOWICK_TESTS_FUZZ_FUZZ_CHECK_H_
