/*
 * Tests a key-value store of 32-bit integers in its in-memory and SQLite forms, and a lock on the
 * data folder. Most tests follow one path: prepare or spoil a database in a fresh folder, open a
 * store on it, write and read through the store, then look at the disk through a separate plain
 * SQLite connection. Writes can be read back before they reach the disk, so a test calls Flush or
 * destroys the store before it checks the file. The fixture holds the folder and a recorded log,
 * which is cleared between phases so that each check sees only its own lines. Full disks and slow
 * commits are staged with a process file size limit and a hook that blocks the writer.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A path that cannot be opened yields an empty string rather than an error, so a comparison of
// contents also fails when the file is missing, unless empty content was expected.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation keeps the tail of a longer old file from surviving. The stream closes on return, so
// the bytes are in place before a store opens the path.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The fixed seed gives the same bytes in each run, so a failing case can be repeated. Callers pass
// different seeds where the contents must differ.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A plain connection, independent of the store, to look at (or spoil) the file directly.
class RawDb {
  public:
    // By default the connection may create the file, which the tests that build a database need.
    // Tests that only look pass SQLITE_OPEN_READONLY so that looking cannot change the data. A
    // failed open is reported with EXPECT because ASSERT cannot return from a constructor.
    explicit RawDb(const fs::path& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, flags, nullptr), SQLITE_OK) << path;
    }
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same handle twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs every statement in the string, so a schema and its rows can be given together. SQLite
    // allocates the error text, which has to go back through sqlite3_free; that call accepts null
    // when there was no error.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

    // First column of the first row as text, or nullopt when there is no row.
    std::optional<std::string> Text(const std::string& sql, std::string_view key = {}) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        if (sqlite3_bind_parameter_count(stmt) > 0)
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::optional<std::string> result;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite converts an integer column to text here, so a stored 3 comes back as "3". The
            // length is asked for after the conversion, so that it counts the bytes of this text.
            const auto* text = sqlite3_column_text(stmt, 0);
            result = std::string(reinterpret_cast<const char*>(text),
                                 static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return result;
    }

    std::optional<std::string> Value(std::string_view key) {
        return Text("SELECT value FROM kv WHERE key = ?1", key);
    }

    // Takes each key by its byte length, so the comparison with the expected keys is exact. The
    // set makes row order irrelevant.
    std::set<std::string> Keys() {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT key FROM kv", -1, &stmt, nullptr), SQLITE_OK);
        std::set<std::string> keys;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            keys.emplace(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        sqlite3_finalize(stmt);
        return keys;
    }

  private:
    sqlite3* db_ = nullptr;
};

// One folder per test, removed afterwards; the log is recorded so tests can check it.
class StoreFolder : public ::testing::Test {
  protected:
    // The process id keeps test processes running at the same time apart, and the counter does so
    // within one process. Parameterized test names contain a slash, which would turn into a
    // subfolder if it were not replaced. Clearing the folder first removes leftovers from an
    // earlier process that had the same id.
    StoreFolder() {
        static std::atomic<int> counter{0};
        std::string name = "store_test-" + std::to_string(getpid()) + "-" +
                           std::to_string(counter++) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~StoreFolder() override {
        std::error_code ec;
        // Some tests take write permission away from the folder, and its entries cannot be deleted
        // until it is given back. The error_code overloads keep the destructor from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path db_path() const { return dir_ / "progress.db"; }

    // Moved-aside main files (not their -wal/-shm companions), sorted by name.
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // A search that may only match at position 0 is a prefix test. It skips the live
            // progress.db and its own companions.
            if (name.rfind("progress.db.damaged-", 0) != 0) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal"))
                continue;
            copies.push_back(entry.path());
        }
        std::sort(copies.begin(), copies.end());
        return copies;
    }

    // Permission bits mean nothing to root, so tests that rely on them check first.
    bool FolderIsReallyReadOnly() const {
        // Finds out by trying to create a file, so it has to run after the permissions were
        // changed. If the file can be made it is removed again and the caller skips its test.
        const fs::path probe = dir_ / "probe";
        std::ofstream out(probe);
        if (!out) return true;
        out.close();
        fs::remove(probe);
        return false;
    }

    // Belongs to the fixture, so it exists before a test body opens its first store and outlives
    // the stores that are local to the body.
    RecordingLog log_;
    fs::path dir_;
};

// ---- Behaviour both stores share ------------------------------------------------------------

class AnyStore : public StoreFolder, public ::testing::WithParamInterface<const char*> {
  protected:
    std::unique_ptr<KeyValueStore> Open() {
        // Comparing through string_view compares the characters; comparing the two pointers
        // directly would not. The SQLite form starts out empty because the folder is new for each
        // test.
        if (std::string_view(GetParam()) == "memory") return std::make_unique<MemoryStore>();
        return OpenSqliteStore(db_path());
    }
};

TEST_P(AnyStore, MissingKeyReadsZeroAndLookingDoesNotCreateIt) {
    auto store = Open();
    EXPECT_EQ(store->GetInt("never.set"), 0);
    EXPECT_FALSE(store->HasKey("never.set"));
    // An unrelated write comes between the two rounds of lookups, so a missing key has to stay
    // missing after the store has been changed as well.
    store->SetInt("other", 5);
    EXPECT_EQ(store->GetInt("never.set"), 0);
    EXPECT_FALSE(store->HasKey("never.set"));
    EXPECT_TRUE(store->HasKey("other"));
}

TEST_P(AnyStore, WriteThenReadAndOverwrite) {
    auto store = Open();
    store->SetInt("level", 5);
    EXPECT_EQ(store->GetInt("level"), 5);
    store->SetInt("level", 7);
    EXPECT_EQ(store->GetInt("level"), 7);
    // Zero that was written is still a key, unlike a missing one.
    store->SetInt("level", 0);
    EXPECT_EQ(store->GetInt("level"), 0);
    EXPECT_TRUE(store->HasKey("level"));
}

TEST_P(AnyStore, ExtremeValuesRoundTrip) {
    const int32_t values[] = {kMin, kMin + 1, -1, 0, 1, 1 << 30, kMax - 1, kMax};
    auto store = Open();
    for (size_t i = 0; i < std::size(values); ++i)
        store->SetInt(std::to_string(i) + ".value", values[i]);
    // Reading starts only after every value is written, so a later write that disturbed an earlier
    // key would show.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(store->GetInt(std::to_string(i) + ".value"), values[i]) << i;
}

// Keys that would break formatted SQL, and keys that differ only slightly.
const std::vector<std::string>& OddKeys() {
    // Entries must be unique, because the tests derive each value from the index and a repeated
    // key would read back the value of its last position.
    static const std::vector<std::string> keys = {
        "'",
        "\"",
        "it's",
        "'; DROP TABLE kv; --",
        "\" OR 1=1 --",
        "?1",
        ":key",
        "%s %d",
        "back\\slash",
        "",
        " padded ",
        "Key",
        "key",
        "مستوى_٣",
        "كلمة",
        "كَلِمَة",
        "نجوم.المرحلة.١٢",
        "line\nbreak",
    };
    return keys;
}

TEST_P(AnyStore, OddKeysAreDistinct) {
    auto store = Open();
    const auto& keys = OddKeys();
    // Values start at 1 because a missing key reads 0. All keys are written before any is read, so
    // merged keys show up: "Key" gets 12 and "key" gets 13, and a store that ignored case would
    // return 13 for both.
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(i) + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store->HasKey(keys[i])) << keys[i];
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int32_t>(i) + 1) << keys[i];
    }
}

// Runs each AnyStore test twice, once per string, so a rule tested there has to hold for both
// stores.
INSTANTIATE_TEST_SUITE_P(Stores, AnyStore, ::testing::Values("memory", "sqlite"));

// ---- The file store -------------------------------------------------------------------------

using SqliteStoreTest = StoreFolder;

TEST_F(SqliteStoreTest, ValuesAndKeysSurviveReopening) {
    const auto& keys = OddKeys();
    {
        // There is no Flush in this test. Each block ends by destroying the store, and the next
        // open can only find the values if closing saved what was still waiting.
        auto store = OpenSqliteStore(db_path());
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], kMin + int32_t(i));
        store->SetInt("max", kMax);
    }
    {
        auto store = OpenSqliteStore(db_path());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(store->GetInt(keys[i]), kMin + int32_t(i)) << keys[i];
        EXPECT_EQ(store->GetInt("max"), kMax);
        store->SetInt("max", -1);
    }
    auto store = OpenSqliteStore(db_path());
    EXPECT_EQ(store->GetInt("max"), -1);

    // Stored byte for byte, not escaped or normalised.
    RawDb raw(db_path(), SQLITE_OPEN_READONLY);
    std::set<std::string> expected(keys.begin(), keys.end());
    expected.insert("max");
    EXPECT_EQ(raw.Keys(), expected);
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

TEST_F(SqliteStoreTest, WriteIsInTheFileOnceDurable) {
    auto store = OpenSqliteStore(db_path());
    // This connection stays open across the writes. Each query finalizes its statement, so the
    // next one starts a new read and sees the newest commit.
    RawDb raw(db_path(), SQLITE_OPEN_READONLY);
    // WAL mode is recorded in the database file itself, which is why a second connection can
    // report it.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");

    store->SetInt("stars", 3);
    EXPECT_EQ(store->GetInt("stars"), 3);  // at once, before the disk has it
    store->Flush();
    EXPECT_TRUE(store->Durable());
    EXPECT_EQ(raw.Value("stars"), "3");
    store->SetInt("stars", kMin);
    store->SetInt("مفتاح", 12);
    store->Flush();
    EXPECT_EQ(raw.Value("stars"), std::to_string(kMin));
    EXPECT_EQ(raw.Value("مفتاح"), "12");
    EXPECT_TRUE(store->Problem().empty());
}

TEST_F(SqliteStoreTest, LaterWritesOfOneKeyWinInTheFile) {
    auto store = OpenSqliteStore(db_path());
    // The same key appears twice in one batch, so the order inside the batch matters: a must end
    // as 3, not 1. The loop then writes 0 to 199 to b, and only the last value may remain.
    const KeyValue batch[] = {{"a", 1}, {"b", 2}, {"a", 3}};
    store->SetInts(batch);
    for (int32_t i = 0; i < 200; ++i) store->SetInt("b", i);
    store->Flush();
    RawDb raw(db_path(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(raw.Value("a"), "3");
    EXPECT_EQ(raw.Value("b"), "199");
}

TEST_F(SqliteStoreTest, CreatesMissingFolders) {
    // Two folder levels are missing and one has a space in its name, so both have to be created
    // from the path as given.
    const fs::path path = dir_ / "saves" / "slot 1" / "progress.db";
    {
        auto store = OpenSqliteStore(path);
        store->SetInt("coins", 40);
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(OpenSqliteStore(path)->GetInt("coins"), 40);
}

TEST_F(SqliteStoreTest, UsableFilesAreKeptAsTheyAre) {
    // make builds the file before the store opens it, and value is what key must read afterwards.
    // For the empty file that is 0, as for any key never set.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* key;
        int32_t value;
    };
    const Case cases[] = {
        // A crash right after the file was created leaves it empty; that is a new store.
        {"empty file", [](const fs::path& p) { WriteBytes(p, ""); }, "stars", 0},
        {"made by another tool, rollback journal",
         [](const fs::path& p) {
             // A plain connection leaves SQLite's default rollback journal in place. The unrelated
             // table must not count as damage. The connection closes when the lambda returns,
             // before the store opens the file.
             RawDb raw(p);
             raw.Exec(
                 "CREATE TABLE other(x); "
                 "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL); "
                 "INSERT INTO kv VALUES('stars', 3);");
         },
         "stars", 3},
        {"declared types in other case",
         [](const fs::path& p) {
             // SQLite matches table and column names without regard to case, so this table answers
             // the same queries as kv(key, value). A check of its shape has to be equally
             // tolerant.
             RawDb raw(p);
             raw.Exec(
                 "CREATE TABLE KV(Key text PRIMARY KEY, VALUE integer NOT NULL); "
                 "INSERT INTO KV VALUES('stars', 4);");
         },
         "stars", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(db_path());
        c.make(db_path());
        log_.Clear();
        {
            auto store = OpenSqliteStore(db_path());
            EXPECT_EQ(store->GetInt(c.key), c.value);
            // An adopted file must also accept writes. Opening it once more proves the value was
            // saved, while the empty log and the lack of copies prove that neither open took the
            // file for damaged.
            store->SetInt("new", 1);
        }
        EXPECT_EQ(OpenSqliteStore(db_path())->GetInt("new"), 1);
        EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
        EXPECT_TRUE(DamagedCopies().empty());
    }
}

// ---- Damaged files ----------------------------------------------------------------------------

struct DamageCase {
    // Also becomes the last part of the test name, where GoogleTest allows only letters, digits
    // and underscores.
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the log line
};

// The connection closes on return, so the file is complete when the test reads its bytes as the
// original.
void MakeKv(const fs::path& path, const std::string& schema) {
    RawDb raw(path);
    raw.Exec(schema);
}

// A real store file with one of its b-tree pages overwritten, header intact.
void MakeCorruptPage(const fs::path& path) {
    {
        RawDb raw(path);
        raw.Exec(
            "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO kv SELECT 'key-' || i, i FROM n;");
    }
    std::string bytes = ReadBytes(path);
    // Makes sure the range overwritten below lies inside the file. A failed ASSERT leaves only
    // this helper, not the test that called it.
    ASSERT_GT(bytes.size(), 5u * 4096);
    const std::string garbage = RandomBytes(3900, 7);
    // The range starts at 12288 + 100 = 12388 and ends at 12388 + 3900 = 16288, short of 16384, so
    // with 4096-byte pages the damage stays within the fourth page. Equal lengths keep the file
    // size unchanged. The file still opens as a database, and only a look at its pages finds the
    // fault.
    bytes.replace(3 * 4096 + 100, garbage.size(), garbage);
    WriteBytes(path, bytes);
}

// The cases fall into three groups: content that is no database, a database with a broken page,
// and sound databases whose kv is not the expected table. Most kv cases hold a stars row, so the
// test can tell that nothing was carried over into the new store.
const DamageCase kDamageCases[] = {
    {"random_bytes", [](const fs::path& p) { WriteBytes(p, RandomBytes(8192, 1)); },
     "not a database"},
    {"random_bytes_with_companions",
     [](const fs::path& p) {
         // Each companion gets its own bytes, so the test can tell that the -wal was moved along
         // with the main file and not rebuilt or mixed up.
         WriteBytes(p, RandomBytes(8192, 2));
         WriteBytes(fs::path(p.string() + "-wal"), RandomBytes(5000, 3));
         WriteBytes(fs::path(p.string() + "-shm"), RandomBytes(32768, 4));
     },
     "not a database"},
    {"text_file", [](const fs::path& p) { WriteBytes(p, "stars=3\nlevel=2\n"); }, "not a database"},
    {"corrupt_page", MakeCorruptPage, "quick_check"},
    {"kv_without_value",
     [](const fs::path& p) {
         MakeKv(p, "CREATE TABLE kv(key TEXT PRIMARY KEY); INSERT INTO kv VALUES('stars');");
     },
     "wrong shape"},
    {"kv_value_nullable",
     [](const fs::path& p) {
         // Differs from the accepted schema only in the missing NOT NULL, so the check has to look
         // beyond names and types.
         MakeKv(p,
                "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER);"
                "INSERT INTO kv VALUES('stars', 3);");
     },
     "wrong shape"},
    {"kv_value_text",
     [](const fs::path& p) {
         MakeKv(p,
                "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                "INSERT INTO kv VALUES('stars', 'three');");
     },
     "wrong shape"},
    {"kv_extra_column",
     [](const fs::path& p) {
         MakeKv(p,
                "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT);"
                "INSERT INTO kv VALUES('stars', 3, 'x');");
     },
     "wrong shape"},
    {"kv_key_not_primary",
     [](const fs::path& p) {
         // Without the primary key the table could hold several rows for one key, and a read would
         // have no single answer.
         MakeKv(p,
                "CREATE TABLE kv(key TEXT, value INTEGER NOT NULL);"
                "INSERT INTO kv VALUES('stars', 3);");
     },
     "wrong shape"},
    {"kv_is_a_view",
     [](const fs::path& p) { MakeKv(p, "CREATE VIEW kv AS SELECT 'stars' AS key, 3 AS value;"); },
     "not a table"},
};

// GoogleTest finds this function through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedStore : public StoreFolder, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideAndReplacedByAnEmptyStore) {
    GetParam().make(db_path());
    // Both originals are read before the store is opened, because opening moves the files away. An
    // empty original_wal means there was no companion, and its comparison is skipped.
    const std::string original = ReadBytes(db_path());
    const fs::path wal(db_path().string() + "-wal");
    const std::string original_wal = fs::exists(wal) ? ReadBytes(wal) : "";

    {
        auto store = OpenSqliteStore(db_path());
        const auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), original);
        if (!original_wal.empty()) {
            EXPECT_EQ(ReadBytes(copies[0].string() + "-wal"), original_wal);
        }

        // The whole event has to fit in one line: what was damaged, why, where it went and what
        // happens next.
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string& line = log_.lines()[0];
        EXPECT_NE(line.find(db_path().string() + " is damaged ("), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
        EXPECT_NE(line.find("moved aside to " + copies[0].string()), std::string::npos) << line;
        EXPECT_NE(line.find("starting from an empty store"), std::string::npos) << line;

        EXPECT_FALSE(store->HasKey("stars"));
        // MakeCorruptPage inserts key-1 to key-2000, so key-5 stands for its rows as stars does
        // for the kv cases.
        EXPECT_FALSE(store->HasKey("key-5"));
        EXPECT_EQ(store->GetInt("stars"), 0);
        store->SetInt("stars", 9);
    }
    log_.Clear();
    // The second open shows that the replacement is a healthy file: the value is there, nothing is
    // logged and no further copy is made.
    EXPECT_EQ(OpenSqliteStore(db_path())->GetInt("stars"), 9);
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
    EXPECT_EQ(DamagedCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStore, ::testing::ValuesIn(kDamageCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SqliteStoreTest, EachDamagedFileGetsItsOwnCopy) {
    const std::string first = RandomBytes(4096, 10);
    const std::string second = RandomBytes(4096, 11);
    WriteBytes(db_path(), first);
    // The temporary store is destroyed at the end of the statement, so the file is closed before
    // the next line overwrites it with new garbage.
    OpenSqliteStore(db_path());
    WriteBytes(db_path(), second);
    OpenSqliteStore(db_path());

    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 2u);
    // Compared as a set because the sorted names need not follow the order in which the copies
    // were made.
    std::set<std::string> contents = {ReadBytes(copies[0]), ReadBytes(copies[1])};
    EXPECT_EQ(contents, (std::set<std::string>{first, second}));
}

// ---- Falling back to memory -------------------------------------------------------------------

TEST_F(SqliteStoreTest, FolderThatCannotBeCreatedIsRetriedUntilItCanBe) {
    // A regular file where a folder is needed makes creation fail for every user, root included,
    // so this test needs no permission check.
    WriteBytes(dir_ / "blocker", "a file where the folder should be");
    const fs::path path = dir_ / "blocker" / "progress.db";
    auto store = OpenSqliteStore(path);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("cannot be written"), std::string::npos) << log_.lines()[0];
    EXPECT_NE(store->Problem().find("Not a directory"), std::string::npos) << store->Problem();
    store->SetInt("stars", 2);
    // Flush has to return even though nothing can be saved. Durable and Problem then tell that the
    // value exists only in memory.
    store->Flush();
    EXPECT_EQ(store->GetInt("stars"), 2);
    EXPECT_TRUE(store->HasKey("stars"));
    EXPECT_FALSE(store->Durable());

    // The obstacle goes away: what was kept in memory reaches the file.
    fs::remove(dir_ / "blocker");
    store->SetInt("coins", 5);
    // Only coins was written after the obstacle went, so stars can reach the file only if the
    // earlier write was kept and tried again.
    store->Flush();
    EXPECT_TRUE(store->Durable());
    EXPECT_TRUE(store->Problem().empty());
    EXPECT_TRUE(log_.Contains("saving works again"));
    store.reset();
    auto reopened = OpenSqliteStore(path);
    EXPECT_EQ(reopened->GetInt("stars"), 2);
    EXPECT_EQ(reopened->GetInt("coins"), 5);
}

TEST_F(SqliteStoreTest, ReadOnlyFolderFallsBackToMemory) {
    // Read and execute still allow listing and opening what is there, but no entry can be created,
    // renamed or removed.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (!FolderIsReallyReadOnly()) GTEST_SKIP() << "permissions are not enforced for this user";

    auto store = OpenSqliteStore(db_path());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log_.Contains("cannot be written"));
    EXPECT_FALSE(store->Problem().empty());
    EXPECT_FALSE(fs::exists(db_path()));
    store->SetInt("stars", 2);
    EXPECT_EQ(store->GetInt("stars"), 2);
}

TEST_F(SqliteStoreTest, DamagedFileInReadOnlyFolderIsLeftAloneAndPlayGoesOn) {
    const std::string garbage = RandomBytes(4096, 20);
    WriteBytes(db_path(), garbage);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (!FolderIsReallyReadOnly()) GTEST_SKIP() << "permissions are not enforced for this user";

    auto store = OpenSqliteStore(db_path());
    ASSERT_NE(store, nullptr);
    // One line has to cover both the damage and the fallback, since the file can be neither moved
    // aside nor replaced.
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("damaged (not a database)"), std::string::npos)
        << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("keeping progress in memory"), std::string::npos);
    EXPECT_EQ(ReadBytes(db_path()), garbage);
    store->SetInt("stars", 2);
    EXPECT_EQ(store->GetInt("stars"), 2);
}

// ---- Bad values and failing writes -------------------------------------------------------------

TEST_F(SqliteStoreTest, ValuesThatAreNotInt32ReadZeroWithOneLogLine) {
    struct Case {
        const char* key;
        const char* literal;
    };
    // SQLite keeps a value it cannot turn into an integer without loss as it is, so text, real and
    // blob values do land in the INTEGER column. The others are whole numbers outside the 32-bit
    // range. Cutting them to 32 bits would give plausible results, such as kMin for 2147483648 and
    // -1 for the 64-bit maximum, where the store must read 0.
    const Case cases[] = {
        {"as_text", "'three'"},       {"as_real", "2.5"},
        {"as_blob", "X'0102'"},       {"above_max", "2147483648"},
        {"below_min", "-2147483649"}, {"int64_max", "9223372036854775807"},
    };
    // The temporary store creates the kv table and closes at the end of the statement, before the
    // plain connection adds its rows.
    OpenSqliteStore(db_path())->SetInt("good", 6);
    {
        RawDb raw(db_path());
        for (const auto& c : cases)
            raw.Exec(std::string("INSERT INTO kv VALUES('") + c.key + "', " + c.literal + ")");
    }

    auto store = OpenSqliteStore(db_path());
    // Reported once, when the store is opened, one line per bad value.
    ASSERT_EQ(log_.lines().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(log_.Contains(std::string("'") + c.key + "'"));
    }
    log_.Clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key), 0);
        EXPECT_TRUE(log_.lines().empty());
        // A row with an unusable value still counts as a key, though it reads 0. Writing to it
        // afterwards replaces the bad value.
        EXPECT_TRUE(store->HasKey(c.key));
        store->SetInt(c.key, -3);
        EXPECT_EQ(store->GetInt(c.key), -3);
    }
    EXPECT_EQ(store->GetInt("good"), 6);
}

// Makes every write past the first byte of any file fail, as a full disk would.
class FileSizeLimit {
  public:
    FileSizeLimit() {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails with an error that the store can handle.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can
        // raise the soft one again. The limit applies to the whole process, and so to writes made
        // on any thread.
        limited.rlim_cur = 1;
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    // May be called more than once: active_ and SIG_ERR mark what is left to restore, so the
    // destructor does nothing after an explicit call. The limit goes up before the old handler
    // returns, because a write on another thread in between would otherwise meet the default
    // action.
    void Lift() {
        if (active_) setrlimit(RLIMIT_FSIZE, &old_);
        active_ = false;
        if (old_handler_ != SIG_ERR) signal(SIGXFSZ, old_handler_);
        old_handler_ = SIG_ERR;
    }
    bool active() const { return active_; }

  private:
    rlimit old_{};
    bool active_ = false;
    sighandler_t old_handler_ = SIG_ERR;
};

// A writer held inside its transaction (as by a slow fsync) until the test lets it go; it records
// what each transaction wrote.
class HeldWriter {
  public:
    StoreWriterHooks Hooks() {
        StoreWriterHooks hooks;
        // The hook captures this, so the HeldWriter must outlive the store that uses it. Keys are
        // copied into strings, so the record does not depend on the rows once the hook has
        // returned.
        hooks.beforeCommit = [this](std::span<const KeyValue> rows) {
            std::vector<std::pair<std::string, int32_t>> copy;
            for (const KeyValue& row : rows) copy.emplace_back(std::string(row.key), row.value);
            std::unique_lock lock(mutex_);
            transactions_.push_back(std::move(copy));
            changed_.notify_all();
            // Waiting gives up the mutex, so the test can still read the record and call Release.
            // Once released_ is set it stays set, and later transactions pass without stopping.
            changed_.wait(lock, [&] { return released_; });
        };
        return hooks;
    }
    // Waits until the writer is inside its first transaction.
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        // The predicate also covers a writer that arrived before this call, whose notification
        // would otherwise be missed.
        changed_.wait(lock, [&] { return !transactions_.empty(); });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Returns a copy, because the writer may append to the original once the lock is gone.
    std::vector<std::vector<std::pair<std::string, int32_t>>> transactions() {
        std::lock_guard lock(mutex_);
        return transactions_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::vector<std::vector<std::pair<std::string, int32_t>>> transactions_;
};

// The frame's writes and reads while the writer is inside a transaction: none of them waits for
// it, reads see the newest write, and the file gets every write in the order made, each batch
// whole, the ones made meanwhile in the next transaction.
TEST_F(SqliteStoreTest, WritesMadeWhileTheWriterIsBusyNeitherWaitNorReorder) {
    // Declared before the store and so destroyed after it, which the hook's pointer requires.
    HeldWriter writer;
    auto store = OpenSqliteStore(db_path(), writer.Hooks());
    const KeyValue completion[] = {{"SCORA", 10}, {"ARABA1", 1}, {"ARABARA", 1}};
    store->SetInts(completion);
    // Without this wait the later writes could still join the first transaction, and the recorded
    // split would depend on timing.
    writer.WaitUntilHeld();

    // Run as a frame would, on another thread, so that a call that waits for the held writer
    // shows as a failure instead of hanging the test.
    auto frame = std::async(std::launch::async, [&] {
        const KeyValue next[] = {{"SCORA", 20}, {"ARABA2", 2}, {"ARABARA", 2}};
        store->SetInts(next);
        store->SetInt("FORSA", 5);
        const KeyValue last[] = {{"SCORA", 30}, {"ARABARA", 3}};
        store->SetInts(last);
        return std::vector<int32_t>{store->GetInt("SCORA"),        store->GetInt("ARABARA"),
                                    store->GetInt("ARABA1"),       store->GetInt("ARABA2"),
                                    store->GetInt("FORSA"),        store->Durable() ? 1 : 0,
                                    store->HasKey("FORSA") ? 1 : 0};
    });
    const bool returned = frame.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Comes before the ASSERT on purpose. If the call did hang, leaving the test would destroy the
    // future, whose destructor waits for its thread, and that thread would wait for a writer
    // nobody released.
    writer.Release();
    ASSERT_TRUE(returned) << "a write or read waited for the writer's transaction";
    // SCORA and ARABARA show the last batch, ARABA1 comes from the batch still being held, and
    // ARABA2 and FORSA from the writes made meanwhile. The 0 is Durable, since the writer has not
    // committed, and the 1 is HasKey for a key not yet in the file.
    EXPECT_EQ(frame.get(), (std::vector<int32_t>{30, 3, 1, 2, 5, 0, 1}));

    store->Flush();
    EXPECT_TRUE(store->Durable());
    using Rows = std::vector<std::pair<std::string, int32_t>>;
    // The second transaction has 3 + 1 + 2 = 6 rows. SCORA and ARABARA appear twice because
    // repeated keys are passed on in order, not merged.
    EXPECT_EQ(writer.transactions(), (std::vector<Rows>{
                                         {{"SCORA", 10}, {"ARABA1", 1}, {"ARABARA", 1}},
                                         {{"SCORA", 20},
                                          {"ARABA2", 2},
                                          {"ARABARA", 2},
                                          {"FORSA", 5},
                                          {"SCORA", 30},
                                          {"ARABARA", 3}},
                                     }));
    store.reset();
    RawDb raw(db_path(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(raw.Value("SCORA"), "30");
    EXPECT_EQ(raw.Value("ARABARA"), "3");
    EXPECT_EQ(raw.Value("ARABA1"), "1");
    EXPECT_EQ(raw.Value("ARABA2"), "2");
    EXPECT_EQ(raw.Value("FORSA"), "5");
}

TEST_F(SqliteStoreTest, FailedWriteIsLoggedKeptAndRetried) {
    auto store = OpenSqliteStore(db_path());
    store->SetInt("saved", 1);
    // Puts saved = 1 into the file before the limit applies, so the checks below can tell an old
    // value on disk from the newer one in memory.
    store->Flush();
    {
        FileSizeLimit full_disk;
        if (!full_disk.active()) GTEST_SKIP() << "cannot limit file size here";
        store->SetInt("unsaved", 7);
        store->SetInt("saved", 2);
        store->Flush();
        EXPECT_FALSE(store->Durable());
        EXPECT_FALSE(store->Problem().empty());
        // The file only has what really reached the disk. Read while the disk is still full:
        // once it has room, the writer's next retry may store the kept writes at any moment.
        RawDb raw(db_path(), SQLITE_OPEN_READONLY);
        EXPECT_EQ(raw.Value("unsaved"), std::nullopt);
        EXPECT_EQ(raw.Value("saved"), "1");
        // The plain connection was declared after the limit and is destroyed first, so lifting
        // here lets it close without the limit.
        full_disk.Lift();
    }
    EXPECT_TRUE(log_.Contains("could not save"));
    EXPECT_EQ(store->GetInt("unsaved"), 7);
    EXPECT_TRUE(store->HasKey("unsaved"));
    EXPECT_EQ(store->GetInt("saved"), 2);
    RawDb raw(db_path(), SQLITE_OPEN_READONLY);

    // Once the disk has room again, the kept writes and new ones go through.
    store->SetInt("unsaved", 8);
    store->Flush();
    EXPECT_TRUE(store->Durable());
    // This key was not written again after the disk had room, so the 2 can only come from the
    // write that failed earlier.
    EXPECT_EQ(raw.Value("saved"), "2");
    EXPECT_EQ(raw.Value("unsaved"), "8");
    EXPECT_EQ(store->GetInt("unsaved"), 8);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A disk that is full from the start: what the store holds is still read and played from.
TEST_F(SqliteStoreTest, AHealthyStoreThatCannotBeWrittenIsStillRead) {
    {
        auto store = OpenSqliteStore(db_path());
        store->SetInt("ARABARA", 12);
        store->SetInt("SCORA", 340);
    }
    // A WAL database needs both companions. With them gone the next open has to build them anew,
    // and the limit set below keeps them from being filled.
    for (const char* companion : {"-wal", "-shm"}) fs::remove(db_path().string() + companion);
    FileSizeLimit full_disk;
    if (!full_disk.active()) GTEST_SKIP() << "cannot limit file size here";
    auto store = OpenSqliteStore(db_path());
    EXPECT_EQ(store->GetInt("ARABARA"), 12);
    EXPECT_EQ(store->GetInt("SCORA"), 340);
    store->SetInt("SCORA", 341);
    store->Flush();
    EXPECT_EQ(store->GetInt("SCORA"), 341);
    EXPECT_FALSE(store->Problem().empty());
    full_disk.Lift();
    // No new write comes before this Flush, so it has to save the waiting 341 by itself.
    store->Flush();
    EXPECT_TRUE(store->Durable()) << store->Problem();
    store.reset();
    EXPECT_EQ(OpenSqliteStore(db_path())->GetInt("SCORA"), 341);
}

TEST_F(SqliteStoreTest, OneFolderLockAtATime) {
    FolderLock::Outcome outcome{};
    std::string why;
    // The returned object is the lock: it is held as long as the object lives and given up when it
    // is destroyed.
    auto first = FolderLock::Take(dir_, outcome, why);
    ASSERT_NE(first, nullptr) << why;
    EXPECT_EQ(outcome, FolderLock::Outcome::kHeld);
    // Another open of the lock file, as a second process would make, is refused.
    auto second = FolderLock::Take(dir_, outcome, why);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::kTakenByAnother);
    EXPECT_NE(why.find("another bexani is using the data folder"), std::string::npos) << why;
    first.reset();
    // Shows that the refusal ended with the first holder. The new lock is released again at the
    // end of this statement.
    EXPECT_NE(FolderLock::Take(dir_, outcome, why), nullptr) << why;

    WriteBytes(dir_ / "file", "not a folder");
    // A path that is no folder must be reported differently from a lock that somebody holds, so a
    // caller can tell the two refusals apart.
    EXPECT_EQ(FolderLock::Take(dir_ / "file", outcome, why), nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::kUnavailable);
}

}  // namespace
}  // namespace engine
