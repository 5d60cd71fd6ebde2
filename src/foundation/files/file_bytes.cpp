#include "foundation/files/file_bytes.h"

#include "foundation/files/paths.h"
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <set>

namespace {

constexpr std::size_t kWriteChunk = 1 << 18;

// The native folder prefix of a path, with its trailing separator; empty for a bare file name.
std::string nativeFolderPrefix(const std::string& path) {
    return nativePath(path.substr(0, path.size() - fileNamePart(path).size()));
}

constexpr std::string_view kTemporaryPrefix = ".~write-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// A name in the target's folder that no other writer uses: a hidden name with the process and a counter.
std::string temporaryName(const std::string& folderPrefix) {
    static std::atomic<unsigned> counter{0};
    return folderPrefix + std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + std::string(kTemporarySuffix);
}

bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void syncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

// Opened without waiting and read only when it is a regular file: a FIFO without a writer or a device would
// hold the read for ever.
std::optional<std::string> readFileBytes(const std::string& path) {
    const int descriptor = ::open(nativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    const bool stated = ::fstat(descriptor, &info) == 0;
    if (stated && S_ISREG(info.st_mode))
        bytes = readAllFrom(descriptor);
    else if (stated)
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return bytes;
}

std::optional<std::string> readAllFrom(int descriptor) {
    std::string bytes;
    // Reserving the size avoids holding the text twice while it grows.
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    while (true) {
        const ssize_t got = ::pread(descriptor, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (got == 0)
            return bytes;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

bool FileOutput::write(std::string_view bytes) {
    pending_.append(bytes);
    return error_ == 0 && (pending_.size() < kWriteChunk || flush());
}

bool FileOutput::flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < pending_.size()) {
        const ssize_t written = ::pwrite(descriptor_, pending_.data() + done, pending_.size() - done,
                                         static_cast<off_t>(offset_ + done));
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0 || errno != EINTR)
            error_ = written == 0 ? EIO : errno;
    }
    offset_ += done;
    pending_.clear();
    return error_ == 0;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, std::optional<mode_t> mode)
    : targetPath_(nativePath(path)), folderPath_(nativeFolderPrefix(path)) {
    if (!openTemporary(mode)) {
        discard();
        return;
    }
    output_.emplace(descriptor_, 0);
}

bool AtomicFileWriter::openTemporary(std::optional<mode_t> mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath_ = temporaryName(folderPath_);
        descriptor_ =
            ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666));
        if (descriptor_ >= 0)
            return mode || keepTargetPermissions();
        if (errno != EEXIST)
            break;
    }
    error_ = errno;
    temporaryPath_.clear();
    return false;
}

bool AtomicFileWriter::keepTargetPermissions() {
    struct stat target {};
    if (::stat(targetPath_.c_str(), &target) != 0 || !S_ISREG(target.st_mode) ||
        ::fchmod(descriptor_, target.st_mode & 07777) == 0)
        return true;
    error_ = errno;
    return false;
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (!output_)
        return false;
    if (!output_->write(bytes)) {
        error_ = output_->error();
        return false;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!startSync() || !finishSync() || !install())
        return false;
    syncFolder(folder());
    return true;
}

bool AtomicFileWriter::startSync() {
    if (!output_)
        return false;
    if (!output_->flush()) {
        error_ = output_->error();
        discard();
        return false;
    }
    // Only a start: the wait of finishSync reports whatever fails on the way to the disk.
    static_cast<void>(::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE));
    return true;
}

bool AtomicFileWriter::finishSync() {
    if (descriptor_ < 0)
        return false;
    if (::fsync(descriptor_) != 0)
        error_ = errno;
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 && error_ == 0)
        error_ = errno;
    if (error_ != 0) {
        discard();
        return false;
    }
    return true;
}

bool AtomicFileWriter::install() {
    if (descriptor_ >= 0 || temporaryPath_.empty() || error_ != 0)
        return false;
    if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        error_ = errno;
        discard();
        return false;
    }
    temporaryPath_.clear();
    output_.reset();
    return true;
}

void AtomicFileWriter::discard() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryPath_.empty())
        ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    output_.reset();
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
    AtomicFileWriter writer(path, mode);
    return writer.write(bytes) && writer.commit();
}

namespace {

// New files held open at once while they wait for the disk, well below the usual limit of descriptors.
constexpr std::size_t kFilesOpenAtOnce = 256;

// The writers of the files from `first` whose bytes reached the disk; the others are discarded.
void writeDurably(const std::vector<FileReplacement>& files, std::size_t first, std::optional<mode_t> mode,
                  std::vector<std::unique_ptr<AtomicFileWriter>>& durable) {
    std::vector<std::unique_ptr<AtomicFileWriter>> started;
    const std::size_t end = std::min(files.size(), first + kFilesOpenAtOnce);
    for (std::size_t f = first; f < end; ++f) {
        auto writer = std::make_unique<AtomicFileWriter>(files[f].path, mode);
        if (writer->write(files[f].bytes) && writer->startSync())
            started.push_back(std::move(writer));
    }
    for (auto& writer : started)
        if (writer->finishSync())
            durable.push_back(std::move(writer));
}

} // namespace

bool replaceFilesAtomically(const std::vector<FileReplacement>& files, std::optional<mode_t> mode) {
    std::vector<std::unique_ptr<AtomicFileWriter>> durable;
    durable.reserve(files.size());
    for (std::size_t first = 0; first < files.size(); first += kFilesOpenAtOnce)
        writeDurably(files, first, mode, durable);
    bool allReplaced = durable.size() == files.size();
    std::set<std::string> folders;
    for (auto& writer : durable) {
        if (writer->install())
            folders.insert(writer->folder());
        else
            allReplaced = false;
    }
    for (const std::string& folder : folders)
        syncFolder(folder);
    return allReplaced;
}

pid_t temporaryFileWriter(std::string_view name) {
    if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix)
        return 0;
    const std::string_view numbers =
        name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || dash > 9 || !isDigits(numbers.substr(0, dash)) ||
        !isDigits(numbers.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(numbers.substr(0, dash))));
}
