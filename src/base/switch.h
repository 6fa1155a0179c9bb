#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace base {

/// A run-time switch: an environment variable, named whole so that it can be searched for.
///
///     static const base::Switch old_walls{"VO_WALLS_OLD"};    // looked up once; cheap enough for inner loops
///     inline const base::Switch kOldWalls{"VO_WALLS_OLD"};    // the same, shared through a header
///     base::Switch{"VO_LANG"}.text()                          // a temporary looks it up each time
///
/// Any thread may ask.
class Switch {
public:
    constexpr explicit Switch(const char* name) : name_(name) {}

    /// Whether the variable is set at all, even to nothing or to 0.
    bool present() const { return value().present; }
    /// Whether it begins with a number other than 0.
    bool nonzero() const { return value().number != 0; }
    /// The whole number that it begins with (0 when there is none), or `absent`.
    int number(int absent = 0) const { return present() ? value().number : absent; }
    /// The real number that it begins with (0 when there is none), or `absent`.
    double real(double absent = 0) const { return present() ? value().real : absent; }
    /// Empty when absent. The reference stays valid until the program ends.
    const std::string& text() const { return value().text; }

    struct Value {
        bool present = false;
        int number = 0;
        double real = 0;
        std::string text;
    };

private:
    friend class SwitchOverride;

    const Value& value() const {
        if (seen_generation_.load(std::memory_order_acquire) != generation_.load(std::memory_order_relaxed)) look_up();
        return *value_.load(std::memory_order_acquire);
    }
    void look_up() const;

    /// Rises with each override, which makes every switch look again.
    static inline std::atomic<unsigned> generation_{1};

    const char* name_;
    mutable std::atomic<unsigned> seen_generation_{0};
    mutable std::atomic<const Value*> value_{nullptr};
};

/// Gives a switch a value, or none, for as long as it lives. It reaches switches that were already read. For tests.
class SwitchOverride {
public:
    explicit SwitchOverride(std::string name, std::optional<std::string> text = "1");
    ~SwitchOverride();
    SwitchOverride(const SwitchOverride&) = delete;
    SwitchOverride& operator=(const SwitchOverride&) = delete;

private:
    friend class Switch;

    std::string name_;
    std::optional<std::string> text_;
};

}  // namespace base
