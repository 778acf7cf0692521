/*
 * Turns the command-line words into an Options value in one pass from left to right, giving up at
 * the first bad word with a message for the caller to print. Options that take a value fetch it
 * through one shared helper, which also steps past it. A repeated option overwrites its earlier
 * value. The rule that ties two options together is checked after the pass, so their order does
 * not matter.
 */
#include "app/options.h"

#include <charconv>

#include "content_dir.h"

namespace app {

const char* const kUsage =
    "usage: bexani [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR]\n"
    "              [--content-dir DIR] [--autoplay N [--hints]] [--ads KEY=VALUE,...] [--size WxH]";

namespace {
// The whole text must be the number: "12x" stops short of the end and fails, as do empty text and
// a value too big for long. `out` changes only on success, so a default in it survives a failure.
bool ParseCount(const std::string& text, long min, long max, long& out) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}
}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    Options options;
    options.contentDir = BEXANI_CONTENT_DIR;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            // A next word starting with -- counts as a missing value, so "--frames --headless" is
            // reported against --frames. A single dash passes, leaving "-5" to the range check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                *error = "option " + arg + " needs a value";
                return false;
            }
            if (args[i + 1].empty()) {
                // An empty folder name would quietly mean the working folder.
                *error = "bad value for " + arg + ": '' (it must not be empty)";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--hints") {
            options.hints = true;
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            // The minimum of 1 keeps out -1, which means no limit and comes only from leaving the
            // option off.
            if (!ParseCount(v, 1, 1'000'000'000, options.frames)) {
                *error =
                    "bad value for --frames: '" + v + "' (a whole number of frames, at least 1)";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(v)) return std::nullopt;
            // The comparison is case-sensitive: "shot.PNG" is refused.
            if (std::filesystem::path(v).extension() != ".png") {
                *error = "bad value for --screenshot: '" + v + "' (a .png file)";
                return std::nullopt;
            }
            options.screenshot = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) return std::nullopt;
            options.dataDir = v;
        } else if (arg == "--content-dir") {
            if (!value(v)) return std::nullopt;
            options.contentDir = v;
        } else if (arg == "--autoplay") {
            if (!value(v)) return std::nullopt;
            long n = 0;
            // The upper bound keeps the later cast to int lossless.
            if (!ParseCount(v, 1, 100000, n)) {
                *error = "bad value for --autoplay: '" + v + "' (a number of levels, at least 1)";
                return std::nullopt;
            }
            options.autoplay = static_cast<int>(n);
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            long w = 0, h = 0;
            // For "1080x1920" the parts are "1080" and "1920"; a second x lands in the height and
            // fails there.
            if (x == std::string::npos || !ParseCount(v.substr(0, x), 90, 8192, w) ||
                !ParseCount(v.substr(x + 1), 160, 8192, h)) {
                *error =
                    "bad value for --size: '" + v + "' (WIDTHxHEIGHT in pixels, e.g. 1080x1920)";
                return std::nullopt;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--ads") {
            if (!value(v)) return std::nullopt;
            // Kept as text here; Game::Open parses it.
            options.adSettings = v;
        } else {
            *error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    // Zero can only mean --autoplay was not given, since its parsing refuses 0.
    if (options.hints && options.autoplay == 0) {
        *error = "--hints goes with --autoplay N";
        return std::nullopt;
    }
    return options;
}

}  // namespace app
