// GameCenter's member account requests: sign-in, registration, codes, passwords, push, version, mail, device.
#include "datacenter/GameCenter.h"

#include <string>

#include "datacenter/DataTransRequest.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/AppNotification.h"
#include "foundation/DataNode.h"
#include "globalfunc/AppUtil.h"
#include "net/HTTPRequest.h"

namespace {

// A login reply that parsed but names no member token: not a sign-in.
constexpr int32_t kMemberUnreadable = 9037;
// Stands for a sign-in that ends without a failure status from the server: the follow-up request
// could not be sent, or the member had signed out. It only has to differ from 0, since the
// handlers treat each nonzero status as a failure.
constexpr int32_t kMemberNoResult = -1;

// The replies whose only effect is their message.
void ReportStatus(HTTPRequest* request, int32_t message) {
    // Building the reply does the reading, and Post then reports the outcome. Neither the document
    // nor center is used here, so there is no test of center as in the handlers that go on to
    // change it.
    ReplyReading reply(request, ReplyReading::kEncrypted);
    reply.Post(message);
}

}  // namespace

// First step of a sign-in that takes two requests. OnLoginReply stores the token and calls
// RequestMemberInfo, and OnMemberInfoReply ends the sequence with kMsgMemberInfo. An empty account
// or password returns false with nothing sent.
bool GameCenter::RequestLogin(const std::string& account, const std::string& pwd, const std::string& tag) {
    if (account.empty() || pwd.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("account", account)
        .Param("pwd", pwd)
        .Param("productId", productId)
        .Send(*this, "ZRK_O_01", true, OnLoginReply, true);
}

// Needs the token that OnLoginReply stores. The false returned without one matters: OnLoginReply
// turns it into a failed login, so the sequence does not stop silently.
bool GameCenter::RequestMemberInfo(const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("productId", productId)
        .Send(*this, "ZRK_O_06", true, OnMemberInfoReply, true);
}

// Needs no member token, so it can be asked before signing in. The answer is the status alone.
bool GameCenter::RequestAccountCheck(const std::string& account, const std::string& tag) {
    if (account.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("account", account)
        .Param("productId", productId)
        .Send(*this, "ZRK_O_03", true, OnAccountCheckReply, true);
}

// Only the account and the first password are required, the same two that OnRegisterReply needs to
// sign the new member in. The other texts are sent as given, and the two passwords are not
// compared here.
bool GameCenter::RequestRegister(const std::string& account, const std::string& mobile,
                                 const std::string& pwd1, const std::string& pwd2, const std::string& code,
                                 const std::string& tag) {
    if (account.empty() || pwd1.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("account", account)
        .Param("mobile", mobile)
        .Param("pwd1", pwd1)
        .Param("pwd2", pwd2)
        .Param("code", code)
        .Param("name", "test")
        .Param("productId", productId)
        .Send(*this, "ZRK_O_04", true, OnRegisterReply, true);
}

// The type is passed on as decimal text without a range check. Neither a member token nor a
// product id goes with this request.
bool GameCenter::RequestVerifyCode(const std::string& mobile, int32_t type, const std::string& tag) {
    if (mobile.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("mobile", mobile)
        .Param("type", std::to_string(type))
        .Send(*this, "ZRK_O_05", true, OnVerifyCodeReply, true);
}

// The reply handler reads the new setting back from the sent parameter, so the name "pushStatus"
// must stay the same in both places.
bool GameCenter::RequestPushStatus(int32_t status, const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("pushStatus", std::to_string(status))
        .Param("productId", productId)
        .Send(*this, "ZRK_O_07", true, OnPushStatusReply, false);
}

// The member is identified by the token, not by an account name. Both passwords go out unchecked,
// empty ones included.
bool GameCenter::RequestChangePassword(const std::string& pwd1, const std::string& pwd2,
                                       const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("pwd1", pwd1)
        .Param("pwd2", pwd2)
        .Param("productId", productId)
        .Send(*this, "ZRK_O_08", true, OnChangePasswordReply, true);
}

// Works from the account alone, so a member who cannot sign in can still ask for it.
bool GameCenter::RequestResetPassword(const std::string& account, const std::string& tag) {
    if (account.empty())
        return false;
    return DataTransRequest::Member(tag)
        .Param("account", account)
        .Param("productId", productId)
        .Send(*this, "ZRK_O_09", true, OnResetPasswordReply, true);
}

bool GameCenter::RequestVersionInfo(const std::string& tag) {
    // Versions are published under one product whatever role is selected.
    return DataTransRequest::Member(tag)
        .Param("productId", ConfigRole6ProductId())
        .Send(*this, "ZRK_O_10", true, OnVersionInfoReply, true);
}

bool GameCenter::RequestSendMail(int32_t type, const std::string& content, const std::string& receiver,
                                 const std::string& subject, const std::string& tag) {
    // Feedback is taken from signed-out members too (the login screen's mail): the token then goes empty.
    std::string version;
    // AppVersion writes into the string it is given, so it has to run before the chain below reads
    // version.
    AppNotificationImp::Instance()->AppVersion(version);
    return DataTransRequest::Member(tag)
        .Param("memberToken", memberInfo.memberToken)
        .Param("productId", productId)
        .Param("type", std::to_string(type))
        .Param("content", content)
        .Param("model", DeviceModel())
        .Param("currentVersion", version)
        .Param("os", SystemVersion())
        .Param("receiver", receiver)
        .Param("subject", subject)
        .Send(*this, "ZRK_O_22", true, OnSendMailReply, true);
}

// Sends neither a token nor a product id, so it does not depend on the sign-in state. An empty
// mobile returns false with nothing sent.
bool GameCenter::RequestDeviceRegistration(const std::string& mobile) {
    if (mobile.empty())
        return false;
    return DataTransRequest::Member(std::string())
        .Param("mobile", mobile)
        .Param("deviceType", "I")
        .Param("deviceUUID", DeviceUUID())
        .Send(*this, "ZRK_O_28", false, OnDeviceRegistrationReply, true);
}

// On success this posts nothing. The listener hears from OnMemberInfoReply instead, so a login
// ends in either kMsgMemberInfo or kMsgLoginFailed.
void GameCenter::OnLoginReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    // A reference, so each status set below is the one the reply carries when Post runs.
    int32_t& status = reply.status;
    if (status == 0) {
        // The reply is read into a copy, and center->memberInfo stays as it was if no token
        // arrives. Clearing the token first keeps one from an earlier sign-in from passing as the
        // new one.
        MemberInfo member = center->memberInfo;
        member.memberToken.clear();
        member.Read(document);
        // Without a member token there is nobody to sign in, whatever the result said.
        if (member.memberToken.empty()) {
            status = kMemberUnreadable;
        } else {
            // The token must be stored before RequestMemberInfo, which reads it from memberInfo.
            // State 1 means the token is held but the member's details are still awaited;
            // OnMemberInfoReply moves it to 2.
            center->memberInfo = std::move(member);
            center->loginState = 1;
            if (!center->RequestMemberInfo(std::string()))
                status = kMemberNoResult;  // the sequence cannot go on; the screen must not wait for it
        }
    }
    if (status != 0)
        reply.Post(kMsgLoginFailed);
}

void GameCenter::OnMemberInfoReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    // A member who signed out meanwhile is not signed in again by a late reply.
    if (status == 0 && center->loginState == 0)
        status = kMemberNoResult;
    // A failure is reported as a failed login even when RequestMemberInfo was called on its own,
    // because both cases end in this handler. The stored member is not changed.
    if (status != 0) {
        reply.Post(kMsgLoginFailed);
        return;
    }
    // Copied by value, because the Read below may overwrite the member's token. With "T1" stored,
    // a reply without a token leaves "T1", while a reply naming "T2" replaces it.
    const std::string token = center->memberInfo.memberToken;
    center->memberInfo.Read(document);
    if (center->memberInfo.memberToken.empty())
        center->memberInfo.memberToken = token;  // an empty token never replaces the one the login gave
    // Only a sign-in in progress moves on. A later refresh finds state 2 and leaves it.
    if (center->loginState == 1)
        center->loginState = 2;
    reply.Post(kMsgMemberInfo);  // status 0 here
}

void GameCenter::OnAccountCheckReply(HTTPRequest* request) {
    ReportStatus(request, kMsgAccountCheck);
}

// A successful registration continues straight into a login, with the account and password taken
// from the request that was sent. The names given to SentParam must match those in
// RequestRegister.
void GameCenter::OnRegisterReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    int32_t& status = reply.status;
    // Posted before the login starts, so the registration result comes ahead of the messages of
    // the login sequence.
    reply.Post(kMsgRegister);
    if (status == 0)
        center->RequestLogin(SentParam(request, "account"), SentParam(request, "pwd1"), std::string());
}

void GameCenter::OnVerifyCodeReply(HTTPRequest* request) {
    ReportStatus(request, kMsgVerifyCode);
}

// The stored setting follows what was sent, not the reply's contents. A sent "1" stores 1 and each
// other value stores 0, so a status of 2 is kept as 0. The store comes before the post, so a
// listener finds the new value.
void GameCenter::OnPushStatusReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    int32_t& status = reply.status;
    if (status == 0)
        center->memberInfo.push_status = SentParam(request, "pushStatus") == "1" ? 1 : 0;
    reply.Post(kMsgPushStatus);
}

