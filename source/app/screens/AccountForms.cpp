// The new-password rules and the captions shared by the registration and password screens.
#include "app/screens/AccountForms.h"

#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "globalfunc/StringUtil.h"
#include "ui/ShellServices.h"

namespace accountforms {

int32_t CheckNewPassword(const std::string& password, const std::string& confirmation) {
    if (password.size() < kMinPasswordBytes)
        return kTextPasswordShort;
    // Bytes, not characters: anything outside ASCII letters and digits breaks the rule.
    if (!IsAlphanumeric(password))
        return kTextPasswordNotAlnum;
    if (confirmation.size() < kMinPasswordBytes)
        return kTextConfirmShort;
    if (confirmation != password)
        return kTextPasswordsDiffer;
    return 0;
}

void SetVersionCaption(VCLabel* label) {
    if (!label)
        return;
    std::string caption;
    GetText(caption, kTextVersion);
    label->caption = caption + Shell().GetAppVersion();
}

const std::string& EditText(const VCEdit* edit) {
    static const std::string empty;
    return edit ? edit->text : empty;
}

void SetEditText(VCEdit* edit, const std::string& text) {
    if (edit)
        edit->SetText(text);
}

}  // namespace accountforms
