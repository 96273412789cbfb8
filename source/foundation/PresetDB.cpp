// Preset tables: rows read from and written to tab-separated files, lookups by id and name, ordered walks.
#include "foundation/PresetDB.h"

#include <charconv>
#include <limits>
#include <utility>

#include "foundation/BasePreset.h"
#include "foundation/IFileSystem.h"
#include "foundation/ValueText.h"

namespace {

constexpr size_t kMaxColumnName = 255;

// Never destroyed, so a table destroyed at exit can still unregister itself.
std::map<int32_t, PresetDB*>& TypeRegistry() {
    static auto* registry = new std::map<int32_t, PresetDB*>;
    return *registry;
}

// A cell of three or more characters enclosed in double quotes loses them; then every doubled quote is one.
void UnquoteCell(std::string_view raw, std::string& cell) {
    if (raw.find('"') == std::string_view::npos) {
        cell.assign(raw);
        return;
    }
    if (raw.size() >= 3 && raw.front() == '"' && raw.back() == '"')
        raw = raw.substr(1, raw.size() - 2);
    cell.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        cell += raw[i];
        if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"')
            ++i;
    }
}

// Writes a cell so that it reads back as the same text: TAB, LF and NUL cannot be held by a cell and become
// spaces, and a text the quoting rules would change is enclosed in quotes with its quotes doubled.
void AppendCell(std::string& out, const std::string& value) {
    const bool enclosed = value.size() >= 3 && value.front() == '"' && value.back() == '"';
    const bool quoted = enclosed || value.find("\"\"") != std::string::npos;
    if (quoted)
        out += '"';
    for (const char c : value) {
        if (c == '\t' || c == '\n' || c == '\0')
            out += ' ';
        else if (c == '"' && quoted)
            out += "\"\"";
        else
            out += c;
    }
    if (quoted)
        out += '"';
}

void AppendNumber(std::string& out, int32_t value) {
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

PresetDB::~PresetDB() {
    Clear();
    std::map<int32_t, PresetDB*>& registry = TypeRegistry();
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second == this ? registry.erase(it) : std::next(it);
}

// ---------------------------------------------------------------------------------------------------------
// Files.

bool PresetDB::Load(const char* path, bool hasHeader) {
    IFileSystem* fs = GetFileSystem();
    FileHandle* handle = fs->Open(path, "rb");
    if (!handle)
        return false;
    std::string text;
    const bool read = ReadTextFile(handle, text);
    fs->Close(handle);
    if (!read)
        return false;
    // A file that begins with an empty line yields no rows.
    if (!text.empty() && text.front() == '\n')
        return true;

    bool first = true;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t lineFeed = text.find('\n', pos);
        const size_t end = lineFeed == std::string::npos ? text.size() : lineFeed;
        std::string_view line(text.data() + pos, end - pos);
        pos = lineFeed == std::string::npos ? text.size() : lineFeed + 1;
        if (lineFeed != std::string::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = line.substr(0, line.find('\0'));

        if (first && hasHeader) {
            ParseHeader(line);
            // Without column names no cell can be placed: the rows would load as empty records.
            if (columns_.empty())
                break;
        } else {
            ParseRow(line);
        }
        first = false;
    }
    return true;
}

bool PresetDB::Save(const char* path, bool withHeader, bool bom) {
    std::string text;
    if (withHeader) {
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += columns_[i];
        }
        text += "\r\n";
    }
    for (const auto& [id, preset] : byId_) {
        WriteRow(preset.Get(), text);
        text += "\r\n";
    }
    return SaveFileAtomically(path, [&](FileHandle* handle) { return WriteTextFile(handle, text, bom); });
}

