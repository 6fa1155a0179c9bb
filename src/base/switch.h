#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace base {

/// A run-time switch: an environment variable, named whole so that it can be searched for, and listed in
/// docs/switches/. Declared at the top of the file that asks it, or in its folder's `switches.h` when several files
/// do; when it is read is part of that declaration:
///
///     const base::Switch kNavOld{"VO_NAV_OLD"};                               // at the first question, then kept:
///                                                                             // cheap enough for inner loops
///     inline const base::Switch kOldTurnLimit{"VO_ARENA_OLD_TURNS", base::Switch::each_time};  // afresh every time
///
/// A switch read at each round start, build or call is an `each_time` one asked only there. Any thread may ask.
class Switch {
public:
    enum Reading {
        once,       ///< At the first question; later changes of the environment are not seen.
        each_time,  ///< At every question, so that a change made while the program runs takes effect.
    };

    constexpr explicit Switch(const char* name, Reading reading = once) : name_(name), reading_(reading) {}

    /// Whether the variable is set at all, even to nothing or to 0.
    bool present() const { return value().present; }
    /// Whether it begins with a number other than 0.
    bool nonzero() const { return value().number != 0; }
    /// Whether it begins with a whole number, as `number` reads it.
    bool has_number() const { return value().numeric; }
    /// The whole number that it begins with (0 when there is none), or `absent`.
    int number(int absent = 0) const { return present() ? value().number : absent; }
    /// The real number that it begins with (0 when there is none), or `absent`.
    double real(double absent = 0) const { return present() ? value().real : absent; }
    /// Empty when absent. The reference stays valid until the program ends.
    const std::string& text() const { return value().text; }

    struct Value {
        bool present = false;
        bool numeric = false;
        int number = 0;
        double real = 0;
        std::string text;
    };

private:
    friend class SwitchOverride;

    const Value& value() const {
        if (reading_ == each_time) return look_up();
        if (seen_generation_.load(std::memory_order_acquire) != generation_.load(std::memory_order_relaxed)) look_up();
        return *value_.load(std::memory_order_acquire);
    }
    /// The environment's value now, with the overrides applied; a switch read `once` keeps it.
    const Value& look_up() const;

    /// Rises with each override, which makes every switch look again.
    static inline std::atomic<unsigned> generation_{1};

    const char* name_;
    Reading reading_;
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
