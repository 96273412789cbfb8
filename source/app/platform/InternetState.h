// The reachability bridge: whether the internet can be reached at all.
#pragma once

// Asked before a failed transfer is reported and before a live feed connects. The one implementation is
// InternetStateImp; callers own nothing of it.
class InternetState {
public:
    virtual ~InternetState() = default;

    // The internet is reachable.
    virtual bool IsConnected() = 0;
    // The monitor's status is "reachable"; with only the two statuses of this platform, as IsConnected.
    virtual bool GetStatus() = 0;
};
