/*
 * Starts a program with its standard streams tied to files or pipes and lets a test feed it, read
 * its lines with a time limit, and await or end it. The constructor sets up both ends, starts the
 * child and keeps only the parent's ends, on which write() and read_line() then work. wait()
 * stores the exit code, which tells later calls and the destructor that the process is done with.
 * On Windows a thread moves the output into a locked buffer, because a blocking pipe read takes no
 * time limit; on POSIX read_line() polls and reads by itself.
 */
#pragma once

// A child process with redirected standard streams, for the tests that run pellix-headless:
// fork and exec on POSIX, CreateProcessW on Windows.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "fs/win/wide_text.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pellix::testing {

// Where a standard stream of the child goes: a file, or a pipe to the test (the default).
struct ChildStreams {
    // With a file here there is no pipe to write to, and write() returns false.
    std::optional<std::filesystem::path> input{};   // read from this file instead of a pipe
    // With a file here read_line() has nothing to give; the test reads the file instead.
    std::optional<std::filesystem::path> output{};  // standard output into this file
    // When this is empty and errors_to_output is off, error text is thrown away.
    std::optional<std::filesystem::path> errors{};  // standard error into this file
    // Wins over errors when both are set.
    bool errors_to_output = false;                  // standard error joins standard output
    // Applied after unset on both platforms, so a name found in both ends up set.
    std::map<std::string, std::string> env{};       // added to the test's own environment
    std::vector<std::string> unset{};               // removed from the test's own environment
};

// Owns the process and the parent's pipe ends. A child still running when the object goes is
// killed, so call wait() first where its own exit code matters.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const ChildStreams& streams = {});
    ~ChildProcess();
    // A copy would close the same handles and end the same process a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes to the child's standard input; false once the child has gone.
    bool write(std::string_view text);
    // Closes the child's standard input: the headless driver ends at the end of its input.
    void close_input();
    // The next line of standard output, or nothing when none came in time.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // Waits for the child to end and returns its exit code.
    int wait();
    // Ends the child at once, as a crash would.
    void kill();

  private:
#ifdef _WIN32
    HANDLE process_ = nullptr;
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    std::thread reader_;
    // Guards buffer_ and output_ended_, which the reader thread and read_line() share.
    std::mutex lock_;
    std::condition_variable arrived_;
    bool output_ended_ = false;
#else
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
#endif
    // Empty until the child has been waited for. Once set, the process is neither waited for nor
    // killed again.
    std::optional<int> exit_code_;
    // Output that has arrived but has not been returned as a line yet.
    std::string buffer_;
};

// Runs a program to its end with its streams redirected and returns its exit code.
inline int run_child(const std::string& program, const std::vector<std::string>& args,
                     const ChildStreams& streams) {
    // The input is closed at once so that a program reading to the end of its input can finish.
    // Long output belongs in a file: on POSIX nothing empties a pipe during wait().
    ChildProcess child(program, args, streams);
    child.close_input();
    return child.wait();
}

#ifdef _WIN32

// A program in the folder of the running executable.
inline std::string sibling_program(std::string_view name) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return win::narrow(self.substr(0, self.find_last_of(L"\\/") + 1)) + std::string(name);
}

namespace detail {

// Quotes one argument so that the usual Windows argument parsing gives it back unchanged. In that
// parsing a backslash is special only when it stands before a double quote.
inline std::wstring quote_argument(const std::wstring& arg) {
    // An empty argument still needs its pair of quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    // Each pass takes a run of backslashes and the character after it; the loop ends at the break,
    // when the run reaches the end of the text.
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\')
            ++i, ++backslashes;
        if (i == arg.size()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        // Before a quote the run is doubled and one more backslash escapes the quote itself, so
        // one backslash becomes three. Before any other character the run stays as it is.
        if (arg[i] == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        out.push_back(arg[i]);
    }
    out.push_back(L'"');
    return out;
}

// The handle is inheritable so that the child can use it, and shared so that the test can read a
// log while the child still writes it. Opening for writing empties an existing file.
inline HANDLE open_for_child(const std::filesystem::path& path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Builds the block CreateProcessW takes: name=value entries, each ended by a null, and one more
// null after the last.
inline std::wstring environment_with(const std::map<std::string, std::string>& extra,
                                     const std::vector<std::string>& removed) {
    std::map<std::wstring, std::wstring> vars;
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            const std::wstring text(entry);
            // The search starts at the second character because Windows keeps entries whose names
            // begin with '=', such as the current directory of each drive.
            const std::size_t equals = text.find(L'=', 1);
            if (equals != std::wstring::npos)
                vars[text.substr(0, equals)] = text.substr(equals + 1);
        }
        ::FreeEnvironmentStringsW(block);
    }
    // Variable names are case-insensitive on Windows.
    for (const std::string& name : removed)
        std::erase_if(vars, [&](const auto& var) {
            return ::CompareStringOrdinal(var.first.c_str(), -1, win::widen(name).c_str(), -1,
                                          TRUE) == CSTR_EQUAL;
        });
    for (const auto& [key, value] : extra)
        vars[win::widen(key)] = win::widen(value);
    std::wstring out;
    for (const auto& [key, value] : vars)
        out += key + L"=" + value + L'\0';
    out += L'\0';
    return out;
}

}  // namespace detail

