#include "vault/entity_parser.h"
#include "vault/front_matter_edit.h"

#include "test_support.h"

#include <gtest/gtest.h>

// Some editors start UTF-8 files with a byte-order mark. Such a file is read as if the mark
// were not there, and an edit keeps it: the bytes before the front matter are the user's.

namespace pellix {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

constexpr std::string_view kMark = "\xEF\xBB\xBF";

TEST(ByteOrderMark, AFileThatStartsWithOneIsReadAndKeepsItThroughEdits) {
    TempDir dir;
    const std::string path = (dir / "marked.md").string();
    write_file(path,
               std::string(kMark) + "---\r\ntitle: Marked\r\nstatus: inbox\r\n---\r\nBody\r\n");

    auto task = parse_task_file(path);
    ASSERT_TRUE(task) << task.error().text();
    EXPECT_EQ(task->title, "Marked");
    EXPECT_EQ(task->body, "Body");

    ASSERT_TRUE(edit_front_matter(path, {{"status", "done"}}));
    std::string text = read_file(path);
    EXPECT_TRUE(text.starts_with(std::string(kMark) + "---\r\ntitle: Marked\r\nstatus: done\r\n"))
        << text;
    EXPECT_TRUE(text.ends_with("---\r\nBody\r\n")) << text;
    task = parse_task_file(path);
    ASSERT_TRUE(task) << task.error().text();
    EXPECT_EQ(task->status, TaskStatus::Done);

    ASSERT_TRUE(replace_body(path, "New body"));
    text = read_file(path);
    EXPECT_TRUE(text.starts_with(std::string(kMark) + "---\r\ntitle: Marked\r\n")) << text;
    task = parse_task_file(path);
    ASSERT_TRUE(task) << task.error().text();
    EXPECT_EQ(task->body, "New body");
}

}  // namespace
}  // namespace pellix
