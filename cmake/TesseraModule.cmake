# Each src/ folder is one static library. Its headers are reachable only as
# "<folder>/Header.h" through a private include root that holds just that folder,
# so a library sees the headers of the libraries it links and nothing else:
# an include against the layering fails to compile.

set(TESSERA_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include_roots")

function(tessera_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O2/-O3 reports impossible overlaps inside std::string (its bug 105329).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TESSERA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tessera_module(name DIR folder [RECURSE] [LINK_NAME path] [EXCLUDE files...] [DEPENDS libs...])
# RECURSE takes the sources of the folder's subfolders too (ui/ is arranged in parts).
function(tessera_module name)
  cmake_parse_arguments(ARG "RECURSE" "DIR;LINK_NAME" "DEPENDS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(NOT ARG_LINK_NAME)
    set(ARG_LINK_NAME ${name})
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  endif()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${excluded}$")
  endforeach()
  if(NOT sources)
    # A folder with headers only (or not yet written) still makes a linkable library.
    # Written only when it differs, so configuring again does not make the library relink.
    set(placeholder "${CMAKE_BINARY_DIR}/placeholders/${name}.cpp")
    file(CONFIGURE OUTPUT "${placeholder}" CONTENT "// no sources yet\n")
    set(sources "${placeholder}")
  endif()
  set(root "${TESSERA_INCLUDE_ROOTS}/${name}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${ARG_LINK_NAME}")
    get_filename_component(parent "${root}/${ARG_LINK_NAME}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${ARG_DIR}" "${root}/${ARG_LINK_NAME}" SYMBOLIC)
  endif()
  add_library(tessera_${name} STATIC ${sources})
  target_include_directories(tessera_${name} PUBLIC "${root}")
  target_link_libraries(tessera_${name} PUBLIC ${ARG_DEPENDS})
  tessera_warnings(tessera_${name})
endfunction()
