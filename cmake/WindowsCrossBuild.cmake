# What the Windows cross build (preset windows) takes from this Debian machine
# instead of finding it for the target.

enable_language(RC)

# CLI11 and RapidJSON are header-only and sit in /usr/include beside glibc's
# headers, which must not be on a Windows compiler's include path: a folder of
# the build tree holds links to just these two.
set(LADDER_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${LADDER_HOST_HEADERS})
foreach(library CLI rapidjson)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: install the header-only library (scripts/lib/packages-run.txt)")
  endif()
  file(CREATE_LINK /usr/include/${library} ${LADDER_HOST_HEADERS}/${library} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${LADDER_HOST_HEADERS})
set(RAPIDJSON_INCLUDE_DIR ${LADDER_HOST_HEADERS})

if(BUILD_TESTING)
  # GoogleTest from the sources Debian ships, built for the target.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
