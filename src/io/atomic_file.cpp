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
#include <random>
#include <utility>
#include <vector>

#if defined(__linux__) && defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#define BALISTRA_UNNAMED_FILES 1
#else
#define BALISTRA_UNNAMED_FILES 0
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#define BALISTRA_XATTRS 1
#else
#define BALISTRA_XATTRS 0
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
        case ELOOP:
            return WriteError::LinkLoop;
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

constexpr std::string_view kTemporaryPrefix = ".balistra-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;

#if BALISTRA_XATTRS
// The extended attributes of a file, by its descriptor where there is one, else by
// its name: each name and its value. Empty where the file system keeps none.
std::vector<std::pair<std::string, std::string>> attributesOf(int fd, const char* path) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string names;
    for (int attempt = 0; attempt < 4; ++attempt) {  // the list may grow meanwhile
        ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path, nullptr, 0);
        if (size <= 0) return out;
        names.resize(static_cast<std::size_t>(size));
        size = fd >= 0 ? ::flistxattr(fd, names.data(), names.size())
                       : ::listxattr(path, names.data(), names.size());
        if (size >= 0) {
            names.resize(static_cast<std::size_t>(size));
            break;
        }
        if (errno != ERANGE) return out;
        names.clear();
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        if (name.empty()) continue;
        std::string value;
        for (int attempt = 0; attempt < 4; ++attempt) {
            ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), nullptr, 0)
                                   : ::getxattr(path, name.c_str(), nullptr, 0);
            if (size < 0) break;
            value.resize(static_cast<std::size_t>(size));
            size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size())
                           : ::getxattr(path, name.c_str(), value.data(), value.size());
            if (size >= 0) {
                value.resize(static_cast<std::size_t>(size));
                out.emplace_back(name, std::move(value));
                break;
            }
            if (errno != ERANGE) break;
        }
    }
    return out;
}
#endif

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

std::string temporaryName() {
    // From the system's source of randomness: no clock or process number, which two
    // instances in two PID namespaces may share.
    std::random_device source;
    const std::uint64_t bits = (std::uint64_t{source()} << 32) ^ source();
    char digits[kTemporaryDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bits));
    return std::string(kTemporaryPrefix) + digits + std::string(kTemporarySuffix);
}

bool isTemporaryName(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    return name.size() == kTemporaryDigits && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string reasonText(WriteError error) {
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
        case WriteError::NoNewFile:
            text =
                "la carpeta no permite crear archivos nuevos, y escribir encima del archivo "
                "lo dejaría a medias si el programa se interrumpiera; guárdelo en una carpeta "
                "donde pueda crear archivos, como su carpeta personal";
            break;
        case WriteError::StickyFolder:
            text =
                "el archivo es de otro usuario, y en esa carpeta compartida solo su dueño "
                "puede reemplazarlo; guárdelo con otro nombre o en otra carpeta";
            break;
        case WriteError::LinkLoop:
            text = "es un enlace que forma un ciclo de enlaces y no lleva a ningún archivo";
            break;
    }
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
    if (targetExists_) {
        // A sticky folder's file of another user: the new one could be made, but never
        // put in its place. Said before any byte is written.
        const WriteError refusal = whyNotReplaceable(st);
        if (refusal == WriteError::StickyFolder) {
            error_ = refusal;
            return;
        }
    }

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
            temporary_ = folder_ + "/" + temporaryName();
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
        // No new file may be made there, though the file itself may be writable: it is
        // not written over in place, which a kill would leave half-written.
        if ((openError == EACCES || openError == EPERM) && targetExists_) {
            error_ = whyNotReplaceable(st);
            if (error_ != WriteError::None) return;
        }
        fail(openError);
        return;
    }
    if (targetExists_) carryOver(st);
}

WriteError AtomicFile::whyNotReplaceable(const struct stat& target) const {
    struct stat folder {};
    const uid_t me = ::geteuid();
    if (me != 0 && ::stat(folder_.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        target.st_uid != me && folder.st_uid != me)
        return WriteError::StickyFolder;
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) == 0) return WriteError::NoNewFile;
    return WriteError::None;
}

void AtomicFile::carryOver(const struct stat& target) {
    // The owner and group where the process may set them (else the group alone, which
    // a member may). First: a change of owner clears the set-group-ID bit.
    struct stat mine {};
    if (::fstat(fd_, &mine) == 0 &&
        (mine.st_uid != target.st_uid || mine.st_gid != target.st_gid)) {
        if (ops_.fchown(fd_, target.st_uid, target.st_gid) != 0 && mine.st_gid != target.st_gid)
            ops_.fchown(fd_, static_cast<uid_t>(-1), target.st_gid);
    }
#if BALISTRA_XATTRS
    // Every extended attribute the old file has, its access control list
    // (system.posix_acl_access) among them; one the system refuses to set (a file
    // system without them, a namespace only root may write) is left out, and the save
    // goes on. An access list the new file took from the folder's default list, where
    // the old file had none, goes: the file carries what it carried.
    const int old = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const auto attributes = attributesOf(old, target_.c_str());
    if (old >= 0) ::close(old);
    constexpr const char* kAccessList = "system.posix_acl_access";
    bool hadList = false;
    for (const auto& [name, value] : attributes) {
        hadList = hadList || name == kAccessList;
        ::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0);
    }
    if (!hadList) ::fremovexattr(fd_, kAccessList);
#endif
    // The mode last, set-group-ID included: with an access list, its group bits are the
    // list's mask, which stays as narrow as it was.
    ::fchmod(fd_, target.st_mode & 07777);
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
    if (ops_.fsync(fd_) != 0) {
        fail(errno);
        return false;
    }
    if (unnamed_) {
        // The complete file gets a short name of its own in the folder, then takes the
        // target's place as the named one would.
        for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            const std::string name = folder_ + "/" + temporaryName();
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
        const int renameError = errno;
        // A file that became another user's in a sticky folder meanwhile says so.
        if ((renameError == EPERM || renameError == EACCES) && ::stat(target_.c_str(), &st) == 0 &&
            whyNotReplaceable(st) == WriteError::StickyFolder)
            error_ = WriteError::StickyFolder;
        fail(renameError);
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
