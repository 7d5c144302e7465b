/*
 * Gives the path functions the backslash as their separator on Windows.
 */
#include "platform/file_path.h"

namespace kvscorer {

const char kDirectorySeparator = '\\';

}  // namespace kvscorer
