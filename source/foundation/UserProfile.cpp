// Reading, writing and saving the member's settings.
#include "foundation/UserProfile.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "foundation/Base64.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/RefMutex.h"
#include "foundation/ValueText.h"

namespace {

std::atomic<UserProfile*> gProfile{nullptr};

const char kXmlDeclaration[] = "<?xml version='1.0'?>\r\n";

// One key of the profile document: writes the field into the child of that name, or reads it from the child
// when there is one (a missing key leaves the field as it was).
class KeySerializer {
public:
    KeySerializer(DataNode& node, bool saving) : node_(node), saving_(saving) {}

    void Text(const char* key, std::string& field) {
        if (saving_)
            node_.GetOrAddChild(key).value = field;
        else if (const DataNode* child = node_.FindChild(key))
            field = child->value;
    }

    // "1" or "0"; any number other than 0 reads as true, a text without a number as false.
    void Bool(const char* key, bool& field) {
        if (saving_) {
            node_.GetOrAddChild(key).value = field ? "1" : "0";
        } else if (const DataNode* child = node_.FindChild(key)) {
            int32_t number = 0;
            ParseInt(child->value, number);
            field = number != 0;
        }
    }

    void Int(const char* key, int32_t& field) {
        if (saving_)
            node_.GetOrAddChild(key).value = std::to_string(field);
        else if (const DataNode* child = node_.FindChild(key))
            ParseInt(child->value, field);
    }

    void Short(const char* key, int16_t& field) {
        if (saving_)
            node_.GetOrAddChild(key).value = std::to_string(field);
        else if (const DataNode* child = node_.FindChild(key))
            ParseShort(child->value, field);
    }

    // Read as an unsigned number whose low byte is kept.
    void Byte(const char* key, uint8_t& field) {
        if (saving_) {
            node_.GetOrAddChild(key).value = std::to_string(field);
        } else if (const DataNode* child = node_.FindChild(key)) {
            uint32_t number = field;
            ParseUnsigned(child->value, number);
            field = static_cast<uint8_t>(number & 0xFF);
        }
    }

    // As Byte for an index into a short table: a text that holds no number (a hand-edited file) keeps the
    // field as it was instead of reading as 0, so the index's own fallback applies.
    void Index(const char* key, uint8_t& field) {
        if (!saving_) {
            const DataNode* child = node_.FindChild(key);
            if (!child)
                return;
            const size_t first = child->value.find_first_not_of(" \t\r\n");
            const char lead = first == std::string::npos ? '\0' : child->value[first];
            if (!(lead == '-' || lead == '+' || (lead >= '0' && lead <= '9')))
                return;
        }
        Byte(key, field);
    }

    // One character per value, the value plus '0'. A text shorter than its values (a hand-edited file) reads
    // the missing ones as 0, as a character that is no digit reads; defaults hold only without the key.
    template <size_t N>
    void Digits(const char* key, uint8_t (&values)[N]) {
        if (saving_) {
            std::string text;
            for (uint8_t value : values)
                text.push_back(static_cast<char>(value + '0'));
            node_.GetOrAddChild(key).value = text;
        } else if (const DataNode* child = node_.FindChild(key)) {
            const std::string& text = child->value;
            for (size_t k = 0; k < N; ++k) {
                const char c = k < text.size() ? text[k] : '0';
                values[k] = c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
            }
        }
    }

    // Items joined by ","; read back without empty pieces.
    void List(const char* key, std::vector<std::string>& items) {
        if (saving_) {
            std::string text;
            for (size_t i = 0; i < items.size(); ++i) {
                if (i > 0)
                    text += ',';
                text += items[i];
            }
            node_.GetOrAddChild(key).value = text;
        } else if (const DataNode* child = node_.FindChild(key)) {
            items = TextTokenList(child->value, ',').items;
        }
    }

    // Kept Base64Url-encoded so the file never shows the text as entered.
    void Encoded(const char* key, std::string& field) {
        if (saving_) {
            const int length = field.size() > INT_MAX ? 0 : static_cast<int>(field.size());
            node_.GetOrAddChild(key).value = Base64UrlEncode(field.data(), length);
        } else if (const DataNode* child = node_.FindChild(key)) {
            field = Base64UrlDecode(child->value);
        }
    }

private:
    DataNode& node_;
    bool saving_;
};

}  // namespace

UserProfile::UserProfile(const std::string& documentsFolder)
    : documentsFolder(documentsFolder), requestLogMutex(RefMutex::Make()), topicLogMutex(RefMutex::Make()) {
    {
        RefMutexLock lock(requestLogMutex);
        requestLog = {"ui", "time", "url", "txid", "statusCode", "costTime"};
    }
    {
        RefMutexLock lock(topicLogMutex);
        topicLog = {"name", "time", "topic"};
    }
    gProfile.store(this, std::memory_order_release);
}

