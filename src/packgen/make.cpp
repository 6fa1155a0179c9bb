#include "packgen/make.h"

namespace packgen {

bool make(ByteSpan, const std::string&, Progress&, const Options&, std::string& error) {
    error = "this build has no generator";
    return false;
}

}  // namespace packgen
