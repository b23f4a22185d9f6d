#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tessary {

// Files the program reads are small; anything larger is treated as unreadable
// rather than pulled into memory.
inline constexpr std::size_t kMaxReadBytes = 64 * 1024 * 1024;

// What reading a whole file found. Only "no such file" means missing: a file
// that is there but cannot be read (no access, a folder, a link loop or a link
// to nothing, a special file, too large, an I/O error) is unreadable, with the
// system's reason, so that it is reported instead of taken for an empty one.
struct FileRead {
  enum class State { Read, Missing, Unreadable };
  State state = State::Missing;
  std::string bytes;   // the whole file when Read
  std::string reason;  // why it cannot be read when Unreadable, e.g. "Permission denied"

  bool read() const { return state == State::Read; }
  bool missing() const { return state == State::Missing; }
  bool unreadable() const { return state == State::Unreadable; }
  // The bytes when read; nothing when missing or unreadable.
  std::optional<std::string> content() const;
};

// An empty path (no configuration open) is missing.
FileRead read_whole_file(const std::filesystem::path& path, std::size_t max_bytes = kMaxReadBytes);

// "<path> cannot be read: <reason>", for the user.
std::string unreadable_file_message(const std::filesystem::path& path, std::string_view reason);

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes = kMaxReadBytes);

// Reads a table editor's files for open_files: nothing for a missing file, and
// an empty text for one that exists but cannot be read (so it counts as unreadable).
std::optional<std::string> read_editor_file(const std::filesystem::path& path);

// Names and texts are UTF-8 everywhere in the program; these turn them into
// paths and back on every system.
std::filesystem::path utf8_path(std::string_view utf8);
std::string path_utf8(const std::filesystem::path& path);

// True for a name that is one element of a path and so cannot leave the folder
// it is joined to: not empty, not "." or "..", no separator, drive colon or NUL.
bool is_single_path_element(std::string_view name);

struct WriteResult {
  bool ok = true;
  std::string error;  // what went wrong, for the user, when !ok
  explicit operator bool() const { return ok; }
};

// The file operations the atomic writer is made of. The program writes through
// real_file_system(); a test passes one that fails at a chosen step, as a full
// disk or a vanished folder would, to exercise the callers' failure paths.
class FileSystem {
 public:
  // A new file being written. Each step returns 0 or the system's error number.
  class File {
   public:
    virtual ~File() = default;
    // Takes the permission bits of the file it will replace, when that is a regular file.
    virtual int keep_permissions_of(const std::filesystem::path& replaced) = 0;
    virtual int write(std::string_view bytes) = 0;  // every byte, or the error
    virtual int sync() = 0;                         // pushes the bytes to the disk
    virtual int close() = 0;
  };

  virtual ~FileSystem() = default;
  // Creates `path`, which must not exist yet (else EEXIST), for writing the
  // bytes that will replace `replaced`. Nothing, with error set (0 when the
  // system gives no reason), when it cannot.
  virtual std::unique_ptr<File> create(const std::filesystem::path& path, const std::filesystem::path& replaced,
                                       int& error) const = 0;
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) const = 0;
  virtual void remove(const std::filesystem::path& path) const noexcept = 0;
};

// The system's files.
const FileSystem& real_file_system();

// Writes a temporary file beside the target, flushes it, then renames it over
// the target: the old file stays whole when anything fails. A replaced file
// keeps its permission bits; a symbolic link stays a link and its final target
// is replaced. The error quotes the system's reason ("No space left on device").
WriteResult write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                              const FileSystem& file_system = real_file_system());

// Writes a file piece by piece with the same guarantees, for an output too
// large to hold in memory: the pieces go to a temporary file beside the target,
// and commit() pushes it to the disk and renames it over the target. Without a
// commit, or after a failure, the temporary file is removed and the old file
// stays whole.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path& path, const FileSystem& file_system = real_file_system());
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False once anything failed; the failure is the result.
  bool write(std::string_view bytes);
  WriteResult commit();
  // Why the writer failed so far (its error quotes the system's reason).
  const WriteResult& result() const { return result_; }

 private:
  void fail(const std::string& reason);

  std::filesystem::path path_;
  const FileSystem& file_system_;
  std::filesystem::path replaced_;
  std::filesystem::path temp_;
  std::unique_ptr<FileSystem::File> file_;
  WriteResult result_;
};

// One file of a write of several files.
struct FileToWrite {
  std::filesystem::path path;
  std::string_view bytes;
};

// Replaces several files as one step as far as the file system allows: every
// temporary file is written first, and the renames start only when all of them
// were written. Should a rename still fail, the error says which files were
// already replaced and which keep their old content.
WriteResult write_files_atomic(const std::vector<FileToWrite>& files,
                               const FileSystem& file_system = real_file_system());

// The writer's temporary files are named ".tessary.tmp-" and twelve characters
// from [0-9a-z]: short, so that a target name of 255 bytes can be written, and
// recognisable, so that the writer removes its own temporaries left behind by a
// killed write (older than a minute) the next time it writes in that folder.
inline constexpr std::string_view kTemporaryPrefix = ".tessary.tmp-";
bool is_temporary_file_name(std::string_view name);

}  // namespace tessary
