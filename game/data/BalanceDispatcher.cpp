// The process-wide coin and candy broadcasters; they live for the whole run.
#include "game/data/BalanceDispatcher.h"

namespace glimbo {

GoldUpdateDispatcher* GoldUpdateDispatcher::getIns() {
    static GoldUpdateDispatcher instance;
    return &instance;
}

CandyUpdateDispatcher* CandyUpdateDispatcher::getIns() {
    static CandyUpdateDispatcher instance;
    return &instance;
}

} // namespace glimbo
