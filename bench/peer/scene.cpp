// peer_scene: the built-in scene at 640 x 480 through zadi (our host
// library and the driver beside this program) and through Mesa's llvmpipe
// single-threaded (OSMesa), in one run: the same geometry, camera orbit,
// lights, textures and frame count; frames and pixels per second of both
// and their ratio, for the untextured objects alone and for the whole scene.
// Both hosts light every vertex on the CPU each frame; llvmpipe transforms,
// clips and rasterises, as the driver does for zadi.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/peer/osmesa_context.h"
#include "bench/scene_rig.h"

namespace {

using scene_rig::kHeight;
using scene_rig::kWidth;
using zhost::Vec3;

// One draw call's worth of an object: corners of one material and kind.
struct Batch {
  // GL_TRIANGLES, GL_LINES or GL_POINTS. Together with the material it is the key batchFor
  // searches on, so an object has at most one batch per pair.
  GLenum mode;
  uint32_t material;
  std::vector<uint32_t> corners;    // mesh vertex per drawn corner
  // Parallel to corners: entry k names the mesh face that corner k was expanded from, which lets
  // draw find a face's light after the faces have been cut into triangles.
  std::vector<uint32_t> faces;      // the face of each corner (flat light)
  std::vector<float> xyz, uv;       // per drawn corner, fixed
  std::vector<unsigned char> rgba;  // per drawn corner, each frame
};

// Points into the scene's object list rather than copying the mesh, so that list must neither move
// nor shrink while this exists.
struct GlObject {
  const zhost::SceneObject* object;
  std::vector<Batch> batches;
  std::vector<float> levels;  // per mesh vertex, each frame
};

// The colour a shade level gives (level 24: the colour; below it darkens
// toward the dark colour, above it whitens), as the driver's ramps do.
void shade(zhost::Rgb c, const zhost::Rgb& dark, float level, unsigned char* out) {
  // The clamp keeps both blend weights below within 0 to 1, since lighting or a material's glow
  // may lie outside the ramp.
  level = std::min(std::max(level, 0.0f), 31.0f);
  zhost::Rgb r;
  // Level 12 gives w = 0.5: a white channel over a dark value of 0.02 becomes 0.51, stored as 130.
  // Level 24 gives the colour itself and level 0 the dark colour.
  if (level <= 24.0f) {
    const float w = level / 24.0f;
    r = {c.r * w + dark.r * (1 - w), c.g * w + dark.g * (1 - w), c.b * w + dark.b * (1 - w)};
  } else {
    // The seven levels above 24 close the remaining distance to white: at level 31, w is 1 and
    // each channel reaches 1 whatever the colour was.
    const float w = (level - 24.0f) / 7.0f;
    r = {c.r + (1 - c.r) * w, c.g + (1 - c.g) * w, c.b + (1 - c.b) * w};
  }
  out[0] = static_cast<unsigned char>(std::min(1.0f, r.r) * 255.0f);
  out[1] = static_cast<unsigned char>(std::min(1.0f, r.g) * 255.0f);
  out[2] = static_cast<unsigned char>(std::min(1.0f, r.b) * 255.0f);
  out[3] = 255;
}

// Draws a zhost scene with fixed-function OpenGL. The constructor does the work that stays the
// same for each frame: expanding meshes into per-corner arrays, uploading textures and building
// the stipple. render then sets the matrices and calls draw for each object, which relights it and
// rewrites only the colours. A GL context must be current during construction and during each
// render.
class GlScene {
 public:
  explicit GlScene(const zhost::Scene& scene) : scene_(scene) {
    for (const zhost::SceneObject& object : scene.objects) {
      GlObject g{&object, {}, {}};
      const zhost::Mesh& mesh = object.mesh;
      // Finds the batch for a mode and material, or appends an empty one. The reference points
      // into g.batches and a later append may move it, so each case below finishes with its batch
      // before the next face asks for one.
      auto batchFor = [&g](GLenum mode, uint32_t material) -> Batch& {
        for (Batch& b : g.batches) {
          if (b.mode == mode && b.material == material) return b;
        }
        g.batches.push_back(Batch{mode, material, {}, {}, {}, {}, {}});
        return g.batches.back();
      };
      for (size_t f = 0; f < mesh.faceCount(); ++f) {
        // faceStart holds one entry more than there are faces: face f owns the indices from
        // faceStart[f] up to, but not including, faceStart[f + 1].
        const uint32_t* c = &mesh.indices[mesh.faceStart[f]];
        const uint32_t n = mesh.faceStart[f + 1] - mesh.faceStart[f];
        // Keeps corners and faces the same length; i counts within the face, not within the mesh.
        auto add = [&](Batch& b, uint32_t i) {
          b.corners.push_back(c[i]);
          b.faces.push_back(static_cast<uint32_t>(f));
        };
        const uint32_t material = mesh.faceMaterial[f];
        switch (mesh.primitive) {
          case zhost::Primitive::Polygons: {
            Batch& b = batchFor(GL_TRIANGLES, material);
            // A fan around corner 0: a five-cornered face gives (0,1,2), (0,2,3) and (0,3,4).
            // Faces with fewer than three corners add nothing. The fan covers the face exactly
            // only if it is convex.
            for (uint32_t i = 1; i + 1 < n; ++i) {
              add(b, 0);
              add(b, i);
              add(b, i + 1);
            }
            break;
          }
          case zhost::Primitive::Outlines:
          case zhost::Primitive::Polylines: {
            Batch& b = batchFor(GL_LINES, material);
            const bool loop = mesh.primitive == zhost::Primitive::Outlines;
            // An outline of four corners gives the segments 0-1, 1-2, 2-3 and 3-0; a polyline of
            // four stops after 2-3. Adding 1 to i, instead of subtracting it from the unsigned n,
            // keeps an empty face from wrapping to a huge count.
            for (uint32_t i = 0; i + (loop ? 0 : 1) < n; ++i) {
              add(b, i);
              add(b, (i + 1) % n);
            }
            break;
          }
          case zhost::Primitive::Points: {
            Batch& b = batchFor(GL_POINTS, material);
            for (uint32_t i = 0; i < n; ++i) add(b, i);
            break;
          }
        }
      }
      for (Batch& b : g.batches) {
        for (uint32_t v : b.corners) {
          // Positions are copied out per drawn corner because glDrawArrays takes no index list,
          // and vertices shared by several faces need separate colours under flat light.
          Vec3 p = mesh.positions[v];
          // Camera-space backdrops go to the screen as fractions.
          if (mesh.cameraSpace) p = {p.x / p.z, p.y / p.z, 0.0f};
          b.xyz.insert(b.xyz.end(), {p.x, p.y, p.z});
          b.uv.insert(b.uv.end(),
                      {mesh.u.empty() ? 0.0f : mesh.u[v], mesh.v.empty() ? 0.0f : mesh.v[v]});
        }
        // Sized once here; draw overwrites these bytes in place, four per corner.
        b.rgba.resize(b.corners.size() * 4);
      }
      g.levels.resize(mesh.positions.size());
      objects_.push_back(std::move(g));
    }
    for (const auto& texture : scene.textures) {
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      // Rows of three-byte pixels are packed without padding, while GL by default expects each row
      // to start on a four-byte boundary, which would skew widths not divisible by four.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      const zhost::RgbImage& p = texture->picture();
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, p.width, p.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                   p.rgb.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      // The scene's texture pointer is the key by which textureOf finds the GL name again.
      textures_.push_back({texture.get(), name});
    }
    // Screen door: an ordered pattern of the pane's opacity.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // GL reads the stipple as 32 rows of 4 bytes, leftmost pixel in the highest bit. The threshold
    // passes the values 0 to 6, so 7 of each 16 pixels are drawn: the four rows repeat as 0xAA,
    // 0x55, 0xAA, 0x11.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (kBayer[y % 4][x % 4] < 7)
          stipple_[y * 4 + x / 8] |= static_cast<GLubyte>(0x80 >> (x % 8));
      }
    }
    glViewport(0, 0, kWidth, kHeight);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glPolygonStipple(stipple_);
  }

  void render(const zhost::Camera& camera) {
    glClearColor(scene_.clear.r, scene_.clear.g, scene_.clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Vec3 right, up, forward;
    camera.axes(&right, &up, &forward);
    const Vec3 e = camera.eye;
    // Column-major, as glLoadMatrixf expects, so each group of four is a column. The rows are
    // right, up and minus forward, because GL looks down negative z; the last column moves the eye
    // to the origin.
    const float view[16] = {right.x,
                            up.x,
                            -forward.x,
                            0,
                            right.y,
                            up.y,
                            -forward.y,
                            0,
                            right.z,
                            up.z,
                            -forward.z,
                            0,
                            -zhost::dot(right, e),
                            -zhost::dot(up, e),
                            zhost::dot(forward, e),
                            1};
    // Half the width of the near plane. The half height follows from the image's aspect, not from
    // a second angle: at 640 x 480 it is 0.75 of r.
    const float r = camera.nearZ * std::tan(camera.horizontalFov * 0.5f);
    const float t = r * kHeight / kWidth;
    // Backdrops go first and everything else second, whatever their order in the scene, so that
    // objects are painted over them.
    for (int pass = 0; pass < 2; ++pass) {
      for (GlObject& g : objects_) {
        if (g.object->backdrop != (pass == 0)) continue;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (g.object->mesh.cameraSpace) {
          // Maps the unit square to the viewport with y growing downward, matching the x/z and y/z
          // fractions stored by the constructor. Their z of 0 lies inside the -1 to 1 range.
          glOrtho(0, 1, 1, 0, -1, 1);
        } else {
          glFrustum(-r, r, -t, t, camera.nearZ, camera.farZ);
        }
        glMatrixMode(GL_MODELVIEW);
        if (g.object->mesh.cameraSpace) {
          glLoadIdentity();
        } else {
          glLoadMatrixf(view);
          // Multiplies on the right of the view, so a vertex goes through the model matrix first
          // and then into camera space.
          glMultMatrixf(g.object->model.m);
        }
        draw(g);
      }
    }
    // Waits until the frame is really rasterised; without it the clock in timePeer could stop
    // while work was still queued.
    glFinish();
  }

 private:
  // Per vertex, as our host lights it.
  void light(GlObject& g) {
    // Sources in order of preference: levels stored in the mesh, then normals lit in world space,
    // then ambient alone. Each array counts only if it has one entry per position.
    const zhost::Mesh& mesh = g.object->mesh;
    const bool levels = mesh.levels.size() == mesh.positions.size();
    const bool normals = mesh.normals.size() == mesh.positions.size();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      if (levels) {
        g.levels[i] = mesh.levels[i];
      } else if (normals) {
        g.levels[i] = scene_.lighting.level(
            zhost::normalise(zhost::transformDirection(g.object->model, mesh.normals[i])));
      } else {
        g.levels[i] = scene_.lighting.ambient * zhost::kFullLightLevel;
      }
    }
  }

  // One level for a whole face, from the plane of its first three corners, so it needs at least
  // three; draw asks only for faces that produced triangles. The order of the cross product
  // decides which side the normal points to: swapping the two edges would reverse it.
  float faceLevel(const zhost::Mesh& mesh, const zhost::Mat4& model, uint32_t face) const {
    const uint32_t* f = &mesh.indices[mesh.faceStart[face]];
    const Vec3 a = mesh.positions[f[0]], b = mesh.positions[f[1]], c = mesh.positions[f[2]];
    const Vec3 n = zhost::normalise(zhost::transformDirection(model, zhost::cross(c - a, b - a)));
    return scene_.lighting.level(n);
  }

  void draw(GlObject& g) {
    // Must come before the batch loop, which reads g.levels for each corner.
    light(g);
    const zhost::Mesh& mesh = g.object->mesh;
    const zhost::Rgb dark = {0.02f, 0.02f, 0.06f};
    for (Batch& b : g.batches) {
      const zhost::Material& m = scene_.materials[b.material];
      // Lines and points keep their vertex levels even under a flat material.
      const bool flat = m.shading == zhost::Shading::Flat && b.mode == GL_TRIANGLES;
      const GLuint texture = textureOf(m);
      // A textured batch is shaded from white, so that modulation scales the texel by the light
      // alone. White cannot brighten further, so levels above 24 leave the texel as it is.
      const zhost::Rgb colour = texture ? zhost::Rgb{1, 1, 1} : m.colour;
      // No face has this number, so the first corner computes its light. A face's corners lie next
      // to each other in the batch, so a five-cornered face costs one faceLevel call for its nine
      // corners.
      uint32_t lastFace = ~0u;
      float faceLight = 0;
      for (size_t k = 0; k < b.corners.size(); ++k) {
        // A glow of 0 or more replaces all lighting, flat light included; a negative glow means
        // the material is lit.
        float level = m.glow >= 0.0f ? m.glow : g.levels[b.corners[k]];
        if (flat && m.glow < 0.0f) {
          if (b.faces[k] != lastFace) {
            lastFace = b.faces[k];
            faceLight = faceLevel(mesh, g.object->model, lastFace);
          }
          level = faceLight;
        }
        shade(colour, dark, level, &b.rgba[4 * k]);
      }
      if (m.depthTested) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
      } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
      }
      if (m.twoSided || b.mode != GL_TRIANGLES)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      // Opacity acts as a switch here: any value below 1 selects the same fixed stipple, with no
      // blending.
      if (m.opacity < 1.0f)
        glEnable(GL_POLYGON_STIPPLE);
      else
        glDisable(GL_POLYGON_STIPPLE);
      if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        // With GL_REPLACE the texel is shown as stored and the colours computed above have no
        // effect.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m.litTexture ? GL_MODULATE : GL_REPLACE);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, b.uv.data());
      } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      // These arrays stay in our memory and GL reads them during glDrawArrays, so the colours must
      // be complete by then.
      glVertexPointer(3, GL_FLOAT, 0, b.xyz.data());
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.rgba.data());
      glDrawArrays(b.mode, 0, static_cast<GLsizei>(b.corners.size()));
    }
  }

  // A material without a texture matches no entry and gets 0, which GL never hands out as a
  // texture name and draw takes to mean untextured.
  GLuint textureOf(const zhost::Material& m) const {
    for (const auto& t : textures_) {
      if (t.first == m.texture) return t.second;
    }
    return 0;
  }

  // Held by reference: the scene must outlive this object, and later changes to its meshes would
  // not reach the arrays already built.
  const zhost::Scene& scene_;
  std::vector<GlObject> objects_;
  std::vector<std::pair<const zhost::Texture*, GLuint>> textures_;
  GLubyte stipple_[128] = {};
};

