# WebAssembly with Debian's emscripten: the page's engine and ladder-calc for
# Node (preset web). Builds on emscripten's own toolchain description.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Link-time optimization lets the arithmetic inline across the engine's units
# (about a quarter off ladder-calc's batch time under Node). Bulk memory and
# the other post-MVP features are in every current browser and in Node.
# (How exceptions are compiled is chosen per target, in web/CMakeLists.txt.)
set(_ladder_wasm_flags "-flto -mbulk-memory -mnontrapping-fptoint -msign-ext -mmutable-globals")
string(APPEND CMAKE_CXX_FLAGS_INIT " ${_ladder_wasm_flags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " ${_ladder_wasm_flags}")
# WebAssembly has one rounding mode and no floating-point traps: the engine's
# -frounding-math -ftrapping-math have nothing to keep here (its integer
# backend does not compute in floating point anyway).
string(APPEND CMAKE_CXX_FLAGS_INIT " -Wno-unsupported-floating-point-opt")

# emcc's JavaScript optimizer finds its parser only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Header-only libraries of the build machine (CLI11, RapidJSON) serve this
# build too, through a folder laid out as a sysroot that holds them and nothing
# else: /usr/include itself would bring the machine's C library headers in
# before emscripten's.
set(_ladder_host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(_dir CLI rapidjson nlohmann)
  if(EXISTS /usr/include/${_dir} AND NOT EXISTS ${_ladder_host_headers}/include/${_dir})
    file(MAKE_DIRECTORY ${_ladder_host_headers}/include)
    file(CREATE_LINK /usr/include/${_dir} ${_ladder_host_headers}/include/${_dir} SYMBOLIC)
  endif()
endforeach()
# CLI11's package file finds its headers relative to itself; RapidJSON's names
# /usr/include outright, so it gets a copy that names the folder above.
if(EXISTS /usr/share/cmake/CLI11)
  file(GLOB _files /usr/share/cmake/CLI11/*.cmake)
  file(COPY ${_files} DESTINATION ${_ladder_host_headers}/share/cmake/CLI11)
endif()
if(EXISTS /usr/share/cmake/RapidJSON)
  file(COPY /usr/share/cmake/RapidJSON/RapidJSONConfigVersion.cmake
       DESTINATION ${_ladder_host_headers}/share/cmake/RapidJSON)
  file(WRITE ${_ladder_host_headers}/share/cmake/RapidJSON/RapidJSONConfig.cmake
       "set(RAPIDJSON_INCLUDE_DIRS \"${_ladder_host_headers}/include\")\n"
       "set(RapidJSON_INCLUDE_DIRS \"${_ladder_host_headers}/include\")\n")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${_ladder_host_headers})
