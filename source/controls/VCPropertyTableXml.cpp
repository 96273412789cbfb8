// A layout object as an XML "Object" element: reading it into the table and its control, and writing it.
#include "controls/VCPropertyTable.h"

#include "controls/VCObjectListFiles.h"
#include "controls/VCProperty.h"
#include "controls/VisualComponent.h"
#include "foundation/DataNode.h"
#include "foundation/ValueText.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"

#include <cstdio>
#include <unordered_map>

namespace {

// Starts from a default VCImage and lets each known child overwrite its own part of it; a child
// with another name is ignored, and a missing one leaves the default.
VCImage ReadPicture(const DataNode& element) {
    VCImage image;
    for (const DataNode& part : element.children) {
        if (part.name == "UV") {
            // ParseFloat returns the text after the number it read, so the four coordinates come
            // out of one string and must be read in the order WritePicture writes them: u, v, uw,
            // vh.
            std::string rest = ParseFloat(part.value, image.u);
            rest = ParseFloat(rest, image.v);
            rest = ParseFloat(rest, image.uw);
            ParseFloat(rest, image.vh);
        } else if (part.name == "Stretch" || part.name == "Brightness") {
            int32_t flag = 0;
            ParseInt(part.value, flag);
            (part.name == "Stretch" ? image.stretch : image.brightness) = flag != 0;
        } else if (part.name == "Transparency") {
            int32_t transparency = 0;
            ParseInt(part.value, transparency);
            // The element holds the inverse of alpha on a scale of 255: 0 gives alpha 1.0, 51
            // gives 0.8 and 255 gives 0.0. The value is not clamped here.
            image.color.a = 1.0f - static_cast<float>(transparency) / 255.0f;
        } else if (part.name == "Color") {
            // All four components, so it overrides an earlier or later "Transparency".
            uint32_t packed = 0;
            ParseUIntPrefix(part.value, packed);
            image.color = UnpackColor(packed);
        } else if (part.name == "Bitmap") {
            VCBitmapCache* cache = GetCurrentBitmapCache();
            // Without a current bitmap cache, or with an empty path, the picture ends up with no
            // bitmap; the other parts are still read.
            image.bitmap = (cache && !part.value.empty()) ? cache->Get(part.value) : nullptr;
        } else if (part.name == "Flip") {
            ParseInt(part.value, image.flip);
        } else if (part.name == "Rotation") {
            ParseFloat(part.value, image.rotation);
        }
    }
    // A smoothed bitmap is smoothed again for its new use.
    if (image.bitmap && image.bitmap->GetFilter() == 1)
        image.bitmap->SetFilter(1);
    return image;
}

// Size is decimal, while both colours and the flags are hexadecimal. A colour or flags text that
// does not parse matches no later branch either, so the font keeps its default for that part.
VCFontStyle ReadFont(const DataNode& element) {
    VCFontStyle font;
    for (const DataNode& part : element.children) {
        uint32_t packed = 0;
        if (part.name == "Name")
            font.name = part.value;
        else if (part.name == "Size")
            ParseInt(part.value, font.size);
        else if (part.name == "Color" && ParseHexText(part.value, packed))
            font.textColor = UnpackColor(packed);
        else if (part.name == "ShadowColor" && ParseHexText(part.value, packed))
            font.shadowColor = UnpackColor(packed);
        else if (part.name == "Flags" && ParseHexText(part.value, packed))
            UnpackFontFlags(packed, font);
    }
    return font;
}

// Colours are padded to eight digits and flags are not: 255 becomes "000000ff" or "ff". Eight
// digits and the terminating NUL fit easily in the buffer.
std::string Hex(uint32_t value, bool eightDigits) {
    char text[16];
    std::snprintf(text, sizeof(text), eightDigits ? "%08x" : "%x", value);
    return text;
}

std::string Real(float value) {
    std::string text;
    return AppendTextFloat(text, value);
}

DataNode Element(std::string name, std::string value) {
    DataNode node;
    node.name = std::move(name);
    node.value = std::move(value);
    return node;
}

// Mirrors ReadFont: the child names and the number bases must stay the same in both, or a font no
// longer survives being written and read back.
DataNode WriteFont(const std::string& name, const VCFontStyle& font) {
    DataNode element = Element(name, "");
    element.children.push_back(Element("Name", font.name));
    element.children.push_back(Element("Size", std::to_string(font.size)));
    element.children.push_back(Element("Color", Hex(PackColor(font.textColor), true)));
    element.children.push_back(Element("ShadowColor", Hex(PackColor(font.shadowColor), true)));
    element.children.push_back(Element("Flags", Hex(PackFontFlags(font), false)));
    return element;
}

// Writes no "Transparency" element, since alpha travels inside the packed "Color". A picture
// without a bitmap gets an empty "Bitmap", which ReadPicture turns back into none.
DataNode WritePicture(const std::string& name, const VCImage& image) {
    DataNode element = Element(name, "");
    element.children.push_back(
        Element("Bitmap", image.bitmap ? LayoutRelativePath(image.bitmap->GetFullPath()) : std::string()));
    // The four numbers are appended to one string with no separator added here, so AppendTextFloat
    // and ParseFloat have to agree on what stands between them.
    std::string uv;
    AppendTextFloat(uv, image.u);
    AppendTextFloat(uv, image.v);
    AppendTextFloat(uv, image.uw);
    AppendTextFloat(uv, image.vh);
    element.children.push_back(Element("UV", uv));
    element.children.push_back(Element("Stretch", image.stretch ? "1" : "0"));
    element.children.push_back(Element("Brightness", image.brightness ? "1" : "0"));
    // Signed, so opaque white is "-1"; the reader takes it back through the unsigned wrap.
    element.children.push_back(
        Element("Color", std::to_string(static_cast<int32_t>(PackColor(image.color)))));
    element.children.push_back(Element("Flip", std::to_string(image.flip)));
    element.children.push_back(Element("Rotation", Real(image.rotation)));
    return element;
}

}  // namespace

