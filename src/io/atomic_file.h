// Writing a file so that it is never half-written: the bytes go to a temporary file
// in the target's own folder, which replaces the target only once it is complete
// and on the disk. A failure or a cancel leaves any old file as it was and removes
// the temporary one.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <string>
#include <string_view>

namespace io {

enum class WriteError {
    None,
    Permission,    // the folder or the file may not be written
    NoSpace,       // the disk (or the user's quota) is full
    NoFolder,      // the folder does not exist (or vanished)
    IsFolder,      // the target is a folder
    DanglingLink,  // the target is a link that leads to no file
    ReadOnly,      // the disk is mounted read-only
    Other,         // any other error of the system
    Cancelled,     // the user stopped the writing
};

// The reason, in Spanish, for a message to the user ("el disco está lleno").
std::string reasonText(WriteError error);

// The system calls the writer makes; tests put failing ones in their place.
struct FileOps {
    int (*open)(const char* path, int flags, int mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
const FileOps& systemFileOps();

class AtomicFile {
  public:
    // Opens the temporary file next to `target`. A target that is a link is
    // written through it: the file it leads to is replaced, the link stays.
    explicit AtomicFile(std::string target, const FileOps& ops = systemFileOps());
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes (buffered); false once anything has failed.
    bool write(std::string_view bytes);
    // Writes what is buffered, puts the file on the disk and renames it over the
    // target; false on failure, with the target untouched.
    bool commit();
    // Gives up: the target stays as it was.
    void cancel();

    bool ok() const { return error_ == WriteError::None; }
    WriteError error() const { return error_; }
    const std::string& target() const { return target_; }

  private:
    bool flush();
    void fail(int systemError);
    void removeTemporary();

    const FileOps& ops_;
    std::string target_;     // the file that is replaced (a link's destination)
    std::string temporary_;  // empty when there is none
    int fd_ = -1;
    std::string buffer_;
    WriteError error_ = WriteError::None;
};

}  // namespace io
