#include "app/persisting_store.h"

#include <utility>

namespace app {

PersistingStore::PersistingStore(std::unique_ptr<engine::KeyValueStore> inner,
                                 std::function<long()> persist, std::function<long()> persisted)
    : inner_(std::move(inner)), persist_(std::move(persist)), persisted_(std::move(persisted)) {}

void PersistingStore::SetInt(std::string_view key, int32_t value) {
    inner_->SetInt(key, value);
    needed_ = persist_();
}

void PersistingStore::SetInts(std::span<const engine::KeyValue> writes) {
    inner_->SetInts(writes);
    needed_ = persist_();
}

bool PersistingStore::Durable() {
    // A copy taken before the file had a write holds none of it: ask again once it has.
    if (!inner_->Durable()) {
        fileBehind_ = true;
        return false;
    }
    if (fileBehind_) {
        fileBehind_ = false;
        needed_ = persist_();
    }
    return persisted_() >= needed_;
}

}  // namespace app
