#pragma once
// A clock for tests: always the same day.
#include "platform/clock.h"

namespace merlix {

class FixedClock : public Clock {
 public:
  explicit FixedClock(CalendarDate date) : date_(date) {}
  CalendarDate today() const override { return date_; }

 private:
  CalendarDate date_;
};

}  // namespace merlix