struct Rates {
  double fps = 0;
  // Counts the whole image per frame, not the pixels covered by objects: 100 frames/s at 640 x 480
  // is 30.72M pixels/s.
  double pixels() const { return fps * kWidth * kHeight; }
};

bool timeZadi(const std::string& driver, scene_rig::Part part, int frames, Rates* rates,
              std::string* error) {
  scene_rig::Rig rig;
  if (!rig.open(driver, part, error)) return false;
  // One full orbit as a warm-up with its time discarded; timePeer does the same, so neither side
  // pays for first use in its measured rate.
  rig.time(scene_rig::kOrbitFrames);
  rates->fps = frames / rig.time(frames);
  return true;
}

// The peer's last frame as a binary PPM, top row first.
bool savePpm(const peer::OsmesaContext& context, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
  const std::vector<unsigned char>& rgba = context.pixels();
  // The context keeps its bottom row first and PPM wants the top row first, so rows are walked
  // backwards. Three of each pixel's four bytes are written, dropping alpha.
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x)
      std::fwrite(&rgba[4 * (static_cast<size_t>(y) * kWidth + x)], 1, 3, file);
  }
  // Closing flushes what is still buffered, so a failed write, such as on a full disk, can first
  // show up here.
  return std::fclose(file) == 0;
}

