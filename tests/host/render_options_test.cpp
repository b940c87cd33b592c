// zadi-render's command line: every argument form it takes, the values it
// refuses with one line, the contradictions, the warnings, and the frame
// number templates of its output paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/lib/render_options.h"

namespace {

using zhost::RenderOptions;

// What one run of the parser leaves behind: its status, the options it filled in and the text it
// wrote to each stream. The tests below expect three statuses: -1 to go on and render, 0 when the
// command line was answered in full, 2 when it was refused. The initial -3 is none of these, so a
// parse that never ran cannot pass for a result.
struct Parsed {
  int status = -3;
  RenderOptions options;
  std::string out, err;
};

// Takes over the file: it is closed here, and a file from tmpfile() disappears with that. The
// rewind is needed because the parser left the position at the end of what it wrote, and a stream
// must be repositioned before it turns from writing to reading.
std::string readAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// Taken by value because the list is edited and its strings must stay alive, and in place, while
// argv points into them.
Parsed parse(std::vector<std::string> arguments) {
  // The program name fills argv[0], as in a real main(). This has to come before the pointers are
  // collected, since inserting moves the strings.
  arguments.insert(arguments.begin(), "zadi-render");
  std::vector<char*> argv;
  // &a[0] gives the writable char* that argv wants. For an empty argument it points at the
  // terminator, so "" reaches the parser as a real, empty argument.
  for (std::string& a : arguments) argv.push_back(&a[0]);
  // argv[argc] is null, as main() guarantees. The count passed below is that of the strings, which
  // leaves this entry out.
  argv.push_back(nullptr);
  Parsed result;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // Returns with status -3, which fails the status check of whichever test called.
  if (!out || !err) return result;
  result.status = zhost::parseRenderOptions(static_cast<int>(arguments.size()), argv.data(),
                                            &result.options, out, err);
  result.out = readAll(out);
  result.err = readAll(err);
  return result;
}

// Labels a case in failure messages. Empty arguments leave no visible mark: {""} gives an empty
// label, and {"--scene", ""} gives "--scene" with a space after it.
std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += (text.empty() ? "" : " ") + a;
  return text;
}

