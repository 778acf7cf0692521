// UTF-8 conversion and the Arabic display form on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/display_form.h"
#include "text/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const text::DisplayOptions options{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (auto utf16 = text::Utf8ToUtf16(bytes)) {
        // Well-formed text survives the round trip unchanged.
        if (text::Utf16ToUtf8(*utf16) != bytes) std::abort();
        (void)text::DisplayForm(*utf16, options);
    }
    // Any UTF-16, unpaired surrogates included, gets a display form and back to UTF-8.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                         static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    (void)text::Utf16ToUtf8(text::DisplayForm(units, options));
    return 0;
}
