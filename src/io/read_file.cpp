/*
 * Reads a file whole, up to a byte limit, and turns system errors into ReadError values with a
 * Spanish message for each. readFile opens without blocking, checks through the open descriptor
 * that it holds a regular file, then reads in 4096-byte chunks until end of file, an error or the
 * limit.
 */
#include "io/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace io {

namespace {

ReadError errorOf(int systemError) {
    switch (systemError) {
        case ENOENT:
        case ENOTDIR:
        // A loop of links counts as a missing file; any errno not listed becomes Other.
        case ELOOP:
            return ReadError::NotFound;
        case EACCES:
        case EPERM:
            return ReadError::Permission;
        case EISDIR:
            return ReadError::IsFolder;
        case ENAMETOOLONG:
            return ReadError::NameTooLong;
        default:
            return ReadError::Other;
    }
}

}  // namespace

std::string reasonText(ReadError error) {
    switch (error) {
        case ReadError::None:
            return "";
        case ReadError::NotFound:
            return "el archivo no existe";
        case ReadError::Permission:
            return "no hay permiso para leer ese archivo";
        case ReadError::IsFolder:
            return "ese nombre es el de una carpeta";
        case ReadError::NotRegular:
            return "ese nombre no es el de un archivo, sino el de un dispositivo u otro objeto "
                   "especial del sistema";
        case ReadError::NameTooLong:
            return "el nombre es demasiado largo para el sistema de archivos";
        case ReadError::Other:
            break;
    }
    return "el sistema no pudo leerlo";
}

ReadResult readFile(const std::string& path, std::size_t limit) {
    ReadResult result;
    // Without blocking: a pipe or a device must not hold the program at open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        result.error = errorOf(errno);
        return result;
    }
    // The check uses the opened descriptor, so what is read is the very object checked, not the
    // name looked up again.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = errorOf(errno);
    } else if (S_ISDIR(st.st_mode)) {
        result.error = ReadError::IsFolder;
    } else if (!S_ISREG(st.st_mode)) {
        result.error = ReadError::NotRegular;
    }
    // A limit of 0 reads nothing; a read returning 0 (end of file) ends the loop.
    while (result.error == ReadError::None && result.bytes.size() < limit) {
        char buffer[4096];
        // With limit 5000, the first read asks 4096 bytes and the second 904.
        const std::size_t want = std::min(sizeof buffer, limit - result.bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result.error = errorOf(errno);
        if (n <= 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // On any error the partial bytes are dropped, so a result carries either bytes or an error.
    if (result.error != ReadError::None) result.bytes.clear();
    return result;
}

}  // namespace io
