# The tests of a Linux build for another processor (the arm64 build of
# cmake/aarch64-linux-gnu.cmake), run under its emulator (CTest's
# CMAKE_CROSSCOMPILING_EMULATOR, qemu-user). The unit tests of every folder,
# but those that look at pictures through libpng or start a browser; the
# pseudo-terminal tests, which read the screen through libvterm, stay with
# the native build. In their place the unattended runs of the program are
# compared with a native build's (TRWK_REFERENCE_PROGRAM).

find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB support_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cc)
add_library(trwk_test_support STATIC ${support_srcs})
target_include_directories(trwk_test_support PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(trwk_test_support PUBLIC trwk_app trwk_tty trwk_dosfs trwk_picture GTest::gtest)

# Tests the emulator cannot run: the clock test starts the test program
# again under faketime, whose library is the build machine's; qemu-user
# keeps the last real-time signal for itself, so SIGRTMAX never reaches
# the program.
set(TRWK_CROSS_SKIPPED_TESTS
    SystemClockTest.FaketimeSetsTheMoment
    Signals/DeadlySignalTest.GoesThroughTheHookThenEndsTheProcess/RTMAX)
list(JOIN TRWK_CROSS_SKIPPED_TESTS ":" skipped)

function(trwk_cross_tests name)
  file(GLOB candidates CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_test.cc)
  set(srcs)
  foreach(src ${candidates})
    file(STRINGS ${src} native_only REGEX "#include \"support/png_pixels\\.h\"")
    if(NOT native_only AND NOT src MATCHES "_browser_test\\.cc$")
      list(APPEND srcs ${src})
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE trwk_test_support GTest::gtest_main ${ARGN})
  target_compile_definitions(${name}_tests PRIVATE TRWK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # One test per program: each start of the emulator costs time.
  add_test(NAME ${name}_tests
           COMMAND ${name}_tests --gtest_brief=1 --gtest_filter=-${skipped}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name}_tests PROPERTIES LABELS cross)
endfunction()

trwk_cross_tests(base)
trwk_cross_tests(dos)
trwk_cross_tests(screen)
trwk_cross_tests(tty)
trwk_cross_tests(dosfs)
trwk_cross_tests(config)
trwk_cross_tests(loganalysis)
trwk_cross_tests(report)
trwk_cross_tests(picture)
trwk_cross_tests(app)

# The unattended runs of the program under the emulator against a native
# build's (TRWK_REFERENCE_PROGRAM): on the sample node and on generated logs.
set(TRWK_REFERENCE_PROGRAM "" CACHE FILEPATH
    "A native build's tarnowick, to compare this build's program's files with")
if(TRWK_REFERENCE_PROGRAM AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME cross_e2e_unattended
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/cross_e2e.sh
                   ${TRWK_REFERENCE_PROGRAM} ${CMAKE_CROSSCOMPILING_EMULATOR}
                   $<TARGET_FILE:tarnowick>)
  set_tests_properties(cross_e2e_unattended PROPERTIES LABELS cross TIMEOUT 600)
endif()
