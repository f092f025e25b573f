/*
 * Turns three command-line strings into an installed Debian package, stopping at the first check
 * that fails. parse_arguments settles the form of the request, and install relies on that when it
 * builds a file name from the version. install then copies and hashes in one pass, compares the
 * hash, reads the package's own fields, and only then calls apt-get. The order matters: no package
 * tool opens the copy before its hash has matched. The tools are started through tools.run, by
 * default run_program, whose exit code decides whether install goes on.
 */
#include "install_update.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace pellix::install_update {
namespace {

// Empty text passes, so the caller checks the length as well. Upper-case digits fail, because the
// computed hash is lower-case and the two are compared as plain strings.
bool isHex(std::string_view text) {
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Debian version characters without the epoch's colon, so that the version also names a file.
bool isPlainVersion(std::string_view text) {
    // The first character must be a digit and a slash is not allowed, so the text cannot lead out
    // of a folder: "1.2.3~rc1" passes, "1:2.0" and "../1" fail.
    return !text.empty() && text.size() <= 64 &&
           std::isdigit(static_cast<unsigned char>(text[0])) &&
           text.find_first_not_of(
               "0123456789abcdefghijklmnopqrstuvwxyz"
               "ABCDEFGHIJKLMNOPQRSTUVWXYZ.+~-") == std::string_view::npos;
}

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// A file descriptor closed when it goes.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Copies `source` (a regular file, its last component not a link) to `target`, a new file,
// and returns the hex SHA-256 of the bytes copied.
std::expected<std::string, std::string> copyHashing(const std::string& source,
                                                    const std::string& target) {
    // O_NOFOLLOW makes the open fail on a symbolic link. O_NONBLOCK keeps it from waiting for a
    // writer when the path is a FIFO, which the next check then refuses.
    const Fd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0)
        return std::unexpected(errnoText("cannot open " + source));
    struct stat info {};
    // fstat looks at the open descriptor, not the path, so the file checked is the file read even
    // if the path is replaced meanwhile.
    if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::unexpected(source + " is not a regular file");
    // O_EXCL refuses a name that already exists, so the bytes never land in a file someone else
    // made.
    const Fd out(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return std::unexpected(errnoText("cannot create " + target));
    crypto_hash_sha256_state sha;
    crypto_hash_sha256_init(&sha);
    std::array<unsigned char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(errnoText("cannot read " + source));
        if (got == 0)
            break;
        // The hash takes the same buffer that is written out, so it describes the copy even if the
        // source changes during the read.
        crypto_hash_sha256_update(&sha, buffer.data(), static_cast<unsigned long long>(got));
        // write may take less than it was given: if 40000 of 65536 bytes go out, the next turn
        // writes the other 25536 from offset 40000.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put =
                ::write(out.get(), buffer.data() + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return std::unexpected(errnoText("cannot write " + target));
            written += put;
        }
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&sha, digest.data());
    // 32 digest bytes make 64 digits, and sodium_bin2hex also writes a closing NUL, hence 65. The
    // NUL is dropped afterwards, or the string would never equal a 64-digit hash.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

// The value of `field` in dpkg-deb's "Field: value" lines, or empty.
std::string fieldValue(const std::string& output, std::string_view field) {
    std::string_view rest = output;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // For "Version: 1.2.3" the colon is at index 7 and the value starts at 9. The colon test
        // keeps a longer field name with the same beginning from matching, and the size test keeps
        // the index in range.
        if (line.size() > field.size() + 1 && line.starts_with(field) && line[field.size()] == ':')
            return std::string(line.substr(line.find_first_not_of(' ', field.size() + 1)));
    }
    return {};
}

}  // namespace

std::expected<Request, std::string> parse_arguments(const std::vector<std::string>& arguments) {
    if (arguments.size() != 3)
        return std::unexpected(std::string("usage: pellix-install-update PACKAGE SHA256 VERSION"));
    // The order of the arguments is the order of the struct's members.
    Request request{arguments[0], arguments[1], arguments[2]};
    if (!request.package.starts_with('/'))
        return std::unexpected("the package must be given by its absolute path");
    if (request.sha256.size() != 64 || !isHex(request.sha256))
        return std::unexpected("the hash must be 64 lower-case hexadecimal digits");
    if (!isPlainVersion(request.version))
        return std::unexpected("not a version: " + request.version);
    return request;
}

int run_program(const std::vector<std::string>& argv, std::string* output) {
    int pipeFds[2] = {-1, -1};
    // With O_CLOEXEC both pipe ends close in the child at exec. dup2 clears the flag on its copy,
    // so standard output stays open.
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (output)
            ::dup2(pipeFds[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        // execv needs a null at the end of the list. It returns only on failure; _exit then ends
        // the child with 127, without flushing stdio buffers inherited from the parent.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (output) {
        ::close(pipeFds[1]);
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        // Read to the end before waiting: a child that fills the pipe would block while the parent
        // waited for it. The end comes only because the parent has closed its own write end.
        while ((got = ::read(pipeFds[0], buffer.data(), buffer.size())) != 0) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            output->append(buffer.data(), static_cast<size_t>(got));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A child killed by a signal has no exit code and counts as -1, so it cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::expected<void, std::string> install(const Request& request, const Tools& tools) {
    // A library that is already initialised returns 1, which is no failure.
    if (sodium_init() < 0)
        return std::unexpected(std::string("the hash library cannot start"));
    // A new folder only its owner (root) can enter: nobody can change the copy once made.
    std::string folder = tools.work_root + "/pellix-update.XXXXXX";
    // mkdtemp replaces the X's in place, so from here on `folder` holds the real name.
    if (!::mkdtemp(folder.data()))
        return std::unexpected(errnoText("cannot create a folder in " + tools.work_root));
    // Removes the folder on every return below, successful or not. The error_code overload keeps a
    // failed removal from throwing in the destructor.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } cleanup{folder};

    const std::string copy =
        folder + "/" + tools.package_name + "_" + request.version + "_amd64.deb";
    auto hash = copyHashing(request.package, copy);
    if (!hash)
        return std::unexpected(hash.error());
    if (*hash != request.sha256)
        return std::unexpected(request.package +
                               " is not the file that was verified (its hash differs); "
                               "nothing was installed");

    std::string fields;
    // Asked for two fields, dpkg-deb prints "Name: value" lines, the form fieldValue reads; asked
    // for one, it would print the bare value.
    const int readFields =
        tools.run({tools.dpkg_deb, "--field", copy, "Package", "Version"}, &fields);
    if (readFields != 0)
        return std::unexpected(request.package + " is not a Debian package; nothing was installed");
    if (const std::string name = fieldValue(fields, "Package"); name != tools.package_name)
        return std::unexpected("the package is " + name + ", not " + tools.package_name +
                               "; nothing was installed");
    // The texts must be equal, not merely the same in rank: "1.2" does not match "1.2.0".
    if (const std::string version = fieldValue(fields, "Version"); version != request.version)
        return std::unexpected("the package is version " + version + ", not " + request.version +
                               " as offered; nothing was installed");

    // Without --allow-downgrades apt-get refuses to put an older version in place.
    const int installed = tools.run({tools.apt_get, "install", "-y", copy}, nullptr);
    if (installed != 0)
        return std::unexpected("apt-get could not install the package (exit code " +
                               std::to_string(installed) + ")");
    return {};
}

}  // namespace pellix::install_update
