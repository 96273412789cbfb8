// MemberInfo's reader over a member-service reply.
#include "datacenter/MemberInfo.h"

#include "foundation/DataNode.h"
#include "foundation/ValueText.h"

// Walks a table that pairs each reply key with a pointer to a string member, so another text field
// needs only another row; a key that is present with an empty value still overwrites the old text.
void MemberInfo::Read(DataNode& reply) {
    struct TextField {
        const char* key;
        std::string MemberInfo::*field;
    };
    static constexpr TextField kTexts[] = {
        {"memberId", &MemberInfo::memberId},
        {"memberToken", &MemberInfo::memberToken},
        {"broker_account", &MemberInfo::broker_account},
        {"broker", &MemberInfo::broker},
        {"account", &MemberInfo::account},
        {"nickname", &MemberInfo::nickname},
        {"email", &MemberInfo::email},
    };
    for (const TextField& text : kTexts)
        if (DataNode* child = reply.FindChild(text.key))
            this->*text.field = child->value;
    // The one number is read apart from the table, whose rows can only point at string members.
    if (DataNode* child = reply.FindChild("push_status"))
        ParseInt(child->value, push_status);
}
