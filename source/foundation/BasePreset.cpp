// The base preset: its id and table, the id change that keeps the table ordered, and field serialisation.
#include "foundation/BasePreset.h"

#include "foundation/DataNode.h"
#include "foundation/PresetDB.h"
#include "foundation/ValueText.h"

namespace {

// The child that a field is written to, emptied for the new value.
std::string& FieldText(DataNode& row, const char* column) {
    std::string& text = row.GetOrAddChild(column).value;
    // The child may already hold text from an earlier save, and the AppendText calls add to what
    // is there: without this, saving id 7 twice into one row would leave "77".
    text.clear();
    return text;
}

}  // namespace

void BasePreset::Serialize(DataNode& row, bool saving) {
    // Loading leaves id_ as it is; only saving touches these two columns.
    if (!saving)
        return;
    AppendTextInt(FieldText(row, "id"), id_);
    AppendTextInt(FieldText(row, "type"), GetType());
}

int32_t BasePreset::SetId(int32_t id) {
    // An id of -1 is exempt from the shortcut, so a preset still at -1 goes through the table even
    // when -1 is asked for again.
    if (id == id_ && id_ != -1)
        return id_;
    PresetDB* table = owner_;
    if (!table) {
        id_ = id;
        return id_;
    }
    // The result can differ from the id asked for, so callers must use the returned value.
    const int32_t freeId = table->FreeIdFrom(id);
    // The id changes only while the preset is out of the table, whose order depends on it; `held`
    // keeps the preset alive in between.
    RefPtr<BasePreset> held = table->Take(this);
    id_ = freeId;
    table->Place(std::move(held));
    return id_;
}

void BasePreset::SerializeField(DataNode& row, bool saving, const char* column, std::string& field) {
    if (saving) {
        // On loading, a missing child leaves the field at its current value, so defaults set
        // beforehand survive.
        FieldText(row, column) = field;
    } else if (const DataNode* child = row.FindChild(column)) {
        field = child->value;
    }
}

void BasePreset::SerializeField(DataNode& row, bool saving, const char* column, int32_t& field) {
    if (saving) {
        AppendTextInt(FieldText(row, column), field);
    } else if (const DataNode* child = row.FindChild(column)) {
        ParseInt(child->value, field);
    }
}

void BasePreset::SerializeField(DataNode& row, bool saving, const char* column, float& field) {
    if (saving) {
        AppendTextFloat(FieldText(row, column), field);
    } else if (const DataNode* child = row.FindChild(column)) {
        ParseFloat(child->value, field);
    }
}

void BasePreset::SerializeField(DataNode& row, bool saving, const char* column, double& field) {
    if (saving) {
        AppendDoubleText(FieldText(row, column), field);
    } else if (const DataNode* child = row.FindChild(column)) {
        ParseDoublePrefix(child->value, field);
    }
}

std::string_view BasePreset::FilterText(intptr_t userData) {
    const char* text = reinterpret_cast<const char*>(userData);
    // The view borrows the caller's null-terminated text, which must outlive it; 0 gives an empty
    // view.
    return text ? std::string_view(text) : std::string_view();
}
