// The layout object list's binary and XML layout files, and copies of a whole list.
#include "controls/VCObjectListFiles.h"

#include "controls/BinaryLayout.h"
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"
#include "foundation/DataNode.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The least an object record takes: two empty names, two class types and the property count.
constexpr size_t kMinObjectRecord = 1 + 4 + 1 + 4 + 4;

// Every object once: those whose controls are in the container from the bottom up, so that adding the
// loaded list to the container restores the stacking; then the rest in list order, so that saving a hidden
// screen does not empty its file.
std::vector<VCPropertyTable*> SaveOrder(const VCObjectList& list) {
    const int32_t count = list.GetObjectCount();
    std::vector<VCPropertyTable*> order;
    // Marks what is already in the order, so the final loop adds only the rest and no object is
    // written twice.
    std::vector<bool> taken(static_cast<size_t>(count), false);
    if (VCContainer* container = list.GetContainer()) {
        const std::vector<VisualComponent*> stack = container->GetComponents();  // top first
        // The stack is walked backwards to start at the bottom. With A, B, C, D in the list and C
        // above A in the container, the order is A, C, B, D. A container control that belongs to
        // no object here matches nothing and is left out.
        for (auto control = stack.rbegin(); control != stack.rend(); ++control) {
            for (int32_t i = 0; i < count; ++i) {
                VCPropertyTable* object = list.GetObject(i);
                if (!taken[i] && object->GetComponent() == *control) {
                    order.push_back(object);
                    taken[i] = true;
                }
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!taken[i])
            order.push_back(list.GetObject(i));
    }
    return order;
}

// The container's desktop and pointer panels under their section names.
struct PanelSection {
    const char* name;
    VCBitPanel* panel;
    bool isDesktop;
};

std::vector<PanelSection> PanelSections(const VCObjectList& list) {
    VCContainer* container = list.GetContainer();
    // Without a container the writers get no sections and save the objects alone.
    if (!container)
        return {};
    return {{"Desktop", container->GetDesktopPanel(), true}, {"Cursor", container->GetPointerPanel(), false}};
}

// A shown desktop with a picture shows only the picture.
void ShowPanel(VCBitPanel* panel, bool isDesktop) {
    panel->Show();
    if (isDesktop && panel->glyph.bitmap)
        panel->color = VCColor(0.0f, 0.0f, 0.0f, 0.0f);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    IFileSystem* files = GetFileSystem();
    FileHandle* handle = files->Open(path.c_str(), "rb");
    if (!handle)
        return false;
    char buffer[65536];
    size_t read = 0;
    // Blocks of at most 65536 bytes are appended by the count read rather than as C strings, so
    // zero bytes in the file survive.
    while ((read = files->Read(buffer, 1, sizeof(buffer), handle)) > 0)
        bytes.append(buffer, read);
    files->Close(handle);
    return true;
}

}  // namespace

std::string LayoutRelativePath(const std::string& path) {
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    return absolute ? MakePathRelativeToCwd(path) : path;
}

bool ReadBinaryLayout(VCObjectList& list, std::string_view bytes) {
    BinaryLayoutReader in(bytes);
    std::string magic;
    int32_t version = 0;
    // The tests stop at the first failure, so the version is compared only after ReadInt has
    // succeeded.
    if (!in.ReadString(magic) || magic != kLayoutMagic || !in.ReadInt(version) || version != kLayoutVersion)
        return false;
    int32_t count = 0;
    if (!in.ReadCount(count, kMinObjectRecord))
        return false;

    // Everything is read before anything is added or applied, so a file cut short changes nothing.
    std::vector<std::unique_ptr<VCPropertyTable>> objects;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        int32_t type = 0;
        in.ReadString(name);
        in.ReadInt(type);
        if (in.Truncated())
            return false;
        auto object = std::make_unique<VCPropertyTable>(&list, type, name);
        // The record is read even when the table ends up with no control, because the next record
        // starts where this one ends.
        if (!object->ReadBinary(in))
            return false;
        // A table without a control is dropped after its diagnostic, so the list can gain fewer
        // than count objects while the load still succeeds.
        if (object->GetComponent())
            objects.push_back(std::move(object));
        else if (GetClassTypeName(type).empty())
            std::fprintf(stderr, "Layout object '%s' has unknown class type %d; skipped\n", name.c_str(),
                         type);
        else
            std::fprintf(stderr, "Layout object '%s': no control for class type %s; skipped\n", name.c_str(),
                         GetClassTypeName(type).c_str());
    }

    // Holds a section that has been read but not applied, since a later section may still turn out
    // to be cut short.
    struct PendingPanel {
        std::unique_ptr<VCPropertyTable> table;
        VCBitPanel* panel;
        bool isDesktop;
    };
    std::vector<PendingPanel> panels;
    VCContainer* container = list.GetContainer();
    while (!in.AtEnd()) {
        std::string tag;
        if (!in.ReadString(tag))
            return false;
        const bool isDesktop = tag == "Desktop";
        // An unknown tag ends the sections but not the load: what was read up to here is still
        // taken.
        if (!isDesktop && tag != "Cursor")
            break;
        VCBitPanel* panel = !container  ? nullptr
                            : isDesktop ? container->GetDesktopPanel()
                                        : container->GetPointerPanel();
        // The table only wraps the panel: the container keeps it. Without a container the record is skipped.
        auto table = std::make_unique<VCPropertyTable>(&list, static_cast<VisualComponent*>(panel),
                                                       kClassBitPanel, std::string());
        if (!table->ReadBinaryRecords(in))
            return false;
        if (panel)
            panels.push_back({std::move(table), panel, isDesktop});
    }

    for (auto& object : objects)
        list.AddObject(std::move(object));
    for (PendingPanel& pending : panels) {
        // Apply must come before ShowPanel, which looks at the picture that Apply sets. Nothing
        // from here on returns false.
        pending.table->Apply();
        ShowPanel(pending.panel, pending.isDesktop);
    }
    return true;
}

