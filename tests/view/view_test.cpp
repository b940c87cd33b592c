// zadi-view run as a user runs it, under SDL's dummy video driver: scripted
// input whose every frame must equal, pixel for pixel, what zadi-render
// writes for the same camera and options; bad input; no display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::Outcome;
using program_run::Picture;
using program_run::run;

class ViewProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer_ = program_run::program("zadi-view");
    renderer_ = program_run::program("zadi-render");
    ASSERT_TRUE(fs::exists(viewer_)) << viewer_ << " is not built";
    ASSERT_TRUE(fs::exists(renderer_)) << renderer_ << " is not built";
    scratch_ = fs::path(::testing::TempDir()) /
               ("zadi_view_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(scratch_, error);
  }
  std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }
  // The viewer under SDL's dummy video driver, in the scratch folder.
  Outcome view(const std::string& arguments) {
    return program_run::runCommand("cd " + quoted(scratch_) + " && SDL_VIDEODRIVER=dummy " +
                                   quoted(viewer_) + " " + arguments);
  }
  fs::path script(const std::string& text) {
    const fs::path path = scratch_ / "steps.txt";
    std::ofstream(path) << text;
    return path;
  }
  // zadi-render's picture for those options.
  Picture reference(const std::string& arguments, const std::string& name) {
    const fs::path out = scratch_ / (name + ".ref.png");
    const Outcome result = run(renderer_, arguments + " --out " + quoted(out));
    Picture picture;
    EXPECT_EQ(result.status, 0) << arguments << "\n" << result.out;
    EXPECT_TRUE(program_run::readPng(out, &picture)) << out;
    return picture;
  }

  fs::path viewer_, renderer_, scratch_;
};

// How many pixels differ; the sizes must match.
int differences(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
  }
  return n;
}

struct Step {
  const char* input;      // script lines before the frame is saved
  const char* reference;  // zadi-render's options for the same frame
};

// Each step builds on the ones before; the mode keys leave their options
// on until pressed again.
const Step kSteps[] = {
    {"", ""},
    {"key s", "--shading flat"},
    {"key w", "--shading flat --wireframe"},
    {"key w\nkey s", "--shading smooth"},
    {"key t", "--shading smooth --linear-textures"},
    {"key d", "--shading smooth --linear-textures --dither-textures"},
    {"key t", "--shading smooth --no-textures --dither-textures"},
    {"key t\nkey g", "--shading smooth --dither-textures --device wing"},
    {"key z", "--shading smooth --dither-textures --device wing --no-depth"},
    {"key -\nkey -\nkey -",
     "--shading smooth --dither-textures --device wing --no-depth --opacity 0.7"},
    {"key o",
     "--shading smooth --dither-textures --device wing --no-depth --opacity 0.7 --parallel"},
    {"key +\nresize 320 200",
     "--shading smooth --dither-textures --device wing --no-depth --opacity 0.8 --parallel "
     "--size 320x200"},
    {"key p",
     "--shading smooth --dither-textures --device wing --no-depth --opacity 0.8 --parallel "
     "--size 320x200 --points"},
    {"key s\nkey p\nkey o\nkey z\nkey g\nkey d\nresize 640 480\nkey =\nkey =", "--opacity 1"},
};

TEST_F(ViewProgram, EveryScriptedModeStepShowsWhatZadiRenderWrites) {
  std::string text;
  const size_t n = sizeof kSteps / sizeof kSteps[0];
  for (size_t i = 0; i < n; ++i) {
    text += std::string(kSteps[i].input) + "\nsave step" + std::to_string(i) + ".png\n";
  }
  const Outcome result = view("--script " + quoted(script(text)));
  ASSERT_EQ(result.status, 0) << result.out;
  // The device switch opened the WinG device, and back.
  EXPECT_NE(result.out.find("device \"MSWindowsWinG\", output mode 3 (WinG bitmap)"),
            std::string::npos)
      << result.out;
  for (size_t i = 0; i < n; ++i) {
    Picture shown;
    ASSERT_TRUE(program_run::readPng(scratch_ / ("step" + std::to_string(i) + ".png"), &shown))
        << "step " << i << "\n"
        << result.out;
    const Picture wanted = reference(kSteps[i].reference, "step" + std::to_string(i));
    EXPECT_EQ(differences(shown, wanted), 0) << "step " << i << ": " << kSteps[i].reference;
  }
}

