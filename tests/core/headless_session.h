#pragma once

// Runs requests through the real command router in a pellix-headless process: real files,
// real data directory resolution, worker commands on the worker pool.

#include "child_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pellix::testing {

// The variables that move the home and the data directory: Windows has its profile folders.
#ifdef _WIN32
inline constexpr const char* kHomeVariable = "USERPROFILE";
inline constexpr const char* kDataHomeVariable = "APPDATA";
#else
inline constexpr const char* kHomeVariable = "HOME";
inline constexpr const char* kDataHomeVariable = "XDG_DATA_HOME";
#endif

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
  public:
    TempDir() {
        // create_directory reports whether it made the directory, so a name is never shared.
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("pellix-test-" + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Reads a whole file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The names of the files in a directory, sorted.
inline std::vector<std::string> file_names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One answer line: {"id":…,"ok":…,"data"|"error":…}.
struct Answer {
    bool ok = false;
    nlohmann::json value;            // data when ok, error otherwise
    nlohmann::ordered_json ordered;  // the same, keeping the key order of the wire
};

// The outcome of one headless run.
struct HeadlessRun {
    std::map<int, Answer> answers;  // by request id
    std::string log;                // standard error: one line per log record

    const Answer& at(int id) const {
        const auto it = answers.find(id);
        if (it == answers.end())
            throw std::runtime_error("no answer for request " + std::to_string(id));
        return it->second;
    }
};

// A headless process configuration: environment and data directory.
struct HeadlessSession {
    std::filesystem::path work;                     // holds the request and answer files
    std::optional<std::filesystem::path> data_dir;  // --data-dir, when set
    std::map<std::string, std::string> env;         // extra environment (HOME, XDG_DATA_HOME)
    std::vector<std::string> unset = {};            // variables removed from the environment

    // Sends the requests in order (ids 1, 2, …) and waits until the process has answered all.
    HeadlessRun run(const std::vector<std::pair<std::string, nlohmann::json>>& requests) const {
        std::vector<std::string> lines;
        int id = 0;
        for (const auto& [cmd, args] : requests)
            lines.push_back(nlohmann::json{{"id", ++id}, {"cmd", cmd}, {"args", args}}.dump());
        return run_lines(lines);
    }

    // Sends request lines written by hand and waits until the process has answered all.
    HeadlessRun run_lines(const std::vector<std::string>& lines) const {
        const auto in = work / "requests.jsonl";
        const auto out = work / "answers.jsonl";
        const auto err = work / "log.txt";
        {
            std::ofstream file(in, std::ios::binary);
            for (const std::string& line : lines)
                file << line << '\n';
        }
        std::vector<std::string> args;
        if (data_dir)
            args = {"--data-dir", data_dir->string()};
        EXPECT_EQ(
            run_child(PELLIX_HEADLESS_PATH, args,
                      {.input = in, .output = out, .errors = err, .env = env, .unset = unset}),
            0);

        HeadlessRun result;
        result.log = read_file(err);
        std::istringstream lines(read_file(out));
        for (std::string line; std::getline(lines, line);) {
            const auto json = nlohmann::ordered_json::parse(line);
            if (!json.contains("id"))
                continue;  // events
            const bool ok = json["ok"].get<bool>();
            const auto& value = ok ? json["data"] : json["error"];
            result.answers[json["id"].get<int>()] = {ok, nlohmann::json::parse(value.dump()),
                                                     value};
        }
        return result;
    }

    // Runs a single request and returns its answer.
    Answer call(const std::string& cmd,
                const nlohmann::json& args = nlohmann::json::object()) const {
        return run({{cmd, args}}).at(1);
    }
};

}  // namespace pellix::testing
