#include "host/lib/obj_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "host/lib/file_text.h"

namespace zhost {

namespace {

namespace fs = std::filesystem;

bool space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A line split into words, without allocating: [start, end) pairs.
struct Line {
  const char* at;
  const char* end;
  bool word(const char** start, const char** stop) {
    while (at < end && space(*at)) ++at;
    if (at == end || *at == '#') return false;
    *start = at;
    while (at < end && !space(*at)) ++at;
    *stop = at;
    return true;
  }
  std::string rest() {
    while (at < end && space(*at)) ++at;
    const char* stop = end;
    while (stop > at && space(stop[-1])) --stop;
    return std::string(at, stop);
  }
};

// The line at *p, without its '\n', into `line`, and *p past it; false when
// none is left.
bool nextLine(const char** p, const char* end, Line* line) {
  if (*p >= end) return false;
  const char* lineEnd = *p;
  while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
  *line = {*p, lineEnd};
  *p = lineEnd + (lineEnd < end ? 1 : 0);
  return true;
}

bool is(const char* start, const char* stop, const char* keyword) {
  const size_t n = static_cast<size_t>(stop - start);
  return std::char_traits<char>::length(keyword) == n &&
         std::char_traits<char>::compare(start, keyword, n) == 0;
}

// A plain decimal ("-12.5", "3e-2") into `out`: digits gathered into a
// 64-bit integer and scaled once, far quicker than strtof and as close as
// model files need (a float's precision, from up to 19 significant
// digits). false for anything else, which strtof then reads.
bool decimal(const char* p, const char* stop, float* out) {
  static const double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool negative = false;
  if (p < stop && (*p == '-' || *p == '+')) negative = *p++ == '-';
  uint64_t digits = 0;
  int count = 0, scale = 0;
  bool any = false;
  for (; p < stop && *p >= '0' && *p <= '9'; ++p, any = true) {
    if (count < 19) {
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      if (digits) ++count;
    } else {
      ++scale;
    }
  }
  if (p < stop && *p == '.') {
    for (++p; p < stop && *p >= '0' && *p <= '9'; ++p, any = true) {
      if (count < 19) {
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        if (digits) ++count;
        --scale;
      }
    }
  }
  if (!any) return false;
  if (p < stop && (*p == 'e' || *p == 'E')) {
    ++p;
    bool down = false;
    if (p < stop && (*p == '-' || *p == '+')) down = *p++ == '-';
    int exponent = 0;
    bool expDigits = false;
    for (; p < stop && *p >= '0' && *p <= '9'; ++p, expDigits = true) {
      if (exponent < 1000) exponent = exponent * 10 + (*p - '0');
    }
    if (!expDigits) return false;
    scale += down ? -exponent : exponent;
  }
  if (p != stop || scale < -22 || scale > 22) return false;
  double value = static_cast<double>(digits);
  value = scale < 0 ? value / kTens[-scale] : value * kTens[scale];
  if (!(value <= 3.4e38)) return false;
  *out = static_cast<float>(negative ? -value : value);
  return true;
}

// Up to `most` numbers of the line; the count read, or -1 for one that is
// not a finite number.
int numbers(Line& line, float* out, int most) {
  int n = 0;
  const char *start, *stop;
  while (n < most && line.word(&start, &stop)) {
    // The text ends in a terminating zero and a word in a space or a line
    // end, where strtof stops.
    float value;
    if (!decimal(start, stop, &value)) {
      char* end = nullptr;
      value = std::strtof(start, &end);
      if (end != stop || !std::isfinite(value)) return -1;
    }
    out[n++] = value;
  }
  return n;
}

// An OBJ index (1-based, or negative from the end) into `count` entries.
bool index(const char* start, const char* stop, size_t count, uint32_t* out) {
  if (start == stop) return false;
  bool negative = *start == '-';
  if (negative) ++start;
  if (start == stop) return false;
  uint64_t value = 0;
  for (const char* p = start; p < stop; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > count) return false;
  }
  if (value == 0) return false;
  *out = static_cast<uint32_t>(negative ? count - value : value - 1);
  return true;
}

// One corner "v", "v/t", "v//n" or "v/t/n".
bool corner(const char* start, const char* stop, const ObjModel& m, ObjCorner* c) {
  const char* slash1 = start;
  while (slash1 < stop && *slash1 != '/') ++slash1;
  if (!index(start, slash1, m.positions.size(), &c->position)) return false;
  c->uv = c->normal = kNoObjIndex;
  if (slash1 == stop) return true;
  const char* slash2 = slash1 + 1;
  while (slash2 < stop && *slash2 != '/') ++slash2;
  if (slash2 > slash1 + 1 && !index(slash1 + 1, slash2, m.uv.size() / 2, &c->uv)) return false;
  if (slash2 == stop) return true;
  return index(slash2 + 1, stop, m.normals.size(), &c->normal);
}

// The MTL library: materials by name, added to the model.
void readMaterials(const fs::path& path, ObjModel* model, std::map<std::string, uint32_t>* byName) {
  std::string text;
  if (readWholeFile(path.string(), &text) != FileText::Read) return;
  ObjMaterial* current = nullptr;
  const char* p = text.data();
  const char* end = p + text.size();
  Line line{};
  while (nextLine(&p, end, &line)) {
    const char *start, *stop;
    if (!line.word(&start, &stop)) continue;
    if (is(start, stop, "newmtl")) {
      const std::string name = line.rest();
      (*byName)[name] = static_cast<uint32_t>(model->materials.size());
      model->materials.push_back(ObjMaterial{});
      model->materials.back().name = name;
      current = &model->materials.back();
      continue;
    }
    if (!current) continue;
    float v[3];
    if (is(start, stop, "Kd")) {
      if (numbers(line, v, 3) == 3) current->diffuse = {v[0], v[1], v[2]};
    } else if (is(start, stop, "d")) {
      if (numbers(line, v, 1) == 1 && v[0] >= 0.0f && v[0] <= 1.0f) current->opacity = v[0];
    } else if (is(start, stop, "Tr")) {
      if (numbers(line, v, 1) == 1 && v[0] >= 0.0f && v[0] <= 1.0f) current->opacity = 1.0f - v[0];
    } else if (is(start, stop, "map_Kd")) {
      // Options come first; the file name is the last word.
      const char *word = nullptr, *wordEnd = nullptr;
      while (line.word(&start, &stop)) {
        word = start;
        wordEnd = stop;
      }
      if (word) current->texture.assign(word, wordEnd);
    }
  }
}

}  // namespace

