#pragma once

namespace quillmoren {

// The splash screen's model; it holds nothing.
class SplashViewModel {};

}  // namespace quillmoren
