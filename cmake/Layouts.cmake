# Layout files are compiled at build time from their descriptions by ccbc.

# The build tree's packaged resources: the resource root the client and its tools read.
set(PROJECT_PACKAGED_RESOURCES_DIR "${PROJECT_BINARY_DIR}/resources")

# project_compile_layouts(<target> SOURCES <desc.ccb.xml>... [OUTPUT_DIR <dir>])
# Compiles each description into <dir>/<name>.ccbi (the ".ccb.xml" or ".xml" ending replaced);
# <dir> defaults to the packaged resources. <target> builds them all and is part of ALL.
function(project_compile_layouts target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "project_compile_layouts(${target}): SOURCES is required")
  endif()
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR "${PROJECT_PACKAGED_RESOURCES_DIR}")
  endif()
  set(outputs "")
  foreach(src ${ARG_SOURCES})
    get_filename_component(abs "${src}" ABSOLUTE)
    get_filename_component(name "${abs}" NAME)
    string(REGEX REPLACE "(\\.ccb)?\\.xml$" "" base "${name}")
    set(out "${ARG_OUTPUT_DIR}/${base}.ccbi")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_OUTPUT_DIR}"
      COMMAND ccbc "${abs}" -o "${out}"
      DEPENDS "${abs}" ccbc
      COMMENT "Compiling layout ${name}"
      VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
