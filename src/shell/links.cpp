#include "shell/links.h"

#include "engine/log.h"

namespace shell {

Links& Links::Current() {
    static Links links;
    return links;
}

void OpenLink(engine::Platform& platform, const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        engine::Log("refusing to open a link that is not https: " + url);
        return;
    }
    platform.OpenURL(url);
}

}  // namespace shell
