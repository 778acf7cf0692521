// Opening the progress store from a file of arbitrary bytes: it is read, or moved aside and
// replaced, and the store that comes back always works.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bexani-store-fuzz-" + std::to_string(getpid()));
    static engine::RecordingLog quiet;
    quiet.Clear();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto path = dir / "progress.db";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto store = engine::OpenSqliteStore(path);
        (void)store->GetInt("ARABARA");
        store->SetInt("SCORA", 7);
        store->Flush();
        if (store->GetInt("SCORA") != 7) std::abort();
    }
    std::filesystem::remove_all(dir);
    return 0;
}
