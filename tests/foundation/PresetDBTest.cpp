// The preset table mechanism: reading rows, quoting, ids and the name index, walks, saving and replacing.
#include "foundation/PresetDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/BasePreset.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FullDiskFileSystem;

using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// A small preset: a key text, a note text and a number.
class NotePreset : public BasePreset {
public:
    static constexpr int32_t kType = 9;
    std::string Key;
    std::string Note;
    int32_t Count = 0;

    // One method serves both directions: saving fills the row from the fields, loading fills the
    // fields from the row. The texts here are matched with the header's column names, so a column
    // without a field, such as Unknown in the save test, is written as an empty cell.
    void Serialize(DataNode& row, bool saving) override {
        SerializeField(row, saving, "Key", Key);
        SerializeField(row, saving, "Note", Note);
        SerializeField(row, saving, "Count", Count);
    }
    int32_t GetType() const override { return kType; }
    const char* GetClassName() const override { return "NotePreset"; }
    BasePreset* New() const override { return new NotePreset(); }
};

// A note table with its prototype and name column 2 ("Key" in the files below).
class NoteTable : public PresetDB {
public:
    // Registering does two things the tests rely on: rows of type 9 can be created, and
    // GetPresetDBForType(9) starts to return this table. Columns count from 0, so the name index
    // reads the one after id and type. A test without a loaded header has to name that column
    // through SetColumnName before looking presets up by name.
    NoteTable() {
        RegisterPrototype(new NotePreset());
        SetNameColumn(2);
    }

    NotePreset* Note(int32_t id) const { return dynamic_cast<NotePreset*>(Find(id)); }
    NotePreset* Named(const std::string& key) const { return dynamic_cast<NotePreset*>(FindByName(key)); }

    // Runs the table's own walk to its end, so a call in the middle of a First and Next loop would
    // end that loop early. A null filter accepts every preset.
    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (BasePreset* p = First(nullptr, 0); p; p = Next())
            ids.push_back(p->Id());
        return ids;
    }
};

const char* const kHeader = "id\ttype\tKey\tNote\tCount\n";

// Writes `text` as a file of the temporary folder and loads it with header into `table`.
bool LoadText(PresetDB& table, const ScopedTempDir& dir, const std::string& text) {
    const std::string path = dir.File("notes.txt");
    EXPECT_TRUE(WriteFileBytes(path, text));
    return table.Load(path.c_str(), true);
}

NotePreset* MakeNote(const std::string& key, int32_t id = -1) {
    // The new preset carries one reference, owned by the caller. Add takes it over, so an added
    // note needs no Release, while one that stays outside a table does. The id -1 means none yet
    // and lets the table choose.
    auto* note = new NotePreset();
    note->Key = key;
    note->SetId(id);
    return note;
}

// ---------------------------------------------------------------------------------------------------------
// Reading.