// Changes only what the element mentions: a missing name, type or property keeps its present
// value, and an element naming no property of this table is skipped. Apply runs once, after all
// the values are in.
void VCPropertyTable::ReadXml(const DataNode& object) {
    if (const DataNode* name = object.Child("Name"))
        name_ = name->value;
    if (const DataNode* typeNode = object.Child("Type")) {
        // -1 marks "no type given": a text that leaves it there, or that says -1 itself, keeps the
        // recorded class type.
        int32_t type = -1;
        ParseInt(typeNode->value, type);
        // The control stays what it is; only the recorded type changes.
        if (type != -1)
            classType_ = type;
    }
    if (const DataNode* list = object.Child("Property")) {
        for (const DataNode& element : list->children) {
            if (element.name == "Name" || element.name == "ClassType")
                continue;
            VCProperty* property = GetProperty(FindProperty(element.name));
            if (!property)
                continue;
            if (property->type == kPropertyPicture) {
                // Fonts and pictures are built from child elements, so the typed value is set
                // first and the text made from it. Plain properties go the other way, from text to
                // value. Either way both forms agree before Apply.
                property->pictureValue = ReadPicture(element);
                property->ToText();
            } else if (property->type == kPropertyFont) {
                property->fontValue = ReadFont(element);
                property->ToText();
            } else {
                property->text = element.value;
                property->FromText();
            }
        }
    }
    Apply();
}

// Name and Type are overwritten if the object already has them, but property elements are appended
// behind those already in its list.
void VCPropertyTable::WriteXml(DataNode& object) {
    object.name = "Object";
    object.GetOrAddChild("Name").value = name_;
    object.GetOrAddChild("Type").value = std::to_string(classType_);
    Refresh();
    // A fresh control of the same class supplies the defaults that fonts and pictures are compared with; the
    // control factory's are made once per class type, a hook of the owner list's is asked each time.
    const std::unordered_map<std::string, std::string>* freshTexts = component_ ? FreshTexts() : nullptr;
    // Built only when FreshTexts gives nothing, as it does for a replaced hook or a class type out
    // of range. Without a component there are no defaults at all, and fonts and pictures with text
    // are all written.
    std::unique_ptr<VCPropertyTable> defaults;
    if (component_ && !freshTexts)
        defaults = std::make_unique<VCPropertyTable>(owner_, classType_, name_);
    // A null result means that no default is known, and the property is then written. The pointer
    // leads into the shared map or the defaults table, so nothing is copied.
    const auto freshText = [&](const std::string& name) -> const std::string* {
        if (freshTexts) {
            const auto found = freshTexts->find(name);
            return found != freshTexts->end() ? &found->second : nullptr;
        }
        VCProperty* fresh = defaults ? defaults->GetProperty(defaults->FindProperty(name)) : nullptr;
        if (!fresh)
            return nullptr;
        fresh->ToText();
        return &fresh->text;
    };
    // Stays null until something is written, so an object with nothing to store gets no "Property"
    // element. The pointer may be kept through the loop because only the list's own children grow
    // after it is set.
    DataNode* list = nullptr;
    for (VCProperty& property : properties) {
        if (property.name == "Name" || property.name == "ClassType")
            continue;
        property.ToText();
        // No element is written for an empty text, and ReadXml leaves such a property as it finds
        // it.
        if (property.text.empty())
            continue;
        DataNode element;
        // Only fonts and pictures are left out when they equal the default; a number or a string
        // is written even if it has the value of a fresh control.
        if (property.type == kPropertyFont || property.type == kPropertyPicture) {
            const std::string* fresh = freshText(property.name);
            if (fresh && *fresh == property.text)
                continue;
            element = property.type == kPropertyFont ? WriteFont(property.name, property.fontValue)
                                                     : WritePicture(property.name, property.pictureValue);
        } else {
            element = Element(property.name, property.text);
        }
        if (!list) {
            list = &object.GetOrAddChild("Property");
            // Elements are large and most properties are written: growing one at a time moves them all.
            list->children.reserve(list->children.size() + properties.size());
        }
        list->children.push_back(std::move(element));
    }
}
