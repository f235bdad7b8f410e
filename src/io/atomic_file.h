// Writing a file so that it is never half-written. The bytes go to an unnamed file in
// the target's own folder (O_TMPFILE), which is given a name and put over the target
// in one step only once it is complete and on the disk; a kill at any moment before
// leaves nothing behind. Where the file system has no unnamed files, a named
// temporary file with a short random name of its own (".balistra-XXXXXXXXXXXXXXXX.tmp")
// stands in; SIGTERM and SIGINT remove it before the process ends. The writer never
// removes a file it did not make: not another instance's temporary file (which may be
// alive in another PID namespace), not a user's file whatever its name.
//
// Only a regular file is replaced (a link to one: the file it leads to, the link
// stays); a device, a pipe, a folder or any other object is refused and left alone.
// A replaced file keeps its permissions (set-group-ID included), its owner and group
// where the process may set them, its access control list and its other extended
// attributes, where the file system keeps them. A hard link to the old file keeps the
// old bytes, as with any editor that saves by replacing. Where no new file may be made
// in the folder, or the folder is sticky and the file another user's, the save is
// refused with its own reason: writing over the file in place would leave it
// half-written under a kill.
#pragma once

#include <sys/stat.h>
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
    NotRegular,    // the target is a device, a pipe or another object that is no file
    NameTooLong,   // the name is longer than the file system allows
    NoNewFile,     // the folder takes no new file (the file itself may be writable)
    StickyFolder,  // a sticky folder, and the file is another user's
    LinkLoop,      // the target is a loop of symbolic links
};

// The reason, in Spanish, for a message to the user ("el disco está lleno").
std::string reasonText(WriteError error);

// The system calls the writer makes; tests put failing ones in their place.
struct FileOps {
    int (*open)(const char* path, int flags, int mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*close)(int fd);
    // Gives the unnamed file `fd` the name `to` (fails with EEXIST if it is taken).
    int (*link)(int fd, const char* to);
    int (*fchown)(int fd, uid_t owner, gid_t group);
};
const FileOps& systemFileOps();

// A fresh name for a named temporary file in a folder: short whatever the target's
// name, so that every name the folder accepts can be saved, and random, so that two
// instances (in two PID namespaces too) never pick the same one.
std::string temporaryName();
// Whether a name has the form of temporaryName()'s.
bool isTemporaryName(std::string_view name);

class AtomicFile {
  public:
    // Gets ready to replace `target`: checks what it is and opens the file the bytes
    // go to. Afterwards ok() tells whether that went well.
    explicit AtomicFile(std::string target, const FileOps& ops = systemFileOps());
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes (buffered); false once anything has failed.
    bool write(std::string_view bytes);
    // Writes what is buffered, puts the file on the disk and puts it in the target's
    // place; false on failure, with the target untouched.
    bool commit();
    // Gives up: the target stays as it was.
    void cancel();

    bool ok() const { return error_ == WriteError::None; }
    WriteError error() const { return error_; }
    const std::string& target() const { return target_; }

  private:
    void open();
    // Why no new file may be made where the old one is writable: NoNewFile, or
    // StickyFolder for another user's file in a sticky folder; else None.
    WriteError whyNotReplaceable(const struct stat& target) const;
    // What the old file carries, onto the new one (fd_): owner, group, extended
    // attributes (its access control list among them), then the mode.
    void carryOver(const struct stat& target);
    bool flush();
    bool writeOut(std::string_view bytes);  // straight to the file
    void fail(int systemError);
    void removeTemporary();
    bool putInPlace();

    const FileOps ops_;      // a copy: a caller's set may be a temporary
    std::string target_;     // the file that is replaced (a link's destination)
    std::string folder_;     // its folder
    std::string temporary_;  // the named temporary file; empty when there is none
    int fd_ = -1;
    bool unnamed_ = false;  // fd_ is an O_TMPFILE file without a name yet
    bool targetExists_ = false;
    std::string buffer_;
    WriteError error_ = WriteError::None;
};

}  // namespace io
