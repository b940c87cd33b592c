// The command line of our host programs, parsed with CLI11: every value is
// checked as it is taken, a usage error is one line naming the argument,
// repeated options keep the last value, and --help is written from the
// options themselves, so that it lists exactly what the program takes.
#ifndef ZADI_HOST_LIB_COMMAND_LINE_H
#define ZADI_HOST_LIB_COMMAND_LINE_H

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace zhost {

class CommandLine {
 public:
  // `program` begins every message ("zadi-render: ..."); `usage` is the
  // synopsis after "usage: " and `about` the paragraph below it.
  CommandLine(const std::string& program, const std::string& usage, const std::string& about);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Checks and stores one value; false with what was expected instead
  // ("expected 1 to 100000"), which the usage error quotes.
  using Take = std::function<bool(const std::string& value, std::string* expected)>;

  // Options added from now on are listed under this heading ("" for none).
  void section(const std::string& heading);

  // An option with one value. `names` as CLI11 spells them ("-o,--output");
  // `value` names it in the help; `needs` is what a missing value should
  // have been ("a count"). Given again, the last value wins.
  CLI::Option* value(const std::string& names, const std::string& value, const std::string& needs,
                     Take take, const std::string& help);
  // The same, repeatable: each value is taken in turn.
  CLI::Option* repeatable(const std::string& names, const std::string& value,
                          const std::string& needs, Take take, const std::string& help);
  // The positional argument `name` (one at most).
  CLI::Option* positional(const std::string& name, Take take, const std::string& help);
  // A flag: `set` runs when it is given (once, however often it is given).
  CLI::Option* flag(const std::string& names, std::function<void()> set, const std::string& help);
  CLI::Option* flag(const std::string& names, bool* target, const std::string& help);

  // Whether the option of that name (or the positional) was given.
  bool given(const std::string& name) const;
  // Giving both is a usage error ("--gallery excludes --size").
  void excludes(const std::string& name, const std::string& other);
  // A paragraph after the options in the help.
  void footer(const std::string& text);
  // What --version prints (the flag exists only when this is set).
  void version(const std::string& text);

  // -1: go on; otherwise the exit status: 0 after --help or --version
  // (written to `out`), 2 after a usage error (one line on `err`).
  int parse(int argc, char** argv, std::FILE* out, std::FILE* err);

  std::string help() const;
  const std::string& program() const { return program_; }
  CLI::App& app() { return *app_; }

 private:
  CLI::Option* add(CLI::Option* option, const std::string& value, const std::string& needs);
  // The name of `names` ("-o,--out,--output") as the command line spelled
  // it last, so that a message names the argument as the user typed it.
  std::string spelled(const std::string& names) const;
  std::string spelled(const CLI::Option& option) const;
  // Whether a value is one of our options ("--frames", "--size=1x1").
  bool isOption(const std::string& text) const;
  // Hands one value of the option `names` to `take`; a usage error (thrown
  // for CLI11 to report) when it is missing or refused.
  void check(const std::string& names, const std::string& needs, const Take& take,
             const std::string& text) const;

  std::string program_;
  std::string usage_;
  std::string about_;
  std::string footer_;
  std::string version_;
  std::string section_;
  std::vector<std::string> arguments_;         // of the parse under way
  std::vector<std::string> sections_;          // in the order they were opened
  std::map<std::string, std::string> needs_;   // by the option's first long name
  std::map<std::string, std::string> values_;  // the value's name in the help, likewise
  std::unique_ptr<CLI::App> app_;
};

}  // namespace zhost

#endif
