/*
 * Wraps CLI11 so that the help text and most error messages are worded here and not by the
 * library. Options are registered through value(), repeatable(), positional() or flag(), and go
 * through add(), which files them under the current section and records how the help and the
 * messages describe their value. parse() lets CLI11 match the arguments; the callbacks run inside
 * that call, hand the text to the caller's take function and throw when it is refused. parse()
 * then turns what was thrown into one line, naming an option as the user typed it where it can.
 * Registration therefore has to be finished before parse().
 */
#include "host/lib/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace zhost {

namespace {

// The heading of options added before any section: listed first, untitled.
const char kFirstSection[] = "Options";
// --help and --version, listed last.
const char kGeneralSection[] = "General";
// Names of up to 25 characters, counting the two leading spaces, are padded to this width, which
// leaves at least two blanks before the description; longer names push it to the next line.
constexpr size_t kNameColumn = 27;

// This name is the key of values_ and needs_. CLI11 begins its own error messages with the same
// name, so parse() can find the option again from the message text.
std::string firstLongName(const CLI::Option& option) {
  if (option.get_positional() && option.get_lnames().empty() && option.get_snames().empty())
    return option.get_name(true);
  return option.get_name();
}

// The option's names with their dashes, short ones first, joined by
// `comma`: "-o, --output, --out"; empty for a positional.
std::string joinedNames(const CLI::Option& option, const std::string& comma) {
  std::string names;
  for (const std::string& s : option.get_snames()) names += (names.empty() ? "-" : comma + "-") + s;
  for (const std::string& l : option.get_lnames())
    names += (names.empty() ? "--" : comma + "--") + l;
  return names;
}

// "-o, --output, --out PATH.png" as the help lists an option.
std::string helpNames(const CLI::Option& option, const std::string& value) {
  std::string names = joinedNames(option, ", ");
  if (names.empty()) return value;
  if (!value.empty()) names += " " + value;
  return names;
}

// Yields at least one piece, even for an empty string, so primaryName() may use front(). For
// "-o,--out" the pieces start at 0 and 3; then at becomes 9, past the size of 8, and the loop
// ends.
std::vector<std::string> splitNames(const std::string& names) {
  std::vector<std::string> all;
  for (size_t at = 0; at <= names.size();) {
    const size_t end = std::min(names.find(',', at), names.size());
    all.push_back(names.substr(at, end - at));
    at = end + 1;
  }
  return all;
}

// The first long name among CLI11's "-o,--out,--output" (else the first).
std::string primaryName(const std::string& names) {
  const std::vector<std::string> all = splitNames(names);
  for (const std::string& name : all) {
    if (name.size() > 2 && name.compare(0, 2, "--") == 0) return name;
  }
  return all.front();
}

// Whether `argument` gives the option `name`: "--out", "--out=x", "-o", "-ox".
bool spells(const std::string& argument, const std::string& name) {
  if (argument.compare(0, name.size(), name) != 0) return false;
  if (argument.size() == name.size()) return true;
  // A short name may have its value attached. After a long name the next character must be '=', so
  // "--output" does not count as "--out".
  if (name.size() == 2 && name[1] != '-') return true;
  return argument[name.size()] == '=';
}

// A value as a message quotes it: an empty one as ''.
std::string shown(const std::string& value) { return value.empty() ? "''" : value; }

// The text up to `stop` of a CLI11 message that begins with an option name.
std::string leadingName(const std::string& message, const char* stop) {
  const size_t end = message.find(stop);
  return end == std::string::npos ? std::string() : message.substr(0, end);
}

}  // namespace

CommandLine::CommandLine(const std::string& program, const std::string& usage,
                         const std::string& about)
    : program_(program),
      usage_(usage),
      about_(about),
      section_(kFirstSection),
      app_(new CLI::App(about, program)) {
  // help() walks sections_, so the default section must be listed even if section() is never
  // called.
  sections_.push_back(section_);
  // Unknown arguments are reported by parse() itself, in our words.
  app_->allow_extras();
  app_->set_help_flag("-h,--help", "this text")->group(kGeneralSection);
}

CommandLine::~CommandLine() = default;

void CommandLine::section(const std::string& heading) {
  section_ = heading.empty() ? kFirstSection : heading;
  // Going back to an earlier heading continues it; its place in the help stays that of its first
  // use.
  if (std::find(sections_.begin(), sections_.end(), section_) == sections_.end())
    sections_.push_back(section_);
}

