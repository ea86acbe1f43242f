# Included by the top CMakeLists.txt when VX_FUZZ is on, before any library
# is defined: every library of the tree is compiled with libFuzzer's
# coverage instrumentation and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so the fuzzers are guided through the
# program's own code and any memory error or undefined behaviour in it is a
# crash. Only the fuzz targets link libFuzzer's main; the other programs
# link the sanitizer runtimes alone.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VX_FUZZ needs clang: configure a separate build folder with "
                      "-DCMAKE_CXX_COMPILER=clang++ (see fuzz/README.md)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined -g)
add_link_options(-fsanitize=address,undefined)
# The standard library's own checks too: an index past a vector's size is
# caught even where the allocation behind it is larger.
add_compile_definitions(_GLIBCXX_ASSERTIONS)