std::string WriteBinaryLayout(VCObjectList& list) {
    BinaryLayoutWriter out;
    out.WriteString(kLayoutMagic);
    out.WriteInt(kLayoutVersion);
    // The order is worked out once, so the count written next matches the records that follow.
    const std::vector<VCPropertyTable*> order = SaveOrder(list);
    out.WriteInt(static_cast<int32_t>(order.size()));
    for (VCPropertyTable* object : order) {
        out.WriteString(object->GetName());
        out.WriteInt(object->GetClassType());
        object->WriteBinary(out);
    }
    for (const PanelSection& section : PanelSections(list)) {
        // A panel without a picture gets no section. No section count is needed, because the
        // reader takes tags until the bytes end.
        if (!section.panel->glyph.bitmap)
            continue;
        out.WriteString(section.name);
        VCPropertyTable wrapper(&list, static_cast<VisualComponent*>(section.panel), kClassBitPanel,
                                section.name);
        wrapper.WriteBinary(out);
    }
    return out.Bytes();
}

void WriteXmlLayout(VCObjectList& list, DataNode& root) {
    root.name = "VCProject";
    // The reference is used only before the panel sections go in, as adding children to root may
    // move the ones it has.
    DataNode& objects = root.GetOrAddChild("Objects");
    for (VCPropertyTable* object : SaveOrder(list)) {
        DataNode element;
        object->WriteXml(element);
        objects.children.push_back(std::move(element));
    }
    for (const PanelSection& section : PanelSections(list)) {
        if (!section.panel->glyph.bitmap)
            continue;
        VCPropertyTable wrapper(&list, static_cast<VisualComponent*>(section.panel), kClassBitPanel,
                                section.name);
        DataNode element;
        wrapper.WriteXml(element);
        // Only the children move over, so the section keeps the name Desktop or Cursor whatever
        // WriteXml put in the element itself.
        root.GetOrAddChild(section.name).children = std::move(element.children);
    }
}

// The factory is copied before the body runs, so it is ready when the copied tables are
// constructed with this list. The offset and opacity stay at their defaults instead of following
// the other list.
VCObjectList::VCObjectList(const VCObjectList& other)
    : container_(other.container_), factory_(other.factory_) {
    for (const auto& object : other.objects_)
        objects_.push_back(std::make_unique<VCPropertyTable>(*object, this));
}

bool VCObjectList::LoadBinary(const std::string& path) {
    std::string bytes;
    // The file is read whole before the folder changes, because a relative path counts from the
    // caller's folder.
    if (!ReadWholeFile(path, bytes))
        return false;
    // Bitmap names in the file are relative to its folder.
    PushCurrentDir();
    ChangeToFileDir(path.c_str());
    // The result is kept so that the folder is restored after a failed read as well.
    const bool loaded = ReadBinaryLayout(*this, bytes);
    PopCurrentDir();
    return loaded;
}

bool VCObjectList::SaveBinary(const std::string& path) {
    // Bitmap and file names are written relative to the file's folder.
    PushCurrentDir();
    ChangeToFileDir(path.c_str());
    const std::string bytes = WriteBinaryLayout(*this);
    // The caller's folder must be back before saving: with the path "screens/main.bin", saving
    // from inside screens would look for screens/screens/main.bin.
    PopCurrentDir();
    return SaveFileAtomically(path.c_str(), [&bytes](FileHandle* handle) {
        // A short write makes the callback return false, so the save does not count as done.
        return GetFileSystem()->Write(bytes.data(), 1, bytes.size(), handle) == bytes.size();
    });
}

bool VCObjectList::SaveXml(const std::string& path, bool bom) {
    DataNode root;
    PushCurrentDir();
    ChangeToFileDir(path.c_str());
    WriteXmlLayout(*this, root);
    PopCurrentDir();
    // As in SaveBinary, the content is complete and the folder restored before the file is
    // written.
    return root.SaveFile(path.c_str(), false, bom);
}
