#pragma once

#include "child_process.h"
#include "test_support.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace pellix::test {

// Runs pellix-headless once over a batch of request lines and returns every output line
// parsed as JSON (answers and events), in output order.
inline std::vector<nlohmann::json> run_headless(const std::vector<nlohmann::json>& requests,
                                                const std::filesystem::path& data_dir) {
    TempDir io;
    std::string input;
    for (const auto& r : requests)
        input += r.dump() + "\n";
    write_file(io / "in.jsonl", input);
    EXPECT_EQ(testing::run_child(
                  PELLIX_HEADLESS_PATH, {"--data-dir", data_dir.string(), "--log-level", "error"},
                  {.input = io / "in.jsonl", .output = io / "out.jsonl", .errors = io / "err.txt"}),
              0)
        << read_file(io / "err.txt");
    std::vector<nlohmann::json> lines;
    const std::string output = read_file(io / "out.jsonl");
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        lines.push_back(nlohmann::json::parse(output.substr(start, end - start)));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

// The answer with this request id.
inline nlohmann::json answer(const std::vector<nlohmann::json>& lines, int id) {
    for (const auto& line : lines)
        if (line.contains("id") && line["id"] == id)
            return line;
    ADD_FAILURE() << "no answer for request " << id;
    return {};
}

}  // namespace pellix::test
