// Starts the built application on a private X server (Xvfb) with an empty
// config folder, waits for its window, sees the splash screen hand over to
// the first-run onboarding, and closes it as a window manager would. A
// returning user's app is closed on each screen, and while the picker's
// lanes are busy with a folder of large photos: it ends with status 0 and
// leaves nothing half-written, as it does when a termination signal ends it
// while those lanes work.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int screenWidth = 390;
constexpr int screenHeight = 844;
// Generous bounds: the sanitizer build on a busy two-core machine is slow to
// start. Each wait polls and ends as soon as its condition holds.
constexpr int startTimeoutMs = 60000;

std::string output(QProcess& process) {
    return process.readAllStandardOutput().toStdString() + process.readAllStandardError().toStdString();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is not installed (scripts/setup installs it)";
        // -displayfd lets the server pick a free display and report it once
        // it accepts connections, so parallel tests never collide.
        server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "390x844x24", "-nolisten", "tcp"});
        ASSERT_TRUE(server_.waitForStarted(startTimeoutMs)) << "Xvfb did not start";
        QByteArray number;
        const QDeadlineTimer deadline(startTimeoutMs);
        while (!number.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb reported no display: " << output(server_);
        display_ = ":" + number.trimmed().toStdString();
        connection_ = xcb_connect(display_.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0) << "cannot connect to " << display_;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(startTimeoutMs);
        }
        if (connection_) xcb_disconnect(connection_);
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(startTimeoutMs)) server_.kill();
            server_.waitForFinished(startTimeoutMs);
        }
    }

    void startApp() {
        const char* bundle = std::getenv("QM_BUNDLE_DIR");
        ASSERT_NE(bundle, nullptr);
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(display_));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // A first run: nothing stored yet, and nothing of the user's touched.
        environment.insert("XDG_CONFIG_HOME", config_.path());
        environment.insert("HOME", home_.path());
        environment.insert("XDG_CACHE_HOME", home_.path() + "/.cache");
        environment.remove("XDG_PICTURES_DIR");
        environment.remove("WAYLAND_DISPLAY");
        app_.setProcessEnvironment(environment);
        // As from a terminal: whatever this test was started ignoring, the
        // app starts with the termination signals' default actions.
        app_.setChildProcessModifier([] {
            for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
        });
        app_.start(QString(bundle) + "/Quillmoren", {});
        ASSERT_TRUE(app_.waitForStarted(startTimeoutMs)) << "the application did not start";
    }

    // Polls until `done` holds, the application ends, or time runs out; the
    // wait between polls is the application's own exit.
    template <typename Condition>
    bool pollWhileRunning(Condition done) {
        const QDeadlineTimer deadline(startTimeoutMs);
        while (!deadline.hasExpired()) {
            if (done()) return true;
            if (app_.state() == QProcess::NotRunning || app_.waitForFinished(25)) return false;
        }
        return false;
    }

    // The viewable top-level window titled `title`.
    std::optional<xcb_window_t> findWindow(const std::string& title) {
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree) return std::nullopt;
        std::optional<xcb_window_t> found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable) continue;
            auto* name = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
            if (name && std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                    xcb_get_property_value_length(name)) == title) {
                found = children[i];
            }
            std::free(name);
        }
        std::free(tree);
        return found;
    }

    // The screen's pixel at (x, y), as 0xRRGGBB (none when it cannot be read).
    std::optional<std::uint32_t> pixel(int x, int y) {
        auto* image = xcb_get_image_reply(
            connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, x, y, 1, 1, ~0u), nullptr);
        if (!image) return std::nullopt;
        std::optional<std::uint32_t> value;
        if (image->depth == 24 && xcb_get_image_data_length(image) >= 4)
            value = *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image)) & 0xFFFFFF;
        std::free(image);
        return value;
    }
    static bool isWhite(std::optional<std::uint32_t> colour) { return colour == 0xFFFFFFu; }
    // A strong blue-green: the splash's icon, the onboarding's Continue.
    static bool isTeal(std::optional<std::uint32_t> colour) {
        if (!colour) return false;
        const int r = int(*colour >> 16), g = int(*colour >> 8 & 0xFF), b = int(*colour & 0xFF);
        return r < 120 && g > 140 && b > 150;
    }

    // What a window manager sends when the user closes a window.
    void requestClose(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(connection_, "WM_PROTOCOLS");
        event.data.data32[0] = atom(connection_, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    // A user who has been through the onboarding and the consent form: the
    // app starts on the photo choice after its splash.
    void storeReturningUser() {
        QDir(config_.path()).mkpath("Quillmoren");
        const auto store = [&](const char* name, const QByteArray& json) {
            QFile file(config_.path() + "/Quillmoren/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(json);
        };
        store("preferences.json", R"({"didPassOnboarding": true})");
        store("consent.json", R"({"consentAnswer": "consent"})");
    }

    // `count` large photos in Pictures, names of one made once per run:
    // PNGs, which are decoded whole, so the picker's lanes stay busy for
    // seconds while its grid fills.
    void storePhotos(int count) {
        static QTemporaryDir folder;
        static const QString made = [] {
            const QString path = folder.filePath("photo.png");
            QImage photo(3000, 4000, QImage::Format_RGB32);
            for (int y = 0; y < photo.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
                for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x * 255 / 3000, y * 255 / 4000, (x + y) / 28 & 255);
            }
            QImageWriter writer(path, "png");
            writer.setCompression(1);
            return writer.write(photo) ? path : QString();
        }();
        ASSERT_FALSE(made.isEmpty()) << "could not write the test photo";
        ASSERT_TRUE(QDir(home_.path()).mkpath("Pictures"));
        for (int i = 0; i < count; ++i) {
            const QString name = home_.path() + QString("/Pictures/photo-%1.png").arg(i, 3, 10, QChar('0'));
            ASSERT_EQ(::link(made.toLocal8Bit().constData(), name.toLocal8Bit().constData()), 0) << strerror(errno);
        }
    }

    // A click of the pointer at (x, y), through the X server.
    void click(int x, int y) {
        QProcess xdotool;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(display_));
        xdotool.setProcessEnvironment(environment);
        xdotool.start("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
        ASSERT_TRUE(xdotool.waitForFinished(startTimeoutMs) && xdotool.exitCode() == 0) << output(xdotool);
    }

    // What the user's files hold after the app ended: a hidden file (a
    // thumbnail or a save not yet given its name) or a thumbnail that is
    // not a whole picture, by path.
    std::vector<std::string> halfWrittenFiles() {
        std::vector<std::string> found;
        QDirIterator files(home_.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            const bool thumbnail = file.absolutePath().contains("/.cache/thumbnails/");
            if (file.fileName().startsWith('.') || (thumbnail && QImage(file.absoluteFilePath()).isNull()))
                found.push_back(file.absoluteFilePath().toStdString());
        }
        return found;
    }

    // Waits for the app's window; none when it never showed.
    std::optional<xcb_window_t> waitForWindow() {
        std::optional<xcb_window_t> window;
        pollWhileRunning([&] { return (window = findWindow("Quillmoren")).has_value(); });
        return window;
    }

    // A returning user's screens, each reached from launch; false when the
    // app did not get there.
    static constexpr int galleryX = 195, galleryY = 676;  // the photo choice's Gallery
    bool reachPhotoChoice() {
        return pollWhileRunning([&] { return isDark(pixel(2, screenHeight - 2)) && isTeal(pixel(galleryX, galleryY)); });
    }
    // The picker's grid filling: its lanes each decoding a photo or writing
    // its thumbnail to the cache.
    bool reachFillingPicker() {
        constexpr int lastCellX = 340, lastCellY = 800;  // the grid's lowest cell in view
        if (!reachPhotoChoice()) return false;
        click(galleryX, galleryY);
        return pollWhileRunning([&] { return isPlaceholderGrey(pixel(lastCellX, lastCellY)); });
    }

    // Waits for the app to end and expects the end of a clean quit.
    void expectCleanEnd() {
        ASSERT_TRUE(app_.waitForFinished(startTimeoutMs)) << "the application did not end";
        EXPECT_EQ(app_.exitStatus(), QProcess::NormalExit) << output(app_);
        EXPECT_EQ(app_.exitCode(), 0) << output(app_);
        EXPECT_EQ(halfWrittenFiles(), std::vector<std::string>{});
    }

    static bool isDark(std::optional<std::uint32_t> colour) {
        return colour && (*colour >> 16) < 48 && (*colour >> 8 & 0xFF) < 48 && (*colour & 0xFF) < 48;
    }
    // The light grey of a grid cell whose thumbnail has not come yet.
    static bool isPlaceholderGrey(std::optional<std::uint32_t> colour) {
        if (!colour) return false;
        const int r = int(*colour >> 16), g = int(*colour >> 8 & 0xFF), b = int(*colour & 0xFF);
        return r == g && g == b && r > 210 && r < 240;
    }

    QTemporaryDir config_;
    QTemporaryDir home_;
    QProcess server_;
    QProcess app_;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

TEST_F(RealWindow, StartsOnTheSplashThenShowsTheOnboardingAndEndsCleanlyWhenClosed) {
    startApp();
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(pollWhileRunning([&] { return (window = findWindow("Quillmoren")).has_value(); }))
        << "no window appeared: " << output(app_);

    auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, *window), nullptr);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->width, screenWidth);
    EXPECT_EQ(geometry->height, screenHeight);
    std::free(geometry);

    // The splash: white, the icon above the middle. Where the onboarding's
    // Continue will be is white still.
    constexpr int iconX = 157, iconY = 315, continueX = 195, continueY = 736;
    EXPECT_TRUE(pollWhileRunning([&] {
        return isWhite(pixel(0, 0)) && isWhite(pixel(screenWidth - 1, screenHeight - 1)) &&
               isTeal(pixel(iconX, iconY)) && isWhite(pixel(continueX, continueY));
    })) << "the splash never showed";
    // Three seconds later, the first onboarding page with its Continue.
    EXPECT_TRUE(pollWhileRunning([&] { return isTeal(pixel(continueX, continueY)); }))
        << "the onboarding never showed";

    requestClose(*window);
    ASSERT_TRUE(app_.waitForFinished(startTimeoutMs)) << "the application did not end when its window closed";
    EXPECT_EQ(app_.exitStatus(), QProcess::NormalExit) << output(app_);
    EXPECT_EQ(app_.exitCode(), 0) << output(app_);
}