TEST(PresetDBTest, CellsLoseEnclosingQuotesAndDoubledQuotes) {
    struct Case {
        const char* cell;
        const char* expected;
    };
    // Enclosing quotes go first, then each doubled quote becomes one: the cell "a""b" turns into
    // a""b and then into a"b. A cell of just two quotes is read as a doubled quote and not as an
    // empty enclosed text. Quotes without a partner stay.
    const Case cases[] = {
        {"\"a\"\"b\"", "a\"b"},  // enclosed, with a doubled quote
        {"a\"\"b", "a\"b"},      // the same without the enclosing quotes
        {"\"\"", "\""},          // exactly two quotes: one quote
        {"\"x\"", "x"},          // one letter in quotes
        {"\"", "\""},           {"\"ab", "\"ab"}, {"a\"b", "a\"b"}, {"plain", "plain"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        NoteTable table;
        ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\tk\t" + c.cell + "\n"));
        ASSERT_NE(table.Note(1), nullptr) << c.cell;
        EXPECT_EQ(table.Note(1)->Note, c.expected) << c.cell;
    }
}

TEST(PresetDBTest, LineEndsAndFileStartsDecideWhatIsRead) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> ids;
        int32_t columns;
    };
    // The first line is the header whatever it holds. When it is empty the table has no columns,
    // so no id or type can be read and the rows after it are dropped, while an empty line further
    // down is skipped. A NUL cuts its line: the note after it is lost, but the row stays.
    const Case cases[] = {
        {"last line without LF", std::string(kHeader) + "1\t9\ta\n2\t9\tb", {1, 2}, 5},
        {"CR LF lines", "id\ttype\tKey\r\n1\t9\ta\r\n", {1}, 3},
        {"empty first line", std::string("\n") + kHeader + "1\t9\ta\n", {}, 0},
        {"CR LF as first line: no columns, no rows", "\r\n1\t9\ta\n", {}, 0},
        {"empty file", "", {}, 0},
        {"empty lines between rows", std::string(kHeader) + "\n1\t9\ta\n\n2\t9\tb\n", {1, 2}, 5},
        {"NUL ends the line", std::string(kHeader) + "1\t9\ta" + std::string(1, '\0') + "\tnote\n", {1}, 5},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        NoteTable table;
        EXPECT_TRUE(LoadText(table, dir, c.text)) << c.name;
        EXPECT_EQ(table.Ids(), c.ids) << c.name;
        EXPECT_EQ(table.ColumnCount(), c.columns) << c.name;
    }
}

TEST(PresetDBTest, CarriageReturnStaysUnlessItEndsTheLine) {
    ScopedTempDir dir;
    NoteTable table;
    ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\ta\rb\tn\r\n2\t9\tc\td\r"));
    EXPECT_EQ(table.Note(1)->Key, "a\rb");
    EXPECT_EQ(table.Note(1)->Note, "n");
    EXPECT_EQ(table.Note(2)->Note, "d\r");  // the last line has no LF, so its CR is text
}

TEST(PresetDBTest, ShortRowReadsEmptyCellsNotThePreviousRow) {
    ScopedTempDir dir;
    NoteTable table;
    // The first row fills every column, so anything carried over into row 2 would show as k1,
    // first or 5. Row 2 stops after its type, and its missing cells must read as empty text and 0.
    ASSERT_TRUE(
        LoadText(table, dir, std::string(kHeader) + "1\t9\tk1\tfirst\t5\n2\t9\n3\t9\tk3\tthird\t7\textra\n"));
    ASSERT_NE(table.Note(2), nullptr);
    EXPECT_EQ(table.Note(2)->Key, "");
    EXPECT_EQ(table.Note(2)->Note, "");
    EXPECT_EQ(table.Note(2)->Count, 0);
    EXPECT_EQ(table.Note(3)->Count, 7);  // the cell beyond the last column is ignored
}

