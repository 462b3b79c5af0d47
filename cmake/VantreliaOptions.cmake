# Compiler settings shared by every target of the project.

# Floating-point results must not depend on whether the compiler fuses
# multiply-adds: geometry compares doubles against fixed tolerances.
add_compile_options(-ffp-contract=off)

# The sanitizer build carries the address and undefined-behaviour sanitizers.
# Fuzzing needs the same sanitizers and clang: with VANTRELIA_FUZZ the
# libraries also carry libFuzzer's coverage counters (the test folders take
# them off again, see tests/CMakeLists.txt), so one build serves the tests
# and the fuzz targets.
if(VANTRELIA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (CC=clang CXX=clang++).")
endif()
if(VANTRELIA_SANITIZE OR VANTRELIA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VANTRELIA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Large test programs link much faster with lld where it is installed.
include(CheckLinkerFlag)
find_program(VANTRELIA_LLD ld.lld)
if(VANTRELIA_LLD)
  check_linker_flag(CXX -fuse-ld=lld VANTRELIA_HAS_LLD)
  if(VANTRELIA_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Warnings for the project's own targets (not for third-party code).
function(vantrelia_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wno-unused-parameter)
endfunction()

if(VANTRELIA_BUILD_TESTS OR VANTRELIA_FUZZ)
  include(TestFonts)
endif()

# Every test runs offscreen, with settings and data folders of its own in the
# build tree and fontconfig on the private test fonts. Test discovery hands a
# property on as separate arguments, so a list of variables in ENVIRONMENT
# would set only the first one: the variables are set by running every test
# through `cmake -E env`.
set(VANTRELIA_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen"
  "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config"
  "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data"
  "HOME=${CMAKE_BINARY_DIR}/test-home"
  "FONTCONFIG_FILE=${VANTRELIA_TEST_FONTCONFIG}"
  # No printers unless a test starts its own.
  "VANTRELIA_PRINTERS=${CMAKE_BINARY_DIR}/test-home/no-printers.conf"
  "CUPS_SERVER=${CMAKE_BINARY_DIR}/test-home/no-cups.sock"
  "PRINTER="
  "LPDEST=")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/config ${CMAKE_BINARY_DIR}/test-home/data)
