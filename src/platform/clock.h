#pragma once
// Today's date, from the system or fixed for tests.
namespace merlix {

struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate today() const = 0;
};

class SystemClock : public Clock {
 public:
  CalendarDate today() const override;

 private:
  // The date of the last second asked for: a batch run asks for it with every worksheet.
  mutable long long second_ = -1;
  mutable CalendarDate date_{};
};

}  // namespace merlix
