// The mail bridge: the recipients' check and the xdg-email child.
#include "app/platform/EmailSenderImp.h"

#include <string_view>

#include "app/platform/SystemOpener.h"
#include "foundation/AppNotification.h"
#include "foundation/AsciiCase.h"

EmailSenderImp* EmailSenderImp::Instance() {
    static EmailSenderImp instance;
    return &instance;
}

bool EmailSenderImp::IsPlainAddress(const std::string& recipient) {
    constexpr std::string_view kMailto = "mailto:";
    // The comparison ignores case, so "MAILTO:a@b" is refused too. For a recipient shorter than
    // the prefix, substr just returns what there is.
    if (recipient.empty() || recipient[0] == '-' ||
        AsciiEqualsIgnoreCase(std::string_view(recipient).substr(0, kMailto.size()), kMailto))
        return false;
    for (char c : recipient) {
        // Without the cast, a signed char would make the bytes of UTF-8 letters negative, and they
        // would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return recipient.find('@') != std::string::npos;
}

std::string EmailSenderImp::MailBody(const std::string& body) {
    std::string version;
    AppNotificationImp::Instance()->GetOSVersion(version);
    return body + "\nOS-version: " + version;
}

bool EmailSenderImp::ComposeMail(const std::vector<std::string>& recipients, const std::string& subject,
                                 const std::string& body) {
    if (recipients.empty())
        return false;
    // All recipients are checked before anything starts, so a single bad one refuses the whole
    // message.
    for (const std::string& recipient : recipients) {
        if (!IsPlainAddress(recipient))
            return false;
    }
    // Our texts are UTF-8 whatever the locale says. xdg-email refuses an empty subject, so none is passed.
    std::vector<std::string> argv{"xdg-email", "--utf8"};
    if (!subject.empty())
        argv.insert(argv.end(), {"--subject", subject});
    argv.insert(argv.end(), {"--body", MailBody(body)});
    // The recipients come last, as xdg-email's positional arguments. Each is an element of its
    // own, which is why one beginning with "-" had to be refused above.
    argv.insert(argv.end(), recipients.begin(), recipients.end());
    return SystemOpener::Spawn(argv);
}
