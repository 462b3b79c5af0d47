# Compiler settings shared by every target of the project.

# Floating-point results must not depend on whether the compiler fuses
# multiply-adds: geometry compares doubles against fixed tolerances.
add_compile_options(-ffp-contract=off)

# Fuzzing builds instrument everything for libFuzzer (clang only) and always
# carry the address and undefined-behaviour sanitizers.
if(VANTRELIA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VANTRELIA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the project's own targets (not for third-party code).
function(vantrelia_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wno-unused-parameter)
endfunction()

# Registers a GoogleTest suite built from the given sources. Tests see no
# printers (an empty printer description and a CUPS server that does not
# exist) unless they start their own.
#   vantrelia_test(NAME name SOURCES ... LIBS ...)
function(vantrelia_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  vantrelia_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    VANTRELIA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data;HOME=${CMAKE_BINARY_DIR}/test-home;VANTRELIA_PRINTERS=${CMAKE_BINARY_DIR}/test-home/no-printers.conf;CUPS_SERVER=${CMAKE_BINARY_DIR}/test-home/no-cups.sock;PRINTER=;LPDEST=")
endfunction()
