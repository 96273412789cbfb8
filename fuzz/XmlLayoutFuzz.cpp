// Fuzzes the XML layout reader through a layout file (XML text or the binary node form): whatever loads saves
// as a layout that, once its numbers have been through the text forms, loads and saves again unchanged.
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCObjectListFiles.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Opens the layout file only, from memory: writing, reopening and removing a real file cost more than the
// reading under test. Bitmap names come from the input and must not open real files.
class OnlyTheLayout : public IFileSystem {
public:
    const std::string layout = "/tmp/xml-layout-fuzz.xml";  // its folder is the current one while it loads
    std::string bytes;                                      // the layout file's content
    FileHandle* Open(const char* path, const char* mode) override {
        if (!path || layout != path)
            return nullptr;
        // An empty stream in memory is not to be had everywhere; the empty device reads the same.
        return bytes.empty() ? IFileSystem::Open("/dev/null", mode)
                             : fmemopen(bytes.data(), bytes.size(), "rb");
    }
};

// Loads the file into a fresh list and returns its layout as XML text; empty when the file did not load.
std::string LoadAndWrite(OnlyTheLayout& files, std::string bytes, bool& loaded) {
    files.bytes = std::move(bytes);
    VCContainer container;
    VCObjectList list(&container);
    SetFileSystem(&files);
    loaded = list.LoadXml(files.layout);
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
    bool loaded = false;
    const std::string first =
        LoadAndWrite(files, std::string(reinterpret_cast<const char*>(data), size), loaded);
    if (!loaded)
        return 0;
    // The first save may round reals to the text forms' precision; from then on nothing may change.
    bool again = false;
    const std::string second = LoadAndWrite(files, "<?xml version='1.0'?>\r\n" + first, again);
    if (!again)
        std::abort();
    // Loading and saving depend on the bytes alone: a save that came back unchanged comes back so again.
    if (second == first)
        return 0;
    const std::string third = LoadAndWrite(files, "<?xml version='1.0'?>\r\n" + second, again);
    if (!again || second != third)
        std::abort();
    return 0;
}
