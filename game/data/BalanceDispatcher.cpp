// The process-wide coin and candy broadcasters; they live for the whole run.
#include "game/data/BalanceDispatcher.h"

#include "engine/base/Singleton.h"

namespace glimbo {

GoldUpdateDispatcher* GoldUpdateDispatcher::getIns() {
    return Singleton<GoldUpdateDispatcher>::get();
}

CandyUpdateDispatcher* CandyUpdateDispatcher::getIns() {
    return Singleton<CandyUpdateDispatcher>::get();
}

} // namespace glimbo