inline ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                                  const ChildStreams& streams) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE child_in = nullptr;
    HANDLE child_out = nullptr;
    HANDLE child_err = nullptr;
    // The parent's end of each pipe must not be inherited. A child that held the write end of its
    // own input would never see that input end.
    if (streams.input) {
        child_in = detail::open_for_child(*streams.input, false);
    } else {
        ::CreatePipe(&child_in, &input_, &inherit, 0);
        ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    }
    if (streams.output) {
        child_out = detail::open_for_child(*streams.output, true);
    } else {
        ::CreatePipe(&output_, &child_out, &inherit, 0);
        ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    }
    // A duplicate and not the same handle, so that the loop after the start can close each of the
    // three once.
    if (streams.errors_to_output)
        ::DuplicateHandle(::GetCurrentProcess(), child_out, ::GetCurrentProcess(), &child_err, 0,
                          TRUE, DUPLICATE_SAME_ACCESS);
    else
        child_err = streams.errors ? detail::open_for_child(*streams.errors, true)
                                   : detail::open_for_child("NUL", true);

    // Kept in a variable of its own because CreateProcessW may write into the command line it is
    // given.
    std::wstring command = detail::quote_argument(win::widen(program));
    for (const std::string& arg : args)
        command += L" " + detail::quote_argument(win::widen(arg));
    std::wstring environment = detail::environment_with(streams.env, streams.unset);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_in;
    startup.hStdOutput = child_out;
    startup.hStdError = child_err;
    PROCESS_INFORMATION info{};
    BOOL started = FALSE;
    DWORD failure = ERROR_SUCCESS;
    // wine now and then refuses a start with an internal error while another child it just
    // ended is still being torn down; the next attempt goes through.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        // Pauses of 50, 100, 150 and 200 ms come before the second to fifth attempts.
        if (attempt > 0)
            ::Sleep(50 * attempt);
        started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                   CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                   environment.data(), nullptr, &startup, &info);
        // Read at once, before another system call such as CloseHandle can replace it. Success and
        // any error but the internal one both leave the loop below.
        failure = started ? ERROR_SUCCESS : ::GetLastError();
        if (failure != ERROR_INTERNAL_ERROR)
            break;
    }
    // The child has its own copies by now. If the parent kept the write end of the output, the
    // reader thread would never see the output end.
    for (HANDLE handle : {child_in, child_out, child_err})
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    if (!started)
        throw std::runtime_error("CreateProcessW failed: " + win::win32_error_text(failure));
    ::CloseHandle(info.hThread);
    process_ = info.hProcess;
    // Null when the output goes to a file, and then no thread is needed.
    if (output_) {
        reader_ = std::thread([this] {
            char chunk[4096];
            DWORD got = 0;
            // Read without the lock, so that read_line() can take lines while this waits for more.
            while (::ReadFile(output_, chunk, sizeof chunk, &got, nullptr) && got > 0) {
                std::lock_guard guard(lock_);
                buffer_.append(chunk, got);
                arrived_.notify_all();
            }
            std::lock_guard guard(lock_);
            // Wakes a waiting read_line() at once instead of letting it sit out its time limit.
            output_ended_ = true;
            arrived_.notify_all();
        });
    }
}

// The order matters: ending the child closes its end of the output, which lets the reader's
// blocked read return, so the join can finish. The handle is closed after that, when no thread
// uses it.
inline ChildProcess::~ChildProcess() {
    close_input();
    if (process_ && !exit_code_)
        kill();
    if (reader_.joinable())
        reader_.join();
    if (output_)
        ::CloseHandle(output_);
    if (process_)
        ::CloseHandle(process_);
}