// A successful change leaves memberInfo as it is, including the token.
void GameCenter::OnChangePasswordReply(HTTPRequest* request) {
    ReportStatus(request, kMsgChangePassword);
}

void GameCenter::OnResetPasswordReply(HTTPRequest* request) {
    ReportStatus(request, kMsgResetPassword);
}

void GameCenter::OnVersionInfoReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    DataNode& document = reply.document;
    int32_t& status = reply.status;
    // Bit 1 is set when currentVersion is newer than the app and bit 2 when updateVersion is, so
    // both together give 3. A missing field leaves its bit clear. A failed reply also posts 0, so
    // 0 alone does not mean that the app is up to date.
    uint64_t bits = 0;
    if (status == 0) {
        if (DataNode* current = document.FindChild("currentVersion");
            current && IsNewerThanAppVersion(current->value))
            bits |= 1;
        if (DataNode* update = document.FindChild("updateVersion");
            update && IsNewerThanAppVersion(update->value))
            bits |= 2;
    }
    reply.Post(kMsgVersionInfo, bits);
}

void GameCenter::OnSendMailReply(HTTPRequest* request) {
    ReportStatus(request, kMsgSendMail);
}

void GameCenter::OnDeviceRegistrationReply(HTTPRequest* request) {
    ReportStatus(request, kMsgDeviceRegistration);
}
