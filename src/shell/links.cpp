#include "shell/links.h"

#include "engine/log.h"
#include "engine/shared_state.h"

namespace shell {

Links& Links::Current() { return engine::SharedState<Links>(); }

void OpenLink(engine::Platform& platform, const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        engine::Log("refusing to open a link that is not https: " + url);
        return;
    }
    platform.OpenURL(url);
}

}  // namespace shell
