#include "engine/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace engine {

int32_t MemoryStore::GetInt(std::string_view key) {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryStore::SetInt(std::string_view key, int32_t value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
}

bool MemoryStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryStore::SetInts(std::span<const KeyValue> writes) {
    for (const KeyValue& write : writes) SetInt(write.key, write.value);
}

namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Statements are reused, so every use must leave them reset and unbound.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

// A default string_view has a null data pointer, which SQLite would bind as NULL. Static is
// safe: StatementUse clears the binding before the caller's key goes away.
int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text64(stmt, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "integer";
        case SQLITE_FLOAT:
            return "real";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "blob";
        default:
            return "null";
    }
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Values live in memory, so reads never touch the disk; writes go to the file on a thread of their
// own, in the order they were made, so no frame waits for the disk.
//
// Locks, so that a frame never waits for the writer's transaction or its fsync (on a busy machine
// the writer can also be put aside for milliseconds while holding a lock):
// - valuesMutex_: the values; the writer never takes it.
// - queueMutex_: the writes not yet taken by the writer; the writer holds it only to swap them
//   out (and while it sleeps on `wake_`, which releases it), never across disk work.
// - stateMutex_: what the writer reports after a try (durability, problems, log lines); taken
//   by the writer only between disk work, and by the frame only when there is something to read.
class SqliteStore final : public KeyValueStore {
  public:
    // `db` is null when the file could not be opened for writing; the writer keeps trying.
    SqliteStore(fs::path path, DbPtr db, StmtPtr set,
                std::map<std::string, int32_t, std::less<>> values, std::string problem,
                StoreWriterHooks hooks)
        : path_(std::move(path)),
          db_(std::move(db)),
          set_(std::move(set)),
          hooks_(std::move(hooks)),
          values_(std::move(values)),
          problem_(std::move(problem)) {
        hasProblem_ = !problem_.empty();
        if (kWriterThread) writer_ = std::thread([this] { WriterLoop(); });
    }

    ~SqliteStore() override {
        {
            std::unique_lock lock(queueMutex_);
            stopping_ = true;
            if (!kWriterThread && HasWork() && !WriteQueued(lock))
                Note("progress store " + path_.string() +
                     ": closing with progress that could not be saved");
        }
        wake_.notify_all();
        if (writer_.joinable()) writer_.join();
        PassOnMessages();
    }

    int32_t GetInt(std::string_view key) override {
        PassOnMessages();
        std::lock_guard lock(valuesMutex_);
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }

    void SetInt(std::string_view key, int32_t value) override {
        const KeyValue write{key, value};
        SetInts(std::span(&write, 1));
    }

    bool HasKey(std::string_view key) override {
        PassOnMessages();
        std::lock_guard lock(valuesMutex_);
        return values_.find(key) != values_.end();
    }

    void SetInts(std::span<const KeyValue> writes) override {
        PassOnMessages();
        if (writes.empty()) return;
        Batch batch;
        batch.reserve(writes.size());
        for (const KeyValue& write : writes)
            batch.emplace_back(std::string(write.key), write.value);
        {
            // Values and queue change together, so two callers cannot leave the values in one
            // order and the file in the other.
            std::lock_guard queue(queueMutex_);
            {
                std::lock_guard values(valuesMutex_);
                for (auto& [key, value] : batch) values_.insert_or_assign(key, value);
            }
            queue_.push_back(std::move(batch));
            ++submitted_;
        }
        wake_.notify_all();
        if (!kWriterThread) WriteHere(false);
    }

    bool Durable() override {
        if (!kWriterThread) WriteHere(true);
        PassOnMessages();
        return durable_ == submitted_;
    }

    void Flush() override {
        if (!kWriterThread) {
            WriteHere(false);
            PassOnMessages();
            return;
        }
        uint64_t target = 0, triesBefore = 0;
        {
            std::lock_guard state(stateMutex_);
            if (durable_ == submitted_) return;
            triesBefore = tries_;
        }
        {
            // Writes that failed before are tried once more now, not at the next retry.
            std::lock_guard queue(queueMutex_);
            target = submitted_;
            retryNow_ = true;
        }
        wake_.notify_all();
        {
            std::unique_lock state(stateMutex_);
            settled_.wait(state, [&] { return attempted_ >= target && tries_ > triesBefore; });
        }
        PassOnMessages();
    }

    std::string Problem() override {
        PassOnMessages();
        if (!hasProblem_) return {};
        std::lock_guard state(stateMutex_);
        return problem_;
    }

  private:
    using Batch = std::vector<std::pair<std::string, int32_t>>;
    static constexpr auto kRetryEvery = std::chrono::seconds(2);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads writes in the caller's call; its file is in memory, so
    // that costs no frame a disk wait.
    static constexpr bool kWriterThread = false;
#else
    static constexpr bool kWriterThread = true;
#endif

    // With `queueMutex_` held, on the thread that writes.
    bool HasWork() const { return !queue_.empty() || !unwritten_.empty(); }

    // Without a writer thread: writes what waits, or only retries a failed write once its pause
    // is over when `retryOnly`.
    void WriteHere(bool retryOnly) {
        std::unique_lock lock(queueMutex_);
        if (!HasWork()) return;
        const auto now = std::chrono::steady_clock::now();
        if (retryOnly && (!hasProblem_ || now - lastTry_ < kRetryEvery)) return;
        lastTry_ = now;
        WriteQueued(lock);
    }

    // Takes every queued write and writes it, after any that failed before, in one transaction
    // (still all-or-none for each batch, and still in order), with `lock` (on queueMutex_)
    // released meanwhile. False when it failed; the batches then wait, ahead of anything newer.
    bool WriteQueued(std::unique_lock<std::mutex>& lock) {
        std::vector<Batch> fresh;
        fresh.swap(queue_);
        const uint64_t last = submitted_;
        lock.unlock();
        std::vector<Batch> taken = std::move(unwritten_);
        unwritten_.clear();
        taken.insert(taken.end(), std::make_move_iterator(fresh.begin()),
                     std::make_move_iterator(fresh.end()));
        std::string failure = Write(taken);
        const bool written = failure.empty();
        if (!written) unwritten_ = std::move(taken);
        {
            std::lock_guard state(stateMutex_);
            attempted_ = std::max(attempted_, last);
            ++tries_;
            if (written) {
                durable_ = last;
                if (!problem_.empty()) {
                    Note("progress store " + path_.string() +
                         ": saving works again; everything kept is now stored");
                    problem_.clear();
                    hasProblem_ = false;
                }
            } else {
                if (failure != problem_)
                    Note("progress store " + path_.string() + ": could not save (" + failure +
                         "); keeping the progress in memory and retrying");
                problem_ = std::move(failure);
                hasProblem_ = true;
            }
        }
        settled_.notify_all();
        lock.lock();
        return written;
    }

    void WriterLoop() {
        std::unique_lock lock(queueMutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || HasWork() || retryNow_; });
            if (!HasWork()) {
                retryNow_ = false;
                if (stopping_) return;
                continue;
            }
            const bool finalTry = stopping_;
            retryNow_ = false;
            if (WriteQueued(lock)) continue;
            if (finalTry) {
                std::lock_guard state(stateMutex_);
                Note("progress store " + path_.string() +
                     ": closing with progress that could not be saved");
                return;
            }
            wake_.wait_for(lock, kRetryEvery, [&] { return stopping_ || retryNow_; });
        }
    }

    // Runs on the writer thread only; it alone touches the connection.
    std::string Write(const std::vector<Batch>& batches) {
        if (!db_) {
            std::string why = Reopen();
            if (!why.empty()) return why;
        }
        sqlite3* db = db_.get();
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return ErrorText(db, rc);
        std::vector<KeyValue> rows;
        for (const Batch& batch : batches) {
            for (const auto& [key, value] : batch) {
                StatementUse use(set_.get());
                rc = BindKey(set_.get(), key);
                if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_.get(), 2, value);
                if (rc == SQLITE_OK) rc = sqlite3_step(set_.get());
                if (rc != SQLITE_DONE) {
                    std::string why = "'" + key + "': " + ErrorText(db, rc);
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                    return why;
                }
                if (hooks_.beforeCommit) rows.push_back({key, value});
            }
        }
        if (hooks_.beforeCommit) hooks_.beforeCommit(rows);
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = ErrorText(db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return why;
        }
        return {};
    }

    std::string Reopen();

    // With `stateMutex_` held (or on the only thread there is).
    void Note(std::string line) {
        messages_.push_back(std::move(line));
        hasMessages_ = true;
    }

    // Log lines from the writer thread are written out on the caller's thread.
    void PassOnMessages() {
        if (!hasMessages_) return;
        std::vector<std::string> lines;
        {
            std::lock_guard state(stateMutex_);
            lines.swap(messages_);
            hasMessages_ = false;
        }
        for (const auto& line : lines) Log(line);
    }

    const fs::path path_;
    DbPtr db_;  // declared first so the statement is finalized before it closes
    StmtPtr set_;
    const StoreWriterHooks hooks_;

    std::mutex valuesMutex_;
    std::map<std::string, int32_t, std::less<>> values_;

    std::mutex queueMutex_;
    std::condition_variable wake_;  // the writer: work, a retry or the end
    std::vector<Batch> queue_;
    std::atomic<uint64_t> submitted_ = 0;  // changed with queueMutex_ held; read without
    bool stopping_ = false;
    bool retryNow_ = false;
    // The writer's own: batches whose write failed, to go first in the next try.
    std::vector<Batch> unwritten_;
    std::chrono::steady_clock::time_point lastTry_{};

    std::mutex stateMutex_;
    std::condition_variable settled_;  // Flush: the writer has tried what it was waiting for
    uint64_t attempted_ = 0;
    uint64_t tries_ = 0;  // writes to the file tried, successful or not
    std::atomic<uint64_t> durable_ = 0;
    std::string problem_;
    std::atomic<bool> hasProblem_ = false;
    std::vector<std::string> messages_;
    std::atomic<bool> hasMessages_ = false;
    std::thread writer_;
};

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

