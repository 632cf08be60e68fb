// A moment in seconds since 1970 with its local calendar breakdown (reminders, daily gift, quests).
#pragma once

#include "engine/base/Ref.h"

#include <ctime>

namespace glimbo {

class TimeVO : public Ref {
public:
    // The engine's wall clock now.
    static RefPtr<TimeVO> create();
    static RefPtr<TimeVO> createWithTime(time_t seconds);

    void add(time_t seconds);

    int getDay() const { return parts_.tm_mday; }
    int getMonth() const { return parts_.tm_mon; } // 0 to 11
    int getYear() const { return parts_.tm_year; } // years since 1900
    int getHour() const { return parts_.tm_hour; }
    int getMinutes() const { return parts_.tm_min; }
    int getSecond() const { return parts_.tm_sec; }
    int getDayOfYear() const { return parts_.tm_yday; }
    time_t getTime() const { return time_; }
    long getDayOfTime() const { return static_cast<long>(time_ / 86400); }
    long getHourOfTime() const { return static_cast<long>(time_ / 3600); }
    double getMinutesOfTime() const { return static_cast<double>(time_) / 60.0; }

private:
    explicit TimeVO(time_t seconds);
    void breakDown();

    time_t time_;
    std::tm parts_{};
};

} // namespace glimbo
