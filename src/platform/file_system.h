// The seams through which the scorer touches the operating system's files and its own
// process: a FileReader for every input, a FileReplacer for the bulletins it writes, and the
// Process. Each piece of the scorer takes only the one it uses; the run holds all three,
// which the host's FileSystem, realFileSystem(), provides at once. Tests swap in one that
// fails a chosen call.
#pragma once

#include "platform/file_reader.h"
#include "platform/file_replacer.h"
#include "platform/process.h"

namespace kvscorer {

class FileSystem : public FileReader, public FileReplacer, public Process {};

// The files and the process of the host.
FileSystem& realFileSystem();

}  // namespace kvscorer
