// A reader over a fuzzer's input that takes fields from the front, one after
// the other, so a hand-made input is easy to write down byte by byte. Past
// the end every field reads as 0 (an empty byte string), which keeps short
// inputs meaningful: the fields they leave out take their smallest values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ollindra::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::size_t Left() const { return Empty() ? 0 : size_ - pos_; }

  std::uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
  bool Bit() { return (Byte() & 1) != 0; }

  // Little-endian.
  std::uint16_t U16() {
    const std::uint16_t lo = Byte();
    return static_cast<std::uint16_t>(lo | (Byte() << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    return lo | (std::uint32_t{U16()} << 16);
  }

  // lo..hi inclusive, from one byte when the range fits one, else from two.
  int Range(int lo, int hi) {
    const unsigned span = static_cast<unsigned>(hi - lo) + 1;
    const unsigned raw = span <= 256 ? Byte() : U16();
    return lo + static_cast<int>(raw % span);
  }

  // A size in lo..hi that is usually small: one byte below 0xF0 is the value
  // itself (clamped into the range); 0xF0 and above take the next two bytes,
  // spread over the whole range. Small sizes keep most inputs fast while big
  // ones stay reachable.
  int Size(int lo, int hi) {
    const std::uint8_t b = Byte();
    if (b < 0xF0) return b < lo ? lo : (b > hi ? hi : b);
    const unsigned span = static_cast<unsigned>(hi - lo) + 1;
    return lo + static_cast<int>(U16() % span);
  }

  // Up to n bytes (fewer at the end of the input).
  std::vector<std::uint8_t> Bytes(std::size_t n) {
    const std::size_t take = n < Left() ? n : Left();
    std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + take);
    pos_ += take;
    return out;
  }

  std::string Rest() {
    const std::vector<std::uint8_t> b = Bytes(Left());
    return std::string(b.begin(), b.end());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace ollindra::fuzz
