/*
 * Gives the local calendar date, converted anew only when the second changes.
 */
#include "platform/clock.h"

#include <ctime>

namespace merlix {

CalendarDate SystemClock::today() const {
  std::time_t now = std::time(nullptr);
  if (static_cast<long long>(now) == second_) return date_;
  std::tm local{};
  localtime_r(&now, &local);
  second_ = static_cast<long long>(now);
  // tm_year counts from 1900 and tm_mon from 0.
  date_ = CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  return date_;
}

}  // namespace merlix
