// The mail bridge on Linux: the desktop's mail program through xdg-email.
#pragma once

#include "app/platform/EmailSender.h"

class EmailSenderImp : public EmailSender {
public:
    static EmailSenderImp* Instance();

    // Starts xdg-email without waiting for it: true once it runs. Refuses, starting nothing, an empty list
    // and any recipient xdg-email would not take as a plain address.
    bool ComposeMail(const std::vector<std::string>& recipients, const std::string& subject,
                     const std::string& body) override;

    // An address xdg-email puts into the message as it is: it holds "@", neither starts with "-" (an option)
    // nor with "mailto:" (a whole link, whose own fields could add attachments), and holds no control
    // characters.
    static bool IsPlainAddress(const std::string& recipient);
    // The body followed by a line naming the operating system's version.
    static std::string MailBody(const std::string& body);
};
