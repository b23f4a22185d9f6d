/*
 * Exercises whole-file reads and atomic replacements on a real temporary folder, comparing both
 * the returned results and what is left on disk. Tests set the folder up with put, links or
 * permission changes, make the call, then read the targets back and list the folder with
 * entries_of, so a stray temporary file fails a test just as wrong content does. Write faults are
 * injected through a FaultyFileSystem argument that names the file to fail. Each test works in its
 * own TempDir; loops that share one folder between cases rewrite or remove the target, so that one
 * case cannot colour the next.
 */
#include "model/file_io.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and control bytes unchanged, and opening truncates, so a second call
// replaces the former content. The stream closes on return, which flushes the bytes before the
// test reads the file back.
void put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Lists one level only, names without their folder, and includes names that begin with a dot, so
// hidden temporary files show up. Directory iteration has no fixed order; the sort is what lets
// callers compare with a literal list.
std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The explicit length is needed: built from the pointer alone, the string would end at the zero
// byte and hold just "a". The other bytes catch text-mode conversion of line ends and any
// treatment of the content as valid UTF-8.
const std::string kBinary("a\0b\r\n\xff\xfe\x1a", 8);

TEST(FileIoTest, ReadsTheWholeFileByteForByte) {
  testing::TempDir dir;
  // All sizes go through the same file name, from empty to 100000 bytes. The empty file must come
  // back as an empty string, which is a different answer from std::nullopt.
  for (const std::string& bytes : {std::string(), std::string("x"), kBinary, std::string(100000, 'z')}) {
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
  // The second argument is an inclusive size limit: a 10-byte file is refused whole at 9, not cut
  // to 9 bytes, and is read in full at 10.
  EXPECT_EQ(read_file(dir.path() / "ten.txt", 9), std::nullopt);
  EXPECT_EQ(read_file(dir.path() / "ten.txt", 10), "0123456789");
}

// Only "no such file" means missing; everything else that stops a read is
// reported with the system's reason.
TEST(FileIoTest, ReadTellsMissingFromUnreadable) {
  testing::TempDir dir;
  const fs::path folder = dir.path();
  put(folder / "ten.txt", "0123456789");
  // The link names itself, relative to its own folder, so following it never ends. The next link
  // points to a name that does not exist; opening it fails like a missing file, yet the table
  // below expects it to count as unreadable, because the link itself is there.
  fs::create_symlink("loop", folder / "loop");
  fs::create_symlink("gone.txt", folder / "dangling");
  struct Case {
    fs::path path;
    FileRead::State state;
    std::string reason;
  };
  // The reason is filled in for the Unreadable state and stays empty for Read and Missing. The two
  // "file.txt" rows mark the border: under a folder that does not exist the file is missing, but
  // under ten.txt, which is a file, the path itself is broken.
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
    // The content must be present exactly in the Read state, so a caller that looks at content()
    // alone cannot mistake a failed read for an empty file.
    EXPECT_EQ(read.content(),
              c.state == FileRead::State::Read ? std::optional<std::string>("0123456789") : std::nullopt)
        << c.path;
  }
  EXPECT_EQ(read_whole_file(folder / "ten.txt", 9).reason, "File too large");
  EXPECT_EQ(unreadable_file_message(folder / "loop", "Too many levels of symbolic links"),
            path_utf8(folder / "loop") + " cannot be read: Too many levels of symbolic links");
}

// A table editor takes a missing file as "none yet" and an unreadable one as an
// empty text, which its loading reports as unreadable.
TEST(FileIoTest, EditorFilesAreMissingOnlyWhenThereIsNoSuchFile) {
  testing::TempDir dir;
  put(dir.path() / "ten.txt", "0123456789");
  EXPECT_EQ(read_editor_file(dir.path() / "ten.txt"), "0123456789");
  EXPECT_EQ(read_editor_file(dir.path() / "missing.txt"), std::nullopt);
  EXPECT_EQ(read_editor_file(dir.path()), "");  // a folder
}

TEST(FileIoTest, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFile) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "RCobDef.xml";

  // The contents shrink from 27 bytes to 8 and then to none, so a write that reused the old file
  // without truncating it would be noticed at each step.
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

  // Each target fails for a different cause, and the loop asks the same of all: a false result,
  // through ok and through the bool conversion alike, and an error that contains the target's own
  // name. The listings afterwards show that no missing folder was created and no temporary file
  // stayed behind.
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

// ---------------------------------------------------------------------------
// What a replacement keeps and what it cleans up