// The group is read from section_ here, so an option belongs to the section that is current when
// it is registered.
CLI::Option* CommandLine::add(CLI::Option* option, const std::string& value,
                              const std::string& needs) {
  option->group(section_);
  const std::string name = firstLongName(*option);
  values_[name] = value;
  needs_[name] = needs;
  return option;
}

bool CommandLine::isOption(const std::string& text) const {
  // CLI11 hands a value-taking option the next argument whatever it is; one
  // of our options there means the value was left out.
  if (text == "--") return true;
  // A lone "-" is a value, and so is "-5" unless an option has that name.
  if (text.size() < 2 || text[0] != '-') return false;
  const std::string name = text.substr(0, text.find('='));
  return app_->get_option_no_throw(name) != nullptr;
}

// Searches from the end, because with TakeLast the last use supplies the value: after "--out a -o
// b" a message about b says "-o".
std::string CommandLine::spelled(const std::string& names) const {
  const std::vector<std::string> all = splitNames(names);
  for (auto a = arguments_.rbegin(); a != arguments_.rend(); ++a) {
    if (*a == "--") continue;
    for (const std::string& name : all) {
      if (!name.empty() && name[0] == '-' && spells(*a, name)) return name;
    }
  }
  return primaryName(names);
}

std::string CommandLine::spelled(const CLI::Option& option) const {
  const std::string names = joinedNames(option, ",");
  return names.empty() ? firstLongName(option) : spelled(names);
}

void CommandLine::check(const std::string& names, const std::string& needs, const Take& take,
                        const std::string& text) const {
  std::string expected;
  // Tested before take, which might accept an option's name as a value: "--output --help" is
  // reported as a missing path and does not write a file called "--help".
  if (isOption(text)) throw CLI::ValidationError(spelled(names) + " needs " + needs);
  if (!take(text, &expected))
    throw CLI::ValidationError(spelled(names) + " " + shown(text) + ": " + expected);
}

CLI::Option* CommandLine::value(const std::string& names, const std::string& value,
                                const std::string& needs, Take take, const std::string& help) {
  // The callback keeps `this`, so the object must stay at the same address until parse() has run.
  CLI::Option* option = app_->add_option_function<std::string>(
      names,
      [this, take, names, needs](const std::string& text) { check(names, needs, take, text); },
      help);
  option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  add(option, value, needs);
  return option;
}

CLI::Option* CommandLine::repeatable(const std::string& names, const std::string& value,
                                     const std::string& needs, Take take, const std::string& help) {
  CLI::Option* option = app_->add_option_function<std::vector<std::string>>(
      names,
      [this, take, names, needs](const std::vector<std::string>& texts) {
        // Values are taken in the order given. A refusal throws and skips the rest, but those
        // before it have already been handed over.
        for (const std::string& text : texts) check(names, needs, take, text);
      },
      help);
  // One value each time it is given, so that a value starting with "-" or a
  // positional argument after it is not taken as a second value.
  option->expected(1)->allow_extra_args(false)->multi_option_policy(
      CLI::MultiOptionPolicy::TakeAll);
  add(option, value, needs);
  return option;
}

CLI::Option* CommandLine::positional(const std::string& name, Take take, const std::string& help) {
  CLI::Option* option = app_->add_option_function<std::string>(
      name,
      [take, name](const std::string& text) {
        std::string expected;
        if (!take(text, &expected))
          throw CLI::ValidationError(name + " " + shown(text) + ": " + expected);
      },
      help);
  add(option, name, "");
  return option;
}

CLI::Option* CommandLine::flag(const std::string& names, std::function<void()> set,
                               const std::string& help) {
  CLI::Option* option = app_->add_flag_callback(names, std::move(set), help);
  // Makes CLI11 reject "--flag=VALUE", which parse() reports as "takes no value".
  option->disable_flag_override();
  return add(option, "", "");
}

// The target is set to true and never to false, so the caller initialises it and keeps it alive
// through parse().
CLI::Option* CommandLine::flag(const std::string& names, bool* target, const std::string& help) {
  return flag(
      names, [target] { *target = true; }, help);
}

bool CommandLine::given(const std::string& name) const { return app_->count(name) > 0; }

// Both options must be registered already, since get_option() throws for an unknown name. CLI11
// applies the exclusion in both directions.
void CommandLine::excludes(const std::string& name, const std::string& other) {
  app_->get_option(name)->excludes(app_->get_option(other));
}

void CommandLine::footer(const std::string& text) { footer_ = text; }

