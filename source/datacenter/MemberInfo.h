// MemberInfo: the signed-in member's record, held by value in the data centre.
#pragma once

#include <cstdint>
#include <string>

class DataNode;

struct MemberInfo {
    std::string memberId;
    std::string memberToken;  // sent as "memberToken" by every request that acts for the member
    std::string broker_account;
    std::string broker;
    std::string account;
    std::string nickname;
    std::string email;
    int32_t push_status = 0;  // 1: push notifications on

    // Assigns each field whose key is present at the reply's top level; a missing key leaves the field.
    void Read(DataNode& reply);
    // Every text empty, push status 0.
    void Reset() { *this = MemberInfo(); }
};
