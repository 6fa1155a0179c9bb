/*
 * Asks Windows for smooth scheduling, reads the processor's speed and opens pipes to commands.
 * Functions that some versions of Windows lack are looked up by name when needed, and a missing
 * one is passed over. prefer_smooth_scheduling acts on the process and on the thread that calls
 * it; any other thread has to call set_thread_scheduling for itself.
 */
#include <windows.h>

#include <timeapi.h>

#include <algorithm>
#include <vector>

#include "app/platform/platform.h"
#include "base/file.h"
#include "base/switch.h"

namespace platform {
namespace {

const base::Switch kOldTimer{"VO_TIMER_RES_OLD"};
const base::Switch kOldScheduling{"VO_WIN_SCHED_OLD"};

/// A function that older versions of Windows lack; null there.
template <class Function>
Function* system_function(const wchar_t* library, const char* name) {
    // Searches the system folder alone. The library is not freed here, so the function's address
    // stays good.
    const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

/// Processes and threads take the same record: which kinds of throttling to decide, and which of those to have.
struct ThrottlingChoice {
    // Windows reads the three fields by position, so their order and size are fixed.
    ULONG version = 1;
    ULONG decided = 0;
    ULONG wanted = 0;
};

constexpr ULONG kThrottleSpeed = 1;
constexpr ULONG kThrottleTimer = 4;
constexpr int kProcessThrottlingClass = 4;
constexpr int kThreadThrottlingClass = 3;

bool refuse_throttling(const char* setter, HANDLE target, int information_class, ULONG kinds) {
    // wanted stays 0: with kinds at 1 | 4 = 5, both kinds are decided and both are turned off.
    ThrottlingChoice choice{.decided = kinds};
    const auto set = system_function<BOOL WINAPI(HANDLE, int, void*, DWORD)>(L"kernel32.dll", setter);
    return set && set(target, information_class, &choice, sizeof choice);
}

}  // namespace

void prefer_smooth_scheduling() {
    if (!kOldTimer.nonzero()) timeBeginPeriod(1);
    // This switch also skips the games class below, but not the timer above.
    if (kOldScheduling.nonzero()) return;

    // A Windows that does not know the timer's throttling refuses the whole request.
    for (const ULONG kinds : {kThrottleSpeed | kThrottleTimer, kThrottleSpeed}) {
        if (refuse_throttling("SetProcessInformation", GetCurrentProcess(), kProcessThrottlingClass, kinds)) break;
    }
    set_thread_scheduling(Priority::Unchanged);

    DWORD task = 0;
    // This joins the calling thread, not the process, to the class.
    const auto join = system_function<HANDLE WINAPI(LPCWSTR, LPDWORD)>(L"avrt.dll", "AvSetMmThreadCharacteristicsW");
    if (join) join(L"Games", &task);
}

void keep_controller_library() {
    // The names that SDL tries, in its order; only the one that it loaded is there to keep.
    for (const wchar_t* name : {L"XInput1_4.dll", L"XInput1_3.dll", L"XInput9_1_0.dll"}) {
        HMODULE module = nullptr;
        // The call finds a library only if it is loaded already, so it must follow SDL's loading.
        // A pinned library stays however often it is freed.
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &module)) return;
    }
}

void set_thread_scheduling(Priority priority) {
    if (kOldScheduling.nonzero()) return;
    refuse_throttling("SetThreadInformation", GetCurrentThread(), kThreadThrottlingClass, kThrottleSpeed);
    if (priority == Priority::AboveNormal) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
}

std::optional<ProcessorSpeed> processor_speed() {
    struct Core {
        // Windows fills an array of these, one for a logical processor, so the order of the fields
        // matters.
        ULONG number, highest_mhz, current_mhz, limit_mhz, deepest_idle_state, idle_state;
    };
    const auto query =
        system_function<LONG WINAPI(int, void*, ULONG, void*, ULONG)>(L"powrprof.dll", "CallNtPowerInformation");
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    std::vector<Core> cores(system.dwNumberOfProcessors);
    // The call gives a status, where 0 is success.
    if (!query || query(ProcessorInformation, nullptr, 0, cores.data(), cores.size() * sizeof(Core)) != 0) {
        return std::nullopt;
    }
    // Both speeds come from the core with the highest current one: of cores at 3600 and 4200 MHz,
    // the second.
    const Core fastest = std::ranges::max(cores, {}, &Core::current_mhz);
    return ProcessorSpeed{fastest.current_mhz, fastest.highest_mhz};
}

// The b keeps the runtime from writing each line feed in the data as a carriage return and line
// feed.
std::FILE* open_pipe(const std::string& command) { return _wpopen(base::native_path(command).c_str(), L"wb"); }

bool close_pipe(std::FILE* pipe) { return _pclose(pipe) == 0; }

}  // namespace platform
