// A fixture for the picker and input dialogs: the resource layouts, a user profile in a temporary folder and a
// manager at the design size, plus a reader of the saved profile through Python's XML parser.
#pragma once

#include "ScreenTestSupport.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "support/TestFileSystems.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace dialogtest {

class DialogFixture : public ::testing::Test, public screentest::ScreenFixture {
protected:
    DialogFixture() : files_(testsupport::SourcePath("media/ui")), useFiles_(&files_), profile_(folder.Path()) {
        profile_.profilePath = folder.File("user_profile.xml");
        manager->Resize(1920, 1024);
    }

    // A dialog of the class opened hidden from its resource layout; its manager deletes it.
    template <class Dialog>
    Dialog* OpenDialog() {
        auto* dialog = new Dialog();
        if (!dialog->Open(false))
            return nullptr;
        return dialog;
    }

    // The saved profile's keys and texts, as Python's XML parser reads the file.
    std::map<std::string, std::string> SavedProfile() const {
        const std::string command =
            "python3 -c \"import sys, xml.etree.ElementTree as E\n"
            "for c in E.parse(sys.argv[1]).getroot(): print(c.tag + '=' + (c.text or ''))\" '" +
            profile_.profilePath + "'";
        std::map<std::string, std::string> keys;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return keys;
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            const size_t eq = text.find('=');
            if (eq != std::string::npos)
                keys[text.substr(0, eq)] = text.substr(eq + 1);
        }
        pclose(pipe);
        return keys;
    }

    testsupport::FolderFileSystem files_;
    testsupport::ScopedFileSystem useFiles_;
    UserProfile profile_;
};

// A key press as the manager delivers it.
inline UIMessage Key(int32_t key) {
    UIMessage message;
    message.id = kMsgKeyDown;
    message.p1 = static_cast<uint64_t>(key);
    return message;
}

}  // namespace dialogtest
