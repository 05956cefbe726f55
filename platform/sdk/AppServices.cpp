/*
 * Remembers in one atomic flag whether configure has run; only this file can reach it, and nothing
 * here clears it.
 */
#include "platform/sdk/AppServices.h"

#include <atomic>

namespace sdk {
namespace {
std::atomic<bool> configured{false};
}  // namespace

void AppServices::configure() { configured.store(true); }

bool AppServices::isConfigured() { return configured.load(); }

}  // namespace sdk
