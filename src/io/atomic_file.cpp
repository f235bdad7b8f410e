#include "io/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <utility>

#if defined(__linux__) && defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#define BALISTRA_UNNAMED_FILES 1
#else
#define BALISTRA_UNNAMED_FILES 0
#endif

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
        case ENAMETOOLONG:
            return WriteError::NameTooLong;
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

int systemLink(int fd, const char* to) {
#if BALISTRA_UNNAMED_FILES
    // Straight from the descriptor where the process may (it takes a capability),
    // else through its name under /proc.
    if (::linkat(fd, "", AT_FDCWD, to, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
#else
    (void)fd;
    (void)to;
    errno = ENOTSUP;
    return -1;
#endif
}

// This machine's part of a temporary name, so that a folder shared between machines
// never has another machine's file taken for a stale one of this one: eight hex digits
// of the host's name.
const std::string& hostTag() {
    static const std::string tag = [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        std::uint32_t h = 2166136261u;
        for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
        char out[9];
        std::snprintf(out, sizeof out, "%08x", static_cast<unsigned>(h));
        return std::string(out);
    }();
    return tag;
}

std::string temporaryPrefix() {
    return ".balistra-" + hostTag() + "-";
}

// Removes the named temporary files that processes of this machine which no longer
// run left in `folder` (killed before they could). Another process's file, or one of
// a process that still runs, stays.
void removeStale(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = temporaryPrefix();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        std::size_t digits = 0;
        while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
            pid = pid * 10 + (rest[digits++] - '0');
        if (digits == 0 || digits >= rest.size() || rest[digits] != '-') continue;
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The named temporary file that SIGTERM or SIGINT removes before the process ends. A
// signal handler can reach nothing but static storage, so this is the one state the
// writer keeps outside its object: the path, whether it is set, and the dispositions
// it replaced. One at a time (the window saves one file at a time).
char pendingPath[PATH_MAX];
volatile std::sig_atomic_t pendingSet = 0;
constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction replaced[2];
bool installed[2] = {false, false};
const void* pendingOwner = nullptr;

extern "C" void removePendingAndEnd(int sig) {
    if (pendingSet) ::unlink(pendingPath);
    pendingSet = 0;
    // The default action, which ends the process, as it would have without us.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void registerPending(const void* owner, const std::string& path) {
    if (pendingOwner || path.size() >= sizeof pendingPath) return;
    pendingOwner = owner;
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pendingSet = 1;
    // Only where the signal would end the process anyway: a program with its own
    // handler (or that ignores the signal) keeps it, and ends as it chooses.
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = removePendingAndEnd;
        sigemptyset(&ours.sa_mask);
        for (const int s : kSignals) sigaddset(&ours.sa_mask, s);
        installed[i] = ::sigaction(kSignals[i], &ours, &replaced[i]) == 0;
    }
}

void unregisterPending(const void* owner) {
    if (pendingOwner != owner) return;
    pendingSet = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    for (int i = 0; i < 2; ++i) {
        if (installed[i]) ::sigaction(kSignals[i], &replaced[i], nullptr);
        installed[i] = false;
    }
    pendingOwner = nullptr;
}

}  // namespace

const FileOps& systemFileOps() {
    static const FileOps ops{systemOpen, ::write, ::fsync, ::rename, ::close, systemLink, ::fchown};
    return ops;
}

std::string temporaryName(long pid, int n) {
    return temporaryPrefix() + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

std::string reasonText(WriteError error, bool damaged) {
    std::string text;
    switch (error) {
        case WriteError::None:
            return "";
        case WriteError::Permission:
            text = "no hay permiso para escribir en esa carpeta o archivo";
            break;
        case WriteError::NoSpace:
            text = "el disco está lleno";
            break;
        case WriteError::NoFolder:
            text = "la carpeta no existe";
            break;
        case WriteError::IsFolder:
            text = "ese nombre es el de una carpeta";
            break;
        case WriteError::DanglingLink:
            text = "es un enlace que no lleva a ningún archivo";
            break;
        case WriteError::ReadOnly:
            text = "el disco es de solo lectura";
            break;
        case WriteError::Other:
            text = "el sistema no pudo escribirlo";
            break;
        case WriteError::Cancelled:
            text = "se canceló";
            break;
        case WriteError::NotRegular:
            text =
                "ese nombre no es el de un archivo, sino el de un dispositivo u otro objeto "
                "especial del sistema, que no se reemplaza";
            break;
        case WriteError::NameTooLong:
            text = "el nombre es demasiado largo para el sistema de archivos";
            break;
    }
    if (damaged) text += "; el archivo puede haber quedado incompleto";
    return text;
}

AtomicFile::AtomicFile(std::string target, const FileOps& ops)
    : ops_(ops), target_(std::move(target)) {
    open();
}

void AtomicFile::open() {
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Write the file the link leads to, so that the link stays a link.
        char* resolved = ::realpath(target_.c_str(), nullptr);
        if (!resolved) {
            if (errno == ENOENT) {
                error_ = WriteError::DanglingLink;
            } else {
                fail(errno);
            }
            return;
        }
        target_ = resolved;
        std::free(resolved);
    }
    folder_ = folderOf(target_);
    const std::string base = target_.substr(target_.rfind('/') + 1);
    const long nameMax = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && base.size() > static_cast<std::size_t>(nameMax)) {
        error_ = WriteError::NameTooLong;
        return;
    }
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error_ = WriteError::IsFolder;
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            error_ = WriteError::NotRegular;
            return;
        }
        targetExists_ = true;
    } else if (errno != ENOENT) {
        fail(errno);
        return;
    }
    removeStale(folder_);

    int openError = 0;