TEST(PresetDBTest, MalformedRowsAreDropped) {
    ScopedTempDir dir;
    NoteTable table;
    // The first four rows are dropped: a row needs a type with a registered prototype and an id
    // that is present and not negative. Numbers are read past leading blanks and up to the first
    // character that is no digit, so 7x gives id 7 and 9abc gives type 9.
    ASSERT_TRUE(LoadText(table, dir,
                         std::string(kHeader) + "1\t\tno type\n"
                                                "2\t55\tunknown type\n"
                                                "\t9\tno id\n"
                                                "-4\t9\tnegative id\n"
                                                "  6\t 9\tblanks before numbers\n"
                                                "7x\t9abc\tleading numbers\n"));
    EXPECT_EQ(table.Ids(), (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(table.Named("no id"), nullptr);
}

TEST(PresetDBTest, DuplicateIdReplacesTheEarlierRowAndItsName) {
    ScopedTempDir dir;
    NoteTable table;
    // The third row reuses id 1 and takes the place of the first, so two presets remain. The name
    // old has to leave the index together with its preset, or Named would still lead to a replaced
    // one.
    ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\told\tx\n2\t9\tother\ty\n1\t9\tnew\tz\n"));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Note(1)->Note, "z");
    EXPECT_EQ(table.Named("old"), nullptr);
    EXPECT_EQ(table.Named("new"), table.Note(1));
    EXPECT_EQ(table.Named("other"), table.Note(2));

    // Loading the same file again leaves one preset per id.
    ASSERT_TRUE(table.Load(dir.File("notes.txt").c_str(), true));
    EXPECT_EQ(table.Ids(), (std::vector<int32_t>{1, 2}));
}

TEST(PresetDBTest, EmptyHeaderNameShiftsLaterCells) {
    ScopedTempDir dir;
    NoteTable table;
    // The empty name gets no column, while the row's cells are still counted one by one. The
    // columns become id, type, Key and Note, so A lands in Key, B in Note, and C lies beyond the
    // last column.
    ASSERT_TRUE(LoadText(table, dir, "id\ttype\t\tKey\tNote\n1\t9\tA\tB\tC\n"));
    EXPECT_EQ(table.ColumnCount(), 4);
    EXPECT_EQ(table.GetColumnName(2), "Key");
    EXPECT_EQ(table.Note(1)->Key, "A");
    EXPECT_EQ(table.Note(1)->Note, "B");
}

TEST(PresetDBTest, LongHeaderNameIsCutAndEndsTheHeader) {
    ScopedTempDir dir;
    NoteTable table;
    const std::string longName(300, 'n');
    // A column name keeps at most 255 bytes. The 300-byte name is cut to that and the header ends
    // there, so the Key column after it is never created and the cell b has no column to go to.
    ASSERT_TRUE(LoadText(table, dir, "id\ttype\t" + longName + "\tKey\n1\t9\ta\tb\n"));
    EXPECT_EQ(table.ColumnCount(), 3);
    EXPECT_EQ(table.GetColumnName(2), longName.substr(0, 255));
    EXPECT_EQ(table.Note(1)->Key, "");
}

TEST(PresetDBTest, Utf16FileIsRead) {
    ScopedTempDir dir;
    NoteTable table;
    const std::string utf8 = std::string(kHeader) + "1\t9\tk\t\xE4\xB8\xAD\n";
    std::string bytes = "\xFF\xFE";
    for (char c : std::string(kHeader) + "1\t9\tk\t") {
        bytes += c;
        bytes += '\0';
    }
    // Appending a C string stops at its first zero byte, so the zero high byte of the LF has to be
    // added separately.
    bytes += "\x2D\x4E\n";  // U+4E2D, then LF
    bytes += '\0';
    ASSERT_TRUE(WriteFileBytes(dir.File("u16.txt"), bytes));
    ASSERT_TRUE(table.Load(dir.File("u16.txt").c_str(), true));
    EXPECT_EQ(table.Note(1)->Note, "\xE4\xB8\xAD");
}

TEST(PresetDBTest, FileCutAnywhereKeepsTheCompleteRows) {
    std::string text = kHeader;
    for (int i = 1; i <= 6; ++i)
        text += std::to_string(i) + "\t9\tkey" + std::to_string(i) + "\t\"q\"\"" + std::to_string(i) +
                "\"\t" + std::to_string(i * 11) + "\n";
    ScopedTempDir dir;
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        NoteTable table;
        ASSERT_TRUE(LoadText(table, dir, text.substr(0, cut)));
        const std::string kept = text.substr(0, cut);
        // Each LF that is kept ends one line, and the first ends the header, hence minus 1: three
        // LFs mean two complete rows. A cut inside the header gives -1, and the loop below then
        // checks nothing.
        const int32_t completeRows = static_cast<int32_t>(std::count(kept.begin(), kept.end(), '\n')) - 1;
        for (int32_t id = 1; id <= completeRows; ++id) {
            ASSERT_NE(table.Note(id), nullptr) << cut;
            EXPECT_EQ(table.Note(id)->Note, "q\"" + std::to_string(id)) << cut;
            EXPECT_EQ(table.Note(id)->Count, id * 11) << cut;
        }
        // The row that was cut may still load if its id and type survived, so one preset more than
        // the complete rows is allowed. The max turns the -1 of a cut header into 0.
        EXPECT_LE(table.Count(), std::max(completeRows, 0) + 1) << cut;
    }
}

TEST(PresetDBTest, MissingFileFailsAndLeavesTheTable) {
    ScopedTempDir dir;
    NoteTable table;
    ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\ta\n"));
    EXPECT_FALSE(table.Load(dir.File("missing.txt").c_str(), true));
    EXPECT_EQ(table.Count(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Ids, names and membership.

TEST(PresetDBTest, AddSearchesTheFirstFreeId) {
    ScopedTempDir dir;
    NoteTable table;
    ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\ta\n2\t9\tb\n4\t9\tc\n"));
    NotePreset* third = MakeNote("n3");
    table.Add(third);
    EXPECT_EQ(third->Id(), 3);
    NotePreset* fifth = MakeNote("n5");
    table.Add(fifth);
    EXPECT_EQ(fifth->Id(), 5);
    EXPECT_EQ(fifth->Owner(), &table);
    EXPECT_EQ(table.Named("n5"), fifth);

    // A preset with an id of its own keeps it when free, else takes the next free one above it.
    NotePreset* own = MakeNote("own", 10);
    table.Add(own);
    EXPECT_EQ(own->Id(), 10);
    // Id 4 is taken, and so is 5 since n5 was added, so the search upwards stops at 6.
    NotePreset* clash = MakeNote("clash", 4);
    table.Add(clash);
    EXPECT_EQ(clash->Id(), 6);

    // The name column is indexed also when the preset's text is empty.
    NotePreset* blank = MakeNote("");
    table.Add(blank);
    EXPECT_EQ(table.FindByName(""), blank);
}

TEST(PresetDBTest, SetIdMovesThePresetWithinItsTable) {
    NoteTable table;
    // No header is loaded here, so column 2 gets its name by hand; the name index needs it to know
    // which field to read.
    table.SetColumnName(2, "Key");
    NotePreset* a = MakeNote("a");
    NotePreset* b = MakeNote("b");
    table.Add(a);
    table.Add(b);
    EXPECT_EQ(b->SetId(1), 3);  // 1 and 2 are taken (2 by b itself)
    EXPECT_EQ(table.Find(3), b);
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_EQ(table.Named("b"), b);
    EXPECT_EQ(a->SetId(40), 40);
    EXPECT_EQ(table.Ids(), (std::vector<int32_t>{3, 40}));
    EXPECT_EQ(b->RefCount(), 1);

    NotePreset* loose = MakeNote("loose", 7);
    EXPECT_EQ(loose->Id(), 7);
    loose->Release();
}

TEST(PresetDBTest, RemoveHandsTheReferenceBack) {
    NoteTable table;
    NoteTable other;
    table.SetColumnName(2, "Key");
    NotePreset* note = MakeNote("n");
    table.Add(note);
    ASSERT_EQ(table.Named("n"), note);
    EXPECT_FALSE(other.Remove(note));
    ASSERT_TRUE(table.Remove(note));
    EXPECT_EQ(note->Owner(), nullptr);
    EXPECT_EQ(table.Find(note->Id()), nullptr);
    EXPECT_EQ(table.Named("n"), nullptr);
    EXPECT_EQ(note->RefCount(), 1);

    // Adding to another table moves the preset with its reference.
    table.Add(note);
    // Add takes the note out of its former table first; otherwise both tables would hold the same
    // single reference.
    other.Add(note);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(other.Find(note->Id()), note);
    EXPECT_EQ(note->RefCount(), 1);
}

TEST(PresetDBTest, PrototypesRegisterTheTableForTheirType) {
    NoteTable table;
    EXPECT_EQ(GetPresetDBForType(NotePreset::kType), &table);
    BasePreset* made = table.NewPreset(NotePreset::kType);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Id(), -1);
    EXPECT_STREQ(made->GetClassName(), "NotePreset");
    made->Release();
    EXPECT_EQ(table.NewPreset(77), nullptr);
    {
        // The latest table to register a type answers for it. When later is destroyed at the end
        // of the block, its entry is removed and not handed back to table, so the lookup gives
        // null although table still exists.
        NoteTable later;
        EXPECT_EQ(GetPresetDBForType(NotePreset::kType), &later);
    }
    EXPECT_EQ(GetPresetDBForType(NotePreset::kType), nullptr);  // a destroyed table is forgotten
}

// ---------------------------------------------------------------------------------------------------------
// Walks.

bool KeyStartsWith(BasePreset* preset, intptr_t userData) {
    // userData carries the address of a C string. The table keeps the filter and this value from
    // First to Next, so the text has to live until the walk is over. A preset of another class is
    // rejected through the failed cast.
    const auto* note = dynamic_cast<NotePreset*>(preset);
    return note && note->Key.starts_with(reinterpret_cast<const char*>(userData));
}

TEST(PresetDBTest, WalksVisitAcceptedPresetsInIdOrder) {
    ScopedTempDir dir;
    NoteTable table;
    ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "5\t9\tax\n1\t9\tay\n3\t9\tb\n9\t9\taz\n"));
    const auto prefix = reinterpret_cast<intptr_t>("a");

    std::vector<int32_t> seen;
    for (BasePreset* p = table.First(KeyStartsWith, prefix); p; p = table.Next())
        seen.push_back(p->Id());
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 5, 9}));
    EXPECT_EQ(table.Next(), nullptr);  // the walk has ended

    // A caller's cursor walks on its own while the table's walk stands still.
    ASSERT_EQ(table.First(nullptr, 0)->Id(), 1);
    PresetDB::Cursor cursor;
    seen.clear();
    for (BasePreset* p = table.FindFirst(KeyStartsWith, prefix, cursor); p;
         p = table.FindNext(KeyStartsWith, prefix, cursor))
        seen.push_back(p->Id());
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 5, 9}));
    EXPECT_TRUE(cursor.atEnd);
    // The table's walk still stands at 1 with its null filter, so it goes on to 3, which the
    // cursor's prefix filter would have skipped.
    EXPECT_EQ(table.Next()->Id(), 3);

    // NextAfter also moves the table's own walk: after it has returned 5, the plain Next goes on
    // to 9. Asked for what follows the last preset, it ends that walk.
    EXPECT_EQ(table.NextAfter(table.Find(3))->Id(), 5);
    EXPECT_EQ(table.Next()->Id(), 9);
    EXPECT_EQ(table.NextAfter(table.Find(9)), nullptr);
    EXPECT_EQ(table.Next(), nullptr);
    EXPECT_EQ(table.Last()->Id(), 9);

    // Adding a preset ends the table's walk.
    ASSERT_NE(table.First(nullptr, 0), nullptr);
    table.Add(MakeNote("late"));
    EXPECT_EQ(table.Next(), nullptr);
    EXPECT_EQ(table.First(KeyStartsWith, reinterpret_cast<intptr_t>("none")), nullptr);
}

