// A layout object as a binary object record: reading it into the table and its control, and writing it.
#include "controls/VCPropertyTable.h"

#include "controls/BinaryLayout.h"
#include "controls/VCObjectListFiles.h"
#include "controls/VCProperty.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The least a property record takes: an empty name's NUL and the type.
constexpr size_t kMinPropertyRecord = 5;
// The least a string takes: its NUL.
constexpr size_t kMinString = 1;

void ReadColor(BinaryLayoutReader& in, VCColor& color) {
    in.ReadReal(color.r);
    in.ReadReal(color.g);
    in.ReadReal(color.b);
    in.ReadReal(color.a);
}

void WriteColor(BinaryLayoutWriter& out, const VCColor& color) {
    out.WriteReal(color.r);
    out.WriteReal(color.g);
    out.WriteReal(color.b);
    out.WriteReal(color.a);
}

void ReadStrings(BinaryLayoutReader& in, std::vector<std::string>& items) {
    int32_t count = 0;
    in.ReadCount(count, kMinString);
    items.clear();
    for (int32_t i = 0; i < count && !in.Truncated(); ++i) {
        std::string item;
        in.ReadString(item);
        items.push_back(std::move(item));
    }
}

void WriteStrings(BinaryLayoutWriter& out, const std::vector<std::string>& items) {
    out.WriteInt(static_cast<int32_t>(items.size()));
    for (const std::string& item : items)
        out.WriteString(item);
}

// Flags, alpha, flip and whole degrees of rotation in one integer: bit 1 stretch, bit 2 brightness, bits 8-15
// alpha, bits 16-17 flip, and the rotation (remainder of 360, sign kept) from bit 18 up.
int32_t PackPicture(const VCImage& image) {
    // Clamped first: an alpha above 1 would spill into the flip bits, a negative one into everything.
    const float alpha = std::isnan(image.color.a) ? 0.0f : std::clamp(image.color.a, 0.0f, 1.0f);
    const double turns =
        std::isfinite(image.rotation) ? std::fmod(std::trunc(double{image.rotation}), 360.0) : 0.0;
    uint32_t packed =
        (image.stretch ? 2u : 0u) | (image.brightness ? 4u : 0u) | static_cast<uint32_t>(alpha * 255.0f) << 8;
    packed += static_cast<uint32_t>(image.flip & 3) << 16;
    packed += static_cast<uint32_t>(static_cast<int32_t>(turns)) * 262144u;
    return static_cast<int32_t>(packed);
}

void UnpackPicture(int32_t packed, VCImage& image) {
    image.stretch = (packed & 2) != 0;
    image.brightness = (packed & 4) != 0;
    image.color.a = static_cast<float>((packed >> 8) & 255) / 255.0f;
    image.flip = (packed >> 16) & 3;
    image.rotation = static_cast<float>(packed >> 18);
}

// One property record into a fresh property; false when the bytes ended inside it.
bool ReadProperty(BinaryLayoutReader& in, VCProperty& property) {
    in.ReadString(property.name);
    in.ReadInt(property.type);
    switch (property.type) {
        case kPropertyInteger:
            in.ReadInt(property.intValue);
            break;
        case kPropertyReal:
            in.ReadReal(property.realValue);
            break;
        case kPropertyFlag: {
            int32_t flag = 0;
            in.ReadInt(flag);
            property.boolValue = flag != 0;
            break;
        }
        case kPropertyText:
        case kPropertyFileName:
            in.ReadString(property.stringValue);
            break;
        case kPropertyTextList:
            ReadStrings(in, property.listValue);
            break;
        case kPropertyChoice:
            ReadStrings(in, property.choiceValue.items);
            in.ReadInt(property.choiceValue.index);
            break;
        case kPropertyColor:
            ReadColor(in, property.colorValue);
            break;
        case kPropertyFont: {
            VCFontStyle& font = property.fontValue;
            in.ReadString(font.name);
            in.ReadInt(font.size);
            ReadColor(in, font.textColor);
            ReadColor(in, font.shadowColor);
            int32_t flags = 0;
            in.ReadInt(flags);
            UnpackFontFlags(static_cast<uint32_t>(flags), font);
            break;
        }
        case kPropertyPicture: {
            VCImage& image = property.pictureValue;
            in.ReadReal(image.u);
            in.ReadReal(image.v);
            in.ReadReal(image.uw);
            in.ReadReal(image.vh);
            int32_t packed = 0;
            in.ReadInt(packed);
            UnpackPicture(packed, image);
            std::string bitmapName;
            in.ReadString(bitmapName);
            if (in.Truncated())
                break;
            VCBitmapCache* cache = GetCurrentBitmapCache();
            image.bitmap = (cache && !bitmapName.empty()) ? cache->Get(bitmapName) : nullptr;
            // A smoothed bitmap is smoothed again for its new use.
            if (image.bitmap && image.bitmap->GetFilter() == 1)
                image.bitmap->SetFilter(1);
            break;
        }
        default:
            break;  // a type outside 0-9 has no value
    }
    property.ToText();
    return !in.Truncated();
}

