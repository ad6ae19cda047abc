# The tests of the Windows build, cross-built and run under wine (CTest's
# CMAKE_CROSSCOMPILING_EMULATOR): the portable tests of every folder the
# program's logic lives in, and the Windows adapter's own tests. Tests that
# work through the POSIX adapters (they include dosfs/, tty/ or the
# temporary trees of support/temp_tree.h) stay with the Linux build.

# GoogleTest from the sources Debian ships, built with the cross compiler.
set(TRWK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources to build for the target")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${TRWK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL)
# Its sources are not held to this project's warnings.
foreach(target gtest gtest_main)
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "")
endforeach()

add_library(trwk_test_support STATIC
            ${CMAKE_CURRENT_SOURCE_DIR}/support/memory_file_system.cc
            ${CMAKE_CURRENT_SOURCE_DIR}/support/scripted_terminal.cc
            ${CMAKE_CURRENT_SOURCE_DIR}/support/line_rules_model.cc)
target_include_directories(trwk_test_support PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(trwk_test_support PUBLIC trwk_app gtest)

# wine keeps its state (the "prefix") under the build directory, made on
# the first start; the quiet debug channel keeps test output readable. wine
# keeps Windows' Unicode names in the locale's character set, so a UTF-8
# locale lets it make every name the tests make.
set(TRWK_WINE_ENV
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all;LC_ALL=C.UTF-8")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # Makes the prefix once, before any test program starts wine.
  add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES
                       ENVIRONMENT "${TRWK_WINE_ENV}" FIXTURES_SETUP wine
                       TIMEOUT 300)
endif()

function(trwk_windows_tests name)
  file(GLOB candidates CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_test.cc)
  set(srcs)
  foreach(src ${candidates})
    file(STRINGS ${src} posix_includes
         REGEX "#include \"(dosfs/|tty/|support/temp_tree\\.h)")
    if(NOT posix_includes)
      list(APPEND srcs ${src})
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE trwk_test_support gtest_main ${ARGN})
  target_compile_definitions(${name}_tests PRIVATE TRWK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # One test per program: each start of wine costs a second or more.
  # Run where the compiler ran, which source paths in __FILE__ start from.
  add_test(NAME ${name}_tests COMMAND ${name}_tests --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name}_tests PROPERTIES
                       ENVIRONMENT "${TRWK_WINE_ENV}" FIXTURES_REQUIRED wine
                       LABELS windows)
endfunction()

trwk_windows_tests(base)
trwk_windows_tests(dos trwk_dos)
trwk_windows_tests(screen)
trwk_windows_tests(config)
trwk_windows_tests(loganalysis)
trwk_windows_tests(report)
trwk_windows_tests(app)
trwk_windows_tests(win trwk_win)

# The unattended run of tarnowick.exe on the sample node against the Linux
# program's (a build of it given as TRWK_REFERENCE_PROGRAM).
set(TRWK_REFERENCE_PROGRAM "" CACHE FILEPATH
    "The Linux build's tarnowick, to compare the Windows program's files with")
if(TRWK_REFERENCE_PROGRAM AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME windows_e2e_unattended
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/windows_e2e.sh
                   ${TRWK_REFERENCE_PROGRAM} $<TARGET_FILE:tarnowick>)
  set_tests_properties(windows_e2e_unattended PROPERTIES
                       ENVIRONMENT "${TRWK_WINE_ENV};WINE=${CMAKE_CROSSCOMPILING_EMULATOR}"
                       FIXTURES_REQUIRED wine LABELS windows)
endif()

# One interactive run of tarnowick.exe in a pseudo-terminal (a tmux pane).
find_program(TRWK_TMUX tmux)
if(TRWK_TMUX AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME windows_e2e_console
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/windows_pty_e2e.sh
                   $<TARGET_FILE:tarnowick>)
  set_tests_properties(windows_e2e_console PROPERTIES
                       ENVIRONMENT "${TRWK_WINE_ENV};WINE=${CMAKE_CROSSCOMPILING_EMULATOR}"
                       FIXTURES_REQUIRED wine LABELS windows TIMEOUT 300)
endif()
