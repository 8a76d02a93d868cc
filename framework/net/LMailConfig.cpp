/*
 * Keeps an atomic pointer to the mail settings in force; a replacement is not copied, so it must
 * outlive its use.
 */
#include "framework/net/LMailConfig.h"

#include <atomic>

namespace {
const LMailConfig kDefaults;
std::atomic<const LMailConfig*> gConfig{&kDefaults};
}  // namespace

const LMailConfig& LMailGetConfig() { return *gConfig.load(); }

void LMailSetConfig(const LMailConfig* config) { gConfig.store(config ? config : &kDefaults); }
