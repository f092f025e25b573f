# Compile-time help. A clean build on a two-core machine took seven and a half minutes, half
# of it in the test files.
#
# The big headers (nlohmann-json, {fmt}, GoogleTest, Qt, the standard library) are parsed once
# per target instead of once per file.
set(PELLIX_COMMON_HEADERS
  <nlohmann/json.hpp> <fmt/format.h> <expected> <filesystem> <functional> <map> <memory>
  <mutex> <optional> <string> <string_view> <vector>)
set(PELLIX_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
set(PELLIX_QT_HEADERS <QObject> <QString> <QStringList> <QWidget> <QTimer>)

target_precompile_headers(pellix_core PRIVATE ${PELLIX_COMMON_HEADERS})
target_precompile_headers(pellix_desktop PRIVATE ${PELLIX_COMMON_HEADERS})
if(TARGET pellix_core_tests)
  target_precompile_headers(pellix_core_tests PRIVATE ${PELLIX_COMMON_HEADERS}
    ${PELLIX_TEST_HEADERS})
endif()
if(TARGET pellix_shell)
  target_precompile_headers(pellix_shell PRIVATE ${PELLIX_COMMON_HEADERS} ${PELLIX_QT_HEADERS})
endif()
if(TARGET pellix_shell_tests)
  target_precompile_headers(pellix_shell_tests PRIVATE ${PELLIX_COMMON_HEADERS}
    ${PELLIX_QT_HEADERS} ${PELLIX_TEST_HEADERS})
endif()
# GLib's headers use `signals` as a name, which Qt's headers define as a keyword.
if(TARGET pellix_shell)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/shell/shortcuts/gnome_keybinding.cpp
    TARGET_DIRECTORY pellix_shell PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endif()
if(TARGET pellix_shell_tests)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/shell/desktop_shortcuts_test.cpp
    TARGET_DIRECTORY pellix_shell_tests PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endif()

# The test code itself is not optimised (it halves its compile time); the code under test,
# in the libraries, is built as it ships.
foreach(tests IN ITEMS pellix_core_tests pellix_shell_tests)
  if(TARGET ${tests} AND NOT WIN32)
    target_compile_options(${tests} PRIVATE -O0)
  endif()
endforeach()
