/*
 * Turns a content file into checked JSON values and collects what is wrong in words an author can
 * act on. The path runs from reading the bytes, through the UTF-8 check and the parser, to
 * StrictObject, which reads typed fields from one object. Failures go into a ProblemList, and the
 * caller gets an empty optional or a null pointer, so checking can go on and gather several
 * problems in one run. StrictObject remembers the keys asked for, so unknown fields can be
 * reported only after the reads are done.
 */
#include "content/content_common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "content/json_reader.h"
#include "text/utf.h"

namespace content {

// A negative level means the problem concerns the whole file. With file "a.json", level 3, id "x"
// and reason "bad", the result is "a.json: level 3 (x): bad".
std::string Describe(const Problem& problem) {
    std::string out = problem.file + ": ";
    if (problem.level >= 0) {
        out += "level " + std::to_string(problem.level);
        if (!problem.levelId.empty()) out += " (" + problem.levelId + ")";
        out += ": ";
    }
    return out + problem.reason;
}

// Applies to problems added from now on; those already in the list keep the level they were
// stamped with.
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
    // This overload reports errors without throwing. When the status cannot be determined, its
    // type is none, for which exists() is false, so that case also ends as a missing file.
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        problems.Add("file is missing");
        return std::nullopt;
    }
    if (std::filesystem::is_directory(status)) {
        problems.Add("is a folder, not a file");
        return std::nullopt;
    }
    // A pipe or a device could block the open or never end; only plain files are read. Opened
    // without blocking and checked again on the open file, in case it was swapped meanwhile.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problems.Add(std::filesystem::is_regular_file(status) ? "file cannot be opened"
                                                              : "is not a regular file");
        return std::nullopt;
    }
    // Closes the descriptor on every return below. It is set up after the check on fd, so it never
    // holds a negative one.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problems.Add("is not a regular file");
        return std::nullopt;
    }
    const std::string tooLarge =
        "file is larger than " + std::to_string(kMaxContentBytes >> 20) + " MB";
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxContentBytes) {
        problems.Add(tooLarge);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the read before any data came; nothing is lost by trying again.
            if (errno == EINTR) continue;
            problems.Add("file cannot be read");
            return std::nullopt;
        }
        // The file may have grown since it was measured.
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxContentBytes) {
            problems.Add(tooLarge);
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Empty means the bytes are valid. Otherwise the result is the offset where the bad sequence
// starts, not that of the wrong byte within it: for the bytes 61 62 FF it is 2, and for 61 C3 41
// it is 1, the place of C3.
std::optional<std::size_t> FirstBadUtf8Byte(std::string_view bytes) {
    if (text::Utf8ToUtf16(bytes)) return std::nullopt;
    // The decoder only says yes or no; walk the sequences and ask it about each one to find where.
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The high bits of the lead byte give the length: C3 masked with E0 is C0, so two bytes. A
        // stray continuation byte such as 80 matches no case and leaves the length at 0.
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
        // The tests run in this order so that substr sees only a known length that fits. Stopping
        // on 0 also keeps the loop from standing still.
        if (length == 0 || i + length > bytes.size() || !text::Utf8ToUtf16(bytes.substr(i, length)))
            return i;
        i += length;
    }
    return 0;  // every sequence decodes alone yet the whole does not: blame the start
}

namespace {

// Strips nlohmann's "[json.exception.parse_error.101] " tag, which means nothing to an author.
std::string ParserMessage(const std::string& what) {
    // Cuts after the first "] "; a message without it passes through whole.
    const auto close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

// Notes keys that appear twice in one object.
struct DuplicateKeys final : nlohmann::json_sax<nlohmann::json> {
    // Indexed by nesting depth, so equal names in an outer and an inner object do not clash: in
    // {"a":1,"b":{"a":2}} the second "a" goes into the set at index 1.
    std::vector<std::set<std::string>> open;  // one per open object, reused
    std::size_t depth = 0;
    std::vector<std::string> duplicates;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (open.size() <= depth) open.emplace_back();
        // Clearing on entry drops the keys of an earlier sibling object at the same depth, which
        // may use the same names.
        open[depth++].clear();
        return true;
    }
    bool key(string_t& name) override {
        // Each repeat is noted, so a key used three times in one object is listed twice.
        if (depth > 0 && !open[depth - 1].insert(name).second) duplicates.push_back(name);
        return true;
    }
    bool end_object() override {
        if (depth > 0) --depth;
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The DOM parser meets the same error and reports it in its usual words.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Returning false ends this pass without an exception.
        return false;
    }
};

}  // namespace

