#pragma once

#include <cstdlib>
#include <string>

namespace test {

/// Sets an environment variable as a player's shell would, behind the program's back, and takes it away again when
/// it goes. Unlike `base::SwitchOverride` it tells no switch that anything changed.
class InEnvironment {
public:
    explicit InEnvironment(std::string name, const std::string& text) : name_(std::move(name)) { put(text.c_str()); }
    ~InEnvironment() { put(nullptr); }
    InEnvironment(const InEnvironment&) = delete;
    InEnvironment& operator=(const InEnvironment&) = delete;

private:
    void put(const char* text) const {
#ifdef _WIN32
        const std::wstring name(name_.begin(), name_.end());
        const std::string narrow = text ? text : "";
        _wputenv_s(name.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());  // empty takes it away
#else
        if (text)
            setenv(name_.c_str(), text, 1);
        else
            unsetenv(name_.c_str());
#endif
    }

    std::string name_;
};

}  // namespace test