void CommandLine::version(const std::string& text) {
  version_ = text;
  app_->set_version_flag("--version", text, "print the version and exit")->group(kGeneralSection);
}

std::string CommandLine::help() const {
  std::string text = "usage: " + usage_ + "\n" + about_ + "\n\n";
  std::vector<std::string> sections = sections_;
  sections.push_back(kGeneralSection);
  for (const std::string& section : sections) {
    std::string lines;
    for (const CLI::Option* option : app_->get_options()) {
      if (option->get_group() != section) continue;
      const std::string name = firstLongName(*option);
      const auto value = values_.find(name);
      std::string names =
          "  " + helpNames(*option, value == values_.end() ? std::string() : value->second);
      // "  -h, --help" has 12 characters and gets 15 blanks; "  -o, --out, --output PATH.png" has
      // 30 and moves its description to a new line.
      names += names.size() + 1 < kNameColumn ? std::string(kNameColumn - names.size(), ' ')
                                              : "\n" + std::string(kNameColumn, ' ');
      std::string description = option->get_description();
      // Indents continuation lines to the same column. The search resumes just after the newline
      // it handled, so that one is not found twice.
      for (size_t at = 0; (at = description.find('\n', at)) != std::string::npos; at += 1)
        description.insert(at + 1, std::string(kNameColumn, ' '));
      lines += names + description + "\n";
    }
    if (lines.empty()) continue;
    if (section != kFirstSection && section != kGeneralSection) text += section + ":\n";
    text += lines;
  }
  if (!footer_.empty()) text += footer_ + "\n";
  return text;
}

// Returns -1 when the program should go on, 0 after printing help or the version, and 2 after an
// error. The ParseError handler must stay last: the other exception types derive from it and would
// end up there.
int CommandLine::parse(int argc, char** argv, std::FILE* out, std::FILE* err) {
  std::string problem;
  // Filled before app_->parse(), because the callbacks reach spelled(), which reads it. An argc of
  // 0 gives an empty range.
  arguments_.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  try {
    app_->parse(argc, argv);
    std::vector<std::string> left = app_->remaining();
    // The "--" separator is no argument of its own and must not be reported as unknown.
    left.erase(std::remove(left.begin(), left.end(), "--"), left.end());
    if (!left.empty()) {
      const std::string& first = left.front();
      problem =
          (first.size() > 1 && first[0] == '-' ? "unknown argument " : "unexpected argument ") +
          first;
    }
  } catch (const CLI::CallForHelp&) {
    std::fputs(help().c_str(), out);
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::fprintf(out, "%s\n", version_.c_str());
    return 0;
  } catch (const CLI::ArgumentMismatch& e) {
    const std::string message = e.what();
    std::string name = leadingName(message, ": ");
    // A real option name has no space in it; otherwise the message has the other form, handled
    // here.
    if (name.empty() || name.find(' ') != std::string::npos) {
      // "gamma was given a disallowed flag override": --gamma=VALUE.
      name = leadingName(message, " was given");
      if (!name.empty() && name[0] != '-') name = (name.size() == 1 ? "-" : "--") + name;
      problem = name.empty() ? message : name + " takes no value";
    } else {
      const auto needs = needs_.find(name);
      const CLI::Option* option = app_->get_option_no_throw(name);
      // With "-o,--out,--output" and a bare "-o" at the end, the message starts with "--out",
      // needs_ supplies "a PNG path", and the user reads "-o needs a PNG path".
      problem = (option ? spelled(*option) : name) + " needs " +
                (needs == needs_.end() ? "a value" : needs->second);
    }
  } catch (const CLI::ExcludesError& e) {
    // "--size excludes --gallery"
    const std::string message = e.what();
    const size_t verb = message.find(" excludes ");
    const CLI::Option* first =
        verb == std::string::npos ? nullptr : app_->get_option_no_throw(message.substr(0, verb));
    // 10 is the length of " excludes ". In the example above the verb is found at 6, so the second
    // name starts at 16.
    const CLI::Option* second =
        verb == std::string::npos ? nullptr : app_->get_option_no_throw(message.substr(verb + 10));
    problem =
        first && second ? spelled(*first) + " cannot be given with " + spelled(*second) : message;
  } catch (const CLI::ParseError& e) {
    // Our own value checks (ValidationError) already name the argument.
    problem = e.what();
  }
  if (problem.empty()) return -1;
  std::fprintf(err, "%s: %s (see --help)\n", program_.c_str(), problem.c_str());
  return 2;
}

}  // namespace zhost
