/*
 * Takes the file's size before its bytes, so that one over the limit is refused with `text`
 * untouched.
 */
#include "host/lib/file_text.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace zhost {

FileText readWholeFile(const std::string& path, std::string* text) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return FileText::Unreadable;
  if (size > kLargestTextFile) return FileText::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileText::Unreadable;
  text->resize(static_cast<size_t>(size));
  in.read(&(*text)[0], static_cast<std::streamsize>(size));
  // Fewer bytes may arrive if the file shrinks meanwhile; the unfilled tail is cut.
  text->resize(static_cast<size_t>(in.gcount()));
  return FileText::Read;
}

}  // namespace zhost
