/*
 * Compiles file-name globs into small state machines and runs names through them to decide which
 * names are ignored. Glob::compile decodes the pattern to code points and has Compiler append
 * states to a Program; Glob::matches decodes the name and moves a whole set of live states forward
 * one character at a time, so it never backtracks. The Program is fixed once compiled, and matches
 * keeps its working vectors local. build_ignore_set gathers the globs that compiled into an
 * IgnoreSet.
 */
#include "vault/ignore_glob.h"

#include "log.h"

#include <fmt/format.h>

#include <cwctype>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::scanner";

// A refused pattern is quoted in the log up to this many bytes, so a huge one cannot flood it.
constexpr std::size_t kQuotedPatternBytes = 200;

std::string shortened(std::string_view pattern) {
    if (pattern.size() <= kQuotedPatternBytes)
        return std::string(pattern);
    // The byte at the cut is the first one dropped. With a three-byte character at 199 to 201,
    // byte 200 is a continuation byte, so the cut steps back to 199 and the character goes as a
    // whole.
    std::size_t cut = kQuotedPatternBytes;
    while (cut > 0 && (static_cast<unsigned char>(pattern[cut]) & 0xC0) == 0x80)
        --cut;  // never split a UTF-8 sequence
    return std::string(pattern.substr(0, cut)) + "...";
}

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80             ? 1
                          : (c & 0xE0) == 0xC0 ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence skips its lead byte only, so the bytes after it are decoded afresh: C3
        // 41 gives U+FFFD and then "A".
        i += ok ? len : 1;
    }
    return out;
}

// Lowercases one character for comparison. ASCII is done by hand and does not depend on the
// locale; the rest goes through towlower, whose result follows the C locale in force.
char32_t fold(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
}

struct Range {
    char32_t low;
    char32_t high;
};

struct CharClass {
    bool negated = false;
    std::vector<Range> ranges;

    bool in_ranges(char32_t c) const {
        for (const Range& r : ranges)
            if (c >= r.low && c <= r.high)
                return true;
        return false;
    }

    // Case-insensitive: [a-z] matches "Q" and [A-Z] matches "q".
    bool contains(char32_t c) const {
        // Ranges are kept as written, so the character is tried as it came, lowercased and
        // uppercased. "Q" (81) lies outside a-z (97 to 122), but its folded form 113 is inside.
        const auto upper = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
        const bool hit = in_ranges(c) || in_ranges(fold(c)) || in_ranges(upper);
        return hit != negated;
    }
};

// Thompson NFA: every state either consumes one character or splits without consuming.
struct State {
    enum Kind { Literal, AnyChar, Class, Split, Match } kind;
    char32_t literal = 0;
    int class_index = -1;
    int next = -1;
    int alt = -1;
};

}  // namespace

struct Glob::Program {
    std::vector<State> states;
    std::vector<CharClass> classes;
    int start = -1;
};

namespace {

// Builds the NFA while parsing. Fragments are chained by patching the `next` of the
// previous tail.
class Compiler {
  public:
    explicit Compiler(std::u32string pattern) : p_(std::move(pattern)) {}

    std::expected<void, std::string> compile(Glob::Program& program) {
        prog_ = &program;
        // Entry placeholder so empty patterns work: a split state whose alt stays unused.
        const int entry = add({State::Split});
        int tail = entry;
        auto result = parse_sequence(tail, false);
        if (!result)
            return std::unexpected(result.error());
        const int match = add({State::Match});
        // Match has no way out, so a character left over ends that path, which makes the match
        // cover the whole name. An empty pattern links the entry straight here and matches the
        // empty name alone.
        link(tail, match);
        prog_->start = entry;
        return {};
    }

  private:
    int add(State s) {
        prog_->states.push_back(s);
        return static_cast<int>(prog_->states.size()) - 1;
    }

    void link(int from, int to) { prog_->states[from].next = to; }

