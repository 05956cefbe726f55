#pragma once

namespace sdk {

// The app-services core: configured once at launch, before the remote
// configuration is used. Its crash reporter and installation identifiers are
// not part of this stand-in; nothing here needs an identifier or a key.
class AppServices {
public:
    // Configures the core; later calls change nothing.
    static void configure();
    static bool isConfigured();
};

}  // namespace sdk
