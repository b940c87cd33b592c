// The model formats Debian's assimp reads, as --list-formats prints them.
#ifndef ZADI_HOST_LIB_MODEL_FORMATS_H
#define ZADI_HOST_LIB_MODEL_FORMATS_H

#include <string>

namespace zhost {

// One line per importer: its file extensions, then its name.
std::string modelFormats();

}  // namespace zhost

#endif
