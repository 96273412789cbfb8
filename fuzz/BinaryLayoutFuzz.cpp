// Fuzzes the binary layout reader: any bytes load whole or change nothing, and a loaded layout saves to bytes
// that load and save again unchanged. Skipped objects print a diagnostic each (-close_fd_mask=2 hides them).
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCObjectListFiles.h"
#include "controls/VCPanel.h"
#include "foundation/IFileSystem.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Bitmap names come from the input: none of them may open a real file.
class NoFiles : public IFileSystem {
public:
    FileHandle* Open(const char*, const char*) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NoFiles noFiles;
    SetFileSystem(&noFiles);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    VCContainer container;
    VCObjectList list(&container);
    if (!ReadBinaryLayout(list, bytes)) {
        // A refused file adds nothing and leaves the panels hidden.
        if (list.GetObjectCount() != 0 || container.GetDesktopPanel()->visible ||
            container.GetPointerPanel()->visible)
            std::abort();
        ResetFileSystem();
        return 0;
    }
    const std::string saved = WriteBinaryLayout(list);
    VCContainer otherContainer;
    VCObjectList again(&otherContainer);
    if (!ReadBinaryLayout(again, saved) || again.GetObjectCount() != list.GetObjectCount() ||
        WriteBinaryLayout(again) != saved)
        std::abort();
    ResetFileSystem();
    return 0;
}
