// The mail bridge: a message composed in the member's mail program, ready to send.
#pragma once

#include <string>
#include <vector>

// The one implementation is EmailSenderImp; callers own nothing of it.
class EmailSender {
public:
    virtual ~EmailSender() = default;
    // Opens a new message to the recipients with the subject and the body (the implementation adds the
    // operating system's version); false when no mail program could take it.
    virtual bool ComposeMail(const std::vector<std::string>& recipients, const std::string& subject,
                             const std::string& body) = 0;
};
