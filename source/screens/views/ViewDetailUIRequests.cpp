// The K-line detail page's schedule and messages: the live subscription, the request chains, the minute polls
// and the quote header.
#include "screens/views/ViewDetailUI.h"

// FIXME: the subscription, the request chains, the minute polls, the messages and the quote header.
void ViewDetailUI::Update(float dt) { CustomUI::Update(dt); }
void ViewDetailUI::OnMessage(const UIMessage& message, bool* handled) { CustomUI::OnMessage(message, handled); }
void ViewDetailUI::BuildQuoteHeader() {}
