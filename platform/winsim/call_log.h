// One call of a simulated function: builds its log line
// "Name(param=value, ...) -> result", checks for a planted fault and
// appends the line when the call returns.
#ifndef ZADI_PLATFORM_WINSIM_CALL_LOG_H
#define ZADI_PLATFORM_WINSIM_CALL_LOG_H

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace winsim {

class Call {
 public:
  // faultError: the last-error code a planted fault of this function sets.
  Call(const char* function, DWORD faultError);
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // A planted fault fires for this call: return the failure value through
  // fail(), which marks the line.
  bool faulted() const { return faulted_; }

  Call& integer(const char* name, long long value);
  Call& hex(const char* name, uint32_t value);
  Call& handle(const char* name, const void* handle);
  Call& pointer(const char* name, const void* pointer);
  Call& string(const char* name, const char* text);
  // biWidth, biHeight and biBitCount of a BITMAPINFO's header, or lpbmi=NULL.
  Call& dibHeader(const BITMAPINFO* info);

  // Finish the line with the result; each returns its argument.
  long long returnInteger(long long value);
  uint32_t returnHex(uint32_t value);
  void* returnHandle(void* handle);
  const void* returnPointer(const void* pointer);
  void returnVoid();

  // Sets the fault's last error, marks the line; returns nothing itself:
  // callers return their failure value after it.
  void fail();
  // Failure for a reason found by the function: sets the last error.
  void error(DWORD code);

  // The two in the form functions use them: when a planted fault fires,
  // fail() and true; when `refused`, error(code) and true. The caller
  // then returns its failure value.
  bool failsByFault() {
    if (faulted_) fail();
    return faulted_;
  }
  bool refuses(bool refused, DWORD code) {
    if (refused) error(code);
    return refused;
  }

 private:
  void put(const char* text);
  void putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void separator(const char* name);
  void finish();

  char line_[400];
  size_t length_ = 0;
  bool first_ = true;
  bool faulted_ = false;
  bool marked_ = false;
  DWORD faultError_;
};

void clearLog();

}  // namespace winsim

#endif
