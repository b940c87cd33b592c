// Where zadi-render's pictures go, run as a user runs it: frame number
// templates, standard output, folders that are missing, the clear colour,
// and how much it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using program_run::Picture;
using program_run::Split;

// An absolute path, so it holds in whatever folder the program is run. It is not quoted; the tests
// put quotes around it for the shell.
const fs::path kSpider = "/usr/share/assimp/models/OBJ/spider.obj";

// Finds the program and gives each test a scratch folder of its own, since googletest makes a new
// fixture object for every test. Tests run the program through render() or runSplit() directly,
// then look at the exit status, the two streams and the files left in the folder.
class RenderOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = program_run::program("zadi-render");
    // A fatal failure in SetUp keeps the test body from running, so a program that is not built is
    // reported once and clearly.
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built";
  }
  // Puts a small picture size before the arguments. --gallery refuses --size, so gallery runs have
  // to go to runSplit() directly. An empty directory means the current one.
  Split render(const std::string& arguments, const fs::path& directory = {}) {
    return program_run::runSplit(program_, "--size 96x72 " + arguments, directory);
  }
  // A path in the scratch folder, quoted because the command line goes through a shell.
  std::string at(const std::string& name) { return "'" + (scratch_ / name).string() + "'"; }

  fs::path program_;
  ScratchFolder scratch_{"zadi_output"};
};

