#pragma once
// A store whose file lives in memory until something copies it to lasting storage: the browser's
// file system, which reaches IndexedDB only when asked to. Every write asks for a copy; the store
// counts as durable once a copy started after the last write has finished.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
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
    void SetInts(std::span<const engine::KeyValue> writes) override;
    // True when the file holds every write made so far and a finished copy holds the file.
    bool Durable() override;
    void Flush() override { inner_->Flush(); }
    std::string Problem() override { return inner_->Problem(); }

  private:
    std::unique_ptr<engine::KeyValueStore> inner_;
    std::function<long()> persist_;
    std::function<long()> persisted_;
    long needed_ = 0;          // the copy that holds the last write
    bool fileBehind_ = false;  // the inner store had writes not yet in its file
};

}  // namespace app