bool readObj(const std::string& path, ObjModel* out) {
  fs::path file(path);
  std::string extension = file.extension().string();
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension != ".obj") return false;
  // Larger files than the reader takes are left to assimp.
  std::string text;
  if (readWholeFile(path, &text) != FileText::Read) return false;
  ObjModel m;
  m.materials.push_back(ObjMaterial{});
  m.materials[0].name = "DefaultMaterial";
  m.groups.resize(1);
  std::map<std::string, uint32_t> byName;
  uint32_t material = 0;
  int normalsGiven = -1;  // whether corners carry normals: all do or none
  const char* p = text.data();
  const char* end = p + text.size();
  Line line{};
  while (nextLine(&p, end, &line)) {
    // A line continued on the next is left to assimp.
    const char* last = line.end;
    while (last > line.at && space(last[-1])) --last;
    if (last > line.at && last[-1] == '\\') return false;
    const char *start, *stop;
    if (!line.word(&start, &stop)) continue;
    float v[7];
    if (is(start, stop, "v")) {
      const int n = numbers(line, v, 7);
      if (n < 3) return false;
      m.positions.push_back({v[0], v[1], v[2]});
      if (n >= 6) {
        if (m.colours.size() + 1 != m.positions.size()) return false;
        m.colours.push_back({v[3], v[4], v[5]});
      } else if (!m.colours.empty()) {
        return false;
      }
    } else if (is(start, stop, "vt")) {
      const int n = numbers(line, v, 3);
      if (n < 1) return false;
      m.uv.push_back(v[0]);
      m.uv.push_back(n >= 2 ? v[1] : 0.0f);
    } else if (is(start, stop, "vn")) {
      if (numbers(line, v, 3) != 3) return false;
      m.normals.push_back({v[0], v[1], v[2]});
    } else if (is(start, stop, "f")) {
      ObjModel::Group& group = m.groups[material];
      int corners = 0;
      while (line.word(&start, &stop)) {
        ObjCorner c;
        if (++corners > 4 || !corner(start, stop, m, &c)) return false;
        const int given = c.normal != kNoObjIndex ? 1 : 0;
        if (normalsGiven >= 0 && given != normalsGiven) return false;
        normalsGiven = given;
        group.corners.push_back(c);
      }
      if (corners < 3) return false;
      group.faceStart.push_back(static_cast<uint32_t>(group.corners.size()));
    } else if (is(start, stop, "usemtl")) {
      const auto found = byName.find(line.rest());
      material = found == byName.end() ? 0 : found->second;
    } else if (is(start, stop, "mtllib")) {
      readMaterials(file.parent_path() / line.rest(), &m, &byName);
      m.groups.resize(m.materials.size());
    } else if (is(start, stop, "l") || is(start, stop, "p") || is(start, stop, "curv") ||
               is(start, stop, "curv2") || is(start, stop, "surf") || is(start, stop, "cstype")) {
      return false;
    }
  }
  size_t faces = 0;
  for (const ObjModel::Group& g : m.groups) faces += g.faceStart.size() - 1;
  if (faces == 0) return false;
  *out = std::move(m);
  return true;
}

}  // namespace zhost
