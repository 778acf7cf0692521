/*
 * Keeps the one StoreLinks instance, built on the first Current() call.
 */
#include "economy/store_links.h"

namespace economy {

StoreLinks& StoreLinks::Current() {
    static StoreLinks links;
    return links;
}

}  // namespace economy
