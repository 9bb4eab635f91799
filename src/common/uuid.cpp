/*
 * One shared engine, seeded once from six random_device words, supplies 128 bits per call under a
 * mutex. The version and variant bits are then forced, and the result is printed as 8-4-4-4-12 hex
 * digits.
 */
#include "common/uuid.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

namespace velquo {

std::string NewUuid() {
  static std::mutex mutex;
  static std::mt19937_64 engine{[] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }()};
  std::uint64_t high;
  std::uint64_t low;
  {
    std::lock_guard lock(mutex);
    high = engine();
    low = engine();
  }
  high = (high & ~std::uint64_t{0xF000}) | 0x4000;                       // version 4
  // The top two bits of low become 10, so the fourth group begins with 8, 9, a or b.
  low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{8} << 60);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

}  // namespace velquo
