#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <string_view>

// A folder below the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Bytes written as hexadecimal pairs ("D6 D0" or "D6D0"); spaces are ignored.
std::string hexBytes(std::string_view hex);

// The bytes as upper-case hexadecimal pairs separated by spaces, for readable failure messages.
std::string toHex(std::string_view bytes);

// The UTF-8 bytes of a u8 literal as a narrow string (sources never hold raw non-ASCII narrow literals).
std::string utf8Bytes(std::u8string_view text);

// The bytes packed as one gzip member, for fixtures of packed files and replies.
std::string gzipBytes(std::string_view data);

// While it lives, files cannot grow beyond the limit and a write past it fails (as on a full disk) instead
// of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return set_; }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
    bool set_ = false;
};
