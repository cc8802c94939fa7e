# Build-wide options: compiler launcher, sanitizer configuration and per-target warnings.

option(PROJECT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  message(STATUS "ccache: ${CCACHE_PROGRAM}")
endif()

if(PROJECT_SANITIZE)
  # -Og, not -O0: GCC 12 with address+undefined at -O0 miscompiles calls through
  # member-function pointers formed inside derived classes; -Og compiles the test files in
  # less than half the time of -O1 and runs the whole suite clean.
  set(PROJECT_SANITIZER_FLAGS
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  string(JOIN " " _san ${PROJECT_SANITIZER_FLAGS})
  message(STATUS "Sanitizer flags: ${_san}")
  # Line tables only (-g1, after the configuration's -g): the traces keep their files and
  # lines and a test file compiles in about 85 % of the time; debug with the normal build,
  # which keeps full debug information.
  add_compile_options(${PROJECT_SANITIZER_FLAGS} -Og -g1)
  add_link_options(-fsanitize=address,undefined)
  # Every executable made after this point carries the runtime's default options; options
  # given in ASAN_OPTIONS still apply on top of them.
  add_library(sanitizer_defaults OBJECT "${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp")
  link_libraries(sanitizer_defaults)
endif()

# lld links the large sanitized test executables in a third of the CPU time of the default linker.
find_program(PROJECT_LLD ld.lld)
if(PROJECT_LLD)
  add_link_options(-fuse-ld=lld)
  message(STATUS "Linker: ${PROJECT_LLD}")
endif()

# Unity builds: the test executables and the page libraries compile their files in batches, so
# the engine, protobuf and gtest headers every file includes are parsed once per batch, not once
# per file (more than half of a sanitized test file's compile time). Names in anonymous
# namespaces and file statics then share a translation unit with the batch: give them names of
# their own. OFF builds every file alone (faster single-file rebuilds while editing).
option(PROJECT_UNITY_BUILD "Compile the test executables and page libraries in unity batches" ON)

# project_unity_build(): the targets made after this call in the calling folder and its
# subfolders compile in unity batches of <batch size> files.
# The fuzz configuration (clang) builds few of these files and keeps them file by file.
macro(project_unity_build)
  if(PROJECT_UNITY_BUILD AND NOT PROJECT_FUZZ)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    # A type of a file's anonymous namespace used by a class outside it (a gtest fixture and
    # its TEST_F classes) is fine in a .cpp; GCC warns only because the batch includes the file.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endmacro()

# A library no object of the program calls is not recorded as needed: a tool that uses the
# engine's containers and log does not load the GL libraries.
add_link_options(LINKER:--as-needed)

# Warnings are errors in our own targets; third-party and generated code is exempt.
function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# project_add_folders(<folder>...): adds each named folder of the current source folder, in
# order. A misspelt name fails in add_subdirectory; a folder that has a CMakeLists.txt but is
# not named (nor lies inside a named one) fails here, so no folder is skipped silently.
function(project_add_folders)
  foreach(folder ${ARGN})
    add_subdirectory(${folder})
  endforeach()
  file(GLOB_RECURSE _lists RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(list ${_lists})
    get_filename_component(dir "${list}" DIRECTORY)
    set(named FALSE)
    foreach(folder ${ARGN})
      if(dir STREQUAL folder OR dir MATCHES "^${folder}/")
        set(named TRUE)
      endif()
    endforeach()
    if(NOT named)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} has a CMakeLists.txt but is not named in "
                          "${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()
