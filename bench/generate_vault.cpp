// Writes a generated vault: generate_vault DIR TASKS [PROJECTS [AREAS]].

#include "vault_generator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: generate_vault DIR TASKS [PROJECTS [AREAS]]\n", stderr);
        return 2;
    }
    const int tasks = std::atoi(argv[2]);
    // One project for every 50 tasks unless given: 1000 tasks get 20, while fewer than 50 get none
    // and their files then carry no projects key.
    const int projects = argc > 3 ? std::atoi(argv[3]) : tasks / 50;
    const int areas = argc > 4 ? std::atoi(argv[4]) : 8;
    pellix::bench::generate_vault(argv[1], tasks, projects, areas);
    std::printf("%s: %d tasks, %d projects, %d areas\n", argv[1], tasks, projects, areas);
}
