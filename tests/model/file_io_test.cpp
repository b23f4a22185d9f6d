#include "model/file_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kBinary("a\0b\r\n\xff\xfe\x1a", 8);

TEST(FileIoTest, ReadsTheWholeFileByteForByte) {
  testing::TempDir dir;
  for (const std::string& bytes : {std::string(), std::string("x"), kBinary,
                                   std::string(100000, 'z')}) {
    put(dir.path() / "f.bin", bytes);
    EXPECT_EQ(read_file(dir.path() / "f.bin"), bytes);
  }
}

TEST(FileIoTest, ReadGivesNothingForMissingFoldersAndOversizedFiles) {
  testing::TempDir dir;
  put(dir.path() / "ten.txt", "0123456789");
  EXPECT_EQ(read_file(dir.path() / "missing.txt"), std::nullopt);
  EXPECT_EQ(read_file(dir.path() / "no-folder" / "file.txt"), std::nullopt);
  EXPECT_EQ(read_file(dir.path()), std::nullopt);  // a folder
  EXPECT_EQ(read_file(""), std::nullopt);
  EXPECT_EQ(read_file(dir.path() / "ten.txt", 9), std::nullopt);
  EXPECT_EQ(read_file(dir.path() / "ten.txt", 10), "0123456789");
}

// Only "no such file" means missing; everything else that stops a read is
// reported with the system's reason.
TEST(FileIoTest, ReadTellsMissingFromUnreadable) {
  testing::TempDir dir;
  const fs::path folder = dir.path();
  put(folder / "ten.txt", "0123456789");
  fs::create_symlink("loop", folder / "loop");
  fs::create_symlink("gone.txt", folder / "dangling");
  struct Case {
    fs::path path;
    FileRead::State state;
    std::string reason;
  };
  const Case cases[] = {
      {folder / "ten.txt", FileRead::State::Read, ""},
      {folder / "missing.txt", FileRead::State::Missing, ""},
      {folder / "no-folder" / "file.txt", FileRead::State::Missing, ""},
      {"", FileRead::State::Missing, ""},
      {folder, FileRead::State::Unreadable, "Is a directory"},
      {folder / "loop", FileRead::State::Unreadable, "Too many levels of symbolic links"},
      {folder / "dangling", FileRead::State::Unreadable, "the symbolic link points to nothing"},
      // A file where a folder of the path should be: the folder is damaged.
      {folder / "ten.txt" / "file.txt", FileRead::State::Unreadable, "Not a directory"},
      {"/dev/null", FileRead::State::Unreadable, "not a regular file"},
  };
  for (const Case& c : cases) {
    const FileRead read = read_whole_file(c.path);
    EXPECT_EQ(read.state, c.state) << c.path;
    EXPECT_EQ(read.reason, c.reason) << c.path;
    EXPECT_EQ(read.content(), c.state == FileRead::State::Read ? std::optional<std::string>("0123456789")
                                                               : std::nullopt)
        << c.path;
  }
  EXPECT_EQ(read_whole_file(folder / "ten.txt", 9).reason, "File too large");
  EXPECT_EQ(unreadable_file_message(folder / "loop", "Too many levels of symbolic links"),
            path_utf8(folder / "loop") + " cannot be read: Too many levels of symbolic links");
}

TEST(FileIoTest, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFile) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "RCobDef.xml";

  WriteResult first = write_file_atomic(target, "a much longer first content");
  ASSERT_TRUE(first) << first.error;
  EXPECT_TRUE(first.error.empty());
  EXPECT_EQ(read_file(target), "a much longer first content");

  for (const std::string& bytes : {kBinary, std::string()}) {
    WriteResult again = write_file_atomic(target, bytes);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(read_file(target), bytes);  // shorter content leaves no tail behind
  }
  EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"RCobDef.xml"});
}

TEST(FileIoTest, FailedWritesReportTheFileAndLeaveEverythingAsItWas) {
  testing::TempDir dir;
  put(dir.path() / "keep.xml", "old content");
  fs::create_directory(dir.path() / "folder");
  put(dir.path() / "folder" / "inside.txt", "inside");

  const fs::path failing_targets[] = {
      dir.path() / "missing-folder" / "file.xml",  // folder does not exist
      dir.path() / "folder",                       // target is a folder with content
      dir.path() / "keep.xml" / "file.xml",        // parent is a file
  };
  for (const fs::path& target : failing_targets) {
    const WriteResult result = write_file_atomic(target, "new content");
    EXPECT_FALSE(result.ok) << target;
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_NE(result.error.find(target.filename().string()), std::string::npos) << result.error;
  }

  EXPECT_EQ(read_file(dir.path() / "keep.xml"), "old content");
  EXPECT_EQ(read_file(dir.path() / "folder" / "inside.txt"), "inside");
  EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"folder", "keep.xml"}));
  EXPECT_EQ(entries_of(dir.path() / "folder"), std::vector<std::string>{"inside.txt"});
}

}  // namespace
}  // namespace tessary
