#include "engine/store.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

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

class SqliteStore final : public KeyValueStore {
  public:
    SqliteStore(fs::path path, DbPtr db, StmtPtr get, StmtPtr set)
        : path_(std::move(path)), db_(std::move(db)), get_(std::move(get)), set_(std::move(set)) {}

    int32_t GetInt(std::string_view key) override {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
        StatementUse use(get_.get());
        int rc = BindKey(get_.get(), key);
        if (rc == SQLITE_OK) rc = sqlite3_step(get_.get());
        if (rc == SQLITE_DONE) return 0;
        if (rc != SQLITE_ROW) {
            ReportOnce(key, "could not read '" + std::string(key) + "' (" +
                                ErrorText(db_.get(), rc) + "); reading 0");
            return 0;
        }
        const int type = sqlite3_column_type(get_.get(), 0);
        if (type != SQLITE_INTEGER) {
            ReportOnce(key, "value of '" + std::string(key) + "' is " + TypeName(type) +
                                ", not an integer; reading 0");
            return 0;
        }
        const int64_t value = sqlite3_column_int64(get_.get(), 0);
        if (value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max()) {
            ReportOnce(key, "value of '" + std::string(key) + "' (" + std::to_string(value) +
                                ") is out of 32-bit range; reading 0");
            return 0;
        }
        return static_cast<int32_t>(value);
    }

    void SetInt(std::string_view key, int32_t value) override {
        StatementUse use(set_.get());
        int rc = BindKey(set_.get(), key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_.get(), 2, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(set_.get());
        if (rc == SQLITE_DONE) {
            if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
            return;
        }
        // The value must not vanish from this run just because the disk let us down.
        Log("progress store " + path_.string() + ": could not save '" + std::string(key) + "' (" +
            ErrorText(db_.get(), rc) + "); keeping it in memory for this run only");
        if (auto it = unsaved_.find(key); it != unsaved_.end())
            it->second = value;
        else
            unsaved_.emplace(std::string(key), value);
    }

    bool HasKey(std::string_view key) override {
        if (unsaved_.find(key) != unsaved_.end()) return true;
        StatementUse use(get_.get());
        int rc = BindKey(get_.get(), key);
        if (rc == SQLITE_OK) rc = sqlite3_step(get_.get());
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE)
            ReportOnce(key, "could not read '" + std::string(key) + "' (" +
                                ErrorText(db_.get(), rc) + ")");
        return false;
    }

  private:
    // Callers may read the same bad key every frame; one line per key is enough.
    void ReportOnce(std::string_view key, const std::string& what) {
        if (reported_.find(key) != reported_.end()) return;
        reported_.emplace(key);
        Log("progress store " + path_.string() + ": " + what);
    }

    fs::path path_;
    DbPtr db_;  // declared first so the statements are finalized before it closes
    StmtPtr get_;
    StmtPtr set_;
    std::map<std::string, int32_t, std::less<>> unsaved_;
    std::set<std::string, std::less<>> reported_;
};

enum class Failure { kNone, kDamaged, kUnavailable };

struct Attempt {
    std::unique_ptr<SqliteStore> store;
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

    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "SELECT value FROM kv WHERE key = ?1", -1, &raw, nullptr);
    StmtPtr get(raw);
    if (rc != SQLITE_OK) return FromError(db.get(), rc, file_existed, "preparing a read");
    rc = sqlite3_prepare_v2(db.get(),
                            "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &raw, nullptr);
    StmtPtr set(raw);
    if (rc != SQLITE_OK) return FromError(db.get(), rc, file_existed, "preparing a write");

    Attempt attempt;
    attempt.store =
        std::make_unique<SqliteStore>(path, std::move(db), std::move(get), std::move(set));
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
    if (!attempt.store && db)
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

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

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

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& path) {
    if (path.empty()) return InMemory(path, "no path given");
    if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return InMemory(
                path, "cannot create folder " + path.parent_path().string() + ": " + ec.message());
    }

    Attempt first = TryOpen(path);
    if (first.store) return std::move(first.store);
    if (first.failure == Failure::kUnavailable) return InMemory(path, first.reason);

    std::string why;
    const std::optional<fs::path> moved = MoveAside(path, why);
    if (!moved) return InMemory(path, "it is damaged (" + first.reason + ") and " + why);
    Log("progress store " + path.string() + " is damaged (" + first.reason + "); moved aside to " +
        moved->string() + "; starting from an empty store");

    Attempt fresh = TryOpen(path);
    if (fresh.store) return std::move(fresh.store);
    return InMemory(path, "cannot create a fresh store: " + fresh.reason);
}

}  // namespace engine