TEST(AtomicWriteTest, ATargetNameOfUpTo255BytesCanBeWritten) {
  testing::TempDir dir;
  // 255 bytes is the usual limit for one name in a folder, so a temporary name made by lengthening
  // the target's could not be created for the longest case. Four bytes of each length go to
  // ".eds": 255 is 251 times "n" plus the ending.
  for (const std::size_t length : {100u, 239u, 250u, 255u}) {
    const fs::path target = dir.path() / (std::string(length - 4, 'n') + ".eds");
    // The first pass creates the file and the second replaces it, so both paths are tried at every
    // length. Removing the target afterwards lets the final listing expect an empty folder.
    for (const std::string& bytes : {std::string("first"), std::string("second")}) {
      const WriteResult written = write_file_atomic(target, bytes);
      ASSERT_TRUE(written.ok) << length << ": " << written.error;
      EXPECT_EQ(read_file(target), bytes) << length;
    }
    fs::remove(target);
  }
  EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{});
}

TEST(AtomicWriteTest, TheSystemsReasonIsGivenWhenTheDiskIsFull) {
  testing::TempDir dir;
  put(dir.path() / "old.eds", "old content");
  // One name exists beforehand and the other does not. After the failure the old file must keep
  // its content and the new name must not appear at all, not even as an empty file.
  for (const char* name : {"old.eds", "new.eds"}) {
    const WriteResult written = write_file_atomic(dir.path() / name, std::string(5000, 'x'),
                                                  testing::FaultyFileSystem(name, testing::WriteFault::DiskFull));
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(name), std::string::npos) << written.error;
    EXPECT_NE(written.error.find("No space left on device"), std::string::npos) << written.error;
    EXPECT_EQ(written.error.find("replaced:"), std::string::npos) << written.error;  // one file: nothing to list
  }
  EXPECT_EQ(read_file(dir.path() / "old.eds"), "old content");
  EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"old.eds"});
}

// Only regular files are replaced: a folder, a pipe or a device (/dev/null
// when run as root) stays what it is, through a link too.
TEST(AtomicWriteTest, RefusesToReplaceWhatIsNoRegularFile) {
  testing::TempDir dir;
  const fs::path folder = dir.path() / "folder";
  fs::create_directory(folder);
  const fs::path pipe = dir.path() / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("pipe", dir.path() / "link");
  // The link is expected to be refused with the pipe's reason, which shows that the check looks at
  // what the link leads to.
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {folder, "it is a folder"},
      {pipe, "it is not a regular file"},
      {dir.path() / "link", "it is not a regular file"},
  };
  for (const auto& [target, reason] : cases) {
    const WriteResult written = write_file_atomic(target, "bytes");
    EXPECT_FALSE(written.ok) << target;
    EXPECT_NE(written.error.find(reason), std::string::npos) << written.error;
    // The piecewise writer must refuse as well: its first write already returns false, and commit
    // still gives the reason although nothing was written.
    AtomicFileWriter writer(target);
    EXPECT_FALSE(writer.write("bytes"));
    EXPECT_NE(writer.commit().error.find(reason), std::string::npos) << target;
  }
  // Only types and names are checked here. Reading the pipe back would block, since opening a pipe
  // for reading waits until something opens it for writing.
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
  EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"folder", "link", "pipe"}));
}

// A file written piece by piece replaces the old one only on commit; a failed
// write, a failed rename or no commit at all leaves the old file whole.
TEST(AtomicFileWriterTest, ReplacesTheFileOnlyWhenCommitted) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "out.log";
  // commit says whether the test calls commit, and replaced whether the new content is expected,
  // which must equal the result's ok. An empty reason is found in any string, so the error check
  // asks nothing of the committed case.
  struct Case {
    const char* name;
    testing::WriteFault fault;
    bool commit;
    bool replaced;
    const char* reason;
  };
  const Case cases[] = {
      {"committed", testing::WriteFault::None, true, true, ""},
      {"not committed", testing::WriteFault::None, false, false, ""},
      {"disk full", testing::WriteFault::DiskFull, true, false, "No space left on device"},
      {"rename fails", testing::WriteFault::Rename, true, false, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the old content back for every case, because the first one really replaces the file.
    put(target, "old content");
    const testing::FaultyFileSystem file_system("out.log", c.fault);
    {
      // The inner block destroys the writer before the folder is examined. In the "not committed"
      // case that destruction is the only thing that can remove the temporary file. The results of
      // the three writes are ignored on purpose: a disk that fills up during them must still be
      // reported by commit.
      AtomicFileWriter writer(target, file_system);
      for (int piece = 0; piece < 3; ++piece) writer.write("piece " + std::to_string(piece) + "\n");
      if (c.commit) {
        const WriteResult written = writer.commit();
        EXPECT_EQ(written.ok, c.replaced);
        EXPECT_NE(written.error.find(c.reason), std::string::npos) << written.error;
      }
    }
    EXPECT_EQ(read_file(target), c.replaced ? "piece 0\npiece 1\npiece 2\n" : "old content");
    EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"out.log"});  // no temporary file left
  }
  // A folder that is not there: the writer says so and writes nothing.
  AtomicFileWriter nowhere(dir.path() / "no such folder" / "out.log");
  EXPECT_FALSE(nowhere.write("x"));
  EXPECT_FALSE(nowhere.commit().ok);
}

