#pragma once
// A store whose file lives in memory until something copies it to lasting storage: the browser's
// file system, which reaches IndexedDB only when asked to. Every write asks for a copy; the store
// counts as durable once a copy started after the last write has finished.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/store.h"

namespace app {

class PersistingStore final : public engine::KeyValueStore {
  public:
    // `persist` starts (or queues) a copy and returns its number; numbers only grow.
    // `persisted` returns the number of the last copy that has finished.
    PersistingStore(std::unique_ptr<engine::KeyValueStore> inner, std::function<long()> persist,
                    std::function<long()> persisted);

    int32_t GetInt(std::string_view key) override { return inner_->GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override;
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    // True when every write made so far is in a finished copy.
    bool Durable();

  private:
    std::unique_ptr<engine::KeyValueStore> inner_;
    std::function<long()> persist_;
    std::function<long()> persisted_;
    long needed_ = 0;  // the copy that holds the last write
};

}  // namespace app
