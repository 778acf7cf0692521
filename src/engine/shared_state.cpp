/*
 * Collects one reset callback per shared struct and runs them on request.
 */
#include "engine/shared_state.h"

#include <vector>

namespace engine {

namespace {
// A function-local static, so the list exists whenever the first registration comes.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void detail::RegisterSharedState(void (*reset)()) { Resets().push_back(reset); }

void ResetSharedState() {
    for (auto reset : Resets()) reset();
}

}  // namespace engine
