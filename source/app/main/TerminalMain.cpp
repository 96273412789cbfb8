// The terminal program: the desktop window, the language, the folders, then the frame loop until it closes.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppLanguage.h"
#include "app/platform/GameForm.h"
#include "app/platform/InternetStateImp.h"
#include "foundation/IFileSystem.h"

namespace {

// The language and region of the user's locale ("zh_TW.UTF-8" gives "zh-TW" and "TW").
void ReadLocale(std::string& language, std::string& region) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* name : names) {
        if (const char* value = std::getenv(name); value && *value) {
            locale = value;
            break;
        }
    }
    locale = locale.substr(0, locale.find_first_of(".@"));
    const size_t cut = locale.find('_');
    language = locale.substr(0, cut);
    region = cut == std::string::npos ? std::string() : locale.substr(cut + 1);
    if (!region.empty())
        language += "-" + region;
}

}  // namespace

int main() {
    std::string language, region;
    ReadLocale(language, region);
    std::setlocale(LC_ALL, "C");
    AppSetLanguage(language, region);

    const std::string resources = DefaultResourceFolder();
    const std::string documents = DefaultDocumentsFolder();
    if (documents.empty()) {
        std::fprintf(stderr, "no documents folder: set HOME or XDG_DOCUMENTS_DIR\n");
        return 1;
    }
    iosFileSystem::Instance().Setup(documents.c_str(), resources.c_str(), true);
    InternetStateImp::Instance()->Start();

    GameForm form;
    if (!form.Create(documents))
        return 1;
    return form.Run(resources, documents);
}
