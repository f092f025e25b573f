#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// One compiled file-name pattern. Matching is case-insensitive and covers the whole name.
// Syntax: `*` and `**` any run of characters, `?` one character, `[...]` a class
// (`[!...]` or `[^...]` negated, ranges with `-`), `{a,b}` alternatives. A backslash is an
// ordinary character, so Windows-style names match literally.
class Glob {
  public:
    // Patterns longer than this many bytes are refused.
    static constexpr std::size_t kMaxPatternLength = 1024;

    // Compiles a pattern; the error says what is wrong with it.
    static std::expected<Glob, std::string> compile(std::string_view pattern);

    // Returns true when the whole name matches.
    bool matches(std::string_view name) const;

    Glob(Glob&&) noexcept;
    Glob& operator=(Glob&&) noexcept;
    ~Glob();

    // The compiled automaton (defined in the source file).
    struct Program;

  private:
    explicit Glob(std::unique_ptr<Program> program);
    std::unique_ptr<Program> program_;
};

// Several globs matched together: a name is ignored when any of them matches.
class IgnoreSet {
  public:
    explicit IgnoreSet(std::vector<Glob> globs) : globs_(std::move(globs)) {}
    bool matches(std::string_view name) const;

  private:
    std::vector<Glob> globs_;
};

// Builds the ignore set of a scan: none without a pattern list; invalid patterns are logged
// and left out.
std::optional<IgnoreSet> build_ignore_set(const std::optional<std::vector<std::string>>& patterns);

}  // namespace pellix