// Each row must parse with status -1 and without a word on standard error, so a row that draws
// even a warning fails. The predicates look only at the fields their arguments should have set.
TEST(RenderOptions, EveryArgumentFormIsTakenAndTheLastOfARepeatedOptionWins) {
  const struct {
    std::vector<std::string> arguments;
    // Every lambda has a type of its own; std::function lets them share one table.
    std::function<bool(const RenderOptions&)> holds;
  } cases[] = {
      {{"model.obj"}, [](const RenderOptions& o) { return o.scene == "model.obj"; }},
      {{"--scene", "model.obj"}, [](const RenderOptions& o) { return o.scene == "model.obj"; }},
      {{"--scene=model.obj"}, [](const RenderOptions& o) { return o.scene == "model.obj"; }},
      {{"--texture-dir", ".", "m.obj"},
       [](const RenderOptions& o) {
         // The model is part of this row for a reason: a texture folder with the built-in scene
         // draws a warning, and this test allows none.
         return o.scene == "m.obj" && o.textureDirs == std::vector<std::string>{"."};
       }},
      {{"--", "-odd.obj"}, [](const RenderOptions& o) { return o.scene == "-odd.obj"; }},
      {{"-o", "a.png"}, [](const RenderOptions& o) { return o.out == "a.png"; }},
      {{"-oa.png"}, [](const RenderOptions& o) { return o.out == "a.png"; }},
      {{"--output", "a.PNG"}, [](const RenderOptions& o) { return o.out == "a.PNG"; }},
      {{"--out=a.png"}, [](const RenderOptions& o) { return o.out == "a.png"; }},
      {{"-o", "-"}, [](const RenderOptions& o) { return o.out == "-"; }},
      {{"-o", "f%04d.png", "--frames=3"},
       [](const RenderOptions& o) { return o.out == "f%04d.png" && o.frames == 3; }},
      {{"--size=20x10"}, [](const RenderOptions& o) { return o.width == 20 && o.height == 10; }},
      {{"--size", "20x10", "--size", "30x40"},
       [](const RenderOptions& o) { return o.width == 30 && o.height == 40; }},
      {{"-o", "a.png", "--out", "b.png"}, [](const RenderOptions& o) { return o.out == "b.png"; }},
      {{"--device", "gdi", "--device=wing"},
       [](const RenderOptions& o) { return o.device.name == "MSWindowsWinG"; }},
      {{"m.obj", "--texture-dir", ".", "--texture-dir=/"},
       [](const RenderOptions& o) {
         // Texture folders are the exception to the last one winning: they add up, in the order
         // given. Both folders named here exist, as a missing one would be warned about.
         return o.textureDirs == std::vector<std::string>{".", "/"};
       }},
      {{"--opacity", "0.25"}, [](const RenderOptions& o) { return o.materials.opacity == 0.25f; }},
      {{"--background", "#FF8000"},
       [](const RenderOptions& o) {
         // FF, 80 and 00 are 255, 128 and 0, each divided by 255. The comparison is exact, so the
         // parser has to arrive at the very same float as 128 / 255.0f.
         return o.backgroundGiven && o.background.r == 1.0f && o.background.g == 128 / 255.0f &&
                o.background.b == 0.0f;
       }},
      {{"--background=0,128,255"},
       [](const RenderOptions& o) {
         return o.backgroundGiven && o.background.r == 0.0f && o.background.b == 1.0f;
       }},
      {{"--display", "16", "--no-palette", "--os", "95", "--no-wing"},
       [](const RenderOptions& o) {
         return o.machine.displayBits == 16 && !o.machine.paletteDisplay &&
                o.machine.version == zhost::WindowsVersion::Windows95 && !o.machine.winG;
       }},
      {{"--gamma", "--force-dib", "--depth-request", "16", "--no-depth", "--stretch", "8x6"},
       [](const RenderOptions& o) {
         // A depth request next to --no-depth is neither refused nor warned about: both are
         // stored, side by side.
         return o.device.gamma && o.device.forceMemoryDib && o.device.requestDepth == 16 &&
                !o.device.depthBuffer && o.stretchWidth == 8 && o.stretchHeight == 6;
       }},
      {{"--shading", "flat", "--shading", "smooth", "--wireframe"},
       [](const RenderOptions& o) {
         // Of the two --shading values the later, smooth, is kept, and forceShading records that
         // shading was asked for at all.
         return o.draw.forceShading && o.draw.shading == zhost::Shading::Smooth &&
                o.draw.style == zhost::DrawSettings::Style::Wireframe;
       }},
      {{"--driver", "/x/lib.so", "--parallel", "-q"},
       [](const RenderOptions& o) { return o.driver == "/x/lib.so" && o.parallel && o.quiet; }},
      {{"--gallery", "g.png", "--verbose"},
       [](const RenderOptions& o) { return o.gallery == "g.png" && o.verbose; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const Parsed result = parse(c.arguments);
    EXPECT_EQ(result.status, -1) << result.err;
    // Holds the row to no warnings as well; status -1 alone would let them through.
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(c.holds(result.options));
  }
}

// The option is named the way it was typed, so -o and --output give different messages. The rows
// also fix when a word starting with a dash counts as a value: a folder or PNG path option
// followed by another option is missing its value, while "--opacity -1" is read as a number out of
// range.
TEST(RenderOptions, AUsageErrorIsOneLineNamingTheArgumentAsTyped) {
  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{"--frobnicate"}, "unknown argument --frobnicate"},
      {{"a.obj", "b.obj"}, "unexpected argument b.obj"},
      {{"--texture-dir"}, "--texture-dir needs a folder"},
      {{"--texture-dir", "--size=1x1", "m.obj"}, "--texture-dir needs a folder"},
      {{"--texture-dir", "--", "m.obj"}, "--texture-dir needs a folder"},
      {{"-o"}, "-o needs a PNG path"},
      {{"--output", "--frames", "2"}, "--output needs a PNG path"},
      {{"--size=0x480"}, "--size 0x480: expected WxH, each 1 to 4096"},
      {{"--frames", "0"}, "--frames 0: expected 1 to 100000"},
      {{"--frames", "7 "}, "--frames 7 : expected 1 to 100000"},
      {{"--display", "12"}, "--display 12: expected 8, 15, 16, 24 or 32"},
      {{"--device", "vga"}, "--device vga: expected gdi or wing"},
      {{"--opacity", "-1"}, "--opacity -1: expected a number from 0 to 1"},
      {{"--opacity", "nan"}, "--opacity nan: expected a number from 0 to 1"},
      {{"--background", "#12345"}, "--background #12345: expected R,G,B"},
      {{"--background", "1,2,256"}, "--background 1,2,256: expected R,G,B"},
      {{"--background", "1,2"}, "--background 1,2: expected R,G,B"},
      {{"-o", "picture.jpg"}, "-o picture.jpg: only PNG is written"},
      {{"--output=picture"}, "--output picture: only PNG is written"},
      {{"-o", "f%s.png"}, "-o f%s.png: the only % sequence a path may hold is %d"},
      {{"-o", "f%00d.png"}, "-o f%00d.png: the only % sequence a path may hold is %d"},
      {{"-o", "f%4d.png"}, "-o f%4d.png: the only % sequence a path may hold is %d"},
      {{"--gallery", "g%d.png"}, "--gallery g%d.png: a path here may hold no % sequence"},
      {{"--gamma=1"}, "--gamma takes no value"},
      {{""}, "MODEL '': expected builtin or a model file"},
      {{"--scene", ""}, "--scene '': expected builtin or a model file"},
      {{"--scene="}, "--scene needs builtin or a model file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const Parsed result = parse(c.arguments);
    EXPECT_EQ(result.status, 2);
    // rfind(text, 0) can match only at position 0, so this means "starts with". Only the start is
    // fixed here: more may follow, such as the other colour forms after "expected R,G,B".
    EXPECT_EQ(result.err.rfind(std::string("zadi-render: ") + c.says, 0), 0u) << result.err;
    EXPECT_NE(result.err.find(" (see --help)\n"), std::string::npos) << result.err;
    // The first newline must also be the last character. On empty text both sides would be npos
    // and agree, so it is the two checks above that catch a message that is not there.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
    EXPECT_EQ(result.out, "");
  }
}

// MODEL is how a message names the argument given without an option. What counts is that an option
// was given, not its value: "--scene builtin" is refused with --gallery although it names the
// scene used by default.
TEST(RenderOptions, OptionsThatContradictOrDoNothingTogetherAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    const char* first;
    const char* second;
  } cases[] = {
      {{"--wireframe", "--points"}, "--wireframe", "--points"},
      {{"m.obj", "--scene", "n.obj"}, "MODEL", "--scene"},
      {{"--gallery", "g.png", "m.obj"}, "--gallery", "MODEL"},
      {{"--gallery", "g.png", "--scene", "builtin"}, "--gallery", "--scene"},
      {{"--gallery", "g.png", "--size", "10x10"}, "--gallery", "--size"},
      {{"--gallery", "g.png", "--frames", "2"}, "--gallery", "--frames"},
      {{"--gallery", "g.png", "-o", "x.png"}, "--gallery", "-o"},
      {{"--gallery", "g.png", "--stretch", "9x9"}, "--gallery", "--stretch"},
      {{"--gallery", "g.png", "--background", "#000000"}, "--gallery", "--background"},
      {{"--gallery", "g.png", "--texture-dir", "."}, "--gallery", "--texture-dir"},
      {{"--gallery", "g.png", "--shading", "flat"}, "--gallery", "--shading"},
      {{"--gallery", "g.png", "--zoom", "2"}, "--gallery", "--zoom"},
      {{"--gallery", "g.png", "--texture", "t.png"}, "--gallery", "--texture"},
      {{"-q", "--verbose"}, "-q", "--verbose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const Parsed result = parse(c.arguments);
    EXPECT_EQ(result.status, 2);
    // Either may be named first.
    const std::string a = std::string(c.first) + " cannot be given with " + c.second;
    const std::string b = std::string(c.second) + " cannot be given with " + c.first;
    // The whole text is compared here, not just its start, so an extra line or a second complaint
    // fails the row.
    EXPECT_TRUE(result.err == "zadi-render: " + a + " (see --help)\n" ||
                result.err == "zadi-render: " + b + " (see --help)\n")
        << result.err;
  }
}

// Two rows give a model so that the folder is the only thing left to warn about: with one, a
// missing folder is warned about and an existing one is not. Without a model even an existing
// folder draws a warning.
TEST(RenderOptions, OptionsThatDoNothingAsGivenAreWarnedAbout) {
  const std::string here = std::filesystem::current_path().string();
  // The process id makes it unlikely that such a folder exists.
  const std::string missing = here + "/no-such-folder-" + std::to_string(getpid());
  const struct {
    std::vector<std::string> arguments;
    const char* warns;  // nullptr: no warning
  } cases[] = {
      {{"m.obj", "--texture-dir", missing}, "no such folder"},
      {{"--texture-dir", here}, "--texture-dir does nothing for the built-in scene"},
      {{"--no-textures", "--linear-textures"}, "--linear-textures does nothing with --no-textures"},
      {{"--dither-textures", "--no-textures"}, "--dither-textures does nothing with --no-textures"},
      {{"m.obj", "--texture-dir", here, "--linear-textures"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const Parsed result = parse(c.arguments);
    EXPECT_EQ(result.status, -1) << "a warning does not stop the render";
    // A warning row needs the prefix at the very start and its own text anywhere after it; a row
    // with nullptr needs complete silence.
    if (c.warns) {
      EXPECT_EQ(result.err.rfind("zadi-render: warning: ", 0), 0u) << result.err;
      EXPECT_NE(result.err.find(c.warns), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

// These requests are answered on standard output with status 0, which tells them apart from both a
// render (-1) and a refusal (2). The third row asks for help after another option and still gets
// it.
TEST(RenderOptions, HelpVersionAndTheFormatListAnswerOnStandardOutputAndExit0) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<const char*> says;
  } cases[] = {
      {{"--help"}, {"usage: zadi-render [options] [MODEL]", "--out", "last value", "Exit status"}},
      {{"-h"}, {"usage: zadi-render"}},
      {{"--frames", "3", "-h"}, {"usage: zadi-render"}},
      {{"--version"}, {"zadi-render " ZADI_VERSION}},
      {{"--list-formats"}, {".obj ", "Wavefront", ".3ds", ".ply", ".stl", ".gltf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const Parsed result = parse(c.arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The texts may appear anywhere and in any order, so the layout around them can change freely.
    for (const char* text : c.says) EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
}

TEST(RenderOptions, TheHelpListsEveryOptionWithinEightyColumns) {
  const Parsed result = parse({"--help"});
  size_t start = 0;
  // Walks the text line by line. `end` is the position of the newline, so end - start is the
  // length without it, counted in bytes; text after the last newline would not be measured.
  for (size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << result.out.substr(start, end - start);
  // Two spaces before and one after make each entry match a whole name in the option column:
  // "--out" inside "--output" would not do. Aliases are listed as one string, which fixes their
  // order too. The list is kept by hand, so an option is checked only when it stands here.
  for (const char* option :
       {"--scene",           "--texture-dir", "--size",        "--background",
        "--display",         "--no-palette",  "--os",          "--no-wing",
        "--driver",          "--device",      "--gamma",       "--force-dib",
        "--depth-request",   "--stretch",     "--no-depth",    "--shading",
        "--wireframe",       "--points",      "--no-textures", "--linear-textures",
        "--dither-textures", "--opacity",     "--parallel",    "-o, --out, --output",
        "--frames",          "--gallery",     "-q, --quiet",   "-v, --verbose",
        "-h, --help",        "--version",     "--list-formats"})
    EXPECT_NE(result.out.find(std::string("  ") + option + " "), std::string::npos) << option;
}

// The width in a template is a minimum: frame 123 in %02d stays 123, while frame 7 in %04d becomes
// 0007. Every sequence in a name is filled with the same frame, each at its own width, so
// a%db%03d.png gives a5b005.png for frame 5. A path without a sequence, "-" included, comes back
// unchanged and is not numbered.
TEST(FramePath, FrameNumbersFillTheirTemplates) {
  const struct {
    const char* pattern;
    int frame;
    const char* path;
    bool numbered;
  } cases[] = {
      {"f%d.png", 7, "f7.png", true},
      {"f%04d.png", 7, "f0007.png", true},
      {"f%02d.png", 123, "f123.png", true},
      {"f%09d.png", 0, "f000000000.png", true},
      {"a%db%03d.png", 5, "a5b005.png", true},
      {"plain.png", 3, "plain.png", false},
      {"-", 3, "-", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(zhost::framePath(c.pattern, c.frame), c.path);
    EXPECT_EQ(zhost::numberedPath(c.pattern), c.numbered);
  }
}

}  // namespace
