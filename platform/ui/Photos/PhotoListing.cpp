/*
 * Walks a folder tree depth first on a worker queue, keeping a stack of open folders, and hands
 * photos over in sorted batches. The constructor starts the walk with state shared with the queued
 * work. Each batch, and the end notice after the walk returns, is posted to the main queue and
 * runs only if the listing has not been destroyed by then.
 */
#include "platform/ui/Photos/PhotoListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"

namespace ui {
namespace {

using Clock = std::chrono::steady_clock;

// An open folder of the walk, closed when it goes.
struct OpenFolder {
    DIR* dir = nullptr;
    std::string path;

    OpenFolder(int descriptor, std::string folderPath) : path(std::move(folderPath)) {
        // The descriptor is owned from here: fdopendir takes it over, and if that fails it is
        // closed; dir stays null for a negative descriptor or a failed fdopendir.
        if (descriptor >= 0 && !(dir = ::fdopendir(descriptor))) ::close(descriptor);
    }
    // The source gives up its DIR, so only one object closes it; this lets the vector move folders
    // when it grows.
    OpenFolder(OpenFolder&& other) noexcept : dir(std::exchange(other.dir, nullptr)), path(std::move(other.path)) {}
    OpenFolder& operator=(OpenFolder&&) = delete;
    ~OpenFolder() {
        if (dir) ::closedir(dir);
    }
};

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

// Whether the entry is a folder, looking at the entry itself (a link to a
// folder is not one).
bool isFolder(const OpenFolder& folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat info {};
    // When the entry's type is unknown, a stat that does not follow links decides; a failed stat
    // counts as not a folder.
    return ::fstatat(::dirfd(folder.dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

struct PhotoListing::State {
    std::atomic<bool> stopped{false};
    Found found;  // main thread only
    Ended ended;  // main thread only
};

ns::WorkerQueue& PhotoListing::queue() {
    static ns::WorkerQueue queue;
    return queue;
}

void PhotoListing::walk(const std::string& folder, const Limits& limits, const Found& found,
                        const std::atomic<bool>& stop) {
    std::vector<OpenFolder> open;
    open.emplace_back(::open(folder.c_str(), folderFlags), folder);
    if (!open.back().dir) return;
    Batch batch;
    std::size_t bytes = 0;
    auto batchStart = Clock::now();
    const auto batchTime = std::chrono::duration<double>(limits.batchSeconds);
    const auto handOver = [&] {
        if (!batch.empty()) {
            std::sort(batch.begin(), batch.end(), PhotoLibrary::isBefore);
            found(std::exchange(batch, {}));
        }
        batchStart = Clock::now();
    };
    while (!open.empty() && !stop.load(std::memory_order_relaxed)) {
        const OpenFolder& here = open.back();
        const dirent* entry = ::readdir(here.dir);
        if (!entry) {
            open.pop_back();
            continue;
        }
        const std::string name = entry->d_name;
        if (name.starts_with('.')) continue;  // ".", ".." and hidden ones
        if (isFolder(here, *entry)) {
            // open holds the top folder plus those below it, so maxDepth 16 allows 16 levels below
            // the top and 0 lists only the top.
            if (open.size() <= limits.maxDepth) {
                OpenFolder below(::openat(::dirfd(here.dir), entry->d_name, folderFlags | O_NOFOLLOW),
                                 here.path + "/" + name);
                if (below.dir) open.push_back(std::move(below));
            }
            continue;
        }
        struct stat info {};
        // Flags 0 follow links, so a link to a regular file counts, with its target's time.
        if (!PhotoLibrary::isPhotoName(name) || ::fstatat(::dirfd(here.dir), entry->d_name, &info, 0) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        PhotoLibrary::Photo photo{here.path + "/" + name,
                                  std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
        bytes += sizeof photo + photo.path.capacity();
        // Once the estimate passes maxBytes the walk ends; the photo that passed it is dropped,
        // and the batch gathered so far still goes out.
        if (bytes > limits.maxBytes) break;
        batch.push_back(std::move(photo));
        // The time limit is checked only as a photo is added.
        if (batch.size() >= limits.batchPhotos || Clock::now() - batchStart >= batchTime) handOver();
    }
    handOver();
}

PhotoListing::PhotoListing(std::string folder, Found found, Ended ended) : state_(std::make_shared<State>()) {
    state_->found = std::move(found);
    state_->ended = std::move(ended);
    queue().async([state = state_, folder = std::move(folder)] {
        const auto post = [&](std::function<void(State&)> step) {
            ns::MainQueue::shared().async([state, step = std::move(step)] {
                // A step posted before the listing went is dropped if stopped is set by the time
                // it runs.
                if (!state->stopped.load(std::memory_order_relaxed)) step(*state);
            });
        };
        walk(folder, Limits{}, [&](Batch batch) {
            post([batch = std::move(batch)](State& s) mutable {
                if (s.found) s.found(std::move(batch));
            });
        }, state->stopped);
        post([](State& s) {
            if (s.ended) s.ended();
        });
    });
}

PhotoListing::~PhotoListing() { state_->stopped = true; }

}  // namespace ui