TEST(AtomicWriteTest, OnlyTheWritersOwnOldTemporariesAreRemovedFromTheFolderItWritesTo) {
  testing::TempDir dir;
  fs::create_directory(dir.path() / "other");
  const auto two_minutes_ago = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  struct Leftover {
    fs::path path;
    bool old;
    bool removed;
  };
  // The removable name is ".tessary.tmp-" followed by twelve characters. The third row has eleven
  // and a capital letter, the fourth has thirteen, and the fifth starts with another file's name.
  // All of these are old, so their name alone must save them, while the second row matches and is
  // saved by its age alone.
  const std::vector<Leftover> leftovers = {
      {dir.path() / ".tessary.tmp-0123456789az", true, true},    // a killed write's
      {dir.path() / ".tessary.tmp-0123456789ay", false, false},  // a write that may still run
      {dir.path() / ".tessary.tmp-0123456789A", true, false},    // not the pattern
      {dir.path() / ".tessary.tmp-0123456789abc", true, false},
      {dir.path() / "bank.bin.tmp-0123456789ab", true, false},
      {dir.path() / "other" / ".tessary.tmp-0123456789ax", true, false},  // another folder
  };
  for (const Leftover& leftover : leftovers) {
    put(leftover.path, "left over");
    // The time is set after the content is written, since writing would make the file new again.
    if (leftover.old) fs::last_write_time(leftover.path, two_minutes_ago);
  }
  fs::create_directory(dir.path() / ".tessary.tmp-0123456789aw");  // a folder is never the writer's
  fs::last_write_time(dir.path() / ".tessary.tmp-0123456789aw", two_minutes_ago);

  // This single write to ParGen.xml is what triggers the cleanup. The matching old file in "other"
  // must survive it, as the target does not lie in that folder.
  ASSERT_TRUE(write_file_atomic(dir.path() / "ParGen.xml", "<GeneralParameter/>"));
  for (const Leftover& leftover : leftovers) {
    EXPECT_EQ(fs::exists(leftover.path), !leftover.removed) << leftover.path;
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / ".tessary.tmp-0123456789aw"));
}

