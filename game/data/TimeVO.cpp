/*
 * Keeps a moment's seconds and its local calendar fields in step: construction and add both change
 * time_, then rerun breakDown, which refills parts_ through localtime_r.
 */
#include "game/data/TimeVO.h"

#include "engine/base/Clock.h"

namespace glimbo {

RefPtr<TimeVO> TimeVO::create() {
    return createWithTime(static_cast<time_t>(Clock::now()));
}

RefPtr<TimeVO> TimeVO::createWithTime(time_t seconds) {
    return RefPtr<TimeVO>(new TimeVO(seconds));
}

TimeVO::TimeVO(time_t seconds) : time_(seconds) {
    breakDown();
}

void TimeVO::add(time_t seconds) {
    time_ += seconds;
    breakDown();
}

void TimeVO::breakDown() {
    localtime_r(&time_, &parts_);
}

} // namespace glimbo
