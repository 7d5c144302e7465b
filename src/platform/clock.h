// The calendar date and clock time that a bulletin's footer shows. Tests replace the clock
// to pin the date and time of a whole run.
#pragma once

#include <ctime>

namespace kvscorer {

struct DateTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;  // 0 to 23
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;  // local time less UTC
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time, read in one step so that they always belong together.
  virtual DateTime now() = 0;
};

// The host's clock, in local time.
Clock& systemClock();

// The local date and time of `seconds` since the epoch, with the offset from UTC then, by the
// platform's own calls (clock_posix.cc, clock_windows.cc).
DateTime localDateTime(std::time_t seconds);

}  // namespace kvscorer
