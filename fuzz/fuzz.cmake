# libFuzzer targets over the runtime (clang only): the whole runtime is built with coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer in this build folder.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KOLVANE_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()
set(KOLVANE_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
foreach(lib kolvane_core kolvane_headless)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${KOLVANE_FUZZ_FLAGS}
    -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
endforeach()
# The examples link the same objects through the programmers' archive, which carries no link
# options of its own.
if(TARGET kolvane_library)
  target_link_options(kolvane_library INTERFACE -fsanitize=address,undefined)
endif()

add_library(kolvane_fuzz_support STATIC fuzz/window_boot.cpp)
target_link_libraries(kolvane_fuzz_support PUBLIC kolvane_core)
target_compile_options(kolvane_fuzz_support PRIVATE ${KOLVANE_FUZZ_FLAGS})
target_compile_definitions(kolvane_fuzz_support PRIVATE KOLVANE_FUZZ_BUNDLE="${KOLVANE_BUNDLE}")

foreach(name font convert print input keyhandler api)
  add_executable(${name}_fuzz fuzz/${name}_fuzz.cpp)
  target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer ${KOLVANE_FUZZ_FLAGS})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name}_fuzz PRIVATE kolvane_fuzz_support kolvane_headless)
  set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(${name}_fuzz kolvane_resources)
endforeach()
# The whole runtime interface; its harness is also built into the reliability tests.
target_sources(api_fuzz PRIVATE fuzz/api_harness.cpp)
