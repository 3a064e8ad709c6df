/*
 * Keeps an unowned pointer to the installed host; installing null brings back the shared
 * do-nothing one.
 */
#include "home/features/home_feature_host.h"

namespace home {

namespace {
IHomeFeatureHost* gHost = nullptr;
}

IHomeFeatureHost& IHomeFeatureHost::Current() {
    static IHomeFeatureHost none;
    return gHost != nullptr ? *gHost : none;
}

void IHomeFeatureHost::Install(IHomeFeatureHost* host) { gHost = host; }

}  // namespace home
