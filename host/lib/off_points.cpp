#include "host/lib/off_points.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zhost {

namespace {

// A vertex line holds at most position, normal and an RGBA colour.
constexpr int kMostValues = 10;
// Larger counts than this are not a point cloud anyone draws here.
constexpr long kMostPoints = 50000000;

// The next line with something on it, comments cut off.
bool nextLine(std::istream& in, std::string* line) {
  while (std::getline(in, *line)) {
    const size_t hash = line->find('#');
    if (hash != std::string::npos) line->erase(hash);
    if (line->find_first_not_of(" \t\r") != std::string::npos) return true;
  }
  return false;
}

int numbers(const std::string& line, double* out, int most) {
  const char* p = line.c_str();
  int n = 0;
  while (n < most) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(p, &end);
    if (end == p) break;
    if (errno == ERANGE || !std::isfinite(value)) return -1;
    out[n++] = value;
    p = end;
  }
  return n;
}

}  // namespace

bool readOffPoints(const std::string& path, PointSet* points, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !nextLine(in, &line)) return false;
  std::istringstream head(line);
  std::string keyword;
  head >> keyword;
  const bool normals = keyword == "NOFF" || keyword == "CNOFF";
  const bool colours = keyword == "COFF" || keyword == "CNOFF";
  if (keyword != "OFF" && !normals && !colours) return false;
  // The counts may follow the keyword on its line or stand on the next.
  std::string counts;
  std::getline(head, counts);
  if (counts.find_first_not_of(" \t\r") == std::string::npos && !nextLine(in, &counts)) {
    *error = path + ": the OFF header has no counts";
    return false;
  }
  double c[3] = {};
  if (numbers(counts, c, 3) < 2 || c[0] < 1 || c[0] > kMostPoints || c[1] != 0 ||
      c[0] != std::floor(c[0])) {
    return false;  // faces, or counts not worth reading as points
  }
  const long count = static_cast<long>(c[0]);
  PointSet set;
  set.positions.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    double v[kMostValues];
    const int n = nextLine(in, &line) ? numbers(line, v, kMostValues) : 0;
    const int needed = 3 + (normals ? 3 : 0) + (colours ? 3 : 0);
    if (n < needed) {
      *error = path + ": OFF vertex " + std::to_string(i) + " of " + std::to_string(count) +
               " is missing or malformed";
      return false;
    }
    set.positions.push_back(
        {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
    int at = 3;
    if (normals) {
      set.normals.push_back(
          {static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])});
      at = 6;
    }
    if (colours) {
      // Colours above 1 are on the 0 to 255 scale.
      const bool bytes = v[at] > 1.0 || v[at + 1] > 1.0 || v[at + 2] > 1.0;
      const float scale = bytes ? 1.0f / 255.0f : 1.0f;
      set.colours.push_back({static_cast<float>(v[at]) * scale,
                             static_cast<float>(v[at + 1]) * scale,
                             static_cast<float>(v[at + 2]) * scale});
    }
  }
  *points = std::move(set);
  return true;
}

}  // namespace zhost
