// TacticsRecord: one saved strategy of the member, as the profile and the data centre keep it.
#pragma once

#include <string>

#include "foundation/RefCountable.h"

class DataNode;

class TacticsRecord : public RefCountable {
public:
    std::string uid;
    std::string name;
    std::string tactics;
    // A parked edit waiting for the service to accept it; never saved.
    std::string editUid;
    std::string editName;
    std::string editTactics;
    bool deletePending = false;

    // The key a GuardedList finds the record by.
    const std::string& Key() const { return uid; }

    // Copies the texts of the children "uid", "name" and "tactics" that are present.
    void Read(const DataNode& node);
    // Sets the children "uid", "name" and "tactics", created when missing.
    void Write(DataNode& node) const;
};
