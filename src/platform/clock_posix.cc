// Local time on POSIX systems.
#include <ctime>

#include "platform/clock.h"

namespace kvscorer {

DateTime localDateTime(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  // std::tm counts years from 1900 and months from 0. tm_gmtoff is in seconds east of UTC, so 7200
  // gives 120 minutes.
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace kvscorer
