// Mesa's llvmpipe software rasteriser, single-threaded, drawing into our
// own memory through OSMesa: the peer the benchmarks set zadi beside.
// A benchmark dependency only; neither the driver nor the host links it.
#ifndef ZADI_BENCH_PEER_OSMESA_CONTEXT_H
#define ZADI_BENCH_PEER_OSMESA_CONTEXT_H

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace peer {

class OsmesaContext {
 public:
  OsmesaContext() = default;
  ~OsmesaContext() {
    if (context_) OSMesaDestroyContext(context_);
  }
  OsmesaContext(const OsmesaContext&) = delete;
  OsmesaContext& operator=(const OsmesaContext&) = delete;

  // An RGBA context with a 24-bit depth buffer, current, drawing into a
  // width x height buffer. llvmpipe is chosen and held to one thread before
  // Mesa reads its environment. false with a message.
  bool open(int width, int height, std::string* error) {
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!context_) {
      *error = "OSMesa could not create a context";
      return false;
    }
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    if (!OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, width, height)) {
      *error = "OSMesa could not make its context current";
      return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = renderer ? renderer : "";
    if (renderer_.find("llvmpipe") == std::string::npos) {
      *error = "OSMesa renders with \"" + renderer_ + "\", not llvmpipe";
      return false;
    }
    return true;
  }

  const std::string& renderer() const { return renderer_; }
  const std::vector<unsigned char>& pixels() const { return pixels_; }  // RGBA, bottom row first

 private:
  OSMesaContext context_ = nullptr;
  std::vector<unsigned char> pixels_;
  std::string renderer_;
};

}  // namespace peer

#endif
