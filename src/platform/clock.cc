/*
 * Gives the process one shared clock that turns the current second into local time.
 */
#include "platform/clock.h"

namespace kvscorer {
namespace {

class SystemClock final : public Clock {
 public:
  DateTime now() override { return localDateTime(std::time(nullptr)); }
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace kvscorer
