/*
 * Lists the importers registered with assimp as text, one padded line for each that has a
 * description.
 */
#include "host/lib/model_formats.h"

#include <assimp/importerdesc.h>
#include <assimp/Importer.hpp>

namespace zhost {

std::string modelFormats() {
  Assimp::Importer importer;
  std::string text;
  for (size_t i = 0; i < importer.GetImporterCount(); ++i) {
    const aiImporterDesc* desc = importer.GetImporterInfo(i);
    if (!desc) continue;
    std::string extensions;
    // Extensions come separated by spaces: "obj mtl" becomes ".obj .mtl", and leading or doubled
    // spaces are skipped.
    for (const char* c = desc->mFileExtensions; c && *c; ++c) {
      if (extensions.empty() || extensions.back() == ' ') {
        if (*c == ' ') continue;
        extensions += '.';
      }
      extensions += *c;
    }
    // Only pads, so a longer list is not cut.
    if (extensions.size() < 22) extensions.resize(22, ' ');
    text += "  " + extensions + " " + (desc->mName ? desc->mName : "") + "\n";
  }
  return text;
}

}  // namespace zhost
