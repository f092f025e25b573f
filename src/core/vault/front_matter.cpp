#include "vault/front_matter.h"

#include <algorithm>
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

// Walks the text line by line: LF ends a line, a CR before it is dropped, and a last line
// without LF counts too.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool next(std::string_view& line) {
        if (pos_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) {
            line = text_.substr(pos_);
            pos_ = text_.size();
            return true;
        }
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos_ = end + 1;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Each remaining line is prefixed with LF, then leading LFs are stripped: so empty lines at
// the start vanish, line endings become LF and no terminator follows the last line.
std::string join_body(LineReader& lines) {
    std::string body;
    std::string_view line;
    while (lines.next(line)) {
        if (body.empty() && line.empty())
            continue;
        if (!body.empty())
            body += '\n';
        body += line;
    }
    return body;
}

// The UTF-8 byte-order mark some editors put first. The file is read as if it were not there;
// the writer keeps it, since it copies every byte before the front matter as it found it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text after a leading byte-order mark, and where that text starts.
std::size_t skip_byte_order_mark(std::string_view& text) {
    if (!text.starts_with(kByteOrderMark))
        return 0;
    text.remove_prefix(kByteOrderMark.size());
    return kByteOrderMark.size();
}

}  // namespace

SplitFile split_front_matter(std::string_view text) {
    skip_byte_order_mark(text);
    if (text.size() <= 3)
        return {};
    LineReader lines(text);
    std::string_view first;
    lines.next(first);
    if (text.find('\n') == std::string_view::npos || trim_end(first) != "---") {
        LineReader all(text);
        return {std::nullopt, join_body(all)};
    }

    const std::size_t yaml_start = text.find('\n') + 1;
    std::string_view line;
    while (lines.next(line)) {
        if (trim_end(line) != "---")
            continue;
        // The lines between the delimiters, CRs before line feeds dropped, each ended by a line
        // feed: the YAML reader sees them as they are, so a block scalar at the end keeps its
        // final line feed and an indented first key keeps its indentation.
        const std::string_view between =
            text.substr(yaml_start, line.data() - text.data() - yaml_start);
        std::optional<std::string> front_matter;
        if (!trim(between).empty()) {
            std::string& yaml = front_matter.emplace();
            yaml.reserve(between.size());
            LineReader inner(between);
            std::string_view inner_line;
            while (inner.next(inner_line)) {
                yaml += inner_line;
                yaml += '\n';
            }
        }
        return {std::move(front_matter), join_body(lines)};
    }
    LineReader rest(text);
    rest.next(first);
    return {std::nullopt, join_body(rest)};
}

std::optional<SplitView> split_front_matter_view(std::string_view text) {
    if (text.find('\r') != std::string_view::npos)
        return std::nullopt;
    skip_byte_order_mark(text);
    // Without CRs, joining lines with LF gives back the text itself: the body is a substring
    // with its leading line feeds and its one final line feed dropped.
    const auto body_from = [&](std::size_t start) -> std::string_view {
        const std::size_t first = text.find_first_not_of('\n', start);
        if (first == std::string_view::npos)
            return {};
        std::string_view body = text.substr(first);
        if (body.back() == '\n')
            body.remove_suffix(1);
        return body;
    };
    if (text.size() <= 3)
        return SplitView{};
    const std::size_t first_end = text.find('\n');
    if (first_end == std::string_view::npos || trim_end(text.substr(0, first_end)) != "---")
        return SplitView{std::nullopt, body_from(0)};

    std::size_t line_start = first_end + 1;
    while (line_start < text.size()) {
        std::size_t line_end = text.find('\n', line_start);
        const bool last = line_end == std::string_view::npos;
        if (last)
            line_end = text.size();
        if (trim_end(text.substr(line_start, line_end - line_start)) == "---") {
            SplitView out;
            const std::string_view between =
                text.substr(first_end + 1, line_start - (first_end + 1));
            if (!trim(between).empty())
                out.front_matter = between;
            out.body = last ? std::string_view() : body_from(line_end + 1);
            return out;
        }
        line_start = line_end + 1;
    }
    return SplitView{std::nullopt, body_from(first_end + 1)};
}

std::optional<FrontMatterRegion> locate_front_matter(std::string_view text) {
    const std::size_t start = skip_byte_order_mark(text);
    if (text.size() <= 3)
        return std::nullopt;
    const std::size_t first_end = text.find('\n');
    if (first_end == std::string_view::npos || trim_end(text.substr(0, first_end)) != "---")
        return std::nullopt;
    std::size_t line_start = first_end + 1;
    while (line_start < text.size()) {
        std::size_t line_end = text.find('\n', line_start);
        if (line_end == std::string_view::npos)
            line_end = text.size();
        if (trim_end(text.substr(line_start, line_end - line_start)) == "---") {
            const std::string_view between =
                text.substr(first_end + 1, line_start - (first_end + 1));
            if (trim(between).empty())
                return std::nullopt;
            FrontMatterRegion region;
            region.yaml_begin = start + first_end + 1;
            region.yaml_end = start + line_start;
            region.body_begin = start + std::min(line_end + 1, text.size());
            region.crlf = first_end > 0 && text[first_end - 1] == '\r';
            return region;
        }
        line_start = line_end + 1;
    }
    return std::nullopt;
}

}  // namespace pellix
