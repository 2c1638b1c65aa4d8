/*
 * Runs the same checks on an in-memory store and a JSON file store through the KeyValueStore
 * interface. The fixture makes a new store for each test from its StoreKind parameter and hands it
 * a temporary folder to keep files in. The checks cover values that read back only as their own
 * type, removal, and refused writes that leave the old value in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/defaults/JsonFileStore.h"
#include "platform/defaults/MemoryStore.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane::defaults;
using orvane::testing::TemporaryFolder;

namespace {

// Reads `key` through the typed getter for `type`, widened back to a Value for comparison.
std::optional<Value> readAs(const KeyValueStore& store, const std::string& key, ValueType type) {
    switch (type) {
        case ValueType::boolean:
            // The condition tests whether there is a value, not what it is, so a stored false
            // still comes back as Value{false}.
            if (auto v = store.getBool(key))
                return Value{*v};
            break;
        case ValueType::integer:
            if (auto v = store.getInteger(key))
                return Value{*v};
            break;
        case ValueType::real:
            if (auto v = store.getDouble(key))
                return Value{*v};
            break;
        case ValueType::string:
            if (auto v = store.getString(key))
                return Value{*v};
            break;
        case ValueType::bytes:
            if (auto v = store.getBytes(key))
                return Value{*v};
            break;
    }
    // An absent key and a value of another type both end up here, so this result alone does not
    // tell them apart.
    return std::nullopt;
}

// A type left out of this list is never asked for, so a wrong conversion to it would go unnoticed.
constexpr ValueType kAllTypes[] = {ValueType::boolean, ValueType::integer, ValueType::real,
                                   ValueType::string, ValueType::bytes};

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const TemporaryFolder&)> make;
};

class EveryStore : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Declared before store_ because members are built in order and destroyed in reverse: the
    // folder exists when make runs and outlives the store.
    TemporaryFolder folder_{"orvane-store"};
    std::unique_ptr<KeyValueStore> store_ = GetParam().make(folder_);
};

}  // namespace

TEST_P(EveryStore, keepsEachTypeApartFromAbsence) {
    const std::vector<Value> values = {
        Value{true},
        Value{std::int64_t{-42}},
        Value{0.5},
        Value{std::string("Meeting")},
        Value{Bytes{0x00, 0xFF, 0x10}},
    };
    for (const Value& stored : values) {
        const ValueType type = typeOf(stored);
        SCOPED_TRACE(static_cast<int>(type));
        // The key is reused on each pass, so a write must also replace the earlier type: once -42
        // is stored, getBool has to be empty although the first pass stored true.
        ASSERT_TRUE(store_->setValue("orvane.pref.key", stored));
        EXPECT_TRUE(store_->contains("orvane.pref.key"));
        EXPECT_EQ(store_->typeOf("orvane.pref.key"), type);
        for (ValueType asked : kAllTypes) {
            const auto read = readAs(*store_, "orvane.pref.key", asked);
            if (asked == type) {
                EXPECT_EQ(read, stored);
            } else {
                EXPECT_FALSE(read.has_value()) << "read as type " << static_cast<int>(asked);
            }
        }
        EXPECT_FALSE(store_->contains("orvane.pref.other"));
        EXPECT_EQ(store_->typeOf("orvane.pref.other"), std::nullopt);
        EXPECT_EQ(store_->getBool("orvane.pref.other"), std::nullopt);
    }
}

TEST_P(EveryStore, removesKeysAndAcceptsRemovingAbsentOnes) {
    ASSERT_TRUE(store_->setBool("a", true));
    ASSERT_TRUE(store_->setString("b", "kept"));
    EXPECT_TRUE(store_->remove("a"));
    EXPECT_TRUE(store_->remove("never-set"));
    EXPECT_FALSE(store_->contains("a"));
    EXPECT_EQ(store_->getString("b"), "kept");
}

TEST_P(EveryStore, refusesValuesItCannotKeepAndLeavesTheOldOne) {
    ASSERT_TRUE(store_->setString("k", "old"));
    // The first three aim at the key that holds "old"; the last two pair a good value with a bad
    // key. 0xC3 opens a two-byte UTF-8 sequence but a space follows it, 0xFF occurs in no UTF-8
    // text, and JSON has no number for NaN or infinity.
    const std::vector<std::pair<std::string, Value>> refused = {
        {"k", Value{std::string("bad \xC3 text")}},
        {"k", Value{std::numeric_limits<double>::quiet_NaN()}},
        {"k", Value{std::numeric_limits<double>::infinity()}},
        {"", Value{true}},
        {"bad\xFFkey", Value{true}},
    };
    for (const auto& [key, value] : refused) {
        const auto status = store_->setValue(key, value);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().domain, kErrorDomain);
    }
    EXPECT_EQ(store_->getString("k"), "old");
    EXPECT_FALSE(store_->contains("bad\xFFkey"));
}

// The last lambda supplies the suffix of each test's name, which gtest requires to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Stores, EveryStore,
                         ::testing::Values(StoreKind{"memory",
                                                     [](const TemporaryFolder&) {
                                                         return std::make_unique<MemoryStore>();
                                                     }},
                                           StoreKind{"jsonFile",
                                                     [](const TemporaryFolder& folder) {
                                                         return std::make_unique<JsonFileStore>(
                                                             folder / "orvane/preferences.json");
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });
