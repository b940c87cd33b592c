#include "host/lib/off_reader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "host/lib/file_text.h"

namespace zhost {

namespace {

// The fewest bytes a vertex ("0 0 0\n") and a face ("3 0 1 2\n") can take:
// counts that need more than the file holds are refused before anything
// is allocated for them.
constexpr uint64_t kLeastVertexBytes = 6;
constexpr uint64_t kLeastFaceBytes = 8;
// How much of a file is looked at to tell whether it is OFF.
constexpr size_t kLookedAt = 64 << 10;

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The file's text, comments and all, and where reading has got to.
struct Text {
  std::string bytes;
  size_t at = 0;

  // The words of the next line with any, '#' comments cut off; false when
  // no such line is left.
  bool nextLine(std::vector<std::string>* words) {
    words->clear();
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      size_t p = at;
      at = end + (end < bytes.size() ? 1 : 0);
      while (p < end && bytes[p] != '#') {
        while (p < end && space(bytes[p])) ++p;
        if (p == end || bytes[p] == '#') break;
        const size_t start = p;
        while (p < end && !space(bytes[p]) && bytes[p] != '#') ++p;
        words->emplace_back(bytes, start, p - start);
      }
      if (!words->empty()) return true;
    }
    return false;
  }
};

bool readWhole(const std::string& path, std::string* text, std::string* error) {
  switch (readWholeFile(path, text)) {
    case FileText::Read:
      return true;
    case FileText::TooLarge:
      *error = path + ": the OFF file is too large to read (over 512 MB)";
      return false;
    case FileText::Unreadable:
      break;
  }
  *error = path + ": cannot read the file";
  return false;
}

// A number that is the whole word and that a float holds (a larger one
// would make the conversion undefined).
bool number(const std::string& word, double* out) {
  const char* start = word.c_str();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(start, &end);
  if (end == start || *end != '\0' || errno == ERANGE || !std::isfinite(value) ||
      std::fabs(value) > static_cast<double>(FLT_MAX)) {
    return false;
  }
  *out = value;
  return true;
}

// A whole number of plain digits no larger than `most`.
bool count(const std::string& word, uint64_t most, uint64_t* out) {
  if (word.empty() || word.size() > 19) return false;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > most) return false;
  *out = value;
  return true;
}

enum class Kind { Plain, Colours, Normals, Both, None };

Kind kindOf(const std::string& keyword) {
  if (keyword == "OFF") return Kind::Plain;
  if (keyword == "COFF") return Kind::Colours;
  if (keyword == "NOFF") return Kind::Normals;
  if (keyword == "CNOFF") return Kind::Both;
  return Kind::None;
}

// Colours above 1 are on the 0 to 255 scale; either way the result is
// held to 0 to 1.
Vec3 colourOf(const double* c) {
  const bool bytes = c[0] > 1.0 || c[1] > 1.0 || c[2] > 1.0;
  const double scale = bytes ? 1.0 / 255.0 : 1.0;
  auto part = [&](double v) { return static_cast<float>(std::min(std::max(v * scale, 0.0), 1.0)); };
  return {part(c[0]), part(c[1]), part(c[2])};
}

bool vertexOf(const std::vector<std::string>& words, bool normals, bool colours, OffModel* model) {
  const size_t needed = 3 + (normals ? 3 : 0) + (colours ? 3 : 0);
  if (words.size() < needed) return false;
  double v[9];
  for (size_t i = 0; i < needed; ++i) {
    if (!number(words[i], &v[i])) return false;
  }
  PointSet& set = model->vertices;
  set.positions.push_back(
      {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
  if (normals) {
    set.normals.push_back(
        {static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])});
  }
  if (colours) set.colours.push_back(colourOf(v + (normals ? 6 : 3)));
  return true;
}

}  // namespace

bool looksLikeOff(const std::string& path) {
  // The keyword may stand after comment lines, but not far into the file:
  // only its start is read, whatever its size.
  std::ifstream in(path, std::ios::binary);
  Text text;
  text.bytes.resize(kLookedAt);
  in.read(&text.bytes[0], static_cast<std::streamsize>(kLookedAt));
  text.bytes.resize(static_cast<size_t>(in.gcount()));
  std::vector<std::string> words;
  return text.nextLine(&words) && kindOf(words[0]) != Kind::None;
}