bool timePeer(scene_rig::Part part, int frames, Rates* rates, std::string* error,
              std::string* renderer, const std::string& save) {
  // Declared before the GlScene, whose constructor already makes GL calls, and therefore destroyed
  // after it.
  peer::OsmesaContext context;
  if (!context.open(kWidth, kHeight, error)) return false;
  *renderer = context.renderer();
  zhost::Scene scene;
  scene_rig::builtin(&scene, part);
  GlScene gl(scene);
  // Renders n frames and returns the seconds taken. The camera position wraps after kOrbitFrames,
  // so any frame count stays on the same orbit.
  auto run = [&](int n, int first) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < n; ++f) {
      gl.render(zhost::orbitCamera(scene.camera, (first + f) % scene_rig::kOrbitFrames,
                                   scene_rig::kOrbitFrames));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  run(scene_rig::kOrbitFrames, 0);
  rates->fps = frames / run(frames, 0);
  // Runs after the clock has stopped, so writing the file costs the measured rate nothing. The
  // picture is that of frame number frames - 1 of the timed run.
  if (!save.empty() && !savePpm(context, save)) {
    *error = "could not write " + save;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 240;
  std::string save;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "usage: peer_scene [--frames N] [--save-peer PATH.ppm]\n"
          "Renders the built-in scene at 640 x 480 through zadi and through Mesa's llvmpipe\n"
          "(single-threaded, OSMesa), N frames of the camera's orbit each (default 240), for\n"
          "the untextured objects alone and for the whole scene, and prints frames and\n"
          "pixels per second of both and their ratio. --save-peer writes llvmpipe's last\n"
          "frame of the whole scene, to compare with zadi-render's picture.\n");
      return 0;
    }
    // The option needs a following argument; given last on the line, it falls through to the
    // unknown argument message.
    if (std::strcmp(argv[i], "--save-peer") == 0 && i + 1 < argc) {
      save = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      // atoi gives 0 for text that is not a number, so the range check rejects that too.
      frames = std::atoi(argv[++i]);
      if (frames < 1 || frames > 100000) {
        std::fprintf(stderr, "peer_scene: --frames takes 1 to 100000\n");
        return 2;
      }
      continue;
    }
    std::fprintf(stderr, "peer_scene: unknown argument %s\n", argv[i]);
    return 2;
  }
  const std::string driver = scene_rig::driverPath(argv[0]);
  const struct {
    scene_rig::Part part;
    const char* name;
  } parts[] = {{scene_rig::Part::Untextured, "untextured objects"},
               {scene_rig::Part::Whole, "whole scene"}};
  std::string renderer;
  for (const auto& p : parts) {
    Rates zadi, mesa;
    std::string error;
    // zadi is timed first and its device is gone before the peer starts. The first failure ends
    // the program with 1, while bad arguments end it with 2.
    if (!timeZadi(driver, p.part, frames, &zadi, &error) ||
        !timePeer(p.part, frames, &mesa, &error, &renderer,
                  p.part == scene_rig::Part::Whole ? save : std::string())) {
      std::fprintf(stderr, "peer_scene: %s\n", error.c_str());
      return 1;
    }
    const double ratio = mesa.fps > 0 ? zadi.fps / mesa.fps : 0;
    std::printf(
        "%-18s zadi %8.1f frames/s %7.1fM pixels/s | %s %7.1f frames/s %6.1fM pixels/s | ratio "
        "%.2fx (target at least 3x)\n",
        p.name, zadi.fps, zadi.pixels() / 1e6, "llvmpipe", mesa.fps, mesa.pixels() / 1e6, ratio);
  }
  std::printf("peer: %s, LP_NUM_THREADS=0; %d frames of 640 x 480 each\n", renderer.c_str(),
              frames);
  return 0;
}
