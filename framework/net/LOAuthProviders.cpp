/*
 * Publishes the current provider table through an atomic pointer; a table set here is not copied,
 * so it must outlive its readers.
 */
#include "framework/net/LOAuthProviders.h"

#include <atomic>

namespace {
const LOAuthProviders kDefaults;
std::atomic<const LOAuthProviders*> gProviders{&kDefaults};
}  // namespace

const LOAuthProviders& LOAuthGetProviders() { return *gProviders.load(); }

void LOAuthSetProviders(const LOAuthProviders* providers) { gProviders.store(providers ? providers : &kDefaults); }
