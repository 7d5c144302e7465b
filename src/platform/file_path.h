// Paths as messages show them: the data directory exactly as stored, joined with a file name.
// Files themselves are reached through opened directories (directory.h); these texts only
// name them.
#pragma once

#include <string>

namespace kvscorer {

// The directory separator of file paths on this platform (file_path_posix.cc, _windows.cc).
extern const char kDirectorySeparator;

// Joins the data directory, exactly as stored, and an upper-case file name. Never cuts.
std::string filePath(const std::string& dataDirectory, const char* fileName);
// The directory part of a path: "." for a bare name.
std::string directoryOf(const std::string& path);
// The last part of a path.
std::string nameOf(const std::string& path);

}  // namespace kvscorer