enum class Failure { kNone, kDamaged, kUnavailable };

using Values = std::map<std::string, int32_t, std::less<>>;

struct Attempt {
    DbPtr db;
    StmtPtr set;
    Values values;
    Failure failure = Failure::kNone;
    std::string reason;
};

Attempt Fail(Failure failure, std::string reason) {
    Attempt attempt;
    attempt.failure = failure;
    attempt.reason = std::move(reason);
    return attempt;
}

// Errors that say the file's content is bad, as opposed to the disk, the folder or another
// process being in the way (those must never cost the player a healthy file).
bool MeansDamaged(int rc, bool file_existed) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        case SQLITE_CANTOPEN:
            return file_existed;
        default:
            return false;
    }
}

Attempt FromError(sqlite3* db, int rc, bool file_existed, const std::string& during) {
    std::string reason = (rc & 0xff) == SQLITE_NOTADB ? std::string("not a database")
                                                      : during + ": " + ErrorText(db, rc);
    return Fail(MeansDamaged(rc, file_existed) ? Failure::kDamaged : Failure::kUnavailable,
                std::move(reason));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Runs a statement that yields at most one interesting row and returns its first column as text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        out = ColumnText(stmt.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads only, so a damaged file is left exactly as it was found.
Attempt CheckContent(sqlite3* db, bool file_existed, bool& has_kv) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    StmtPtr check(raw);
    if (rc != SQLITE_OK) return FromError(db, rc, file_existed, "quick_check");
    std::string problems;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        std::string row = ColumnText(check.get(), 0);
        if (row == "ok" || !problems.empty()) continue;
        // Rows may start with a "*** in database main ***" banner line; the first finding is
        // enough for the log.
        if (row.rfind("***", 0) == 0 && row.find('\n') != std::string::npos)
            row.erase(0, row.find('\n') + 1);
        problems = row.substr(0, row.find('\n'));
        if (problems.empty()) problems = "failed";
    }
    if (rc != SQLITE_DONE) return FromError(db, rc, file_existed, "quick_check");
    if (!problems.empty()) return Fail(Failure::kDamaged, "quick_check: " + problems);

    std::string kind;
    rc = QueryText(db, "SELECT type FROM sqlite_schema WHERE name = 'kv' COLLATE NOCASE", kind);
    if (rc != SQLITE_OK) return FromError(db, rc, file_existed, "reading the schema");
    has_kv = !kind.empty();
    if (!has_kv) return {};
    if (kind != "table") return Fail(Failure::kDamaged, "kv is a " + kind + ", not a table");

    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &raw, nullptr);
    StmtPtr info(raw);
    if (rc != SQLITE_OK) return FromError(db, rc, file_existed, "reading the kv table");
    bool key_ok = false;
    bool value_ok = false;
    int columns = 0;
    std::string shape;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        ++columns;
        const std::string name = ColumnText(info.get(), 1);
        const std::string type = ColumnText(info.get(), 2);
        const int not_null = sqlite3_column_int(info.get(), 3);
        const int pk = sqlite3_column_int(info.get(), 5);
        if (!shape.empty()) shape += ", ";
        shape += name + " " + type + (not_null ? " not null" : "") + (pk ? " primary key" : "");
        if (EqualsNoCase(name, "key") && EqualsNoCase(type, "text") && pk == 1) key_ok = true;
        if (EqualsNoCase(name, "value") && EqualsNoCase(type, "integer") && not_null && pk == 0)
            value_ok = true;
    }
    if (rc != SQLITE_DONE) return FromError(db, rc, file_existed, "reading the kv table");
    if (columns != 2 || !key_ok || !value_ok)
        return Fail(Failure::kDamaged, "kv table has the wrong shape (" + shape + ")");
    return {};
}

