#pragma once

#include <memory>

namespace pellix {

// What a program without windows sets up for the whole process: on Linux the Qt core
// application with the app's identity (standard paths); on Windows the command line as
// UTF-8 (argv is replaced) and standard streams that pass bytes through untranslated.
class ConsoleApplication {
  public:
    ConsoleApplication(int& argc, char**& argv);
    ~ConsoleApplication();
    ConsoleApplication(const ConsoleApplication&) = delete;
    ConsoleApplication& operator=(const ConsoleApplication&) = delete;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pellix