bool PresetDB::ReplaceFromFile(const char* path, int32_t requiredColumns) {
    // The copy is read into a scratch table sharing this one's prototypes (outside the type registry), so a
    // missing or broken file never leaves this table empty.
    PresetDB scratch;
    scratch.idColumn_ = idColumn_;
    scratch.typeColumn_ = typeColumn_;
    scratch.nameColumn_ = nameColumn_;
    scratch.prototypes_ = prototypes_;
    if (!scratch.Load(path, true) || scratch.columns_.empty() || scratch.byId_.empty())
        return false;
    if (requiredColumns >= 0 && scratch.ColumnCount() != requiredColumns)
        return false;

    Clear();
    columns_.swap(scratch.columns_);
    std::swap(rowTemplate_, scratch.rowTemplate_);
    byId_.swap(scratch.byId_);
    byName_.swap(scratch.byName_);
    for (auto& [id, preset] : byId_)
        preset->owner_ = this;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Rows.

void PresetDB::ParseHeader(std::string_view line) {
    columns_.clear();
    rowTemplate_.children.clear();
    auto addColumn = [this](std::string_view name) {
        columns_.emplace_back(name);
        DataNode child;
        child.name = name;
        rowTemplate_.children.push_back(std::move(child));
    };
    size_t start = 0;
    while (start <= line.size()) {
        const size_t tab = line.find('\t', start);
        const size_t end = tab == std::string_view::npos ? line.size() : tab;
        const std::string_view name = line.substr(start, end - start);
        if (name.size() > kMaxColumnName) {
            addColumn(name.substr(0, kMaxColumnName));
            break;
        }
        if (!name.empty())
            addColumn(name);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
}

bool PresetDB::ParseRow(std::string_view line) {
    int32_t id = -1;
    RefPtr<BasePreset> preset;
    std::string nameKey;
    std::string cell;
    // Only cells with both a column name and a template child are kept.
    const size_t filled = std::min(columns_.size(), rowTemplate_.children.size());
    size_t index = 0;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        const size_t end = tab == std::string_view::npos ? line.size() : tab;
        UnquoteCell(line.substr(start, end - start), cell);
        const int64_t column = static_cast<int64_t>(index);
        if (column == idColumn_) {
            ParseInt(cell, id);
        } else if (column == typeColumn_) {
            int32_t type = -1;
            ParseInt(cell, type);
            if (!preset)
                preset = RefPtr<BasePreset>::Adopt(NewPreset(type));
        } else if (index < filled) {
            rowTemplate_.children[index].value = cell;
            if (column == nameColumn_)
                nameKey = cell;
        }
        ++index;
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    for (size_t i = index; i < filled; ++i)
        rowTemplate_.children[i].value.clear();

    if (!preset || id < 0)
        return false;
    preset->id_ = id;
    preset->Serialize(rowTemplate_, false);
    RefPtr<BasePreset>& slot = byId_[id];
    if (slot) {
        // A row with the id of a stored preset replaces it.
        EraseNameOf(slot.Get());
        slot->owner_ = nullptr;
    }
    slot = std::move(preset);
    if (!nameKey.empty())
        byName_[nameKey] = slot.Get();
    slot->owner_ = this;
    EndIteration();
    return true;
}

void PresetDB::WriteRow(BasePreset* preset, std::string& out) {
    if (!preset)
        return;
    // A node of its own, so the row template keeps the header's columns for the next rows read.
    DataNode row;
    preset->Serialize(row, true);
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0)
            out += '\t';
        const int64_t column = static_cast<int64_t>(i);
        if (column == idColumn_)
            AppendNumber(out, preset->id_);
        else if (column == typeColumn_)
            AppendNumber(out, preset->GetType());
        else if (const DataNode* child = row.FindChild(columns_[i]))
            AppendCell(out, child->value);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Prototypes and membership.

BasePreset* PresetDB::NewPreset(int32_t type) {
    const auto it = prototypes_.find(type);
    return it == prototypes_.end() ? nullptr : it->second->New();
}

void PresetDB::RegisterPrototype(BasePreset* prototype) {
    if (!prototype)
        return;
    const int32_t code = prototype->GetType();
    // Registering the same prototype again gives it one reference too many, which this assignment drops.
    prototypes_[code] = RefPtr<BasePreset>::Adopt(prototype);
    TypeRegistry()[code] = this;
}

PresetDB* GetPresetDBForType(int32_t type) {
    const std::map<int32_t, PresetDB*>& registry = TypeRegistry();
    const auto it = registry.find(type);
    return it == registry.end() ? nullptr : it->second;
}

void PresetDB::Clear() {
    // Taken out first, so a preset whose destructor reaches this table finds it empty.
    std::map<int32_t, RefPtr<BasePreset>> presets;
    presets.swap(byId_);
    byName_.clear();
    EndIteration();
    for (auto& [id, preset] : presets)
        preset->owner_ = nullptr;
}

int32_t PresetDB::FreeIdFrom(int32_t start) const {
    int64_t candidate = start < 0 ? nextId_ : start;
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = byId_.lower_bound(static_cast<int32_t>(candidate));
             it != byId_.end() && it->first == candidate; ++it)
            ++candidate;
        if (candidate <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(candidate);
        candidate = 0;  // every id above the start is taken: search again from the bottom
    }
    return std::numeric_limits<int32_t>::max();
}

void PresetDB::Add(BasePreset* preset) {
    if (!preset)
        return;
    // A preset that is in a table moves with that table's reference; any other comes with the caller's.
    Place(preset->owner_ ? preset->owner_->Take(preset) : RefPtr<BasePreset>::Adopt(preset));
}

bool PresetDB::Remove(BasePreset* preset) {
    // The caller gets the table's reference, as the raw-pointer interface promises; nothing releases it here.
    RefPtr<BasePreset> taken = Take(preset);
    return taken.Detach() != nullptr;
}

RefPtr<BasePreset> PresetDB::Take(BasePreset* preset) {
    if (!preset)
        return {};
    const auto it = byId_.find(preset->id_);
    if (it == byId_.end() || it->second != preset)
        return {};
    EraseNameOf(preset);
    RefPtr<BasePreset> taken = std::move(it->second);
    byId_.erase(it);
    preset->owner_ = nullptr;
    return taken;
}

void PresetDB::Place(RefPtr<BasePreset> preset) {
    if (!preset)
        return;
    const int32_t id = FreeIdFrom(preset->id_);
    nextId_ = id == std::numeric_limits<int32_t>::max() ? 0 : id + 1;
    preset->id_ = id;
    preset->owner_ = this;
    if (nameColumn_ >= 0) {
        DataNode row;
        preset->Serialize(row, true);
        const DataNode* child = row.FindChild(GetColumnName(nameColumn_));
        byName_[child ? child->value : std::string()] = preset.Get();
    }
    byId_.emplace(id, std::move(preset));
    EndIteration();
}

void PresetDB::EraseNameOf(BasePreset* preset) {
    for (auto it = byName_.begin(); it != byName_.end(); ++it) {
        if (it->second == preset) {
            byName_.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Lookups and walks.

BasePreset* PresetDB::Find(int32_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.Get();
}

BasePreset* PresetDB::FindByName(const std::string& text) const {
    const auto it = byName_.find(text);
    return it == byName_.end() ? nullptr : it->second;
}

BasePreset* PresetDB::FirstAcceptedAfter(PresetFilter filter, intptr_t userData, const int32_t* afterId,
                                         int32_t& foundId) const {
    for (auto it = afterId ? byId_.upper_bound(*afterId) : byId_.begin(); it != byId_.end(); ++it) {
        if (!filter || filter(it->second.Get(), userData)) {
            foundId = it->first;
            return it->second.Get();
        }
    }
    return nullptr;
}

void PresetDB::EndIteration() {
    filter_ = nullptr;
    userData_ = 0;
    cursor_ = Cursor();
}

BasePreset* PresetDB::First(PresetFilter filter, intptr_t userData) {
    filter_ = filter;
    userData_ = userData;
    int32_t id = 0;
    BasePreset* found = FirstAcceptedAfter(filter, userData, nullptr, id);
    if (found)
        cursor_ = Cursor{id, false};
    else
        EndIteration();
    return found;
}

BasePreset* PresetDB::Next() {
    if (cursor_.atEnd)
        return nullptr;
    int32_t id = 0;
    BasePreset* found = FirstAcceptedAfter(filter_, userData_, &cursor_.id, id);
    if (found)
        cursor_.id = id;
    else
        EndIteration();
    return found;
}

BasePreset* PresetDB::NextAfter(BasePreset* preset) {
    const auto it = preset ? byId_.upper_bound(preset->id_) : byId_.end();
    if (it == byId_.end()) {
        EndIteration();
        return nullptr;
    }
    cursor_ = Cursor{it->first, false};
    return it->second.Get();
}

BasePreset* PresetDB::Last() const {
    return byId_.empty() ? nullptr : byId_.rbegin()->second.Get();
}

BasePreset* PresetDB::FindFirst(PresetFilter filter, intptr_t userData, Cursor& cursor) const {
    int32_t id = 0;
    BasePreset* found = FirstAcceptedAfter(filter, userData, nullptr, id);
    cursor = found ? Cursor{id, false} : Cursor();
    return found;
}

BasePreset* PresetDB::FindNext(PresetFilter filter, intptr_t userData, Cursor& cursor) const {
    if (cursor.atEnd)
        return nullptr;
    int32_t id = 0;
    BasePreset* found = FirstAcceptedAfter(filter, userData, &cursor.id, id);
    cursor = found ? Cursor{id, false} : Cursor();
    return found;
}

// ---------------------------------------------------------------------------------------------------------
// Columns and export.

void PresetDB::SetColumnName(int32_t index, const std::string& name) {
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= columns_.size())
        columns_.resize(static_cast<size_t>(index) + 1);
    columns_[static_cast<size_t>(index)] = name;
}

std::string PresetDB::GetColumnName(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= columns_.size())
        return {};
    return columns_[static_cast<size_t>(index)];
}

int32_t PresetDB::ExportNodes(DataNode& parent) const {
    int32_t count = 0;
    for (const auto& [id, preset] : byId_) {
        parent.children.emplace_back();
        DataNode& child = parent.children.back();
        child.name = "Preset";
        preset->Serialize(child, true);
        ++count;
    }
    return count;
}
