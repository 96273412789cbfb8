// TablePreset: what every preset class with a static table of its own shares (table, loaders, filters).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/BasePreset.h"
#include "foundation/PresetDB.h"

// The base of a preset class that keeps its rows in one table of its own. `Derived` names its type code, its
// class name and its resource file: `kType`, `kClassName` and `kFileName`.
template <class Derived>
class TablePreset : public BasePreset {
public:
    int32_t GetType() const override { return Derived::kType; }
    const char* GetClassName() const override { return Derived::kClassName; }
    BasePreset* New() const override { return new Derived(); }

    // The class's table, made on first use.
    static PresetDB& Table() {
        static PresetDB table;
        return table;
    }
    // The table's row of that name (a stock's number, a broker's code), or null.
    static const Derived* Find(const std::string& name) {
        return dynamic_cast<const Derived*>(Table().FindByName(name));
    }
    // Registers the prototype and loads the resource copy through the current file system.
    static bool LoadDefault() {
        Table().RegisterPrototype(new Derived());
        return Table().Load(Derived::kFileName, true);
    }
    // Adds the rows of `path` to the table. The prototype is registered first: without it every row would be
    // dropped while the load still reported success.
    static bool LoadFile(const std::string& path) {
        Table().RegisterPrototype(new Derived());
        return Table().Load(path.c_str(), true);
    }

protected:
    // The bodies of the text filters, whose user datum is a const char*. A preset of another class is
    // rejected. With `allowEmpty` false an empty datum is rejected; otherwise two empty texts are equal.
    static bool MatchText(BasePreset* preset, std::string Derived::*field, intptr_t userData,
                          bool allowEmpty) {
        const auto* own = dynamic_cast<const Derived*>(preset);
        const std::string_view text = FilterText(userData);
        return own && (allowEmpty || !text.empty()) && own->*field == text;
    }
};
