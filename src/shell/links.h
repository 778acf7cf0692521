#pragma once
// Outbound web addresses, kept in one place. Only https addresses are ever opened.
#include <string>

#include "engine/platform.h"

namespace shell {

struct Links {
    // The reviews of the game (the in-game menu); storePage is the game's page (the start menu).
    std::string rate =
        "https://play.google.com/store/apps/details?id=com.bexani.kalimat&showAllReviews=true";
    std::string more = "https://play.google.com/store/apps/dev?id=bexani.games";
    std::string storePage = "https://play.google.com/store/apps/details?id=com.bexani.kalimat";
    std::string privacy = "https://bexani.games/privacy";
    // Sibling games, linked from the hint screens.
    std::string qadrol = "https://play.google.com/store/apps/details?id=com.bexani.qadrol";
    std::string fenwit3adia = "https://play.google.com/store/apps/details?id=com.bexani.fenwit";
    std::string fenwitPhotos =
        "https://play.google.com/store/apps/details?id=com.bexani.fenwit.photos";

    static Links& Current();
};

// Opens `url` through the platform if it is an https address; logs and refuses anything else.
void OpenLink(engine::Platform& platform, const std::string& url);

}  // namespace shell
