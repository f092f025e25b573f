# Compile-time help for the Windows cross-build: the big headers (nlohmann-json, {fmt},
# GoogleTest, the standard library) are parsed once per target instead of once per file.
set(PELLIX_COMMON_HEADERS
  <nlohmann/json.hpp> <fmt/format.h> <expected> <filesystem> <functional> <map> <memory>
  <mutex> <optional> <string> <string_view> <vector>)
target_precompile_headers(pellix_core PRIVATE ${PELLIX_COMMON_HEADERS})
if(TARGET pellix_core_tests)
  target_precompile_headers(pellix_core_tests PRIVATE ${PELLIX_COMMON_HEADERS}
    <gtest/gtest.h> <gmock/gmock.h>)
endif()
