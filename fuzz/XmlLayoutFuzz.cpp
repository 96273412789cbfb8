// Fuzzes the XML layout reader through a layout file (XML text or the binary node form): whatever loads saves
// as a layout that, once its numbers have been through the text forms, loads and saves again unchanged.
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCObjectListFiles.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Opens the layout file only: bitmap names come from the input and must not open real files.
class OnlyTheLayout : public IFileSystem {
public:
    std::string layout;
    FileHandle* Open(const char* path, const char* mode) override {
        return path && layout == path ? IFileSystem::Open(path, mode) : nullptr;
    }
};

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Loads the file into a fresh list and returns its layout as XML text; empty when the file did not load.
std::string LoadAndWrite(OnlyTheLayout& files, const std::string& bytes, bool& loaded) {
    loaded = false;
    if (!WriteFile(files.layout, bytes))
        return {};
    VCContainer container;
    VCObjectList list(&container);
    SetFileSystem(&files);
    loaded = list.LoadXml(files.layout);
    std::remove(files.layout.c_str());
    DataNode root;
    WriteXmlLayout(list, root);
    ResetFileSystem();
    std::ostringstream text;
    root.WriteXml(text, 0);
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OnlyTheLayout files;
    if (files.layout.empty())
        files.layout = "/tmp/xml-layout-fuzz-" + std::to_string(getpid()) + ".xml";
    bool loaded = false;
    const std::string first =
        LoadAndWrite(files, std::string(reinterpret_cast<const char*>(data), size), loaded);
    if (!loaded)
        return 0;
    // The first save may round reals to the text forms' precision; from then on nothing may change.
    bool again = false;
    const std::string second = LoadAndWrite(files, "<?xml version='1.0'?>\r\n" + first, again);
    const std::string third = LoadAndWrite(files, "<?xml version='1.0'?>\r\n" + second, again);
    if (!again || second != third)
        std::abort();
    return 0;
}