inline bool ChildProcess::write(std::string_view text) {
    DWORD written = 0;
    return input_ &&
           ::WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

inline void ChildProcess::close_input() {
    // Leaves null behind, so the destructor may call this again after a test has.
    if (input_)
        ::CloseHandle(std::exchange(input_, nullptr));
}

// Waits for a whole line or the end of the output. A last piece without a newline is never
// returned, and bytes that came before a timeout stay for the next call. A '\r' before the newline
// is kept.
inline std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    arrived_.wait_for(guard, timeout,
                      [&] { return buffer_.find('\n') != std::string::npos || output_ended_; });
    const std::size_t newline = buffer_.find('\n');
    if (newline == std::string::npos)
        return std::nullopt;
    std::string line = buffer_.substr(0, newline);
    buffer_.erase(0, newline + 1);
    return line;
}

inline int ChildProcess::wait() {
    if (!exit_code_) {
        ::WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        exit_code_ = static_cast<int>(code);
    }
    return *exit_code_;
}

// 137 matches what the POSIX half reports for SIGKILL, 128 + 9. The wait is needed because
// TerminateProcess returns before the process is gone.
inline void ChildProcess::kill() {
    if (!exit_code_) {
        ::TerminateProcess(process_, 137);
        wait();
    }
}

#else  // POSIX

inline ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                                  const ChildStreams& streams) {
    // Stays -1 where a file takes the pipe's place, and the closing steps below skip it.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (!streams.input && ::pipe(in) != 0)
        throw std::runtime_error("pipe failed");
    if (!streams.output && ::pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    // The program's path is also its own first argument.
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Runs in the child. _exit() is used because exit() would run the test program's exit
        // handlers and flush its copied buffers. A stream file that cannot be opened shows as exit
        // code 126, a program that cannot be started as 127.
        const auto redirect = [](const std::filesystem::path& path, int flags, int target) {
            const int fd = ::open(path.c_str(), flags, 0644);
            if (fd < 0)
                ::_exit(126);
            ::dup2(fd, target);
            ::close(fd);
        };
        if (streams.input)
            redirect(*streams.input, O_RDONLY, 0);
        else
            ::dup2(in[0], 0);
        if (streams.output)
            redirect(*streams.output, O_WRONLY | O_CREAT | O_TRUNC, 1);
        else
            ::dup2(out[1], 1);
        // Must follow the set-up of standard output, since it copies whatever descriptor 1 is at
        // this moment.
        if (streams.errors_to_output)
            ::dup2(1, 2);
        else
            redirect(streams.errors.value_or("/dev/null"), O_WRONLY | O_CREAT | O_TRUNC, 2);
        // The copies on 0, 1 and 2 stay open. A leftover write end of the input pipe would keep
        // the child from seeing its input end.
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0)
                ::close(fd);
        for (const std::string& name : streams.unset)
            ::unsetenv(name.c_str());
        for (const auto& [key, value] : streams.env)
            ::setenv(key.c_str(), value.c_str(), 1);
        // Points into argv_text, which must stay unchanged until execv(). That call does not
        // search PATH, so program has to be a path.
        std::vector<char*> argv;
        for (std::string& arg : argv_text)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // Closes the child's ends in the parent; with out[1] still open here, read_line() would not
    // see the end of the output.
    if (in[0] >= 0)
        ::close(in[0]);
    if (out[1] >= 0)
        ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

// kill() also waits, so no finished process is left unreaped.
inline ChildProcess::~ChildProcess() {
    close_input();
    if (pid_ > 0 && !exit_code_)
        kill();
    if (output_ >= 0)
        ::close(output_);
}

// A pipe may take only part of the text, so the rest is sent in further rounds. To get false for a
// child that has gone, the test must ignore SIGPIPE, whose default action ends the writing
// process.
inline bool ChildProcess::write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = input_ >= 0 ? ::write(input_, text.data(), text.size()) : -1;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

inline void ChildProcess::close_input() {
    if (input_ >= 0)
        ::close(std::exchange(input_, -1));
}

inline std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    // Fixed once, so output that trickles in without a newline does not extend the limit.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The buffer is looked at first because one read may have brought several lines; such a
        // line is returned even with a timeout of 0.
        if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd fd{output_, POLLIN, 0};
        // A negative time would make poll() wait without limit, so a spent limit returns first.
        // With the output in a file the descriptor is -1, which poll() ignores, and the call just
        // times out.
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        // The end of the output or a failed read; an unfinished last line stays in buffer_.
        if (n <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

inline int ChildProcess::wait() {
    if (!exit_code_) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A child that exits with 3 gives 3; one ended by signal 9 gives 137, as a shell would
        // report it.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return *exit_code_;
}

inline void ChildProcess::kill() {
    // After a wait the system may give the number to another process, so it must not be signalled
    // any more.
    if (!exit_code_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

#endif

}  // namespace pellix::testing
