/*
 * Exercises a thumbnail cache that names each entry by the MD5 of the photo's percent-encoded file
 * URI, chooses a size folder from the tile's pixel size, and stores thumbnails as PNGs tagged with
 * the photo's URI, modification time and byte size. Photos and the cache folder live in a
 * TemporaryPictures fixture; helpers build PNGs carrying chosen text chunks, write files whole,
 * and read back file modes and folder contents. Cases cover serving a matching entry without
 * decoding the photo, reading stamps from every text chunk kind while inflating no other key's
 * text, remaking stale, broken or linked entries from the photo, and still giving a thumbnail when
 * nothing can be stored.
 */
#include "platform/ui/Photos/ThumbnailCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Photos/PhotoAlbum.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Photos/ThumbnailEntry.h"
#include "platform/ui/Screen.h"

namespace {

namespace fs = std::filesystem;
using ui::ThumbnailCache;
using Texts = std::map<QString, QString>;

// The time TemporaryPictures gives a file written with age 0.
constexpr const char* photoTime = "1700000000";

// Tags go on a copy so the caller's image is left unchanged; Qt's PNG writer turns them into text
// chunks in the bytes returned.
QByteArray png(const QImage& image, const Texts& texts = {}) {
    QImage tagged = image;
    for (const auto& [key, value] : texts) tagged.setText(key, value);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(tagged);
    return bytes;
}

// RGB32 has no alpha, so every pixel is opaque.
QImage filled(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// QSaveFile writes to a temporary and renames it on commit, so the file appears whole. The ASSERTs
// return only from this helper, though their failure still fails the test.
void writeFile(const std::string& path, const QByteArray& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    QSaveFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

// Only the permission bits are kept; a path that cannot be stat'ed gives 0, which no expected mode
// matches.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The error_code overloads make a missing folder give an empty list rather than throw. Names are
// relative to `folder`, such as "normal/<digest>.png", and folders themselves are left out.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
    return files;
}

// Whether the pixel at `x`, `y` of `image` is near `expected`.
bool isNear(const std::shared_ptr<const cg::Image>& image, std::size_t x, std::size_t y, QColor expected) {
    // Four bytes a pixel: blue at offset 0, green at 1, red at 2. Each of red, green and blue must
    // differ by less than 24; alpha is not checked.
    const std::uint8_t* p = image->row(y) + x * 4;  // B, G, R, A
    return std::abs(p[2] - expected.red()) < 24 && std::abs(p[1] - expected.green()) < 24 &&
           std::abs(p[0] - expected.blue()) < 24;
}

// A text chunk of `type` (tEXt, zTXt, or iTXt: compressed when `compressed`).
QByteArray textChunk(const QByteArray& type, const QString& key, const QString& value, bool compressed = false) {
    // iTXt text is UTF-8; tEXt and zTXt text is Latin-1.
    const QByteArray text = type == "iTXt" ? value.toUtf8() : value.toLatin1();
    const QByteArray deflated = qCompress(text).mid(4);  // the zlib stream, without Qt's length
    // Every kind starts with the keyword and a null separator.
    QByteArray data = key.toLatin1() + '\0';
    // zTXt adds a compression method byte of 0 before the deflated text. iTXt adds its compression
    // flag, then a method byte of 0 and the two null terminators of an empty language tag and
    // translated keyword, then the text, deflated only when flagged.
    if (type == "zTXt") data += '\0' + deflated;
    else if (type == "iTXt") data += QByteArray(1, compressed ? 1 : 0) + QByteArray(3, '\0') + (compressed ? deflated : text);
    else data += text;
    return qmtest::pngChunk(type, data);
}

// The PNG with `chunks` put right before its end chunk (after its pixels).
QByteArray withChunksAtEnd(const QByteArray& png, const QByteArray& chunks) { return png.chopped(12) + chunks + png.right(12); }

// Each test gets fresh temporary pictures and a cache rooted at their thumbnails folder;
// `pictures` is declared before `cache`, so it is built first and its path exists when the cache
// is constructed.
class ThumbnailCacheTest : public ::testing::Test {
protected:
    std::string write(const std::string& relative, const QByteArray& bytes) { return pictures.write(relative, bytes); }
    // The path the cache uses for `photo` at `size`, derived from its file URI.
    std::string entryOf(const std::string& photo, ThumbnailCache::Size size) const {
        return cache.entryPath(ThumbnailCache::fileURI(photo), size);
    }
    // The tags an entry of `photo` as it is now carries.
    Texts tagsOf(const std::string& photo) const {
        // The size is read from the file at call time, so this must follow the write of `photo`;
        // the time is photoTime because files here are written with age 0.
        return {{"Thumb::URI", QString::fromStdString(ThumbnailCache::fileURI(photo))},
                {"Thumb::MTime", photoTime},
                {"Thumb::Size", QString::number(fs::file_size(photo))}};
    }

    qmtest::TemporaryPictures pictures;
    ThumbnailCache cache{pictures.thumbnailsPath()};
};

// Space, #, %, ;, ?, brackets, braces, quotes, |, ^, backtick, < and > are escaped, while
// &=:@+$,!~*'() stay as they are. Non-ASCII characters are escaped byte by byte in UTF-8, so é
// becomes %C3%A9.
TEST(ThumbnailCacheNames, EntriesAreNamedByTheMd5OfThePercentEncodedFileURI) {
    // The URIs the desktop's own tools give these names.
    struct Case {
        const char* path;
        const char* uri;
    };
    for (const Case& c : {
             Case{"/tmp/a b.jpg", "file:///tmp/a%20b.jpg"},
             Case{"/p/x#1%;?.png", "file:///p/x%231%25%3B%3F.png"},
             Case{"/p/q&=:@+$,!~*'().jpg", "file:///p/q&=:@+$,!~*'().jpg"},
             Case{"/p/[]{}^`|\"<>.jpg", "file:///p/%5B%5D%7B%7D%5E%60%7C%22%3C%3E.jpg"},
             Case{"/p/\xC3\xA9 \xC3\xBC.jpg", "file:///p/%C3%A9%20%C3%BC.jpg"},
             Case{"/p/tab\tx.jpg", "file:///p/tab%09x.jpg"},
         }) {
        EXPECT_EQ(ThumbnailCache::fileURI(c.path), c.uri);
    }
    // An entry path is the cache folder, the size folder, then the 32 hex digits of the digest
    // with ".png".
    EXPECT_EQ(ThumbnailCache("/cache").entryPath("file:///home/user/photo.jpg", ThumbnailCache::large),
              "/cache/large/ae93eb3af87cf8cb077d50ab28c6eded.png");
}

TEST(ThumbnailCacheNames, TheSizeIsTheSmallestWhoseSquareCoversTheTile) {
    struct Case {
        double tilePixels;
        const char* folder;
    };
    // Boundaries: 128 still fits normal while 129 moves to large, 288 goes past large to x-large,
    // and anything beyond the largest, such as 4000, stays xx-large.
    for (const Case& c : {Case{1, "normal"}, Case{96, "normal"}, Case{128, "normal"}, Case{129, "large"},
                          Case{256, "large"}, Case{288, "x-large"}, Case{1024, "xx-large"}, Case{4000, "xx-large"}}) {
        EXPECT_STREQ(ThumbnailCache::sizeForTile(c.tilePixels).folder, c.folder) << c.tilePixels;
    }
}

TEST(ThumbnailCacheNames, TheFolderIsTheUsersCacheFolders) {
    // setenv changes the whole process's environment, so the original values are kept here and put
    // back at the end for later tests.
    const auto keep = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto cacheHome = keep("XDG_CACHE_HOME"), home = keep("HOME");
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    // With no override set, the folder comes from the environment.
    ui::PhotoSettings::setThumbnailsFolder(std::nullopt);
    setenv("HOME", "/home/tester", 1);
    struct Case {
        const char* cacheHome;  // null: unset
        const char* folder;
    };
    // Only an absolute XDG_CACHE_HOME is used; a relative, empty or unset one falls back to
    // $HOME/.cache/thumbnails.
    for (const Case& c : {Case{"/var/cache/tester", "/var/cache/tester/thumbnails"},
                          Case{"relative/cache", "/home/tester/.cache/thumbnails"},
                          Case{"", "/home/tester/.cache/thumbnails"}, Case{nullptr, "/home/tester/.cache/thumbnails"}}) {
        c.cacheHome ? setenv("XDG_CACHE_HOME", c.cacheHome, 1) : unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(ui::PhotoSettings::thumbnailsFolder(), c.folder) << (c.cacheHome ? c.cacheHome : "unset");
    }
    // A set override wins over the environment.
    ui::PhotoSettings::setThumbnailsFolder("/elsewhere");
    EXPECT_EQ(ui::PhotoSettings::thumbnailsFolder(), "/elsewhere");
    restore("XDG_CACHE_HOME", cacheHome);
    restore("HOME", home);
}

TEST_F(ThumbnailCacheTest, MakesAnUprightThumbnailAndStoresItWholeAsTheDesktopDoes) {
    // Stored 320 × 160 with red at the top left, shown turned right.
    const QImage stored = qmtest::quadrants().scaled(320, 160);
    // EXIF orientation 6 rotates the stored image a quarter turn clockwise for display, so the
    // upright photo is 160 × 320.
    const std::string photo = write("photo.jpg", qmtest::jpegWithOrientation(qmtest::encode(stored, "jpeg"), 6));

    const auto made = cache.thumbnail(photo, ThumbnailCache::normal);
    ASSERT_TRUE(made) << made.error;
    EXPECT_EQ(made.image->imageOrientation(), ui::Image::Orientation::up);
    const auto bitmap = made.image->cgImage();
    // The upright 160 × 320 is scaled by 128 / 320 = 0.4 to fit the 128 normal square: 64 × 128.
    ASSERT_EQ(bitmap->width(), 64u);
    ASSERT_EQ(bitmap->height(), 128u);
    // The stored top left quadrant moves to the top right once upright; (48, 16) lies there in the
    // 64 × 128 result.
    EXPECT_TRUE(isNear(bitmap, 48, 16, Qt::red)) << "red at the top right once upright";
    EXPECT_TRUE(isNear(bitmap, 16, 112, Qt::white));

    const std::string entry = entryOf(photo, ThumbnailCache::normal);
    QImageReader reader(QString::fromStdString(entry), "png");
    const QImage stores = reader.read();
    ASSERT_FALSE(stores.isNull()) << entry;
    EXPECT_EQ(stores.size(), QSize(64, 128));
    // The bitmap's B, G, R bytes are reordered into a QColor, showing the entry holds exactly the
    // pixels returned.
    EXPECT_EQ(stores.pixel(48, 16), QColor(bitmap->row(16)[48 * 4 + 2], bitmap->row(16)[48 * 4 + 1],
                                           bitmap->row(16)[48 * 4]).rgb()) << "the pixels given";
    for (const auto& [key, value] : tagsOf(photo)) EXPECT_EQ(stores.text(key), value) << key.toStdString();
    // Only the entry: no temporary file left; private folders and file.
    EXPECT_EQ(filesBelow(pictures.thumbnailsPath()), std::vector<std::string>{"normal/" + fs::path(entry).filename().string()});
    // Folders 0700 and the entry 0600: only the owner may read or write them.
    EXPECT_EQ(modeOf(pictures.thumbnailsPath()), 0700u);
    EXPECT_EQ(modeOf(pictures.thumbnailsPath() + "/normal"), 0700u);
    EXPECT_EQ(modeOf(entry), 0600u);
}

TEST_F(ThumbnailCacheTest, AValidEntryOfTheSizeOrALargerOneIsUsedWithoutDecodingThePhoto) {
    // The photo's bytes do not decode: only an entry can give a thumbnail.
    const std::string photo = write("photo.jpg", QByteArray("these bytes are no photo"));
    struct Case {
        const char* label;
        ThumbnailCache::Size held, asked;
        QSize expected;  // empty: the entry must not serve
    };
    for (const Case& c : {
             Case{"same size", ThumbnailCache::normal, ThumbnailCache::normal, {128, 96}},
             Case{"a larger size, scaled down", ThumbnailCache::large, ThumbnailCache::normal, {128, 96}},
             Case{"a smaller size", ThumbnailCache::normal, ThumbnailCache::large, {}},
         }) {
        SCOPED_TRACE(c.label);
        // Clears the previous case's entry so it cannot serve this one.
        fs::remove_all(pictures.thumbnailsPath());
        // As a file manager leaves it: its own pixels and the photo's tags.
        const std::string entry = entryOf(photo, c.held);
        // Entries are edge × 3/4: 128 × 96 for normal and 256 × 192 for large, which is scaled to
        // 128 × 96 when normal is asked.
        writeFile(entry, png(filled(Qt::blue, int(c.held.edge), int(c.held.edge) * 3 / 4), tagsOf(photo)));
        const auto thumbnail = cache.thumbnail(photo, c.asked);
        if (c.expected.isEmpty()) {
            // A smaller entry cannot serve a larger size, and the photo cannot be decoded, so this
            // must fail.
            EXPECT_FALSE(thumbnail);
            continue;
        }
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_EQ(thumbnail.image->cgImage()->width(), std::size_t(c.expected.width()));
        EXPECT_EQ(thumbnail.image->cgImage()->height(), std::size_t(c.expected.height()));
        EXPECT_TRUE(isNear(thumbnail.image->cgImage(), 10, 10, Qt::blue));
        // Serving from a larger entry writes no entry of the asked size.
        EXPECT_EQ(filesBelow(pictures.thumbnailsPath()).size(), 1u) << "nothing else written";
    }
}

// Small chunks of another key's compressed text, each inflating to 64 KiB,
// as many as `count`.
QByteArray comments(int count) {
    // Twenty chunks make 20 × 64 KiB = 1.25 MiB once inflated. Even indexes give iTXt, odd ones
    // zTXt, all compressed under the key "Comment", with the letter changing each chunk.
    QByteArray chunks;
    for (int i = 0; i < count; ++i)
        chunks += textChunk(i % 2 ? "zTXt" : "iTXt", "Comment", QString(64 * 1024, QChar('a' + i % 26)), true);
    return chunks;
}

TEST_F(ThumbnailCacheTest, StampsAreReadInEveryTextChunkBeforeOrAfterThePixels) {
    // Only an entry can give a thumbnail: the photo's bytes do not decode.
    const std::string photo = write("photo.jpg", QByteArray("these bytes are no photo"));
    const std::string entry = entryOf(photo, ThumbnailCache::normal);
    const QByteArray pixels = png(filled(Qt::blue, 128, 96));
    // The most a read may inflate: the UTF-8 bytes of the three stamp values, set by each call to
    // `stamps`.
    std::uint64_t stampBytes = 0;
    const auto stamps = [&](const QByteArray& type, bool compressed = false) {
        QByteArray chunks;
        stampBytes = 0;
        for (const auto& [key, value] : tagsOf(photo)) {
            chunks += textChunk(type, key, value, compressed);
            stampBytes += value.toUtf8().size();
        }
        return chunks;
    };
    struct Case {
        const char* label;
        QByteArray bytes;
        std::uint64_t inflated;  // the most that may be inflated to read it
    };
    // A braced list is evaluated left to right, so each case's stampBytes is read after its own
    // `stamps` call has set it.
    for (const Case& c : {
             Case{"tEXt before the pixels", qmtest::pngWithChunkAfterHeader(pixels, stamps("tEXt")), 0},
             Case{"zTXt after the pixels", withChunksAtEnd(pixels, stamps("zTXt")), stampBytes},
             Case{"iTXt", withChunksAtEnd(pixels, stamps("iTXt")), 0},
             Case{"compressed iTXt", qmtest::pngWithChunkAfterHeader(pixels, stamps("iTXt", true)), stampBytes},
             // Another key's text is skipped, never inflated, however much of it there is.
             Case{"beside a long comment", withChunksAtEnd(pixels, stamps("tEXt") + textChunk("zTXt", "Comment",
                                                                                              QString(60000, 'x'))), 0},
             Case{"amid compressed comments", withChunksAtEnd(pixels, comments(20) + stamps("zTXt") + comments(20)),
                  stampBytes},
         }) {
        SCOPED_TRACE(c.label);
        writeFile(entry, c.bytes);
        // The counter is process-wide, so only the difference across this read is checked.
        const std::uint64_t inflatedBefore = ui::ThumbnailEntry::bytesInflated();
        const auto thumbnail = cache.thumbnail(photo, ThumbnailCache::normal);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_TRUE(isNear(thumbnail.image->cgImage(), 10, 10, Qt::blue));
        EXPECT_LE(ui::ThumbnailEntry::bytesInflated() - inflatedBefore, c.inflated) << "only the stamps inflated";
    }
}

TEST_F(ThumbnailCacheTest, AnEntryRefusedInAnySizeIsMadeAgainSoThatItIsReadOnce) {
    const std::string photo = write("photo.png", png(filled(Qt::green, 300, 200)));
    Texts stale = tagsOf(photo);
    // Any MTime other than the photo's makes the entry stale.
    stale["Thumb::MTime"] = "1699999999";
    // A stale entry a file manager left, with a comment inflating to 1.25 MB.
    const auto staleEntry = [&](ThumbnailCache::Size size) {
        return withChunksAtEnd(png(filled(Qt::red, int(size.edge), int(size.edge) / 2), stale), comments(20));
    };
    const auto blueEntry = [&](ThumbnailCache::Size size) {
        return png(filled(Qt::blue, int(size.edge), int(size.edge) / 2), tagsOf(photo));
    };
    struct Held {
        ThumbnailCache::Size size;
        QByteArray bytes;
    };
    struct Case {
        const char* label;
        std::vector<Held> held;
        QColor shown;                             // the thumbnail's colour, and the remade entries'
        std::vector<ThumbnailCache::Size> after;  // the sizes holding a valid entry afterwards
    };
    for (const Case& c : {
             // A stale xx-large entry is refused, so the thumbnail is made from the green photo,
             // and both normal and the refused xx-large are written afresh.
             Case{"a stale larger one: made from the photo",
                  {{ThumbnailCache::xxLarge, staleEntry(ThumbnailCache::xxLarge)}},
                  Qt::green,
                  {ThumbnailCache::normal, ThumbnailCache::xxLarge}},
             Case{"stale and broken ones below a valid one: made from it",
                  {{ThumbnailCache::normal, staleEntry(ThumbnailCache::normal)},
                   {ThumbnailCache::large, QByteArray("garbage")},
                   {ThumbnailCache::xLarge, blueEntry(ThumbnailCache::xLarge)}},
                  Qt::blue,
                  {ThumbnailCache::normal, ThumbnailCache::large, ThumbnailCache::xLarge}},
         }) {
        SCOPED_TRACE(c.label);
        fs::remove_all(pictures.thumbnailsPath());
        for (const Held& held : c.held) writeFile(entryOf(photo, held.size), held.bytes);
        const std::uint64_t inflatedBefore = ui::ThumbnailEntry::bytesInflated();
        const auto thumbnail = cache.thumbnail(photo, ThumbnailCache::normal);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_TRUE(isNear(thumbnail.image->cgImage(), 10, 10, c.shown));
        // The 1024-byte bound leaves room for the stamps only: none of the 1.25 MiB of comments in
        // the stale entries is inflated.
        EXPECT_LE(ui::ThumbnailEntry::bytesInflated() - inflatedBefore, 1024u) << "no comment inflated";

        // Each size read holds a valid entry now, fitting its square; a size
        // that held none still holds none.
        EXPECT_EQ(filesBelow(pictures.thumbnailsPath()).size(), c.after.size());
        for (const auto size : c.after) {
            SCOPED_TRACE(size.folder);
            const QImage entry(QString::fromStdString(entryOf(photo, size)), "png");
            ASSERT_FALSE(entry.isNull());
            // Each remade entry fits its own size's square.
            EXPECT_LE(std::max(entry.width(), entry.height()), int(size.edge));
            EXPECT_EQ(entry.pixelColor(10, 10), QColor(c.shown));
            for (const auto& [key, value] : tagsOf(photo)) EXPECT_EQ(entry.text(key), value) << key.toStdString();
        }
    }
}

TEST_F(ThumbnailCacheTest, AnEntryThatCannotBeTrustedIsRemadeFromThePhotoWithoutBeingRead) {
    const std::string photo = write("photo.png", png(filled(Qt::green, 300, 200)));
    const std::string entry = entryOf(photo, ThumbnailCache::normal);
    // Elsewhere, a valid entry of this photo (blue): a link to it must not serve.
    const std::string elsewhere = pictures.path() + "/elsewhere/valid.png";
    writeFile(elsewhere, png(filled(Qt::blue, 128, 85), tagsOf(photo)));
    const QByteArray valid = png(filled(Qt::blue, 128, 85), tagsOf(photo));
    Texts stale = tagsOf(photo);
    stale["Thumb::MTime"] = "1699999999";
    // Puts a valid entry (or a stale one) with a text chunk of 100 MB before
    // its end, the chunk's bytes a hole in the file.
    const auto withHugeText = [&](const Texts& texts) {
        const QByteArray bytes = png(filled(Qt::blue, 128, 85), texts);
        fs::create_directories(fs::path(entry).parent_path());
        QFile file(QString::fromStdString(entry));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        // 100 << 20 = 104,857,600 bytes.
        constexpr std::uint32_t hugeLength = 100u << 20;
        // All of the PNG but its 12-byte end chunk, then a tEXt chunk header declaring the huge
        // length.
        file.write(bytes.chopped(12) + qmtest::bigEndian(hugeLength) + "tEXt");
        // Seeking past the end leaves a hole, so the file declares 100 MB of text without taking
        // that much disk.
        file.seek(file.pos() + hugeLength);
        // Four zero bytes where the chunk's CRC goes, then the end chunk: 16 bytes in all.
        return file.write(QByteArray(4, '\0') + bytes.right(12)) == 16;
    };
    struct Case {
        const char* label;
        std::function<bool()> put;  // false: the case cannot be made here
    };
    const Case cases[] = {
        {"a valid one with 100 MB of text", [&] { return withHugeText(tagsOf(photo)); }},
        {"a stale one with 100 MB of text", [&] { return withHugeText(stale); }},
        {"a link to a valid entry", [&] { fs::create_symlink(elsewhere, entry); return true; }},
        {"a named pipe", [&] { return ::mkfifo(entry.c_str(), 0600) == 0; }},
        {"another user's",
         [&] {
             // Only where this process may give a file away (as root).
             writeFile(entry, valid);
             // Gives the file to another user id; this succeeds only with the right to change
             // owners, otherwise the case is skipped.
             return ::chown(entry.c_str(), ::geteuid() + 1, ::getegid()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::create_directories(fs::path(entry).parent_path());
        // Clears what the previous case left; for a link, only the link goes, not its target.
        fs::remove(entry);
        if (!c.put()) continue;
        const auto thumbnail = cache.thumbnail(photo, ThumbnailCache::normal);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_TRUE(isNear(thumbnail.image->cgImage(), 10, 10, Qt::green)) << "made from the photo";
        // Replaced by a small regular file of this user that names the photo.
        struct stat info {};
        // lstat rather than stat, so a link left in place would be seen as a link and fail the
        // regular-file check.
        ASSERT_EQ(::lstat(entry.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_uid, ::geteuid());
        // Under 100 KiB shows the entry with the huge chunk was replaced, not kept.
        EXPECT_LT(info.st_size, 100 * 1024);
        const QImage replaced(QString::fromStdString(entry), "png");
        EXPECT_EQ(replaced.pixelColor(10, 10), QColor(Qt::green));
    }
    // The link's target was neither written through nor replaced.
    EXPECT_EQ(QImage(QString::fromStdString(elsewhere)).pixelColor(10, 10), QColor(Qt::blue)) << "left as it was";
}

TEST_F(ThumbnailCacheTest, ASizeFolderThatIsALinkIsNeitherReadNorWritten) {
    const std::string photo = write("photo.png", png(filled(Qt::green, 600, 400)));
    // "large" leads elsewhere, to a valid entry of this photo.
    const std::string elsewhere = pictures.path() + "/elsewhere";
    const std::string name = fs::path(entryOf(photo, ThumbnailCache::large)).filename();
    writeFile(elsewhere + "/" + name, png(filled(Qt::blue, 256, 171), tagsOf(photo)));
    fs::create_directories(pictures.thumbnailsPath());
    // Only the large folder is a link; normal stays an ordinary folder.
    fs::create_directory_symlink(elsewhere, pictures.thumbnailsPath() + "/large");

    for (const auto size : {ThumbnailCache::normal, ThumbnailCache::large}) {
        SCOPED_TRACE(size.folder);
        const auto thumbnail = cache.thumbnail(photo, size);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_TRUE(isNear(thumbnail.image->cgImage(), 10, 10, Qt::green)) << "made from the photo";
    }
    EXPECT_EQ(filesBelow(elsewhere), std::vector<std::string>{name}) << "nothing written through the link";
    EXPECT_EQ(QImage(QString::fromStdString(elsewhere + "/" + name)).pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_TRUE(fs::is_symlink(pictures.thumbnailsPath() + "/large"));
    // Normal is written as usual even though large was skipped.
    EXPECT_TRUE(fs::is_regular_file(entryOf(photo, ThumbnailCache::normal))) << "the other sizes are kept as ever";
}

TEST_F(ThumbnailCacheTest, APhotoAtHandIsStoredAsItsEntryAndServesWithoutDecodingThePhoto) {
    // A file whose bytes do not decode: only the stored entry can serve.
    const std::string photo = write("result.png", QByteArray("pixels not encoded yet"));
    const auto upright = cg::imageFromQImage(filled(Qt::magenta, 1200, 900));
    // A 1200 × 900 image scales to 256 × 192 for large, keeping 4:3.
    ASSERT_TRUE(cache.store(photo, *upright, ThumbnailCache::large));
    const std::string entry = entryOf(photo, ThumbnailCache::large);
    const QImage stored(QString::fromStdString(entry), "png");
    EXPECT_EQ(stored.size(), QSize(256, 192));
    // Stamps come from the file on disk, even though its bytes cannot be decoded.
    for (const auto& [key, value] : tagsOf(photo)) EXPECT_EQ(stored.text(key), value) << key.toStdString();
    EXPECT_EQ(modeOf(entry), 0600u);

    const auto thumbnail = cache.thumbnail(photo, ThumbnailCache::normal);
    ASSERT_TRUE(thumbnail) << thumbnail.error;
    // The 256-wide large entry serves a normal request, scaled to 128.
    EXPECT_EQ(thumbnail.image->cgImage()->width(), 128u);
    EXPECT_TRUE(isNear(thumbnail.image->cgImage(), 10, 10, Qt::magenta));

    // Nothing is stored for a path that names no regular file, or without a cache.
    EXPECT_FALSE(cache.store(pictures.path() + "/missing.png", *upright, ThumbnailCache::large));
    // An empty cache folder stores nothing.
    EXPECT_FALSE(ThumbnailCache("").store(photo, *upright, ThumbnailCache::large));
    EXPECT_EQ(filesBelow(pictures.thumbnailsPath()).size(), 1u);
}

TEST_F(ThumbnailCacheTest, ASavedResultHasItsEntryWrittenWithItAtThePickersSize) {
    qmtest::Harness harness;
    // The size the picker uses for a tile on this screen's width.
    const auto size = ui::PhotoLibraryScreenView::thumbnailSize(ui::Screen::main().bounds().size.width);
    bool saved = false;
    ui::PhotoAlbum::write(ui::Image::make(cg::imageFromQImage(filled(Qt::magenta, 1600, 1200))),
                          [&](const std::optional<ui::PhotoAlbumError>& error) { saved = !error; });
    qmtest::TemporaryPictures::finishWrites();
    ASSERT_TRUE(saved);
    const std::vector<std::string> album = filesBelow(pictures.albumPath());
    ASSERT_EQ(album.size(), 1u);
    const std::string result = pictures.albumPath() + "/" + album[0];
    const QImage entry(QString::fromStdString(entryOf(result, size)), "png");
    ASSERT_FALSE(entry.isNull()) << "an entry of " << size.folder;
    // The saved image is 1600 × 1200, so the entry is edge × 3/4.
    EXPECT_EQ(entry.size(), QSize(int(size.edge), int(size.edge) * 3 / 4));
    EXPECT_EQ(entry.pixelColor(10, 10), QColor(Qt::magenta));
    EXPECT_EQ(entry.text("Thumb::URI").toStdString(), ThumbnailCache::fileURI(result));
    EXPECT_EQ(entry.text("Thumb::Size").toLongLong(), qint64(fs::file_size(result)));
    const auto thumbnail = cache.thumbnail(result, size);
    ASSERT_TRUE(thumbnail) << thumbnail.error;
    // Only the entry written with the save exists: serving it wrote nothing new.
    EXPECT_EQ(filesBelow(pictures.thumbnailsPath()).size(), 1u) << "the entry served: none made again";
}

TEST_F(ThumbnailCacheTest, AStaleOrBrokenEntryIsIgnoredAndReplaced) {
    const std::string photo = write("photo.png", png(filled(Qt::green, 300, 200)));
    const std::string other = write("other.png", png(filled(Qt::green, 30, 20)));
    const std::string entry = entryOf(photo, ThumbnailCache::normal);
    // A red entry would show red, so a green thumbnail proves the entry was refused.
    const QImage red = filled(Qt::red, 128, 85);
    const Texts good = tagsOf(photo);
    const auto with = [&](const QString& key, std::optional<QString> value) {
        Texts texts = good;
        if (value) texts[key] = *value; else texts.erase(key);
        return texts;
    };
    const QByteArray whole = png(red, good);
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    for (const Case& c : {
             Case{"the photo changed since", png(red, with("Thumb::MTime", "1699999999"))},
             Case{"another photo's", png(red, tagsOf(other))},
             Case{"another byte size", png(red, with("Thumb::Size", "1"))},
             Case{"no time", png(red, with("Thumb::MTime", std::nullopt))},
             Case{"a time that is not a whole number", png(red, with("Thumb::MTime", "1700000000.0"))},
             Case{"no URI", png(red, with("Thumb::URI", std::nullopt))},
             Case{"too large for its size", png(filled(Qt::red, 200, 150), good)},
             Case{"cut short", whole.left(whole.size() - 40)},
             Case{"not a PNG", QByteArray("garbage")},
             Case{"empty", QByteArray()},
         }) {
        SCOPED_TRACE(c.label);
        writeFile(entry, c.bytes);
        const auto thumbnail = cache.thumbnail(photo, ThumbnailCache::normal);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        EXPECT_TRUE(isNear(thumbnail.image->cgImage(), 10, 10, Qt::green)) << "made from the photo";
        // 300 × 200 scaled by 128 / 300 gives 128 × 85.33, stored as 85 high.
        EXPECT_EQ(thumbnail.image->cgImage()->width(), 128u);
        EXPECT_EQ(thumbnail.image->cgImage()->height(), 85u);
        const QImage replaced(QString::fromStdString(entry), "png");
        ASSERT_FALSE(replaced.isNull());
        EXPECT_EQ(replaced.pixelColor(10, 10), QColor(Qt::green));
        for (const auto& [key, value] : good) EXPECT_EQ(replaced.text(key), value) << key.toStdString();
        // Each case overwrites the same entry, so one file means it was replaced and no temporary
        // was left.
        EXPECT_EQ(filesBelow(pictures.thumbnailsPath() + "/normal").size(), 1u) << "no temporary file left";
    }
}

TEST_F(ThumbnailCacheTest, APhotoThatCannotBeReadGivesAnErrorAndStoresNothing) {
    const std::string garbage = write("garbage.jpg", QByteArray("not a photo"));
    const std::string pipe = pictures.path() + "/pipe.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(pictures.path() + "/folder.jpg");
    // An undecodable file, a FIFO, a folder and a missing path each must fail.
    for (const std::string& path : {garbage, pipe, pictures.path() + "/folder.jpg", pictures.path() + "/missing.jpg"}) {
        SCOPED_TRACE(path);
        const auto thumbnail = cache.thumbnail(path, ThumbnailCache::normal);
        EXPECT_FALSE(thumbnail);
        EXPECT_FALSE(thumbnail.error.empty());
    }
    // Failing photos do not even create the thumbnails folder.
    EXPECT_FALSE(fs::exists(pictures.thumbnailsPath())) << "nothing stored, no folder made";
}

TEST_F(ThumbnailCacheTest, WithoutAWritableCacheTheThumbnailIsStillMade) {
    const std::string photo = write("photo.png", png(filled(Qt::green, 60, 40)));
    const std::string blocker = pictures.thumbnailsPath();  // a file where the folder would be
    writeFile(blocker, "a file");
    // An empty folder name, and a file where the cache folder should be, both leave nothing to
    // store into.
    for (const std::string& folder : {std::string(), blocker}) {
        const auto thumbnail = ThumbnailCache(folder).thumbnail(photo, ThumbnailCache::normal);
        ASSERT_TRUE(thumbnail) << thumbnail.error;
        // 60 × 40 already fits the 128 square, so it is not scaled up.
        EXPECT_EQ(thumbnail.image->cgImage()->width(), 60u);
    }
    // The file in the cache folder's place is left as it was.
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

}  // namespace