TEST_F(ViewProgram, ADragTurnsTheSceneAsZadiRendersOrbitDoes) {
  // Half a degree a pixel: 60 pixels are a twelfth of a turn.
  const Outcome result = view(
      "--script " + quoted(script("drag left 60 0\nsave turned.png\nkey r\nsave reset.png\n")));
  ASSERT_EQ(result.status, 0) << result.out;
  ASSERT_EQ(run(renderer_, "--frames 12 --out " + quoted(scratch_ / "orbit%d.png")).status, 0);
  Picture turned, reset, orbit1, orbit0;
  ASSERT_TRUE(program_run::readPng(scratch_ / "turned.png", &turned));
  ASSERT_TRUE(program_run::readPng(scratch_ / "reset.png", &reset));
  ASSERT_TRUE(program_run::readPng(scratch_ / "orbit1.png", &orbit1));
  ASSERT_TRUE(program_run::readPng(scratch_ / "orbit0.png", &orbit0));
  EXPECT_EQ(differences(turned, orbit1), 0);
  EXPECT_EQ(differences(reset, orbit0), 0);
  EXPECT_GT(differences(turned, reset), 1000);
}

// A model is framed by the library: a drag and the wheel are zadi-render's
// --azimuth, --elevation and --zoom (half a degree a pixel; a notch 1.25).
// A drag to the right turns the model with the hand: the eye goes toward
// its left, azimuth down.
const Step kModelSteps[] = {
    {"", ""},
    {"drag left 60 -20", "--azimuth -30 --elevation 10"},
    {"wheel 1", "--azimuth -30 --elevation 10 --zoom 1.25"},
    {"key o", "--azimuth -30 --elevation 10 --zoom 1.25 --parallel"},
    {"drag middle 40 0\ndrag middle -40 0", "--azimuth -30 --elevation 10 --zoom 1.25 --parallel"},
    {"key r", "--parallel"},
    {"key o\ndrag left -90 30\nwheel -2", "--azimuth 45 --elevation 35 --zoom 0.64"},
};

TEST_F(ViewProgram, AModelTurnsTiltsAndZoomsAsZadiRendersViewOptionsDo) {
  const std::string model = "/usr/share/assimp/models/OBJ/spider.obj";
  ASSERT_TRUE(fs::exists(model)) << "assimp-testmodels is missing: run scripts/setup";
  std::string text;
  const size_t n = sizeof kModelSteps / sizeof kModelSteps[0];
  for (size_t i = 0; i < n; ++i) {
    text += std::string(kModelSteps[i].input) + "\nsave model" + std::to_string(i) + ".png\n";
  }
  const Outcome result = view(quoted(model) + " --script " + quoted(script(text)));
  ASSERT_EQ(result.status, 0) << result.out;
  for (size_t i = 0; i < n; ++i) {
    Picture shown;
    ASSERT_TRUE(program_run::readPng(scratch_ / ("model" + std::to_string(i) + ".png"), &shown))
        << "step " << i << "\n"
        << result.out;
    const Picture wanted =
        reference(quoted(model) + " " + kModelSteps[i].reference, "model" + std::to_string(i));
    EXPECT_EQ(differences(shown, wanted), 0) << "step " << i << ": " << kModelSteps[i].reference;
  }
}

TEST_F(ViewProgram, PanMovesThePictureAndTheResetKeyBringsTheSceneCameraBack) {
  const Outcome result = view("--script " + quoted(script("drag middle 64 0\nsave panned.png\n"
                                                          "drag middle -64 0\nsave back.png\n"
                                                          "drag middle 30 -20\ndrag right 0 -40\n"
                                                          "drag left 20 16\nsave moved.png\n"
                                                          "key r\nsave reset.png\n")));
  ASSERT_EQ(result.status, 0) << result.out;
  const Picture plain = reference("", "plain");
  Picture panned, back, moved, reset;
  ASSERT_TRUE(program_run::readPng(scratch_ / "panned.png", &panned));
  ASSERT_TRUE(program_run::readPng(scratch_ / "back.png", &back));
  ASSERT_TRUE(program_run::readPng(scratch_ / "moved.png", &moved));
  ASSERT_TRUE(program_run::readPng(scratch_ / "reset.png", &reset));
  EXPECT_GT(differences(panned, plain), 5000);
  EXPECT_EQ(differences(back, plain), 0);
  EXPECT_GT(differences(moved, plain), 5000);
  EXPECT_EQ(differences(reset, plain), 0);
}

