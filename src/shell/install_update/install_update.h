#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

// The root-run step of an update. The program verifies a downloaded package as the user, in a
// folder the user can write; this step runs as root (through pkexec), so it must not trust that
// file any more: it copies the package where only root can write, checks that the copy has the
// hash of the bytes that verified and is the version the signed manifest offered, and installs
// the copy, never the user's file.
namespace pellix::install_update {

// What the program asks root to install.
struct Request {
    std::string package;  // the downloaded, verified package
    std::string sha256;   // SHA-256 of the bytes whose signature verified (64 hex digits)
    std::string version;  // the version the signed release manifest offered
};

// Reads the arguments "<package> <sha256> <version>"; anything else is refused.
std::expected<Request, std::string> parse_arguments(const std::vector<std::string>& arguments);

// Runs a program (argv[0] an absolute path) and returns its exit code, or -1 when it could not
// run; its standard output goes to `output` when given, else to ours.
using Runner = std::function<int(const std::vector<std::string>& argv, std::string* output)>;

// The real runner: fork and exec, no shell.
int run_program(const std::vector<std::string>& argv, std::string* output);

// Where the copy is made and what runs the package tools.
struct Tools {
    std::string work_root = "/var/tmp";  // a new private folder is made inside
    Runner run = run_program;
    std::string dpkg_deb = "/usr/bin/dpkg-deb";
    std::string apt_get = "/usr/bin/apt-get";
    std::string package_name = "pellix-desktop";
};

// Copies, checks and installs the package (apt-get refuses a downgrade), then removes the copy.
// An error says why nothing was installed, or that apt-get failed.
std::expected<void, std::string> install(const Request& request, const Tools& tools);

}  // namespace pellix::install_update
