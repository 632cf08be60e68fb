// The process-wide coin and candy broadcasters; they live for the whole run.
#include "game/data/BalanceDispatcher.h"

namespace glimbo {

GoldUpdateDispatcher* GoldUpdateDispatcher::getIns() {
    static auto* instance =
        new GoldUpdateDispatcher(); // never destroyed: nodes leaving at exit still unregister
    return instance;
}

CandyUpdateDispatcher* CandyUpdateDispatcher::getIns() {
    static auto* instance =
        new CandyUpdateDispatcher(); // never destroyed: nodes leaving at exit still unregister
    return instance;
}

} // namespace glimbo
