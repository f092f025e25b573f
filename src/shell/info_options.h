#pragma once

#include <optional>

namespace pellix::shell {

// Answers --help and --version on standard output before anything else starts (no display,
// no web engine, no single-instance socket). Returns the exit code when one of them was
// given, nothing otherwise.
std::optional<int> answer_info_options(int argc, char** argv);

}  // namespace pellix::shell
