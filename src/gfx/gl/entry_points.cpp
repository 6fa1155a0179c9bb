/*
 * Fills the pointers of gfx::gl through the caller's lookup and stops at the first name it cannot
 * find, leaving that name in `missing`.
 */
#include "gfx/gl/entry_points.h"

#include "gfx/device.h"

namespace gfx {

bool load_gl(GlLookup lookup, std::string& missing) {
    const auto load = [&]<class Function>(Function& function, const char* name) {
        function = reinterpret_cast<Function>(lookup(name));
        if (!function) missing = name;
        return function != nullptr;
    };
#define GFX_GL_LOAD(name) load(gl::name, #name)&&
    return GFX_GL_ENTRY_POINTS(GFX_GL_LOAD) true;
#undef GFX_GL_LOAD
}

}  // namespace gfx
