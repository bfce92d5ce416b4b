# Warnings that find real faults; errors in CI (QL_WERROR).
add_library(ql_warnings INTERFACE)
target_compile_options(ql_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wformat=2 -Wimplicit-fallthrough -Wnull-dereference
  -Wmisleading-indentation -Wduplicated-cond -Wlogical-op
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
  -Wno-missing-field-initializers)
# GCC 12's optimiser reports std::string concatenations inside libstdc++ as
# overlapping copies (GCC bug 105329); the report is about the library, not us.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ql_warnings INTERFACE -Wno-restrict)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(ql_warnings INTERFACE -Wno-unknown-warning-option)
endif()
if(QL_WERROR)
  target_compile_options(ql_warnings INTERFACE -Werror)
endif()

# Test programs inline the libraries' templates, libstdc++ and GoogleTest into
# bodies with constant data, where GCC's optimiser reports paths that cannot
# run (a null stream buffer behind std::istreambuf_iterator, the vectorised
# loop of a list insert writing past a list of one element); the libraries
# keep these warnings. Link it after ql_warnings, so that it comes later.
add_library(ql_test_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(ql_test_warnings INTERFACE -Wno-null-dereference -Wno-array-bounds
    -Wno-stringop-overflow -Wno-stringop-overread -Wno-dangling-pointer)
endif()

if(QL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library, not only the harness: coverage of
# the code under test is what guides libFuzzer, and AddressSanitizer there is
# what finds its faults. The fuzz targets add the fuzzer runtime themselves.
if(QL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

# Signal and codec code must give the same results and threshold crossings on
# every machine: no contraction into fused multiply-add, never fast-math.
add_library(ql_fp_strict INTERFACE)
target_compile_options(ql_fp_strict INTERFACE -ffp-contract=off -fno-fast-math)
