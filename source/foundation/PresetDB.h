// A preset table: counted presets by id and by the text of one column, read from and written to a
// tab-separated text file with a header row.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/RefCountable.h"

class BasePreset;

// Accepts or rejects one preset during a walk; `userData` is whatever the caller passed to the walk.
using PresetFilter = bool (*)(BasePreset* preset, intptr_t userData);

class PresetDB {
public:
    // A caller's own walk position. It names the last id visited, so presets added or removed between two
    // steps never leave it dangling.
    struct Cursor {
        int32_t id = 0;
        bool atEnd = true;
    };

    PresetDB() = default;
    virtual ~PresetDB();
    PresetDB(const PresetDB&) = delete;
    PresetDB& operator=(const PresetDB&) = delete;

    // Adds the file's rows to the table (it is not cleared first); false when the file cannot be read.
    virtual bool Load(const char* path, bool hasHeader);
    // Writes the whole table through a temporary file renamed over `path`; false when any step failed.
    virtual bool Save(const char* path, bool withHeader, bool bom);
    // Releases every preset. Columns, row template, prototypes and the next id stay.
    virtual void Clear();
    // A new preset of a registered type, owned by the caller; null for an unknown type.
    virtual BasePreset* NewPreset(int32_t type);
    // One row line; true when a preset was stored.
    virtual bool ParseRow(std::string_view line);
    virtual void ParseHeader(std::string_view line);
    // One row, without line end, appended to `out`.
    virtual void WriteRow(BasePreset* preset, std::string& out);

    // Replaces the rows and columns with those of the file (read with its header) only when it has a header
    // and at least one row and, when `requiredColumns` is not negative, exactly that many columns; otherwise
    // the table is left as it was and the result is false.
    bool ReplaceFromFile(const char* path, int32_t requiredColumns = -1);

    // Adopts the caller's reference and makes this table the one registered for the prototype's type.
    void RegisterPrototype(BasePreset* prototype);

    BasePreset* Find(int32_t id) const;
    BasePreset* FindByName(const std::string& text) const;

    // The table's own walk in id order; Add, Clear and row parsing end it.
    BasePreset* First(PresetFilter filter, intptr_t userData);
    BasePreset* Next();
    // The preset after the one with p's id (no filter); the walk continues from there.
    BasePreset* NextAfter(BasePreset* preset);
    BasePreset* Last() const;
    // Walks with the caller's cursor; the table's own walk is untouched.
    BasePreset* FindFirst(PresetFilter filter, intptr_t userData, Cursor& cursor) const;
    BasePreset* FindNext(PresetFilter filter, intptr_t userData, Cursor& cursor) const;

    // Places the preset under the first free id at or above its own (from the next id when it has none),
    // adopting the caller's reference; a preset that is in a table moves with that table's reference.
    void Add(BasePreset* preset);
    // Takes the preset out; the table's reference passes back to the caller. False when it is not here.
    bool Remove(BasePreset* preset);

    int32_t Count() const { return static_cast<int32_t>(byId_.size()); }
    int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    void SetIdColumn(int32_t index) { idColumn_ = index; }
    void SetTypeColumn(int32_t index) { typeColumn_ = index; }
    void SetNameColumn(int32_t index) { nameColumn_ = index; }
    void SetColumnName(int32_t index, const std::string& name);
    std::string GetColumnName(int32_t index) const;

    // Appends one child "Preset" per preset, in id order, written by the preset; returns how many.
    int32_t ExportNodes(DataNode& parent) const;

private:
    friend class BasePreset;

    // The first id at or above `start` (from nextId_ when negative) that no preset holds.
    int32_t FreeIdFrom(int32_t start) const;
    // Takes the preset out with the table's reference; null when it is not here.
    RefPtr<BasePreset> Take(BasePreset* preset);
    // Stores the preset under the first free id at or above its own, with the reference it comes with.
    void Place(RefPtr<BasePreset> preset);
    void EraseNameOf(BasePreset* preset);
    void EndIteration();
    BasePreset* FirstAcceptedAfter(PresetFilter filter, intptr_t userData, const int32_t* afterId,
                                   int32_t& foundId) const;

    int32_t idColumn_ = 0;
    int32_t typeColumn_ = 1;
    std::vector<std::string> columns_;
    std::map<int32_t, RefPtr<BasePreset>> byId_;
    std::map<int32_t, RefPtr<BasePreset>> prototypes_;
    int32_t nameColumn_ = -1;
    int32_t nextId_ = 1;
    std::map<std::string, BasePreset*> byName_;  // a second index into byId_, holding nothing
    PresetFilter filter_ = nullptr;
    intptr_t userData_ = 0;
    Cursor cursor_;
    DataNode rowTemplate_;
};

// The table registered for the type code, or null.
PresetDB* GetPresetDBForType(int32_t type);
