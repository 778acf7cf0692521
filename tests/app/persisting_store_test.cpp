// The store the browser build uses: durable only once a copy started after the last write has
// finished, however the copies and writes interleave.
#include "app/persisting_store.h"

#include <gtest/gtest.h>

namespace {

// Copies are numbered as the page numbers them; the test decides when each one finishes.
class PersistingStoreTest : public ::testing::Test {
  protected:
    long started = 0;
    long finished = 0;
    app::PersistingStore store{std::make_unique<engine::MemoryStore>(),
                               [this] { return ++started; }, [this] { return finished; }};
};

TEST_F(PersistingStoreTest, NothingWrittenIsDurable) { EXPECT_TRUE(store.Durable()); }

TEST_F(PersistingStoreTest, AWriteIsReadAtOnceButDurableOnlyWhenItsCopyFinishes) {
    store.SetInt("ARABARA", 4);
    EXPECT_EQ(store.GetInt("ARABARA"), 4);
    EXPECT_TRUE(store.HasKey("ARABARA"));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(store.Durable());
    finished = 1;
    EXPECT_TRUE(store.Durable());
}

TEST_F(PersistingStoreTest, AnEarlierCopyFinishingDoesNotCoverALaterWrite) {
    store.SetInt("ARABA1", 1);  // copy 1 starts
    store.SetInt("ARABA2", 2);  // copy 2 queued behind it
    finished = 1;
    EXPECT_FALSE(store.Durable());
    finished = 2;
    EXPECT_TRUE(store.Durable());
    store.SetInt("SCORA", 30);
    EXPECT_FALSE(store.Durable());
}

}  // namespace
