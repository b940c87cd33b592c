/*
 * Builds one text line per simulated call and keeps the lines in a single process-wide log. The
 * constructor writes the function name, the chained parameter methods add name=value pairs, and a
 * return method writes the result and appends the finished line. A Call that reaches no return
 * method leaves no trace in the log, and one that reaches two is appended twice. Fault marks and
 * last-error codes are set before that return step.
 */
#include "platform/winsim/call_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/winsim.h"
#include "platform/winsim/machine.h"

namespace winsim {

namespace {

// Past this size the older half of the log is dropped, so that long runs
// that never clear it stay bounded.
constexpr size_t kLogLimit = 8u << 20;
constexpr const char kDroppedMark[] = "... earlier lines dropped";

// The string is built on first use, so a call logged during another unit's static initialisation
// still finds it ready.
std::string& log() {
  static std::string text;
  return text;
}

void appendLine(const char* line, size_t length) {
  std::string& text = log();
  if (text.size() + length + 1 > kLogLimit) {
    // Cutting just after the first newline past the midpoint keeps the surviving text starting on
    // a whole line. With no newline there, everything goes.
    size_t cut = text.find('\n', text.size() / 2);
    cut = cut == std::string::npos ? text.size() : cut + 1;
    text.erase(0, cut);
    text.insert(0, std::string(kDroppedMark) + "\n");
  }
  if (!text.empty()) text.push_back('\n');
  text.append(line, length);
}

}  // namespace

Call::Call(const char* function, DWORD faultError) : faultError_(faultError) {
  put(function);
  put("(");
  faulted_ = takeFault(function);
}

void Call::put(const char* text) {
  // One byte stays reserved for the terminator. Overlong text is cut silently: with 390 of the 399
  // usable bytes filled, a 20-character text adds 9.
  size_t room = sizeof(line_) - 1 - length_;
  size_t n = std::strlen(text);
  if (n > room) n = room;
  std::memcpy(line_ + length_, text, n);
  length_ += n;
  line_[length_] = '\0';
}

void Call::putf(const char* format, ...) {
  char buffer[96];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  put(buffer);
}

void Call::separator(const char* name) {
  if (!first_) put(", ");
  first_ = false;
  put(name);
  put("=");
}

Call& Call::integer(const char* name, long long value) {
  separator(name);
  putf("%lld", value);
  return *this;
}

Call& Call::hex(const char* name, uint32_t value) {
  separator(name);
  putf("0x%08X", static_cast<unsigned>(value));
  return *this;
}

Call& Call::handle(const char* name, const void* value) {
  separator(name);
  char buffer[32];
  handleName(value, buffer, sizeof(buffer));
  put(buffer);
  return *this;
}

Call& Call::pointer(const char* name, const void* value) {
  separator(name);
  put(value == nullptr ? "NULL" : "ptr");
  return *this;
}

Call& Call::string(const char* name, const char* text) {
  separator(name);
  if (text == nullptr) {
    put("NULL");
    return *this;
  }
  char buffer[120];
  size_t n = 0;
  buffer[n++] = '"';
  // The margin of 6 leaves room for a two-byte escape, the closing quote and the terminator after
  // the last check.
  for (const char* p = text; *p != '\0' && n < sizeof(buffer) - 6; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\\' || c == '"') {
      buffer[n++] = '\\';
      buffer[n++] = static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      buffer[n++] = '?';
    } else {
      buffer[n++] = static_cast<char>(c);
    }
  }
  buffer[n++] = '"';
  buffer[n] = '\0';
  put(buffer);
  return *this;
}

Call& Call::dibHeader(const BITMAPINFO* info) {
  if (info == nullptr) return pointer("lpbmi", nullptr);
  return integer("biWidth", info->bmiHeader.biWidth)
      .integer("biHeight", info->bmiHeader.biHeight)
      .integer("biBitCount", info->bmiHeader.biBitCount);
}

void Call::finish() {
  if (marked_) put(" [fault]");
  appendLine(line_, length_);
}

long long Call::returnInteger(long long value) {
  putf(") -> %lld", value);
  finish();
  return value;
}

uint32_t Call::returnHex(uint32_t value) {
  putf(") -> 0x%08X", static_cast<unsigned>(value));
  finish();
  return value;
}

void* Call::returnHandle(void* value) {
  put(") -> ");
  char buffer[32];
  handleName(value, buffer, sizeof(buffer));
  put(buffer);
  finish();
  return value;
}

const void* Call::returnPointer(const void* value) {
  put(value == nullptr ? ") -> NULL" : ") -> ptr");
  finish();
  return value;
}

void Call::returnVoid() {
  put(")");
  finish();
}

void Call::fail() {
  // finish() reads this mark, so fail() has to run before the return method.
  marked_ = true;
  // GetLastError and SetLastError fail without touching the code.
  if (faultError_ != ERROR_SUCCESS) setLastError(faultError_);
}

void Call::error(DWORD code) { setLastError(code); }

void clearLog() {
  std::string& text = log();
  text.clear();
  if (text.capacity() > kLogLimit) text.shrink_to_fit();
}

}  // namespace winsim

extern "C" {

// The pointer goes stale once another call is logged or the log is cleared; copy the text to keep
// it.
WINSIM_API const char* winsimCallLog(void) { return winsim::log().c_str(); }

WINSIM_API void winsimClearCallLog(void) { winsim::clearLog(); }
}
