// Reads the simulated machine's call log back as calls with named arguments,
// so that tests can check which platform call the driver made and with what.
#ifndef ZADI_TESTS_SHOW_LOGGED_CALLS_H
#define ZADI_TESTS_SHOW_LOGGED_CALLS_H

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/winsim.h"

// One line "Name(param=value, ...) -> result".
struct LoggedCall {
  std::string name;
  std::map<std::string, std::string> args;
  std::string result;

  // A missing argument fails the test without stopping it and yields an empty string.
  std::string text(const std::string& key) const {
    auto it = args.find(key);
    EXPECT_NE(it, args.end()) << name << " has no argument " << key;
    return it == args.end() ? std::string() : it->second;
  }
  // Base 0 accepts decimal and 0x forms. Text that does not start with a number, such as a handle
  // name "DC3" or an empty string, makes stoll throw.
  long long number(const std::string& key) const { return std::stoll(text(key), nullptr, 0); }
  long long resultNumber() const { return std::stoll(result, nullptr, 0); }
};

inline LoggedCall parseLoggedCall(const std::string& line) {
  LoggedCall call;
  const size_t open = line.find('(');
  // The last bracket is taken, so an argument value may itself contain brackets.
  const size_t close = line.rfind(')');
  call.name = line.substr(0, open);
  // A line without a bracket pair keeps its name but has no arguments or result.
  if (open == std::string::npos || close == std::string::npos || close < open) return call;
  std::string inner = line.substr(open + 1, close - open - 1);
  size_t start = 0;
  while (start < inner.size()) {
    size_t end = inner.find(", ", start);
    if (end == std::string::npos) end = inner.size();
    const std::string item = inner.substr(start, end - start);
    const size_t eq = item.find('=');
    // Splits at the first equals sign, so a value may contain more of them. A repeated name keeps
    // its last value, and a piece without one is dropped.
    if (eq != std::string::npos) call.args[item.substr(0, eq)] = item.substr(eq + 1);
    // After the last item this steps past the end, which stops the loop.
    start = end + 2;
  }
  const size_t arrow = line.find(" -> ", close);
  if (arrow != std::string::npos) {
    call.result = line.substr(arrow + 4);
    const size_t mark = call.result.find(' ');
    // Cuts "1 [fault]" down to "1", so that resultNumber and comparisons see the bare value.
    if (mark != std::string::npos) call.result.resize(mark);  // " [fault]"
  }
  return call;
}

// Every logged call since the last winsimClearCallLog, in order.
inline std::vector<LoggedCall> loggedCalls() {
  std::vector<LoggedCall> calls;
  std::istringstream lines(winsimCallLog());
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) calls.push_back(parseLoggedCall(line));
  }
  return calls;
}

// Parses the whole log again on each call, so the names reflect the log at that moment.
inline std::vector<std::string> loggedCallNames() {
  std::vector<std::string> names;
  for (const LoggedCall& call : loggedCalls()) names.push_back(call.name);
  return names;
}

#endif
