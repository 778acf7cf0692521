#pragma once
// Key-value store of 32-bit integers by string key. A missing key reads 0.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct KeyValue {
    std::string_view key;
    int32_t value;
};

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // Missing keys read as 0.
    virtual int32_t GetInt(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    // Writes in this order as one unit: after a crash either all of them are stored or none.
    virtual void SetInts(std::span<const KeyValue> writes) = 0;
    // True once every write made so far is on disk (at once for a store without one).
    virtual bool Durable() { return true; }
    // Returns once every write made so far is on disk or has just been tried again and failed.
    virtual void Flush() {}
    // Empty while writes reach the disk; otherwise why they do not, for the player to see.
    virtual std::string Problem() { return {}; }
};

// For tests and for running without a data folder.
class MemoryStore final : public KeyValueStore {
  public:
    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    bool HasKey(std::string_view key) override;
    void SetInts(std::span<const KeyValue> writes) override;

  private:
    std::map<std::string, int32_t, std::less<>> values_;
};

// For tests: a way to hold the writer thread inside its work.
struct StoreWriterHooks {
    // Called on the writer thread inside each transaction, after its rows (in the order they are
    // written) and before its commit.
    std::function<void(std::span<const KeyValue> rows)> beforeCommit;
};

// Opens (or creates) the SQLite store at `path`, table kv(key TEXT PRIMARY KEY, value INTEGER NOT
// NULL), WAL journal. Every value is read once here; reads are then served from memory and writes
// reach the file on a writer thread, in order, each SetInts as one transaction. A file that is not
// a usable store is moved aside (renamed with a ".damaged-<timestamp>" suffix) with a log line, and
// a fresh empty store is created in its place. When the file cannot be written (a read-only or
// missing folder, a full disk), what it holds is still read, Problem() says why, and the writer
// keeps retrying until it can.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& path,
                                               StoreWriterHooks hooks = {});

// One game process per data folder: an exclusive lock on DIR/progress.lock, held while this lives
// and released by the system if the process dies.
class FolderLock {
  public:
    enum class Outcome { kHeld, kTakenByAnother, kUnavailable };
    // kUnavailable (a folder that cannot be written) is no reason to refuse to play; `why` says
    // what happened for the other two outcomes' log line or the unavailable one.
    static std::unique_ptr<FolderLock> Take(const std::filesystem::path& dir, Outcome& outcome,
                                            std::string& why);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
