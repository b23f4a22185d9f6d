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
