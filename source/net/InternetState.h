// The reachability bridge: whether the internet can be reached at all.
#pragma once

// Asked before a failed transfer is reported and before a live feed connects. The shell's InternetStateImp is
// the one implementation; the shell installs it at start-up, so the layers below never name it. Callers own
// nothing of it.
class InternetState {
public:
    virtual ~InternetState() = default;

    // The internet is reachable.
    virtual bool IsConnected() = 0;
    // The monitor's status is "reachable"; with only the two statuses of this platform, as IsConnected.
    virtual bool GetStatus() = 0;

    // Makes `state` the process's bridge (null: none); it is not owned and must outlive its use.
    static void Install(InternetState* state);
    // The installed bridge; without one, a bridge that answers false to both questions, as the shell's
    // monitor does before it starts.
    static InternetState& Installed();
};