TEST_F(ViewProgram, SpinTurnsTheSceneWithoutInput) {
  const Outcome result =
      view("--spin --script " + quoted(script("save first.png\nwait 400\nsave later.png\n")));
  ASSERT_EQ(result.status, 0) << result.out;
  Picture first, later;
  ASSERT_TRUE(program_run::readPng(scratch_ / "first.png", &first));
  ASSERT_TRUE(program_run::readPng(scratch_ / "later.png", &later));
  EXPECT_GT(differences(first, later), 1000);
}

// The CPU seconds (user and system) the viewer took, run with those
// arguments for `seconds` and then ended (SIGTERM, which SDL makes a quit)
// if it has not ended by itself; -1 when that cannot be read.
double cpuSeconds(const fs::path& viewer, const fs::path& folder, const std::string& arguments,
                  int seconds) {
  const Outcome result = program_run::runCommand(
      "cd '" + folder.string() + "' && bash -c 'SDL_VIDEODRIVER=dummy \"$0\" " + arguments +
      " >/dev/null & pid=$!; sleep " + std::to_string(seconds) +
      "; kill -TERM $pid 2>/dev/null; wait $pid || exit 9; times' '" + viewer.string() + "'");
  if (result.status != 0) return -1;
  // times: the shell's own line, then its children's: "0m0.013s 0m0.048s".
  const size_t children = result.out.find('\n');
  int um = 0, sm = 0;
  double us = 0, ss = 0;
  if (children == std::string::npos ||
      std::sscanf(result.out.c_str() + children + 1, "%dm%lfs %dm%lfs", &um, &us, &sm, &ss) != 4)
    return -1;
  return 60.0 * (um + sm) + us + ss;
}

TEST_F(ViewProgram, IdleItDrawsNothingAndTakesNoTime) {
  // Two seconds of a viewer that quits once its (empty) script is done,
  // against two seconds of one left alone: the second may cost little more
  // than the first (a viewer drawing all the time takes the two seconds).
  const double started = cpuSeconds(viewer_, scratch_, "--script /dev/null", 2);
  const double idle = cpuSeconds(viewer_, scratch_, "", 2);
  ASSERT_GE(started, 0.0);
  ASSERT_GE(idle, 0.0);
  EXPECT_LT(idle - started, 0.4) << "started and ended: " << started << " s, idle: " << idle;
}

TEST_F(ViewProgram, TheKeyListCoversTheTopLeftAndGoesAgain) {
  const Outcome result = view("--script " + quoted(script("key ?\nsave help.png\nkey F1\n"
                                                          "save back.png\nkey F12\n")));
  ASSERT_EQ(result.status, 0) << result.out;
  const Picture plain = reference("", "plain");
  Picture help, back, shot;
  ASSERT_TRUE(program_run::readPng(scratch_ / "help.png", &help));
  ASSERT_TRUE(program_run::readPng(scratch_ / "back.png", &back));
  // F12 saves in the current folder, numbered.
  ASSERT_TRUE(program_run::readPng(scratch_ / "zadi-view-1.png", &shot)) << result.out;
  EXPECT_EQ(differences(back, plain), 0);
  EXPECT_EQ(differences(shot, plain), 0);
  // Inside the panel: its dark ground and light letters only; the scene
  // below it untouched.
  int text = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 300; ++x) {
      const uint32_t c = help.at(x, y);
      ASSERT_TRUE(c == 0x101018u || c == 0xF0F0C0u) << x << "," << y;
      text += c == 0xF0F0C0u;
    }
  }
  EXPECT_GT(text, 500);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(help.at(x, 479), plain.at(x, 479)) << x;
}