// Sorted because directory_iterator promises no order. Folders directly inside are listed too, so
// an empty list means that nothing at all was made.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A null `last` stands for a single file written, whatever the number of frames, and for the
// shorter form of the summary.
TEST_F(RenderOutput, FrameTemplatesNameEachFileWrittenAndTheSummarySaysWhich) {
  const struct {
    const char* pattern;
    int frames;
    // Left empty, the names are not compared, only their number, as for the twelve frames.
    std::vector<std::string> files;
    const char* first;  // the names the summary gives
    const char* last;
  } cases[] = {
      {"f%d.png", 3, {"f0.png", "f1.png", "f2.png"}, "f0.png", "f2.png"},
      {"f%04d.png", 3, {"f0000.png", "f0001.png", "f0002.png"}, "f0000.png", "f0002.png"},
      {"f%02d.png", 12, {}, "f00.png", "f11.png"},
      {"turn%03d-of-%d.png",
       2,
       {"turn000-of-0.png", "turn001-of-1.png"},
       "turn000-of-0.png",
       "turn001-of-1.png"},
      // Without a number in the name only the last frame is written.
      {"last.png", 3, {"last.png"}, "last.png", nullptr},
      {"one%d.png", 1, {"one0.png"}, "one0.png", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const fs::path folder = scratch_ / "frames";
    // Each case starts with an empty folder; files of the case before would upset the count.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const Split result = render("--frames " + std::to_string(c.frames) + " -o '" +
                                (folder / c.pattern).string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> files = filesIn(folder);
    if (!c.files.empty()) {
      EXPECT_EQ(files, c.files);
    }
    // Three frames into f%d.png make three files, three frames into last.png make one.
    EXPECT_EQ(files.size(), c.last ? static_cast<size_t>(c.frames) : 1u);
    // With folder D the first case expects "wrote 3 frames, D/f0.png to D/f2.png", and last.png
    // expects "wrote D/last.png".
    const std::string said = c.last ? "wrote " + std::to_string(c.frames) + " frames, " +
                                          (folder / c.first).string() + " to " +
                                          (folder / c.last).string() + "\n"
                                    : "wrote " + (folder / c.first).string() + "\n";
    EXPECT_NE(result.out.find(said), std::string::npos) << result.out;
    Picture picture;
    EXPECT_TRUE(program_run::readPng(folder / (c.last ? c.last : c.first), &picture));
  }
}

TEST_F(RenderOutput, DashWritesThePngToStandardOutputAndTheSummaryToStandardError) {
  const struct {
    const char* arguments;
    const char* file;
  } cases[] = {
      {"", "scene.png"},
      {"--frames 3", "orbit.png"},
      {"--gallery", "gallery.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Comparing with a std::string compares the characters, not the two pointers.
    const bool gallery = c.arguments == std::string("--gallery");
    const std::string scene = gallery ? "" : "'" + kSpider.string() + "' ";
    // The gallery takes no --size: run it without the fixture's.
    const auto run = [&](const std::string& target) {
      // For the gallery the target is the value of --gallery itself; the other runs name it with
      // -o.
      const std::string args =
          gallery ? "--gallery " + target : scene + c.arguments + " -o " + target + " --size 96x72";
      return program_run::runSplit(program_, args);
    };
    // The same command runs twice, once to a file and once to the pipe, so the bytes agree only if
    // the PNG does not depend on the run or on where it goes.
    const Split file = run(at(c.file));
    ASSERT_EQ(file.status, 0) << file.err;
    const Split piped = run("-");
    ASSERT_EQ(piped.status, 0) << piped.err;
    // Byte for byte the file's PNG; nothing else on standard output.
    EXPECT_EQ(piped.out, program_run::slurp(scratch_ / c.file));
    // The eight bytes every PNG starts with. Without this, two outputs that are equally empty
    // would pass.
    EXPECT_EQ(piped.out.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    if (!gallery) {
      EXPECT_NE(piped.err.find("triangles in"), std::string::npos) << piped.err;
    }
    EXPECT_NE(piped.err.find("to standard output"), std::string::npos) << piped.err;
  }
}

TEST_F(RenderOutput, AStandardOutputThatIsATerminalIsRefused) {
  // script(1), of Debian's essential bsdutils, runs the program on a terminal.
  const Split result = program_run::runSplit(
      "/usr/bin/script", "-qec \"'" + program_.string() + "' --size 8x8 -o -\" /dev/null");
  // The -e makes script exit with the status of the program it ran. Both streams of that program
  // are the terminal, so its error message is looked for in `out`, not in `err`.
  EXPECT_EQ(result.status, 2) << result.out << result.err;
  EXPECT_NE(result.out.find("-o -: standard output is a terminal"), std::string::npos)
      << result.out;
  // A PNG's signature contains these letters, so finding them would mean that picture data, or at
  // least its start, was written.
  EXPECT_EQ(result.out.find("PNG"), std::string::npos) << "no picture on the terminal";
}

TEST_F(RenderOutput, AMissingFolderIsAnErrorNamingItAndOnlyTheDefaultOutIsMade) {
  const struct {
    // A std::string, not a const char*, because at() returns a temporary that would be gone before
    // the loop runs.
    std::string arguments;
    const char* folder;
  } cases[] = {
      {"-o " + at("missing/x.png"), "missing"},
      {"--frames 2 -o " + at("nowhere/f%d.png"), "nowhere"},
      {"-o " + at("deep/er/x.png"), "deep/er"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Split result = render(c.arguments);
    EXPECT_EQ(result.status, 2);
    // The whole folder is named, "deep/er" and not just the "deep" that is missing first.
    EXPECT_NE(result.err.find("there is no folder " + (scratch_ / c.folder).string()),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
  }
  const Split gallery = program_run::runSplit(program_, "--gallery " + at("none/g.png"));
  EXPECT_EQ(gallery.status, 2);
  EXPECT_NE(gallery.err.find("there is no folder"), std::string::npos) << gallery.err;
  // Must come before the runs below, which do make a folder here. It also shows that no part of
  // deep/er was made.
  EXPECT_EQ(filesIn(scratch_), std::vector<std::string>{}) << "nothing was made";
  // Run where out/ does not exist, the default output makes it; so does
  // an explicit out/ name.
  const Split plain = render("", scratch_);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(fs::exists(scratch_ / "out" / "render.png"));
  // Removed so that the next run has to make the folder again, this time for a name given with -o.
  fs::remove_all(scratch_ / "out");
  ASSERT_EQ(render("-o out/f%d.png --frames 2", scratch_).status, 0);
  EXPECT_TRUE(fs::exists(scratch_ / "out" / "f1.png"));
}

TEST_F(RenderOutput, TheBackgroundOptionSetsTheClearColour) {
  const struct {
    const char* colour;
    int r, g, b;  // roughly: the nearest colour the palette has
  } cases[] = {
      {"#FF0000", 255, 0, 0},
      {"0,0,255", 0, 0, 255},
      {"#FFFFFF", 255, 255, 255},
      {"0,0,0", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    // The quotes matter to the shell: an unquoted word starting with # would begin a comment and
    // swallow the rest of the line.
    const Split result =
        render("'" + kSpider.string() + "' --background '" + c.colour + "' -o " + at("bg.png"));
    ASSERT_EQ(result.status, 0) << result.err;
    Picture picture;
    ASSERT_TRUE(program_run::readPng(scratch_ / "bg.png", &picture));
    // The model is framed in the middle: the corners are the clear colour.
    for (const uint32_t p : {picture.at(0, 0), picture.at(picture.width - 1, picture.height - 1)}) {
      // at() packs a pixel as 0xRRGGBB, so red is the top byte: 0xFF0000 >> 16 is 255. The margin
      // of 40 leaves room for the palette's nearest colour while still telling these four colours
      // apart.
      EXPECT_NEAR(static_cast<int>(p >> 16), c.r, 40);
      EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), c.g, 40);
      EXPECT_NEAR(static_cast<int>(p & 0xFF), c.b, 40);
    }
  }
}

TEST_F(RenderOutput, QuietSaysNothingAndVerboseNamesTheDriverAndEveryFile) {
  const Split quiet = render("--frames 2 -q -o " + at("q%d.png"));
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  // The silence counts only if the work was done, so the last frame must be there.
  EXPECT_TRUE(fs::exists(scratch_ / "q1.png"));
  // Warnings are still said.
  const Split warned = render("--no-textures --linear-textures --quiet -o " + at("w.png"));
  EXPECT_EQ(warned.status, 0);
  // --quiet drops the summary but not the warnings.
  EXPECT_NE(warned.err.find("warning: --linear-textures"), std::string::npos) << warned.err;

  const Split verbose = render("--frames 2 --verbose -o " + at("v%d.png"));
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  // The driver is expected in lib/ beside the program's bin/: /b/bin/zadi-render leads to /b/lib.
  // canonical() resolves links first, so the path matches the real location.
  const fs::path driver = fs::canonical(program_).parent_path().parent_path() / "lib";
  EXPECT_NE(verbose.out.find("driver " + (driver / "libZADI8Z20.so").string() + "\n"),
            std::string::npos)
      << verbose.out;
  EXPECT_NE(verbose.out.find("devices \"MSWindows\", \"MSWindowsWinG\""), std::string::npos)
      << verbose.out;
  // With --verbose each frame has a line of its own, where the plain summary names just the first
  // and the last.
  EXPECT_NE(verbose.out.find("wrote " + (scratch_ / "v0.png").string() + "\n"), std::string::npos);
  EXPECT_NE(verbose.out.find("wrote " + (scratch_ / "v1.png").string() + "\n"), std::string::npos);
}

}  // namespace
