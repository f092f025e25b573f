# The libraries the core links, for the Windows cross-build: yaml-cpp, libical and GoogleTest
# from the dependency prefix (scripts/build-windows builds them); {fmt}, xxHash and nlohmann-json from
# Debian's headers, under the same target names the Linux build gets from its packages.
find_package(yaml-cpp REQUIRED)
find_package(LibIcal REQUIRED)
find_package(Threads REQUIRED)

if(NOT PELLIX_WINDOWS_HEADERS)
  message(FATAL_ERROR "PELLIX_WINDOWS_HEADERS must name the folder with fmt/, nlohmann/ and xxhash.h")
endif()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${PELLIX_WINDOWS_HEADERS})

# {fmt}'s compiled part once, rather than header-only mode in every file (much slower).
add_library(pellix_fmt STATIC ${CMAKE_CURRENT_LIST_DIR}/fmt_library.cpp)
target_include_directories(pellix_fmt SYSTEM PUBLIC ${PELLIX_WINDOWS_HEADERS})
add_library(fmt::fmt ALIAS pellix_fmt)

add_library(PkgConfig::XXHASH INTERFACE IMPORTED)
target_include_directories(PkgConfig::XXHASH SYSTEM INTERFACE ${PELLIX_WINDOWS_HEADERS})
target_compile_definitions(PkgConfig::XXHASH INTERFACE XXH_INLINE_ALL=1)

# Every Win32 call in the project names its wide ("W") form; UNICODE makes the rest agree.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# gmtime_r and localtime_r, which mingw-w64 declares only on request.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

# The executables side by side, where the tests find the driver.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