UserProfile::~UserProfile() {
    UserProfile* self = this;
    gProfile.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

UserProfile* UserProfile::Instance() { return gProfile.load(std::memory_order_acquire); }

bool UserProfile::Load(const char* path) {
    profilePath = path ? path : "";
    DataNode document;
    // A cut-off document still yields its complete elements; only a file with no element at all is refused.
    if (!path || !document.LoadFile(path) || document.name.empty())
        return false;
    Serialize(document, false);
    return true;
}

bool UserProfile::Save() {
    if (profilePath.empty())
        return false;
    DataNode document;
    document.name = "Profile";
    Serialize(document, true);
    std::ostringstream xml;
    xml << kXmlDeclaration;
    if (!document.WriteXml(xml, 0))
        return false;
    const std::string text = xml.str();
    // Written as DataNode::SaveFile writes XML with the UTF-8 mark. The profile holds the account and password,
    // so the file is the owner's alone from its creation on.
    return SaveFileAtomically(
        profilePath.c_str(), [&text](FileHandle* handle) { return WriteTextFile(handle, text, true); },
        NewFileAccess::OwnerOnly);
}

void UserProfile::Serialize(DataNode& node, bool saving) {
    KeySerializer keys(node, saving);
    keys.Bool("ReadEULA", ReadEULA);
    keys.Bool("UseTouchID", UseTouchID);
    keys.Bool("ShowFingerIcon", ShowFingerIcon);
    keys.Bool("HideAskingForTouchID", HideAskingForTouchID);
    keys.Bool("SaveAccount", SaveAccount);
    keys.Bool("SavePassword", SavePassword);
    keys.Bool("AlreadyLaunched", AlreadyLaunched);
    keys.Int("ShowBrowseNum", ShowBrowseNum);
    keys.Bool("HideExponent", HideExponent);
    keys.Int("LastShowProduct", LastShowProduct);
    keys.Encoded("Account", Account);
    if (saving && !SavePassword) {
        // Not asked to remember it: the key stays, empty; the running session keeps the password it has.
        node.GetOrAddChild("Password").value.clear();
    } else {
        keys.Encoded("Password", Password);
    }
    keys.Text("Vaziz2OvudeZizediDada", Vaziz2OvudeZizediDada);
    keys.Text("LastUpdateTime", LastUpdateTime);
    keys.Text("LastBrokersUpdateTime", LastBrokersUpdateTime);
    keys.Text("LastQueryFirstTriggerTime", LastQueryFirstTriggerTime);
    keys.Bool("AutoLogin", AutoLogin);
    keys.Text("FriendFetcherProtocol", FriendFetcherProtocol);
    keys.List("SearchHistory", SearchHistory);
    keys.List("SearchBrokerHistory", SearchBrokerHistory);
    keys.List("FavoriteBrokers", FavoriteBrokers);
    keys.Text("RiruvSwitchs", RiruvSwitchs);

    myTactics.Lock();
    if (saving) {
        for (size_t i = 0; i < myTactics.Size(); ++i) {
            if (RefPtr<TacticsRecord> record = myTactics.At(i)) {
                DataNode& child = node.children.emplace_back();
                child.name = "MyTactics";
                record->Write(child);
            }
        }
    } else {
        myTactics.Clear();
        for (DataNode* child = node.FindChild("MyTactics"); child; child = node.FindNextSibling()) {
            RefPtr<TacticsRecord> record = MakeRef<TacticsRecord>();
            record->Read(*child);
            myTactics.Add(record);
        }
    }
    myTactics.Unlock();

    keys.Byte("CDPSwitch", CDPSwitch);
    keys.Digits("CDP", CDP);
    keys.Byte("EMASwitch", EMASwitch);
    keys.Digits("EMA", EMA);
    keys.Byte("MASwitch", MASwitch);
    keys.Digits("MA", MA);
    keys.Byte("LastDaySwitch", LastDaySwitch);
    keys.Digits("LastDay", LastDay);
    keys.Byte("TodaySwitch", TodaySwitch);
    keys.Digits("Today", Today);
    keys.Short("EstimateGold", EstimateGold);
    keys.Short("SpreadRate", SpreadRate);
    keys.Byte("ExcludeDayTradingForbidden", ExcludeDayTradingForbidden);
    keys.Short("AttackUp", AttackUp);
    keys.Short("AttackDown", AttackDown);
    keys.Index("TrailingStop", TrailingStop);
    keys.List("CompareHistory", CompareHistory);
}

void UserProfile::ClearUpdateTimes() {
    LastQueryFirstTriggerTime.clear();
    LastUpdateTime.clear();
}