// Each screen of a returning user's app, closed as a window manager would
// close it: on the splash, on the photo choice, as the picker slides in
// (its folder being listed), and while the picker's grid fills (its lanes
// each decoding a photo or writing its thumbnail to the cache).
TEST_F(RealWindow, AClosedWindowEndsTheAppCleanlyOnEachScreenEvenWhileThePickerFills) {
    struct Moment {
        const char* screen;
        std::function<bool()> reach;  // false when the app did not get there
    };
    const std::vector<Moment> moments = {
        {"the splash", [] { return true; }},
        {"the photo choice", [&] { return reachPhotoChoice(); }},
        {"the picker sliding in",
         [&] {
             if (!reachPhotoChoice()) return false;
             click(galleryX, galleryY);
             return true;
         }},
        {"the picker's grid filling", [&] { return reachFillingPicker(); }},
    };
    storeReturningUser();
    storePhotos(120);
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.screen);
        QDir(home_.path() + "/.cache").removeRecursively();
        startApp();
        const auto window = waitForWindow();
        ASSERT_TRUE(window) << "no window appeared: " << output(app_);
        ASSERT_TRUE(moment.reach()) << "the app never reached " << moment.screen << ": " << output(app_);

        requestClose(*window);
        expectCleanEnd();
    }
}

// A termination signal, as `kill` or a terminal's Ctrl-C or hang-up sends
// it, while the picker's lanes write thumbnails to the shared cache: the
// app quits as when its window is closed.
TEST_F(RealWindow, ATerminationSignalEndsTheAppCleanlyWhileThePickerFills) {
    storeReturningUser();
    storePhotos(120);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        QDir(home_.path() + "/.cache").removeRecursively();
        startApp();
        ASSERT_TRUE(waitForWindow()) << "no window appeared: " << output(app_);
        ASSERT_TRUE(reachFillingPicker()) << "the picker never filled: " << output(app_);

        ASSERT_EQ(::kill(static_cast<pid_t>(app_.processId()), signal), 0) << std::strerror(errno);
        expectCleanEnd();
    }
}

}  // namespace