TEST(PresetDBTest, WalkSurvivesRemovingTheCurrentPreset) {
    NoteTable table;
    for (const char* key : {"a", "b", "c"})
        table.Add(MakeNote(key));
    BasePreset* first = table.First(nullptr, 0);
    ASSERT_TRUE(table.Remove(first));
    first->Release();
    // This check already takes one step, to preset 2, so the call on the next line reaches 3.
    ASSERT_NE(table.Next(), nullptr);
    EXPECT_EQ(table.Next()->Id(), 3);
}

TEST(PresetDBTest, ClearEmptiesRowsButKeepsColumnsAndPrototypes) {
    ScopedTempDir dir;
    NoteTable table;
    ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\ta\n"));
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.FindByName("a"), nullptr);
    EXPECT_EQ(table.Last(), nullptr);
    EXPECT_EQ(table.ColumnCount(), 5);
    ASSERT_TRUE(table.Load(dir.File("notes.txt").c_str(), true));
    EXPECT_EQ(table.Count(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Writing.

TEST(PresetDBTest, SaveWritesHeaderRowsCrLfAndMark) {
    ScopedTempDir dir;
    NoteTable table;
    // The rows are given in the order 2, 1, and the last column matches no field of NotePreset.
    // Saving writes the rows by id and keeps the column but not its x, which is why each expected
    // row ends with a tab.
    ASSERT_TRUE(
        LoadText(table, dir, "id\ttype\tKey\tNote\tCount\tUnknown\n2\t9\tk2\tn2\t3\tx\n1\t9\tk1\t\t0\n"));
    const std::string path = dir.File("out.txt");
    ASSERT_TRUE(table.Save(path.c_str(), true, true));
    EXPECT_EQ(ReadFileBytes(path),
              "\xEF\xBB\xBFid\ttype\tKey\tNote\tCount\tUnknown\r\n1\t9\tk1\t\t0\t\r\n2\t9\tk2\tn2\t3\t\r\n");
    ASSERT_TRUE(table.Save(path.c_str(), false, false));
    EXPECT_EQ(ReadFileBytes(path), "1\t9\tk1\t\t0\t\r\n2\t9\tk2\tn2\t3\t\r\n");
}

TEST(PresetDBTest, SavedCellsReadBackUnchanged) {
    // Several of these texts would change on reading if they were written as they are: a""b would
    // lose a quote and "quoted" its enclosing ones. Save has to quote and double them so that Load
    // gives the same text back.
    const std::vector<std::string> notes = {"plain", "a\"\"b",     "\"quoted\"", "\"\"",
                                            "\"",    "5\" screen", "tab\there",  "line\nbreak"};
    ScopedTempDir dir;
    NoteTable table;
    ASSERT_TRUE(LoadText(table, dir, kHeader));
    for (const std::string& text : notes) {
        NotePreset* note = MakeNote("k");
        note->Note = text;
        table.Add(note);
    }
    const std::string path = dir.File("round.txt");
    ASSERT_TRUE(table.Save(path.c_str(), true, false));
    NoteTable reread;
    ASSERT_TRUE(reread.Load(path.c_str(), true));
    ASSERT_EQ(reread.Count(), static_cast<int32_t>(notes.size()));
    for (size_t i = 0; i < notes.size(); ++i) {
        std::string expected = notes[i];
        std::replace(expected.begin(), expected.end(), '\t', ' ');  // a cell cannot hold these
        std::replace(expected.begin(), expected.end(), '\n', ' ');
        EXPECT_EQ(reread.Note(static_cast<int32_t>(i) + 1)->Note, expected);
    }
}

TEST(PresetDBTest, FailedSaveReportsFalseAndKeepsTheOldFile) {
    ScopedTempDir dir;
    NoteTable table;
    ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\ta\n"));
    EXPECT_FALSE(table.Save(dir.File("no/such/folder/out.txt").c_str(), true, false));

    const std::string path = dir.File("keep.txt");
    ASSERT_TRUE(WriteFileBytes(path, "old contents"));
    FullDiskFileSystem fullDisk;
    // The current file system is global state. The result is kept and the normal file system put
    // back before any check, so the checks see the real folder and no pointer to the local
    // fullDisk stays behind.
    SetFileSystem(&fullDisk);
    const bool saved = table.Save(path.c_str(), true, false);
    ResetFileSystem();
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(path), "old contents");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 2u);  // notes.txt and keep.txt: no temporary file is left behind

    std::filesystem::create_directory(dir.File("folder.txt"));
    EXPECT_FALSE(table.Save(dir.File("folder.txt").c_str(), true, false));
}

