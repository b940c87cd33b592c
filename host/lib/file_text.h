// A model file's bytes read whole, for the readers of text formats, up to a
// size beyond which a file is not read into memory.
#ifndef ZADI_HOST_LIB_FILE_TEXT_H
#define ZADI_HOST_LIB_FILE_TEXT_H

#include <cstdint>
#include <string>

namespace zhost {

constexpr std::uintmax_t kLargestTextFile = 512u << 20;

enum class FileText { Read, Unreadable, TooLarge };

// The file's bytes into `text` when it is Read.
FileText readWholeFile(const std::string& path, std::string* text);

}  // namespace zhost

#endif