// All contents are written before the first rename, so a write fault leaves the three files old
// whichever file it hits. Renames then follow in list order and are not undone: when b.bin is
// refused, a.bin stays new, and the error must list which files were replaced and which were not.
TEST(AtomicWriteTest, SeveralFilesAreReplacedOnlyWhenAllWereWritten) {
  using testing::WriteFault;
  struct Case {
    const char* name;
    const char* faulty;  // the file whose write fails
    WriteFault fault;
    std::vector<std::string> contents;  // of a.bin, b.bin, c.bin afterwards
    const char* note;                   // what the error says was replaced
  };
  const Case cases[] = {
      {"no fault", "", WriteFault::None, {"new a", "new b", ""}, nullptr},
      {"last file cut short",
       "c.bin",
       WriteFault::PartialWrite,
       {"old a", "old b", "old c"},
       "(replaced: none; not replaced: a.bin, b.bin, c.bin)"},
      {"first file on a full disk",
       "a.bin",
       WriteFault::DiskFull,
       {"old a", "old b", "old c"},
       "(replaced: none; not replaced: a.bin, b.bin, c.bin)"},
      {"second rename refused",
       "b.bin",
       WriteFault::Rename,
       {"new a", "old b", "old c"},
       "(replaced: a.bin; not replaced: b.bin, c.bin)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // Relative paths keep the expected notes short.
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it is put back at the end of each pass,
    // before TempDir goes. The checks in between are EXPECTs, which carry on after a failure; an
    // ASSERT would leave the function and skip that step.
    fs::current_path(dir.path());
    put("a.bin", "old a");
    put("b.bin", "old b");
    put("c.bin", "old c");
    const WriteResult written = write_files_atomic({{"a.bin", "new a"}, {"b.bin", "new b"}, {"c.bin", ""}},
                                                   testing::FaultyFileSystem(c.faulty, c.fault));
    EXPECT_EQ((std::vector<std::string>{*read_file("a.bin"), *read_file("b.bin"), *read_file("c.bin")}), c.contents);
    EXPECT_EQ(written.ok, c.note == nullptr) << written.error;
    if (c.note != nullptr) {
      EXPECT_NE(written.error.find(std::string("Cannot write \"") + c.faulty + "\""), std::string::npos)
          << written.error;
      EXPECT_NE(written.error.find(c.note), std::string::npos) << written.error;
    }
    EXPECT_EQ(entries_of("."), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
    fs::current_path(previous);
  }
}

#if defined(__unix__) || defined(__APPLE__)

TEST(AtomicWriteTest, AReplacedFileKeepsItsPermissionBits) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "plant.eds";
  // A replacement is a new file under the old name, so the mode has to be carried over explicitly.
  // Mode 0444 also shows that a read-only target can be replaced, because a rename needs write
  // permission on the folder and not on the file.
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0751), fs::perms(0444)}) {
    put(target, "old");
    fs::permissions(target, mode);
    const WriteResult written = write_file_atomic(target, "new");
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(fs::status(target).permissions(), mode) << static_cast<int>(mode);
    EXPECT_EQ(read_file(target), "new");
    fs::remove(target);
  }
}

TEST(AtomicWriteTest, ASymbolicLinkStaysALinkAndItsFinalTargetIsReplaced) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
    std::string final_target;                                // under the folder
  };
  // A relative link counts from the folder that holds the link. In "link to a link", sub/mid.eds
  // points to "real.eds", which means sub/real.eds; resolving it from the top folder would create
  // a second file there and leave the real one old.
  const std::vector<Case> cases = {
      {"relative link", {{"out.eds", "real.eds"}}, "real.eds"},
      {"link into another folder", {{"out.eds", "sub/real.eds"}}, "sub/real.eds"},
      {"absolute link", {{"out.eds", "<dir>/sub/real.eds"}}, "sub/real.eds"},
      {"link to a link", {{"out.eds", "sub/mid.eds"}, {"sub/mid.eds", "real.eds"}}, "sub/real.eds"},
      {"dangling link", {{"out.eds", "sub/new.eds"}}, "sub/new.eds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    fs::create_directory(dir.path() / "sub");
    // Only the dangling case starts without a final file. Writing through such a link must create
    // the file it names, and there is no earlier mode to compare.
    const bool existed = c.final_target != "sub/new.eds";
    if (existed) {
      put(dir.path() / c.final_target, "old");
      fs::permissions(dir.path() / c.final_target, fs::perms(0600));
    }
    for (const auto& [link, to] : c.links) {
      // "<dir>" stands for the temporary folder, whose path is known only at run time; the 5 skips
      // those five characters.
      const std::string pointed = to.starts_with("<dir>") ? path_utf8(dir.path()) + to.substr(5) : to;
      fs::create_symlink(pointed, dir.path() / link);
    }
    const WriteResult written = write_file_atomic(dir.path() / "out.eds", "new");
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "out.eds"));
    EXPECT_EQ(read_file(dir.path() / c.final_target), "new");
    if (existed) {
      EXPECT_EQ(fs::status(dir.path() / c.final_target).permissions(), fs::perms(0600));
    }
    EXPECT_EQ(testing::temporaries(dir.path()), std::vector<std::string>{});
  }
}

TEST(AtomicWriteTest, ALoopOfLinksIsRefused) {
  testing::TempDir dir;
  // Each link names the other, so there is no final file to replace. The write must fail and leave
  // both links in place instead of replacing one of them with a regular file.
  fs::create_symlink("b.eds", dir.path() / "a.eds");
  fs::create_symlink("a.eds", dir.path() / "b.eds");
  const WriteResult written = write_file_atomic(dir.path() / "a.eds", "new");
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find("Too many levels of symbolic links"), std::string::npos) << written.error;
  EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"a.eds", "b.eds"}));
}

#endif

}  // namespace
}  // namespace tessary