TEST(PresetDBTest, ExportNodesWritesOnePresetNodeEach) {
    NoteTable table;
    table.Add(MakeNote("a"));
    table.Add(MakeNote("b"));
    DataNode parent;
    // No column names are set here, so the nodes take their children from Serialize and not from a
    // header.
    EXPECT_EQ(table.ExportNodes(parent), 2);
    ASSERT_EQ(parent.children.size(), 2u);
    EXPECT_EQ(parent.children[1].name, "Preset");
    ASSERT_NE(parent.children[1].FindChild("Key"), nullptr);
    EXPECT_EQ(parent.children[1].FindChild("Key")->value, "b");
}

TEST(PresetDBTest, ColumnNamesCanBeSetBeyondTheList) {
    NoteTable table;
    // Naming column 3 extends the list to four, with empty names for columns 0 to 2. A name
    // outside the list reads as empty too, so an empty answer does not tell whether the column
    // exists.
    table.SetColumnName(3, "Note");
    EXPECT_EQ(table.ColumnCount(), 4);
    EXPECT_EQ(table.GetColumnName(1), "");
    EXPECT_EQ(table.GetColumnName(3), "Note");
    EXPECT_EQ(table.GetColumnName(9), "");
    EXPECT_EQ(table.GetColumnName(-1), "");
}

