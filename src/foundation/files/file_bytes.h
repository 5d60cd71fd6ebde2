#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reads and writes by GBK path. Failures keep the system's errno, since some callers show it.

// The file's bytes; none when it cannot be opened or read, or is no regular file (a folder, a FIFO, a
// device).
std::optional<std::string> readFileBytes(const std::string& path);

// The bytes of an open file, read from its start whatever its offset; none when a read fails.
std::optional<std::string> readAllFrom(int descriptor);

// Buffered writes into an open file, from a starting offset on.
class FileOutput {
public:
    FileOutput(int descriptor, std::size_t offset) : descriptor_(descriptor), offset_(offset) {}

    bool write(std::string_view bytes);
    bool flush();
    // The errno of the first failure, 0 while there was none.
    int error() const { return error_; }

private:
    int descriptor_;
    std::size_t offset_;
    std::string pending_;
    int error_ = 0;
};

// Creates or replaces a file as a whole: the bytes go into a new file in the same folder, which is flushed to
// the disk and renamed over the target, and then the folder is flushed, so a failed or interrupted write
// leaves the old file whole. Without a mode, a new file gets 0666 less the umask and a replaced file keeps
// its permissions; with one, the file gets that mode (less the umask) either way.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, std::optional<mode_t> mode = std::nullopt);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool write(std::string_view bytes);
    // True when the target now holds exactly the bytes written.
    bool commit();
    // The steps of commit, for several files made durable together: startSync hands the bytes to the disk
    // without waiting, finishSync waits until they are there and closes the new file, install renames it over
    // the target. The folder's flush is left to the caller. A failed step removes the new file.
    bool startSync();
    bool finishSync();
    bool install();
    // The errno of the first failure, 0 while there was none.
    int error() const { return error_; }
    // The folder that install changes, for its flush.
    std::string folder() const { return folderPath_.empty() ? "." : folderPath_; }

private:
    bool openTemporary(std::optional<mode_t> mode);
    bool keepTargetPermissions();
    void discard();

    std::string targetPath_;
    std::string folderPath_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    std::optional<FileOutput> output_;
    int error_ = 0;
};

// The whole write of an AtomicFileWriter in one call.
bool replaceFileAtomically(const std::string& path, std::string_view bytes,
                           std::optional<mode_t> mode = std::nullopt);

struct FileReplacement {
    std::string path;
    std::string_view bytes;
};

// Replaces each file as replaceFileAtomically does, with one wait for the disk for all of them: every new
// file is written first, then all are made durable, then each is renamed over its target, and each folder is
// flushed once. A file that fails keeps its old content and leaves no new file behind, while the others are
// still replaced; true when every target holds its bytes.
bool replaceFilesAtomically(const std::vector<FileReplacement>& files,
                            std::optional<mode_t> mode = std::nullopt);

// The process whose AtomicFileWriter made a temporary file of that name (".~write-" PID "-" counter ".tmp");
// 0 for any other name.
pid_t temporaryFileWriter(std::string_view name);
