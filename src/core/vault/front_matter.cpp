#include "vault/front_matter.h"

#include <vector>

namespace pellix {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trim_end(s);
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    return s;
}

// Splits on LF; a CR before the LF is dropped. A final line without LF counts too.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Each line is prefixed with LF, then leading LFs are stripped.
std::string join_body(const std::vector<std::string_view>& lines, std::size_t from) {
    std::string body;
    for (std::size_t i = from; i < lines.size(); ++i) {
        body += '\n';
        body += lines[i];
    }
    const std::size_t first = body.find_first_not_of('\n');
    return first == std::string::npos ? std::string() : body.substr(first);
}

}  // namespace

SplitFile split_front_matter(std::string_view text) {
    if (text.size() <= 3)
        return {};
    const std::vector<std::string_view> lines = split_lines(text);
    if (text.find('\n') == std::string_view::npos || trim_end(lines[0]) != "---")
        return {std::nullopt, join_body(lines, 0)};

    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (trim_end(lines[i]) != "---")
            continue;
        std::string yaml;
        for (std::size_t k = 1; k < i; ++k) {
            if (k > 1)
                yaml += '\n';
            yaml += lines[k];
        }
        const std::string_view trimmed = trim(yaml);
        SplitFile out;
        if (!trimmed.empty())
            out.front_matter = std::string(trimmed);
        out.body = join_body(lines, i + 1);
        return out;
    }
    return {std::nullopt, join_body(lines, 1)};
}

}  // namespace pellix
