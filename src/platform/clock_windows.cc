// Local time on Windows.
#include <ctime>

#include "platform/clock.h"

namespace kvscorer {

DateTime localDateTime(std::time_t seconds) {
  std::tm local{};
  std::tm universal{};
  localtime_s(&local, &seconds);
  gmtime_s(&universal, &seconds);
  // The offset from UTC is the local time less the universal one, read as if it were local.
  universal.tm_isdst = local.tm_isdst;
  const long offset =
      static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&universal)));
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(offset / 60)};
}

}  // namespace kvscorer
