// The store the browser build uses: durable only once a copy started after the file holds the
// last write has finished, however the copies and writes interleave.
#include "app/persisting_store.h"

#include <gtest/gtest.h>

namespace {

// A file store whose writes reach its file when the test says so.
class SlowFileStore final : public engine::KeyValueStore {
  public:
    explicit SlowFileStore(bool* inFile) : inFile_(inFile) {}
    int32_t GetInt(std::string_view key) override { return values_.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override {
        values_.SetInt(key, value);
        *inFile_ = false;
    }
    bool HasKey(std::string_view key) override { return values_.HasKey(key); }
    void SetInts(std::span<const engine::KeyValue> writes) override {
        values_.SetInts(writes);
        *inFile_ = false;
    }
    bool Durable() override { return *inFile_; }

  private:
    engine::MemoryStore values_;
    bool* inFile_;
};

// Copies are numbered as the page numbers them; the test decides when each one finishes.
class PersistingStoreTest : public ::testing::Test {
  protected:
    long started = 0;
    long finished = 0;
    bool inFile = true;
    app::PersistingStore store{std::make_unique<SlowFileStore>(&inFile),
                               [this] { return ++started; }, [this] { return finished; }};
};

TEST_F(PersistingStoreTest, NothingWrittenIsDurable) { EXPECT_TRUE(store.Durable()); }

TEST_F(PersistingStoreTest, AWriteIsReadAtOnceButDurableOnlyWhenItsCopyFinishes) {
    store.SetInt("ARABARA", 4);
    inFile = true;
    EXPECT_EQ(store.GetInt("ARABARA"), 4);
    EXPECT_TRUE(store.HasKey("ARABARA"));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(store.Durable());
    finished = 1;
    EXPECT_TRUE(store.Durable());
}

TEST_F(PersistingStoreTest, AnEarlierCopyFinishingDoesNotCoverALaterWrite) {
    store.SetInt("ARABA1", 1);  // copy 1 starts
    const engine::KeyValue completion[] = {{"ARABA2", 2}, {"SCORA", 20}};
    store.SetInts(completion);  // copy 2 queued behind it
    inFile = true;
    finished = 1;
    EXPECT_FALSE(store.Durable());
    finished = 2;
    EXPECT_TRUE(store.Durable());
    EXPECT_EQ(store.GetInt("SCORA"), 20);
    store.SetInt("SCORA", 30);
    inFile = true;
    EXPECT_FALSE(store.Durable());
}

// A copy that starts with a write finds the file without it when the file is written later:
// only a copy started once the file has it counts.
TEST_F(PersistingStoreTest, ACopyTakenBeforeTheFileHadTheWriteDoesNotCount) {
    store.SetInt("ARABARA", 5);  // copy 1 starts; the file is still behind
    finished = 1;
    EXPECT_FALSE(store.Durable());
    inFile = true;
    EXPECT_FALSE(store.Durable());  // copy 2 starts now
    EXPECT_EQ(started, 2);
    finished = 2;
    EXPECT_TRUE(store.Durable());
}

}  // namespace
