#include "content/content_common.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "text/utf.h"

namespace content {

std::string Describe(const Problem& problem) {
    std::string out = problem.file + ": ";
    if (problem.level >= 0) {
        out += "level " + std::to_string(problem.level);
        if (!problem.levelId.empty()) out += " (" + problem.levelId + ")";
        out += ": ";
    }
    return out + problem.reason;
}

void ProblemList::SetLevel(int index, std::string id) {
    level_ = index;
    levelId_ = std::move(id);
}

void ProblemList::Add(std::string reason) {
    problems_.push_back(Problem{file_, level_, std::move(reason), levelId_});
}

std::optional<std::string> ReadContentFile(const std::filesystem::path& file,
                                           ProblemList& problems) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        problems.Add("file is missing");
        return std::nullopt;
    }
    if (std::filesystem::is_directory(file, error)) {
        problems.Add("is a folder, not a file");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.Add("file cannot be opened");
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        problems.Add("file cannot be read");
        return std::nullopt;
    }
    return std::move(bytes).str();
}

std::optional<std::size_t> FirstBadUtf8Byte(std::string_view bytes) {
    if (text::Utf8ToUtf16(bytes)) return std::nullopt;
    // The decoder only says yes or no; walk the sequences and ask it about each one to find where.
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
        }
        if (length == 0 || i + length > bytes.size() || !text::Utf8ToUtf16(bytes.substr(i, length)))
            return i;
        i += length;
    }
    return 0;  // every sequence decodes alone yet the whole does not: blame the start
}

namespace {

// Strips nlohmann's "[json.exception.parse_error.101] " tag, which means nothing to an author.
std::string ParserMessage(const std::string& what) {
    const auto close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

std::optional<nlohmann::json> ParseContentJson(std::string_view bytes, ProblemList& problems) {
    if (auto bad = FirstBadUtf8Byte(bytes)) {
        problems.Add("not valid UTF-8: bad byte at offset " + std::to_string(*bad));
        return std::nullopt;
    }
    // One set of seen keys per open object.
    std::vector<std::set<std::string>> seen;
    std::vector<std::string> duplicates;
    auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            seen.emplace_back();
        } else if (event == Event::object_end) {
            if (!seen.empty()) seen.pop_back();
        } else if (event == Event::key && !seen.empty() && parsed.is_string()) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (!seen.back().insert(key).second) duplicates.push_back(key);
        }
        return true;
    };
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(bytes.begin(), bytes.end(), callback);
    } catch (const nlohmann::json::exception& e) {
        problems.Add("not valid JSON: " + ParserMessage(e.what()));
        return std::nullopt;
    }
    if (!duplicates.empty()) {
        for (const auto& key : duplicates)
            problems.Add("field " + Quote(key) + " appears twice in one object");
        return std::nullopt;
    }
    return root;
}

std::string JsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "object";
        case nlohmann::json::value_t::array:
            return "array";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::boolean:
            return "boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "integer";
        case nlohmann::json::value_t::number_float:
            return "number";
        default:
            return "unsupported value";
    }
}

std::size_t CodePointCount(std::u16string_view text) {
    // Low surrogates continue a code point begun by a high one.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char16_t unit) { return unit < 0xDC00 || unit > 0xDFFF; }));
}

bool IsArabicLetterUnit(char16_t unit) {
    // The gap after ghain is unassigned and U+0640 is tatweel.
    return (unit >= 0x0621 && unit <= 0x063A) || (unit >= 0x0641 && unit <= 0x064A);
}

std::string Quote(std::u16string_view text) { return Quote(text::Utf16ToUtf8(text)); }

std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

StrictObject::StrictObject(const nlohmann::json& value, std::string where, ProblemList& problems)
    : where_(std::move(where)), problems_(problems) {
    if (value.is_object()) {
        object_ = &value;
    } else {
        problems_.Add(Prefix() + "must be a JSON object, got " + JsonTypeName(value));
    }
}

std::string StrictObject::Prefix() const { return where_.empty() ? std::string() : where_ + ": "; }

const nlohmann::json* StrictObject::Field(std::string_view key, Presence presence) {
    if (!object_) return nullptr;
    read_.emplace_back(key);
    const auto found = object_->find(key);
    if (found == object_->end()) {
        if (presence == Presence::kRequired)
            problems_.Add(Prefix() + "missing required field " + Quote(key));
        return nullptr;
    }
    return &*found;
}

void StrictObject::WrongType(std::string_view key, std::string_view expected,
                             const nlohmann::json& got) {
    problems_.Add(Prefix() + "field " + Quote(key) + " must be " + std::string(expected) +
                  ", got " + JsonTypeName(got));
}

std::optional<std::string> StrictObject::String(std::string_view key, Presence presence) {
    const auto* value = Field(key, presence);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        WrongType(key, "a string", *value);
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::u16string> StrictObject::Text(std::string_view key, Presence presence) {
    auto utf8 = String(key, presence);
    if (!utf8) return std::nullopt;
    auto utf16 = text::Utf8ToUtf16(*utf8);
    if (!utf16) problems_.Add(Prefix() + "field " + Quote(key) + " is not valid UTF-8");
    return utf16;
}

std::optional<std::vector<std::u16string>> StrictObject::TextArray(std::string_view key,
                                                                   Presence presence) {
    const auto* value = Array(key, presence);
    if (!value) return std::nullopt;
    std::vector<std::u16string> out;
    bool clean = true;
    for (std::size_t i = 0; i < value->size(); ++i) {
        const auto& entry = (*value)[i];
        const std::string where = Prefix() + std::string(key) + "[" + std::to_string(i) + "]";
        if (!entry.is_string()) {
            problems_.Add(where + " must be a string, got " + JsonTypeName(entry));
            clean = false;
            continue;
        }
        auto utf16 = text::Utf8ToUtf16(entry.get_ref<const std::string&>());
        if (!utf16) {
            problems_.Add(where + " is not valid UTF-8");
            clean = false;
            continue;
        }
        out.push_back(std::move(*utf16));
    }
    if (!clean) return std::nullopt;
    return out;
}

std::optional<double> StrictObject::Number(std::string_view key, Presence presence) {
    const auto* value = Field(key, presence);
    if (!value) return std::nullopt;
    if (!value->is_number()) {
        WrongType(key, "a number", *value);
        return std::nullopt;
    }
    return value->get<double>();
}

std::optional<std::int64_t> StrictObject::Integer(std::string_view key, Presence presence) {
    const auto* value = Field(key, presence);
    if (!value) return std::nullopt;
    if (!value->is_number_integer()) {
        WrongType(key, "an integer", *value);
        return std::nullopt;
    }
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return value->get<std::int64_t>();
}

const nlohmann::json* StrictObject::Array(std::string_view key, Presence presence) {
    const auto* value = Field(key, presence);
    if (!value) return nullptr;
    if (!value->is_array()) {
        WrongType(key, "an array", *value);
        return nullptr;
    }
    return value;
}

const nlohmann::json* StrictObject::Object(std::string_view key, Presence presence) {
    const auto* value = Field(key, presence);
    if (!value) return nullptr;
    if (!value->is_object()) {
        WrongType(key, "an object", *value);
        return nullptr;
    }
    return value;
}

void StrictObject::ReportUnknownFields() {
    if (!object_) return;
    for (const auto& [key, value] : object_->items()) {
        if (std::find(read_.begin(), read_.end(), key) == read_.end())
            problems_.Add(Prefix() + "unknown field " + Quote(key));
    }
}

}  // namespace content