#if BALISTRA_UNNAMED_FILES
    // An unnamed file can be given its name through /proc, or straight from its
    // descriptor by a process with the capability for it (root).
    bool fallBack = ::access("/proc/self/fd", F_OK) != 0 && ::geteuid() != 0;
    if (!fallBack) {
        fd_ = ops_.open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unnamed_ = true;
        } else {
            openError = errno;
        }
        // A file system without unnamed files: a named one instead.
        fallBack = fd_ < 0 && (openError == EOPNOTSUPP || openError == ENOTSUP ||
                               openError == EISDIR || openError == EINVAL);
    }
#else
    const bool fallBack = true;
#endif
    if (fallBack) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temporary_ = folder_ + "/" + temporaryName(::getpid(), attempt);
            fd_ = ops_.open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            openError = errno;
            if (fd_ < 0 && openError != EEXIST) break;
        }
        if (fd_ >= 0) {
            registerPending(this, temporary_);
        } else {
            temporary_.clear();
        }
    }
    if (fd_ < 0) {
        // No new file may be made there, but the file itself may be writable.
        if ((openError == EACCES || openError == EPERM) && targetExists_ && openInPlace()) return;
        fail(openError);
        return;
    }
    if (targetExists_) {
        // The new file takes the old one's owner and group where the process may set
        // them (else the group alone, which a member may), then its permissions.
        struct stat mine {};
        if (::fstat(fd_, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid)) {
            if (ops_.fchown(fd_, st.st_uid, st.st_gid) != 0 && mine.st_gid != st.st_gid)
                ops_.fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
        }
        ::fchmod(fd_, st.st_mode & 07777);
    }
}

bool AtomicFile::openInPlace() {
    const int fd = ops_.open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ops_.close(fd);
        return false;
    }
    fd_ = fd;
    inPlace_ = true;
    return true;
}

AtomicFile::~AtomicFile() {
    removeTemporary();
}

void AtomicFile::fail(int systemError) {
    if (error_ == WriteError::None) error_ = errorOf(systemError);
}

void AtomicFile::removeTemporary() {
    if (fd_ >= 0) {
        ops_.close(fd_);  // an unnamed file goes with it
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        unregisterPending(this);
        temporary_.clear();
    }
}

bool AtomicFile::flush() {
    if (!writeOut(buffer_)) return false;
    buffer_.clear();
    return true;
}

bool AtomicFile::writeOut(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (inPlace_) damaged_ = true;  // the old bytes are being overwritten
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
        written_ += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (!ok()) return false;
    if (buffer_.empty() && bytes.size() >= kBufferSize) return writeOut(bytes);
    while (!bytes.empty()) {
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t take = bytes.size() < room ? bytes.size() : room;
        // The buffer grows with what is written, doubling up to its full size, so a
        // short file asks for no more memory than it holds (a megabyte for each small
        // save was a fresh mapping of memory under the sanitizers).
        if (buffer_.size() + take > buffer_.capacity())
            buffer_.reserve(
                std::min(kBufferSize, std::max(buffer_.size() + take, 2 * buffer_.capacity())));
        buffer_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (buffer_.size() == kBufferSize && !flush()) return false;
    }
    return true;
}

bool AtomicFile::putInPlace() {
    if (inPlace_) {
        // The file was written over from its start: cut what is left of the old one.
        if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0 || ops_.fsync(fd_) != 0) {
            fail(errno);
            return false;
        }
        const int fd = std::exchange(fd_, -1);
        if (ops_.close(fd) != 0) {
            fail(errno);
            return false;
        }
        damaged_ = false;
        return true;
    }
    if (ops_.fsync(fd_) != 0) {
        fail(errno);
        return false;
    }
    if (unnamed_) {
        // The complete file gets a short name of its own in the folder, then takes the
        // target's place as the named one would.
        for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            const std::string name = folder_ + "/" + temporaryName(::getpid(), attempt);
            if (ops_.link(fd_, name.c_str()) == 0) {
                temporary_ = name;
                registerPending(this, temporary_);
            } else if (errno != EEXIST) {
                fail(errno);
                return false;
            }
        }
        if (temporary_.empty()) {
            fail(EEXIST);
            return false;
        }
    }
    const int fd = std::exchange(fd_, -1);
    if (ops_.close(fd) != 0) {
        fail(errno);
        return false;
    }
    // What the target is may have changed since the start: still no device or folder.
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? WriteError::IsFolder : WriteError::NotRegular;
        return false;
    }
    if (ops_.rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    unregisterPending(this);
    temporary_.clear();
    // The new name on the disk too.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool AtomicFile::commit() {
    if (!ok() || !flush() || !putInPlace()) {
        removeTemporary();
        return false;
    }
    return true;
}

void AtomicFile::cancel() {
    if (ok()) error_ = WriteError::Cancelled;
    removeTemporary();
}

}  // namespace io
