/*
 * Builds a vault in three passes, areas, then projects, then tasks, because the later files link
 * to titles collected in the earlier passes. All choices draw on one random engine, so adding,
 * removing or moving a draw changes everything generated after it. For one build of the program,
 * the same seed and counts give the same files. Files are numbered from zero in each directory;
 * existing ones with the same name are overwritten and others are left in place.
 */
#include "vault_generator.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace pellix::bench {
namespace {

// The array types deduce their length from the entries, and pick uses size(), so a new entry is
// drawn without any other change, though it alters the output for a given seed.
constexpr std::array kVerbs{"Review", "Write",  "Call",  "Plan",    "Fix",
                            "Draft",  "Email",  "Book",  "Prepare", "Clean",
                            "Order",  "Update", "Check", "Send",    "Read"};
constexpr std::array kObjects{
    "quarterly report", "dentist",      "invoice for March", "garden shed", "release notes",
    "client proposal",  "team offsite", "tax return",        "bike brakes", "onboarding guide",
    "database backup",  "slides",       "travel insurance",  "kitchen tap", "conference talk"};
constexpr std::array kTaskStatuses{"inbox",   "icebox",  "ready", "in-progress",
                                   "blocked", "dropped", "done"};
constexpr std::array kProjectStatuses{"planning",    "ready",  "blocked",
                                      "in-progress", "paused", "done"};
constexpr std::array kAreaNames{"Work",     "Home",   "Health",        "Finances",
                                "Learning", "Family", "Side Business", "Community"};
constexpr std::array kBodies{
    "Some context from the last meeting.\n\n- [ ] collect numbers from finance\n- [ ] draft the "
    "summary\n- [x] book the room\n\nSee [the wiki](https://example.com/wiki) for the template.",
    "## Notes\n\nThe supplier said the part ships next week. If it does not arrive by Friday, "
    "call again and ask for the tracking number.\n\n> Keep the receipt in the blue folder.",
    "Steps:\n\n1. Back up the current configuration\n2. Apply the update\n3. Check the logs for "
    "warnings\n\n| Step | Owner |\n| --- | --- |\n| Backup | Sam |\n| Update | Alex |",
    "Quick one. Just needs a reply with the signed form attached; the scan is in Downloads.",
};

// Binary mode writes each newline as the single byte given, on any platform, and opening the file
// empties an older one.
void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string date(std::mt19937_64& rng) {
    // Days stop at 28 so that every month gives a valid date.
    std::uniform_int_distribution<int> month(1, 12), day(1, 28);
    return fmt::format("2025-{:02}-{:02}", month(rng), day(rng));
}

}  // namespace

GeneratedVault generate_vault(const std::filesystem::path& root, int tasks, int projects, int areas,
                              std::uint64_t seed) {
    GeneratedVault vault{root / "tasks", root / "projects", root / "areas"};
    for (const auto& dir : {vault.tasks_dir, vault.projects_dir, vault.areas_dir})
        std::filesystem::create_directories(dir);
    std::mt19937_64 rng(seed);
    // Both bounds of the distribution are included, hence size() - 1. On an empty list that would
    // wrap around, so callers check the title lists first. The engine is captured by reference; a
    // copy would repeat the same draws.
    auto pick = [&rng](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
    };
    // Draws 0 to 99, so chance(80) holds for 0 to 79, which is 80 of 100 values.
    auto chance = [&rng](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
    };

    std::vector<std::string> area_titles;
    for (int i = 0; i < areas; ++i) {
        // The first eight areas take the fixed names in order. Later ones get their index as a
        // suffix, such as "Home 8", which keeps titles distinct for the links.
        std::string title = i < static_cast<int>(kAreaNames.size())
                                ? kAreaNames[i]
                                : fmt::format("{} {}", pick(kAreaNames), i);
        area_titles.push_back(title);
        std::string text = fmt::format("---\ntitle: {}\n", title);
        // The two draws combine: 80% of 85% makes 68% active, 12% archived and 20% without a
        // status.
        if (chance(80))
            text += fmt::format("status: {}\n", chance(85) ? "active" : "archived");
        if (chance(60))
            text += fmt::format("type: {}\n", chance(50) ? "life-area" : "client");
        if (chance(50))
            text += "description: Everything that keeps this part of life running\n";
        text += fmt::format("---\n\n# {}\n\n{}\n", title, pick(kBodies));
        write_file(vault.areas_dir / fmt::format("area-{:05}.md", i), text);
    }

    std::vector<std::string> project_titles;
    for (int i = 0; i < projects; ++i) {
        // The index at the end keeps project titles distinct, so a link by title names one
        // project.
        std::string title = fmt::format("{} {} {}", pick(kVerbs), pick(kObjects), i);
        project_titles.push_back(title);
        std::string text = fmt::format("---\ntitle: {}\n", title);
        if (chance(85))
            text += fmt::format("status: {}\n", pick(kProjectStatuses));
        // The emptiness test comes first so that pick never sees an empty list. The link is quoted
        // because YAML would read bare double brackets as a nested list.
        if (!area_titles.empty() && chance(80))
            text += fmt::format("area: \"[[{}]]\"\n", pick(area_titles));
        if (chance(50))
            text += fmt::format("start-date: {}\n", date(rng));
        if (chance(40))
            text += fmt::format("end-date: {}\n", date(rng));
        if (chance(50))
            text += "description: A short project summary\n";
        // A project is blocked only by the one just before it, so these links cannot form a cycle;
        // the first has no predecessor.
        if (i > 0 && chance(15))
            text += fmt::format("blocked-by:\n  - \"[[{}]]\"\n", project_titles[i - 1]);
        text += fmt::format("---\n\n{}\n", pick(kBodies));
        write_file(vault.projects_dir / fmt::format("project-{:05}.md", i), text);
    }

    for (int i = 0; i < tasks; ++i) {
        // Task titles carry no index: 15 verbs and 15 objects give 225 titles, so larger vaults
        // repeat them and only the file name tells tasks apart.
        std::string text = fmt::format("---\ntitle: {} {}\nstatus: {}\n", pick(kVerbs),
                                       pick(kObjects), pick(kTaskStatuses));
        // The minute follows the index and wraps at 60: task 75 is created at 09:15.
        text += fmt::format("created-at: {}T09:{:02}:00Z\n", date(rng), i % 60);
        if (chance(60))
            text += fmt::format("updated-at: {}T17:30:00Z\n", date(rng));
        if (chance(30))
            text += fmt::format("scheduled: {}\n", date(rng));
        if (chance(25))
            text += fmt::format("due: {}\n", date(rng));
        if (chance(10))
            text += fmt::format("defer-until: {}\n", date(rng));
        if (!area_titles.empty() && chance(60))
            text += fmt::format("area: \"[[{}]]\"\n", pick(area_titles));
        if (!project_titles.empty() && chance(50))
            text += fmt::format("projects:\n  - \"[[{}]]\"\n", pick(project_titles));
        if (chance(40))
            text += "tags:\n  - errand\n  - quick\n";
        if (chance(20))
            text += "priority: 2\n";
        text += fmt::format("---\n\n{}\n", pick(kBodies));
        // Five digits keep names in numeric order up to 99999. The update benchmark rebuilds these
        // names, so the pattern must change in both places.
        write_file(vault.tasks_dir / fmt::format("task-{:05}.md", i), text);
    }
    return vault;
}

}  // namespace pellix::bench