// Every row, once, at open: bad values are reported here and read as 0.
std::string LoadValues(sqlite3* db, const fs::path& path, Values& values) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return "reading the values: " + ErrorText(db, rc);
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt.get(), 0);
        std::string key(text ? reinterpret_cast<const char*>(text) : "",
                        static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
        const int type = sqlite3_column_type(stmt.get(), 1);
        int32_t value = 0;
        if (type != SQLITE_INTEGER) {
            Log("progress store " + path.string() + ": value of '" + key + "' is " +
                TypeName(type) + ", not an integer; reading 0");
        } else if (const int64_t wide = sqlite3_column_int64(stmt.get(), 1);
                   wide < std::numeric_limits<int32_t>::min() ||
                   wide > std::numeric_limits<int32_t>::max()) {
            Log("progress store " + path.string() + ": value of '" + key + "' (" +
                std::to_string(wide) + ") is out of 32-bit range; reading 0");
        } else {
            value = static_cast<int32_t>(wide);
        }
        values.insert_or_assign(std::move(key), value);
    }
    if (rc != SQLITE_DONE) return "reading the values: " + ErrorText(db, rc);
    return {};
}

// A file we may not write is still read, without touching it or its folder.
std::optional<Values> ReadOnly(const fs::path& path) {
    if (!Exists(path)) return Values{};
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        // Percent-encode all but the plainest characters so the name survives as a URI.
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    uri += "?immutable=1";
    sqlite3* raw_db = nullptr;
    const int rc =
        sqlite3_open_v2(uri.c_str(), &raw_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbPtr db(raw_db);
    if (rc != SQLITE_OK) return std::nullopt;
    bool has_kv = false;
    if (CheckContent(db.get(), true, has_kv).failure != Failure::kNone) return std::nullopt;
    Values values;
    if (has_kv && !LoadValues(db.get(), path, values).empty()) return std::nullopt;
    return values;
}

// Everything after sqlite3_open_v2: checks first, then the settings and the table.
Attempt Prepare(const fs::path& path, DbPtr& db, bool file_existed) {
    sqlite3_extended_result_codes(db.get(), 1);
    // Another copy of the game may hold a write lock for a moment; wait rather than fail.
    sqlite3_busy_timeout(db.get(), 2000);

    bool has_kv = false;
    if (Attempt checked = CheckContent(db.get(), file_existed, has_kv);
        checked.failure != Failure::kNone)
        return checked;

    std::string mode;
    int rc = QueryText(db.get(), "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return FromError(db.get(), rc, file_existed, "setting WAL");
    if (!EqualsNoCase(mode, "wal"))
        Log("progress store " + path.string() + ": WAL not available, journal mode is " + mode);

    char* message = nullptr;
    rc =
        sqlite3_exec(db.get(),
                     "PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);",
                     nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string reason = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return Fail(MeansDamaged(rc, file_existed) ? Failure::kDamaged : Failure::kUnavailable,
                    (has_kv ? "setting up: " : "creating the kv table: ") + reason);
    }

    Attempt attempt;
    if (std::string why = LoadValues(db.get(), path, attempt.values); !why.empty())
        return FromError(db.get(), SQLITE_IOERR, file_existed, why);
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db.get(),
                            "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &raw, nullptr);
    attempt.set.reset(raw);
    if (rc != SQLITE_OK) return FromError(db.get(), rc, file_existed, "preparing a write");
    attempt.db = std::move(db);
    return attempt;
}

Attempt TryOpen(const fs::path& path) {
    std::error_code ec;
    const bool file_existed = fs::exists(fs::symlink_status(path, ec));

    sqlite3* raw_db = nullptr;
    const int rc = sqlite3_open_v2(path.string().c_str(), &raw_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw_db);
    if (rc != SQLITE_OK) {
        Attempt attempt = FromError(db.get(), rc, file_existed, "cannot open");
        if (attempt.failure == Failure::kDamaged)
            attempt.reason = "cannot be opened as a database: " + ErrorText(db.get(), rc);
        return attempt;
    }
    Attempt attempt = Prepare(path, db, file_existed);
    // Closing must not checkpoint a WAL into a file we are about to move aside.
    if (!attempt.db && db)
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return attempt;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// A stale WAL or journal left beside a fresh file would be replayed into it, so they go too.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
}

// Returns the new name, or nullopt with `why` filled in.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& why) {
    const std::string base = path.string() + ".damaged-" + Timestamp();
    fs::path target;
    for (int n = 1;; ++n) {
        target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = Exists(target);
        for (const char* companion : kCompanions)
            taken = taken || Exists(WithSuffix(target, companion));
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        why = "cannot rename it: " + ec.message();
        return std::nullopt;
    }
    for (const char* companion : kCompanions) {
        const fs::path from = WithSuffix(path, companion);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(target, companion), ec);
        if (!ec) continue;
        fs::remove(from, ec);
        if (ec) {
            why = "moved it to " + target.string() + " but cannot clear " + from.string() + ": " +
                  ec.message();
            return std::nullopt;
        }
    }
    return target;
}

