// Model files through Debian's assimp: OBJ, 3DS, PLY, STL, glTF and the
// rest, with their materials and textures. The scene is marked to be
// framed by fitting the camera to its bounding box (view.h) and is lit by
// an ambient term and a headlight.
#ifndef ZADI_HOST_LIB_MODEL_IMPORT_H
#define ZADI_HOST_LIB_MODEL_IMPORT_H

#include <string>
#include <vector>

#include "host/lib/scene.h"

namespace zhost {

struct ImportOptions {
  // Folders to look for textures in after the model's own.
  std::vector<std::string> textureDirs;
  // Not empty: this picture for every textured surface instead of the
  // textures the model names.
  std::string textureFile;
};

// Adds the model's meshes, materials and textures to `scene` and sets its
// camera, lights and clear colour. Textures named by the model are looked
// for beside the model file, then in each of `textureDirs`, each by the
// name as given and by its last path component; one that cannot be found
// or read is a warning in scene->warnings and its surface draws untextured;
// an importer's placeholder name ("$texture_dummy.bmp") finds the picture
// beside the model with the model's name. A model of vertices only is drawn
// as points. false, with a message naming the file and the problem, when
// the model cannot be read.
bool importModel(const std::string& path, const ImportOptions& options, Scene* scene,
                 std::string* error);

// Marks the scene fitted to the box of its objects, as importModel does,
// and sets its camera to the default view of a 640 x 480 raster.
void frameScene(Scene* scene);

}  // namespace zhost

#endif
