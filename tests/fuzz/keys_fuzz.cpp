// Key descriptors as stored in the database: any text names a key or none, and replaying any
// text presses keys down and releases the same keys in the same order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "delivery/keys.h"
#include "platform/fake/fake_input_synth.h"

namespace {

void CheckBalanced(const std::vector<velquo::InputEvent>& events) {
  const std::size_t half = events.size() / 2;
  if (events.size() % 2 != 0 || half > 3) std::abort();
  for (std::size_t i = 0; i < half; ++i) {
    if (events[i] != velquo::InputEvent::Down(events[i].vk) ||
        events[half + i] != velquo::InputEvent::Up(events[i].vk)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int vk = data.ConsumeIntegral<int>();
  const int modifiers = data.ConsumeIntegralInRange(0, 15);
  const std::string descriptor = data.ConsumeRemainingBytesAsString();
  velquo::KeyCodeOf(descriptor);

  velquo::FakeInputSynth input;
  velquo::ReplayCombo(input, descriptor);
  CheckBalanced(input.Events());

  // A captured key replays as what was captured: its modifiers, then the key itself.
  const std::string described = velquo::DescribeKey(vk, modifiers);
  input.Clear();
  velquo::ReplayCombo(input, described);
  const std::vector<velquo::InputEvent> events = input.Events();
  CheckBalanced(events);
  if (!described.empty() && described != velquo::kNoPostAction) {
    const std::size_t held = (modifiers & 1) + ((modifiers >> 1) & 1) + ((modifiers >> 2) & 1) +
                             ((modifiers >> 3) & 1);
    if (events.size() != 2 * (held + 1) || events[held].vk != vk) std::abort();
  }
  return 0;
}