// The encoding is checked first, so bad bytes are reported with their offset and not as a parser
// error. A document with duplicate keys is refused whole, after all of them are listed.
std::optional<nlohmann::json> ParseContentJson(std::string_view bytes, ProblemList& problems) {
    if (auto bad = FirstBadUtf8Byte(bytes)) {
        problems.Add("not valid UTF-8: bad byte at offset " + std::to_string(*bad));
        return std::nullopt;
    }
    // Duplicate keys are found in a light first pass: the DOM parser would keep the last one
    // silently, and its callback form costs twice the time of both passes together.
    DuplicateKeys keys;
    nlohmann::json root;
    try {
        // The result is not needed: if this pass stops at a syntax error, the parse on the next
        // line throws for it.
        nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &keys);
        root = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        problems.Add("not valid JSON: " + ParserMessage(e.what()));
        return std::nullopt;
    }
    const auto& duplicates = keys.duplicates;
    if (!duplicates.empty()) {
        for (const auto& key : duplicates)
            problems.Add("field " + Quote(key) + " appears twice in one object");
        return std::nullopt;
    }
    return root;
}

// Both integer kinds share one name, since the difference between signed and unsigned storage
// means nothing to an author.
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

// Counts every unit except low surrogates: a letter followed by one emoji stored as a pair is
// three units and gives 2. An unpaired high surrogate counts as one.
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

// Keeps a pointer to the value, which must therefore outlive this reader. If the value is not an
// object, the pointer is not set to it and one problem is added here; the field reads then return
// nothing without adding more.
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
    // Noted before the lookup and before any type check, so a field of the wrong type is not
    // reported a second time as unknown.
    read_.emplace_back(key);
    const auto found = object_->find(key);
    if (found == object_->end()) {
        // An absent optional field is no problem. A field present with the value null is found,
        // though, and goes on to the caller's type check.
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

// Empty both when the field is absent or of the wrong type and when its text cannot be converted.
std::optional<std::u16string> StrictObject::Text(std::string_view key, Presence presence) {
    auto utf8 = String(key, presence);
    if (!utf8) return std::nullopt;
    auto utf16 = text::Utf8ToUtf16(*utf8);
    if (!utf16) problems_.Add(Prefix() + "field " + Quote(key) + " is not valid UTF-8");
    return utf16;
}

// Goes through the whole array so that every bad entry is reported with its index, such as
// names[2], and then refuses the array as a whole. An empty array is valid and gives an empty
// vector, unlike an absent field, which gives no value.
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

// Integers are accepted as well; beyond 2^53 a double can no longer hold each of them exactly.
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
    // True for signed and unsigned storage but not for floats, so 3 passes while 3.0 is refused.
    if (!value->is_number_integer()) {
        WrongType(key, "an integer", *value);
        return std::nullopt;
    }
    // Values above the signed range are clamped, as the conversion would turn them negative:
    // 9223372036854775808 gives 9223372036854775807, not the lowest int64.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return value->get<std::int64_t>();
}

// The pointer leads into the parsed document and is valid only as long as that document is kept
// unchanged.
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

// Call this after the last read, optional fields included: a key counts as known only once it has
// been asked for.
void StrictObject::ReportUnknownFields() {
    if (!object_) return;
    for (const auto& [key, value] : object_->items()) {
        if (std::find(read_.begin(), read_.end(), key) == read_.end())
            problems_.Add(Prefix() + "unknown field " + Quote(key));
    }
}

}  // namespace content
