#pragma once
// Key-value store of 32-bit integers by string key. A missing key reads 0.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // Missing keys read as 0.
    virtual int32_t GetInt(std::string_view key) = 0;
    // Durable when the call returns (for the persistent store).
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
};

// For tests and for running without a data folder.
class MemoryStore final : public KeyValueStore {
  public:
    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    bool HasKey(std::string_view key) override;

  private:
    std::map<std::string, int32_t, std::less<>> values_;
};

// Opens (or creates) the SQLite store at `path`, table kv(key TEXT PRIMARY KEY, value INTEGER NOT
// NULL), WAL journal. A file that is not a usable store is moved aside (renamed with a
// ".damaged-<timestamp>" suffix) with a log line, and a fresh empty store is created in its place.
// If even that fails, logs why and returns an in-memory store so play can go on.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& path);

}  // namespace engine