TEST_F(ViewProgram, BadInputIsOneMessageAndStatusTwo) {
  std::ofstream(scratch_ / "broken.ply") << "ply\nformat gibberish 7\nelement vertex -3\n";
  std::ofstream(scratch_ / "bad_step.txt") << "key w\ntwist left 3\n";
  std::ofstream(scratch_ / "bad_key.txt") << "# a comment\n\nkey NoSuchKey\n";
  std::ofstream(scratch_ / "blank_step.txt") << "key w\n\f\v\n";
  std::ofstream(scratch_ / "bad_drag.txt") << "drag sideways 3 4\n";
  const struct {
    std::string arguments;
    std::string names;  // in the message
  } cases[] = {
      {"--no-such-option", "--no-such-option"},
      {"--frames 3", "--frames"},
      {"--out x.png", "--out"},
      {"--benchmark 0", "--benchmark"},
      {"--benchmark", "--benchmark"},
      {"--display 9", "--display"},
      {"--script", "--script"},
      {"--script " + quoted(scratch_ / "missing.txt"), "missing.txt"},
      {"--script " + quoted(scratch_ / "bad_step.txt"), "bad_step.txt:2: unknown step twist"},
      {"--script " + quoted(scratch_ / "bad_key.txt"), "bad_key.txt:3: unknown key NoSuchKey"},
      {"--script " + quoted(scratch_ / "blank_step.txt"), "blank_step.txt:2"},
      {"--script " + quoted(scratch_ / "bad_drag.txt"), "bad_drag.txt:1: drag takes left"},
      {quoted(scratch_ / "missing.obj"), "missing.obj"},
      {"--scene " + quoted(scratch_ / "broken.ply"), "broken.ply: cannot read the model"},
  };
  for (const auto& c : cases) {
    const Outcome result = view(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments << "\n" << result.out;
    EXPECT_NE(result.out.find(c.names), std::string::npos) << c.arguments << "\n" << result.out;
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << c.arguments << "\n" << result.out;
  }
}

TEST_F(ViewProgram, AModelOnWhichTheImporterHangsOrCrashesIsOneMessageAndStatusTwo) {
  const fs::path data = fs::path(ZADI_SOURCE_DIR) / "tests" / "host" / "data";
  // The importer's crash is the file's: under the sanitizers too it is left
  // to the signal.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string environment = "ZADI_IMPORT_SECONDS=1 ASAN_OPTIONS='" +
                                  std::string(sanitizer ? sanitizer : "") + ":handle_segv=0' ";
  const struct {
    const char* name;
    const char* says;
  } bad[] = {{"hang.ply", ": the model did not load within 1 s"},
             {"crash.off", ": OFF vertex 2 of 8 is missing or malformed"}};
  for (const auto& c : bad) {
    const Outcome result = program_run::runCommand(
        "cd " + quoted(scratch_) + " && " + environment + "SDL_VIDEODRIVER=dummy timeout 60 " +
        quoted(viewer_) + " " + quoted(data / c.name) + " --script /dev/null");
    EXPECT_EQ(result.status, 2) << c.name << "\n" << result.out;
    EXPECT_NE(result.out.find("zadi-view: " + (data / c.name).string() + c.says), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << c.name << "\n" << result.out;
  }
}

TEST_F(ViewProgram, WithoutADisplayItSaysSoAndExitsOne) {
  // SDL's own choice (which would be its invisible offscreen driver), and
  // the x11 driver asked for by name.
  for (const char* driver : {"-u SDL_VIDEODRIVER", "SDL_VIDEODRIVER=x11"}) {
    const Outcome result = program_run::runCommand("cd " + quoted(scratch_) +
                                                   " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                                   driver + " " + quoted(viewer_));
    EXPECT_EQ(result.status, 1) << driver << "\n" << result.out;
    EXPECT_NE(result.out.find("zadi-view: no display"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << driver << "\n" << result.out;
  }
}

TEST_F(ViewProgram, TheBenchmarkReportsBothRates) {
  const Outcome result = view("--benchmark 4");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("shown in the window: 4 frames"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("without showing (zadi-render's path): 4 frames"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("ratio "), std::string::npos) << result.out;
}

TEST_F(ViewProgram, HelpListsTheViewerAndTheSharedOptions) {
  const Outcome result = view("--help");
  ASSERT_EQ(result.status, 0) << result.out;
  for (const char* option : {"--spin", "--benchmark", "--script", "--device", "--opacity"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
