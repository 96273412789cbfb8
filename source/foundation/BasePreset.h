// The base of every preset record: a counted row of one preset table, read and written by column name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/RefCountable.h"

class DataNode;
class PresetDB;

class BasePreset : public RefCountable {
public:
    BasePreset() = default;

    // Saving set: writes the fields into children of `row` named after their columns. Saving clear: reads
    // each field from the child of its name; a missing child leaves the field as it is.
    // The base writes "id" and "type" when saving and reads nothing.
    virtual void Serialize(DataNode& row, bool saving);
    virtual int32_t GetType() const = 0;
    virtual const char* GetClassName() const = 0;
    // A new empty preset of the same class (id -1), owned by the caller.
    virtual BasePreset* New() const = 0;
    virtual intptr_t GetAuxData() const { return 0; }

    int32_t Id() const { return id_; }
    // The table holding this preset, or null.
    PresetDB* Owner() const { return owner_; }

    // Moves the preset to `id`, or to the first free id at or above it when it is in a table (a negative id
    // searches from the table's next id); returns the id it holds afterwards.
    int32_t SetId(int32_t id);

protected:
    // One field under one column; integers, floats and doubles go through the ValueText conversions.
    static void SerializeField(DataNode& row, bool saving, const char* column, std::string& field);
    static void SerializeField(DataNode& row, bool saving, const char* column, int32_t& field);
    static void SerializeField(DataNode& row, bool saving, const char* column, float& field);
    static void SerializeField(DataNode& row, bool saving, const char* column, double& field);
    // The text a text filter was given as its user datum (a const char*); empty for null.
    static std::string_view FilterText(intptr_t userData);

private:
    friend class PresetDB;

    int32_t id_ = -1;
    PresetDB* owner_ = nullptr;
};
