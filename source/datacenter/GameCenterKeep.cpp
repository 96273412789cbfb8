// GameCenter's kept data sets: the screens' entry points to the keeper the tick and the reply closing drive.
#include <utility>

#include "datacenter/DataKeeper.h"
#include "datacenter/GameCenter.h"

KeepId GameCenter::Keep(KeptData data) {
    return keeper_.Keep(std::move(data));
}

void GameCenter::Release(const void* owner) {
    keeper_.Release(owner);
}

void GameCenter::Release(KeepId id) {
    keeper_.Release(id);
}

bool GameCenter::AskNow(KeepId id) {
    return keeper_.AskNow(*this, id);
}
