# The fuzz configuration (clang): libraries carry coverage and the sanitizers without
# libFuzzer's main, which only the fuzz targets link.
option(PROJECT_FUZZ "Build only the libFuzzer targets and what they link (clang)" OFF)

if(PROJECT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PROJECT_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  # Line tables only, after the configuration's -g: crash traces keep their files and lines.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()
