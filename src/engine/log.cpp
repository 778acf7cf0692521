/*
 * Sends each log line to the one current sink, or to stderr when that is empty. RecordingLog swaps
 * itself in as the sink and puts the earlier one back when it ends.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink& CurrentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void Log(std::string_view line) {
    if (auto& sink = CurrentSink()) {
        sink(line);
        return;
    }
    // The precision bounds the print, since a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink SetLogSink(LogSink sink) {
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

// The sink captures this; nested recorders must therefore end in reverse order, each restoring the
// sink it found.
RecordingLog::RecordingLog() {
    previous_ = SetLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

RecordingLog::~RecordingLog() { SetLogSink(std::move(previous_)); }

bool RecordingLog::Contains(std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
