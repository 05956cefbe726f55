#pragma once

#include <QIODevice>
#include <cstdint>

namespace ui {

class ImageFile;

// An open image file as a read-only Qt device for Qt's image readers: read
// where it stands as a reader asks (never copied whole), and ending at
// `end`, where the image's own structure says its data ends, so that a
// reader that takes all there is takes no more. The file must outlive it.
// Implementation only: no public header includes it.
class ImageFileDevice : public QIODevice {
public:
    ImageFileDevice(const ImageFile& file, std::uint64_t end);

    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(end_); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const ImageFile& file_;
    std::uint64_t end_;
};

}  // namespace ui