// ---------------------------------------------------------------------------------------------------------
// Replacing from another copy.

TEST(PresetDBTest, ReplaceFromFileKeepsTheTableUnlessTheCopyIsUsable) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        int32_t requiredColumns;
        bool replaced;
    };
    // A copy is usable when at least one row loads and the column count fits. The header alone,
    // the missing header and the unknown type all end with zero rows. Three columns fail where
    // five are required, yet the same text is accepted with -1, which asks for no particular
    // count.
    const Case cases[] = {
        {"missing copy", nullptr, -1, false},
        {"empty copy", "", -1, false},
        {"header only", "id\ttype\tKey\tNote\tCount\n", -1, false},
        {"no header", "\n7\t9\tnew\n", -1, false},
        {"rows of unknown type", "id\ttype\tKey\n7\t55\tnew\n", -1, false},
        {"other column count", "id\ttype\tKey\n7\t9\tnew\n", 5, false},
        {"good copy", "id\ttype\tKey\n7\t9\tnew\n", -1, true},
        {"good copy, same columns", "id\ttype\tKey\tNote\tCount\n7\t9\tnew\n", 5, true},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        NoteTable table;
        ASSERT_TRUE(LoadText(table, dir, std::string(kHeader) + "1\t9\told\n"));
        const std::string path = dir.File("copy.txt");
        if (c.text) {
            ASSERT_TRUE(WriteFileBytes(path, c.text));
        }
        EXPECT_EQ(table.ReplaceFromFile(path.c_str(), c.requiredColumns), c.replaced) << c.name;
        if (c.replaced) {
            EXPECT_EQ(table.Ids(), (std::vector<int32_t>{7})) << c.name;
            EXPECT_EQ(table.Named("new"), table.Find(7)) << c.name;
            EXPECT_EQ(table.Find(7)->Owner(), &table) << c.name;
        } else {
            EXPECT_EQ(table.Ids(), (std::vector<int32_t>{1})) << c.name;
            EXPECT_EQ(table.ColumnCount(), 5) << c.name;
            EXPECT_EQ(table.Named("old"), table.Find(1)) << c.name;
        }
        // Registering a prototype redirects the type to the newest table, and destroying that
        // table leaves the type without one. A copy read through a second table could therefore
        // break this lookup, which has to lead here after success and failure alike.
        EXPECT_EQ(GetPresetDBForType(NotePreset::kType), &table) << c.name;
    }
}

}  // namespace