std::unique_ptr<KeyValueStore> InMemory(const fs::path& path, const std::string& reason) {
    Log("progress store " + path.string() + " cannot be used (" + reason +
        "); keeping progress in memory for this run only");
    return std::make_unique<MemoryStore>();
}

std::string CreateFolder(const fs::path& path) {
    if (!path.has_parent_path()) return {};
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return "cannot create folder " + path.parent_path().string() + ": " + ec.message();
    return {};
}

// Cannot write now: play from what can be read, and keep trying to write.
std::unique_ptr<KeyValueStore> Unwritable(const fs::path& path, std::string reason,
                                          StoreWriterHooks hooks) {
    std::optional<Values> values = ReadOnly(path);
    if (values) {
        Log("progress store " + path.string() + " cannot be written (" + reason +
            "); playing from the " + std::to_string(values->size()) +
            " values it holds and retrying");
    } else {
        Log("progress store " + path.string() + " cannot be used (" + reason +
            "); keeping progress in memory and retrying");
        values.emplace();
    }
    return std::make_unique<SqliteStore>(path, nullptr, nullptr, std::move(*values),
                                         std::move(reason), std::move(hooks));
}

}  // namespace

std::string SqliteStore::Reopen() {
    if (std::string why = CreateFolder(path_); !why.empty()) return why;
    Attempt attempt = TryOpen(path_);
    if (!attempt.db) return attempt.reason;
    db_ = std::move(attempt.db);
    set_ = std::move(attempt.set);
    return {};
}

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& path,
                                               StoreWriterHooks hooks) {
    if (path.empty()) return InMemory(path, "no path given");
    if (std::string why = CreateFolder(path); !why.empty())
        return Unwritable(path, why, std::move(hooks));

    Attempt first = TryOpen(path);
    if (first.db)
        return std::make_unique<SqliteStore>(path, std::move(first.db), std::move(first.set),
                                             std::move(first.values), "", std::move(hooks));
    if (first.failure == Failure::kUnavailable)
        return Unwritable(path, first.reason, std::move(hooks));

    std::string why;
    const std::optional<fs::path> moved = MoveAside(path, why);
    if (!moved)
        return Unwritable(path, "it is damaged (" + first.reason + ") and " + why,
                          std::move(hooks));
    Log("progress store " + path.string() + " is damaged (" + first.reason + "); moved aside to " +
        moved->string() + "; starting from an empty store");

    Attempt fresh = TryOpen(path);
    if (fresh.db)
        return std::make_unique<SqliteStore>(path, std::move(fresh.db), std::move(fresh.set),
                                             std::move(fresh.values), "", std::move(hooks));
    return Unwritable(path, "cannot create a fresh store: " + fresh.reason, std::move(hooks));
}

std::unique_ptr<FolderLock> FolderLock::Take(const std::filesystem::path& dir, Outcome& outcome,
                                             std::string& why) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = dir / "progress.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::kUnavailable;
        why = "cannot open " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            outcome = Outcome::kTakenByAnother;
            why = "another bexani is using the data folder " + dir.string() +
                  "; close it first, or give this one its own --data-dir";
        } else {
            outcome = Outcome::kUnavailable;
            why = "cannot lock " + file.string() + ": " + std::strerror(error);
        }
        return nullptr;
    }
    outcome = Outcome::kHeld;
    why.clear();
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace engine
