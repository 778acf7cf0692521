#pragma once
// Strict JSON reading every content loader shares: it reports missing, mistyped and unknown fields
// instead of guessing. Only the loaders include it.
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/content_common.h"

namespace content {

// Checks the raw bytes are UTF-8, then parses them. Duplicate keys are reported too, since the
// parser would otherwise keep the last one silently. Returns nullopt after adding a problem.
std::optional<nlohmann::json> ParseContentJson(std::string_view bytes, ProblemList& problems);

// The body of every ParseGameN: parses `json`, then `read(root, problems)` returns the content
// (std::optional of T), which is kept only when nothing at all was reported.
template <class T, class Read>
Loaded<T> ParseWith(std::string_view json, std::string file, Read read) {
    Loaded<T> result;
    ProblemList problems(std::move(file));
    try {
        if (auto root = ParseContentJson(json, problems)) {
            auto content = read(*root, problems);
            if (content && problems.size() == 0) result.content = std::move(content);
        }
    } catch (const std::exception& e) {
        // Nothing above should throw, but a content file must never take the game down.
        problems.SetLevel(-1);
        problems.Add(std::string("cannot be loaded: ") + e.what());
        result.content.reset();
    }
    result.problems = problems.Take();
    return result;
}

// "string", "number", "array", ... for messages.
std::string JsonTypeName(const nlohmann::json& value);

enum class Presence { kRequired, kOptional };

// Reads one JSON object field by field. Every problem names `where` ("tile 3", "word 1", or ""
// for the object itself). Call ReportUnknownFields() after the last read so typos surface.
class StrictObject {
  public:
    StrictObject(const nlohmann::json& value, std::string where, ProblemList& problems);

    // False when the value is not an object (already reported); reads then return nullopt.
    bool valid() const { return object_ != nullptr; }

    std::optional<std::string> String(std::string_view key, Presence presence);
    // A string converted to UTF-16.
    std::optional<std::u16string> Text(std::string_view key, Presence presence);
    // An array of strings converted to UTF-16. Entries that are not strings are reported as
    // key[i]; then nullopt.
    std::optional<std::vector<std::u16string>> TextArray(std::string_view key, Presence presence);
    std::optional<double> Number(std::string_view key, Presence presence);
    std::optional<std::int64_t> Integer(std::string_view key, Presence presence);
    const nlohmann::json* Array(std::string_view key, Presence presence);
    const nlohmann::json* Object(std::string_view key, Presence presence);

    void ReportUnknownFields();

    // "tile 3: " or "" to put before a reason.
    std::string Prefix() const;

  private:
    const nlohmann::json* Field(std::string_view key, Presence presence);
    void WrongType(std::string_view key, std::string_view expected, const nlohmann::json& got);

    const nlohmann::json* object_ = nullptr;
    std::string where_;
    ProblemList& problems_;
    std::vector<std::string> read_;
};

// The level loop every loader shares: each entry of `levels` is named in messages by its id as
// early as possible (even when the rest of it is broken), read with `read(entry, problems)` (a
// std::optional of the level), reported when its id is already taken, and then checked with
// `check(level, index)`, which adds its own problems. Levels that could not be read are left out.
template <class Read, class Check>
auto ReadLevels(const nlohmann::json& levels, ProblemList& problems, Read read, Check check) {
    using Level = typename decltype(read(levels, problems))::value_type;
    std::vector<Level> out;
    std::map<std::string, int> firstUse;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& entry = levels[i];
        const int index = static_cast<int>(i);
        std::string id;
        if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
            id = entry["id"].template get<std::string>();
        problems.SetLevel(index, id);
        auto level = read(entry, problems);
        if (!level) continue;
        if (!level->id.empty()) {
            auto [it, fresh] = firstUse.emplace(level->id, index);
            if (!fresh)
                problems.Add("id " + Quote(level->id) + " is already used by level " +
                             std::to_string(it->second));
        }
        check(*level, index);
        out.push_back(std::move(*level));
    }
    problems.SetLevel(-1);
    return out;
}

}  // namespace content