    // Parses until the end, or until `,` or `}` inside an alternate group.
    std::expected<void, std::string> parse_sequence(int& tail, bool in_group) {
        while (pos_ < p_.size()) {
            const char32_t c = p_[pos_];
            if (in_group && (c == ',' || c == '}'))
                return {};
            if (c == '*') {
                while (pos_ < p_.size() && p_[pos_] == '*')
                    ++pos_;
                // split -> (any -> split) | next
                const int split = add({State::Split});
                const int any = add({State::AnyChar});
                link(tail, split);
                prog_->states[split].alt = any;
                link(any, split);
                // The split's `next` is still open and receives whatever follows. For "a*b", a
                // leads to the split, whose `alt` loops through any and back, and whose `next`
                // becomes b.
                tail = split;
                continue;
            }
            if (c == '?') {
                ++pos_;
                const int any = add({State::AnyChar});
                link(tail, any);
                tail = any;
                continue;
            }
            if (c == '[') {
                auto cls = parse_class();
                if (!cls)
                    return std::unexpected(cls.error());
                prog_->classes.push_back(std::move(*cls));
                State s{State::Class};
                s.class_index = static_cast<int>(prog_->classes.size()) - 1;
                const int st = add(s);
                link(tail, st);
                tail = st;
                continue;
            }
            if (c == '{') {
                // Refusing nesting also keeps the recursion between parse_sequence and parse_group
                // to one level, whatever the pattern.
                if (in_group)
                    return std::unexpected("nested alternate groups are not allowed");
                ++pos_;
                auto r = parse_group(tail);
                if (!r)
                    return r;
                continue;
            }
            if (c == '}')
                return std::unexpected("unopened alternate group; missing '{'");
            ++pos_;
            State s{State::Literal};
            s.literal = fold(c);
            const int st = add(s);
            link(tail, st);
            tail = st;
        }
        if (in_group)
            return std::unexpected("unclosed alternate group; missing '}'");
        return {};
    }

    // After `{`: branches separated by `,` until `}`; all branch tails meet in one join.
    std::expected<void, std::string> parse_group(int& tail) {
        // The splits form a chain through `alt`, one per branch. For "{a,b}c" the first split
        // reaches a by `next` and the second split by `alt`, the second reaches b, and both a and
        // b link to the join, from which c follows. The last split keeps `alt` at -1, which
        // add_closure drops.
        std::vector<int> branch_tails;
        const int fork_entry = tail;
        int previous_split = -1;
        for (;;) {
            const int split = add({State::Split});
            if (previous_split < 0)
                link(fork_entry, split);
            else
                prog_->states[previous_split].alt = split;
            // An empty branch, as in "{,x}", leaves the tail on this head, which then links
            // straight to the join, so the group can match no characters.
            int branch_tail = add({State::Split});  // branch head, a pass-through state
            link(split, branch_tail);
            auto r = parse_sequence(branch_tail, true);
            if (!r)
                return r;
            branch_tails.push_back(branch_tail);
            previous_split = split;
            if (pos_ >= p_.size())
                return std::unexpected("unclosed alternate group; missing '}'");
            if (p_[pos_++] == '}')
                break;
        }
        const int join = add({State::Split});
        for (int t : branch_tails)
            link(t, join);
        tail = join;
        return {};
    }

    std::expected<CharClass, std::string> parse_class() {
        ++pos_;  // '['
        CharClass cls;
        if (pos_ < p_.size() && (p_[pos_] == '!' || p_[pos_] == '^')) {
            cls.negated = true;
            ++pos_;
        }
        bool first = true;
        for (;;) {
            if (pos_ >= p_.size())
                return std::unexpected("unclosed character class; missing ']'");
            const char32_t c = p_[pos_];
            // A `]` in first place, also after `!` or `^`, is a member: "[]a]" matches "]" or "a",
            // and "[]" is refused as unclosed.
            if (c == ']' && !first) {
                ++pos_;
                return cls;
            }
            first = false;
            ++pos_;
            // A `-` makes a range only with a member after it. "[a-c]" stores {a, c} and steps
            // over `-` and c; in "[a-]" the `-` stands for itself.
            if (pos_ + 1 < p_.size() && p_[pos_] == '-' && p_[pos_ + 1] != ']') {
                const char32_t high = p_[pos_ + 1];
                if (high < c)
                    return std::unexpected("invalid range; start is greater than end");
                cls.ranges.push_back({c, high});
                pos_ += 2;
            } else {
                cls.ranges.push_back({c, c});
            }
        }
    }

