// The three content parsers on arbitrary bytes: a problem list, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/game1_content.h"
#include "content/game2_content.h"
#include "content/game3_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the parser, so one corpus covers all three.
    const std::string_view json(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            (void)content::ParseGame1(json, "fuzz.json");
            break;
        case 1:
            (void)content::ParseGame2(json, "fuzz.json");
            break;
        default:
            (void)content::ParseGame3(json, "fuzz.json");
            break;
    }
    return 0;
}
