#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace io {

namespace {

// Bytes gathered before each write to the system: large enough that a long file
// costs few calls.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

WriteError errorOf(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
            return WriteError::Permission;
        case ENOSPC:
        case EDQUOT:
            return WriteError::NoSpace;
        case ENOENT:
        case ENOTDIR:
            return WriteError::NoFolder;
        case EISDIR:
            return WriteError::IsFolder;
        case EROFS:
            return WriteError::ReadOnly;
        default:
            return WriteError::Other;
    }
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int systemOpen(const char* path, int flags, int mode) {
    return ::open(path, flags, static_cast<mode_t>(mode));
}

}  // namespace

const FileOps& systemFileOps() {
    static const FileOps ops{systemOpen, ::write, ::fsync, ::rename};
    return ops;
}

std::string reasonText(WriteError error) {
    switch (error) {
        case WriteError::None:
            return "";
        case WriteError::Permission:
            return "no hay permiso para escribir en esa carpeta o archivo";
        case WriteError::NoSpace:
            return "el disco está lleno";
        case WriteError::NoFolder:
            return "la carpeta no existe";
        case WriteError::IsFolder:
            return "ese nombre es el de una carpeta";
        case WriteError::DanglingLink:
            return "es un enlace que no lleva a ningún archivo";
        case WriteError::ReadOnly:
            return "el disco es de solo lectura";
        case WriteError::Other:
            return "el sistema no pudo escribirlo";
        case WriteError::Cancelled:
            return "se canceló";
    }
    return "";
}

AtomicFile::AtomicFile(std::string target, const FileOps& ops)
    : ops_(ops), target_(std::move(target)) {
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Write the file the link leads to, so that the link stays a link.
        char* resolved = ::realpath(target_.c_str(), nullptr);
        if (!resolved) {
            error_ = WriteError::DanglingLink;
            return;
        }
        target_ = resolved;
        std::free(resolved);
    }
    if (::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error_ = WriteError::IsFolder;
        return;
    }
    // A name of its own in the target's folder, so that the rename cannot cross disks.
    const std::string base = target_.substr(target_.rfind('/') + 1);
    const std::string folder = folderOf(target_);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = folder + "/." + base + "." + std::to_string(::getpid()) + "-" +
                     std::to_string(attempt) + ".tmp";
        fd_ = ops_.open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int e = errno;
        temporary_.clear();
        fail(e);
        return;
    }
    // A file that replaces another keeps its permissions.
    if (::stat(target_.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    removeTemporary();
}

void AtomicFile::fail(int systemError) {
    if (error_ == WriteError::None) error_ = errorOf(systemError);
}

void AtomicFile::removeTemporary() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool AtomicFile::flush() {
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ops_.write(fd_, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        if (n == 0) {
            fail(ENOSPC);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (!ok()) return false;
    while (!bytes.empty()) {
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t take = bytes.size() < room ? bytes.size() : room;
        buffer_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (buffer_.size() == kBufferSize && !flush()) return false;
    }
    return true;
}

bool AtomicFile::commit() {
    if (!ok() || !flush()) {
        removeTemporary();
        return false;
    }
    if (ops_.fsync(fd_) != 0) {
        fail(errno);
        removeTemporary();
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    if (ops_.rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        removeTemporary();
        return false;
    }
    temporary_.clear();
    // The new name on the disk too.
    const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::cancel() {
    if (ok()) error_ = WriteError::Cancelled;
    removeTemporary();
}

}  // namespace io
