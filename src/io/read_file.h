// Reading a small file whole: a launch a user opens. Only a regular file is read (a
// link to one: the file it leads to); a folder, a device or a pipe is refused without
// waiting on it, and no more than a limit is read, however long the file.
#pragma once

#include <cstddef>
#include <string>

namespace io {

enum class ReadError {
    None,
    NotFound,     // no file by that name (or a link that leads nowhere)
    Permission,   // the file may not be read
    IsFolder,     // the name is a folder's
    NotRegular,   // a device, a pipe or another object that is no file
    NameTooLong,  // the name is longer than the file system allows
    Other,        // any other error of the system
};

// The reason, in Spanish, for a message to the user ("el archivo no existe").
std::string reasonText(ReadError error);

struct ReadResult {
    std::string bytes;  // at most `limit` bytes of the file's start
    ReadError error = ReadError::None;
};

// Reads at most `limit` bytes of the file at `path`; a longer file gives its first
// `limit` bytes, so a caller that refuses more than N bytes asks for N + 1.
ReadResult readFile(const std::string& path, std::size_t limit);

}  // namespace io