void WriteProperty(BinaryLayoutWriter& out, const VCProperty& property) {
    out.WriteString(property.name);
    out.WriteInt(property.type == kPropertyFileName ? kPropertyText : property.type);
    switch (property.type) {
        case kPropertyInteger:
            out.WriteInt(property.intValue);
            break;
        case kPropertyReal:
            out.WriteReal(property.realValue);
            break;
        case kPropertyFlag:
            out.WriteInt(property.boolValue ? 1 : 0);
            break;
        case kPropertyText:
            out.WriteString(property.stringValue);
            break;
        case kPropertyFileName:
            out.WriteString(LayoutRelativePath(property.stringValue));
            break;
        case kPropertyTextList:
            WriteStrings(out, property.listValue);
            break;
        case kPropertyChoice:
            WriteStrings(out, property.choiceValue.items);
            out.WriteInt(property.choiceValue.index);
            break;
        case kPropertyColor:
            WriteColor(out, property.colorValue);
            break;
        case kPropertyFont:
            out.WriteString(property.fontValue.name);
            out.WriteInt(property.fontValue.size);
            WriteColor(out, property.fontValue.textColor);
            WriteColor(out, property.fontValue.shadowColor);
            out.WriteInt(static_cast<int32_t>(PackFontFlags(property.fontValue)));
            break;
        case kPropertyPicture: {
            const VCImage& image = property.pictureValue;
            out.WriteReal(image.u);
            out.WriteReal(image.v);
            out.WriteReal(image.uw);
            out.WriteReal(image.vh);
            out.WriteInt(PackPicture(image));
            out.WriteString(image.bitmap ? LayoutRelativePath(image.bitmap->GetFullPath()) : std::string());
            break;
        }
        default:
            break;
    }
}

// Old files stored positions and sizes as fractions of an 800 x 600 window.
int32_t ScaleFraction(const std::string& name, float fraction) {
    const double factor = name.find("Width") != std::string::npos || name == "Left" ? 800.0 : 600.0;
    const double pixels = std::trunc(factor * double{fraction});
    if (std::isnan(pixels))
        return 0;
    return static_cast<int32_t>(
        std::clamp<double>(pixels, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool VCPropertyTable::ReadBinaryRecords(BinaryLayoutReader& in) {
    std::string name;
    int32_t type = 0;
    int32_t count = 0;
    in.ReadString(name);
    in.ReadInt(type);
    in.ReadCount(count, kMinPropertyRecord);
    // The whole record is read before anything of the table changes. A record normally holds what the
    // control writes: room for that much (never more than the bytes could hold) spares moving the records.
    std::vector<VCProperty> records;
    records.reserve(std::min(static_cast<size_t>(std::max(count, 0)), properties.size()));
    for (int32_t i = 0; i < count && !in.Truncated(); ++i) {
        if (!ReadProperty(in, records.emplace_back()))
            records.pop_back();
    }
    if (in.Truncated())
        return false;
    name_ = name;
    // The control is not made again, so a table with a control keeps the type of its class: a repeated type
    // that disagrees would be saved with the object and make the next load refuse it.
    if (!component_)
        classType_ = type;
    for (VCProperty& record : records) {
        VCProperty* property = GetProperty(FindProperty(record.name));
        if (!property)
            continue;
        if (property->type == kPropertyInteger && record.type == kPropertyReal) {
            property->intValue = ScaleFraction(record.name, record.realValue);
            property->ToText();
        } else {
            *property = std::move(record);
        }
    }
    return true;
}

bool VCPropertyTable::ReadBinary(BinaryLayoutReader& in) {
    if (!ReadBinaryRecords(in))
        return false;
    Apply();
    return true;
}

void VCPropertyTable::WriteBinary(BinaryLayoutWriter& out) {
    Refresh();
    out.WriteString(name_);
    out.WriteInt(classType_);
    out.WriteInt(static_cast<int32_t>(properties.size()));
    for (const VCProperty& property : properties)
        WriteProperty(out, property);
}
