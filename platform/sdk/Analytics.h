#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

// The analytics client: logs events by plain name, without parameters.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const std::string& name) = 0;

    // The client the program logs through; a LocalAnalytics unless replaced.
    static std::shared_ptr<Analytics> shared();
    // Replaces the shared client (nullptr goes back to a new LocalAnalytics).
    static void setShared(std::shared_ptr<Analytics> analytics);
};

// The local client: keeps the logged event names in memory, in order, and
// sends nothing anywhere.
class LocalAnalytics : public Analytics {
public:
    void logEvent(const std::string& name) override;
    std::vector<std::string> events() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

}  // namespace sdk