    std::u32string p_;
    std::size_t pos_ = 0;
    Glob::Program* prog_ = nullptr;
};

// Adds a state and everything reachable from it without consuming input. The walk keeps its
// own stack: a pattern such as "{,}{,}..." chains thousands of splits, too deep for recursion.
void add_closure(const Glob::Program& prog, int start, std::vector<char>& seen,
                 std::vector<int>& set, std::vector<int>& stack) {
    stack.clear();
    stack.push_back(start);
    while (!stack.empty()) {
        const int s = stack.back();
        stack.pop_back();
        // Skipping seen states keeps duplicates out of the set and the work linear: twenty "{,}"
        // groups in a row have 2^20 paths through them, yet each state is expanded once.
        if (s < 0 || seen[s])
            continue;
        seen[s] = 1;
        const State& st = prog.states[s];
        if (st.kind == State::Split) {
            stack.push_back(st.alt);
            stack.push_back(st.next);
            continue;
        }
        set.push_back(s);
    }
}

}  // namespace

Glob::Glob(std::unique_ptr<Program> program) : program_(std::move(program)) {}
// The move members and the destructor are defaulted here, where Program is complete, because
// unique_ptr needs the full type to delete it. A moved-from Glob holds no program, so matches must
// not be called on it.
Glob::Glob(Glob&&) noexcept = default;
Glob& Glob::operator=(Glob&&) noexcept = default;
Glob::~Glob() = default;

std::expected<Glob, std::string> Glob::compile(std::string_view pattern) {
    // File names are short; a longer pattern is a mistake (or an attack on the matcher).
    if (pattern.size() > kMaxPatternLength)
        return std::unexpected(fmt::format("pattern is longer than {} bytes", kMaxPatternLength));
    auto program = std::make_unique<Program>();
    // Decoding yields at most one code point per byte, and a code point adds at most two states,
    // so with entry and match a program has no more than 2 * 1024 + 2 = 2050 states.
    Compiler compiler(decode(pattern));
    if (auto r = compiler.compile(*program); !r)
        return std::unexpected(r.error());
    return Glob(std::move(program));
}

bool Glob::matches(std::string_view name) const {
    const Program& prog = *program_;
    const std::u32string text = decode(name);
    std::vector<int> current, next, stack;
    std::vector<char> seen(prog.states.size(), 0);
    add_closure(prog, prog.start, seen, current, stack);
    for (char32_t raw : text) {
        const char32_t c = fold(raw);
        next.clear();
        // `seen` belongs to the set being built, so it is cleared for each character; a state left
        // marked from the last one would be missing from `next`.
        std::fill(seen.begin(), seen.end(), 0);
        for (int s : current) {
            const State& st = prog.states[s];
            bool consumes = false;
            switch (st.kind) {
                case State::Literal:
                    consumes = st.literal == c;
                    break;
                case State::AnyChar:
                    consumes = true;
                    break;
                case State::Class:
                    consumes = prog.classes[st.class_index].contains(raw);
                    break;
                default:
                    break;
            }
            if (consumes)
                add_closure(prog, st.next, seen, next, stack);
        }
        current.swap(next);
        if (current.empty())
            return false;
    }
    // For "a*" and "ab" the set starts as {a}, and after "a" and again after "b" it is {Match,
    // any}, so the name matches. An empty name comes here with the starting set.
    for (int s : current)
        if (prog.states[s].kind == State::Match)
            return true;
    return false;
}

bool IgnoreSet::matches(std::string_view name) const {
    for (const Glob& glob : globs_)
        if (glob.matches(name))
            return true;
    return false;
}

std::optional<IgnoreSet> build_ignore_set(const std::optional<std::vector<std::string>>& patterns) {
    // No list gives no set, while an empty list gives a set that matches nothing.
    if (!patterns)
        return std::nullopt;
    std::vector<Glob> globs;
    globs.reserve(patterns->size());
    for (const std::string& pattern : *patterns) {
        auto glob = Glob::compile(pattern);
        if (!glob) {
            log::warn(kTarget, "Invalid ignore pattern '{}': {} (skipping)", shortened(pattern),
                      glob.error());
            continue;
        }
        globs.push_back(std::move(*glob));
    }
    log::debug(kTarget, "Built ignore set with {} patterns", patterns->size());
    return IgnoreSet(std::move(globs));
}

}  // namespace pellix
