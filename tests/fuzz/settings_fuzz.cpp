// A settings file. What it gives must be in range, so that the files it writes settle on one that reads back to itself.
// (They may take two saves to settle: reals keep six digits, and a parameter's name ends at a zero byte, so two names
// can become one.)
#include "app/settings.h"
#include "base/bytes.h"
#include "fuzz/seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked([] {
        const std::string text = app::settings_text(app::Settings{});
        return std::vector<Bytes>{Bytes(text.begin(), text.end())};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    const auto save_and_load = [](std::string_view text) { return app::settings_text(app::parse_settings(text)); };
    const std::string written = save_and_load(save_and_load(base::as_text(ByteSpan(data, size))));
    if (save_and_load(written) != written) __builtin_trap();
    return 0;
}
