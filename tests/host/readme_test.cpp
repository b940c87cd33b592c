// The README held to what the programs do: its zadi-render examples run as
// written, every option it names for zadi-render is one the program lists
// in --help, every model file it names is there, and every file of the
// host library is in its table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string readme() {
  std::ifstream in(fs::path(ZADI_SOURCE_DIR) / "README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between two headings.
std::string section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  const size_t end = text.find(to, start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return text.substr(start, end - start);
}

// The command lines in code blocks that begin with `program`, continuation
// lines joined and comments dropped.
std::vector<std::string> examples(const std::string& text, const std::string& program) {
  std::vector<std::string> commands;
  std::istringstream lines(text);
  std::string line, pending;
  bool inBlock = false;
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock) continue;
    if (pending.empty() && line.rfind(program, 0) != 0) continue;
    const size_t comment = line.find(" #");
    if (comment != std::string::npos) line.erase(comment);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      pending += line + " ";
      continue;
    }
    commands.push_back(pending + line);
    pending.clear();
  }
  return commands;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  std::string word;
  while (in >> word) all.push_back(word);
  return all;
}

class Readme : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = program_run::program("zadi-render");
    ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built";
    text_ = readme();
    ASSERT_FALSE(text_.empty());
    help_ = program_run::runSplit(program_, "--help").out;
    ASSERT_NE(help_.find("usage:"), std::string::npos);
    fs::create_directories(scratch_ / "out");
  }
  // Whether --help lists the option: "--name" followed by a space, a comma
  // or the end of its line.
  bool listed(const std::string& option) const {
    for (size_t at = help_.find(option); at != std::string::npos; at = help_.find(option, at + 1)) {
      const char before = at > 0 ? help_[at - 1] : ' ';
      const char after = at + option.size() < help_.size() ? help_[at + option.size()] : '\n';
      if ((before == ' ' || before == ',') && (after == ' ' || after == ',' || after == '\n'))
        return true;
    }
    return false;
  }

  fs::path program_;
  ScratchFolder scratch_{"zadi_readme"};
  std::string text_;
  std::string help_;
};

TEST_F(Readme, TheRenderExamplesRunAsWritten) {
  const std::vector<std::string> commands = examples(text_, "build/bin/zadi-render");
  ASSERT_GE(commands.size(), 4u);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    for (const std::string& word : words(command)) {
      if (word.rfind("/usr/share/", 0) == 0) {
        EXPECT_TRUE(fs::exists(word)) << word;
      }
      if (word.size() > 1 && word[0] == '-') {
        EXPECT_TRUE(listed(word.substr(0, word.find('=')))) << word;
      }
    }
    // Run in a scratch folder that has an out/, with the program of this build.
    const std::string line = command.substr(std::string("build/bin/zadi-render").size());
    const program_run::Split result = program_run::runSplit(program_, line, scratch_);
    EXPECT_EQ(result.status, 0) << result.err;
  }
}

TEST_F(Readme, EveryOptionTheRenderSectionsNameIsOneTheProgramTakes) {
  const std::string text = section(text_, "## Rendering a model", "## The viewer");
  ASSERT_FALSE(text.empty());
  int named = 0;
  for (size_t at = text.find("`-"); at != std::string::npos; at = text.find("`-", at + 1)) {
    const size_t end = text.find_first_of("` =\n", at + 1);
    const std::string option = text.substr(at + 1, end - at - 1);
    // "-o -", and the forms of the command line itself.
    if (option == "-" || option == "--" || option == "--opt") continue;
    SCOPED_TRACE(option);
    EXPECT_TRUE(listed(option));
    ++named;
  }
  EXPECT_GT(named, 30);
}

TEST_F(Readme, EveryFileOfTheHostLibraryIsInItsTable) {
  const std::string table = section(text_, "## Our host library", "## Layout");
  ASSERT_FALSE(table.empty());
  for (const auto& entry : fs::directory_iterator(fs::path(ZADI_SOURCE_DIR) / "host" / "lib")) {
    const fs::path file = entry.path().filename();
    SCOPED_TRACE(file.string());
    const fs::path header = fs::path(file).replace_extension(".h");
    if (file.extension() == ".cpp" && fs::exists(entry.path().parent_path() / header)) {
      // Listed as "`name.h`, `.cpp`" in its header's row.
      const size_t row = table.find("`" + header.string() + "`");
      ASSERT_NE(row, std::string::npos);
      const size_t rowEnd = table.find('\n', row);
      EXPECT_NE(table.substr(row, rowEnd - row).find("`" + header.string() + "`, `.cpp`"),
                std::string::npos);
    } else {
      EXPECT_NE(table.find("`" + file.string() + "`"), std::string::npos);
    }
  }
}

}  // namespace