bool readOff(const std::string& path, OffModel* model, std::string* error) {
  Text text;
  if (!readWhole(path, &text.bytes, error)) return false;
  auto refuse = [&](const std::string& why) {
    *error = path + ": " + why;
    return false;
  };
  std::vector<std::string> words;
  if (!text.nextLine(&words)) return refuse("the OFF file is empty");
  const Kind kind = kindOf(words[0]);
  if (kind == Kind::None) return refuse("not an OFF file (it does not begin with OFF)");
  const bool normals = kind == Kind::Normals || kind == Kind::Both;
  const bool colours = kind == Kind::Colours || kind == Kind::Both;
  // The counts may follow the keyword on its line or stand on the next.
  words.erase(words.begin());
  if (!words.empty() && words[0] == "BINARY") return refuse("binary OFF files are not read");
  if (words.empty() && !text.nextLine(&words)) return refuse("the OFF header has no counts");
  uint64_t vertexCount = 0, faceCount = 0, edges = 0;
  if (words.size() < 2 || words.size() > 3 || !count(words[0], UINT32_MAX, &vertexCount) ||
      !count(words[1], UINT32_MAX, &faceCount) ||
      (words.size() == 3 && !count(words[2], UINT64_MAX / 10, &edges))) {
    return refuse("the OFF header's counts are not vertices, faces and edges");
  }
  const uint64_t left = text.bytes.size() - text.at;
  if (vertexCount * kLeastVertexBytes + faceCount * kLeastFaceBytes > left + 1) {
    return refuse("the OFF header counts " + std::to_string(vertexCount) + " vertices and " +
                  std::to_string(faceCount) + " faces, more than the file holds");
  }
  OffModel read;
  read.vertices.positions.reserve(static_cast<size_t>(vertexCount));
  if (normals) read.vertices.normals.reserve(static_cast<size_t>(vertexCount));
  if (colours) read.vertices.colours.reserve(static_cast<size_t>(vertexCount));
  for (uint64_t i = 0; i < vertexCount; ++i) {
    if (!text.nextLine(&words) || !vertexOf(words, normals, colours, &read)) {
      return refuse("OFF vertex " + std::to_string(i) + " of " + std::to_string(vertexCount) +
                    " is missing or malformed");
    }
  }
  read.faceStart.reserve(static_cast<size_t>(faceCount) + 1);
  read.indices.reserve(static_cast<size_t>(faceCount) * 3);
  bool anyColour = false;
  std::vector<Vec3> faceColours;
  const Vec3 kNoColour = {-1.0f, -1.0f, -1.0f};
  for (uint64_t f = 0; f < faceCount; ++f) {
    auto face = [&](const char* what) {
      return refuse("OFF face " + std::to_string(f) + " of " + std::to_string(faceCount) + what);
    };
    if (!text.nextLine(&words)) return face(" is missing");
    uint64_t corners = 0;
    if (!count(words[0], words.size() - 1, &corners) || corners < 3) {
      return face(" does not give three or more corners");
    }
    for (size_t k = 1; k <= corners; ++k) {
      uint64_t index = 0;
      if (!count(words[k], vertexCount - (vertexCount ? 1 : 0), &index) || vertexCount == 0) {
        return face(" names a corner that is not one of its vertices");
      }
      read.indices.push_back(static_cast<uint32_t>(index));
    }
    read.faceStart.push_back(static_cast<uint32_t>(read.indices.size()));
    // Three or four values after the corners are the face's colour; one is
    // an index into a colour map, which is not read.
    Vec3 colour = kNoColour;
    const size_t rest = words.size() - 1 - static_cast<size_t>(corners);
    if (rest >= 3) {
      double c[3];
      for (size_t k = 0; k < 3; ++k) {
        if (!number(words[1 + static_cast<size_t>(corners) + k], &c[k])) {
          return face(" has a colour that is not numbers");
        }
      }
      colour = colourOf(c);
      anyColour = true;
    }
    faceColours.push_back(colour);
  }
  if (anyColour) read.faceColours = std::move(faceColours);
  *model = std::move(read);
  return true;
}

}  // namespace zhost
