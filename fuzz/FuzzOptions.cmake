# GLIMBO_FUZZ=ON: checks that the compiler has libFuzzer and, when it does, compiles the whole tree
# with -fsanitize=fuzzer-no-link (plus ASan and UBSan), so the fuzzers see the coverage of the
# parsers they drive and not only of their own file. Sets GLIMBO_LIBFUZZER for fuzz/CMakeLists.txt.
# Without the option nothing changes: the default build needs neither clang nor libFuzzer.
set(GLIMBO_LIBFUZZER OFF)
if(GLIMBO_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer")
  check_cxx_source_compiles(
    "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
    GLIMBO_HAS_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(GLIMBO_HAS_LIBFUZZER)
    set(GLIMBO_LIBFUZZER ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined ${GLIMBO_CLANG_SANITIZER_IGNORELIST})
    add_link_options(-fsanitize=address,undefined)
  else()
    message(WARNING "GLIMBO_FUZZ: ${CMAKE_CXX_COMPILER_ID} has no libFuzzer (clang with libclang-rt-dev has); "
                    "only the replay tests are built")
  endif()
endif()
