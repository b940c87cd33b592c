// Reads a fuzzer's input as the values a harness asks for. Once the bytes run
// out every value is the lowest of its range, so that any input, however
// short, is a whole case.
#ifndef ZADI_TESTS_FUZZ_FUZZ_INPUT_H
#define ZADI_TESTS_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return size_ == 0; }

  uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }

  uint32_t word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(byte()) << (8 * i);
    return value;
  }

  int32_t anyInt() { return static_cast<int32_t>(word()); }

  // low to high, both included.
  int32_t inRange(int32_t low, int32_t high) {
    const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
    if (span == UINT32_MAX) return anyInt();
    return static_cast<int32_t>(static_cast<uint32_t>(low) + word() % (span + 1));
  }

  // Any 32-bit pattern: NaNs, infinities and denormals included.
  float anyFloat() {
    const uint32_t bits = word();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A float of moderate size (-range to range) in steps of 1/256.
  float moderateFloat(int32_t range) {
    return static_cast<float>(inRange(-range * 256, range * 256)) / 256.0f;
  }

  // Up to `count` bytes into `out`; the rest of `out` is left alone.
  void bytes(void* out, size_t count) {
    const size_t taken = count < size_ ? count : size_;
    if (taken == 0) return;
    std::memcpy(out, data_, taken);
    data_ += taken;
    size_ -= taken;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

#endif
