#include "console_application.h"

#include "fs/win/wide_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pellix {

struct ConsoleApplication::State {
    std::vector<std::string> arguments;
    std::vector<char*> argv;
};

ConsoleApplication::ConsoleApplication(int& argc, char**& argv)
    : state_(std::make_unique<State>()) {
    // main's argv is in the ANSI code page, which cannot hold every path; the wide command
    // line can.
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            state_->arguments.push_back(win::narrow(wide[i]));
        ::LocalFree(wide);
        for (std::string& argument : state_->arguments)
            state_->argv.push_back(argument.data());
        state_->argv.push_back(nullptr);
        argc = count;
        argv = state_->argv.data();
    }
    // JSON lines are UTF-8 bytes; text mode would add a carriage return to every line.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

ConsoleApplication::~ConsoleApplication() = default;

}  // namespace pellix
