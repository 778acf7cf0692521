#pragma once
// The store pages the hint screens link to. Only https addresses are ever opened (shell::OpenLink).
#include <string>

namespace economy {

struct StoreLinks {
    std::string qadrol = "https://play.google.com/store/apps/details?id=com.bexani.qadrol";
    std::string fenwit3adia = "https://play.google.com/store/apps/details?id=com.bexani.fenwit";
    std::string fenwitPhotos =
        "https://play.google.com/store/apps/details?id=com.bexani.fenwit.photos";
    // Bexani's own page is shell::Links::storePage, shared with the start screen's rate button.

    static StoreLinks& Current();
};

}  // namespace economy
