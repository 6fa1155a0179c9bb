/*
 * Finds what a switch is set to and keeps the parsed result. Overrides and values live in one
 * registry under one mutex; a `once` switch takes that lock only when its generation is out of
 * date.
 */
#include "base/switch.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "base/file.h"

namespace base {
namespace {

struct Registry {
    std::mutex mutex;
    // Not owned: each override enters itself when made and leaves when destroyed.
    std::vector<const SwitchOverride*> overrides;
    /// Every value ever seen. None is dropped, so that readers need no lock.
    std::map<std::optional<std::string>, Switch::Value> values;
};

Registry& registry() {
    static Registry& instance = *new Registry;  // outlives the static destructors, which may still ask
    return instance;
}

std::optional<std::string> from_environment(const char* name) {
#ifdef _WIN32
    if (const wchar_t* text = _wgetenv(native_path(name).c_str())) return utf8_path(text);
#else
    if (const char* text = std::getenv(name)) return text;
#endif
    return std::nullopt;
}

Switch::Value parse(const std::optional<std::string>& text) {
    if (!text) return {};
    const char* begin = text->c_str();
    char* end = nullptr;
    std::strtol(begin, &end, 10);
    // "2.5x" gives number 2 and real 2.5; "abc" gives zeros and is not numeric.
    return {true, end != begin, std::atoi(begin), std::atof(begin), *text};
}

}  // namespace

const Switch::Value& Switch::look_up() const {
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    std::optional<std::string> text = from_environment(name_);
    // The latest override of a name wins, and even one without text hides the environment.
    for (const SwitchOverride* entry : all.overrides) {
        if (entry->name_ == name_) text = entry->text_;
    }
    // Map nodes never move, so references handed out earlier survive later insertions.
    const Value& value = all.values.try_emplace(text, parse(text)).first->second;
    if (reading_ == once) {
        // The value goes before the generation: a reader that sees the new generation must also
        // find the pointer set.
        value_.store(&value, std::memory_order_release);
        seen_generation_.store(generation_.load(), std::memory_order_release);
    }
    return value;
}

SwitchOverride::SwitchOverride(std::string name, std::optional<std::string> text)
    : name_(std::move(name)), text_(std::move(text)) {
    const std::lock_guard lock(registry().mutex);
    registry().overrides.push_back(this);
    ++Switch::generation_;
}

SwitchOverride::~SwitchOverride() {
    const std::lock_guard lock(registry().mutex);
    std::erase(registry().overrides, this);
    ++Switch::generation_;
}

}  // namespace base
